#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minimiser/stage1_fixture.h"
#include "minimiser/stage1_pass.h"

namespace kv {
namespace {

class Stage1Outcome : public test::Stage1Test {
protected:
    void SetUp() override {
        test::Stage1Test::SetUp();
        stage1_pass_flags() = STAGE1_PASS_FLAGS{};
        test::define_system({{2, 4, 1, 1}, {1, 1, 1, 1}}, {1.0});
        test::prepare_active_system();
    }
    int inform = 0, s1status = 0;
    int lphase[2] = {1, 1};
    void outcome(int in, double ztgnm, bool from_completion = true, int istage = 1) {
        inform = in;
        s1status = 0;
        stage1_outcome(inform, ztgnm, istage, 0, from_completion, lphase, 2, s1status);
    }
    // The entries of the store as (code, text) with warnings negative.
    static std::vector<std::pair<int, std::string>> entries() {
        std::vector<std::pair<int, std::string>> v;
        const ERROR_STORE& e = error_store();
        for (int i = 1; i <= e.ENTRY_COUNT; ++i) v.emplace_back(e.ENTRY_CODE(i), e.ENTRY_TEXT(i).trimmed_str());
        return v;
    }
    using Entries = std::vector<std::pair<int, std::string>>;
};

TEST_F(Stage1Outcome, FinishingCodesOfTheOptimiser) {
    struct Case {
        int inform;
        double ztgnm;
        int istage, status, fail;
        Entries store;
    };
    const Case cases[] = {
        {0, 0.0, 1, 0, 0, {}},
        {6, 0.004, 1, 0, 0, {}},
        {6, 0.01, 1, 6, 0, {{-117, "Less accuracy than normal"}}},
        {6, 0.01, 3, 6, 0, {}},  // stage 2 follows: no warning stored
        {6, 0.05, 1, 2, 1, {{124, "Failed to find sufficient accuracy"}}},
        {3, 0.0, 1, 6, 0, {{-115, "cycling on constraints in optimization routine"}}},
        {12, 0.05, 1, 2, 1, {{114, " Not converging"}}},
        {12, 0.001, 1, 0, 0, {}},
        {2, 0.0, 1, 2, 1, {{114, " too many function evaluations"}}},
        {16, 0.05, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inform << " " << c.ztgnm << " " << c.istage);
        INIT_ERROR();
        stage1_pass_flags() = STAGE1_PASS_FLAGS{};
        datafile_state().GFAIL = 0;
        outcome(c.inform, c.ztgnm, true, c.istage);
        EXPECT_EQ(s1status, c.status);
        EXPECT_EQ(datafile_state().GFAIL, c.fail);
        EXPECT_EQ(entries(), c.store);
    }
}

TEST_F(Stage1Outcome, LimitRowsComeFirst) {
    // An ionic-strength violation with a poor INFORM 12: only its own error.
    stage1_pass_flags().IONIC_OK = KV_FALSE;
    outcome(12, 0.05);
    EXPECT_EQ(inform, 17);
    EXPECT_EQ(s1status, 2);
    EXPECT_EQ(entries(), (Entries{{114, " Ionic strength limit violated"}}));
    // With a dilute-solution violation and no model-18 phase present: a warning.
    INIT_ERROR();
    stage1_pass_flags() = STAGE1_PASS_FLAGS{};
    stage1_pass_flags().IONIC_OK = KV_FALSE;
    stage1_pass_flags().DILUTE_OK = KV_FALSE;
    outcome(0, 0.0);
    EXPECT_EQ(s1status, 6);
    EXPECT_EQ(datafile_state().GFAIL, 0);
    EXPECT_EQ(entries(), (Entries{{114, " Ionic strength limit violated"},
                                  {-114, " Dilute solution model limit violated, however phase not present"}}));
    // A present model-18 phase makes it an error.
    INIT_ERROR();
    stage1_pass_flags() = STAGE1_PASS_FLAGS{};
    stage1_pass_flags().DILUTE_OK = KV_FALSE;
    active_system().PHASE_MODEL_NUMBER(1) = 18;
    outcome(0, 0.0);
    EXPECT_EQ(s1status, 2);
    EXPECT_EQ(entries(), (Entries{{114, " Dilute solution model limit violated"}}));
}

TEST_F(Stage1Outcome, FailuresOfThePass) {
    struct Case {
        int inform;
        double infeasibility;
        Entries store;
    };
    const Case cases[] = {
        {-2, 0.0, {{112, "Calculation interrupted by user"}}},
        {-1, 0.0, {{114, "Failed in model routine"}}},
        {1, 0.0, {{110, "input data wrong"}}},
        {4, 2e-4,
         {{116, "Cannot find a feasible point satisfying abundances, site ratios, charge balance, ionic strength "
                "limits etc, the infeasibility was large"}}},
        {4, 5e-5,
         {{116, "Cannot find a feasible point satisfying abundances, site ratios, charge balance, ionic strength "
                "limits etc, the infeasibility was small"}}},
        {8, 0.0, {{119, "overflow"}}},
        {11, 0.0, {{123, "a species amount too big compared to component amounts"}}},
        // No failure without a word: the accuracy check that gave up after
        // its restart, another code of the minimiser, and a model that failed
        // after the minimiser ended well (the console said only "THE COMMAND
        // FAILED" and the store held nothing).
        {18, 0.0, {{124, "Failed to find sufficient accuracy"}}},
        {13, 0.0, {{114, "Failed in minimiser, exit code 13"}}},
        {0, 0.0, {{114, "Failed in model routine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inform);
        INIT_ERROR();
        stage1_pass_flags() = STAGE1_PASS_FLAGS{};
        stage1_pass_flags().MAX_INFEASIBILITY = c.infeasibility;
        outcome(c.inform, 0.0, false);
        EXPECT_EQ(s1status, 1);
        EXPECT_EQ(datafile_state().GFAIL, 1);
        Entries got = entries();
        for (auto& e : got) e.second = e.second.substr(e.second.find_first_not_of(' '));
        EXPECT_EQ(got, c.store);
    }
    // The mass balance off by more than 1 %: a warning, the result usable.
    INIT_ERROR();
    outcome(19, 0.0, false);
    EXPECT_EQ(s1status, 6);
    EXPECT_EQ(datafile_state().GFAIL, 0);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), -116);
    // The interpolation's codes end as failures with error 122.
    INIT_ERROR();
    inform = 0;
    s1status = 4;
    stage1_outcome(inform, 0.0, 1, 0, true, lphase, 2, s1status);
    EXPECT_EQ(s1status, 1);
    EXPECT_EQ(inform, 2);
    EXPECT_EQ(entries(), (Entries{{122, " too many iterations in interpolation routine"}}));
}

}  // namespace
}  // namespace kv
