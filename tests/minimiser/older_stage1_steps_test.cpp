// The older stage-1 steps on small systems built by hand: the bound shifts
// of the infeasibility restart worked out row by row, and the tidy-up's
// sublattice order and copy merges with their amounts summed by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "minimiser/misc_gap_copies.h"
#include "minimiser/older_stage1.h"
#include "minimiser/stage1_fixture.h"
#include "frame/text_file_test_support.h"

namespace kv {
namespace {

using Reals = std::vector<double>;

// Species 1 in a pure phase, 2 and 3 in a solution phase. Rows 1 and 2 are
// the components (the first group), row 3 an added row (the second group):
//   row 1: s1 1, s2 1, s3 0;  row 2: s3 -2;  row 3: s2 1, s3 -1.
class InfeasibilityRestart : public test::Stage1Test {
protected:
    void SetUp() override {
        Stage1Test::SetUp();
        test::define_system({{1, 1, 1, 1}, {2, 4, 1, 1}}, {1.0, 1.0});
        test::prepare_active_system();
        ACTIVE_SYSTEM& a = active_system();
        a.NUMBER_OF_ROWS = 3;
        a.ADDED_ROW_COUNT = 1;
        a.PHASE_TYPE_CODE(1) = 1;
        a.PHASE_TYPE_CODE(2) = 5;
        const double coefficients[3][3] = {{1, 1, 0}, {0, 0, -2}, {0, 1, -1}};
        for (std::size_t l = 1; l <= 3; ++l)
            for (std::size_t s = 1; s <= 3; ++s) a.STOICHIOMETRY(s, l) = coefficients[l - 1][s - 1];
    }

