// Diagram points of a triangular section of the Pb-Sn-Bi test system at
// 400 K (corners Pb, Sn, Bi): the point (0.8, 0.1), x(Pb, Sn, Bi) = (0.1,
// 0.8, 0.1), lies in the tie triangle LIQUID + BCT_A5 + FCC_A1. The three
// phases' compositions are solved by hand (equal chemical potentials of the
// Gibbs energies written from the tdb file), the amounts by the lever rule;
// the calculation at the diagram point, G = sum n mu, and the probe's tie
// triangle at the third point of a line of application 20 are checked
// against them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "minimiser/pbsnbi_hand_model.h"

namespace kv::test {
namespace {

using namespace pbsnbi;

constexpr double T = 400.0;
constexpr double X = 0.8, Y = 0.1;  // x(Sn), x(Bi)

/// The tie triangle by hand: per phase (LIQUID, BCT_A5, FCC_A1) its
/// fractions, by Newton's method on the six differences of potentials,
/// from the values.
struct Triangle {
    std::array<Fractions, 3> x;
};
Triangle hand_triangle() { return {hand_tie_triangle(T, {0.2341, 0.4508, 0.9868, 0.0049, 0.1531, 0.3122})}; }

class TernaryPoints : public IsoplethTest {
protected:
    void SetUp() override {
        IsoplethTest::SetUp();
        pbsnbi_section(1);
    }
    /// The composition of active phase J of the last result (Bi, Pb, Sn).
    static Fractions composition(int j, double& amount) {
        const ACTIVE_SYSTEM& as = active_system();
        int first = 1;
        for (int k = 1; k < j; ++k) first += as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        Fractions f{};
        amount = 0.0;
        for (int s = first; s < first + 3; ++s) amount += as.SPECIES_AMOUNT(static_cast<std::size_t>(s));
        for (int s = 0; s < 3; ++s) f[static_cast<std::size_t>(s)] = as.SPECIES_AMOUNT(static_cast<std::size_t>(first + s)) / amount;
        return f;
    }
};

TEST_F(TernaryPoints, TheTieTrianglePointAgainstTheHandSolution) {
    const Triangle hand = hand_triangle();
    // The compositions, as a check on the hand model.
    EXPECT_NEAR(hand.x[0][S_PB], 0.3150, 1e-4);
    EXPECT_NEAR(hand.x[1][S_SN], 0.9868, 1e-4);
    EXPECT_NEAR(hand.x[2][S_BI], 0.3122, 1e-4);
    // The lever rule: sum of n_p x_p = (0.1, 0.8, 0.1) by Cramer's rule.
    const Fractions b{Y, 1.0 - X - Y, X};
    const auto det = [](const Fractions& c0, const Fractions& c1, const Fractions& c2) {
        return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
               c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
    };
    const double d = det(hand.x[0], hand.x[1], hand.x[2]);
    const std::array<double, 3> lever = {det(b, hand.x[1], hand.x[2]) / d, det(hand.x[0], b, hand.x[2]) / d,
                                         det(hand.x[0], hand.x[1], b) / d};

    ASSERT_TRUE(unconstrained_point(X, Y));
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(PB), 0.1);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(SN), 0.8);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(BI), 0.1);
    ASSERT_EQ(EQUIL_NO_OF_PHASES(), 3);
    double g = 0.0;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        double amount = 0.0;
        const Fractions f = composition(p + 1, amount);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[static_cast<std::size_t>(i)], hand.x[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)], 2e-5);
        EXPECT_NEAR(amount, lever[static_cast<std::size_t>(p)], 1e-4);
        g += amount * hand_gibbs(p + 1, T, f);
    }
    // G = sum n mu, both against G by hand.
    const ACTIVE_SYSTEM& as = active_system();
    EXPECT_NEAR(as.REFERENCE_GIBBS_TOTAL, g, 1e-6 * std::fabs(g));
    const double mu = b[S_PB] * as.REFERENCE_PARTIAL_GIBBS(PB) + b[S_SN] * as.REFERENCE_PARTIAL_GIBBS(SN) +
                      b[S_BI] * as.REFERENCE_PARTIAL_GIBBS(BI);
    EXPECT_NEAR(mu, g, 1e-6 * std::fabs(g));
    // Back to the diagram point.
    double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
    ASSERT_TRUE(QUANTITIES_TO_XY(x, y, xcut, ycut));
    EXPECT_NEAR(x, X, 1e-14);
    EXPECT_NEAR(y, Y, 1e-14);
}

// At the third point of a line of application 20 with three phases (as
// many as components) on a side, the two phases other than the line's
// zero-fraction phase become diagram points: the corners of the triangle.
TEST_F(TernaryPoints, TheProbeFindsTheTieTriangle) {
    const Triangle hand = hand_triangle();
    PUTNUM("APPLICATION_CODE", 20.0);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.icurve = m.icurvemax = m.kline = 1;
    m.line(1) = 1;
    m.jpoint = 3;
    for (int k = 1; k <= 3; ++k) m.xpoint(1, static_cast<std::size_t>(k)) = X, m.tpoint(1, static_cast<std::size_t>(k)) = Y;
    m.iz = FCC_A1;
    m.xfree = KV_FALSE;
    m.swap_dx_dt(1) = KV_FALSE;
    std::int32_t status = -1;
    NEWNEWISOPART10(status);
    // The offset grew by 5 d0 a try until the high side (up in x(Bi), down
    // in x(Sn)) left the triangle through its LIQUID + BCT_A5 edge, about
    // 0.038 away: FCC_A1 is then on the low side only.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(is_true(m.izboth));
    EXPECT_EQ(m.direction, 1.0);
    ASSERT_EQ(m.jhinew, 2);
    EXPECT_EQ(m.iphhinew(1), LIQUID);
    EXPECT_EQ(m.iphhinew(2), BCT_A5);
    EXPECT_EQ(m.jlonew, 3);
    ASSERT_TRUE(is_true(m.tietriangle));
    EXPECT_NEAR(m.tri_x1, hand.x[0][S_SN], 2e-5);  // LIQUID
    EXPECT_NEAR(m.tri_t1, hand.x[0][S_BI], 2e-5);
    EXPECT_NEAR(m.tri_x2, hand.x[1][S_SN], 2e-5);  // BCT_A5
    EXPECT_NEAR(m.tri_t2, hand.x[1][S_BI], 2e-5);
}

}  // namespace
}  // namespace kv::test
