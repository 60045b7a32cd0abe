/*
 * Reads binary and ternary interaction records, storing counts and coefficients in the caller's
 * data spaces and tagging the coefficients for the assessment. The entry routines pack their
 * arguments into a Record. Both binary ones run read_binary, which takes the coefficient sets,
 * magnetic series, pressure series and, for RDBIN11PROP, property blocks in file order; RDTER3 has
 * its own sequence but shares read_sets and value_pair. The next-free indices refer to the
 * caller's counters, so they stay advanced after a failure. INTERACTION_NAME must be set before a
 * call, since tags and echo lines take the name from there.
 */
#include "datafile/redlich_kister_record_readers.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/simple_unary_readers.h"

namespace kv {

using reader::fmt;
using reader::Space;

namespace {

// Indexed by order minus 1: entry 0 belongs to the first set, whose coefficients multiply xi*xj
// alone, and each further set adds one power of (xi - xj). Tags carry these texts as their form.
constexpr std::string_view BINARY_FORMS[5] = {"*xi*xj", "*xi*xj*(xi-xj)", "*xi*xj*(xi-xj)**2", "*xi*xj*(xi-xj)**3",
                                              "*xi*xj*(xi-xj)**4"};
constexpr std::string_view BINARY_HEADINGS[5] = {
    "0,(The following coefficients * xi*xj)", "0,(The following coefficients * xi*xj*(xi - xj))",
    "0,(The following coefficients * xi*xj*(xi - xj)**2)", "0,(The following coefficients * xi*xj*(xi - xj)**3)",
    "0,(The following coefficients * xi*xj*(xi - xj)**4)"};
// The three bracketed factors share the rest of the composition equally and sum to 1: with xi =
// 0.2, xj = 0.3 and xk = 0.2 they are 0.3, 0.4 and 0.3. Three equal coefficients therefore act as
// one coefficient times xi*xj*xk.
constexpr std::string_view TERNARY_FORMS[3] = {"*xi*xj*xk*(xi+(1-xi-xj-xk)/3)", "*xi*xj*xk*(xj+(1-xi-xj-xk)/3)",
                                               "*xi*xj*xk*(xk+(1-xi-xj-xk)/3)"};
constexpr std::string_view TERNARY_HEADINGS[3] = {
    "0,(The following coefficients * xi*xj*xk*(xi + (1 - xi - xj - xk)/3)",
    "0,(The following coefficients * xi*xj*xk*(xj + (1 - xi - xj - xk)/3)",
    "0,(The following coefficients * xi*xj*xk*(xk + (1 - xi - xj - xk)/3)"};

/// The form of binary order K (1-based): the fifth stands beyond it.
std::string_view binary_form(int k) { return BINARY_FORMS[std::min(k, 5) - 1]; }

std::string label(std::size_t width) {
    return std::string(datafile_state().INTERACTION_NAME.view().substr(0, width));
}

/// The spaces of one interaction record and what the readers share.
struct Record : reader::InteractionSpaces {
    bool echo() const { return print > 1; }
    std::string name() const { return label(100); }

    /// One value read from its own line into the pair at S, tagged with
    /// FORM and TERM. 0 or the status.
    int value_pair(Space<double>& s, std::string_view form, std::string_view term, double& v) {
        if (!reader::pair_fits(s.pool, s.next, s.bound)) return capacity();
        if (const int r = reader::read_real(in, v); r != DATA_READ_OK) return reader_status_of_read(r);
        // Only the first slot, the value as read, is filled; the step of 2 keeps the second for
        // the value in use. From next = 7 the value goes to 7, slot 8 is reserved and next becomes
        // 9.
        s.pool(s.next) = v;
        s.next += 2;
        if (!reader::tag_room(1, out)) return READER_CAPACITY;
        make_tag(name(), form, term, v);
        return READER_DONE;
    }

