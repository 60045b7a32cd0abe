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
constexpr int MAX_SUBLATTICES = DATAFILE_STATE::MAX_SUBLATTICES;

const char* const CAPACITY = " ***FAIL IN RDF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL";

class Block {
public:
    Block(int nspk, int niftk) : ds_(datafile_state()), m_(model_data_store().MODEL05), nspk_(nspk), niftk_(niftk) {}
    void read();

private:
    DATAFILE_STATE& ds_;
    MODEL05_DATA& m_;
    int nspk_, niftk_;
    int i1 = 0, i2 = 0, r1 = 0, it = 0, ib = 0, rt = 0, rb = 0, ipv = 0, rpv = 0;
    int nsubl_ = 0;
    int n_[MAX_SUBLATTICES] = {0, 0, 0, 0, 0};
    double a_[MAX_SUBLATTICES] = {0, 0, 0, 0, 0};
    std::string tag_;
    std::int32_t magnetic_ = 0, pressure_ = 0;

    int unit() const { return ds_.DATAFILE_UNIT; }
    int listing() const { return RESULTS_FILE(); }
    int print() const { return system_definition().DEFAULT_PRINT_LEVEL; }
    void echo(const std::string& line) const {
        if (print() >= 2) unit_line(listing(), line);
    }
    bool fail(std::string_view message) {
        listing_and_screen(message);
        ds_.GFAIL = 1;
        return false;
    }
    bool status_done(int status) {
        switch (status) {
        case READER_DONE:
        case READER_NO_298_RANGE: return true;
        case READER_CAPACITY: return fail(CAPACITY);
        case READER_BAD_COUNT: return fail(" ***FAIL IN RDF5, NUMBER OF COEFFICIENTS WRONG");
        case READER_FAILED_REPORTED: ds_.GFAIL = 1; return false;
        case READER_END_OF_FILE: return fail(" ***FAIL IN RDF5, end of file read");
        default:
            ds_.IO_STATUS = status - READER_END_OF_FILE;
            return fail(" ***FAIL IN RDF5, read error" + fmt("(I5)", {status - READER_END_OF_FILE}));
        }
    }
    bool read(std::int32_t& v) {
        const int s = reader::read_int(unit(), v);
        return s == DATA_READ_OK || status_done(reader_status_of_read(s));
    }
    bool read(double& v) {
        const int s = reader::read_real(unit(), v);
        return s == DATA_READ_OK || status_done(reader_status_of_read(s));
    }
    template <typename T, std::size_t N>
    bool put(Array1<T, N>& a, int bound, int& next, T v) {
        if (!pool_of(a).holds(next, bound)) return fail(CAPACITY);
        a(next++) = v;
        return true;
    }
    /// The sublattice (0-based) of constituent INDEX.
    int sublattice_of(int index) const {
        int upto = 0;
        for (int k = 0; k < nsubl_; ++k) {
            upto += n_[k];
            if (index <= upto) return k;
        }
        return nsubl_;
    }
    bool section(int which, int length, std::string_view flag_echo, std::string_view index_echo);
    bool record_form_ok(int which, const std::vector<std::int32_t>& idx) const;
};

bool Block::record_form_ok(int which, const std::vector<std::int32_t>& idx) const {
    int same = 0, triple = 0, quadruple = 0;
    const int len = static_cast<int>(idx.size());
    for (int k = 1; k < len; ++k) {
        const int s = sublattice_of(idx[static_cast<std::size_t>(k)]);
        if (s == sublattice_of(idx[static_cast<std::size_t>(k - 1)])) ++same;
        if (k >= 2 && s == sublattice_of(idx[static_cast<std::size_t>(k - 1)]) &&
            s == sublattice_of(idx[static_cast<std::size_t>(k - 2)]))
            ++triple;
        if (k >= 3 && s == sublattice_of(idx[static_cast<std::size_t>(k - 1)]) &&
            s == sublattice_of(idx[static_cast<std::size_t>(k - 2)]) &&
            s == sublattice_of(idx[static_cast<std::size_t>(k - 3)]))
            ++quadruple;
    }
    switch (which) {
    case 0: return same == 1;
    case 1: return triple == 1;
    case 2: return quadruple == 1;
    default: return same == 2 && triple == 0;
    }
}

