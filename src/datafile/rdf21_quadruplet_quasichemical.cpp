// RDF21: the block of a quasichemical phase of quadruplets (model 21) into
// the spaces of MODEL15, whose ordinals model 21 shares. The phase's
// species are the quadruplets (i,j / k,l), i <= j of the NA species of the
// first sublattice and k <= l of the NB of the second, i slowest, l fastest.
//   I2: NA, NB, the four coordination numbers of every quadruplet, then the
//       power count c of every quadruplet;
//   R1: per quadruplet a1, b1 (g0 = a1 + b1 T), a2, b2 (the exchange term),
//       then c groups of four linear functions (a, b);
//   I1: nothing.
// The model routine holds at most 50 quadruplets and 50 species per
// sublattice; a larger phase is refused here.
#include <string>

#include "datafile/block_reader.h"
#include "datafile/datafile_lines.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/quasichemical_readers.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 21;
constexpr int MAX_PHASES21 = DIR0_MODEL15.PHASES;
/// The working storage of the model routine.
constexpr int MAX_QUADRUPLETS = 50;
constexpr int MAX_SUBLATTICE_SPECIES = 50;

constexpr ReaderMessages MESSAGES{" ***FAIL IN RDF21, ARRAY SIZE IN Q-CHEM R-K MODEL TOO SMALL",
                                  " ***FAIL IN RDF21, ARRAY SIZE IN Q-CHEM R-K MODEL TOO SMALL",
                                  " ***FAIL IN RDF21, end of file read in Q_Chem R-K data",
                                  " ***FAIL IN RDF21, read error in Q-Chem R-K  data"};

class Block : public BlockReader {
public:
    Block(int nspk, int niftk) : BlockReader(MESSAGES), m_(model_data_store().MODEL15), nspk_(nspk), m_k_(niftk) {}
    void read_block(int& data_form);

private:
    MODEL15_DATA& m_;
    int nspk_, m_k_;
    int i1 = 1, i2 = 1, r1 = 1;

    bool put_i2(std::int32_t v) { return put(pool_of(m_.I2), IDI215, i2, v); }
    bool put_r1(double v) { return put(pool_of(m_.R1), IDR115, r1, v); }
    /// One record of two reals (a, b) into R1, echoed.
    bool linear_function();
};

bool Block::linear_function() {
    double ab[2] = {0.0, 0.0};
    if (!read_done(read_free_form(unit(), {ab[0], ab[1]})) || !put_r1(ab[0]) || !put_r1(ab[1])) return false;
    echo(" :(    )" + fmt("(1P,E22.14)", {ab[0]}));
    echo(" :(    )" + fmt("(1P,E22.14)", {ab[1]}) + "( * T)");
    return true;
}

void Block::read_block(int& data_form) {
    ds_.GFAIL = 0;
    if (m_k_ < 1 || (m_k_ != 1 && m_k_ != m_.LAST_NIFTK + 1)) {
        fail(" FAIL IN RDF21, QUASICHEMICAL DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    m_.LAST_NIFTK = m_k_;
    reader::begin_phase_entries(MODEL);
    if (m_k_ - 1 > MAX_PHASES21) {
        fail(MESSAGES.capacity);
        return;
    }
    const auto previous = static_cast<std::size_t>(m_k_ - 1);
    i1 = m_.L1(1, previous) + 1;
    i2 = m_.L1(2, previous) + 1;
    r1 = m_.L1(3, previous) + 1;
    if (data_form > 9) data_form -= 10;

    std::int32_t na = 0, nb = 0;
    if (!read(na) || !put_i2(na)) return;
    echo(" $(Number of species in first sublattice of quasichemical phase is )" + fmt("(I3)", {na}));
    if (!read(nb) || !put_i2(nb)) return;
    echo(" $(Number of species in second sublattice of quasichemical phase is )" + fmt("(I3)", {nb}));
    if (na < 1 || nb < 1) {
        fail(" ***FAIL in MDLR21,    Number of species of sublattices in quasichemical phase should be >0");
        return;
    }
    const int n = na > MAX_SUBLATTICE_SPECIES || nb > MAX_SUBLATTICE_SPECIES
                      ? MAX_QUADRUPLETS + 1
                      : na * (na + 1) / 2 * (nb * (nb + 1) / 2);
    // The phase's species are its quadruplets, within the model's storage.
    if (n > MAX_QUADRUPLETS || n != nspk_) {
        fail(MESSAGES.capacity);
        return;
    }
    NMQCHLIQUNRY(na, nb);
    int q = 0;
    for (int i = 1; i <= na; ++i)
        for (int j = i; j <= na; ++j)
            for (int k = 1; k <= nb; ++k)
                for (int l = k; l <= nb; ++l) {
                    ++q;
                    std::int32_t z[4] = {0, 0, 0, 0};
                    if (!read(z, 4) || !room(pool_of(m_.I2), IDI215, i2, 4)) return;
                    for (std::int32_t v : z) m_.I2(i2++) = v;
                    echo(" $(i,j,k,l,p,Maximum ordering number)" +
                         fmt("(4I2,4I6)", {i, j, k, l, z[0], z[1], z[2], z[3]}));
                    if (z[0] <= 0 || z[1] <= 0 || z[2] <= 0 || z[3] <= 0) {
                        fail(" ***FAIL IN RDF21, coordination numbers of quadruplets should be >0");
                        return;
                    }
                }
    if (!register_unary_group(nspk_)) {
        fail(MESSAGES.capacity);
        return;
    }
    UNARY_REGISTER& reg = unary_register();
    for (q = 1; q <= n; ++q) {
        const int u = ++reg.UNARY_ENTRY_COUNT;
        if (print() >= 2) reader::echo_unary_head(listing(), u);
        FText<20> source;
        if (!read(source)) return;
        reg.UNARY_ENTRY_SOURCE(static_cast<std::size_t>(u)) = source;
        if (print() >= 2) reader::echo_unary_source(listing(), u);
        if (!linear_function() || !linear_function()) return;
        std::int32_t c = 0;
        if (!read(c) || !put_i2(c)) return;
        echo(" $(Maximum power )" + fmt("(I4)", {c}));
        for (int g = 1; g <= 4 * c; ++g)
            if (!linear_function()) return;
    }
    if (m_k_ > MAX_PHASES21) {
        fail(MESSAGES.capacity);
        return;
    }
    const auto record = static_cast<std::size_t>(m_k_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    m_.L1(4, record) = m_.L1(4, previous);
    m_.L1(5, record) = r1 - 1;
    carry_model15_records(record, previous);
    ds_.GFAIL = 0;
}

}  // namespace

void RDF21(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    Block(NSPK, NIFTK).read_block(NTDEPK);
}

}  // namespace kv
