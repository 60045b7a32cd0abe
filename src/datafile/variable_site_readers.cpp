// RDF9, RDF11 and RDF12: the older layout of a phase block of the
// variable-site sublattice models (9 with a variable site ratio, 11 without
// and 12 with a vacancy) into MODEL09, MODEL11 or MODEL12 of the store: the
// sublattices, the absolute charge of every species, the end members' unary
// data, the binary and ternary data of each sublattice once for every choice
// of one constituent on the other sublattices and, for format type 4, the
// reciprocal (binary times binary) terms. RDF11 and RDF12 hand the newer
// layout (format types 19 and up) to RDF11B and RDF12B. Models 9 and 12
// count the vacancy as the last constituent of sublattice 2.
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/phase_block_reader.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/sublattice_names.h"
#include "datafile/sublattice_record_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/command_state.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

/// What differs between the three readers.
struct OlderForm {
    int model;
    int phases;  ///< ordinals with an end record
    ReaderTexts texts;
    // Message for an ordinal out of step; the next two are for a format type outside 2 to 4 and
    // for a reciprocal pair that is not on one sublattice.
    const char* sequence;
    const char* format;
    const char* site;
};

constexpr OlderForm FORM9{9,
                          DIR0_MODEL09.PHASES,
                          {" ***FAIL IN RDF9, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                           " ***FAIL IN RDF9, NUMBER OF COEFFICIENTS WRONG", " ***FAIL IN RDF9, end of file read",
                           " ***FAIL IN RDF9, read error"},
                          " FAIL IN RDF9, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1",
                          " ***FAIL IN RDF9, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL",
                          " ***FAIL IN RDF9, SUBLAT (VAR RATIO)  BINARY BINARY INTERACTION, SITE FRACTIONS SHOULD "
                          "COME FROM SAME SUBLATTICE"};
constexpr OlderForm FORM11{11,
                           DIR0_MODEL11.PHASES,
                           {" ***FAIL IN RDF11, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                            " ***FAIL IN RDF11, NUMBER OF COEFFICIENTS WRONG", " ***FAIL IN RDF11, end of file read",
                            " ***FAIL IN RDF11, read error"},
                           " FAIL IN RDF11, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1",
                           " ***FAIL IN RDF11, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL",
                           " ***FAIL IN RDF11, SUBLAT (VAR RATIO)  RECIPROCAL INTERACTION, SITE FRACTIONS SHOULD "
                           "COME FROM SAME SUBLATTICE"};
constexpr OlderForm FORM12{12,
                           DIR0_MODEL12.PHASES,
                           {" ***FAIL IN RDF12, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                            " ***FAIL IN RDF12, NUMBER OF COEFFICIENTS WRONG", " ***FAIL IN RDF12, end of file read",
                            " ***FAIL IN RDF12, read error"},
                           " FAIL IN RDF12, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1",
                           " ***FAIL IN RDF12, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL",
                           " ***FAIL IN RDF12, SUBLAT (VAR RATIO)  BINARY BINARY INTERACTION, SITE FRACTIONS SHOULD "
                           "COME FROM SAME SUBLATTICE"};

// Reads one phase block in file order: read_block, then sublattices_and_unaries, binary_blocks and
// reciprocal_part. These layouts have no magnetic or pressure part, so three cursors are enough.
// They carry over from step to step, as do the sizes, which makes an object good for one block.
template <int M>
class OlderBlock : public PhaseBlockReader {
public:
    using Space = MODEL_DATA_SPACE<M>;
    static constexpr int CAP_I1 = Space::D.IDI1, CAP_I2 = Space::D.IDI2, CAP_R1 = Space::D.IDR1;
    static constexpr int MAX_SUBLATTICES = DATAFILE_STATE::MAX_SUBLATTICES;

