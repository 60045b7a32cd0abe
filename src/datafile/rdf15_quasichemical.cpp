// RDF15: the block of a quasichemical phase (model 15) into MODEL15 of the
// store, whose I2, R1, R2, L1 and ordinals model 21 shares. The phase's
// species are the pairs of its NCOMP components: the like pairs (i,i) as
// species 1 .. NCOMP, then the unlike pairs (1,2), (1,3) .. (NCOMP-1,NCOMP).
//
// Older layout (data format type 5):
//   I2: NCOMP, the component unaries (RDUN7), the blocks' counts (RDBIN5);
//   R1: z, NSPK reserved values (the component values, then one form code
//       per pair), the unaries, the pair blocks, the ternary blocks;
//   I1: the pairs' set counts, for NCOMP >= 3 the ternary flag and, when it
//       is not 0, the records (i, j, k) each with its set count, then the
//       record whose first index is 0.
// Newer layout (types 8 and 9):
//   I2: NCOMP, then the unaries' counts (three per pair, RDUN9, then one
//       per component, RDUN5 or RDUN5VISC) and the interaction counts;
//   R1: the NCOMP x NCOMP component table, the unaries, the interactions;
//   I1: the binary records (i, j) with what RDBIN3 stores, ended by (0, 0);
//       for NCOMP >= 3 the ternary flag and records (i, j, k) with RDTER3's;
//       for NCOMP >= 4 the quaternary flag and records with RDQUAT's;
//   IT / IB: the magnetic flag (IT only), then in step with I1 the
//   unaries' and records' magnetic items; RT: the factor, then the terms;
//   IPV: the pressure flag, the unaries' counts, the binary records with
//   their pressure items, a 0 after the ternary and the quaternary parts;
//   VISC_FLAGS (type 9): the viscosity kind, VISC_A .. VISC_F its pairs.
// A marked unary or interaction is recorded in the miscibility-gap list by
// its components, which are the species numbers of their like pairs.
#include <string>

#include "datafile/block_reader.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/quasichemical_readers.h"
#include "datafile/quaternary_reader.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/redlich_kister_record_readers.h"
#include "datafile/solution_unary_readers.h"
#include "frame/command_state.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 15;
constexpr int MAX_M15_PHASES = DIR0_MODEL15.PHASES;

constexpr ReaderMessages OLD_MESSAGES{" ***FAIL IN RDF15, ARRAY SIZE IN QUASICHEMICAL MODEL TOO SMALL",
                                      " ***FAIL IN RDF15, NUMBER OF COEFFICIENTS WRONG",
                                      " ***FAIL IN RDF15, end of file read", " ***FAIL IN RDF15, read error"};
constexpr ReaderMessages NEW_MESSAGES{" ***FAIL IN RDF15, ARRAY SIZE IN Q-CHEM R-K MODEL TOO SMALL",
                                      " ***FAIL IN RDF15, NUMBER OF COEFFICIENTS WRONG IN Q-CHEM R-K MODEL",
                                      " ***FAIL IN RDF15, end of file read in Q_Chem R-K data",
                                      " ***FAIL IN RDF15, read error in Q-Chem R-K  data"};
constexpr const char* NCOMP_MESSAGE =
    " ***FAIL in MDLR15,    Number of components in quasichemical phase should be >0";
constexpr const char* MARKS_MESSAGE =
    " ***FAIL when reading QUASI-CHEM RK model dataarray space for storing miscibility gap indices too small";

class Block : public BlockReader, SpaceCursors {
public:
    Block(int nspk, int niftk) : BlockReader(OLD_MESSAGES), m_(model_data_store().MODEL15), nspk_(nspk), k_(niftk) {}
    void read_block(int& ntdepk);

private:
    MODEL15_DATA& m_;
    int nspk_, k_;
    std::size_t previous_ = 0;
    int vf = 1, va = 1, vb = 1, ve = 1, vv = 1;
    std::int32_t ncomp_ = 0, magnetic_ = 0, pressure_ = 0;
    std::string suffix_;

    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), IDI115, i1, v); }
    bool put_i2(std::int32_t v) { return put(pool_of(m_.I2), IDI215, i2, v); }
    bool put_it(std::int32_t v) { return put(pool_of(m_.IT), IDIT15, it, v); }
    bool put_ib(std::int32_t v) { return put(pool_of(m_.IB), IDIB15, ib, v); }
    bool put_ipv(std::int32_t v) { return put(pool_of(m_.IPV), IDIPV15, ipv, v); }
    bool put_qc(std::int32_t v);
    /// Stores the K values of V in I1 (and, MAGNETIC, in IT and IB; PRESSURE
    /// in IPV) after the capacity tests of their record type.
    bool put_record(const std::int32_t* v, int k, bool pressure);
    /// The miscibility-gap record of a marked interaction.
    bool mark(const std::int32_t* v, int k);
    bool status_of(int status) { return status_done(status); }

    bool old_layout(int ntdepk);
    bool new_layout(int ntdepk);
    bool interactions();
    /// A flag record of the ternary or quaternary part, stored in I1 (and IT,
    /// IB) without the capacity message.
    bool part_flag(std::int32_t& flag, const std::string& echo_text);
};