bool Block::section(int which, int length, std::string_view flag_echo, std::string_view index_echo) {
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    std::int32_t flag = 0;
    if (!read(flag)) return false;
    echo(std::string(flag_echo) + fmt("(I4)", {flag}));
    if (!put(m_.I1, IDI15, i1, flag)) return false;
    if (magnetic_ != 0 && (!put(m_.IT, IDIT5, it, flag) || !put(m_.IB, IDIB5, ib, flag))) return false;
    if (pressure_ == 1 && !put(m_.IPV, IDIPV5, ipv, which == 0 ? flag : 0)) return false;
    if (flag == 0) return true;
    const SYSTEM_DEFINITION& sd = system_definition();
    for (;;) {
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
        if (idx[0] == 0) return true;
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
            std::string_view s = sd.SPECIES_BASE_NAME(static_cast<std::size_t>(ds_.FIRST_SPECIES - 1 + c)).view();
            name += std::string(s.substr(0, static_cast<std::size_t>(LENBRK(s))));
        }
        ds_.INTERACTION_NAME = name + tag_;
        int status = 0;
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
        if (is_true(ds_.BAR_MARK) || is_true(ds_.DOUBLE_BAR_MARK)) {
            READER_LISTS& l = reader_lists();
            const int need = (is_true(l.MISC_GAP_PHASE_ENTERED) ? 0 : 1) + length + 1;
            if (l.NMISC_GAP_MARKS + length > READER_LISTS::MAX_MISC_GAP_MARKS - 3 ||
                l.NMISC_GAP_MARKS + need - 1 > READER_LISTS::MAX_MISC_GAP_MARKS)
                return fail(" ***FAIL when reading Sublattice model data"
                            "- array space for storing miscibility gap indices too small");
            auto append = [&](int v) { l.MISC_GAP_MARKS(static_cast<std::size_t>(l.NMISC_GAP_MARKS++)) = v; };
            if (!is_true(l.MISC_GAP_PHASE_ENTERED)) {
                append(-ds_.IPHASE_CUR);
                l.MISC_GAP_PHASE_ENTERED = KV_TRUE;
            }
            for (std::int32_t v : idx) append(v);
            append(0);
        }
    }
}

