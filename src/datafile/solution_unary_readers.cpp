/*
 * Reads the unary records of one phase from the data file into the caller's integer and real
 * pools. The routines at the end share one engine: they pack their arguments into a Call, set the
 * options in which they differ, and hand it to a Reader. For one unary the Reader takes the source
 * name, the phase-gap marks, the temperature ranges, the magnetic terms, the pressure terms and
 * then viscosity or property values, in that order, as the file is read strictly forward. Besides
 * the pools it updates shared state: the unary register, the tag store, the mark list and the
 * lists of special terms. The first failure ends the call with a status, and what was stored up to
 * then stays stored.
 */
#include "datafile/solution_unary_readers.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/sublattice_indices.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

// Selects the block that follows the pressure terms of each unary. It also sets how many pressure
// terms read_pressure accepts.
enum class Tail { NONE, VISCOSITY, PROPERTIES };

using reader::Space;

/// Everything one call of the family reads into.
struct Call {
    // The entry points fill the fields from here to pressure by position in one brace list, so
    // their order must match those lists. The fields after them have defaults and are set by name.
    int in, out, print, n;
    Space<std::int32_t> i1;
    Space<double> r1;
    Space<std::int32_t> it, ib;
    Space<double> rt, rb;
    int magnetic;
    Space<std::int32_t> ipv;
    Space<double> rpv;
    int pressure;
    Tail tail = Tail::NONE;
    /// Viscosity: A, B, E, F; properties: codes and values.
    Space<double>* visc[4] = {nullptr, nullptr, nullptr, nullptr};
    int viscosity = 0;
    // These point to Space objects local to the entry point, which live until run returns. They
    // are set together with Tail::PROPERTIES and are not followed for another tail.
    Space<std::int32_t>* prop_i = nullptr;
    Space<double>* prop_r = nullptr;
    int nprop = 0;
    /// RDUN9: no unary group of its own, the form "*xij", and the mark
    /// record given by the caller (the pair's two components).
    bool own_group = true;
    // Composition factor written into the tags, with its leading star. read_ranges drops that star
    // for the listing, so an empty form needs a heading as well.
    std::string_view form = "*xi";
    int mark_i = 0, mark_j = 0;
    /// RDUN7 and RDUN6 (the aqueous Pitzer models): no special pairs, no
    /// magnetic or pressure parts, and the capacity report of their two
    /// spaces; RDUN6 tags without a composition form under its own heading.
    bool specials = true;
    bool two_space_report = false;
    std::string_view heading{};
    /// RDUNC5, NEWRDUNC5: the end members (i, j) of the disordered set of a
    /// model-16 phase, i of NA slowest, j of NB: named here (not taken from
    /// the unary register, which they leave alone), marked as (1000 + i,
    /// 1000 + NA + j), without special pairs; RANGES false for RDUNC5 (no
    /// Gibbs-energy ranges, magnetic and pressure parts only).
    bool disordered = false;
    bool ranges = true;
    // With disordered set, n must be na * nb, because the end-member number is split into its two
    // parts by dividing by nb.
    int na = 0, nb = 0, shift = 0;
    std::string_view suffix{};
};

// Marker, not a real exponent: a pair with exactly this power is taken out of the temperature
// series by special_pair and its coefficient is filed as an extra constraint.
constexpr double EXTRA_CONSTRAINT_POWER = 999.0;

// The three tables run in parallel: entry k names, echoes and annotates the k-th pressure value.
// Their length of ten is why read_pressure tags no more than ten terms.
constexpr std::string_view PRESSURE_TERMS[10] = {
    " Pressure term A",     " Pressure a0(* T)", " Pressure a1(*T**2/2)", " Pressure a2(*T**3/3)",
    " Pressure a3(/T)",     " Pressure n",       " Pressure K0(*1)",      " Pressure K1(*T)",
    " Pressure K2(*T**2)",  " Pressure term Z"};
// The texts begin with a bracket because the caller has just printed the opening one and the tag
// number, so tag 7 gives " :( [    7]a0  = )".
constexpr std::string_view PRESSURE_ECHO[10] = {"]A   = )", "]a0  = )", "]a1  = )", "]a2  = )", "]a3  = )",
                                                "]n   = )", "]K0  = )", "]K1  = )", "]K2  = )", "]Z   = )"};
constexpr std::string_view PRESSURE_SUFFIX[10] = {"", "( * T)", "( * T**2/2)", "( * T**3/3)", "( / T)",
                                                  "", "",       "( * T)",      "( * T**2)",   ""};

// Works through one Call, which it holds by reference and which must therefore outlive it. The
// steps return READER_DONE or a failure status that run passes on unchanged; there is no rollback,
// so cursors and register counts keep the values they had reached.
class Reader {
public:
    explicit Reader(Call& c) : c_(c), ds_(datafile_state()), tags_(tag_store()), lists_(reader_lists()) {}

    int run();

private:
    Call& c_;
    DATAFILE_STATE& ds_;
    TAGGED_PARAMETER_STORE& tags_;
    READER_LISTS& lists_;
    bool echo() const { return c_.print > 1; }
    /// An echo line; lines that format numbers are made only under echo().
    void line(const std::string& text) const {
        if (echo()) unit_line(c_.out, text);
    }

