// RDF5: the block of a fixed-sublattice phase (model 5) in the current
// layout (codes 19 and 69) into MODEL05 of the store: the sublattices with
// their site numbers, the charges, the magnetic and pressure switches, the
// end-member records, then the binary, ternary, quaternary, reciprocal and
// square-root reciprocal sections, each record after its index record.
// Older layouts go to ORDF5.
#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model05_block.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/quaternary_reader.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/redlich_kister_record_readers.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/sublattice_names.h"
#include "frame/command_state.h"
#include "frame/number_text.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 5;
constexpr int MAX_PHASES5 = DIR0_MODEL05.PHASES;

// One object reads one phase block. The cursors of Model05Block move on as entries are stored, so
// the reads must keep the order of the data, and a failure returns at once without reaching
// store_rows.
class Block : public Model05Block {
public:
    Block(int nspk, int niftk) : Model05Block(nspk, niftk, true) {}
    void read_block();

private:
    std::string tag_;
    // Both switches stay 0 until read_block has read them; section tests them to decide which
    // pools also get the flags and index records.
    std::int32_t magnetic_ = 0, pressure_ = 0;

    /// The sublattice (0-based) of constituent INDEX.
    int sublattice_of(int index) const {
        // Constituents are numbered from 1 straight through the sublattices, so a running total of
        // n_ finds the place. With n_ = {2, 3}, constituents 1 and 2 give 0, and 3 to 5 give 1.
        int upto = 0;
        for (int k = 0; k < nsubl_; ++k) {
            upto += n_[k];
            if (index <= upto) return k;
        }
        // A number above the total, such as 6 in that case, gives nsubl_, one past the last
        // sublattice.
        return nsubl_;
    }
    bool section(int which, int length, std::string_view flag_echo, std::string_view index_echo);
    bool record_form_ok(int which, const std::vector<std::int32_t>& idx) const;
};

// Judges an index record by the sublattices of neighbouring entries. It relies on ascending order,
// which brings the constituents of one sublattice together, so section checks the order first.
bool Block::record_form_ok(int which, const std::vector<std::int32_t>& idx) const {
    int same = 0, triple = 0, quadruple = 0;
    const int len = static_cast<int>(idx.size());
    for (int k = 1; k < len; ++k) {
        const int s = sublattice_of(idx[static_cast<std::size_t>(k)]);
        if (s == sublattice_of(idx[static_cast<std::size_t>(k - 1)])) ++same;
        // A run of three on one sublattice adds one to triple and a run of four adds two, so
        // triple == 1 means a single run of three and none longer.
        if (k >= 2 && s == sublattice_of(idx[static_cast<std::size_t>(k - 1)]) &&
            s == sublattice_of(idx[static_cast<std::size_t>(k - 2)]))
            ++triple;
        if (k >= 3 && s == sublattice_of(idx[static_cast<std::size_t>(k - 1)]) &&
            s == sublattice_of(idx[static_cast<std::size_t>(k - 2)]) &&
            s == sublattice_of(idx[static_cast<std::size_t>(k - 3)]))
            ++quadruple;
    }
    switch (which) {
    // With n_ = {2, 3}, record {1, 2, 3} lies on sublattices 0, 0, 1 and gives same = 1.
    case 0: return same == 1;
    case 1: return triple == 1;
    case 2: return quadruple == 1;
    // Both reciprocal forms need pairs on two different sublattices: {1, 2, 3, 4} lies on 0, 0, 1,
    // 1 and gives same = 2, triple = 0. Three on one sublattice also give same = 2, which the
    // triple test rejects.
    default: return same == 2 && triple == 0;
    }
}

