// The main job's temperature step: Pb-Sn at x(Sn) = 0.2 from 300 to 700 K
// in 1 K steps, each step a complete equilibrium from the previous one. The
// phase sets at four temperatures are those of the assessment's diagram, and
// each change of the phase set between two steps lies where the boundary
// finder puts the boundary over the same range; the phase amounts add up
// to the system's 1 mol at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"

namespace kv::test {
namespace {

constexpr int LIQUID = 1, FCC_A1 = 2, BCT_A5 = 3;
constexpr double X_SN = 0.2;

struct Point {
    double t = 0.0;
    std::vector<int> phases;  // numbering as loaded
    double total = 0.0;       // mol of all phases
};

class TemperatureStep : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        load_system("minimiser/data/pbsn.mpi", 300.0, {1.0 - X_SN, X_SN});
    }
    static Point at(double t) {
        SET_TEMPERATURE(t);
        calculation_conditions().PRINT_LEVEL = -2;
        SGMCC0();
        Point p{t, {}, 0.0};
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            if (as.PHASE_PRESENT(j) == 0) continue;
            p.phases.push_back(as.PHASE_ACT_TO_INIT(j));
            p.total += PHASE_AMOUNT(j, 0, 2);
        }
        return p;
    }
    static std::vector<Point> step() {
        std::vector<Point> points;
        for (int k = 0; k <= 400; ++k) points.push_back(at(300.0 + k));
        return points;
    }
};

TEST_F(TemperatureStep, PhaseSetsAndChangesAgreeWithTheBoundaryFinder) {
    const std::vector<Point> points = step();
    const auto phases_at = [&](double t) { return points[static_cast<std::size_t>(t - 300.0)].phases; };
    EXPECT_EQ(phases_at(300.0), (std::vector<int>{FCC_A1, BCT_A5}));
    EXPECT_EQ(phases_at(450.0), std::vector<int>{FCC_A1});
    EXPECT_EQ(phases_at(540.0), (std::vector<int>{LIQUID, FCC_A1}));
    EXPECT_EQ(phases_at(600.0), std::vector<int>{LIQUID});

    // The changes of the step, bracketed by two neighbouring steps.
    std::vector<double> changes;
    for (std::size_t k = 1; k < points.size(); ++k)
        if (points[k].phases != points[k - 1].phases) changes.push_back(points[k].t);
    // The finder's boundaries over the same range, from the bottom up.
    double start = 0.0, end = 0.0;
    int ifail = -1, ierr = -1;
    TRANSN(1, BOUNDARY_SEARCH_TEMPERATURE, 300.0, 700.0, 0.01, 0, 0, 0.0, start, end, ifail, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<double> boundaries;
    for (int k = 1; k < number_of_phase_fields(); ++k) boundaries.push_back(PHASE_BOUNDARY_TEMPERATURE(k));
    std::sort(boundaries.begin(), boundaries.end());
    ASSERT_EQ(boundaries.size(), 3u);
    ASSERT_EQ(changes.size(), boundaries.size());
    for (std::size_t k = 0; k < changes.size(); ++k) {
        // The step changes at the first whole kelvin past the boundary.
        EXPECT_LE(changes[k] - 1.0 - 0.01, boundaries[k]) << k;
        EXPECT_GE(changes[k] + 0.01, boundaries[k]) << k;
    }
}

// Every step holds the system's 1 mol in its phases.
TEST_F(TemperatureStep, ThePhaseAmountsAddUpToOneMoleAtEveryStep) {
    for (const Point& p : step()) EXPECT_NEAR(p.total, 1.0, 1e-7) << p.t;
}

}  // namespace
}  // namespace kv::test
