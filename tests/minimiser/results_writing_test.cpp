/*
 * Checks when VUVUZODEDI_WRITE_RESULTS writes the results listing and to which units, and the
 * values NOTACT gives. The registered listing routine only records its call in a shared list,
 * which the test compares with the state it set. That state (last stage, status, screen switch,
 * trace level) is global, so it is set again before each call.
 */
#include "minimiser/results_writing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interface/calculation_seams.h"
#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

// iprint is not an argument of the listing: it is the trace level read while the listing runs.
struct Call {
    int unit1, unit2, second, iprint;
};
std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}
void listing(double*, const int& lwork, const int& unit1, const int& unit2, const int& second_on) {
    EXPECT_EQ(lwork, WORK_ARRAYS::LWORK);
    calls().push_back({unit1, unit2, second_on, stage1_data().TRACE_LEVEL});
}

class ResultsWriting : public test::PreparationTest {
protected:
    void SetUp() override {
        PreparationTest::SetUp();
        calls().clear();
        set_results_listing(listing);
        calculation_state().LAST_STAGE = 1;
        calculation_conditions().S1STATUS = 0;
        // No case that writes has option -2, so -2 recorded during a call would mean that the
        // option was not put in place.
        stage1_data().TRACE_LEVEL = -2;
    }
};

// The listing is written after a usable stage, from option -1 on; the
// screen part only with the screen output on; the detail level is the
// option while it writes.
TEST_F(ResultsWriting, WhenTheResultsListingIsWritten) {
    struct Case {
        const char* name;
        int option, stage, status;
        bool results, screen, screen_on;
        int calls, unit1, second;
    };
    const int R = test::TEST_RESULTS_UNIT, S = SCREEN;
    const Case cases[] = {
        {"both", 2, 1, 0, true, true, true, 1, R, 1},
        {"screen off", 2, 2, 6, true, true, false, 1, R, 0},
        {"screen alone", -1, 1, 0, false, true, true, 1, S, 0},
        {"nothing wanted", 2, 1, 0, false, true, false, 0, 0, 0},
        {"option -2", -2, 1, 0, true, true, true, 0, 0, 0},
        {"no stage run", 2, 0, 0, true, true, true, 0, 0, 0},
        {"failed stage", 2, 1, 1, true, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        calculation_state().LAST_STAGE = c.stage;
        calculation_conditions().S1STATUS = c.status;
        command_state().SCREEN_OUTPUT_ON = c.screen_on ? KV_TRUE : KV_FALSE;
        VUVUZODEDI_WRITE_RESULTS(c.option, c.results, c.screen);
        // A wrong count ends the test here, before calls()[0] could be read from an empty list.
        ASSERT_EQ(static_cast<int>(calls().size()), c.calls);
        EXPECT_EQ(stage1_data().TRACE_LEVEL, -2);
        if (c.calls == 0) continue;
        EXPECT_EQ(calls()[0].unit1, c.unit1);
        // unit2 is the screen in each call; second tells whether it is used. With the screen
        // alone, unit1 is already the screen and second is 0.
        EXPECT_EQ(calls()[0].unit2, S);
        EXPECT_EQ(calls()[0].second, c.second);
        EXPECT_EQ(calls()[0].iprint, c.option);
    }
    // Without a registered listing the call says that it is not built.
    set_results_listing(nullptr);
    calculation_conditions().S1STATUS = 0;
    VUVUZODEDI_WRITE_RESULTS(0, true, false);
    EXPECT_TRUE(is_true(TEST_ERROR(CALCULATION_NOT_BUILT_CODE)));
}

// The notional activity of a phase that is not present, from its driving values.
TEST_F(ResultsWriting, TheNotionalActivity) {
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_PHASES = 2;
    a.PHASE_TYPE_CODE(1) = 1;
    a.PHASE_SPECIES_COUNT(1) = 1;
    // exp(-d) for a driving value d from 0 on, so 0.5 gives about 0.607; a negative one gives 0.
    // At 170 exp(-d) is still about 1.5e-74, which EXPECT_DOUBLE_EQ tells from 0, so an exact 0 is
    // needed.
    const double cases[][2] = {{0.0, 1.0}, {-0.01, 0.0}, {0.5, std::exp(-0.5)}, {170.0, 0.0}};
    for (const auto& c : cases) {
        a.SPECIES_DRIVING_VALUE(1) = c[0];
        double activity = -1.0;
        NOTACT(1, 1, 1, activity);
        EXPECT_DOUBLE_EQ(activity, c[1]) << c[0];
    }
}

}  // namespace
}  // namespace kv
