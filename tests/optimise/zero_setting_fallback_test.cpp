#include "optimise/zero_setting_fallback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/qn_problem.h"
#include "optimise/quasi_newton.h"

namespace kv {
namespace {

using test::DEBUG_UNIT;
using test::g_quad;
using test::QnProblem;

// Row codes handed to the fallback through the optimiser settings.
class ZeroSettingFallback : public test::QuasiNewtonTest {
protected:
    std::int32_t codes_[3] = {0, 0, 0};
    void mark(int row, int code) {
        codes_[row - 1] = code;
        OPTIMISER_SETTINGS& s = optimiser_settings();
        s.ROW_CODES = codes_;
        s.ROW_CODE_COUNT = 3;
        s.RELAXED_ROW_CODE = 10;
    }
};

// x1 + x2 = 1 and x2 <= 5e-7 with x >= 1e-6 has no solution; with x2 = 0
// it has x = (1, 0), where F = (1-0.5)^2 + (0-0.5)^2 = 0.5. The pre-pass
// sees no zero row, so the fallback must find that x2 is zero: the LP can
// lift x2 only to 5e-7 < 2e-6.
QnProblem upper_limited_problem() {
    QnProblem q(2, 2);
    g_quad.c = {0.5, 0.5};
    q.a(1, 1) = 1.0;
    q.a(2, 1) = 1.0;
    q.a(2, 2) = 1.0;
    q.general(1, 0, 1.0, 1.0);
    q.general(2, 2, -1e6, 5e-7);
    q.variables(1e-6, 1e6);
    q.x = {0.5, 0.5};
    q.lzero = KV_TRUE;
    return q;
}

TEST_F(ZeroSettingFallback, FixesTheVariableTheLpCannotLift) {
    for (const int msglvl : {0, 1000}) {
        SCOPED_TRACE(msglvl);
        INIT_ERROR();
        QnProblem q = upper_limited_problem();
        q.msglvl = msglvl;
        q.iac = 1;
        unit_capture_begin(DEBUG_UNIT);
        q.solve();
        const std::vector<std::string> lines = test::lines_of(unit_capture_end(DEBUG_UNIT));
        EXPECT_EQ(q.inform, 0);
        EXPECT_NEAR(q.x[0], 1.0, 1e-10);
        EXPECT_EQ(q.x[1], 0.0);
        EXPECT_NEAR(q.f, 0.5, 1e-10);
        EXPECT_EQ(q.bl[3], 0.0);  // x2 fixed at zero
        EXPECT_EQ(q.bu[3], 0.0);
        EXPECT_EQ(q.bl[2], 1e-6);  // x1 keeps its bound
        EXPECT_EQ(q.bu[1], 5e-7);  // general bounds as given
        EXPECT_EQ(q.bl[0], 1.0);
        EXPECT_EQ(q.iac, 1);       // restored on success
        EXPECT_EQ(q.ibound, 0);
        if (msglvl == 0) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(error_store().ENTRY_COUNT, 0);
            continue;
        }
        const std::vector<std::string> want = {
            " Cannot find feasible point, check if any species should be zero",
            " Set lower bounds to zero",
            " Zeros,i 2",
            " **Do LP**",
            " Index of species set to zero",
            " 2",
            " ***Do PHASE1 again after determining n=0***"};
        EXPECT_EQ(lines, want);
        ASSERT_EQ(error_store().ENTRY_COUNT, 1);
        EXPECT_EQ(error_store().ENTRY_CODE(1), -110);
        EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed().substr(0, 18), "redundant species=");
    }
}

// x1 + x2 = 1, x3 >= 1e-7 (row 2) and x3 <= 0 (row 3) with x >= 1e-6. The
// LP leaves x3 = 0, so the residual of row 2 from the relaxed bound 0 is 0:
// a row of code 10 keeps the relaxed bound and x = (0.5, 0.5, 0) with
// F = 0.25 solves the problem. A row of another code is not relaxed, so the
// relaxed problem is infeasible as well.
TEST_F(ZeroSettingFallback, RelaxedBalanceThatStaysEmpty) {
    for (const int code : {10, 20}) {
        SCOPED_TRACE(code);
        g_quad = test::Quadratic{};
        mark(2, code);
        QnProblem q(3, 3);
        g_quad.c = {0.5, 0.5, 0.5};
        q.a(1, 1) = 1.0;
        q.a(2, 1) = 1.0;
        q.a(3, 2) = 1.0;
        q.a(3, 3) = 1.0;
        q.general(1, 0, 1.0, 1.0);
        q.general(2, 1, 1e-7, 1e6);
        q.general(3, 2, -1e6, 0.0);
        q.variables(1e-6, 1e6);
        q.x = {0.5, 0.5, 0.5};
        q.lzero = KV_TRUE;
        q.solve();
        if (code == 20) {
            // The relaxed problem is infeasible too: every bound comes back.
            EXPECT_EQ(q.inform, 4);
            EXPECT_EQ(q.bl[1], 1e-7);
            EXPECT_EQ(q.bl[5], 1e-6);
            EXPECT_EQ(q.bu[5], 1e6);
            EXPECT_EQ(g_quad.calls, 0);
            continue;
        }
        EXPECT_EQ(q.inform, 0);
        EXPECT_EQ(q.bl[5], 0.0);  // x3 fixed at zero
        EXPECT_EQ(q.bu[5], 0.0);
        EXPECT_EQ(q.bl[1], 0.0);
        EXPECT_NEAR(q.x[0], 0.5, 1e-8);
        EXPECT_NEAR(q.x[1], 0.5, 1e-8);
        EXPECT_EQ(q.x[2], 0.0);
        EXPECT_NEAR(q.f, 0.25, 1e-10);
    }
}

// x1 >= 2 (a code-10 row) with x1 <= 1: relaxing the row gives a feasible
// point with every variable above 1e-6, so no LP is run; the bounds come
// back as given and the last search fails again.
TEST_F(ZeroSettingFallback, NothingMarked) {
    mark(1, 10);
    QnProblem q(2, 1);
    g_quad.c = {0.0, 0.0};
    q.a(1, 1) = 1.0;
    q.general(1, 1, 2.0, 1e6);
    q.variables(0.5, 1.0);
    q.x = {0.75, 0.75};
    q.lzero = KV_TRUE;
    q.msglvl = 1000;
    q.iac = 2;
    unit_capture_begin(DEBUG_UNIT);
    q.solve();
    const std::vector<std::string> lines = test::lines_of(unit_capture_end(DEBUG_UNIT));
    EXPECT_EQ(q.inform, 4);
    EXPECT_EQ(g_quad.calls, 0);
    EXPECT_EQ(q.bl[0], 2.0);
    EXPECT_EQ(q.bl[1], 0.5);
    EXPECT_EQ(q.bl[2], 0.5);
    EXPECT_EQ(q.agc[0], 1.0);
    EXPECT_EQ(q.iac, 0);  // not restored after a failure
    const std::vector<std::string> want = {
        " Cannot find feasible point, check if any species should be zero",
        " Set lower bounds to zero", " ***Do PHASE1 again after determining n=0***"};
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace kv