    // One call: P = 3 species, Q = 3 rows.
    struct Call {
        Reals values{1.0, 1.0, 1.0}, lower{0.0, 0.0, 0.0}, bl{10.0, 20.0, 30.0}, bu{11.0, 21.0, 31.0};
        Reals residuals = Reals(9, 0.5);
        std::vector<int> flags{1, 1, 1};
        int allowed = 1, mode = 1, monitor = 0, restarted = -5, failed = -5;
        double worst = -99.0;
        void run() {
            KV_S1NFS(restarted, worst, bl.data(), bu.data(), 3, flags.data(), 3, 3, allowed, values.data(),
                     lower.data(), mode, monitor, residuals.data(), 9, failed);
        }
        // Bound moves of row l: bl and bu move alike.
        double moved(int l) const {
            const double from[] = {10.0, 20.0, 30.0};
            EXPECT_NEAR(bu[l - 1] - bl[l - 1], 1.0, 1e-15) << l;
            return bl[l - 1] - from[l - 1];
        }
    };
};

TEST_F(InfeasibilityRestart, NoRestartWithoutItsFlag) {
    Call c;
    c.allowed = 0;
    c.values[2] = -1.0;
    c.run();
    EXPECT_EQ(c.failed, 1);
    EXPECT_EQ(c.worst, -99.0);
    EXPECT_EQ(c.restarted, -5);
    EXPECT_EQ(c.bl, (Reals{10.0, 20.0, 30.0}));
    EXPECT_EQ(c.flags, (std::vector<int>{1, 1, 1}));
}

TEST_F(InfeasibilityRestart, NothingBelowItsLimitClearsTheFlagOnly) {
    Call c;
    c.residuals = {0.1, -0.3, 0.2, -0.05, 0.0, 1.0, 2.0, -0.25, 0.0};
    c.run();
    EXPECT_EQ(c.failed, 0);
    EXPECT_EQ(c.allowed, 0);
    EXPECT_EQ(c.restarted, 1);
    EXPECT_EQ(c.worst, 0.3);
    EXPECT_EQ(c.bl, (Reals{10.0, 20.0, 30.0}));
    EXPECT_EQ(c.flags, (std::vector<int>{1, 1, 1}));
    Call positive;  // no residual below 0: the largest violation is 0
    positive.run();
    EXPECT_EQ(positive.worst, 0.0);
}

TEST_F(InfeasibilityRestart, ShallowViolationsShiftTheRows) {
    // s2 by o2 = -5e-7 and s3 by o3 = -1e-6 (below lower limits of 0.5):
    //   row 1: -2 o2 |1| = +1e-6;  row 2: -2 o3 |-2| = +4e-6, flags cleared;
    //   row 3 (flag 1): s2 has A = 1 >= 0 and is skipped, s3 gives
    //   -2 o3 (-1) = -2e-6.
    Call c;
    c.lower = {0.0, 0.5, 0.5};
    c.values = {0.2, 0.5 - 5e-7, 0.5 - 1e-6};
    c.run();
    EXPECT_EQ(c.failed, 0);
    EXPECT_EQ(c.allowed, 0);
    EXPECT_NEAR(c.moved(1), 1e-6, 1e-13);
    EXPECT_NEAR(c.moved(2), 4e-6, 1e-13);
    EXPECT_NEAR(c.moved(3), -2e-6, 1e-13);
    EXPECT_EQ(c.flags, (std::vector<int>{0, 0, 1}));
    // With the row flag of row 3 clear, s2 shifts it too: -2 o2 (1) = +1e-6.
    Call d = Call{};
    d.lower = c.lower;
    d.values = c.values;
    d.flags = {1, 1, 0};
    d.run();
    EXPECT_NEAR(d.moved(3), 1e-6 - 2e-6, 1e-13);
}

TEST_F(InfeasibilityRestart, DeepViolationsByMode) {
    struct Case {
        const char* what;
        int mode, nset, ifreemethod;
        bool refused;
    };
    const Case cases[] = {
        {"mode 1", 1, 0, 0, true},
        {"mode 1 with a set but another method", 1, 1, 2, true},
        {"mode 1, set and method 1", 1, 1, 1, false},
        {"mode 0", 0, 0, 0, false},
        {"mode 2", 2, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        stage1_data().NSET = k.nset;
        stage1_data().IFREEMETHOD = k.ifreemethod;
        // s2 shallow (-5e-7), then s3 deep (-3e-6).
        Call c;
        c.mode = k.mode;
        c.lower = {0.0, 0.5, 0.5};
        c.values = {0.2, 0.5 - 5e-7, 0.5 - 3e-6};
        c.run();
        EXPECT_EQ(c.failed, k.refused ? 1 : 0);
        EXPECT_EQ(c.allowed, k.refused ? 1 : 0);
        EXPECT_EQ(c.restarted, 1);
        EXPECT_NEAR(c.moved(1), 1e-6, 1e-13);  // s2's shift is made either way
        EXPECT_NEAR(c.moved(2), k.refused ? 0.0 : 12e-6, 1e-13);
    }
}

TEST_F(InfeasibilityRestart, WhatCountsAsAViolation) {
    ACTIVE_SYSTEM& a = active_system();
    // A pure condensed phase counts its value, not its distance to the limit.
    {
        Call c;
        c.values = {-1e-7, 1.0, 1.0};
        c.lower = {5.0, 0.0, 0.0};
        c.run();
        EXPECT_NEAR(c.moved(1), 2e-7, 1e-15);
        Call d;
        d.values = {0.1, 1.0, 1.0};
        d.lower = {5.0, 0.0, 0.0};
        d.run();
        EXPECT_EQ(d.moved(1), 0.0);
    }
    // A species out of play is passed over.
    {
        a.SPECIES_IN_PLAY(3) = 0;
        Call c;
        c.values[2] = -1.0;
        c.run();
        EXPECT_EQ(c.failed, 0);
        EXPECT_EQ(c.moved(2), 0.0);
        a.SPECIES_IN_PLAY(3) = 1;
    }
    // The first species of an aqueous phase counts with the water offset.
    {
        a.PHASE_TYPE_CODE(2) = 6;
        system_definition().AQUEOUS_OFFSET_AMOUNT = 55.5;
        Call c;
        c.mode = 0;
        c.values = {1.0, -1.0, 1.0};
        c.run();
        EXPECT_EQ(c.moved(1), 0.0);
        system_definition().AQUEOUS_OFFSET_AMOUNT = 0.0;
        Call d;
        d.mode = 0;
        d.values = {1.0, -1.0, 1.0};
        d.run();
        EXPECT_NEAR(d.moved(1), 2.0, 1e-15);
    }
}

TEST_F(InfeasibilityRestart, TheRestartLine) {
    struct Case {
        int trace, monitor;
        bool written;
    };
    const Case cases[] = {{2, 0, true}, {1, 0, false}, {1, 1, true}, {0, 19999, true}, {0, 20000, false}, {3, 25000, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.trace) + "/" + std::to_string(k.monitor));
        stage1_data().TRACE_LEVEL = k.trace;
        Call c;
        c.monitor = k.monitor;
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        c.run();
        // A list-directed record: a blank, then the text with its own blank.
        EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT), k.written ? "  Infeasibility restart\n" : "");
    }
}