    OlderBlock(const OlderForm& form, Space& m, int nspk, int niftk)
        : PhaseBlockReader(form.texts, true), f_(form), m_(m), nspk_(nspk), niftk_(niftk) {}
    void read_block(int& ntdepk);

private:
    const OlderForm& f_;
    Space& m_;
    int nspk_, niftk_;
    // The next free 1-based slot of I1, I2 and R1; the end record of the phase gets these values
    // less 1.
    int i1 = 0, i2 = 0, r1 = 0;
    // 1 when the format type was 10 or more, else 0. It is handed to the record readers through
    // STATUS and tells them whether database-name lines are present.
    int names_ = 0;
    int nsubl_ = 0, members_ = 1;
    int n_[MAX_SUBLATTICES] = {0, 0, 0, 0, 0};
    double ratios_[MAX_SUBLATTICES] = {1.0, 1.0, 1.0, 1.0, 1.0};
    // Set once NMBNRY has filled the binary name table, so that reciprocal_part fills it only if
    // binary_blocks did not.
    bool named_binaries_ = false;

    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), CAP_I1, i1, v); }
    /// The binary and then the ternary data of a constituent set of N.
    bool binary_and_ternary(int n) {
        const int scr = command_state().SCREEN_UNIT;
        // STATUS goes in as the name switch and comes back as the result. It therefore has to be
        // set again before RDTER; otherwise the 0 of a successful RDBIN would switch the name
        // lines off for the ternary data.
        int status = names_;
        RDBIN(unit(), listing(), scr, print(), n, CAP_I1, CAP_I2, CAP_R1, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
              pool_of(m_.R1), status);
        if (!status_done(status, false)) return false;
        status = names_;
        RDTER(unit(), listing(), print(), n, CAP_I1, CAP_I2, CAP_R1, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
              pool_of(m_.R1), status);
        return status_done(status, false);
    }
    /// The short name of constituent C of the phase ("Va" past its species).
    std::string constituent(int c) const {
        // Reached for the vacancy of models 9 and 12, numbered NSPK + 1. In model 11 the sizes add
        // up to NSPK, and reciprocal_part refuses larger numbers before asking for a name.
        if (c > nspk_) return "Va";
        return system_definition().SPECIES_BASE_NAME(static_cast<std::size_t>(ds_.FIRST_SPECIES - 1 + c)).trimmed_str();
    }
    bool sublattices_and_unaries();
    bool binary_blocks();
    bool reciprocal_part();
};

// Reads sublattice sizes, charges and end members, and leaves n_ and members_ for the later steps.
// The sizes are checked before the charges are read, because a wrong size would also give a wrong
// number of unary records.
template <int M>
bool OlderBlock<M>::sublattices_and_unaries() {
    // True for models 11 and 12 alike; it selects the echo texts that start with " !(".
    const bool eleven = f_.model != 9;
    std::int32_t nsubl = 0;
    if (!read(nsubl)) return false;
    if (print() >= 2) {
        echo("");
        echo((eleven ? " !(   Number of sublattices = )" : "    Number of sublattices = ") + fmt("(I3)", {nsubl}));
    }
    if (!put_i1(nsubl)) return false;
    // The models pair sublattice 1 (cations) with sublattice 2 only.
    if (nsubl != 2) return fail_capacity();
    nsubl_ = nsubl;
    int constituents = 0;
    for (int s = 0; s < nsubl_; ++s) {
        std::int32_t n = 0;
        if (!read(n)) return false;
        if (print() >= 2) {
            echo("");
            echo((eleven ? " !(   Number of species in sublattice)" : "    Number of species in sublattice") +
                 fmt("(I3)", {n}));
        }
        if (!put_i1(n)) return false;
        if (n < 1) return fail_capacity();
        n_[s] = n;
        // The product of the sizes is the number of end members, 2 * 3 = 6 for sizes 2 and 3.
        // RDUN2 reads that many records, and binary_blocks divides it by a size to get its number
        // of blocks.
        members_ *= n;
        constituents += n;
    }
    // Models 9 and 12 need one constituent more than the phase has species, for the vacancy; model
    // 11 needs the same number.
    if (constituents != nspk_ + (f_.model == 11 ? 0 : 1))
        return fail(std::string(" ***FAIL IN RDF") + std::to_string(f_.model) +
                    ", SPECIES OF THE SUBLATTICES DIFFER FROM THE PHASE'S");
    // Charges are read for the species alone; the vacancy has none in the file.
    for (int i = 1; i <= nspk_; ++i) {
        double z = 0.0;
        if (!read(z)) return false;
        if (print() >= 2) {
            echo("");
            echo((eleven ? " !(   Absolute value of charge)" : "    Absolute value of charge") + fmt("(F3.0)", {z}));
        }
        if (!put(pool_of(m_.R1), CAP_R1, r1, z)) return false;
    }
    ds_.SUBLATTICE_COUNT = nsubl_;
    for (int s = 0; s < MAX_SUBLATTICES; ++s) ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(s + 1)) = n_[s];
    NMUNRY(nsubl_, n_, ratios_, f_.model);
    int status = names_;
    RDUN2(unit(), listing(), print(), members_, CAP_I2, CAP_R1, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status);
    return status_done(status, false);
}