    /// The coefficient sets of a record: the lower limit was stored at
    /// R1(base); SETS blocks of K terms follow, then the upper limit.
    /// FORMS gives the tag form of set s. 0 or the status.
    template <typename Forms, typename Headings>
    int read_sets(int sets, int k, Forms forms, Headings headings, bool binary_headings) {
        // Must come before K enters the sums below: K is straight from the file, and near the
        // integer limit r1.next + k would overflow.
        if (!reader::term_count_ok(k)) return READER_BAD_COUNT;
        const int len = reader::block_length(k);
        std::vector<double> v;
        for (int s = 1; s <= sets; ++s) {
            // The echo lines are formed only when they are written.
            if (echo() && binary_headings) {
                line(" ." + fmt("(I4)", {k}));
                if (s <= 5) line(std::string(headings(s)));
            } else if (echo() && sets == 3) {
                line(std::string(headings(s)));
            }
            // On entry r1.next is the last slot filled, not a free one, so the block goes to next
            // + 1 .. next + len. With the lower limit at 10 and K = 4, set 1 fills 11 to 14 and
            // set 2 fills 15 to 18; next ends at 18 and the caller has to add 1.
            if (!r1.pool.holds(r1.next + k, r1.bound) || !r1.pool.holds(r1.next + len, r1.bound)) return capacity();
            if (const int r = reader::read_reals(in, len, v); r != DATA_READ_OK) return reader_status_of_read(r);
            for (int j = 1; j <= len; ++j) r1.pool(r1.next + j) = v[static_cast<std::size_t>(j - 1)];
            for (int j = 7; echo() && j <= len; j += 2)
                line(" %(                      )" +
                     fmt("(1P,2E22.14)", {v[static_cast<std::size_t>(j - 1)], v[static_cast<std::size_t>(j)]}));
            // Room is asked for K tags, not LEN, because a pair makes one tag: K = 8 stores 10
            // reals but makes 8 tags.
            if (!reader::tag_room(k, out)) return READER_CAPACITY;
            reader::tag_block(name(), forms(s), v.data(), k, out, echo());
            r1.next += len;
        }
        return READER_DONE;
    }
};

/// The Gibbs-energy part of a binary record (N read and stored): source,
/// limits, term count and sets. 0 or the status.
int binary_sets(Record& r, int nset) {
    // Lays the record out in R1 as lower limit, sets, upper limit. With NSET = 2, K = 4 and next =
    // 1 at the start, the lower limit is at 1, the sets at 2 to 5 and 6 to 9, the upper limit at
    // 10, and next ends at 11. The file order is source, lower limit, term count, coefficients,
    // upper limit.
    TAGGED_PARAMETER_STORE& tags = tag_store();
    FText<20> source;
    if (const int s = reader::read_source_and_marks(r.in, source); s != DATA_READ_OK) return reader_status_of_read(s);
    const int first = tags.TAG_COUNT;
    double low = 0.0;
    if (const int s = reader::read_real(r.in, low); s != DATA_READ_OK) return reader_status_of_read(s);
    if (!r.r1.fits()) return r.capacity();
    const int base = r.r1.next;
    // Stored without advancing next, as read_sets expects next on the last filled slot.
    r.r1.pool(base) = low;
    if (r.echo()) {
        r.line("0," + label(80));
        r.line("0." + label(60) + " E/");
        r.line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
        r.line(" ." + fmt("(F10.3,I5)", {low, nset}));
        r.line(" $(Number of sets of coefficients)" + fmt("(I4)", {nset}));
        r.line(" ^(    Database name   = )'" + source.str() + "'");
        r.line(" @'" + source.str() + "'" + label(60));
    }
    std::int32_t k = 0;
    if (const int s = reader::read_int(r.in, k); s != DATA_READ_OK) return reader_status_of_read(s);
    if (r.echo()) r.line(" $(Number of temperature coefficients)" + fmt("(I4)", {k}));
    if (k < 1) return READER_BAD_COUNT;
    if (!r.i2.fits()) return r.capacity();
    r.i2.put(k);
    // A negative NSET, which only RDBIN3 lets through to here, reads no coefficient block; the two
    // limits and the term count are still read and stored.
    if (const int s = r.read_sets(
            std::max(nset, 0), k, [](int s) { return binary_form(s); },
            [](int s) { return BINARY_HEADINGS[std::min(s, 5) - 1]; }, true);
        s != READER_DONE)
        return s;
    // Moves from the last coefficient to the free slot behind it; without this step the upper
    // limit would overwrite that coefficient.
    ++r.r1.next;
    double high = 0.0;
    if (const int s = reader::read_real(r.in, high); s != DATA_READ_OK) return reader_status_of_read(s);
    if (r.echo()) r.line(" :(    Temperature    = )" + fmt("(F10.3)", {high}));
    if (!r.r1.fits()) return r.capacity();
    r.r1.put(high);
    // Runs before the magnetic and pressure series are read, so their tags stay without a
    // temperature range.
    reader::set_tag_limits(first, low, high);
    return READER_DONE;
}

/// The magnetic series of a binary record: the counts, then the values.
int binary_magnetic(Record& r, bool message_on_bad_counts) {
    // Both counts stand in one read, and the critical temperature values come before the first
    // moment value. A count of 0 or less is still stored, and its loop reads nothing.
    std::int32_t ntc = 0, nmm = 0;
    if (const int s = reader::read_ints(r.in, ntc, nmm); s != DATA_READ_OK) {
        if (message_on_bad_counts && s != DATA_END_OF_FILE) {
            unit_line(r.out, " ***FAIL in read, binary data incorrect");
            unit_line(r.out2, " ***FAIL in read, binary data incorrect");
        }
        return reader_status_of_read(s);
    }
    if (r.echo())
        r.line(" !(Number of critical temperature terms, number of magnetic moment terms)" + fmt("(2I4)", {ntc, nmm}));
    TAGGED_PARAMETER_STORE& tags = tag_store();
    if (!r.it.fits()) return r.capacity();
    r.it.put(ntc);
    double v = 0.0;
    for (int k = 1; k <= ntc; ++k) {
        const int tag = tags.TAG_COUNT;
        if (const int s = r.value_pair(r.rt, binary_form(k), " Mag crit temp term", v); s != READER_DONE) return s;
        if (k <= 5 && r.echo()) r.line(std::string(BINARY_HEADINGS[k - 1]));
        if (r.echo())
            r.line(" :( [" + fmt("(I5)", {tag}) + "] Critical temperature term = )" + fmt("(1P,E22.14)", {v}));
    }
    if (!r.ib.fits()) return r.capacity();
    r.ib.put(nmm);
    for (int k = 1; k <= nmm; ++k) {
        const int tag = tags.TAG_COUNT;
        if (const int s = r.value_pair(r.rb, binary_form(k), " Mag moment term", v); s != READER_DONE) return s;
        if (k <= 5 && r.echo()) r.line(std::string(BINARY_HEADINGS[k - 1]));
        if (r.echo())
            r.line(" :( [" + fmt("(I5)", {tag}) + "] Effective magnetic moment term = )" + fmt("(1P,E22.14)", {v}));
    }
    return READER_DONE;
}

/// One pressure series: its count (0..5) and its values.
int pressure_series(Record& r, std::string_view term, std::string_view echo, std::int32_t& count) {
    if (const int s = reader::read_int(r.in, count); s != DATA_READ_OK) return reader_status_of_read(s);
    if (r.echo()) r.line(std::string(echo) + fmt("(I4)", {count}));
    if (!r.ipv->fits()) return r.capacity();
    r.ipv->put(count);
    // The count is already in IPV when it is refused. Up to 5, each term has its own entry in
    // BINARY_FORMS, so binary_form does not fall back on the last one.
    if (count < 0 || count > 5) return READER_BAD_COUNT;
    double v = 0.0;
    for (int k = 1; k <= count; ++k) {
        const int tag = tag_store().TAG_COUNT;
        if (const int s = r.value_pair(*r.rpv, binary_form(k), term, v); s != READER_DONE) return s;
        if (r.echo()) r.line(" :( [" + fmt("(I5)", {tag}) + "]   )" + fmt("(1P,E22.14)", {v}));
    }
    return READER_DONE;
}

/// The pressure part of a binary record; RDBIN3 reads no Z series after
/// an empty A series.
int binary_pressure(Record& r, bool z_after_empty_a) {
    std::int32_t na = 0, nz = 0;
    if (const int s = pressure_series(r, " Pressure term A", " !(Number of composition dependent terms in A)", na);
        s != READER_DONE)
        return s;
    // With PRSFLG 1 the pressure part ends after series A. With another nonzero value and an empty
    // A, RDBIN3 stops without reading a Z count, while RDBIN11PROP still reads one; mixing up the
    // two would shift the reads that follow.
    if (r.pressure == 1 || (na == 0 && !z_after_empty_a)) return READER_DONE;
    return pressure_series(r, " Pressure term Z", " !(Number of composition dependent terms in Z)", nz);
}

/// The binary records of both readers; PROPERTIES adds the property blocks.
int read_binary(Record& r, bool properties, int i, int j, Space<std::int32_t>* pi, Space<double>* pr, int nprop) {
    // The set count comes first and is stored in I1 even when it is 0. Magnetic and pressure
    // series follow by the caller's flags alone, so a record without sets can still carry them.
    std::int32_t nset = 0;
    if (const int s = reader::read_int(r.in, nset); s != DATA_READ_OK) {
        if (s != DATA_END_OF_FILE) {
            unit_line(r.out, " ***FAIL in read, binary data incorrect");
            unit_line(r.out2, " ***FAIL in read, binary data incorrect");
        }
        return reader_status_of_read(s);
    }
    if (!r.i1.fits()) return r.capacity();
    r.i1.put(nset);
    // RDBIN3 takes any nonzero count into binary_sets; with property blocks a negative count skips
    // that part, and neither source nor limits are read.
    if (nset != 0 && (!properties || nset > 0))
        if (const int s = binary_sets(r, nset); s != READER_DONE) return s;
    if (r.magnetic != 0)
        if (const int s = binary_magnetic(r, properties); s != READER_DONE) return s;
    if (r.pressure != 0)
        if (const int s = binary_pressure(r, properties); s != READER_DONE) return s;
    // Must stay ahead of the property blocks, because RDBIN3 passes null for PI and PR.
    if (!properties) return READER_DONE;
    static constexpr std::string_view VISC[3] = {" Visc log10Ai", " Visc Ei", " Visc Bi"};
    static constexpr std::string_view COND[3] = {" ElecCond log10Ai", " ElecCond Ei", " ElecCond Bi"};
    auto store = [&](std::int32_t v) {
        if (!pi->fits()) return false;
        pi->put(v);
        return true;
    };
    // A completed block leaves 3, 4 or 5 integers in PI, depending on how far it goes. With I = 1,
    // J = 2, code 100, t = 3 and kk = 2 it stores 1, 2, 100, 3, 2 and reads 3 * 2 = 6 values,
    // which take 12 slots of PR.
    for (int b = 1; b <= nprop; ++b) {
        if (!store(i) || !store(j)) return r.capacity();
        std::int32_t code = 0;
        if (const int s = reader::read_int(r.in, code); s != DATA_READ_OK) return reader_status_of_read(s);
        if (r.echo()) r.line(" !(Property code)" + fmt("(I5)", {code}));
        if (!store(code)) return r.capacity();
        if (code != 100 && code != 200) continue;
        std::int32_t t = 0;
        if (const int s = reader::read_int(r.in, t); s != DATA_READ_OK) return reader_status_of_read(s);
        if (!store(t)) return r.capacity();
        // Here kk is neither read nor stored, so code that walks PI must test t before expecting a
        // fifth entry.
        if (t < 1) continue;
        std::int32_t kk = 0;
        if (const int s = reader::read_int(r.in, kk); s != DATA_READ_OK) return reader_status_of_read(s);
        if (!store(kk)) return r.capacity();
        // Values are sorted by kind, then by order: the kk values of the first kind come before
        // those of the second. The cap of 3 keeps the index inside VISC and COND.
        for (int kind = 1; kind <= std::min<int>(t, 3); ++kind)
            for (int o = 1; o <= kk; ++o) {
                double v = 0.0;
                // BINARY_FORMS has five entries; a higher order gets an empty form here, not the
                // fifth one that binary_form would give.
                const std::string_view form = o <= 5 ? BINARY_FORMS[o - 1] : std::string_view{};
                const std::string_view term = code == 100 ? VISC[kind - 1] : COND[kind - 1];
                const int tag = tag_store().TAG_COUNT;
                if (const int s = r.value_pair(*pr, form, term, v); s != READER_DONE) return s;
                if (r.echo())
                    r.line(" :( [" + fmt("(I5)", {tag}) + "]" + std::string(term) + " = )" + fmt("(1P,E22.14)", {v}));
            }
    }
    return READER_DONE;
}

}  // namespace

// Reads without property blocks, so the null pointers and zero count at the end are not used. IERR
// receives READER_DONE or the status of the first step that failed.
void RDBIN3(int IN, int IOUT, int IOUT2, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1USED,
            int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& IERR, int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV,
            DataPool<double> RPV, int PRSFLG) {
    // The record keeps the addresses of these two spaces, so they have to live as long as r.
    Space<std::int32_t> ipv{IPV, IDIPV, IPUSED};
    Space<double> rpv{RPV, IDRPV, RPUSED};
    Record r{{IN, IOUT, IOUT2, IPRINT, {I1, IDI1, I1USED}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED},
              {IT, IDIT, ITUSED}, {IB, IDIB, IBUSED}, {RT, IDRT, RTUSED}, {RB, IDRB, RBUSED}, MAGFLG, &ipv, &rpv,
              PRSFLG}};
    IERR = read_binary(r, false, 0, 0, nullptr, nullptr, 0);
}

