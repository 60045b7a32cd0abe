// The two-sublattice excess sums: one sublattice's terms with the charge
// scaling (GBTSV1) against finite differences of what they add, and the
// weight limits of the scaling.
#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"
#include "models/two_sublattice_excess.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr double R = 8.31451, T = 1000.0;

class TwoSublatticeExcess : public ModelTest {
protected:
    /// GBTSV1 over the three constituents of Z (slots 1..3) with weights W;
    /// pairs (1,2) of two values and (2,3) of one, the ternary of KIND.
    double sum(const Reals& z, const Reals& w, double ratio, int kind, Reals* partials = nullptr,
               double* g_ratio = nullptr) {
        double s = 0.0;
        for (double v : z) s += v;
        Reals y(3);
        for (int k = 0; k < 3; ++k) y[static_cast<std::size_t>(k)] = z[static_cast<std::size_t>(k)] / s;
        const Ints idata = {2, 0, 1, kind};
        const Ints idata2 = {1, 1, 1};
        const Reals values = kind == 2 ? Reals{-8000.0, 2000.0, -3000.0, -1500.0, 700.0, 2500.0}
                                       : Reals{-8000.0, 2000.0, -3000.0, -1500.0};
        Reals p(3, 0.0);
        double g = 0.0, gr = 0.0;
        int ip = 1, ip2 = 1, ir = 1;
        GBTSV1(1, reals(w), ratio, reals({}), R, T, 4, 3, 1, 0, reals(z), reals(y), 0, 0, 0, ip, ip2, ir, ints(idata),
               ints(idata2), reals(values), g, gr, out(p));
        EXPECT_EQ(ir, static_cast<int>(values.size()) + 1);
        if (partials) *partials = p;
        if (g_ratio) *g_ratio = gr;
        return g;
    }
};

TEST_F(TwoSublatticeExcess, PartialsAreTheDerivativesByTheAmounts) {
    const Reals z = {0.2, 0.5, 0.3};
    for (int kind : {1, 2}) {
        for (const Reals& w : {Reals{2.0, 1.0, 3.0}, Reals{0.0, 0.0, 0.0}}) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(w[0]));
            Reals p;
            sum(z, w, 0.7, kind, &p);
            const Reals fd = gradient([&](const Reals& v) { return sum(v, w, 0.7, kind); }, z, 1e-6);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[static_cast<std::size_t>(k)], fd[static_cast<std::size_t>(k)], 1e-7) << k;
        }
    }
}

TEST_F(TwoSublatticeExcess, SmallWeightsScaleTheTermsByTheRatio) {
    const Reals z = {0.2, 0.5, 0.3};
    double gr = 0.0, gr1 = 0.0;
    // All weights 0: every term carries RATIO; G_RATIO is the plain value.
    const double scaled = sum(z, {0.0, 0.0, 0.0}, 0.7, 1, nullptr, &gr);
    const double plain = sum(z, {2.0, 2.0, 2.0}, 0.7, 1, nullptr, &gr1);
    EXPECT_NEAR(scaled, 0.7 * plain, 1e-12);
    EXPECT_NEAR(gr, plain, 1e-12);
    EXPECT_EQ(gr1, 0.0);
    // A weight of exactly 1e-6 is small here.
    EXPECT_NEAR(sum(z, {1e-6, 1e-6, 1e-6}, 0.7, 1), scaled, 1e-12);
}

}  // namespace