// Reads a binary and a ternary block for each sublattice and each choice on the other one. With
// sizes 2 and 3 there are 6 / 2 = 3 blocks over the two constituents of sublattice 1, then 6 / 3 =
// 2 over the three of sublattice 2. The labels matter to the echo only and are made at print level
// 2 and up.
template <int M>
bool OlderBlock<M>::binary_blocks() {
    if (print() >= 2) {
        NMBNRY(nsubl_, n_, ratios_, f_.model);
        named_binaries_ = true;
    }
    const BINARY_NAME_TABLE& names = binary_names();
    // Number of system species before the current sublattice. With FIRST_SPECIES 7 and sizes 2 and
    // 3 it is 6 for sublattice 1, 8 for sublattice 2 and 11 after the loop.
    int offset = ds_.FIRST_SPECIES - 1;
    int g = 0;
    for (int l = 0; l < nsubl_; ++l) {
        const int n = n_[l];
        ds_.SUBLATTICE_SPECIES_OFFSET = offset;
        for (int c = 1; c <= members_ / n; ++c) {
            // g runs on across both sublattices, in step with the entries of the name table.
            // Blocks past the end of the table are still read, but under the last labels set.
            if (print() >= 2 && ++g <= names.BINARY_NAME_COUNT) {
                // The fixed constituents before and after the interacting pair.
                const auto slot = static_cast<std::size_t>(g);
                const auto& part = names.BINARY_NAME_PART(slot);
                std::string prefix(part[0].view());
                if (l > 0) reader::put_at(prefix, 160, std::min(LEN79(prefix), 79) + 1, part[1].view());
                std::string suffix(160, ' ');
                suffix[0] = ':';
                if (l == 0) reader::put_at(suffix, 160, 2, part[1].view());
                // The end text goes at the length of the suffix, not one past it, so it replaces
                // the last character there. For sublattice 2 that character is the lone ":" at
                // position 1. The lower bound of 1 keeps the position valid.
                reader::put_at(suffix, 160, std::max(std::min(LEN79(suffix), 79), 1), names.BINARY_NAME_END(slot).view());
                ds_.ECHO_PREFIX = prefix;
                ds_.ECHO_SUFFIX = suffix;
            }
            if (!binary_and_ternary(n)) return false;
        }
        offset += n;
    }
    ds_.SUBLATTICE_SPECIES_OFFSET = offset;
    return true;
}

// Reads the number of terms, then for each a pair of constituents on one sublattice followed by
// binary and ternary data over the other sublattice. A count of 0 is stored and nothing more is
// read.
template <int M>
bool OlderBlock<M>::reciprocal_part() {
    if (f_.model == 12 && print() >= 2) {
        echo("");
        echo(" $(    Reciprocal data)");
        echo("");
    }
    std::int32_t terms = 0;
    if (!read(terms)) return false;
    if (f_.model == 11) echo(" !(Number of reciprocal terms)" + fmt("(I4)", {terms}));
    if (f_.model == 12 && terms != 0) echo(" !(   Number of interactions)" + fmt("(I3)", {terms}));
    if (!put_i1(terms)) return false;
    // The labels below need BINARY_NAME_END(1), and a block without binary terms has not had the
    // table filled yet.
    if (print() >= 2 && !named_binaries_) NMBNRY(nsubl_, n_, ratios_, f_.model);
    const int constituents = n_[0] + n_[1];
    for (int t = 1; t <= terms; ++t) {
        std::int32_t ab[2] = {0, 0};
        if (!read_ints(ab, 2)) return false;
        if (f_.model != 9) echo(" !(    Numbers of species within phase)" + fmt("(2I4)", {ab[0], ab[1]}));
        if (!put_i1(ab[0]) || !put_i1(ab[1])) return false;
        const int a = ab[0], b = ab[1];
        // With sizes 2 and 3, the pair 1 2 lies on sublattice 1 and 3 5 on sublattice 2, while 2 3
        // is split and fails. The indices are already in I1 by then, but a failed block gets no
        // end record.
        const bool first = a <= n_[0] && b <= n_[0];
        const bool second = a > n_[0] && b > n_[0];
        // Both on one sublattice, and constituents of the phase.
        if ((!first && !second) || a < 1 || b < 1 || a > constituents || b > constituents) return fail(f_.site);
        if (print() >= 2) {
            const int pso = ds_.FIRST_SPECIES - 1;
            const std::string end(binary_names().BINARY_NAME_END(1).trimmed_str());
            if (first) {
                // The pair read is the fixed part of the label, and the constituents that vary in
                // the data come from the other sublattice. The species offset must therefore point
                // there: past sublattice 1 for a pair on it, at the start of the phase otherwise.
                ds_.SUBLATTICE_SPECIES_OFFSET = pso + n_[0];
                ds_.ECHO_PREFIX = constituent(a) + "," + constituent(b) + ":";
                ds_.ECHO_SUFFIX = end;
            } else {
                ds_.SUBLATTICE_SPECIES_OFFSET = pso;
                ds_.ECHO_PREFIX = "";
                ds_.ECHO_SUFFIX = ":" + constituent(a) + "," + constituent(b) + end;
            }
        }
        // The set size is that of the sublattice opposite the pair: a pair on sublattice 1 takes
        // data over n_[1] constituents.
        if (!binary_and_ternary(first ? n_[1] : n_[0])) return false;
    }
    return true;
}

