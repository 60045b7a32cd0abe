// RDF8: the block of a phase of the size-weighted solution model (model 8)
// into MODEL08 of the store: the size values of the species (kept as the
// phase's size factors), then per format type the unary and pair constants
// (0), the six-term unary and pair coefficients (1), or the unary data in
// the range form followed by the six-term pair coefficients (any other).
#include <limits>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_reader.h"
#include "datafile/unary_term_readers.h"

namespace kv {

namespace {

constexpr const char* CAPACITY = " FAIL IN RDF8, ARRAY SIZE TOO SMALL";
constexpr const char* COEFFICIENTS = " FAIL IN RDF8, NUMBER OF COEFFS WRONG";

class SizeWeightedBlock : public PhaseBlockReader {
public:
    SizeWeightedBlock(int n, int p)
        : PhaseBlockReader({CAPACITY, COEFFICIENTS, " FAIL IN RDF8, EOF READ", " FAIL IN RDF8, READ ERROR"}, true),
          m_(model_data_store().MODEL08),
          n_(n),
          p_(p) {}
    void read_block(int ntdepk);

private:
    MODEL08_DATA& m_;
    int n_, p_;

    std::size_t ph() const { return static_cast<std::size_t>(p_); }
    /// A term count and its coefficients (0..6 of them) into COUNT and COEFF.
    bool six_terms(std::int32_t& count, std::array<double, 6>& coeff) {
        if (!read(count)) return false;
        if (count < 0 || count > 6) return fail(COEFFICIENTS);
        coeff.fill(0.0);
        std::vector<double> v;
        if (!read_reals(count, v)) return false;
        for (int k = 0; k < count; ++k) coeff[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(k)];
        return true;
    }
    bool pair_part() {
        for (int i = 1; i <= n_ - 1; ++i)
            for (int j = i + 1; j <= n_; ++j) {
                const std::size_t s = MODEL08_DATA::pair_slot(i, j);
                std::int32_t& count = m_.PAIR_COUNT(s, ph());
                if (!read(count)) return false;
                if (count < 0 || count > 6) return fail(COEFFICIENTS);
                std::array<double, 6>& coeff = m_.PAIR_COEFF(s, ph());
                coeff.fill(0.0);
                if (count == 0) continue;
                std::vector<double> v;
                if (!read_reals(count, v)) return false;
                for (int k = 0; k < count; ++k) coeff[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(k)];
            }
        return true;
    }
};

void SizeWeightedBlock::read_block(int ntdepk) {
    ds_.GFAIL = 0;
    // The species and phase tables hold 20 species and two phases.
    if (n_ < 1 || n_ > MODEL08_DATA::MAX_SPECIES || p_ < 1 || p_ > MODEL08_DATA::MAX_PHASES) {
        fail_capacity();
        return;
    }
    std::vector<double> v;
    if (!read_reals(n_ + 1, v)) return;
    for (double size : v)
        if (size == 0.0) {
            fail(" FAIL IN RDF8, A SIZE VALUE IS ZERO");
            return;
        }
    for (int i = 1; i <= n_; ++i)
        m_.SIZE_FACTOR(static_cast<std::size_t>(i), ph()) =
            v[static_cast<std::size_t>(n_)] / v[static_cast<std::size_t>(i - 1)];
    m_.VALUES_TEMPERATURE[ph() - 1] = std::numeric_limits<double>::quiet_NaN();
    m_.SPECIES_COUNT(ph()) = 0;
    if (ntdepk == 0) {
        for (int i = 1; i <= n_; ++i) {
            double g = 0.0;
            if (!read(g)) return;
            m_.UNARY_VALUE(static_cast<std::size_t>(i), ph()) = g;
        }
        for (int i = 1; i <= n_ - 1; ++i)
            for (int j = i + 1; j <= n_; ++j) {
                double w = 0.0;
                if (!read(w)) return;
                m_.PAIR_VALUE(MODEL08_DATA::pair_slot(i, j), ph()) = w;
            }
        m_.SPECIES_COUNT(ph()) = n_;
        return;
    }
    if (ntdepk == 1) {
        for (int i = 1; i <= n_; ++i)
            if (!six_terms(m_.SIMPLE_COUNT(static_cast<std::size_t>(i), ph()),
                           m_.SIMPLE_COEFF(static_cast<std::size_t>(i), ph())))
                return;
    } else {
        if (p_ != 1 && p_ != m_.LAST_NIFTK + 1) {
            fail(" ***FAIL IN RDF8,PYR DATA, NIFTK SHOULD INCREASE BY 1");
            return;
        }
        m_.LAST_NIFTK = p_;
        int ni = m_.L1(1, ph() - 1) + 1, nr = m_.L1(2, ph() - 1) + 1, status = 0;
        RDUN2(unit(), listing(), print(), n_, static_cast<int>(m_.I2.size()), static_cast<int>(m_.R1.size()), ni, nr,
              pool_of(m_.I2), pool_of(m_.R1), status);
        if (!status_done(status, false)) return;
        m_.L1(1, ph()) = ni - 1;
        m_.L1(2, ph()) = nr - 1;
    }
    if (!pair_part()) return;
    m_.SPECIES_COUNT(ph()) = n_;
}

}  // namespace

void RDF8(int& NSPK, int& NIFTK, int& NTDEPK) { SizeWeightedBlock(NSPK, NIFTK).read_block(NTDEPK); }

}  // namespace kv
