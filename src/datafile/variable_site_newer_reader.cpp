// RDF11B and RDF12B: the newer layout of a phase block of the variable-site
// sublattice models 11 and 12 (format types 19, and 69 for model 12) into
// MODEL11 or MODEL12 of the store: the sublattices, the charges, the
// magnetic and pressure switches, the end members' unary data, then the
// binary, ternary, quaternary, reciprocal and ternary-reciprocal sections,
// each an index record per interaction followed by its coefficient data.
// Constituents are numbered over the sublattices; NSPK + 1 is the vacancy
// of model 12 ("Va"). Every interaction gets its label (A,B:C<LIQ::>) for
// the tags; a marked one goes to the miscibility-gap list.
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/phase_block_reader.h"
#include "datafile/quaternary_reader.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/redlich_kister_record_readers.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/sublattice_names.h"
#include "frame/command_state.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

// The enumerators double as row numbers of SECTIONS, so the two lists must keep the same order.
// read_block runs the sections in this order too, because that is how they follow each other in
// the datafile; TERNARY_RECIPROCAL is read only if the flag of RECIPROCAL was not 0.
enum Section { BINARY, TERNARY, QUATERNARY, RECIPROCAL, TERNARY_RECIPROCAL };

struct SectionForm {
    // NSUBL is 2 whenever a section is read, so a binary record has 2 + 1 = 3 indices (a pair and
    // the one constituent opposite), a ternary or reciprocal record 4, and a quaternary or
    // ternary-reciprocal record 5.
    int extra;  ///< indices per record beyond NSUBL
    const char* flag_echo;
    const char* index_echo;
    // Indices echoed per output line. With at most 5 indices in a record, one line holds them all.
    int per_line;
};

constexpr SectionForm SECTIONS[5] = {
    {1, " !(Value 0 if no binary terms)", " !(Indices of binary interactions)", 10},
    {2, " !(Value 0 if no ternary terms)", " !(Indices of ternary interactions)", 11},
    {3, " !(Value 0 if no quaternary terms)", " !(Indices of quaternary interactions)", 12},
    {2, " !(Value 0 if no reciprocal terms)", " !(Indices of reciprocal interactions)", 11},
    {3, " !(Value 0 if no ternary terms)", " !(Indices of ternary interactions)", 11}};

// ORDER also reports an index below 1 or above the highest constituent; FORM reports indices that
// ascend but are spread over the sublattices in a way the section does not allow.
constexpr const char* ORDER = " ***FAIL, indices not in ascending order";
constexpr const char* FORM = " ***FAIL, indices not of required form";

// Reads one phase block in a single pass: read_block checks the ordinal and format, header takes
// the fixed part, and section is run once per kind of interaction. The cursors, sublattice sizes
// and switches are members because later steps depend on what earlier ones left in them, so an
// object serves for one block and the steps cannot be reordered.
template <int M>
class NewerBlock : public PhaseBlockReader {
public:
    using Space = MODEL_DATA_SPACE<M>;
    static constexpr int CAP_I1 = Space::D.IDI1, CAP_I2 = Space::D.IDI2, CAP_R1 = Space::D.IDR1;
    static constexpr int CAP_IT = Space::D.IDIT, CAP_IB = Space::D.IDIB, CAP_RT = Space::D.IDRT,
                         CAP_RB = Space::D.IDRB, CAP_IPV = Space::D.IDIPV, CAP_RPV = Space::D.IDRPV;
    static constexpr int MAX_SUBLATTICES = DATAFILE_STATE::MAX_SUBLATTICES;
    static constexpr const char* NAME = M == 11 ? "RDF11" : "RDF12";