    // Lists cursor and bound of the spaces in use and returns the status, so that a failing check
    // can report and leave in one statement. With two_space_report the other spaces are mere
    // placeholders and are left out.
    int capacity() const {
        if (c_.two_space_report) {
            write_capacity_report(c_.out, DataKind::UNARY, {"I2", "R1"}, {c_.i1.next, c_.r1.next},
                                  {c_.i1.bound, c_.r1.bound});
            return READER_CAPACITY;
        }
        write_capacity_report(c_.out, DataKind::UNARY, {"I2", "R1", "RT", "RB", "IT", "IB", "RP", "IP"},
                              {c_.i1.next, c_.r1.next, c_.rt.next, c_.rb.next, c_.it.next, c_.ib.next, c_.rpv.next,
                               c_.ipv.next},
                              {c_.i1.bound, c_.r1.bound, c_.rt.bound, c_.rb.bound, c_.it.bound, c_.ib.bound,
                               c_.rpv.bound, c_.ipv.bound});
        return READER_CAPACITY;
    }
    template <typename T>
    bool fits(const Space<T>& s) const {
        // Tests one position, the next free one. Steps that store several values at once test
        // their last position themselves.
        return s.pool.holds(s.next, s.bound);
    }
    bool tag_room(int count) const { return reader::tag_room(count, c_.out); }

    int mark_unary(int i);
    /// The ranges of unary I; U its register entry (0 for none).
    int read_ranges(int i, int u, const std::string& name);
    /// The name of disordered end member I.
    std::string end_member_name(int i) const;
    int read_magnetic(const std::string& name);
    int read_pressure(const std::string& name);
    int read_viscosity(const std::string& name);
    int read_properties(const std::string& name);
    /// A value pair read from its own line into S and tagged (TERM, FORM); 0 or the status.
    int read_pair(Space<double>& s, const std::string& name, std::string_view form, std::string_view term,
                  double& value);
    /// Whether the pair (power P, coefficient V) of unary I is special; files it when it is new.
    bool special_pair(int i, double p, double v, bool filed[7], int& status);

};

int Reader::mark_unary(int i) {
    if (!is_true(ds_.BAR_MARK) && !is_true(ds_.DOUBLE_BAR_MARK)) return READER_DONE;
    const int model = ds_.CURRENT_MODEL;
    const bool sublattice = model == 5 || model == 12 || model == 16;
    // A sublattice model identifies a unary by one number per sublattice, model 11 by none, the
    // others by the unary's own number. Disordered sets and caller-given marks override this, in
    // the same order of precedence as in the branches below.
    const int identity = sublattice ? ds_.SUBLATTICE_COUNT : model == 11 ? 0 : 1;
    const int length = (is_true(lists_.MISC_GAP_PHASE_ENTERED) ? 0 : 1) + (c_.disordered ? 2 : c_.mark_i != 0 ? (c_.mark_j != 0 ? 2 : 1) : identity) + 1;
    // NMISC_GAP_MARKS is the next free position. The first test leaves six places, yet a phase
    // number, five sublattice numbers and the closing 0 take seven, so the second test checks the
    // actual length. Both come before the first append, so a record is not left half written.
    if (lists_.NMISC_GAP_MARKS > READER_LISTS::MAX_MISC_GAP_MARKS - 5 ||
        lists_.NMISC_GAP_MARKS + length - 1 > READER_LISTS::MAX_MISC_GAP_MARKS)
        return capacity();
    auto append = [&](int v) { lists_.MISC_GAP_MARKS(static_cast<std::size_t>(lists_.NMISC_GAP_MARKS++)) = v; };
    if (!is_true(lists_.MISC_GAP_PHASE_ENTERED)) {
        // The minus sign sets the phase number apart from the positive identity numbers and from
        // the closing 0. The flag keeps it from being repeated for the later unaries of the phase.
        append(-ds_.IPHASE_CUR);
        lists_.MISC_GAP_PHASE_ENTERED = KV_TRUE;
    }
    if (c_.disordered) {
        // With na = 2 and nb = 3, end member 5 gives 1000 + 4 / 3 + 1 = 1002 and 1000 + 2 + 4 % 3
        // + 1 = 1004. The second set is numbered on from the first, so the two cannot overlap.
        append(1000 + (i - 1) / c_.nb + 1);
        append(1000 + c_.na + (i - 1) % c_.nb + 1);
    } else if (c_.mark_i != 0) {
        append(c_.mark_i);
        if (c_.mark_j != 0) append(c_.mark_j);
    } else if (sublattice) {
        int j[5] = {0, 0, 0, 0, 0};
        // Turns the running number of the unary into its constituent number on each sublattice,
        // using the sizes of the current phase.
        SUBLATINDICES(ds_.SUBLATTICE_COUNT, &ds_.SUBLATTICE_SIZES(1), i, j[0], j[1], j[2], j[3], j[4]);
        for (int k = 0; k < ds_.SUBLATTICE_COUNT && k < 5; ++k) append(j[k]);
    } else if (model != 11) {
        append(i);
    }
    append(0);
    return READER_DONE;
}

