// The tie-line search beyond a boundary: its direction and first trials,
// the outward steps and halvings through a scripted calculation, and the
// far tie line of the A-B liquid with AB against x(1 - x) = exp(G(AB)/RT).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mapping/binary/binary_run.h"
#include "mapping/binary/tie_line_search.h"
#include "mapping/binary/binary_calculation_support.h"

namespace kv::test::binary {
namespace {

constexpr auto xs = compositions;

struct Search {
    CompositionPair found;
    std::int32_t outcome = -9, direction = 0;
};

class TieLineSearch : public BinaryTest {
protected:
    /// Pb-Sn with a result list of LIQUID, BCT_A5, FCC_A1 (positions 1 to 3).
    void SetUp() override {
        BinaryTest::SetUp();
        load_pbsn(500.0, 0.3);
        write_result({{{"LIQUID", 0.5, 0.5}, {"BCT_A5", 0, 0, false}, {"FCC_A1", 0.8, 0.2}}});
    }
    Search search(const CompositionPair& given, const CompositionPair& reference, float t = 500.0f, int p1 = 1,
                  int p2 = 3) {
        Search s;
        s.found(1) = s.found(2) = -1.0f;
        PhasePair phases;
        phases(1) = p1;
        phases(2) = p2;
        XSTEP(given, reference, t, phases, s.found, s.outcome, s.direction);
        return s;
    }
    /// Scripted results in turn: NAMES(i) alone for the i-th call, two
    /// phases for a name "both"; the last one repeats.
    static void results(std::vector<std::string> names) {
        script = [names](const Call&) {
            const std::string& n = names[std::min(calls.size(), names.size()) - 1];
            if (n == "both") return ScriptedResult{{{"LIQUID", 0.4, 0.6}, {"FCC_A1", 0.8, 0.2}}};
            return ScriptedResult{{{n, 0.5, 0.5}}};
        };
    }
    /// x(2) of every trial, whose component 1 holds the rest of 1 mol.
    static std::vector<double> trials() {
        std::vector<double> x;
        for (const Call& c : calls) {
            EXPECT_DOUBLE_EQ(c.amount_1, 1.0 - c.amount_2);
            x.push_back(c.amount_2);
        }
        return x;
    }
};

void expect_trials(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(TieLineSearch, ItSearchesAwayFromTheReferenceFromTheEndOnThatSide) {
    struct Case {
        const char* what;
        CompositionPair given, reference;
        std::vector<std::string> results;
        int direction;
        std::vector<double> trials;
    } cases[] = {
        {"reference below", xs(0.30f, 0.40f), xs(0.1f, 0.3f), {"both"}, 1, {0.42}},
        {"reference above", xs(0.30f, 0.40f), xs(0.4f, 0.6f), {"both"}, -1, {0.28}},
        // Equal compositions: +1 starts from phase 1 (LIQUID) and steps on
        // while LIQUID is found; -1 from phase 2 (FCC_A1), so LIQUID alone
        // means the step went through the field and halves back.
        {"equal, upwards", xs(0.35f, 0.35f), xs(0.1f, 0.3f), {"LIQUID", "both"}, 1, {0.37, 0.39}},
        {"equal, downwards", xs(0.35f, 0.35f), xs(0.4f, 0.6f), {"LIQUID", "both"}, -1, {0.33, 0.34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results(c.results);
        calls.clear();
        const Search s = search(c.given, c.reference);
        EXPECT_EQ(s.direction, c.direction);
        EXPECT_EQ(s.outcome, 1);
        EXPECT_EQ(s.found(1), 0.6f);
        EXPECT_EQ(s.found(2), 0.2f);
        expect_trials(trials(), c.trials);
    }
}

TEST_F(TieLineSearch, OutwardStepsHalvingsAndTheirLimits) {
    struct Case {
        const char* what;
        CompositionPair given;
        std::vector<std::string> results;
        int outcome;
        std::vector<double> trials;
    } cases[] = {
        {"the start phase persists over nine steps", xs(0.30f, 0.40f), {"FCC_A1"}, 0,
         {0.42, 0.44, 0.46, 0.48, 0.50, 0.52, 0.54, 0.56, 0.58}},
        {"through the field, then back on the start side", xs(0.30f, 0.40f), {"LIQUID", "FCC_A1", "both"}, 1,
         {0.42, 0.41, 0.415}},
        {"nine halvings without a tie line", xs(0.30f, 0.40f), {"LIQUID"}, 0,
         {0.42, 0.41, 0.405, 0.4025, 0.40125, 0.400625, 0.4003125, 0.40015625, 0.400078125, 0.4000390625}},
        {"no phase", xs(0.30f, 0.40f), {"none"}, 0, {0.42}},
        {"out of the composition range at once", xs(0.30f, 0.99f), {"both"}, -1, {}},
        {"out of the range after a step", xs(0.30f, 0.97f), {"FCC_A1"}, -1, {0.99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.results[0] == "none")
            script = [](const Call&) { return ScriptedResult{{{"LIQUID", 0.5, 0.5, false}}}; };
        else
            results(c.results);
        calls.clear();
        const Search s = search(c.given, xs(0.1f, 0.3f));
        EXPECT_EQ(s.outcome, c.outcome);
        if (c.outcome != 1) {
            EXPECT_EQ(s.found(1), -1.0f);
        }
        expect_trials(trials(), c.trials);
    }
}

TEST_F(TieLineSearch, ClassesAndSwitchesAreThoseBeforeAfterEveryOutcome) {
    // FCC_A1 with a classified miscibility gap keeps its class for the search.
    system_definition().PHASE_CLASS(3) = -1;
    system_definition().PHASE_MISC(3) = 1;
    struct Case {
        const char* what;
        ScriptedResult result;
        int outcome, status, inform;
    } cases[] = {
        {"found", {{{"LIQUID", 0.4, 0.6}, {"FCC_A1", 0.8, 0.2}}}, 1, 0, 0},
        {"failed", {{}, 3, 9}, 0, 3, 9},
        {"interrupted", {{{"LIQUID", 0.4, 0.6}}, 0, -2}, 0, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_result({{{"LIQUID", 0.5, 0.5}, {"BCT_A5", 0, 0, false}, {"FCC_A1", 0.8, 0.2}, {"FCC_A1", 0.1, 0.9}}});
        SET_TEMPERATURE(480.0);
        calculation_state().PRVSOL = KV_TRUE;
        const Settings before = settings();
        script = [&](const Call&) { return c.result; };
        calls.clear();
        const Search s = search(xs(0.30f, 0.40f), xs(0.1f, 0.3f), 500.0f);
        EXPECT_EQ(s.outcome, c.outcome);
        EXPECT_EQ(calculation_conditions().S1STATUS, c.status);
        EXPECT_EQ(calculation_conditions().IERR, c.inform);
        ASSERT_EQ(calls.size(), 1u);
        // During the search: only the phases named like the pair, at T.
        EXPECT_EQ(calls[0].phase_classes, (std::vector<int>{1, 0, -1}));
        EXPECT_EQ(calls[0].temperature, 500.0);
        EXPECT_FALSE(calls[0].full_result_start || calls[0].previous_result_start);
        EXPECT_EQ(settings(), before);
        EXPECT_TRUE(switches_clear());
    }
}

TEST_F(TieLineSearch, TheFarTieLineOfTheABLiquidWithAB) {
    load_ab(800.0, 0.3);
    const Point given = point_at(800.0f, 0.3);
    ASSERT_EQ(given.count, 2);
    const double low = ab_liquidus(800.0);
    EXPECT_NEAR(low, 0.16387, 1e-5);
    EXPECT_NEAR(given.x(1), low, 1e-5);
    EXPECT_NEAR(given.x(2), 0.5, 1e-6);
    calls.clear();
    const Search s = search(given.x, xs(0.15f, 0.25f), 800.0f, given.phases(1), given.phases(2));
    EXPECT_EQ(s.direction, 1);
    EXPECT_EQ(s.outcome, 1);
    expect_trials(trials(), {0.52});
    EXPECT_NEAR(s.found(1), 1.0 - low, 1e-4);
    EXPECT_NEAR(s.found(1), 0.83613, 1e-4);
    EXPECT_NEAR(s.found(2), 0.5, 1e-6);
    EXPECT_TRUE(switches_clear());
}

}  // namespace
}  // namespace kv::test::binary