class OlderTidyUp : public test::Stage1Test {
protected:
    // An immiscible phase of H species with COPIES copies.
    static void copies_of(int h, int copies) {
        test::define_system({{h, 4, 1 - copies, 1}}, {1.0});
        test::prepare_active_system();
    }
    // A model-16 phase of two-constituent sublattices with these site numbers.
    static void ordering_phase(const Reals& sites) {
        const int k = static_cast<int>(sites.size());
        test::define_system({{2 * k, 16, 1, 1}}, {1.0});
        test::store_sublattices(16, 1, std::vector<int>(static_cast<std::size_t>(k), 2), sites, {});
        test::prepare_active_system();
    }
    struct Call {
        Reals x, y;
        Reals reset = Reals(20, 0.0);
        int offset = 0, changed = -5, stop = -5;
        void run() {
            OLD_KV_S1OMISC(static_cast<int>(x.size()), x.data(), changed, nullptr, reset.data(), offset, 0.0, 0.0,
                           y.data(), 0.0, 0.0, stop);
        }
    };
};

TEST_F(OlderTidyUp, EquivalentSublatticesBySiteNumber) {
    // Measures of the normalised blocks: (0.1, 0.9) 1.019, (0.9, 0.1) 1.011.
    struct Case {
        double second_site;
        int isame;
    };
    const Case cases[] = {{1.0000005, 2}, {1.00001, 1}, {1.0, 2}};
    stage1_data().TRACE_LEVEL = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.second_site);
        ordering_phase({1.0, k.second_site});
        Call c;
        c.x = {0.45, 0.05, 0.05, 0.45};
        c.y = Reals(4, -1.0);
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        c.run();
        const std::vector<std::string> lines = test::lines_of(unit_capture_end(test::TEST_RESULTS_UNIT));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("  Phase certified, isame", 0), 0u);
        EXPECT_EQ(lines[0].back(), static_cast<char>('0' + k.isame));
        EXPECT_EQ(c.stop, 0);
        if (k.isame == 1) {
            EXPECT_EQ(c.changed, 0);
            EXPECT_EQ(c.x, (Reals{0.45, 0.05, 0.05, 0.45}));
            EXPECT_EQ(c.y, Reals(4, -1.0));
            continue;
        }
        EXPECT_EQ(c.changed, 1);
        EXPECT_EQ(c.x, (Reals{0.05, 0.45, 0.45, 0.05}));
        EXPECT_NEAR(c.y[0], 0.1, 1e-15);
        EXPECT_NEAR(c.y[1], 0.9, 1e-15);
        EXPECT_NEAR(c.y[2], 0.9, 1e-15);
        EXPECT_NEAR(c.y[3], 0.1, 1e-15);
        ASSERT_EQ(lines.size(), 3u);  // one line per place
        EXPECT_EQ(lines[1].rfind("  j,icf(j),XMEAS(IMAX)", 0), 0u);
    }
}

TEST_F(OlderTidyUp, EverySublatticeIsPlacedOnce) {
    // Three equivalent sublattices, the middle one empty: measures 1.019,
    // 0 and 1.012, so the order is 1, 3, 2 and no amount is lost or doubled.
    ordering_phase({1.0, 1.0, 1.0});
    Call c;
    c.x = {0.02, 0.18, 0.0, 0.0, 0.4, 0.1};
    c.y = Reals(6, -1.0);
    c.run();
    EXPECT_EQ(c.x, (Reals{0.02, 0.18, 0.4, 0.1, 0.0, 0.0}));
    EXPECT_NEAR(c.y[0], 0.1, 1e-15);
    EXPECT_NEAR(c.y[1], 0.9, 1e-15);
    EXPECT_NEAR(c.y[2], 0.8, 1e-15);
    EXPECT_NEAR(c.y[3], 0.2, 1e-15);
    EXPECT_EQ(c.y[4], 0.0);
    EXPECT_EQ(c.y[5], 0.0);
}