// Returns true when the pair must leave the temperature series, also when filing it failed, so the
// caller has to look at status before dropping it. FILED covers one unary over all its ranges: a
// special pair repeated in a later range is again taken out but not filed a second time.
bool Reader::special_pair(int i, double p, double v, bool filed[7], int& status) {
    status = READER_DONE;
    const int model = ds_.CURRENT_MODEL;
    // The range test comes before the cast, so only small values are converted, and the equality
    // then demands a whole number. A power of 992.5 is an ordinary one.
    if ((model == 5 || model == 16) && p >= 991.0 && p <= 995.0 && p == static_cast<int>(p)) {
        // Power 993 becomes code 3, whose coefficient goes to element 2 of the entry's values.
        const int code = static_cast<int>(p) - 990;  // 1..5
        const bool m5 = model == 5;
        std::int32_t& count = m5 ? lists_.M5_SPECIAL_COUNT : lists_.M16_SPECIAL_COUNT;
        // Code 1 opens the entry that codes 2 to 5 add to, so 991 must precede them in the record.
        if (code == 1) {
            if (filed[1]) return true;
            if (count >= READER_LISTS::MAX_SPECIAL_ENTRIES) {
                status = capacity();
                return true;
            }
            // Count is also the index of the newest entry, which is how the later codes of the
            // same unary find their place without a search.
            ++count;
            const auto e = static_cast<std::size_t>(count);
            (m5 ? lists_.M5_SPECIAL_POSITION : lists_.M16_SPECIAL_POSITION)(e) = i;
            (m5 ? lists_.M5_SPECIAL_GROUP : lists_.M16_SPECIAL_GROUP)(e) = unary_register().UNARY_GROUP_COUNT;
            (m5 ? lists_.M5_SPECIAL_PHASE : lists_.M16_SPECIAL_PHASE)(e) = ds_.IPHASE_CUR;
            (m5 ? lists_.M5_SPECIAL_SUBLATTICES : lists_.M16_SPECIAL_SUBLATTICES)(e) = ds_.SUBLATTICE_COUNT;
            auto& sizes = (m5 ? lists_.M5_SPECIAL_SIZES : lists_.M16_SPECIAL_SIZES)(e);
            // Cleared first, so the places beyond the sublattice count hold 0. The values below
            // are cleared likewise, and a code that does not occur leaves 0 behind.
            sizes.fill(0);
            for (int k = 1; k <= ds_.SUBLATTICE_COUNT && k <= 5; ++k)
                sizes[static_cast<std::size_t>(k - 1)] = ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(k));
            auto& values = (m5 ? lists_.M5_SPECIAL_VALUE : lists_.M16_SPECIAL_VALUE)(e);
            values.fill(0.0);
            values[0] = v;
            filed[1] = true;
            return true;
        }
        // Without a 991 before it in this unary, a power from 992 to 995 has no entry to go to; it
        // falls through and is kept as an ordinary pair.
        if (filed[1]) {
            if (!filed[code])
                (m5 ? lists_.M5_SPECIAL_VALUE : lists_.M16_SPECIAL_VALUE)(static_cast<std::size_t>(count))
                    [static_cast<std::size_t>(code - 1)] = v;
            filed[code] = true;
            return true;
        }
    }
    // Unlike the codes above, this power is recognised in every model. The first one of a unary is
    // filed with the unary's number.
    if (p == EXTRA_CONSTRAINT_POWER) {
        if (!filed[6]) {
            if (lists_.EXTRA_CONSTRAINT_COUNT >= READER_LISTS::MAX_EXTRA_CONSTRAINT_TERMS) {
                status = capacity();
                return true;
            }
            const auto e = static_cast<std::size_t>(++lists_.EXTRA_CONSTRAINT_COUNT);
            lists_.EXTRA_CONSTRAINT_COEFFICIENT(e) = v;
            lists_.EXTRA_CONSTRAINT_UNARY(e) = i;
            filed[6] = true;
        }
        return true;
    }
    return false;
}