    NewerBlock(Space& m, int nspk, int niftk)
        : PhaseBlockReader({M == 11 ? " ***FAIL IN RDF11, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"
                                    : " ***FAIL IN RDF12, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                            M == 11 ? " ***FAIL IN RDF11, NUMBER OF COEFFICIENTS WRONG"
                                    : " ***FAIL IN RDF12, NUMBER OF COEFFICIENTS WRONG",
                            M == 11 ? " ***FAIL IN RDF11, end of file read" : " ***FAIL IN RDF12, end of file read",
                            M == 11 ? " ***FAIL IN RDF11, read error" : " ***FAIL IN RDF12, read error"},
                           true),
          m_(m),
          nspk_(nspk),
          niftk_(niftk) {}
    void read_block(int& ntdepk);

private:
    Space& m_;
    int nspk_, niftk_;
    // Cursors: the next free 1-based slot of each space. They move on with everything stored, and
    // read_block records cursor - 1 as the last slot of the phase, so nothing may be stored
    // without moving its cursor.
    int i1 = 0, i2 = 0, r1 = 0, it = 0, ib = 0, rt = 0, rb = 0, ipv = 0, rpv = 0;
    int nsubl_ = 0, members_ = 1;
    int n_[MAX_SUBLATTICES] = {0, 0, 0, 0, 0};
    double ratios_[MAX_SUBLATTICES] = {0.0, 0.0, 0.0, 0.0, 0.0};
    // Switches as read from the block. Non-zero means that the matching spaces (IT, IB, RT, RB or
    // IPV, RPV) receive data too, and that flags and indices are copied there beside I1.
    std::int32_t magnetic_ = 0, pressure_ = 0;
    std::string suffix_;

    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), CAP_I1, i1, v); }
    bool put_it(std::int32_t v) { return put(pool_of(m_.IT), CAP_IT, it, v); }
    bool put_ib(std::int32_t v) { return put(pool_of(m_.IB), CAP_IB, ib, v); }
    bool put_ipv(std::int32_t v) { return put(pool_of(m_.IPV), CAP_IPV, ipv, v); }
    /// The sublattice (1-based) whose constituents hold C; 0 for none.
    int sublattice_of(int c) const {
        // Running total of the sizes: with sizes 2 and 3, constituents 1 and 2 give 1,
        // constituents 3 to 5 give 2, and 0 or 6 gives 0. In model 12 the vacancy has the highest
        // number and so falls in sublattice 2.
        int upto = 0;
        for (int s = 0; s < nsubl_; ++s) {
            upto += n_[s];
            if (c >= 1 && c <= upto) return s + 1;
        }
        return 0;
    }
    bool header();
    bool section(Section which);
    bool label_and_form(Section which, const std::vector<std::int32_t>& idx);
    bool interaction(Section which, const std::vector<std::int32_t>& idx);
};

