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
#include "datafile/sublattice_sections.h"
#include "frame/command_state.h"
#include "frame/number_text.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 5;
constexpr int MAX_PHASES5 = DIR0_MODEL05.PHASES;

class Block : public Model05Block {
public:
    Block(int nspk, int niftk) : Model05Block(nspk, niftk, true) {}
    void read_block();

private:
    std::string tag_;
    std::int32_t magnetic_ = 0, pressure_ = 0;

    bool excess();
};

bool Block::excess() {
    SublatticeSet s = sublattice_set(*this, m_, DIR0_MODEL05, *this);
    s.magnetic = magnetic_;
    s.pressure = pressure_;
    s.nsub = nsubl_;
    s.ncon = n_;
    s.tag = tag_;
    s.slack = 1;
    return read_excess_sections(s);
}

void Block::read_block() {
    TAGGED_PARAMETER_STORE& tags = tag_store();
    ds_.GFAIL = 0;
    const int k = ds_.PHASES_READ;
    if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) {
        tags.TAG_FIRST(static_cast<std::size_t>(k)) = tags.TAG_COUNT;
        tags.PHASE_TAG_MODEL(static_cast<std::size_t>(k)) = MODEL;
        tags.MAG_FACTOR(static_cast<std::size_t>(k)) = 0.0;
    }
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) {
        fail(" FAIL IN RDF5, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    m_.LAST_NIFTK = niftk_;
    if (niftk_ > MAX_PHASES5) {
        fail(CAPACITY);
        return;
    }
    start_cursors();
    // Sublattices and the phase tag "<" name ":" site ... ">".
    const std::string_view phase_name =
        system_definition().PHASE_NAME(static_cast<std::size_t>(ds_.IPHASE_CUR)).view().substr(0, 20);
    std::size_t bars = 0;
    while (bars < 4 && bars < phase_name.size() && phase_name[bars] == '|') ++bars;
    tag_ = "<" + std::string(trim_right(phase_name.substr(bars)));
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
    if (!excess()) return;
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
    NTDEPK -= 10;
    if (NTDEPK != 9 && NTDEPK != 59) {
        m.LAST_NIFTK = NIFTK;
        listing_and_screen(" ***FAIL IN RDF5, NTDEPK SHOULD BE 19 OR 69");
        ds.GFAIL = 1;
        return;
    }
    Block(NSPK, NIFTK).read_block();
}

}  // namespace kv
