/*
 * Feeds chosen solver results to older_stage1_outcome and checks what it leaves behind: the
 * status, the INFORM value, the failure flag GFAIL and the entries of the global error store.
 * Status and INFORM go in and come back through the same variables, while the flag and the entries
 * are read from shared state. A call whose whole store is compared therefore needs INIT_ERROR
 * before it, or entries of an earlier call could be counted too.
 */
#include "minimiser/older_stage1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minimiser/stage1_fixture.h"
#include "minimiser/stage1_pass.h"

namespace kv {
namespace {

using Entries = std::vector<std::pair<int, std::string>>;

class OlderOutcome : public test::Stage1Test {
protected:
    static Entries entries() {
        Entries v;
        const ERROR_STORE& e = error_store();
        // Entries are numbered from 1. Leading blanks survive the trimming, so the expected texts
        // keep theirs.
        for (int i = 1; i <= e.ENTRY_COUNT; ++i) v.emplace_back(e.ENTRY_CODE(i), e.ENTRY_TEXT(i).trimmed_str());
        return v;
    }
};

TEST_F(OlderOutcome, CodesOfTheOlderForm) {
    // With inform 6 the result worsens as ztgnm grows: 0.004 gives status 0 and an empty store,
    // 0.01 gives status 6 with code -117 and GFAIL still 0, and 0.05 gives status 2 with code 124
    // and GFAIL 1.
    struct Case {
        int inform;
        double ztgnm;
        int istage;
        LOGICAL ionic, dilute;
        int status, fail, inform_after;
        Entries store;
    };
    const double h = S1_OPTIMALITY_TOLERANCE;
    const Case cases[] = {
        {6, 0.004, 1, KV_TRUE, KV_TRUE, 0, 0, 6, {}},
        {6, 0.01, 1, KV_TRUE, KV_TRUE, 6, 0, 6, {{-117, "Convergence criteria not satisfied but cannot find lower point"}}},
        {6, 0.05, 1, KV_TRUE, KV_TRUE, 2, 1, 6, {{124, "Convergence criteria not satisfied but cannot find lower point"}}},
        {6, 300000.0 * h, 1, KV_TRUE, KV_TRUE, 6, 0, 6,
         {{-117, "Convergence criteria not satisfied but cannot find lower point"}}},
        // Too many evaluations and both limits broken: three errors, INFORM 17.
        {2, 0.0, 1, KV_FALSE, KV_FALSE, 2, 1, 17,
         {{114, " Too many function evaluations"},
          {114, " Ionic strength limit violated"},
          {114, " Dilute solution model limit violated"}}},
        {7, 0.0, 3, KV_TRUE, KV_TRUE, 6, 0, 7, {}},  // the block only: stage 2 follows
        {3, 0.0, 1, KV_TRUE, KV_TRUE, 2, 1, 3, {{115, " Cycling on constraints in optimization routine"}}},
        {9, 0.0, 1, KV_TRUE, KV_TRUE, 1, 1, 9, {{120, " Phase absent in which fixing value"}}},
        {11, 0.0, 1, KV_TRUE, KV_TRUE, 1, 1, 11, {{123, " A species amount too big compared to component amounts"}}},
        {-2, 0.0, 1, KV_TRUE, KV_TRUE, 1, 1, -2, {{112, " Calculation interrupted by user"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inform << " " << c.ztgnm << " " << c.istage);
        INIT_ERROR();
        int inform = c.inform, status = 0;
        older_stage1_outcome(inform, status, c.ztgnm, c.istage, c.ionic, c.dilute, 0.0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(datafile_state().GFAIL, c.fail);
        EXPECT_EQ(inform, c.inform_after);
        // Compares number, order, codes and texts, so an empty list demands that nothing was
        // stored.
        EXPECT_EQ(entries(), c.store);
    }
}

TEST_F(OlderOutcome, InfeasibilityAndTheInterpolation) {
    // The limit itself counts as large: 1e-4 must say "was large", 9.9e-5 "was small".
    for (const double infeasibility : {1e-4, 9.9e-5}) {
        INIT_ERROR();
        int inform = 4, status = 0;
        older_stage1_outcome(inform, status, 0.0, 1, KV_TRUE, KV_TRUE, infeasibility);
        EXPECT_EQ(status, 1);
        const std::string text = error_store().ENTRY_TEXT(1).trimmed_str();
        EXPECT_NE(text.find(infeasibility >= 1e-4 ? "was large" : "was small"), std::string::npos) << text;
    }
    INIT_ERROR();
    // Here the incoming status carries the failure: 4 with inform 0 must come back as 1 with error
    // 122.
    int inform = 0, status = 4;
    older_stage1_outcome(inform, status, 0.0, 1, KV_TRUE, KV_TRUE, 0.0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    EXPECT_EQ(entries(), (Entries{{122, " Too many iterations in interpolation routine"}}));
}

TEST_F(OlderOutcome, MessageBlocksFollowTheTraceLevel) {
    shared_units().RESULTS_UNIT = test::TEST_RESULTS_UNIT;
    // Level -1 prints the block and -2 suppresses it, but error 119 is stored either way.
    for (const int level : {-1, -2}) {
        stage1_data().TRACE_LEVEL = level;
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        int inform = 8, status = 0;
        older_stage1_outcome(inform, status, 0.0, 1, KV_TRUE, KV_TRUE, 0.0);
        const std::string out = unit_capture_end(test::TEST_RESULTS_UNIT);
        EXPECT_EQ(out.find(" ***Error*** Vuvuzodedi, Stage 1 -") != std::string::npos, level == -1);
        // The store is not cleared between the two passes, so only the newest entry is read.
        EXPECT_EQ(error_store().ENTRY_CODE(error_store().ENTRY_COUNT), 119);
    }
}

}  // namespace
}  // namespace kv