// Reads the part of the block that is always present, in file order: sublattice count and sizes,
// charges, magnetic switch, pressure switch, magnetic factor, end members. It leaves nsubl_, n_,
// members_, suffix_ and both switches set for the sections.
template <int M>
bool NewerBlock<M>::header() {
    std::int32_t nsubl = 0;
    if (!read(nsubl)) return false;
    if (print() >= 2) {
        echo("");
        echo(" !(   Number of sublattices = )" + fmt("(I3)", {nsubl}));
    }
    if (!put_i1(nsubl)) return false;
    // The models pair sublattice 1 (cations) with sublattice 2 only.
    if (nsubl != 2) return fail_capacity();
    nsubl_ = nsubl;
    // "<", the phase name without its leading bars, one ":" per sublattice, ">".
    const std::string_view phase = system_definition().PHASE_NAME(static_cast<std::size_t>(ds_.IPHASE_CUR)).view();
    // At most four leading bars are dropped, and up to 20 characters of the name follow. For a
    // phase "||LIQ" the suffix grows from "<LIQ" by one colon per sublattice to "<LIQ::>"; q is
    // kept at the first free position.
    std::size_t bars = 0;
    while (bars < 4 && bars < phase.size() && phase[bars] == '|') ++bars;
    suffix_ = std::string(160, ' ');
    reader::put_at(suffix_, 160, 1, "<");
    reader::put_at(suffix_, 160, 2, phase.substr(bars, 20));
    int q = std::min(LEN79(suffix_), 79) + 1;
    int constituents = 0;
    for (int s = 0; s < nsubl_; ++s) {
        std::int32_t n = 0;
        if (!read(n)) return false;
        reader::put_at(suffix_, 160, q, ":");
        q = std::min(LEN79(suffix_), 79) + 1;
        if (print() >= 2) {
            echo("");
            echo(" !(   Number of species in sublattice = )" + fmt("(I3)", {n}));
        }
        if (!put_i1(n)) return false;
        if (n < 1) return fail_capacity();
        n_[s] = n;
        // One end member for each choice of a constituent per sublattice: sizes 2 and 3 give 6.
        // RDUN5 is told to read this many unary records, so a wrong product would put the rest of
        // the block out of step.
        members_ *= n;
        constituents += n;
    }
    reader::put_at(suffix_, 160, q, ">");
    // The sizes must add up to the species of the phase, plus one for the vacancy in model 12.
    // Later index checks rely on this: it makes every number from 1 to the highest constituent
    // belong to a sublattice.
    if (constituents != nspk_ + (M == 11 ? 0 : 1))
        return fail(std::string(" ***FAIL IN ") + NAME + ", SPECIES OF THE SUBLATTICES DIFFER FROM THE PHASE'S");
    NMUNR2(suffix_, nsubl_, n_, ratios_, M);
    // One charge per species; the vacancy of model 12 has no charge in the file, so the loop stops
    // at NSPK and not at the number of constituents.
    for (int i = 1; i <= nspk_; ++i) {
        double z = 0.0;
        if (!read(z)) return false;
        if (print() >= 2) {
            echo("");
            echo(std::string(M == 11 ? " $(Absolute charge on species is )" : " $(Charge on species is )") +
                 fmt("(1P,E8.0)", {z}));
        }
        if (!put(pool_of(m_.R1), CAP_R1, r1, z)) return false;
    }
    // A cursor can already stand one past the end of its space when earlier phases filled it.
    // Testing first fails the block before the switch is taken from the file.
    if (it > CAP_IT || rt > CAP_RT) return fail_capacity();
    if (!read(magnetic_)) return false;
    if (!put_it(magnetic_)) return false;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic_}));
    if (ipv > CAP_IPV) return fail_capacity();
    if (!read(pressure_)) return false;
    if (!put_ipv(pressure_)) return false;
    echo(" !(Number one if pressure, two if volume dependent, zero else)" + fmt("(I4)", {pressure_}));
    TAGGED_PARAMETER_STORE& tags = tag_store();
    // The factor is in the file only when the magnetic switch is not 0. It is kept twice, in RT
    // for the model and in the tag store for the phase, where read_block had set 0; a phase number
    // outside the tag store's range skips the second copy.
    if (magnetic_ != 0) {
        double factor = 0.0;
        if (!read(factor)) return false;
        echo(" :( Magnetic factor = )" + fmt("(F8.3)", {factor}));
        if (!put(pool_of(m_.RT), CAP_RT, rt, factor)) return false;
        const int p = ds_.PHASES_READ;
        if (p >= 1 && p <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.MAG_FACTOR(static_cast<std::size_t>(p)) = factor;
    }
    // Publishes the sublattice sizes in the shared datafile state; entries past the second are
    // written as 0, which clears what an earlier phase may have left there.
    ds_.SUBLATTICE_COUNT = nsubl_;
    for (int s = 0; s < MAX_SUBLATTICES; ++s) ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(s + 1)) = n_[s];
    int status = 0;
    RDUN5(unit(), listing(), print(), members_, CAP_I2, CAP_R1, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, CAP_IT,
          CAP_IB, CAP_RT, CAP_RB, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB),
          magnetic_, CAP_IPV, CAP_RPV, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
    return status_done(status);
}