// Stores the range count in I1, followed by one coefficient count per range. R1 gets, for each
// range, its lower temperature and its coefficient block, and after the last range the final upper
// temperature. A count below 1 skips the loop, but the upper temperature is still read and stored.
int Reader::read_ranges(int i, int entry, const std::string& name) {
    UNARY_REGISTER& reg = unary_register();
    const auto u = static_cast<std::size_t>(entry);
    std::int32_t ntr = 0;
    if (const int s = reader::read_int(c_.in, ntr); s != DATA_READ_OK) return reader_status_of_read(s);
    if (echo())
        line(" $(Number of temperature ranges )" + fmt("(I4)", {ntr}));
    line(" .     *** G-HSER DATASET FORMAT ***");
    if (!fits(c_.i1)) return capacity();
    c_.i1.pool(c_.i1.next++) = ntr;
    // Number of the first tag of the current range. The range's upper limit is not known until the
    // next temperature has been read, so its tags get their limits afterwards.
    int first = tags_.TAG_COUNT;
    bool filed[7] = {false, false, false, false, false, false, false};
    double low = 0.0;
    std::vector<double> v;
    for (int k = 1; k <= ntr; ++k) {
        double t = 0.0;
        if (const int s = reader::read_real(c_.in, t); s != DATA_READ_OK) return reader_status_of_read(s);
        // The start of range k is the end of range k - 1. With temperatures 300, 1000 and 2000 the
        // tags of the first range get 300 to 1000 here, and those of the second get 1000 to 2000
        // after the loop.
        if (k > 1) {
            reader::set_tag_limits(first, low, t);
            first = tags_.TAG_COUNT;
        } else if (u > 0) {
            reg.UNARY_ENTRY_TMIN(u) = t;
        }
        low = t;
        if (k == 1) {
            if (echo()) {
                line(" &(    Temperature    = )" + fmt("(F10.3)", {t}));
                line(" ." + fmt("(2F10.3,I5)", {t, 0.0, ntr}));
            }
        } else if (echo()) {
            line(" :(    Temperature    = )" + fmt("(F10.3)", {t}));
        }
        // The cursor stays at base until the range is complete, so all positions below are counted
        // from base and a failure leaves the cursor at the start of this range.
        const int base = c_.r1.next;
        if (!fits(c_.r1)) return capacity();
        c_.r1.pool(base) = t;
        std::int32_t nc = 0;
        if (const int s = reader::read_int(c_.in, nc); s != DATA_READ_OK) return reader_status_of_read(s);
        if (echo())
            line(" !(Number of coefficients )" + fmt("(I4)", {nc}));
        // The heading must be tested first: the form is empty when a heading is given, and
        // substr(1) of an empty view throws. Otherwise "*xi" is listed as "xi".
        line(c_.heading.empty() ? "0,(The following coefficients * " + std::string(c_.form.substr(1)) + ")"
                                : std::string(c_.heading));
        if (nc < 1 || !reader::term_count_ok(nc)) return READER_BAD_COUNT;
        if (!fits(c_.i1)) return capacity();
        // The place of the count is remembered because the number is written again below, once the
        // special pairs have been taken out.
        const int count_at = c_.i1.next++;
        c_.i1.pool(count_at) = nc;
        const int len = reader::block_length(nc);
        if (!c_.r1.pool.holds(base + nc, c_.r1.bound) || !c_.r1.pool.holds(base + len, c_.r1.bound))
            return capacity();
        if (const int s = reader::read_reals(c_.in, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
        // The whole block is copied, special pairs included. The first six places stay as they
        // are; the pairs after them are rewritten below.
        for (int j = 1; j <= len; ++j) c_.r1.pool(base + j) = v[static_cast<std::size_t>(j - 1)];
        // The first six coefficients belong to fixed terms and are tagged as a block. Each
        // coefficient beyond them brings its own power and is tagged in the loop over the pairs.
        const int fixed = std::min<int>(nc, 6);
        if (!tag_room(fixed)) return READER_CAPACITY;
        reader::tag_block(name, c_.form, v.data(), fixed, c_.out, echo());
        for (int j = 7; j <= len && echo(); j += 2)
            line(" %(                     )" +
                 fmt("(1P,2E22.14)", {v[static_cast<std::size_t>(j - 1)], v[static_cast<std::size_t>(j)]}));
        // The pairs: ordinary ones are kept in order, special ones taken out.
        int kept = nc;
        // Pairs start after the temperature at base and the six fixed places. Rewriting from here
        // closes the gaps left by special pairs; since the source is v and not the pool, no pair
        // is overwritten before it is used.
        int write = base + 7;
        // A count of 8 means two pairs, in v[6], v[7] and v[8], v[9], power first. If the first is
        // special, the second moves up to base + 7 and base + 8, and the count becomes 7.
        for (int m = 1; m <= nc - 6; ++m) {
            const double p = v[static_cast<std::size_t>(4 + 2 * m)];
            const double a = v[static_cast<std::size_t>(5 + 2 * m)];
            if (echo()) {
                line(" +(    )" + fmt("(E22.14)", {a}) + "( * T**)" + fmt("(F8.3)", {p}));
                line(" ^( [" + fmt("(I5)", {tags_.TAG_COUNT}) + "]   T**)" + fmt("(F8.3)", {p}) + " * " +
                     fmt("(E22.14)", {a}));
            }
            int status = READER_DONE;
            // Readers with specials off keep every pair, whatever its power. A special pair skips
            // the tagging below, so it gets no tag of its own.
            if (c_.specials && special_pair(i, p, a, filed, status)) {
                if (status != READER_DONE) return status;
                --kept;
                continue;
            }
            if (!tag_room(1)) return READER_CAPACITY;
            make_tag(name, c_.form, TERM_LABELS[7], a, p);
            c_.r1.pool(write) = p;
            c_.r1.pool(write + 1) = a;
            write += 2;
        }
        c_.i1.pool(count_at) = kept;
        // The cursor follows the kept count, not the count read, so that readers stepping by the
        // stored count find the next temperature. Leftovers of the longer block lie beyond it and
        // are free to be overwritten.
        c_.r1.next = base + 1 + reader::block_length(kept);
    }
    double upper = 0.0;
    if (const int s = reader::read_real(c_.in, upper); s != DATA_READ_OK) return reader_status_of_read(s);
    // Closes the last range, which had no successor in the loop to supply its upper limit. With no
    // range there are no tags to limit.
    if (ntr >= 1) reader::set_tag_limits(first, low, upper);
    if (u > 0) reg.UNARY_ENTRY_TMAX(u) = upper;
    if (echo())
        line(" :(    Temperature    = )" + fmt("(F10.3)", {upper}));
    if (!fits(c_.r1)) return capacity();
    c_.r1.pool(c_.r1.next++) = upper;
    return READER_DONE;
}

// The value goes to the first place of a pair and the cursor moves by two; the second place is
// reserved but not written here. Room for both is checked before the file is read.
int Reader::read_pair(Space<double>& s, const std::string& name, std::string_view form, std::string_view term,
                      double& value) {
    if (!reader::pair_fits(s.pool, s.next, s.bound)) return capacity();
    if (const int r = reader::read_real(c_.in, value); r != DATA_READ_OK) return reader_status_of_read(r);
    s.pool(s.next) = value;
    s.next += 2;
    if (!tag_room(1)) return READER_CAPACITY;
    make_tag(name, form, term, value);
    return READER_DONE;
}

// Both switches are read before either value and are stored even when zero, one in IT and one in
// IB. RT and RB advance only for a nonzero switch, so the switches are needed to step through
// them.
int Reader::read_magnetic(const std::string& name) {
    std::int32_t tc = 0, bm = 0;
    if (const int s = reader::read_ints(c_.in, tc, bm); s != DATA_READ_OK) return reader_status_of_read(s);
    line(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {tc}));
    line(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {bm}));
    if (!fits(c_.it)) return capacity();
    c_.it.pool(c_.it.next++) = tc;
    if (!fits(c_.ib)) return capacity();
    c_.ib.pool(c_.ib.next++) = bm;
    double v = 0.0;
    if (tc != 0) {
        // Taken before read_pair makes the tag, so the listing shows the number counted before it,
        // as in the other parts.
        const int tag = tags_.TAG_COUNT;
        if (const int s = read_pair(c_.rt, name, c_.form, " Mag crit temp term", v); s != READER_DONE) return s;
        line(" :( [" + fmt("(I5)", {tag}) + "]Critical temperature term = )" + fmt("(1P,E22.14)", {v}));
    }
    if (bm != 0) {
        const int tag = tags_.TAG_COUNT;
        if (const int s = read_pair(c_.rb, name, c_.form, " Mag moment term", v); s != READER_DONE) return s;
        line(" :( [" + fmt("(I5)", {tag}) + "]Effective magnetic moment term = )" + fmt("(1P,E22.14)", {v}));
    }
    return READER_DONE;
}