void Block::read() {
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
    const auto previous = static_cast<std::size_t>(niftk_ - 1);
    i1 = m_.L1(1, previous) + 1;
    i2 = m_.L1(2, previous) + 1;
    r1 = m_.L1(3, previous) + 1;
    it = m_.LM(1, previous) + 1;
    ib = m_.LM(2, previous) + 1;
    rt = m_.LM(3, previous) + 1;
    rb = m_.LM(4, previous) + 1;
    ipv = m_.LPV(1, previous) + 1;
    rpv = m_.LPV(2, previous) + 1;

    // Sublattices and the phase tag "<" name ":" site ... ">".
    std::int32_t nsubl = 0;
    if (!read(nsubl)) return;
    if (print() >= 2) {
        echo("");
        echo(" !(   Number of sublattices = )" + fmt("(I3)", {nsubl}));
    }
    if (!put(m_.I1, IDI15, i1, nsubl)) return;
    if (nsubl < 1 || nsubl > MAX_SUBLATTICES) {
        fail(CAPACITY);
        return;
    }
    nsubl_ = nsubl;
    const std::string_view phase_name =
        system_definition().PHASE_NAME(static_cast<std::size_t>(ds_.IPHASE_CUR)).view().substr(0, 20);
    std::size_t bars = 0;
    while (bars < 4 && bars < phase_name.size() && phase_name[bars] == '|') ++bars;
    tag_ = "<" + std::string(trim_right(phase_name.substr(bars)));
    int members = 1, constituents = 0;
    for (int s = 0; s < nsubl_; ++s) {
        std::int32_t n = 0;
        double a = 0.0;
        if (const int st = read_free_form(unit(), {n, a}); st != DATA_READ_OK) {
            status_done(reader_status_of_read(st));
            return;
        }
        if (print() >= 2) {
            echo("");
            echo(" !(   Number of species in sublattice and number of sites = )" + fmt("(I3,1X,F15.7)", {n, a}));
        }
        if (!pool_of(m_.R1).holds(r1, IDR15)) {
            fail(CAPACITY);
            return;
        }
        m_.R1(r1++) = a;
        if (!put(m_.I1, IDI15, i1, n)) return;
        n_[s] = n;
        a_[s] = a;
        tag_ += ":" + SGURTC(static_cast<float>(a)).trimmed_str();
        members *= n;
        constituents += n;
    }
    tag_ += ">";
    if (constituents != nspk_) {
        fail(" ***FAIL IN RDF5, SPECIES OF THE SUBLATTICES DIFFER FROM THE PHASE'S");
        return;
    }
    NMUNR2(tag_, nsubl_, n_, a_, MODEL);
    // Charges.
    std::int32_t charged = 0;
    if (!read(charged)) return;
    echo(" $(Number zero if no charged species, nonzero else)" + fmt("(I2)", {charged}));
    if (!put(m_.I1, IDI15, i1, charged)) return;
    if (charged != 0) {
        for (int c = 1; c <= nspk_; ++c) {
            double q = 0.0;
            if (!read(q)) return;
            echo(" $(Charge on species is ) " + fmt("(F8.0)", {q}));
            if (!pool_of(m_.R1).holds(r1, IDR15)) {
                fail(CAPACITY);
                return;
            }
            m_.R1(r1++) = q;
        }
    }
    // Magnetic and pressure switches, the magnetic factor.
    if (it > IDIT5 || rt > IDRT5) {
        fail(CAPACITY);
        return;
    }
    if (!read(magnetic_)) return;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic_}));
    m_.IT(it++) = magnetic_;
    if (ipv > IDIPV5) {
        fail(CAPACITY);
        return;
    }
    if (!read(pressure_)) return;
    echo(" !(Number one if pressure dependent)" + fmt("(I4)", {pressure_}));
    m_.IPV(ipv++) = pressure_;
    if (pressure_ != 0 && pressure_ != 1) {
        fail(" ***FAIL in RDF5, IPV must be 0 or 1");
        return;
    }
    if (magnetic_ != 0) {
        double factor = 0.0;
        if (!read(factor)) return;
        echo(" :( Magnetic factor = )" + fmt("(1P,E8.2)", {factor}));
        if (!put(m_.RT, IDRT5, rt, factor)) return;
        if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.MAG_FACTOR(static_cast<std::size_t>(k)) = factor;
    }
    ds_.SUBLATTICE_COUNT = nsubl_;
    for (int s = 0; s < MAX_SUBLATTICES; ++s) ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(s + 1)) = n_[s];
    // The end members.
    int status = 0;
    RDUN5(unit(), listing(), print(), members, IDI25, IDR15, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT5,
          IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB),
          magnetic_, IDIPV5, IDRPV5, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
    if (!status_done(status)) return;
    // Further data and the five sections.
    if (i1 > IDI15) {
        fail(CAPACITY);
        return;
    }
    std::int32_t further = 0;
    if (!read(further)) return;
    echo(" !( Set zero if no further data )" + fmt("(I5)", {further}));
    m_.I1(i1++) = further;
    if (magnetic_ != 0 && (!put(m_.IT, IDIT5, it, further) || !put(m_.IB, IDIB5, ib, further))) return;
    if (pressure_ == 1 && !put(m_.IPV, IDIPV5, ipv, further)) return;
    if (further != 0) {
        const int l = nsubl_;
        if (!section(0, l + 1, " !(Value 0 if no binary terms)", " !(Indices of binary interactions)")) return;
        if (!section(1, l + 2, " !(Value 0 if no ternary terms)", " !(Indices of ternary interactions)")) return;
        if (!section(2, l + 3, " !(Value 0 if no quaternary terms)", " !(Indices of quaternary interactions)")) return;
        if (!section(3, l + 2, " !(Value 0 if no reciprocal terms)", " !(Indices of reciprocal interactions)")) return;
        if (!section(4, l + 2, " !(Value 0 if no square root reciprocal terms)",
                     " !(Indices of square root reciprocal interactions)"))
            return;
    }
    const auto record = static_cast<std::size_t>(niftk_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    m_.L1(4, record) = m_.L1(4, previous);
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

void RDF5(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    if (NTDEPK < 19) return ORDF5(NSPK, NIFTK, NTDEPK);
    DATAFILE_STATE& ds = datafile_state();
    MODEL05_DATA& m = model_data_store().MODEL05;
    // The sequence is checked before the code, so a phase out of sequence
    // leaves the recorded ordinal and its code as they were.
    if (NIFTK < 1 || (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1)) {
        Block(NSPK, NIFTK).read();
        return;
    }
    NTDEPK -= 10;
    if (NTDEPK != 9 && NTDEPK != 59) {
        m.LAST_NIFTK = NIFTK;
        listing_and_screen(" ***FAIL IN RDF5, NTDEPK SHOULD BE 19 OR 69");
        ds.GFAIL = 1;
        return;
    }
    Block(NSPK, NIFTK).read();
}

}  // namespace kv