// Checks the indices of a record and builds its label in one pass. Since they ascend, constituents
// of one sublattice stand next to each other, so counting equal neighbours is enough to recognise
// the form. With sizes 3 and 2, the indices 1 2 4 make one pair (binary), 1 2 3 4 one triple
// (ternary) and 1 2 4 5 two pairs without a triple (reciprocal).
template <int M>
bool NewerBlock<M>::label_and_form(Section which, const std::vector<std::int32_t>& idx) {
    const int k = static_cast<int>(idx.size());
    std::vector<int> s(static_cast<std::size_t>(k), 0);
    std::string label(160, ' ');
    int q = 1, previous = 0, pairs = 0, pair_starts = 0, triples = 0, quadruples = 0;
    // Model 11 has no vacancy: its highest constituent is its last species.
    const int highest = nspk_ + (M == 11 ? 0 : 1);
    for (int j = 0; j < k; ++j) {
        const int d = idx[static_cast<std::size_t>(j)];
        // previous starts at 0, so this refuses zero and negative indices as well as repeated
        // ones.
        if (d <= previous || d > highest) return fail(ORDER);
        int sj = sublattice_of(d);
        if (sj == 0) sj = j > 0 ? s[static_cast<std::size_t>(j - 1)] : 0;
        s[static_cast<std::size_t>(j)] = sj;
        auto at = [&](int back) { return s[static_cast<std::size_t>(j - back)]; };
        if (j >= 1 && at(1) == sj) {
            ++pairs;
            // Counts runs of two or more, not neighbouring pairs. Indices 1 2 3 4 5 with sizes 3
            // and 2 give three pairs but two runs, which is how a ternary-reciprocal record is
            // told from a ternary one.
            if (j == 1 || at(2) != at(1)) ++pair_starts;
        }
        if (j >= 2 && at(1) == sj && at(2) == sj) ++triples;
        if (j >= 3 && at(1) == sj && at(2) == sj && at(3) == sj) ++quadruples;
        // Three adjacent on one sublattice never make a reciprocal record.
        if (which == RECIPROCAL && triples > 0) return fail(FORM);
        const bool same = j > 0 && sj == at(1);
        reader::put_at(label, 160, q, same ? "," : ":");
        // Indices count within the phase, species names within the system: with FIRST_SPECIES 7,
        // constituent 2 is species 7 - 1 + 2 = 8.
        const std::string name =
            d == nspk_ + 1 ? std::string("Va")
                           : system_definition()
                                 .SPECIES_BASE_NAME(static_cast<std::size_t>(ds_.FIRST_SPECIES - 1 + d))
                                 .trimmed_str();
        // For the first constituent the name is written over the separator just placed at position
        // 1, so a label starts "A" and not ":A". After that, "," joins constituents of one
        // sublattice and ":" opens the next: "A", "A,B", "A,B:C".
        reader::put_at(label, 160, j == 0 ? q : q + 1, name);
        q = LENBRK(label) + 1;
        previous = d;
    }
    // A count of exactly 1 also settles the remaining index. Four indices on one sublattice would
    // give two triples and fail as a ternary, so a ternary that passes has three on one sublattice
    // and one on the other.
    bool ok = false;
    switch (which) {
    case BINARY: ok = pairs == 1; break;
    case TERNARY: ok = triples == 1; break;
    case QUATERNARY: ok = quadruples == 1; break;
    case RECIPROCAL: ok = pairs == 2 && triples == 0; break;
    case TERNARY_RECIPROCAL: ok = triples == 1 && pair_starts == 2; break;
    }
    if (!ok) return fail(FORM);
    reader::put_at(label, 160, q, suffix_);
    ds_.INTERACTION_NAME = label;
    return true;
}

template <int M>
bool NewerBlock<M>::interaction(Section which, const std::vector<std::int32_t>& idx) {
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    // One reciprocal index record is followed by two coefficient records, read in turn by RDBIN3;
    // in the other sections a single one follows.
    const int calls = which == RECIPROCAL ? 2 : 1;
    for (int c = 1; c <= calls; ++c) {
        // Each record's marks are its own: a record without a database-name
        // line (no coefficient sets) leaves the flags of the one before.
        ds_.BAR_MARK = KV_FALSE;
        ds_.DOUBLE_BAR_MARK = KV_FALSE;
        int status = 0, scratch = 0;
        if (which == BINARY || which == RECIPROCAL)
            RDBIN3(in, out, scr, pr, scratch, CAP_I1, CAP_I2, CAP_R1, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                   pool_of(m_.R1), status, CAP_IT, CAP_IB, CAP_RT, CAP_RB, it, ib, rt, rb, pool_of(m_.IT),
                   pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_, CAP_IPV, CAP_RPV, ipv, rpv,
                   pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
        else if (which == QUATERNARY)
            RDQUAT(in, out, pr, CAP_I1, CAP_I2, CAP_R1, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1),
                   status, CAP_IT, CAP_IB, CAP_RT, CAP_RB, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB),
                   pool_of(m_.RT), pool_of(m_.RB), magnetic_);
        else
            RDTER3(in, out, pr, scratch, CAP_I1, CAP_I2, CAP_R1, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                   pool_of(m_.R1), status, CAP_IT, CAP_IB, CAP_RT, CAP_RB, it, ib, rt, rb, pool_of(m_.IT),
                   pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_);
        // The marks are looked at only after a successful read. Either kind of bar puts the
        // indices on the miscibility-gap list, and a full list fails the block. Both records of a
        // reciprocal interaction are tested on their own.
        if (!status_done(status)) return false;
        if ((is_true(ds_.BAR_MARK) || is_true(ds_.DOUBLE_BAR_MARK)) &&
            !reader::record_gap_marks(idx.data(), static_cast<int>(idx.size())))
            return fail(" ***FAIL when reading Sublattice model data"
                        "- array space for storing miscibility gap indices too small");
    }
    return true;
}

