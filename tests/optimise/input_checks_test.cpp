/*
 * Holds the entry checks of the minimisers to their exact limits and to the reports they write.
 * The fixture starts from the smallest valid problem; a test spoils some of its fields and calls
 * check(), which passes them to CHLPIN and returns 0 for accepted or 1 for refused input. Reports
 * collect in a capture begun in SetUp and ended by dump(), so a test that reads a second report
 * must first begin a new capture. The remaining tests call the bound filling, the tolerance checks
 * and the exit message directly.
 */
#include "optimise/input_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "optimise/lp_problem.h"
#include "optimise/monitors.h"

namespace kv {
namespace {

class InputChecks : public test::ResultsUnitTest {
protected:
    void SetUp() override {
        ResultsUnitTest::SetUp();
        unit_capture_begin(test::TEST_RESULTS_UNIT);
    }
    std::string dump() { return unit_capture_end(test::TEST_RESULTS_UNIT); }

    // n = 3, ngc = 1 with valid sizes.
    int n = 3, ngc = 1, iac = 0, ibound = 0, liw = 10, lw = 10, lcon = 8, lagc = 3, lngc = 1,
        lqt = 3, lel = 6, maxit = 1, lb = 4;
    // The general constraint comes first and the variables follow: entry 0 is the constraint,
    // entry ngc + j - 1 is variable j. That makes n + ngc = 4 entries, the value of lb.
    std::vector<double> bl = {0.0, 0.0, 0.0, 0.0}, bu = {1.0, 1.0, 1.0, 1.0};
    std::vector<int> istate = {3};
    int check() {
        // Starts at neither 0 nor 1, so a check that never sets it can't pass for either answer.
        int ifail = -1;
        CHLPIN(n, ngc, iac, ibound, 10, 10, liw, lw, lcon, lagc, lngc, lqt, lel, maxit, bl.data(),
               bu.data(), lb, istate.data(), ifail);
        return ifail;
    }
};

TEST_F(InputChecks, AcceptsTheMinimumSizes) {
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(dump(), "");
    // ngc = 0: lagc may be below n but lngc must stay at least 1.
    ngc = 0;
    // Without general constraints the minima shrink: lcon from 2 * (3 + 1) = 8 to 2 * 3 = 6, and
    // lb from 4 to 3.
    lagc = 1;
    lcon = 6;
    lb = 3;
    EXPECT_EQ(check(), 0);
    lngc = 0;
    EXPECT_EQ(check(), 1);
}

TEST_F(InputChecks, SizeFailuresDumpEveryNumber) {
    struct Case { const char* what; int* field; int value; };
    const Case cases[] = {{"n", &n, 0},        {"iac", &iac, 5},     {"ibound", &ibound, 4},
                          {"liw", &liw, 9},    {"lw", &lw, 9},       {"lcon", &lcon, 7},
                          {"lagc", &lagc, 2},  {"lngc", &lngc, 0},   {"lqt", &lqt, 2},
                          {"lel", &lel, 5},    {"lb", &lb, 3},       {"maxit", &maxit, 0}};
    // The cases point into the fixture, so check() sees the changed value. Putting the old one
    // back keeps every failure down to a single field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int keep = *c.field;
        *c.field = c.value;
        EXPECT_EQ(check(), 1);
        *c.field = keep;
    }
    const std::vector<std::string> lines = test::lines_of(dump());
    // The capture spans the whole loop, and each of the 12 refusals adds a heading and a line of
    // numbers: 24 lines.
    ASSERT_EQ(lines.size(), 2 * std::size(cases));
    EXPECT_EQ(lines[0], " Fails CHLPIN");
    EXPECT_EQ(lines[1].rfind(" n,ngc,iac,ibound,liw,liwmin,lw,lwmin,lcon,m,lagc,ngc,lngc, "
                             "lqt,lel,lelmin,lb,lbmin,maxit",
                             0),
              0u)
        << lines[1];
}

TEST_F(InputChecks, StatesAndBounds) {
    istate[0] = 4;
    EXPECT_EQ(check(), 1);
    istate[0] = -1;
    EXPECT_EQ(check(), 1);
    std::vector<std::string> lines = test::lines_of(dump());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " Fails CHLPIN");
    EXPECT_EQ(lines[1].rfind(" i,istate(i)", 0), 0u);

    // Equality is exact; states 1 and 2 pass with any bounds.
    istate[0] = 0;
    bl[0] = 1.0;
    // The spacing of doubles just above 1 is about 2.2e-16, so adding 1e-15 gives a different
    // number and state 0 refuses the pair.
    bu[0] = 1.0 + 1e-15;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    EXPECT_EQ(check(), 1);
    lines = test::lines_of(dump());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " Fails in CHKBND");
    // The label takes 25 characters and the four integers 5 each, which makes 45.
    EXPECT_EQ(lines[1].substr(0, 45), "ngc,n,i,istate(i),bui,bli    1    3    1    0");
    EXPECT_EQ(lines[1].size(), 45u + 60u);  // 4I5 and 2E30.22
    for (int s : {1, 2}) {
        istate[0] = s;
        bl[0] = 2.0;
        bu[0] = 1.0;
        EXPECT_EQ(check(), 0) << s;
    }
    // The bounds 2 and 1 that states 1 and 2 let through are refused here, since state 3 uses both
    // sides.
    istate[0] = 3;
    EXPECT_EQ(check(), 1);
    // State 1 lets the general constraint pass again, which leaves the variable's bounds as the
    // sole cause of the next failure.
    istate[0] = 1;
    bu[2] = -1.0;  // variable 2 upper below lower
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    EXPECT_EQ(check(), 1);
    lines = test::lines_of(dump());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " Fails in CHKBND");
    EXPECT_EQ(lines[1].rfind(" i,ib,bu(ib),bl(ib)", 0), 0u);
}