TEST_F(OlderTidyUp, FiveEquivalentSublatticesStopBeforeAnyChange) {
    ordering_phase({1.0, 1.0, 1.0, 1.0, 1.0});
    Call c;
    c.x = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    c.y = Reals(10, -1.0);
    const Reals x0 = c.x;
    c.run();
    EXPECT_EQ(c.stop, 1);
    EXPECT_EQ(c.changed, 0);
    EXPECT_EQ(c.x, x0);
    EXPECT_EQ(c.y, Reals(10, -1.0));
}

TEST_F(OlderTidyUp, TwoCopiesByThePairTest) {
    // Fractions 0.30 and 0.31 differ by 0.01/0.61 = 0.0164 relative: more
    // than 0.005 when both amounts are at least 5e-4 mol, not more than 0.05
    // when both lie between 5e-5 and 5e-4.
    copies_of(2, 2);
    struct Case {
        Reals x;
        bool merged;
    };
    const Case cases[] = {
        {{0.3, 0.7, 0.31, 0.69}, false},
        {{1e-4, 2e-4, 1e-4, 2e-4}, true},
        {{1e-5, 2e-4, 1e-5, 2e-4}, true},  // below 5e-5 the tolerance is 0.5
    };
    for (const Case& k : cases) {
        Call c;
        c.x = k.x;
        c.y = {0.30, 0.70, 0.31, 0.69};
        c.run();
        EXPECT_EQ(c.changed, k.merged ? 1 : 0) << k.x[0];
    }
    // Merging leaves 1e-12 in the second copy and adds the rest to the first.
    Call c;
    c.x = {0.3, 0.7, 0.2, 0.5};
    c.y = {0.3, 0.7, 0.3, 0.7};
    c.run();
    EXPECT_EQ(c.changed, 1);
    EXPECT_DOUBLE_EQ(c.x[0], 0.3 + 0.2 - 1e-12);
    EXPECT_DOUBLE_EQ(c.x[1], 0.7 + 0.5 - 1e-12);
    EXPECT_EQ(c.x[2], 1e-12);
    EXPECT_EQ(c.x[3], 1e-12);
    // A species out of play, or without an amount in the second copy, stays.
    active_system().SPECIES_IN_PLAY(4) = 0;
    Call d;
    d.x = {0.3, 0.7, 0.0, 0.5};
    d.y = {0.3, 0.7, 0.3, 0.7};
    d.run();
    EXPECT_EQ(d.x, (Reals{0.3, 0.7, 0.0, 0.5}));
    EXPECT_EQ(d.changed, 0);
}

TEST_F(OlderTidyUp, ThreeCopies) {
    // One species per copy, amounts 0.5, 0.2, 0.1; the reset values of the
    // species positions from OFFSET + 1 on.
    copies_of(1, 3);
    const Reals same{0.5, 0.5, 0.5}, third_differs{0.5, 0.5, 0.9}, first_differs{0.1, 0.5, 0.5};
    struct Case {
        const char* what;
        Reals y, want;
    };
    const Case cases[] = {
        // All three: copy 1 takes all less 2e-12, copy 3 keeps 1e-12, copy 2
        // the reset value of position 3 (the third copy's species).
        {"all alike", same, {0.8 - 2e-12, 7.0, 1e-12}},
        {"1 and 2 alike", third_differs, {0.7 - 1e-12, 1e-12, 0.1}},
        {"2 and 3 alike", first_differs, {0.5, 0.3 - 1e-12, 1e-12}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Call c;
        c.x = {0.5, 0.2, 0.1};
        c.y = k.y;
        c.offset = 2;
        c.reset = {0.0, 0.0, 5.0, 6.0, 7.0};
        c.run();
        EXPECT_EQ(c.changed, 1);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c.x[i], k.want[i]) << i;
    }
    // Without any amount in the first copy nothing moves.
    Call c;
    c.x = {0.0, 0.2, 0.1};
    c.y = same;
    c.run();
    EXPECT_EQ(c.x, (Reals{0.0, 0.2, 0.1}));
    EXPECT_EQ(c.changed, 0);
}

}  // namespace
}  // namespace kv