bool Block::put_qc(std::int32_t v) {
    READER_LISTS& l = reader_lists();
    if (l.QC_LIST_COUNT >= READER_LISTS::MAX_QC_LIST) return fail(messages_.capacity);
    l.QC_LIST(static_cast<std::size_t>(++l.QC_LIST_COUNT)) = v;
    return true;
}

bool Block::put_record(const std::int32_t* v, int k, bool pressure) {
    if (i1 > IDI115 + 1 - k) return fail(messages_.capacity);
    if (magnetic_ != 0 && (it > IDIT15 + 1 - k || ib > IDIB15 + 1 - k)) return fail(messages_.capacity);
    if (pressure && (ipv > IDIPV15 + 1 - k)) return fail(messages_.capacity);
    for (int q = 0; q < k; ++q) {
        m_.I1(i1++) = v[q];
        if (magnetic_ != 0) {
            m_.IT(it++) = v[q];
            m_.IB(ib++) = v[q];
        }
        if (pressure) m_.IPV(ipv++) = v[q];
    }
    return true;
}

bool Block::mark(const std::int32_t* v, int k) {
    if (!is_true(ds_.BAR_MARK) && !is_true(ds_.DOUBLE_BAR_MARK)) return true;
    if (!reader::record_gap_marks(v, k)) return fail(MARKS_MESSAGE);
    return true;
}

bool Block::old_layout(int ntdepk) {
    std::int32_t pair_form = 0;
    if (!read(pair_form) || !read(ncomp_) || !put_i2(ncomp_)) return false;
    echo(" $(Number of components in quasichemical phase is )" + fmt("(I3)", {ncomp_}));
    if (ncomp_ < 1) return fail(NCOMP_MESSAGE);
    double z = 0.0;
    if (!read(z)) return false;
    const int p = r1;
    if (!put(pool_of(m_.R1), IDR115, r1, z)) return false;
    echo(" $(Value of z is)" + fmt("(1P,E8.0)", {z}));
    if (ntdepk != 5) return fail(" ***FAIL IN RDF15, NTDEPK SHOULD BE 4 OR 5 IN QUASICHEMICAL MODEL");
    // The reserved values: one per component and one form code per pair,
    // so the phase's species must be its pairs.
    const int pairs = ncomp_ * (ncomp_ - 1) / 2;
    if (nspk_ != ncomp_ + pairs) return fail(messages_.capacity);
    if (!room(pool_of(m_.R1), IDR115, p + 1, nspk_)) return false;
    r1 = p + nspk_ + 1;
    int q = p + 1;
    if (!register_unary_group(ncomp_)) return fail(messages_.capacity);
    OLDNMQCHUNRY(ncomp_);
    for (int i = 1; i <= ncomp_; ++i) {
        double value = 0.0;
        if (!read(value)) return false;
        m_.R1(q++) = value;
        echo(" $(Maximum ordering number)" + fmt("(1P,E22.14)", {value}));
        int status = 0;
        RDUN7(unit(), listing(), print(), 1, IDI215, IDR115, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, i);
        if (!status_of(status)) return false;
    }
    const UNARY_REGISTER& reg = unary_register();
    for (int i = 1; i < ncomp_; ++i)
        for (int j = i + 1; j <= ncomp_; ++j) {
            ds_.INTERACTION_NAME = reg.UNARY_ENTRY_NAME(static_cast<std::size_t>(reg.UNARY_ENTRY_COUNT));
            const int form = pair_form == 0 && i == 1 ? 0 : 1;
            m_.R1(q++) = form;
            ds_.BAR_MARK = ds_.DOUBLE_BAR_MARK = KV_FALSE;
            int status = 0;
            RDBIN5(form, unit(), listing(), command_state().SCREEN_UNIT, print(), nspk_, IDI115, IDI215, IDR115, i1, i2,
                   r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1), status);
            if (!status_of(status)) return false;
        }
    if (ncomp_ >= 3) {
        std::int32_t flag = 0;
        if (!read(flag)) return false;
        echo(" !(Zero if no ternary coefficients (0,1))" + fmt("(I4)", {flag}));
        if (i1 > IDI115) return fail_silently();
        m_.I1(i1++) = flag;
        while (flag != 0) {
            std::int32_t ijk[3] = {0, 0, 0};
            if (!read(ijk, 3)) return false;
            echo(" !(Indices of ternary interactions)" + fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
            if (i1 > IDI115 - 3) return fail(messages_.capacity);
            for (std::int32_t v : ijk) m_.I1(i1++) = v;
            if (ijk[0] == 0) break;
            // The unlike pair (i, j) and a third component of the phase.
            if (!(ijk[1] > ijk[0] && ijk[2] != ijk[0] && ijk[2] != ijk[1]) || ijk[0] < 1 || ijk[1] > ncomp_ ||
                ijk[2] < 1 || ijk[2] > ncomp_) {
                listing_line(" ***FAIL in RDF15, ternary indices incorrect");
                return fail_silently();
            }
            ds_.INTERACTION_NAME = " Ternary";
            ds_.BAR_MARK = ds_.DOUBLE_BAR_MARK = KV_FALSE;
            int status = 0;
            RDBIN5(10, unit(), listing(), command_state().SCREEN_UNIT, print(), nspk_, IDI115, IDI215, IDR115, i1,
                   i2, r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1), status);
            if (!status_of(status)) return false;
        }
    }
    if (k_ > MAX_M15_PHASES) return fail(messages_.capacity);
    const auto record = static_cast<std::size_t>(k_);
    write_end_records(m_, record, 0);
    carry_model15_records(record, previous_);
    return true;
}

