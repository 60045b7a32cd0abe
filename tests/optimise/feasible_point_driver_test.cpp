// FEASPT on two variables in the unit square: one equality, two that fix
// the point, none at all, an infeasible inequality and a vertex request;
// the input check, the workspace it may use, the constraints given back as
// they came, and the report by the message level.
#include "optimise/feasible_point_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "optimise/lp_problem.h"

namespace kv {
namespace {

constexpr int OUT = 45, OUT2 = 46;
constexpr int GUARD = 8;
const double SENTINEL = -7.25e33;

// Arrays of the sizes FEASPT asks for, each work array followed by guard
// cells that it must not touch.
struct Feaspt : test::ConstraintArrays {
    std::vector<double> x, res, rt, qt, w;
    std::vector<int> iw;
    int ibound = 0, iac = 0, msglvl = 0, maxit = 50, ifail = -99, liw, lw, lda;
    LOGICAL vertex = KV_FALSE;

    Feaspt(int n_, int ngc_)
        : ConstraintArrays(n_, ngc_, std::max(ngc_, 1)), x(n_, 0.0), res(2 * (n_ + ngc_), -1.0),
          rt(n_ * (n_ + 1) / 2, 0.0), qt(n_ * n_, 0.0),
          w(10 * n_ + 7 * ngc_ + GUARD, SENTINEL), iw(2 * n_ + ngc_ + 160 + GUARD, -12345),
          liw(2 * n_ + ngc_ + 160), lw(10 * n_ + 7 * ngc_), lda(n_) {
        variables(0.0, 1.0);
    }