// Stores the number of terms in IPV, also when it is 0, and the values in RPV at every second
// position. Three terms with the cursor at 1 go to 1, 3 and 5, and the cursor ends at 7.
int Reader::read_pressure(const std::string& name) {
    std::int32_t np = 0;
    if (const int s = reader::read_int(c_.in, np); s != DATA_READ_OK) return reader_status_of_read(s);
    line("0!(Number of pressure or volume dependent terms)" + fmt("(I4)", {np}));
    if (!fits(c_.ipv)) return capacity();
    c_.ipv.pool(c_.ipv.next++) = np;
    if (np == 0) return READER_DONE;
    const int sw = c_.pressure;
    // Ten terms are thus refused by the plain readers and taken by the viscosity reader with
    // switch 1 or 2. A viscosity or property reader with another switch sets no limit of its own,
    // so the space check decides.
    int limit = 9;
    if (c_.tail == Tail::VISCOSITY) limit = (sw == 1 || sw == 2) ? 10 : INT32_MAX;
    if (c_.tail == Tail::PROPERTIES) limit = sw == 1 ? 9 : sw == 2 ? 10 : INT32_MAX;
    if (np < 0 || np > limit) return READER_BAD_COUNT;
    // Covers the reserved second place of the last term too: with three terms from position 1 it
    // tests position 6.
    if (c_.rpv.next < 1 || !c_.rpv.pool.holds(c_.rpv.next + 2 * np - 1, c_.rpv.bound)) return capacity();
    std::vector<double> v;
    if (const int s = reader::read_reals(c_.in, np, v); s != DATA_READ_OK) return reader_status_of_read(s);
    for (int k = 0; k < np; ++k) c_.rpv.pool(c_.rpv.next + 2 * k) = v[static_cast<std::size_t>(k)];
    line(" ,( Pressure or volume terms)");
    // All terms are stored, but names exist for ten, so later ones go without tag and listing
    // line.
    const int tagged = std::min<int>(np, 10);
    if (!tag_room(tagged)) return READER_CAPACITY;
    for (int k = 0; k < tagged; ++k) {
        line(" :( [" + fmt("(I5)", {tags_.TAG_COUNT}) + std::string(PRESSURE_ECHO[k]) +
             fmt("(1P,E22.14)", {v[static_cast<std::size_t>(k)]}) + std::string(PRESSURE_SUFFIX[k]));
        make_tag(name, c_.form, PRESSURE_TERMS[k], v[static_cast<std::size_t>(k)]);
    }
    c_.rpv.next += 2 * np;
    return READER_DONE;
}

// Reads A, B, E and F in that order, each into its own space. B is present only for switch 2; with
// another nonzero value the file holds A, E and F, and the B space is left alone.
int Reader::read_viscosity(const std::string& name) {
    if (c_.viscosity == 0) return READER_DONE;
    static constexpr std::string_view TERMS[4] = {"Viscosity A", "Viscosity B", "Viscosity E", "Viscosity F"};
    for (int k = 0; k < 4; ++k) {
        if (k == 1 && c_.viscosity != 2) continue;
        double v = 0.0;
        const int tag = tags_.TAG_COUNT;
        if (const int s = read_pair(*c_.visc[k], name, c_.form, TERMS[k], v); s != READER_DONE) return s;
        line(" :( [" + fmt("(I5)", {tag}) + "]" + std::string(TERMS[k]) + " = )" + fmt("(1P,E22.14)", {v}));
    }
    return READER_DONE;
}

