// The phase-boundary finder along a binary edge, Pb-Sn from lead to tin,
// against the boundaries of a dense scan of complete equilibria refined by
// bisection: below the eutectic (fcc, fcc + bct, bct) and above it (fcc,
// fcc + liquid, liquid, liquid + bct, bct). Each finder boundary is the
// first trial of the next field, so it lies past the change by no more
// than the accuracy. The finder's trials are its own and do not depend on
// whether a trial starts from stage 2 alone (the warm step on) or runs
// stages 1 and 2: the same fields, the boundaries apart by rounding.
#include "minimiser/boundary_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/composition_line_support.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

constexpr double ACCURACY = 0.001;
constexpr double LINE_START = 0.001, LINE_END = 0.999;
using Names = std::vector<std::string>;

class BoundaryFinderEdge : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        mode_ = warm_step_mode();
        load_system("minimiser/data/pbsn.mpi", 400.0, {0.5, 0.5});
    }
    void TearDown() override {
        set_warm_step_mode(mode_);
        CalculationTest::TearDown();
    }

    // The stable phases of a complete equilibrium at x(Sn) = X and T.
    static Names stable_at(double t, double x) { return stable_phases_at(t, x); }

    // The scan: the fields in order and the first composition of each
    // field after the first (to 1e-8, by bisection between scan points).
    static void scan(double t, std::vector<Names>& fields, std::vector<double>& starts) {
        scan_fields([t](double x) { return stable_at(t, x); }, LINE_START, LINE_END, 400, 1e-8, fields, starts, true);
    }

    struct Search {
        std::vector<Names> fields;
        std::vector<double> boundaries;
        int trials = 0;
    };

    // The finder along the line at T.
    static Search search(double t) {
        SET_TEMPERATURE(t);
        pure_component_line();
        double a1 = LINE_START, a2 = LINE_END, a3 = ACCURACY, a6 = 0.0, start = 0.0, end = 0.0;
        int a4 = 0, a5 = 0, ifail = -9, ierr = -9;
        COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, start, end, ifail, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(ifail, 2);  // the end of the range
        Search s;
        s.trials = boundary_finder_state().BOUNDARY_STAGE1_COUNT;
        finder_fields(PHASE_BOUNDARY_COMPOSITION, s.fields, s.boundaries);
        return s;
    }

    WarmStepMode mode_ = WarmStepMode::ON;
};

TEST_F(BoundaryFinderEdge, TheFieldEndsLieWhereADenseScanOfCompleteEquilibriaFindsThemWithTheWarmStepOnAndOff) {
    struct Case {
        double t;
        std::vector<Names> fields;
    };
    const std::vector<Case> cases = {
        {400.0, {{"FCC_A1"}, {"BCT_A5", "FCC_A1"}, {"BCT_A5"}}},
        {470.0, {{"FCC_A1"}, {"FCC_A1", "LIQUID"}, {"LIQUID"}, {"BCT_A5", "LIQUID"}, {"BCT_A5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        std::vector<Names> fields;
        std::vector<double> starts;
        scan(c.t, fields, starts);
        ASSERT_EQ(fields, c.fields);

        Search runs[2];
        for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
            set_warm_step_mode(m);
            reset_warm_step();
            // A complete equilibrium first, so that a warm result is at hand.
            stable_at(c.t, 0.5);
            runs[m == WarmStepMode::ON ? 1 : 0] = search(c.t);
        }
        const Search& s = runs[0];
        ASSERT_EQ(s.fields, c.fields);
        ASSERT_EQ(s.boundaries.size(), starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k) {
            EXPECT_GE(s.boundaries[k], starts[k] - 1e-6) << k;
            // Stage 1 may leave out a phase of 1e-5 of a trial's atoms near its end.
            EXPECT_LE(s.boundaries[k] - starts[k], ACCURACY + 2e-5) << k;
        }
        // The two-phase stretches' ends come from the linear amounts of
        // their phases, two trials a boundary, where halving the line and
        // walking its fields took more than five.
        EXPECT_LE(s.trials, 4 * static_cast<int>(starts.size()) + 5) << s.trials;
        // With the warm step on, trials are stage 2 alone from an earlier
        // trial where that passes the warm step's test: the same fields,
        // trials and brackets, the boundaries apart by rounding.
        EXPECT_EQ(runs[1].fields, s.fields);
        ASSERT_EQ(runs[1].boundaries.size(), s.boundaries.size());
        for (std::size_t k = 0; k < s.boundaries.size(); ++k)
            EXPECT_NEAR(runs[1].boundaries[k], s.boundaries[k], 1e-3 * ACCURACY) << k;
        EXPECT_EQ(runs[1].trials, s.trials);
    }
}

}  // namespace
}  // namespace kv::test
