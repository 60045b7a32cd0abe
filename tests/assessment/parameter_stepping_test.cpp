// The stepping table of the assessment on the Pb-Sn experiments: the
// objective at each step against the formula of the experiments, a tag that
// follows the stepped one, the two-parameter table's blocks, the choice of
// the stepped tags, the application variables and the refusals.
#include "assessment/parameter_stepping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/assessment_test_support.h"
#include "assessment/optimisation_run.h"
#include "frame/error_store.h"
#include "frame/user_variables.h"

using namespace kv;

namespace {

class ParameterStepping : public test::AssessmentTest {
protected:
    void SetUp() override {
        AssessmentTest::SetUp();
        tag_liquid_term();
        test::write_file("empty.mac", "");
        modified_parameters().SLOT(1).KIND = 2;
        modified_parameters().SLOT(1).OFFSET = 0.0;
        INIT_ERROR();
    }
    void TearDown() override {
        command_state().ABORT_FLAG.store(KV_FALSE);
        AssessmentTest::TearDown();
    }
    /// A further slot of PARAMETER: KIND, LINK, SCALE.
    static void add_slot(int parameter, int kind, int link, double scale = 1.0) {
        MODIFIED_PARAMETERS& m = modified_parameters();
        MODIFIED_PARAMETER& s = m.SLOT(static_cast<std::size_t>(++m.COMMITTED));
        s.PARAMETER = parameter;
        s.KIND = kind;
        s.LINK = link;
        s.OFFSET = 0.0;
        s.SCALE = scale;
    }
    /// TAGSTEP with N steps on the experiments of FILE: the screen lines.
    std::vector<std::string> step(int n, const std::string& file = "pbsn_experiments.mac") {
        module_state().RUN_LENGTH = n;
        module_state().EXPERIMENT_FILE_NAME = file;
        std::string keyboard;
        for (int k = 0; k < 200; ++k) keyboard += keyboard_;
        unit_feed_input(KEYBOARD, keyboard);
        take(SCREEN);
        TAGSTEP();
        return lines_of(take(SCREEN));
    }
    /// The rows of the one-parameter table (four E14.6 fields; the
    /// evaluations' own screen lines stand between them).
    static std::vector<std::vector<double>> rows(const std::vector<std::string>& lines) {
        std::vector<std::vector<double>> found;
        for (const std::string& l : lines) {
            bool row = l.size() == 56;
            for (std::size_t c = 0; c < 4 && row; ++c) row = l[14 * c + 10] == 'E';
            if (!row) continue;
            std::vector<double> values;
            for (std::size_t c = 0; c < 4; ++c) values.push_back(std::stod(l.substr(14 * c, 14)));
            found.push_back(values);
        }
        return found;
    }
};

// Scale 500 and 10 steps: -500, -400, ..., 500; each objective is the MWSE
// of the five experiments with the term moved by the step.
TEST_F(ParameterStepping, OneTagIsSteppedOverItsRangeAndTheObjectiveFollowsTheExperiments) {
    modified_parameters().SLOT(1).SCALE = 500.0;
    const auto table = rows(step(10));
    ASSERT_EQ(table.size(), 11u);
    for (std::size_t k = 0; k < table.size(); ++k) {
        const double v = -500.0 + 100.0 * static_cast<double>(k);
        SCOPED_TRACE(v);
        EXPECT_NEAR(table[k][0], v, 1e-9);
        EXPECT_NEAR(table[k][1], v, 1e-9);
        EXPECT_NEAR(table[k][2], test::LIQUID_L0 + v, 1e-3);
        const double want = test::experiments_mwse(v);
        EXPECT_NEAR(table[k][3], want, 1e-5 * want + 1e-4);
    }
    EXPECT_EQ(table[5][0], 0.0);
    // The last step's values, and every addition back at its start.
    EXPECT_NEAR(GETNUM("TOTAL_TAG_VALUE"), test::LIQUID_L0 + 500.0, 1e-9);
    EXPECT_NEAR(GETNUM("TAG_OBJ"), test::experiments_mwse(500.0), 1e-5 * test::experiments_mwse(500.0));
    EXPECT_EQ(addition(test::LIQUID_L0_TAG), 0.0);
}

// Tag 49, the T coefficient of the same term, follows tag 48: a step v
// moves L0 by v + 700 v at 700 K; afterwards it is back at its own value.
TEST_F(ParameterStepping, ALinkedTagMovesWithTheSteppedOneAndReturns) {
    ASSERT_NEAR(data_file_value(49), 1.46424, 1e-9);
    modified_parameters().SLOT(1).SCALE = 0.5;
    add_slot(49, 0, test::LIQUID_L0_TAG);
    const auto table = rows(step(10));
    ASSERT_EQ(table.size(), 11u);
    for (std::size_t k = 0; k < table.size(); ++k) {
        const double v = -0.5 + 0.1 * static_cast<double>(k);
        SCOPED_TRACE(v);
        EXPECT_NEAR(table[k][0], v, 1e-9);
        const double want = test::experiments_mwse(701.0 * v);
        EXPECT_NEAR(table[k][3], want, 1e-5 * want + 1e-4);
    }
    EXPECT_EQ(addition(49), 0.0);
    EXPECT_EQ(addition(test::LIQUID_L0_TAG), 0.0);
}

// Two stepped tags, 10 steps: 11 by 11 values in blocks of 5, 5 and 1
// columns; a third stepped tag takes the place of the second; the
// application variables are left alone.
TEST_F(ParameterStepping, TwoTagsGiveATableInBlocksOfFiveColumns) {
    modified_parameters().SLOT(1).SCALE = 500.0;
    add_slot(49, 2, 0, 0.1);
    add_slot(50, 2, 0, 0.2);
    PUTNUM("TAG_OBJ", 7.0);
    const std::vector<std::string> lines = step(10, "empty.mac");
    EXPECT_EQ(GETNUM("TAG_OBJ"), 7.0);
    std::vector<std::size_t> heads;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].rfind(" Par1\\Par2    ", 0) == 0) heads.push_back(k);
    ASSERT_EQ(heads.size(), 3u);
    const std::size_t columns[] = {5, 5, 1};
    for (std::size_t b = 0; b < 3; ++b) {
        EXPECT_EQ(lines[heads[b]].size(), 14 + 12 * columns[b]) << lines[heads[b]];
        for (std::size_t r = 1; r <= 11; ++r) EXPECT_EQ(lines[heads[b] + 1 + r].size(), 14 + 12 * columns[b]);
    }
    // The columns run over the third tag's range, -0.2 to 0.2; the rows over the first's, -500 to 500.
    EXPECT_NEAR(std::stod(lines[heads[0]].substr(14, 12)), -0.2, 1e-9);
    EXPECT_NEAR(std::stod(lines[heads[2]].substr(14, 12)), 0.2, 1e-9);
    EXPECT_NEAR(std::stod(lines[heads[0] + 2].substr(0, 12)), -500.0, 1e-9);
    EXPECT_NEAR(std::stod(lines[heads[0] + 12].substr(0, 12)), 500.0, 1e-9);
}

