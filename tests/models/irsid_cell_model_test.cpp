// The cell model of a two-component slag: the limits, the ideal set (the
// configurational mixing energy), a set with a cell formation energy (its
// balances and its symmetry), the Newton solve on a singular matrix and the
// reading of a parameter set from a unit.
#include "models/irsid_cell_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

constexpr int PARAMETER_UNIT = 47;

class IrsidCellModel : public ::testing::Test {
protected:
    void SetUp() override {
        irsid_parameters() = IRSID_PARAMETERS{};
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        unit_capture_begin(command_state().SCREEN_UNIT);
    }
    void TearDown() override { unit_test_hooks_clear(); }
    std::string screen() { return unit_capture_end(command_state().SCREEN_UNIT); }
    /// Set K with W1 and unit factors and weights.
    static void set(int k, double w1, double e1 = 0.0) {
        IRSID_PARAMETERS& p = irsid_parameters();
        const auto s = static_cast<std::size_t>(k);
        p.W(s, 1) = w1;
        p.E(s, 1) = e1;
        for (std::size_t c = 1; c <= 2; ++c) p.U(s, c) = p.V(s, c) = 1.0;
    }
};

TEST_F(IrsidCellModel, TheEndsGiveZeroWithoutEvaluating) {
    // Zero weights would divide by zero in any evaluation.
    irsid_parameters().W(1, 1) = 1e6;
    double g = -1.0;
    for (const double x : {0.0, 1.0, -0.5, 1.5}) {
        GIRSID(x, 1000.0, 1, g);
        EXPECT_EQ(g, 0.0) << x;
    }
    EXPECT_EQ(screen(), "");
}

// W = E = 0, u = v = 1: every cell matrix entry is 1, the start values
// y = x already balance, and G is the ideal mixing energy.
TEST_F(IrsidCellModel, TheIdealSetGivesTheIdealMixingEnergy) {
    set(2, 0.0);
    double g = 0.0;
    GIRSID(0.3, 1000.0, 2, g);
    const double rt = 1000.0 * IRSID_GAS_CONSTANT;
    EXPECT_NEAR(g, rt * (0.3 * std::log(0.3) + 0.7 * std::log(0.7)), 1e-9);
    EXPECT_NEAR(g, -5079.038, 1e-3);
    EXPECT_EQ(screen(), "");  // no Newton step failed
}

// With a cell formation energy W (E = 0, u = v = 1) the two balances
// y1^2 + m y1 y2 = x1 and y2^2 + m y1 y2 = x2 (m = exp(-W/RT)) are solved
// here on their own by bisection; the model's G must follow from them, and
// the mixture is symmetric in x and 1 - x.
TEST_F(IrsidCellModel, AFormationEnergySolvesTheCellBalances) {
    set(3, -20000.0);
    const double t = 1200.0, rt = t * IRSID_GAS_CONSTANT, m = std::exp(20000.0 / rt);
    for (const double x1 : {0.2, 0.5, 0.65}) {
        const double x2 = 1.0 - x1;
        // y2 from y1 through the first balance, y1 by bisection on the second.
        auto y2_of = [&](double y1) { return (x1 - y1 * y1) / (m * y1); };
        double lo = 1e-12, hi = std::sqrt(x1);
        for (int it = 0; it < 200; ++it) {
            const double mid = 0.5 * (lo + hi), y2 = y2_of(mid);
            (y2 * y2 + m * mid * y2 - x2 > 0.0 ? lo : hi) = mid;
        }
        const double y1 = 0.5 * (lo + hi), y2 = y2_of(y1);
        const double p11 = y1 * y1, p22 = y2 * y2, p12 = m * y1 * y2;
        const double config = p11 * std::log(p11) + p22 * std::log(p22) + 2.0 * p12 * std::log(p12) -
                              (x1 * x1 * std::log(x1 * x1) + x2 * x2 * std::log(x2 * x2) + 2.0 * x1 * x2 * std::log(x1 * x2));
        const double hand = -rt * (std::log(1.0 / x1) - x2 * std::log(x2 / x1)) + 2.0 * p12 * -20000.0 + rt * config;
        double g = 0.0, mirror = 0.0;
        GIRSID(x1, t, 3, g);
        GIRSID(x2, t, 3, mirror);
        EXPECT_NEAR(g, hand, 1e-8 * std::fabs(hand)) << x1;
        EXPECT_NEAR(g, mirror, 1e-8 * std::fabs(hand)) << x1;
        EXPECT_LT(g, rt * (x1 * std::log(x1) + x2 * std::log(x2)));  // the attraction lowers G
    }
    EXPECT_EQ(screen(), "");
}

TEST_F(IrsidCellModel, ASingularCellMatrixLeavesTheValuesAsTheyWere) {
    Array2<double, IRSID_MAX_COMPONENTS, IRSID_MAX_COMPONENTS> zero{};
    double y[2] = {0.3, 0.7};
    const double v[2] = {1.0, 1.0}, x[2] = {0.3, 0.7};
    SOLVE(1, y, zero, v, x, 2);
    EXPECT_EQ(y[0], 0.3);
    EXPECT_EQ(y[1], 0.7);
    const std::string s = screen();
    EXPECT_NE(s.find("SINGULAR MATRIX OR NO CONVERGENCE 1"), std::string::npos) << s;
    EXPECT_NE(s.find(" 0.3 0.7"), std::string::npos) << s;
}

TEST_F(IrsidCellModel, ASetIsReadFromItsUnitAndScaled) {
    unit_feed_input(PARAMETER_UNIT, "-1000 2 3 4\n 10, 20, 30, 40\n 0.5 1.5\n 0.25 2.0\n");
    EXPECT_EQ(RIRSID(PARAMETER_UNIT, 4, 2.0), IRSID_READ);
    const IRSID_PARAMETERS& p = irsid_parameters();
    EXPECT_EQ(p.W(4, 1), -2000.0);
    EXPECT_EQ(p.W(4, 4), 8.0);
    EXPECT_EQ(p.E(4, 2), 40.0);
    EXPECT_EQ(p.U(4, 1), 0.5);
    EXPECT_EQ(p.V(4, 1), 1.5);
    EXPECT_EQ(p.U(4, 2), 0.25);
    EXPECT_EQ(p.V(4, 2), 2.0);
    // A set cut short is refused and stays as it was; a set outside 1..10 too.
    unit_feed_input(PARAMETER_UNIT, "1 1 1 1\n 2 2 2 2\n 3\n");
    EXPECT_EQ(RIRSID(PARAMETER_UNIT, 4, 1.0), IRSID_READ_FAILED);
    EXPECT_EQ(p.W(4, 1), -2000.0);
    EXPECT_EQ(RIRSID(PARAMETER_UNIT, 11, 1.0), IRSID_BAD_SET);
}

}  // namespace
}  // namespace kv