    void run(int nout2 = OUT) {
        FEASPT(n, ngc, std::max(ngc, 1), 2 * (n + ngc), agc.data(), lda, ibound, bl.data(),
               bu.data(), n + ngc, istate.data(), iac, msglvl, OUT, nout2, maxit, vertex, x.data(),
               nactiv, kactiv.data(), res.data(), rt.data(), n * (n + 1) / 2, qt.data(), n, ifail,
               iw.data(), liw, w.data(), lw);
    }
    bool guards_kept() const {
        for (std::size_t k = w.size() - GUARD; k < w.size(); ++k)
            if (w[k] != SENTINEL) return false;
        for (std::size_t k = iw.size() - GUARD; k < iw.size(); ++k)
            if (iw[k] != -12345) return false;
        return true;
    }
    double sum() const { return x[0] + x[1]; }
    bool in_bounds() const {
        for (int j = 0; j < n; ++j)
            if (x[j] < bl[ngc + j] || x[j] > bu[ngc + j]) return false;
        return true;
    }
};

// x1 + x2 = 1, given as a two-sided constraint with equal bounds.
Feaspt one_equality() {
    Feaspt p(2, 1);
    p.a(1, 1) = 1.0;
    p.a(2, 1) = 1.0;
    p.general(1, 3, 1.0, 1.0);
    return p;
}

class FeasptTest : public test::ResultsUnitTest {};

TEST_F(FeasptTest, OneEqualityFromTheOrigin) {
    Feaspt p = one_equality();
    const std::vector<double> agc = p.agc, bl = p.bl, bu = p.bu;
    p.run();
    ASSERT_EQ(p.ifail, 0);
    EXPECT_NEAR(p.sum(), 1.0, 1e-12);
    EXPECT_TRUE(p.in_bounds());
    // res: x - lower (1, 2), upper - x (3, 4), then both sides of the equality.
    EXPECT_NEAR(p.res[4], 0.0, 1e-12);
    EXPECT_NEAR(p.res[5], 0.0, 1e-12);
    for (int j = 0; j < 2; ++j) {
        EXPECT_DOUBLE_EQ(p.res[j], p.x[j]);
        EXPECT_DOUBLE_EQ(p.res[2 + j], 1.0 - p.x[j]);
    }
    // The equality is the active constraint, lower side number 2n + 1.
    ASSERT_GE(p.nactiv, 1);
    EXPECT_EQ(p.kactiv[0], 5);
    // The constraints come back as given, to rounding.
    for (std::size_t k = 0; k < agc.size(); ++k) EXPECT_DOUBLE_EQ(p.agc[k], agc[k]);
    for (std::size_t k = 0; k < bl.size(); ++k) {
        EXPECT_DOUBLE_EQ(p.bl[k], bl[k]);
        EXPECT_DOUBLE_EQ(p.bu[k], bu[k]);
    }
    EXPECT_EQ(p.istate[0], 3);
    EXPECT_TRUE(p.guards_kept());
}

TEST_F(FeasptTest, TwoEqualitiesFixThePoint) {
    Feaspt p(2, 2);
    p.a(1, 1) = 1.0;
    p.a(2, 1) = 1.0;
    p.general(1, 3, 1.0, 1.0);
    p.a(1, 2) = 1.0;
    p.a(2, 2) = -1.0;
    p.general(2, 0, 0.0, 0.0);
    p.x = {0.9, 0.0};
    p.run();
    EXPECT_EQ(p.ifail, FEASPT_ONLY_ONE_POINT);
    EXPECT_NEAR(p.x[0], 0.5, 1e-12);
    EXPECT_NEAR(p.x[1], 0.5, 1e-12);
    EXPECT_EQ(p.nactiv, 2);
    EXPECT_NEAR(p.res[0], 0.5, 1e-12);      // x1 - 0
    EXPECT_NEAR(p.res[2 * 2 + 1], 0.0, 1e-12);  // x1 - x2 - 0
    EXPECT_DOUBLE_EQ(p.a(2, 2), -1.0);
    EXPECT_TRUE(p.guards_kept());
}

TEST_F(FeasptTest, BoundsAloneNeedNoScaleFactor) {
    // Without general constraints the residuals are the 2n bound residuals
    // and the workspace is 10n reals and 2n + 160 integers exactly.
    Feaspt p(2, 0);
    p.x = {2.0, -1.0};
    p.run();
    ASSERT_EQ(p.ifail, 0);
    ASSERT_EQ(p.res.size(), 4u);
    EXPECT_TRUE(p.in_bounds());
    for (int j = 0; j < 2; ++j) {
        EXPECT_DOUBLE_EQ(p.res[j], p.x[j]);
        EXPECT_DOUBLE_EQ(p.res[2 + j], 1.0 - p.x[j]);
    }
    EXPECT_TRUE(p.guards_kept());
}

TEST_F(FeasptTest, InputCheckRefusesAndLeavesEverything) {
    struct Case {
        const char* what;
        int n_delta, liw_delta, lw_delta, iac, ibound, lda;
    };
    const Case cases[] = {
        {"liw one short", 0, -1, 0, 0, 0, 2},
        {"lw one short", 0, 0, -1, 0, 0, 2},
        {"iac 5", 0, 0, 0, 5, 0, 2},
        {"ibound 4", 0, 0, 0, 0, 4, 2},
        {"lda below n", 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feaspt p = one_equality();
        p.liw += c.liw_delta;
        p.lw += c.lw_delta;
        p.iac = c.iac;
        p.ibound = c.ibound;
        p.lda = c.lda;
        p.x = {0.25, 0.125};
        const std::vector<double> agc = p.agc, bl = p.bl, bu = p.bu;
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        p.run();
        unit_capture_end(test::TEST_RESULTS_UNIT);
        EXPECT_EQ(p.ifail, 1);
        EXPECT_EQ(p.x, (std::vector<double>{0.25, 0.125}));
        EXPECT_EQ(p.agc, agc);
        EXPECT_EQ(p.bl, bl);
        EXPECT_EQ(p.bu, bu);
    }
}

TEST_F(FeasptTest, NoFeasiblePointGivesTheConstraintsBack) {
    // x1 + x2 >= 3 in the unit square.
    Feaspt p(2, 1);
    p.a(1, 1) = 2.0;
    p.a(2, 1) = 2.0;
    p.general(1, 1, 6.0, 0.0);
    p.msglvl = 1000;
    unit_capture_begin(OUT);
    p.run();
    const std::string out = unit_capture_end(OUT);
    EXPECT_EQ(p.ifail, 4);
    EXPECT_DOUBLE_EQ(p.a(1, 1), 2.0);
    EXPECT_DOUBLE_EQ(p.bl[0], 6.0);
    EXPECT_NE(out.find(" NO FEASIBLE POINT."), std::string::npos) << out;
    EXPECT_EQ(out.find("PROGRAM HAS FOUND"), std::string::npos) << out;
}

TEST_F(FeasptTest, VertexRequestEndsOnAVertex) {
    // x1 + x2 <= 1.5 with a vertex asked for: n constraints active.
    Feaspt p(2, 1);
    p.a(1, 1) = 1.0;
    p.a(2, 1) = 1.0;
    p.general(1, 2, 0.0, 1.5);
    p.vertex = KV_TRUE;
    p.msglvl = 1000;
    unit_capture_begin(OUT);
    p.run();
    const std::string out = unit_capture_end(OUT);
    ASSERT_EQ(p.ifail, 0);
    EXPECT_EQ(p.nactiv, 2);
    EXPECT_LE(p.sum(), 1.5 + 1e-12);
    EXPECT_TRUE(p.in_bounds());
    EXPECT_NE(out.find(" PROGRAM HAS FOUND FEASIBLE VERTEX\n     2 CONSTRAINT(S) ACTIVE\n"),
              std::string::npos)
        << out;
}

TEST_F(FeasptTest, ReportByTheMessageLevel) {
    const std::string title = "\n       O R V A N E  Z A R N ----FEASPT\n";
    // Below 1000 nothing is written.
    {
        Feaspt p = one_equality();
        p.msglvl = 999;
        unit_capture_begin(OUT);
        p.run();
        EXPECT_EQ(unit_capture_end(OUT), "");
    }
    // 1: the counts.
    {
        Feaspt p = one_equality();
        p.msglvl = 1000;
        unit_capture_begin(OUT);
        p.run();
        const std::string out = unit_capture_end(OUT);
        EXPECT_EQ(out.rfind(title, 0), 0u) << out;
        EXPECT_NE(out.find(" PROGRAM HAS FOUND FEASIBLE POINT\n     1 CONSTRAINT(S) ACTIVE\n"
                           "     1 ACTIVE EQUALITY CONSTRAINT(S)\n"
                           "     0 ACTIVE INEQUALITY CONSTRAINT(S)\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(" PROGRAM RAN SUCCESSFULLY."), std::string::npos);
        EXPECT_EQ(out.find("FINAL SOLUTION"), std::string::npos);
    }
    // 2005: the variables and the indices; the search's level 5 makes it
    // write nothing of its own. A second unit gets the same.
    {
        Feaspt p = one_equality();
        p.msglvl = 2005;
        unit_capture_begin(OUT);
        unit_capture_begin(OUT2);
        p.run(OUT2);
        const std::string out = unit_capture_end(OUT), out2 = unit_capture_end(OUT2);
        EXPECT_EQ(out, out2);
        EXPECT_EQ(out.rfind(title, 0), 0u) << out;
        EXPECT_NE(out.find("\n   VARIABLE        FINAL SOLUTION\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\n INDICES OF ACTIVE EQUALITY CONSTRAINTS\n     5\n"), std::string::npos)
            << out;
        EXPECT_EQ(out.find("INEQUALITY"), std::string::npos) << out;
        EXPECT_EQ(out.find("ACTIVE EQUALITY CONSTRAINT(S)"), std::string::npos) << out;
        EXPECT_EQ(out.find("PHASE"), std::string::npos) << out;
        EXPECT_NE(out.find(" ***** END OF RUN\n INFORM =    0\n"), std::string::npos) << out;
    }
    // 3000: every bound with its residual, type and status; the equal
    // bounds made the two-sided constraint an equality.
    {
        Feaspt p = one_equality();
        p.msglvl = 3000;
        unit_capture_begin(OUT);
        p.run();
        const std::vector<std::string> lines = test::lines_of(unit_capture_end(OUT));
        // The bound line of constraint number k.
        auto line_of = [&](int k) -> std::string {
            char prefix[8];
            std::snprintf(prefix, sizeof prefix, " %5d", k);
            for (const std::string& l : lines)
                if (l.rfind(prefix, 0) == 0 &&
                    (l.find("BOUND") != std::string::npos || l.find("EQUALITY") != std::string::npos))
                    return l;
            return "";
        };
        EXPECT_NE(line_of(1).find("SIMPLE LOWER BOUND"), std::string::npos);
        EXPECT_NE(line_of(1).find("INACTIVE"), std::string::npos);
        EXPECT_NE(line_of(3).find("SIMPLE UPPER BOUND"), std::string::npos);
        EXPECT_NE(line_of(5).find("EQUALITY"), std::string::npos);
        EXPECT_NE(line_of(5).find(" ACTIVE"), std::string::npos);
        EXPECT_EQ(line_of(5).find("INACTIVE"), std::string::npos);
        EXPECT_EQ(line_of(6), "");  // an equality has no upper line
    }
}

}  // namespace
}  // namespace kv