// Reads a flag and, if it is not 0, interaction records up to one whose first index is 0. A flag
// of 0 is not followed by an end record, so reading on would take the next section's flag for an
// index.
template <int M>
bool NewerBlock<M>::section(Section which) {
    const SectionForm& f = SECTIONS[which];
    const int k = nsubl_ + f.extra;
    // RDBIN3 is the one coefficient reader here that is given the pressure spaces, so only the
    // sections it serves have their indices copied to IPV.
    const bool pv_copy = pressure_ != 0 && (which == BINARY || which == RECIPROCAL);
    std::int32_t flag = 0;
    if (!read(flag)) return false;
    echo(f.flag_echo + fmt("(I4)", {flag}));
    if (!put_i1(flag)) return false;
    // The reciprocal flag goes to I1 alone. The other sections repeat theirs in the magnetic
    // spaces, and in IPV as well, where ternary and quaternary sections are entered as 0 because
    // they store no pressure data.
    if (which != RECIPROCAL) {
        if (magnetic_ != 0 && (!put_it(flag) || !put_ib(flag))) return false;
        if (pressure_ != 0 && !put_ipv(which == BINARY ? flag : 0)) return false;
    }
    if (flag == 0) return true;
    std::vector<std::int32_t> idx(static_cast<std::size_t>(k), 0);
    for (;;) {
        // The stores further down do not check for room, so the whole record must fit in each
        // space that takes it: with k = 3 and the cursor at 98, slots 98 to 100 are needed. The
        // end record needs this room too.
        if (!pool_of(m_.I1).holds(i1 + k - 1, CAP_I1) ||
            (magnetic_ != 0 && (!pool_of(m_.IT).holds(it + k - 1, CAP_IT) || !pool_of(m_.IB).holds(ib + k - 1, CAP_IB))) ||
            (pv_copy && !pool_of(m_.IPV).holds(ipv + k - 1, CAP_IPV)))
            return fail_capacity();
        if (!read_ints(idx.data(), k)) return false;
        for (int from = 0; from < k; from += f.per_line) {
            RecordItems items;
            for (int j = from; j < std::min(k, from + f.per_line); ++j) items.emplace_back(idx[static_cast<std::size_t>(j)]);
            echo(f.index_echo + fmt("(20I4)", items));
        }
        for (std::int32_t v : idx) {
            m_.I1(static_cast<std::size_t>(i1++)) = v;
            if (magnetic_ != 0) {
                m_.IT(static_cast<std::size_t>(it++)) = v;
                m_.IB(static_cast<std::size_t>(ib++)) = v;
            }
            if (pv_copy) m_.IPV(static_cast<std::size_t>(ipv++)) = v;
        }
        // Tested after storing, so the end record stands in the spaces with all its k values. For
        // a real record the label must come first, so that INTERACTION_NAME belongs to it while
        // its coefficients are read.
        if (idx[0] == 0) return true;
        if (!label_and_form(which, idx) || !interaction(which, idx)) return false;
    }
}