// Goes through NPROP property blocks of one unary. The code is stored for each block; codes 100
// and 200 are followed by a number of values and the values themselves, while a block with another
// code ends after its code.
int Reader::read_properties(const std::string& name) {
    static constexpr std::string_view VISC[4] = {" Visc Fi", " Visc log10Ai", " Visc Ei", " Visc Bi"};
    static constexpr std::string_view COND[4] = {" ElecCond Fi", " ElecCond log10Ai", " ElecCond Ei", " ElecCond Bi"};
    // The first value of a block enters through a normalised fraction of its own, so its tag gets
    // a different composition form from the other three.
    static constexpr std::string_view FORMS[4] = {"xi=yi/(Fi*Sum(yj/Fj))", "*xi", "*xi", "*xi"};
    for (int b = 1; b <= c_.nprop; ++b) {
        std::int32_t code = 0;
        if (const int s = reader::read_int(c_.in, code); s != DATA_READ_OK) return reader_status_of_read(s);
        line(" !(Property code)" + fmt("(I5)", {code}));
        if (!fits(*c_.prop_i)) return capacity();
        c_.prop_i->pool(c_.prop_i->next++) = code;
        if (code != 100 && code != 200) continue;
        std::int32_t m = 0;
        if (const int s = reader::read_int(c_.in, m); s != DATA_READ_OK) return reader_status_of_read(s);
        line(" !(Number of property values)" + fmt("(I5)", {m}));
        if (!fits(*c_.prop_i)) return capacity();
        c_.prop_i->pool(c_.prop_i->next++) = m;
        for (int k = 0; k < std::min<int>(m, 4); ++k) {
            double v = 0.0;
            const int tag = tags_.TAG_COUNT;
            const std::string_view term = code == 100 ? VISC[k] : COND[k];
            if (const int s = read_pair(*c_.prop_r, name, FORMS[k], term, v); s != READER_DONE) return s;
            line(" :( [" + fmt("(I5)", {tag}) + "]" + std::string(term) + " = )" + fmt("(1P,E22.14)", {v}));
        }
    }
    return READER_DONE;
}

// Builds the name from the two species of the end member, because a disordered set has no register
// entry to take it from. nb is not 0 here, since run makes no pass when either set is empty.
std::string Reader::end_member_name(int i) const {
    const SYSTEM_DEFINITION& sd = system_definition();
    const int first = ds_.FIRST_SPECIES - 1;
    auto base = [&](int s) {
        if (s < 1 || s > SYSTEM_DEFINITION::MAX_SPECIES) return std::string();
        const std::string_view b = sd.SPECIES_BASE_NAME(static_cast<std::size_t>(s)).view();
        return std::string(b.substr(0, static_cast<std::size_t>(LENBRK(b))));
    };
    // With FIRST_SPECIES = 1, na = 2, nb = 3 and shift = 0, end member 5 gives a = 2 and b = 2,
    // hence species 2 and 4. A shift of 1 moves the second one to species 5.
    const int a = (i - 1) / c_.nb + 1, b = (i - 1) % c_.nb + 1;
    std::string name = base(first + a) + ":" + base(first + c_.na + c_.shift + b);
    // Padded to 80 characters so that the suffix can be placed right after the last nonblank one
    // and the listing can cut fixed widths.
    name.resize(80, ' ');
    reader::put_at(name, 80, LENBRK(name) + 1, c_.suffix);
    return name;
}

// Reads all N unaries and stops at the first status other than READER_DONE. Room in the register
// is secured before the first one is read, either by a new group or, for a caller without a group
// of its own, by counting the free entries; a disordered set needs none.
int Reader::run() {
    UNARY_REGISTER& reg = unary_register();
    if (c_.disordered ? false
        : c_.own_group ? !register_unary_group(c_.n < 0 ? 0 : c_.n)
                       : reg.UNARY_ENTRY_COUNT + c_.n > UNARY_REGISTER::MAX_UNARY_ENTRIES)
        return capacity();
    for (int i = 1; i <= c_.n; ++i) {
        // Entry 0 means no register entry: the source name and the temperature limits are then not
        // recorded. Otherwise the count is advanced first and doubles as the index of the entry,
        // whose name must already be there.
        const int u = c_.disordered ? 0 : ++reg.UNARY_ENTRY_COUNT;
        const std::string name =
            c_.disordered ? end_member_name(i) : reg.UNARY_ENTRY_NAME(static_cast<std::size_t>(u)).str();
        if (echo() && c_.ranges) {
            line("0," + name.substr(0, 80));
            line("0." + name.substr(0, 60) + " E/");
        }
        FText<20> source;
        if (const int s = read_free_form(c_.in, {source}); s != DATA_READ_OK) return reader_status_of_read(s);
        if (u > 0) reg.UNARY_ENTRY_SOURCE(static_cast<std::size_t>(u)) = source;
        line(" ^(    Database name  = )'" + source.str() + "'");
        line(" @'" + source.str() + "'" + name.substr(0, 60));
        if (c_.disordered) line(" @'" + source.str() + "'");
        // The marks stand between the name line and the numbers, so they are taken up here, and
        // mark_unary uses the flags before the next unary can change them.
        if (const int s = reader::look_ahead_marks(c_.in); s != DATA_READ_OK) return reader_status_of_read(s);
        if (const int s = mark_unary(i); s != READER_DONE) return s;
        if (c_.ranges)
            if (const int s = read_ranges(i, u, name); s != READER_DONE) return s;
        if (c_.magnetic != 0)
            if (const int s = read_magnetic(name); s != READER_DONE) return s;
        if (c_.pressure != 0)
            if (const int s = read_pressure(name); s != READER_DONE) return s;
        if (c_.tail == Tail::VISCOSITY)
            if (const int s = read_viscosity(name); s != READER_DONE) return s;
        if (c_.tail == Tail::PROPERTIES)
            if (const int s = read_properties(name); s != READER_DONE) return s;
    }
    return READER_DONE;
}

}  // namespace

