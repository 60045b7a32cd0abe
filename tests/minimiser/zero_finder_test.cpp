// The zero finder on residuals with known roots, steps, minima and failures:
// one "species" carries the value of each trial so that the end states can
// be told apart.
#include "minimiser/zero_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "frame/undefined.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {
namespace {

struct Residual {
    std::function<double(double)> r;
    std::function<bool(double)> fails = [](double) { return false; };
    std::function<int(double)> phase = [](double) { return 1; };
    std::vector<double> xs;  // every evaluated value
};
Residual& residual() {
    static Residual r;
    return r;
}

void fun(const double& x, double& res, const int&, int* present, int& iflag) {
    Residual& f = residual();
    f.xs.push_back(x);
    present[0] = f.phase(x);
    constrained_search().YOBEYSTORE(1) = x;  // the trial's state
    if (f.fails(x)) {
        res = UNDEFINED_VALUE();
        iflag = -2;
        return;
    }
    res = f.r(x);
    iflag = 0;
}

struct Result {
    double xx, resx, a, b, ra, rb, ya, yb, yx, xlast, xlast2;
    int iflag;
};

class ZeroFinder : public ::testing::Test {
protected:
    void SetUp() override {
        residual() = Residual{};
        constrained_search().ISOPLETH_SEARCH_MODE = 0;
        constrained_search().TRIAL_INTERRUPTED = KV_FALSE;
        phase_set_constraint_state().SUSPECT = KV_FALSE;
    }
    static Result run(double start, double tol = 1e-6, double del = 0.005, double l = 0.0, double u = 1.0,
                      int itype = 0, double direction = 0.0) {
        Result z{};
        z.xx = start;
        double yx = -1, ya = -1, yb = -1;
        int phx = -1, pha = -1, phb = -1;
        UNIZERO(direction, itype, fun, 0, z.xx, 1, &yx, z.resx, 1, &phx, l, u, del, tol, z.xlast, z.xlast2, z.a, z.b,
                z.ra, z.rb, &ya, &yb, &pha, &phb, z.iflag);
        z.ya = ya;
        z.yb = yb;
        z.yx = yx;
        return z;
    }
};

// Bad input never evaluates anything; tol = del is accepted.
TEST_F(ZeroFinder, BadInputIsRefusedWithoutAnEvaluation) {
    residual().r = [](double x) { return x - 0.3; };
    struct Case {
        const char* name;
        double tol, del, u;
        int want;
    };
    const Case cases[] = {
        {"tol above del", 0.0051, 0.005, 1.0, UNIZERO_BAD_INPUT},
        {"tol below 5e-13", 1e-13, 0.005, 1.0, UNIZERO_BAD_INPUT},
        {"interval below 2 del", 1e-6, 0.005, 0.0099, UNIZERO_BAD_INPUT},
        {"interval below 2 tol", 0.005, 0.005, 0.0099, UNIZERO_BAD_INPUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        residual().xs.clear();
        const Result z = run(0.1, c.tol, c.del, 0.0, c.u);
        EXPECT_EQ(z.iflag, c.want);
        EXPECT_TRUE(residual().xs.empty());
        EXPECT_EQ(z.resx, UNDEFINED_VALUE());
        EXPECT_EQ(z.a, 0.0);
        EXPECT_EQ(z.b, c.u);
        EXPECT_EQ(z.xlast, 0.0);
    }
    residual().xs.clear();
    const Result z = run(0.1, 0.005, 0.005);
    EXPECT_NE(z.iflag, UNIZERO_BAD_INPUT);
    EXPECT_FALSE(residual().xs.empty());
}

// A jump from +1 to -1 at 0.3 with the same phases on both sides: the
// bracket shrinks below tol round the jump, with both end states.
TEST_F(ZeroFinder, AJumpIsADiscontinuity) {
    residual().r = [](double x) { return x < 0.3 ? 1.0 : -1.0; };
    const Result z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_DISCONTINUITY);
    EXPECT_LT(z.a, 0.3);
    EXPECT_GE(z.b, 0.3);
    EXPECT_LT(z.b - z.a, 1e-6);
    EXPECT_EQ(z.ra, 1.0);
    EXPECT_EQ(z.rb, -1.0);
    EXPECT_EQ(z.xx, z.b);  // equal magnitudes: the right end
    EXPECT_EQ(z.ya, z.a);  // the states of the ends came with them
    EXPECT_EQ(z.yb, z.b);
    EXPECT_EQ(z.yx, z.b);
}

// A jump where the phase set changes too: bisection alone, the same result.
TEST_F(ZeroFinder, AJumpWithAPhaseChangeIsBisected) {
    residual().r = [](double x) { return x < 0.3 ? 1.0 : -1.0; };
    residual().phase = [](double x) { return x < 0.3 ? 1 : 0; };
    const Result z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_DISCONTINUITY);
    EXPECT_LT(z.a, 0.3);
    EXPECT_GE(z.b, 0.3);
    EXPECT_LT(z.b - z.a, 1e-6);
}