bool Block::part_flag(std::int32_t& flag, const std::string& echo_text) {
    if (!read(flag)) return false;
    echo(echo_text + fmt("(I4)", {flag}));
    if (i1 > IDI115) return fail_silently();
    m_.I1(i1++) = flag;
    if (magnetic_ != 0) {
        if (it > IDIT15 || ib > IDIB15) return fail_silently();
        m_.IT(it++) = flag;
        m_.IB(ib++) = flag;
    }
    return true;
}

bool Block::interactions() {
    const UNARY_REGISTER& reg = unary_register();
    const SYSTEM_DEFINITION& sd = system_definition();
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    // The label: the names joined by "," after LENBRK, then the phase suffix.
    auto label = [&](const std::int32_t* v, int k, bool unaries) {
        std::string w = " ";
        w.resize(160, ' ');
        for (int q = 0; q < k; ++q) {
            std::string name;
            if (unaries) {
                const int e = reg.UNARY_ENTRY_COUNT - ncomp_ + v[q];
                if (e >= 1 && e <= UNARY_REGISTER::MAX_UNARY_ENTRIES)
                    name = reg.UNARY_ENTRY_NAME(static_cast<std::size_t>(e)).str();
            } else {
                const int s = ds_.FIRST_SPECIES - 1 + v[q];
                if (s >= 1 && s <= SYSTEM_DEFINITION::MAX_SPECIES)
                    name = sd.SPECIES_NAME(static_cast<std::size_t>(s)).str();
            }
            const int at = q == 0 ? LEN79(w) + 1 : LENBRK(w) + 2;
            if (q > 0) reader::put_at(w, 160, LENBRK(w) + 1, ",");
            reader::put_at(w, 160, at, name);
        }
        reader::put_at(w, 160, LENBRK(w) + 1, suffix_);
        ds_.INTERACTION_NAME = w;
    };
    auto ascending = [&](const std::int32_t* v, int k) {
        bool ok = v[0] >= 1 && v[k - 1] <= ncomp_;
        for (int q = 1; q < k; ++q) ok = ok && v[q] > v[q - 1];
        return ok;
    };
    // Binary records.
    for (;;) {
        std::int32_t ij[2] = {0, 0};
        if (!read(ij, 2)) return false;
        echo(" !(Indices of binary interactions)" + fmt("(2I4)", {ij[0], ij[1]}));
        if (!put_record(ij, 2, pressure_ != 0)) return false;
        if (ij[0] == 0) break;
        if (!ascending(ij, 2)) {
            listing_line(" ***FAIL, binary indices not in ascending order");
            return fail_silently();
        }
        label(ij, 2, true);
        ds_.BAR_MARK = ds_.DOUBLE_BAR_MARK = KV_FALSE;
        int status = 0;
        RDBIN3(in, out, scr, pr, ncomp_, IDI115, IDI215, IDR115, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
               pool_of(m_.R1), status, IDIT15, IDIB15, IDRT15, IDRB15, it, ib, rt, rb, pool_of(m_.IT),
               pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_, IDIPV15, IDRPV15, ipv, rpv,
               pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
        if (!status_of(status) || !mark(ij, 2)) return false;
    }
    // Ternary and quaternary records.
    struct Part {
        int k;
        const char* flag_text;
        const char* index_text;
        const char* order_text;
    };
    const Part parts[2] = {{3, " !(Zero if no ternary coefficients (0,1))", " !(Indices of ternary interactions)",
                            " ***FAIL, ternary indices not in ascending order"},
                           {4, " !(Zero if no quaternary coefficients (0,1))",
                            " !(Indices of quaternary interactions)",
                            " ***FAIL, quaternary indices not in ascending order"}};
    for (const Part& part : parts) {
        if (ncomp_ < part.k) break;
        std::int32_t flag = 0;
        if (!part_flag(flag, part.flag_text)) return false;
        if (part.k == 4 && flag != 0 && flag != 1) return fail(messages_.bad_count);
        while (flag != 0) {
            std::int32_t v[4] = {0, 0, 0, 0};
            if (!read(v, part.k)) return false;
            RecordItems items;
            for (int q = 0; q < part.k; ++q) items.emplace_back(v[q]);
            echo(std::string(part.index_text) + fmt(part.k == 3 ? "(3I4)" : "(4I4)", items));
            if (!put_record(v, part.k, false)) return false;
            if (v[0] == 0) break;
            if (!ascending(v, part.k)) {
                listing_line(part.order_text);
                return fail_silently();
            }
            label(v, part.k, false);
            ds_.BAR_MARK = ds_.DOUBLE_BAR_MARK = KV_FALSE;
            int status = 0;
            if (part.k == 3)
                RDTER3(in, out, pr, ncomp_, IDI115, IDI215, IDR115, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                       pool_of(m_.R1), status, IDIT15, IDIB15, IDRT15, IDRB15, it, ib, rt, rb, pool_of(m_.IT),
                       pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_);
            else
                RDQUAT(in, out, pr, IDI115, IDI215, IDR115, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                       pool_of(m_.R1), status, IDIT15, IDIB15, IDRT15, IDRB15, it, ib, rt, rb, pool_of(m_.IT),
                       pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_);
            if (!status_of(status) || !mark(v, part.k)) return false;
        }
        if (pressure_ != 0 && !put_ipv(0)) return false;
    }
    return true;
}

bool Block::new_layout(int ntdepk) {
    messages_ = NEW_MESSAGES;
    if (!read(ncomp_) || !put_qc(ncomp_) || !put_i2(ncomp_)) return false;
    echo(" $(Number of components in quasichemical phase is )" + fmt("(I3)", {ncomp_}));
    if (ncomp_ < 1) return fail(NCOMP_MESSAGE);
    const int pairs = ncomp_ * (ncomp_ - 1) / 2;
    // The phase's species are its pairs.
    if (nspk_ != ncomp_ + pairs) return fail(messages_.capacity);
    NMQCHUNRY(ncomp_);
    const int p = r1;
    if (!room(pool_of(m_.R1), IDR115, p, ncomp_ * ncomp_)) return false;
    r1 += ncomp_ * ncomp_;
    vf = m_.LVS(1, previous_) + 1;
    va = m_.LVS(2, previous_) + 1;
    ve = m_.LVS(3, previous_) + 1;
    vv = m_.LVS(4, previous_) + 1;
    vb = m_.LVS(5, previous_) + 1;
    if (it > IDIT15 || rt > IDRT15) return fail(messages_.capacity);
    if (!read(magnetic_) || !put_it(magnetic_)) return false;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic_}));
    if (ipv > IDIPV15) return fail(messages_.capacity);
    if (!read(pressure_) || !put_ipv(pressure_)) return false;
    echo(" !(Number one if pressure dependent)" + fmt("(I4)", {pressure_}));
    if (pressure_ != 0 && pressure_ != 1) return fail(" ***FAIL in RDF15, IPV must be 0 or 1");
    if (magnetic_ != 0) {
        double factor = 0.0;
        if (!read(factor) || !put(pool_of(m_.RT), IDRT15, rt, factor)) return false;
        const int k = ds_.PHASES_READ;
        if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tag_store().MAG_FACTOR(static_cast<std::size_t>(k)) = factor;
        echo(" :( Magnetic factor = )" + fmt("(F8.3)", {factor}));
    }
    for (int n = 1; n <= ncomp_ * ncomp_; ++n) {
        double value = 0.0;
        if (!read(value)) return false;
        m_.R1(p + n - 1) = value;
        if (!put_qc(static_cast<std::int32_t>(value))) return false;
        echo(" $(Maximum ordering number)" + fmt("(1P,E22.14)", {value}));
    }
    const int in = unit(), out = listing(), pr = print();
    for (int i = 1; i < ncomp_; ++i)
        for (int j = i + 1; j <= ncomp_; ++j) {
            int status = 0;
            RDUN9(in, out, pr, 3, IDI215, IDR115, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT15, IDIB15,
                  IDRT15, IDRB15, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB),
                  magnetic_, IDIPV15, IDRPV15, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_, i, j);
            if (!status_of(status)) return false;
        }
    int status = 0;
    if (ntdepk == 9) {
        if (vf > IDVS15 || va > IDVS15) return fail(messages_.capacity);
        std::int32_t viscosity = 0;
        if (!read(viscosity)) return false;
        m_.VISC_FLAGS(vf++) = viscosity;
        echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {viscosity}));
        RDUN5VISC(in, out, pr, ncomp_, IDI215, IDR115, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT15,
                  IDIB15, IDRT15, IDRB15, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
                  pool_of(m_.RB), magnetic_, IDIPV15, IDRPV15, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_,
                  IDVS15, IDVS15, IDVS15, IDVS15, va, vb, ve, vv, pool_of(m_.VISC_A), pool_of(m_.VISC_B),
                  pool_of(m_.VISC_E), pool_of(m_.VISC_F), viscosity);
    } else {
        RDUN5(in, out, pr, ncomp_, IDI215, IDR115, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT15, IDIB15,
              IDRT15, IDRB15, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB),
              magnetic_, IDIPV15, IDRPV15, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
    }
    if (!status_of(status)) return false;
    // The phase suffix "<" name ">" of the interaction labels.
    std::string name(current_phase_name().substr(0, 80));
    suffix_ = "<" + std::string(trim_right(name));
    suffix_ = suffix_.substr(0, 80) + ">";
    ds_.ECHO_PREFIX = " ";
    ds_.ECHO_SUFFIX = suffix_;
    if (!interactions()) return false;
    UNARY_REGISTER& reg = unary_register();
    if (reg.UNARY_GROUP_COUNT >= 1)
        reg.UNARY_GROUP_SIZE(static_cast<std::size_t>(reg.UNARY_GROUP_COUNT)) = ncomp_ + 3 * pairs;
    if (k_ > MAX_M15_PHASES) return fail(messages_.capacity);
    const auto record = static_cast<std::size_t>(k_);
    write_end_records(m_, record, r1 - 1);
    m_.LVS(1, record) = vf - 1;
    m_.LVS(2, record) = va - 1;
    m_.LVS(3, record) = ve - 1;
    m_.LVS(4, record) = vv - 1;
    m_.LVS(5, record) = vb - 1;
    return true;
}

void Block::read_block(int& ntdepk) {
    ds_.GFAIL = 0;
    if (k_ < 1 || (k_ != 1 && k_ != m_.LAST_NIFTK + 1)) {
        fail(" FAIL IN RDF15, QUASICHEMICAL DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    m_.LAST_NIFTK = k_;
    reader::begin_phase_entries(MODEL);
    if (k_ - 1 > MAX_M15_PHASES) {
        fail(messages_.capacity);
        return;
    }
    previous_ = static_cast<std::size_t>(k_ - 1);
    SpaceCursors::operator=(cursors_after(m_, static_cast<int>(previous_) + 1));
    if (ntdepk >= 10) ntdepk -= 10;
    const bool done = ntdepk == 8 || ntdepk == 9 ? new_layout(ntdepk) : old_layout(ntdepk);
    if (done) ds_.GFAIL = 0;
}

}  // namespace

void RDF15(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    Block(NSPK, NIFTK).read_block(NTDEPK);
}

}  // namespace kv