TEST_F(InputChecks, BoundOptionsFillTheVariables) {
    double big = 0.0;
    std::vector<double> lo = {-2.0, 7.0, 8.0}, up = {5.0, 9.0, 9.0};
    // Option 3 copies the first variable's bounds to the others, and a big of 0 is replaced by
    // 1e6. The calls below reuse that value: option 1 gives -big as lower bound, option 2 gives 0
    // to big.
    ZARN_SETBND(3, 3, big, lo.data(), up.data());
    EXPECT_EQ(big, 1e6);
    EXPECT_EQ(lo, (std::vector<double>{-2.0, -2.0, -2.0}));
    EXPECT_EQ(up, (std::vector<double>{5.0, 5.0, 5.0}));
    ZARN_SETBND(3, 1, big, lo.data(), up.data());
    EXPECT_EQ(lo, (std::vector<double>{-1e6, -1e6, -1e6}));
    ZARN_SETBND(3, 2, big, lo.data(), up.data());
    EXPECT_EQ(lo, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(up, (std::vector<double>{1e6, 1e6, 1e6}));
    big = 3.0;
    ZARN_SETBND(3, 0, big, lo.data(), up.data());
    EXPECT_EQ(big, 3.0);
    std::vector<double> one_lo = {4.0}, one_up = {6.0};
    // With one variable there is nothing to copy to, so its bounds stay as given.
    ZARN_SETBND(1, 3, big, one_lo.data(), one_up.data());
    EXPECT_EQ(one_lo[0], 4.0);

    // A bound failure comes after the fill.
    ibound = 1;
    bl[0] = 2.0;  // general state 3 with lower above upper
    EXPECT_EQ(check(), 1);
    // The caller's arrays are therefore changed even when the input is refused.
    EXPECT_EQ(bl[1], -1e6);
    EXPECT_EQ(bu[3], 1e6);
}

TEST_F(InputChecks, ToleranceChecksOfTheQuasiNewtonMinimisers) {
    double rteps = 0, epsr4 = 0, epsr3 = 0, alpha = 0, bigbnd = 0;
    int ifail = -1;
    auto run = [&](double eta, double stepmx, double& xtol) {
        CHLCIN(n, ngc, iac, ibound, 10, 10, liw, lw, lcon, lagc, lngc, lqt, lel, maxit, bl.data(),
               bu.data(), lb, istate.data(), eta, stepmx, xtol, 0.0, rteps, epsr4, epsr3, alpha,
               bigbnd, ifail);
        return ifail;
    };
    double xtol = 0.0;
    EXPECT_EQ(run(0.0, 100.0, xtol), 0);
    // An xtol of 0 is replaced by ten times rteps. The constants are roots of 2.3e-16: rteps the
    // square root, epsr3 the cube root, epsr4 the fourth root. They are compared exactly, so
    // another way of computing them may fail in the last digit.
    EXPECT_EQ(xtol, 1.51657508881031e-07);
    EXPECT_EQ(rteps, 1.51657508881031e-08);
    EXPECT_EQ(epsr4, 1.231493032383988e-04);
    EXPECT_EQ(epsr3, 6.126925675228421e-06);
    EXPECT_EQ(alpha, 1.0);
    EXPECT_EQ(bigbnd, 1e6);
    xtol = 1e-6;
    // eta may be 0 but not 1, and stepmx may not lie below xtol, as 1e-7 does below 1e-6.
    EXPECT_EQ(run(1.0, 100.0, xtol), 1);
    EXPECT_EQ(run(-0.1, 100.0, xtol), 1);
    EXPECT_EQ(run(0.5, 1e-7, xtol), 1);
    // Unlike 0, a negative xtol is refused and not replaced.
    xtol = -1e-3;
    EXPECT_EQ(run(0.5, 100.0, xtol), 1);
    EXPECT_EQ(dump(), "");  // these failures write nothing
}

TEST_F(InputChecks, RejectedInputReportsErrorInInputParameters) {
    unit_capture_begin(40);
    // Both unit arguments are 40, yet the message is expected once.
    RESULT(1, 40, 40, 37, KV_TRUE);
    EXPECT_EQ(unit_capture_end(40), " ***** END OF RUN\n INFORM =    1\n ERROR IN INPUT PARAMETERS.\n");
}

}  // namespace
}  // namespace kv