// A double root: no sign change, the minimum of |r| is located.
TEST_F(ZeroFinder, ADoubleRootIsFoundAsAMinimum) {
    residual().r = [](double x) { return (x - 0.4) * (x - 0.4); };
    Result z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_MINIMUM);
    EXPECT_NEAR(z.xx, 0.4, 1e-6);
    EXPECT_LE(z.a, z.xx);
    EXPECT_GE(z.b, z.xx);
    // The isopleth search mode 1 counts a minimum as a zero.
    constrained_search().ISOPLETH_SEARCH_MODE = 1;
    z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_ZERO_FOUND);
    EXPECT_NEAR(z.xx, 0.4, 1e-6);
}

// A linear residual: the regula falsi lands on the root while the bracket
// is still wide.
TEST_F(ZeroFinder, AnExactZeroInAWideBracket) {
    residual().r = [](double x) { return x - 0.3; };
    const Result z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_WIDE_STOP);
    EXPECT_NEAR(z.xx, 0.3, 1e-12);
    EXPECT_GE(z.b - z.a, 1e-6);
    EXPECT_EQ(z.xlast, residual().xs.back());
    EXPECT_EQ(z.xlast2, residual().xs[residual().xs.size() - 2]);
}

// A smooth root refined by secant steps within tol: a zero.
TEST_F(ZeroFinder, ASmoothRootConverges) {
    residual().r = [](double x) { return std::exp(x) - 1.5; };  // root ln 1.5
    const Result z = run(0.1);
    EXPECT_TRUE(z.iflag == UNIZERO_ZERO_FOUND || z.iflag == UNIZERO_WIDE_STOP) << z.iflag;
    EXPECT_NEAR(z.xx, std::log(1.5), 1e-6);
    EXPECT_LT(residual().xs.size(), 60u);
}

// The first value keeps half a step inside the interval.
TEST_F(ZeroFinder, TheFirstValueStaysInside) {
    residual().r = [](double x) { return x - 0.3; };
    run(0.001);
    EXPECT_EQ(residual().xs.front(), 0.0);
    residual().xs.clear();
    run(0.999);
    EXPECT_DOUBLE_EQ(residual().xs.front(), 0.995);
}

// Positive everywhere and falling towards u: the walk ends at u.
TEST_F(ZeroFinder, AFallingResidualEndsAtTheUpperEnd) {
    residual().r = [](double x) { return 2.0 - x; };
    const Result z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_INTERVAL_END);
    EXPECT_EQ(z.xx, 1.0);
    EXPECT_EQ(z.a, 1.0);
    EXPECT_EQ(z.b, 1.0);
    for (double x : residual().xs) EXPECT_LE(x, 1.0);
}

// The calculation fails on the lower half: mirrored, doubling probes find
// a value that can be evaluated, and the root above is found.
TEST_F(ZeroFinder, FailuresBelowAreSteppedOver) {
    residual().r = [](double x) { return x - 0.7; };
    residual().fails = [](double x) { return x < 0.5; };
    const Result z = run(0.1);
    EXPECT_TRUE(z.iflag == UNIZERO_ZERO_FOUND || z.iflag == UNIZERO_WIDE_STOP) << z.iflag;
    EXPECT_NEAR(z.xx, 0.7, 1e-6);
    // Nothing evaluates anywhere: code 5.
    residual().fails = [](double) { return true; };
    EXPECT_EQ(run(0.1).iflag, UNIZERO_EVALUATION_FAILED);
}

// A doubtful miscibility-gap calculation and a user interrupt end the
// search at once; the first returns the largest positive residual met.
TEST_F(ZeroFinder, ADoubtfulGapOrAnInterruptEndsTheSearch) {
    residual().r = [](double x) { return 0.35 - x; };
    int calls = 0;
    residual().phase = [&](double) {
        if (++calls == 3) phase_set_constraint_state().SUSPECT = KV_TRUE;
        return 1;
    };
    Result z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_DOUBTFUL_GAP);
    EXPECT_EQ(residual().xs.size(), 3u);
    EXPECT_DOUBLE_EQ(z.xx, 0.0975);  // the first value, the largest residual
    EXPECT_DOUBLE_EQ(z.resx, 0.35 - 0.0975);

    phase_set_constraint_state().SUSPECT = KV_FALSE;
    residual().xs.clear();
    calls = 0;
    residual().phase = [&](double) {
        if (++calls == 2) constrained_search().TRIAL_INTERRUPTED = KV_TRUE;
        return 1;
    };
    z = run(0.1);
    EXPECT_EQ(z.iflag, UNIZERO_INTERRUPTED);
    EXPECT_EQ(residual().xs.size(), 2u);
}

}  // namespace
}  // namespace kv