// The plain form: all options keep their defaults, so the N unaries form a new register group,
// special pairs are filed and the tags carry "*xi".
void RDUN5(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
           DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
           int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB,
           DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED,
           DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG) {
    Call c{IN,
           IOUT,
           IPRINT,
           N,
           {I1, IDI1, I1USED},
           {R1, IDR1, R1USED},
           {IT, IDIT, ITUSED},
           {IB, IDIB, IBUSED},
           {RT, IDRT, RTUSED},
           {RB, IDRB, RBUSED},
           MAGFLG,
           {IPV, IDIPV, IPUSED},
           {RPV, IDRPV, RPUSED},
           PRSFLG};
    IERR = Reader(c).run();
}

// Adds its entries to the register without opening a group. Marks name the pair PAIR_I, PAIR_J
// instead of the unary's number; a PAIR_I of 0 falls back to the unary's own identity, and a
// PAIR_J of 0 is left out of the mark.
void RDUN9(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
           DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
           int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB,
           DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED,
           DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG, int PAIR_I, int PAIR_J) {
    Call c{IN,
           IOUT,
           IPRINT,
           N,
           {I1, IDI1, I1USED},
           {R1, IDR1, R1USED},
           {IT, IDIT, ITUSED},
           {IB, IDIB, IBUSED},
           {RT, IDRT, RTUSED},
           {RB, IDRB, RBUSED},
           MAGFLG,
           {IPV, IDIPV, IPUSED},
           {RPV, IDRPV, RPUSED},
           PRSFLG};
    c.own_group = false;
    c.form = "*xij";
    c.mark_i = PAIR_I;
    c.mark_j = PAIR_J;
    IERR = Reader(c).run();
}

// Reads exactly one unary; the count argument is ignored. A mark names COMPONENT, since the
// unary's own number would be 1 on every call.
void RDUN7(int IN, int IOUT, int IPRINT, int, int IDI2, int IDR1, int& I2USED, int& R1USED,
           DataPool<std::int32_t> I2, DataPool<double> R1, int& IERR, int COMPONENT) {
    // One counter serves all the unused spaces. Magnetic and pressure switches of 0 keep the
    // Reader from storing into them, and the short capacity report keeps them out of the listing.
    int none = 0;
    DataPool<std::int32_t> no_ints{};
    DataPool<double> no_reals{};
    Call c{IN,
           IOUT,
           IPRINT,
           1,
           {I2, IDI2, I2USED},
           {R1, IDR1, R1USED},
           {no_ints, 0, none},
           {no_ints, 0, none},
           {no_reals, 0, none},
           {no_reals, 0, none},
           0,
           {no_ints, 0, none},
           {no_reals, 0, none},
           0};
    c.own_group = false;
    c.mark_i = COMPONENT;
    c.specials = false;
    c.two_space_report = true;
    IERR = Reader(c).run();
}

namespace {

/// RDUNC5 and NEWRDUNC5: the disordered set's NA x NB end members.
int disordered_end_members(bool ranges, int NA, int NB, int SHIFT, std::string_view SUFFIX16, int IN, int IOUT,
                           int IPRINT, int IDI1, int IDR1, int& I1USED, int& R1USED, DataPool<std::int32_t> I1,
                           DataPool<double> R1, int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED,
                           int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB,
                           DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV, int IDRPV, int& IPUSED,
                           int& RPUSED, DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG) {
    // An empty set gives a count of 0, so nothing is read and the call succeeds.
    Call c{IN,
           IOUT,
           IPRINT,
           NA < 1 || NB < 1 ? 0 : NA * NB,
           {I1, IDI1, I1USED},
           {R1, IDR1, R1USED},
           {IT, IDIT, ITUSED},
           {IB, IDIB, IBUSED},
           {RT, IDRT, RTUSED},
           {RB, IDRB, RBUSED},
           MAGFLG,
           {IPV, IDIPV, IPUSED},
           {RPV, IDRPV, RPUSED},
           PRSFLG};
    c.own_group = false;
    // Powers such as 991 or 999 therefore stay in the series as ordinary pairs, and the special
    // lists are not touched.
    c.specials = false;
    c.disordered = true;
    c.ranges = ranges;
    c.na = NA;
    c.nb = NB;
    c.shift = SHIFT;
    c.suffix = SUFFIX16;
    return Reader(c).run();
}

}  // namespace