void RDBIN11PROP(int IN, int IOUT, int IOUT2, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1USED,
                 int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
                 int& IERR, int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED,
                 int& RBUSED, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT,
                 DataPool<double> RB, int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED,
                 DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG, int I, int J, int B_PI, int B_PR,
                 int& N_PI, int& N_PR, DataPool<std::int32_t> PI, DataPool<double> PR, int NPROP) {
    Space<std::int32_t> ipv{IPV, IDIPV, IPUSED};
    Space<double> rpv{RPV, IDRPV, RPUSED};
    Space<std::int32_t> pi{PI, B_PI, N_PI};
    Space<double> pr{PR, B_PR, N_PR};
    Record r{{IN, IOUT, IOUT2, IPRINT, {I1, IDI1, I1USED}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED},
              {IT, IDIT, ITUSED}, {IB, IDIB, IBUSED}, {RT, IDRT, RTUSED}, {RB, IDRB, RBUSED}, MAGFLG, &ipv, &rpv,
              PRSFLG}};
    IERR = read_binary(r, true, I, J, &pi, &pr, NPROP);
}

void RDTER3(int IN, int IOUT, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1USED, int& I2USED,
            int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& IERR,
            int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGFLG) {
    Record r{{IN, IOUT, 0, IPRINT, {I1, IDI1, I1USED}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED},
              {IT, IDIT, ITUSED}, {IB, IDIB, IBUSED}, {RT, IDRT, RTUSED}, {RB, IDRB, RBUSED}, MAGFLG}};
    r.ternary = true;
    TAGGED_PARAMETER_STORE& tags = tag_store();
    auto run = [&]() -> int {
        if (!r.i1.fits()) return r.capacity();
        std::int32_t type = 0;
        if (const int s = reader::read_int(IN, type); s != DATA_READ_OK) return reader_status_of_read(s);
        if (r.echo()) r.line(" !(Type of ternary coefficients)" + fmt("(I4)", {type}));
        r.i1.put(type);
        if (type != 0) {
            // Type 0 has no sets, type 1 has one and type 4 has three; the type is already in I1
            // when it is tested.
            if (type != 1 && type != 4) return READER_BAD_COUNT;
            std::int32_t k = 0;
            if (const int s = reader::read_int(IN, k); s != DATA_READ_OK) return reader_status_of_read(s);
            if (!r.i2.fits()) return r.capacity();
            r.i2.put(k);
            if (k < 1) return READER_BAD_COUNT;
            FText<20> source;
            if (const int s = reader::read_source_and_marks(IN, source); s != DATA_READ_OK)
                return reader_status_of_read(s);
            const int first = tags.TAG_COUNT;
            double low = 0.0;
            if (const int s = reader::read_real(IN, low); s != DATA_READ_OK) return reader_status_of_read(s);
            if (!r.r1.fits()) return r.capacity();
            // Same layout as in a binary record: with type 4 and k = 2 the lower limit is at next,
            // six coefficients follow, and the upper limit closes a run of 8 reals.
            r.r1.pool(r.r1.next) = low;
            if (r.echo()) {
                r.line("0," + label(80));
                r.line("0." + label(60) + " E/");
                r.line(" !(Number of temperature coefficients)" + fmt("(I4)", {k}));
                r.line(" ^(    Database name   = )'" + source.str() + "'");
                r.line(" @'" + source.str() + "'" + label(60));
                r.line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
            }
            if (const int s = r.read_sets(
                    type == 1 ? 1 : 3, k, [](int s) { return TERNARY_FORMS[s - 1]; },
                    [](int s) { return TERNARY_HEADINGS[s - 1]; }, false);
                s != READER_DONE)
                return s;
            ++r.r1.next;
            double high = 0.0;
            if (const int s = reader::read_real(IN, high); s != DATA_READ_OK) return reader_status_of_read(s);
            if (r.echo()) r.line(" :(    Temperature    = )" + fmt("(F10.3)", {high}));
            if (!r.r1.fits()) return r.capacity();
            r.r1.put(high);
            reader::set_tag_limits(first, low, high);
        }
        // Tested outside the type branch, so a record of type 0 still has its magnetic part.
        if (MAGFLG == 0) return READER_DONE;
        std::int32_t tc = 0, mm = 0;
        if (const int s = reader::read_ints(IN, tc, mm); s != DATA_READ_OK)
            return s == DATA_END_OF_FILE ? READER_END_OF_FILE : READER_FAILED_REPORTED;
        if (r.echo())
            r.line(" !(type of critical temperature terms, type of magnetic moment terms)" + fmt("(2I4)", {tc, mm}));
        auto terms = [&](Space<std::int32_t>& flags, Space<double>& values, int type, std::string_view term,
                         std::string_view text) -> int {
            if (!flags.fits()) return r.capacity();
            flags.put(type);
            // These type codes differ from those of the sets above: 0 reads no value, 3 reads one,
            // 4 reads three, and anything else fails after the type has been stored.
            if (type == 0) return READER_DONE;
            if (type != 3 && type != 4) return READER_FAILED_REPORTED;
            double v = 0.0;
            for (int t = 1; t <= (type == 3 ? 1 : 3); ++t) {
                const int tag = tags.TAG_COUNT;
                if (const int s = r.value_pair(values, TERNARY_FORMS[t - 1], term, v); s != READER_DONE) return s;
                if (r.echo())
                    r.line(" :( [" + fmt("(I5)", {tag}) + "] " + std::string(text) + " = )" + fmt("(1P,E22.14)", {v}));
            }
            return READER_DONE;
        };
        if (const int s = terms(r.it, r.rt, tc, " Mag crit temp term", "Critical temperature term"); s != READER_DONE)
            return s;
        return terms(r.ib, r.rb, mm, " Mag moment term", "Effective magnetic moment term");
    };
    IERR = run();
}

}  // namespace kv