// Reads a flag and, if it is not zero, records until one begins with 0. Both of these ends return
// true; false means that an error stopped the reading and read_block must stop too.
bool Block::section(int which, int length, std::string_view flag_echo, std::string_view index_echo) {
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    std::int32_t flag = 0;
    if (!read(flag)) return false;
    echo(std::string(flag_echo) + fmt("(I4)", {flag}));
    // The flag is stored even when it is 0, so an empty section still leaves its mark in the
    // pools.
    if (!put_i1(flag)) return false;
    if (magnetic_ != 0 && (!put_it(flag) || !put_ib(flag))) return false;
    // Of the three record readers below only RDBIN3 takes the pressure pools, so the other
    // sections store 0 here whatever their flag is.
    if (pressure_ == 1 && !put_ipv(which == 0 ? flag : 0)) return false;
    if (flag == 0) return true;
    const SYSTEM_DEFINITION& sd = system_definition();
    for (;;) {
        // The whole record must fit before the loop below stores it. Its last entry is i1 + length
        // - 1: with IDI15 = 100 and length 3, i1 = 98 just fits and 99 fails.
        if (i1 + length > IDI15 + 1 || (magnetic_ != 0 && (it + length > IDIT5 + 1 || ib + length > IDIB5 + 1)) ||
            (which == 0 && pressure_ == 1 && ipv + length > IDIPV5 + 1))
            return fail(CAPACITY);
        std::vector<std::int32_t> idx(static_cast<std::size_t>(length), 0);
        if (const int s = reader::read_ints(in, idx.data(), length); s != DATA_READ_OK)
            return status_done(reader_status_of_read(s));
        RecordItems items;
        for (std::int32_t v : idx) items.emplace_back(v);
        echo(std::string(index_echo) + fmt("(12I4)", items));
        for (std::int32_t v : idx) {
            m_.I1(i1++) = v;
            if (magnetic_ != 0) {
                m_.IT(it++) = v;
                m_.IB(ib++) = v;
            }
            if (which == 0 && pressure_ == 1) m_.IPV(ipv++) = v;
        }
        // This test follows the storing, so the closing record is kept in the pools too and marks
        // the end of the section there.
        if (idx[0] == 0) return true;
        // The numbers must start at 1 or more and rise strictly, which also bars duplicates; then
        // only the last needs comparing with nspk_.
        bool ascending = idx[0] >= 1;
        for (int k = 1; k < length; ++k)
            ascending = ascending && idx[static_cast<std::size_t>(k)] > idx[static_cast<std::size_t>(k - 1)];
        ascending = ascending && idx[static_cast<std::size_t>(length - 1)] <= nspk_;
        if (!ascending) return fail(" ***FAIL, indices not in ascending order");
        if (!record_form_ok(which, idx)) return fail(" ***FAIL, indices not of required form");
        // The interaction name: the short names, "," on one sublattice, ":" between.
        std::string name;
        for (int k = 0; k < length; ++k) {
            const int c = idx[static_cast<std::size_t>(k)];
            if (k > 0) name += sublattice_of(c) == sublattice_of(idx[static_cast<std::size_t>(k - 1)]) ? "," : ":";
            // Index records count within the phase, the species table does not: with FIRST_SPECIES
            // = 11, constituent 3 is species 13.
            std::string_view s = sd.SPECIES_BASE_NAME(static_cast<std::size_t>(ds_.FIRST_SPECIES - 1 + c)).view();
            name += std::string(s.substr(0, static_cast<std::size_t>(LENBRK(s))));
        }
        ds_.INTERACTION_NAME = name + tag_;
        int status = 0;
        // The reader goes on from the same cursors, so its data follow the index record just
        // stored. Quaternary, reciprocal and square-root reciprocal records all go through RDQUAT.
        if (which == 0)
            RDBIN3(in, out, scr, pr, 0, IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                   pool_of(m_.R1), status, IDIT5, IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB),
                   pool_of(m_.RT), pool_of(m_.RB), magnetic_, IDIPV5, IDRPV5, ipv, rpv, pool_of(m_.IPV),
                   pool_of(m_.RPV), pressure_);
        else if (which == 1)
            RDTER3(in, out, pr, 0, IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1),
                   status, IDIT5, IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
                   pool_of(m_.RB), magnetic_);
        else
            RDQUAT(in, out, pr, IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1),
                   status, IDIT5, IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
                   pool_of(m_.RB), magnetic_);
        if (!status_done(status)) return false;
        if ((is_true(ds_.BAR_MARK) || is_true(ds_.DOUBLE_BAR_MARK)) && !reader::record_gap_marks(idx.data(), length))
            return fail(" ***FAIL when reading Sublattice model data"
                        "- array space for storing miscibility gap indices too small");
    }
}