// For each end member the file holds the name line, the marks and, as switched on, magnetic and
// pressure terms. I1 and R1 are passed along for the capacity report but get no entries.
void RDUNC5(int NA, int NB, int SHIFT, std::string_view SUFFIX16, int IN, int IOUT, int IPRINT, int, int IDI1,
            int IDR1, int& I1USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT,
            int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV,
            DataPool<double> RPV, int PRSFLG) {
    IERR = disordered_end_members(false, NA, NB, SHIFT, SUFFIX16, IN, IOUT, IPRINT, IDI1, IDR1, I1USED, R1USED, I1,
                                  R1, IDIT, IDIB, IDRT, IDRB, ITUSED, IBUSED, RTUSED, RBUSED, IT, IB, RT, RB, MAGFLG,
                                  IDIPV, IDRPV, IPUSED, RPUSED, IPV, RPV, PRSFLG);
}

// As RDUNC5, but each end member also has its temperature ranges, stored in I1 and R1 ahead of the
// magnetic and pressure terms.
void NEWRDUNC5(int NA, int NB, int SHIFT, std::string_view SUFFIX16, int IN, int IOUT, int IPRINT, int, int IDI1,
               int IDR1, int& I1USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR,
               int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED,
               DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
               int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV,
               DataPool<double> RPV, int PRSFLG) {
    IERR = disordered_end_members(true, NA, NB, SHIFT, SUFFIX16, IN, IOUT, IPRINT, IDI1, IDR1, I1USED, R1USED, I1,
                                  R1, IDIT, IDIB, IDRT, IDRB, ITUSED, IBUSED, RTUSED, RBUSED, IT, IB, RT, RB, MAGFLG,
                                  IDIPV, IDRPV, IPUSED, RPUSED, IPV, RPV, PRSFLG);
}

// Reads what RDUN5 reads and then the viscosity values of each unary, which go to four spaces with
// separate bounds and cursors.
void RDUN5VISC(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
               DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
               int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT,
               DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV,
               int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG,
               int B_A, int B_B, int B_E, int B_F, int& N_A, int& N_B, int& N_E, int& N_F, DataPool<double> A,
               DataPool<double> B, DataPool<double> E, DataPool<double> F, int VISCOSITY) {
    Space<double> a{A, B_A, N_A}, b{B, B_B, N_B}, e{E, B_E, N_E}, f{F, B_F, N_F};
    Call c{IN,
           IOUT,
           IPRINT,
           N,
           {I1, IDI1, I1USED},
           {R1, IDR1, R1USED},
           {IT, IDIT, ITUSED},
           {IB, IDIB, IBUSED},
           {RT, IDRT, RTUSED},
           {RB, IDRB, RBUSED},
           MAGFLG,
           {IPV, IDIPV, IPUSED},
           {RPV, IDRPV, RPUSED},
           PRSFLG};
    c.tail = Tail::VISCOSITY;
    // The index fixes the reading order and the pairing with the term names in read_viscosity;
    // index 1 is the one skipped unless the switch is 2.
    c.visc[0] = &a;
    c.visc[1] = &b;
    c.visc[2] = &e;
    c.visc[3] = &f;
    c.viscosity = VISCOSITY;
    IERR = Reader(c).run();
}

// Reads what RDUN5 reads and then NPROP property blocks per unary: codes and value counts go to
// PI, the values to PR. With NPROP at 0 the result is the same as without the tail.
void RDUN11PROP(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
                DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
                int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT,
                DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV,
                int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG,
                int B_PI, int B_PR, int& N_PI, int& N_PR, DataPool<std::int32_t> PI, DataPool<double> PR, int NPROP) {
    Space<std::int32_t> pi{PI, B_PI, N_PI};
    Space<double> pr{PR, B_PR, N_PR};
    Call c{IN,
           IOUT,
           IPRINT,
           N,
           {I1, IDI1, I1USED},
           {R1, IDR1, R1USED},
           {IT, IDIT, ITUSED},
           {IB, IDIB, IBUSED},
           {RT, IDRT, RTUSED},
           {RB, IDRB, RBUSED},
           MAGFLG,
           {IPV, IDIPV, IPUSED},
           {RPV, IDRPV, RPUSED},
           PRSFLG};
    c.tail = Tail::PROPERTIES;
    c.prop_i = &pi;
    c.prop_r = &pr;
    c.nprop = NPROP;
    IERR = Reader(c).run();
}

// Registers its N unaries as a new group, but reads ranges only: no magnetic, pressure or special
// terms. A mark carries the unary's own identity, since no component is given.
void RDUN6(int IN, int IOUT, int IPRINT, int N, int IDI2, int IDR1, int& I2USED, int& R1USED,
           DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS) {
    int unused = 1;
    const DataPool<std::int32_t> no_i{};
    const DataPool<double> no_r{};
    Call c{IN,
           IOUT,
           IPRINT,
           N,
           {I2, IDI2, I2USED},
           {R1, IDR1, R1USED},
           {no_i, 0, unused},
           {no_i, 0, unused},
           {no_r, 0, unused},
           {no_r, 0, unused},
           0,
           {no_i, 0, unused},
           {no_r, 0, unused},
           0};
    c.own_group = true;
    // The tags carry no composition form. The heading set next is then required, as read_ranges
    // would otherwise try to cut the star off an empty form.
    c.form = {};
    c.heading = "0,(Coefficients)";
    c.specials = false;
    c.two_space_report = true;
    STATUS = Reader(c).run();
}

}  // namespace kv