template <int M>
void OlderBlock<M>::read_block(int& ntdepk) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    ds_.GFAIL = 0;
    // Ordinal 1 may restart the sequence at any time; any other must be one more than the last
    // accepted. An ordinal accepted here counts as the last one even if its block fails later.
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) {
        fail(f_.sequence);
        return;
    }
    m_.LAST_NIFTK = niftk_;
    if (niftk_ > f_.phases + 1) {
        fail_capacity();
        return;
    }
    // Format types 12 to 14 are 2 to 4 with database-name lines: 13 becomes 3 with names_ set to
    // 1. The caller's NTDEPK is changed as well.
    if (ntdepk >= 10) {
        ntdepk -= 10;
        names_ = 1;
    }
    if (ntdepk < 2 || ntdepk > 4) {
        fail(f_.format);
        return;
    }
    const SpaceCursors c = cursors_after(m_, niftk_);
    i1 = c.i1, i2 = c.i2, r1 = c.r1;
    if (!sublattices_and_unaries()) return;
    std::int32_t binary = 0;
    if (!read(binary)) return;
    if (f_.model == 11) echo(" !(Number zero if no binary terms, nonzero else)" + fmt("(I2)", {binary}));
    if (f_.model == 12) echo(" !(Number zero if no binary terms, nonzero else)" + fmt("(I4)", {binary}));
    if (!put_i1(binary)) return;
    if (binary != 0 && !binary_blocks()) return;
    // Only format type 4 has the reciprocal part; 2 and 3 are read alike here.
    if (ntdepk == 4 && !reciprocal_part()) return;
    // Ordinal phases + 1 passed the first test and its block has been read, but it has no end
    // record to write to, so it fails here.
    if (niftk_ > f_.phases) {
        fail_capacity();
        return;
    }
    const auto record = static_cast<std::size_t>(niftk_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    m_.L1(5, record) = r1 - 1;
    ds_.GFAIL = 0;
}

}  // namespace

void RDF9(int& NSPK, int& NIFTK, int& NTDEPK) {
    OlderBlock<9>(FORM9, model_data_store().MODEL09, NSPK, NIFTK).read_block(NTDEPK);
}

void RDF11(int& NSPK, int& NIFTK, int& NTDEPK) {
    // The test comes before an OlderBlock exists, so nothing has been read or changed when the
    // newer reader takes over. Types 15 to 18 stay here and are refused as 5 to 8.
    if (NTDEPK >= 19) return RDF11B(NSPK, NIFTK, NTDEPK);
    OlderBlock<11>(FORM11, model_data_store().MODEL11, NSPK, NIFTK).read_block(NTDEPK);
}

void RDF12(int& NSPK, int& NIFTK, int& NTDEPK) {
    if (NTDEPK >= 19) return RDF12B(NSPK, NIFTK, NTDEPK);
    OlderBlock<12>(FORM12, model_data_store().MODEL12, NSPK, NIFTK).read_block(NTDEPK);
}

}  // namespace kv
