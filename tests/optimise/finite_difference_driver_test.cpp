// LCQNDF: the finite-difference minimiser with the library's monitors, on
// (x1 - 1)^2 + (x2 - 2)^2 under x1 + x2 <= 2, whose minimum (0.5, 1.5)
// follows from the multiplier condition x1 - 1 = x2 - 2; and what it writes
// by the message level on its two output units.
#include "optimise/finite_difference_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "optimise/assessment_monitors.h"
#include "optimise/finite_difference_minimiser.h"
#include "optimise/lp_problem.h"
#include "optimise/monitors.h"

namespace kv {
namespace {

// The three units differ so that text written to one can't be taken for text written to another
// when each capture is compared in full.
constexpr int OUT = 47, OUT2 = 48, SCREEN = 49;

// Only f is written. The mode and gradient parameters stay unnamed, so the minimisers have to
// build the slope from differences of f at the intervals in fdint.
void objective(int&, const int&, const double* x, double& f, double*, int*, const int&, double*,
               const int&) {
    f = (x[0] - 1.0) * (x[0] - 1.0) + (x[1] - 2.0) * (x[1] - 2.0);
}

// The problem in arrays of the sizes both routines ask for.
struct Problem : test::ConstraintArrays {
    // The lengths follow from n = 2 and one general constraint: res 2 * (2 + 1) = 6, rt 2 * 3 / 2
    // = 3, hl 2 * 1 / 2 = 1 and w 25 * 2 + 9 * 1 + 1 = 60.
    std::vector<double> x, res, ztg, rt, qt, hl, hd, w, fdint;
    std::vector<int> iw;
    // xtol is the step tolerance (with 1e-8 the last step search fails,
    // code 6, at the same point).
    double xtol = 1e-6, f = -99.0, ztgnm = 0.0, alamin = 0.0;
    int inform = -99;

    Problem()
        : ConstraintArrays(2, 1, 1), x(2, 0.0), res(6, 0.0), ztg(2, 0.0), rt(3, 0.0), qt(4, 0.0),
          hl(1, 0.0), hd(2, 0.0), w(25 * 2 + 9 + 1, 0.0), fdint(2, 1e-6), iw(2 * 2 + 1 + 160, 0) {
        variables(-10.0, 10.0);
        a(1, 1) = 1.0;
        a(2, 1) = 1.0;
        // State 2 holds the row to its upper side. The start x = (0, 0) has the sum 0 and so
        // already fulfils it.
        general(1, 2, 0.0, 2.0);
    }
    // Limits and tolerances must stay the same as in lcqdf() below, because the results of the two
    // are compared for exact equality. A run overwrites x, f and the factors, so each run needs a
    // fresh Problem.
    void lcqndf(int msglvl, int nout2 = OUT) {
        LCQNDF(2, 1, 1, 6, agc.data(), 2, 0, bl.data(), bu.data(), 3, istate.data(), 0, objective,
               KV_FALSE, msglvl, OUT, nout2, 400, 0.5, xtol, 100.0, fdint.data(), 0.0, x.data(), f,
               ztgnm, nactiv, alamin, res.data(), ztg.data(), clamda.data(), kactiv.data(),
               rt.data(), 3, qt.data(), 2, hl.data(), 1, hd.data(), inform, iw.data(),
               static_cast<int>(iw.size()), w.data(), static_cast<int>(w.size()));
    }
    void lcqdf(int msglvl) {
        LCQDF(2, 1, 1, 6, agc.data(), 2, 0, bl.data(), bu.data(), 3, istate.data(), 0, objective,
              KV_FALSE, LCIMON, LCMONDF, msglvl, OUT, 400, 0.5, xtol, 100.0, fdint.data(), 0.0,
              x.data(), f, ztgnm, nactiv, alamin, res.data(), ztg.data(), clamda.data(),
              kactiv.data(), rt.data(), 3, qt.data(), 2, hl.data(), 1, hd.data(), inform, iw.data(),
              static_cast<int>(iw.size()), w.data(), static_cast<int>(w.size()));
    }
};

class Lcqndf : public test::ResultsUnitTest {
protected:
    void SetUp() override {
        ResultsUnitTest::SetUp();
        INIT_ERROR();
        // An abort request left standing by an earlier test would end the run early with a
        // negative inform.
        command_state().ABORT_FLAG.store(KV_FALSE);
        // The screen unit is shared state, so it is saved before the change and put back in
        // TearDown.
        saved_screen_ = command_state().SCREEN_UNIT;
        command_state().SCREEN_UNIT = SCREEN;
        // The iteration monitor's lines go to these.
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        command_state().SCREEN_UNIT = saved_screen_;
        ResultsUnitTest::TearDown();
    }
    int saved_screen_ = 6;
};

TEST_F(Lcqndf, MinimumOnTheConstraintAsLcqdfFindsIt) {
    Problem p;
    p.lcqndf(0);
    ASSERT_EQ(p.inform, 0);
    EXPECT_NEAR(p.x[0], 0.5, 1e-6);
    EXPECT_NEAR(p.x[1], 1.5, 1e-6);
    // Along the constraint, x = (0.5 + t, 1.5 - t) gives F = 0.5 + 2t^2, so an error t = 1e-6 in x
    // moves F by just 2e-12.
    EXPECT_NEAR(p.f, 0.5, 1e-10);
    Problem q;
    q.lcqdf(0);
    EXPECT_EQ(q.inform, p.inform);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.f, p.f);
}

TEST_F(Lcqndf, TitleAndExitMessageByTheMessageLevel) {
    const std::string title = "\n       O R V A N E  Z A R N ----LCQNDF\n";
    const std::string message = " ***** END OF RUN\n INFORM =    0\n PROGRAM RAN SUCCESSFULLY.\n\n";
    struct Case {
        int msglvl, nout2;
        bool written;
    };
    // The levels close in on the writing range from both sides: 999 is silent and 1005 writes,
    // 19999 writes and 20000 is silent.
    const Case cases[] = {
        {0, OUT, false},     {999, OUT, false},  {1005, OUT, true},
        {1005, OUT2, true},  {19999, OUT, true}, {21000, OUT, false},
        {20000, OUT2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msglvl);
        Problem p;
        unit_capture_begin(OUT);
        unit_capture_begin(OUT2);
        p.lcqndf(c.msglvl, c.nout2);
        const std::string out = unit_capture_end(OUT), out2 = unit_capture_end(OUT2);
        EXPECT_EQ(p.inform, 0);
        // A silent level must still solve the problem, hence the check of inform before this
        // branch.
        if (!c.written) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(out2, "");
            continue;
        }
        EXPECT_EQ(out, title + message);
        // With both unit arguments equal, the text must appear once on OUT and not twice; with two
        // different units, each gets a full copy.
        EXPECT_EQ(out2, c.nout2 == OUT ? "" : title + message);
    }
}

}  // namespace
}  // namespace kv