// No stepped tag: one evaluation in the listing mode after the fixed changes.
TEST_F(ParameterStepping, WithoutAStepTheErrorAfterTheFixedAdditionsIsShown) {
    modified_parameters().SLOT(1).KIND = 1;
    modified_parameters().SLOT(1).OFFSET = 1000.0;
    const std::vector<std::string> lines = step(10);
    bool found = false;
    for (const std::string& l : lines) {
        if (l.rfind(" Sum of squares of errors after fixed additions/Sum of weights ", 0) != 0) continue;
        found = true;
        const double f = std::stod(l.substr(63));
        EXPECT_NEAR(f, test::experiments_mwse(1000.0), 1e-5 * f);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(addition(test::LIQUID_L0_TAG), 1000.0);
}

// A step count below 1, or above 99 with two stepped tags, is refused
// before any evaluation; an evaluation that fails ends the table with 4999
// and takes its step back.
TEST_F(ParameterStepping, RefusedCountsAndAnInterruptedStep) {
    set_addition(test::LIQUID_L0_TAG, 3.0);
    EXPECT_TRUE(step(0, "missing.mac").empty());
    EXPECT_EQ(command_state().ERROR_CODE, STEP_COUNT_REFUSED);
    EXPECT_EQ(addition(test::LIQUID_L0_TAG), 3.0);
    command_state().ERROR_CODE = 0;
    add_slot(49, 2, 0);
    EXPECT_TRUE(step(100, "missing.mac").empty());
    EXPECT_EQ(command_state().ERROR_CODE, STEP_COUNT_REFUSED);
    command_state().ERROR_CODE = 0;
    modified_parameters().COMMITTED = 1;
    modified_parameters().SLOT(1).SCALE = 5.0;
    const std::vector<std::string> lines = step(10, "missing.mac");
    bool reported = false;
    for (const std::string& l : lines) reported = reported || l.find("Calculation interrupted by user**") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(addition(test::LIQUID_L0_TAG), 0.0);
}

}  // namespace
