// UNIGRD on parabolas whose minima are known: inside the interval, at the
// midpoint (derivative 0 there), beyond an end; the narrow interval and the
// tolerance floor.
#include "optimise/univariate_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// f = (x - c)^2 + s*x, with every point evaluated.
struct Parabola {
    double c = 0.0, s = 0.0;
    std::vector<double> points;
};
Parabola g_p;

void parabola(const double& x, double& f, double& g) {
    g_p.points.push_back(x);
    f = (x - g_p.c) * (x - g_p.c) + g_p.s * x;
    g = 2.0 * (x - g_p.c) + g_p.s;
}

struct Search {
    double a, b, x = 0.0, f = 0.0, g = 0.0, rel = 1e-8, abs = 1e-8;
    int neval = -1, ifail = -1;
    void go() { UNIGRD(parabola, rel, abs, a, b, x, f, g, neval, ifail); }
};

TEST(Unigrd, FindsTheMinimumOfAParabola) {
    // (c, s) and the interval; the minimum of (x - c)^2 + s x is c - s/2.
    struct Case {
        double c, s, a, b;
    };
    const Case cases[] = {
        {2.0, 0.0, 0.0, 5.0},   // left of the midpoint: the first trial goes towards A
        {2.5, 0.0, 0.0, 5.0},   // at the midpoint: derivative 0, the first trial goes towards B
        {4.2, 0.0, 0.0, 5.0},   // right of the midpoint
        {-3.0, 1.0, -10.0, 0.0},
        {1e3, 0.0, 999.0, 1001.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        g_p = Parabola{c.c, c.s, {}};
        Search r{c.a, c.b};
        r.go();
        const double xmin = c.c - c.s / 2.0;
        ASSERT_EQ(r.ifail, UNIGRD_SUCCESS);
        EXPECT_NEAR(r.x, xmin, 1e-6);
        EXPECT_LE(r.a, xmin);
        EXPECT_GE(r.b, xmin);
        EXPECT_GE(r.a, c.a - 1e-7);
        EXPECT_LE(r.b, c.b + 1e-7);
        EXPECT_DOUBLE_EQ(r.f, (r.x - c.c) * (r.x - c.c) + c.s * r.x);
        EXPECT_DOUBLE_EQ(r.g, 2.0 * (r.x - c.c) + c.s);
        EXPECT_EQ(r.neval, static_cast<int>(g_p.points.size()));
        // The search starts at the midpoint, then a quarter of the width
        // towards the side the derivative points to.
        ASSERT_GE(g_p.points.size(), 2u);
        const double mid = (c.a + c.b) / 2.0, quarter = (c.b - c.a) / 4.0;
        EXPECT_DOUBLE_EQ(g_p.points[0], mid);
        EXPECT_DOUBLE_EQ(g_p.points[1], xmin < mid ? mid - quarter : mid + quarter);
    }
}

TEST(Unigrd, MinimumBeyondAnEndIsFoundAtThatEnd) {
    // (x + 1)^2 falls all the way to A = 0.
    g_p = Parabola{-1.0, 0.0, {}};
    Search r{0.0, 4.0};
    r.go();
    ASSERT_EQ(r.ifail, UNIGRD_SUCCESS);
    EXPECT_NEAR(r.x, 0.0, 1e-6);
    EXPECT_GT(r.g, 0.0);
}

TEST(Unigrd, NarrowIntervalIsRefusedWithoutAnEvaluation) {
    g_p = Parabola{2.0, 0.0, {}};
    Search r{1.0, 1.0 + 1e-8};  // A + ABSTOL is not below B
    r.go();
    EXPECT_EQ(r.ifail, UNIGRD_NARROW_INTERVAL);
    EXPECT_EQ(r.neval, 0);
    EXPECT_TRUE(g_p.points.empty());
    EXPECT_EQ(r.a, 1.0);
    Search reversed{2.0, 1.0};
    reversed.go();
    EXPECT_EQ(reversed.ifail, UNIGRD_NARROW_INTERVAL);
}

TEST(Unigrd, TinyTolerancesAreRaisedToTheFloor) {
    const double floor = 1.51657508881031e-8;
    struct Case {
        double rel, abs, rel_after, abs_after;
    };
    const Case cases[] = {
        {1e-17, 1e-17, floor, floor},
        {0.0, -1e-17, floor, floor},
        {1e-10, 1e-17, 1e-10, floor},
        {1e-17, 2.3e-16, floor, 2.3e-16},
    };
    for (const Case& c : cases) {
        g_p = Parabola{2.0, 0.0, {}};
        Search r{0.0, 5.0};
        r.rel = c.rel;
        r.abs = c.abs;
        r.go();
        EXPECT_EQ(r.rel, c.rel_after);
        EXPECT_EQ(r.abs, c.abs_after);
        EXPECT_EQ(r.ifail, UNIGRD_SUCCESS);
    }
    // The raised absolute tolerance decides the narrow test: 1e-8 apart is
    // narrower than the floor.
    g_p = Parabola{2.0, 0.0, {}};
    Search narrow{1.0, 1.0 + 1e-8};
    narrow.abs = 1e-17;
    narrow.go();
    EXPECT_EQ(narrow.ifail, UNIGRD_NARROW_INTERVAL);
}

}  // namespace
}  // namespace kv
