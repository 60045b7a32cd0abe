// The phase-boundary finder's trials on a composition line with stage 2
// alone from an earlier trial (the warm step on) and without (stages 1 and
// 2 at every trial),
// against phase boundaries found independently: a dense scan of complete
// equilibria refined by bisection. On the Pb-Sn edge the lever rule is
// exact in a two-phase field, so the linear estimate of where a field ends
// is the boundary itself, to rounding: a trial placed there would have a
// phase amount of zero and take either side. The two searches must find
// the same fields, their boundaries apart by far less than the accuracy,
// each boundary past the change by at most the accuracy.
#include "minimiser/boundary_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

using Names = std::vector<std::string>;

struct Search {
    std::vector<Names> fields;
    std::vector<double> boundaries;
    int trials = 0, warm = 0, kept = 0;
};

// The fields and boundaries of the last search, and its trials.
Search stored(double (*boundary)(const int&)) {
    Search s;
    const BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    s.trials = f.BOUNDARY_STAGE1_COUNT;
    s.warm = f.WARM_TRIALS;
    s.kept = f.WARM_KEPT;
    finder_fields(boundary, s.fields, s.boundaries);
    return s;
}

class BoundaryFinderWarmTrial : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        mode_ = warm_step_mode();
        load_system("minimiser/data/pbsn.mpi", 400.0, {0.7, 0.3});
    }
    void TearDown() override {
        set_warm_step_mode(mode_);
        CalculationTest::TearDown();
    }
    // The search in both modes, each after a complete equilibrium of its own.
    template <typename Run>
    void both(Run run, Search& off, Search& on) {
        for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
            set_warm_step_mode(m);
            reset_warm_step();
            (m == WarmStepMode::ON ? on : off) = run();
        }
    }
    WarmStepMode mode_ = WarmStepMode::ON;
};

TEST_F(BoundaryFinderWarmTrial, CompositionLineFieldsAreTheScansWithTheWarmStepOnAndOff) {
    constexpr double ACCURACY = 0.001, FROM = 0.001, TO = 0.999;
    struct Case {
        double t;
        std::vector<Names> fields;
    };
    // Below the eutectic, just above it, and where the liquid meets bct.
    const std::vector<Case> cases = {
        {350.0, {{"FCC_A1"}, {"BCT_A5", "FCC_A1"}, {"BCT_A5"}}},
        {460.0, {{"FCC_A1"}, {"FCC_A1", "LIQUID"}, {"LIQUID"}, {"BCT_A5", "LIQUID"}, {"BCT_A5"}}},
        {490.0, {{"FCC_A1"}, {"FCC_A1", "LIQUID"}, {"LIQUID"}, {"BCT_A5", "LIQUID"}, {"BCT_A5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        std::vector<Names> fields;
        std::vector<double> starts;
        scan_fields([&](double x) { return stable_phases_at(c.t, x); }, FROM, TO, 200, 1e-8, fields, starts);
        ASSERT_EQ(fields, c.fields);
        Search off, on;
        both(
            [&] {
                stable_phases_at(c.t, 0.5);
                SET_TEMPERATURE(c.t);
                pure_component_line();
                double a1 = FROM, a2 = TO, a3 = ACCURACY, a6 = 0.0, start = 0.0, end = 0.0;
                int a4 = 0, a5 = 0, ifail = -9, ierr = -9;
                COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, start, end, ifail, ierr);
                EXPECT_EQ(ierr, 0);
                EXPECT_EQ(ifail, 2);
                return stored(PHASE_BOUNDARY_COMPOSITION);
            },
            off, on);
        for (const Search* s : {&off, &on}) {
            ASSERT_EQ(s->fields, c.fields);
            ASSERT_EQ(s->boundaries.size(), starts.size());
            for (std::size_t k = 0; k < starts.size(); ++k) {
                EXPECT_GE(s->boundaries[k], starts[k] - 1e-6) << k;
                EXPECT_LE(s->boundaries[k] - starts[k], ACCURACY + 1e-6) << k;
            }
        }
        // The same brackets: the boundaries apart by rounding only, not by a
        // step to either side of an estimate that lies on the boundary.
        for (std::size_t k = 0; k < starts.size(); ++k)
            EXPECT_NEAR(on.boundaries[k], off.boundaries[k], 1e-3 * ACCURACY) << k;
        EXPECT_EQ(on.trials, off.trials);
        // With the warm step off stage 2 alone runs only after stages 1 and
        // 2 of a trial, to bring in a phase they left out; with it on every
        // trial after the first starts with it, and many are kept.
        EXPECT_LT(off.warm, on.warm);
        EXPECT_GE(on.warm, on.trials - 1);
        EXPECT_GE(3 * on.kept, on.trials) << on.kept << " of " << on.trials;
    }
}

TEST_F(BoundaryFinderWarmTrial, TemperatureSearchMeetsTheScansChangesWithTheWarmStepOnAndOff) {
    // Pb-Sn at x(Sn) 0.3 from 700 K down (the binary map's start search):
    // liquid, liquid + fcc, fcc, fcc + bct; and at 0.8: liquid, liquid +
    // bct, bct + fcc. Each boundary is the search's first trial of the next
    // field, within the accuracy below the change.
    constexpr double STEP = 0.1, HIGH = 700.0, LOW = 300.0;
    for (const double x : {0.3, 0.8}) {
        SCOPED_TRACE(x);
        std::vector<Names> fields;
        std::vector<double> starts;
        scan_fields([&](double t) { return stable_phases_at(t, x); }, HIGH, LOW, 200, 1e-6, fields, starts);
        ASSERT_GE(fields.size(), 3u);
        Search off, on;
        both(
            [&] {
                stable_phases_at(HIGH, x);
                double a1 = HIGH, a2 = LOW, a3 = STEP, a6 = 0.0, start = 0.0, end = 0.0;
                int a4 = 0, a5 = 0, ifail = -9, ierr = -9;
                COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, a4, a5, a6, start, end, ifail, ierr);
                EXPECT_EQ(ierr, 0);
                return stored(PHASE_BOUNDARY_TEMPERATURE);
            },
            off, on);
        for (const Search* s : {&off, &on}) {
            ASSERT_EQ(s->fields, fields);
            for (std::size_t k = 0; k < starts.size(); ++k) {
                EXPECT_LE(s->boundaries[k], starts[k] + 1e-6) << k;
                EXPECT_GE(s->boundaries[k], starts[k] - STEP - 1e-6) << k;
            }
        }
        // Its trials stay stage 1 alone (they are not prepared again, and
        // stage 1 from the state stage 2 leaves may miss a phase): the same
        // to the bit either way.
        EXPECT_EQ(on.boundaries, off.boundaries);
        EXPECT_EQ(on.warm, 0);
    }
}

}  // namespace
}  // namespace kv::test