void Block::read_block() {
    TAGGED_PARAMETER_STORE& tags = tag_store();
    ds_.GFAIL = 0;
    const int k = ds_.PHASES_READ;
    if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) {
        // The tag count is taken before any data of this phase are read. The magnetic factor is
        // cleared here and set again further down only for a magnetic phase.
        tags.TAG_FIRST(static_cast<std::size_t>(k)) = tags.TAG_COUNT;
        tags.PHASE_TAG_MODEL(static_cast<std::size_t>(k)) = MODEL;
        tags.MAG_FACTOR(static_cast<std::size_t>(k)) = 0.0;
    }
    // RDF5 sends a phase out of sequence here as well, so that this test reports it. Ordinal 1 is
    // accepted at any time; after 2, only 1 or 3 will do.
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) {
        fail(" FAIL IN RDF5, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    // Recorded before the capacity test, so a phase refused for lack of room still counts in the
    // sequence.
    m_.LAST_NIFTK = niftk_;
    if (niftk_ > MAX_PHASES5) {
        fail(CAPACITY);
        return;
    }
    start_cursors();
    // Sublattices and the phase tag "<" name ":" site ... ">".
    const std::string_view phase_name =
        system_definition().PHASE_NAME(static_cast<std::size_t>(ds_.IPHASE_CUR)).view().substr(0, 20);
    // At most four leading bars are dropped from the name: "||ABC" gives "<ABC".
    std::size_t bars = 0;
    while (bars < 4 && bars < phase_name.size() && phase_name[bars] == '|') ++bars;
    tag_ = "<" + std::string(trim_right(phase_name.substr(bars)));
    // The tag is handed over still open, so that the site part can be added before ">" closes it.
    if (!read_sublattices(false, &tag_)) return;
    tag_ += ">";
    NMUNR2(tag_, nsubl_, n_, a_, MODEL);
    // Charges.
    std::int32_t charged = 0;
    if (!read(charged)) return;
    echo(" $(Number zero if no charged species, nonzero else)" + fmt("(I2)", {charged}));
    if (!put_i1(charged)) return;
    for (int c = 1; charged != 0 && c <= nspk_; ++c) {
        double q = 0.0;
        if (!read(q)) return;
        echo(" $(Charge on species is ) " + fmt("(F8.0)", {q}));
        if (!put_r1(q)) return;
    }
    // Magnetic and pressure switches, the magnetic factor.
    if (it > IDIT5 || rt > IDRT5) {
        fail(CAPACITY);
        return;
    }
    if (!read(magnetic_)) return;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic_}));
    if (!put_it(magnetic_)) return;
    if (!read(pressure_)) return;
    echo(" !(Number one if pressure dependent)" + fmt("(I4)", {pressure_}));
    if (!put_ipv(pressure_)) return;
    // The tests in this class compare the switch with exactly 1, so any other nonzero value is
    // refused before the end members are read.
    if (pressure_ != 0 && pressure_ != 1) {
        fail(" ***FAIL in RDF5, IPV must be 0 or 1");
        return;
    }
    if (magnetic_ != 0) {
        double factor = 0.0;
        if (!read(factor)) return;
        echo(" :( Magnetic factor = )" + fmt("(1P,E8.2)", {factor}));
        if (!put_rt(factor)) return;
        if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.MAG_FACTOR(static_cast<std::size_t>(k)) = factor;
    }
    // The end members.
    int status = 0;
    RDUN5(unit(), listing(), print(), members_, IDI25, IDR15, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT5,
          IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB),
          magnetic_, IDIPV5, IDRPV5, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
    if (!status_done(status)) return;
    // Further data and the five sections.
    std::int32_t further = 0;
    // A zero here skips all five sections, which then leave no flags of their own, but the block
    // is complete and store_rows still runs.
    if (!read(further)) return;
    echo(" !( Set zero if no further data )" + fmt("(I5)", {further}));
    if (!put_i1(further)) return;
    if (magnetic_ != 0 && (!put_it(further) || !put_ib(further))) return;
    if (pressure_ == 1 && !put_ipv(further)) return;
    if (further != 0) {
        const int l = nsubl_;
        // A record names one constituent per sublattice plus the extra interacting ones. With two
        // sublattices the five sections use lengths 3, 4, 5, 4 and 4.
        if (!section(0, l + 1, " !(Value 0 if no binary terms)", " !(Indices of binary interactions)")) return;
        if (!section(1, l + 2, " !(Value 0 if no ternary terms)", " !(Indices of ternary interactions)")) return;
        if (!section(2, l + 3, " !(Value 0 if no quaternary terms)", " !(Indices of quaternary interactions)")) return;
        if (!section(3, l + 2, " !(Value 0 if no reciprocal terms)", " !(Indices of reciprocal interactions)")) return;
        if (!section(4, l + 2, " !(Value 0 if no square root reciprocal terms)",
                     " !(Indices of square root reciprocal interactions)"))
            return;
    }
    // The cursor stands on the next free entry, so r1 - 1 is the last one filled.
    store_rows(r1 - 1);
}

}  // namespace

void RDF5(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    if (NTDEPK < 19) return ORDF5(NSPK, NIFTK, NTDEPK);
    DATAFILE_STATE& ds = datafile_state();
    MODEL05_DATA& m = model_data_store().MODEL05;
    // The sequence is checked before the code, so a phase out of sequence
    // leaves the recorded ordinal and its code as they were.
    if (NIFTK < 1 || (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1)) {
        Block(NSPK, NIFTK).read_block();
        return;
    }
    // NTDEPK is a reference, so the caller sees the reduced code: 19 becomes 9 and 69 becomes 59.
    NTDEPK -= 10;
    if (NTDEPK != 9 && NTDEPK != 59) {
        // The ordinal is recorded although the code is refused, so the next phase still passes the
        // sequence test.
        m.LAST_NIFTK = NIFTK;
        listing_and_screen(" ***FAIL IN RDF5, NTDEPK SHOULD BE 19 OR 69");
        ds.GFAIL = 1;
        return;
    }
    Block(NSPK, NIFTK).read_block();
}

}  // namespace kv