template <int M>
void NewerBlock<M>::read_block(int& ntdepk) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    ds_.GFAIL = 0;
    TAGGED_PARAMETER_STORE& tags = tag_store();
    const int p = ds_.PHASES_READ;
    if (p >= 1 && p <= TAGGED_PARAMETER_STORE::MAX_PHASES) {
        // Tags counted so far belong to earlier phases; those of this block come after this
        // number.
        tags.TAG_FIRST(static_cast<std::size_t>(p)) = tags.TAG_COUNT;
        tags.PHASE_TAG_MODEL(static_cast<std::size_t>(p)) = M;
        tags.MAG_FACTOR(static_cast<std::size_t>(p)) = 0.0;
    }
    // Ordinals run 1, 2, 3 and so on, and 1 may come at any time to start again. After 3, only 4
    // or 1 is accepted.
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) {
        fail(M == 11 ? " FAIL IN RDF11, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1"
                     : " FAIL IN RDF12, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    m_.LAST_NIFTK = niftk_;
    // NTDEPK is the caller's variable, so the caller sees the reduced value: 19 becomes 9 and 69
    // becomes 59. An ordinal refused above leaves it unchanged.
    ntdepk -= 10;
    if (ntdepk != 9 && !(M == 12 && ntdepk == 59)) {
        fail(M == 11 ? " ***FAIL in RDF11, NTDEPK should be 19" : " ***FAIL in RDF12, NTDEPK should be 19 or 59");
        fail("in the sublattice model");
        return;
    }
    // One ordinal past the last end record is let through here; its block is read to the end and
    // then refused below, before anything is written to L1, LM or LPV.
    if (niftk_ > static_cast<int>(Space::D.PHASES) + 1) {
        fail_capacity();
        return;
    }
    const SpaceCursors c = cursors_after(m_, niftk_);
    i1 = c.i1, i2 = c.i2, r1 = c.r1, it = c.it, ib = c.ib, rt = c.rt, rb = c.rb, ipv = c.ipv, rpv = c.rpv;
    if (!header()) return;
    // Zero means that the block ends after the end members. The value is repeated in the magnetic
    // and pressure spaces in use, ahead of the section flags.
    std::int32_t further = 0;
    if (!read(further)) return;
    if (!put_i1(further)) return;
    if (magnetic_ != 0 && (!put_it(further) || !put_ib(further))) return;
    if (pressure_ != 0 && !put_ipv(further)) return;
    echo(" !( Set zero if no further data )" + fmt("(I5)", {further}));
    if (further != 0) {
        if (!section(BINARY) || !section(TERNARY) || !section(QUATERNARY)) return;
        // section returns only success or failure, so the slot about to receive the reciprocal
        // flag is noted and the flag read back from I1. When it is 0 the file has no
        // ternary-reciprocal section, not even a flag for it.
        const int reciprocal_flag_at = i1;
        if (!section(RECIPROCAL)) return;
        if (m_.I1(static_cast<std::size_t>(reciprocal_flag_at)) != 0 && !section(TERNARY_RECIPROCAL)) return;
    }
    if (niftk_ > static_cast<int>(Space::D.PHASES)) {
        fail_capacity();
        return;
    }
    // Reached only after the whole block was read. The ends are the last slots used, cursor - 1; a
    // block that failed earlier leaves its end record as it was, although its data may partly be
    // in the spaces.
    const auto record = static_cast<std::size_t>(niftk_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    m_.L1(5, record) = r1 - 1;
    m_.LM(1, record) = it - 1;
    m_.LM(2, record) = ib - 1;
    m_.LM(3, record) = rt - 1;
    m_.LM(4, record) = rb - 1;
    m_.LPV(1, record) = ipv - 1;
    m_.LPV(2, record) = rpv - 1;
    ds_.GFAIL = 0;
}

}  // namespace

void RDF11B(int& NSPK, int& NIFTK, int& NTDEPK) {
    NewerBlock<11>(model_data_store().MODEL11, NSPK, NIFTK).read_block(NTDEPK);
}

void RDF12B(int& NSPK, int& NIFTK, int& NTDEPK) {
    NewerBlock<12>(model_data_store().MODEL12, NSPK, NIFTK).read_block(NTDEPK);
}

}  // namespace kv
