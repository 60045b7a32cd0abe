// The equality working set of the feasible-point search: the same rows,
// bound states and tolerance give the same Q, T and list to the bit, whatever
// the calls before, with the right-hand sides of the call itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "optimise/working_set.h"

namespace kv {
namespace {

struct Equalities {
    int n, ngc;
    std::vector<double> agc;  // column i: the normal of row i
    std::vector<int> istate;  // rows, then variables (0: equality or fixed)
    std::vector<double> bl;   // rows, then variables
    double eqtol = 2.3e-4;
};

struct WorkingSet {
    int nactiv = -1, inform = -99;
    std::vector<double> q, t, b;
    std::vector<int> kactiv, istate;
};

WorkingSet run(Equalities e) {
    const int n = e.n, ngc = e.ngc;
    WorkingSet s;
    s.q.assign(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) s.q[static_cast<std::size_t>(i * n + i)] = 1.0;
    s.t.assign(static_cast<std::size_t>(n * (n + 1) / 2), 0.0);
    s.b.assign(static_cast<std::size_t>(n), 0.0);
    s.kactiv.assign(static_cast<std::size_t>(n), 0);
    std::vector<double> w(static_cast<std::size_t>(2 * n), 0.0);
    EQUCON(n, ngc, e.eqtol, n + ngc, e.istate.data(), e.bl.data(), e.agc.data(), n, ngc, s.t.data(),
           n * (n + 1) / 2, s.q.data(), n, s.nactiv, s.kactiv.data(), 0, s.b.data(), s.inform, w.data());
    s.istate = e.istate;
    return s;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

void expect_same(const WorkingSet& a, const WorkingSet& b) {
    EXPECT_EQ(a.nactiv, b.nactiv);
    EXPECT_EQ(a.inform, b.inform);
    EXPECT_TRUE(same_bits(a.q, b.q));
    EXPECT_TRUE(same_bits(a.t, b.t));
    EXPECT_EQ(a.kactiv, b.kactiv);
    EXPECT_TRUE(same_bits(a.b, b.b));
    EXPECT_EQ(a.istate, b.istate);
}

// x1..x4 with x4 fixed at 0.5, x1+x2+x3+x4 = 3 and x1-x2+2x3 = 1.
Equalities two_rows() {
    return {4, 2, {1.0, 1.0, 1.0, 1.0, 1.0, -1.0, 2.0, 0.0}, {0, 0, 3, 3, 3, 0}, {3.0, 1.0, 0.0, 0.0, 0.0, 0.5}};
}
// Five amounts under three balances of another problem.
Equalities three_rows() {
    return {5,
            3,
            {1.0, 0.0, 1.0, 0.0, 2.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.5, 0.0, 0.0, 1.0, 1.0},
            {0, 0, 0, 3, 3, 3, 3, 3},
            {1.0, 2.0, 0.7, 0.0, 0.0, 0.0, 0.0, 0.0}};
}

// By hand: the fixed variable first, then the rows from the last; Q is
// orthogonal, its last n - nactiv columns span the null space of the working
// set, and b holds each entry's right-hand side.
TEST(EqualityWorkingSet, TheFixedVariableAndTheRowsSpanTheRangeSpace) {
    const WorkingSet s = run(two_rows());
    ASSERT_EQ(s.inform, 0);
    ASSERT_EQ(s.nactiv, 3);
    EXPECT_EQ(s.kactiv[0], 4);
    EXPECT_EQ(s.kactiv[1], 2 * 4 + 2);
    EXPECT_EQ(s.kactiv[2], 2 * 4 + 1);
    EXPECT_EQ(s.b[0], 0.5);
    EXPECT_EQ(s.b[1], 1.0);
    EXPECT_EQ(s.b[2], 3.0);
    const int n = 4;
    auto q = [&](int r, int c) { return s.q[static_cast<std::size_t>(c * n + r)]; };
    for (int c1 = 0; c1 < n; ++c1)
        for (int c2 = 0; c2 < n; ++c2) {
            double d = 0.0;
            for (int r = 0; r < n; ++r) d += q(r, c1) * q(r, c2);
            EXPECT_NEAR(d, c1 == c2 ? 1.0 : 0.0, 1e-14);
        }
    const std::vector<std::vector<double>> normals = {{0, 0, 0, 1}, {1, -1, 2, 0}, {1, 1, 1, 1}};
    for (const auto& a : normals) {
        double z = 0.0;
        for (int r = 0; r < n; ++r) z += a[static_cast<std::size_t>(r)] * q(r, 3);
        EXPECT_NEAR(z, 0.0, 1e-14);
    }
}

// A problem met again after itself or after another one, with new
// right-hand sides: the same working set to the bit as when it is computed
// afresh; the right-hand sides are the call's own.
TEST(EqualityWorkingSet, AProblemMetAgainGivesTheSameFactorsAndItsOwnRightHandSides) {
    struct Case {
        Equalities (*problem)();
        Equalities (*other)();
    };
    for (const Case c : {Case{two_rows, three_rows}, Case{three_rows, two_rows}}) {
        Equalities again = c.problem();
        for (std::size_t i = 0; i < again.bl.size(); ++i) again.bl[i] = 0.5 * again.bl[i] + 0.25;
        run(c.problem());
        const WorkingSet repeated = run(again);
        run(c.other());
        const WorkingSet fresh = run(again);
        expect_same(repeated, fresh);
        for (int k = 0; k < fresh.nactiv; ++k) {
            const int j = fresh.kactiv[static_cast<std::size_t>(k)];
            const double want = j <= again.n ? again.bl[static_cast<std::size_t>(again.ngc + j - 1)]
                                             : again.bl[static_cast<std::size_t>(j - 2 * again.n - 1)];
            EXPECT_EQ(repeated.b[static_cast<std::size_t>(k)], want);
        }
    }
}

// Anything that changes the rows, the states or the tolerance, however
// little, gives the working set of the changed problem, not the last one.
TEST(EqualityWorkingSet, AChangedRowStateOrToleranceIsComputedAgain) {
    struct Change {
        const char* what;
        void (*apply)(Equalities&);
    };
    const Change changes[] = {
        {"a coefficient one unit in the last place", [](Equalities& e) { e.agc[2] = std::nextafter(e.agc[2], 2.0); }},
        {"a zero of the other sign", [](Equalities& e) { e.agc[7] = -0.0; }},
        {"a row no longer an equality", [](Equalities& e) { e.istate[0] = 3; }},
        {"a variable no longer fixed", [](Equalities& e) { e.istate[5] = 3; }},
        {"another tolerance", [](Equalities& e) { e.eqtol *= 2.0; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Equalities changed = two_rows();
        c.apply(changed);
        run(two_rows());
        const WorkingSet after_original = run(changed);
        run(three_rows());
        const WorkingSet fresh = run(changed);
        expect_same(after_original, fresh);
    }
}

// A dependent equality is marked and checked against the right-hand sides of
// each call: consistent in one call, inconsistent in the next.
TEST(EqualityWorkingSet, ADependentRowIsCheckedAtEveryCall) {
    Equalities e{3, 3, {1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, 2.0, 1.0}, {0, 0, 0, 3, 3, 3}, {1.0, 1.0, 2.0, 0, 0, 0}};
    WorkingSet s = run(e);  // row 3 = row 1 + row 2, and 2 = 1 + 1
    EXPECT_EQ(s.inform, -1);
    EXPECT_EQ(s.nactiv, 2);
    EXPECT_EQ(s.istate[0], -(2 * 3 + 1));  // rows are taken from the last: row 1 is the dependent one
    e.bl[0] = 1.5;  // row 1 now asks 1.5 where rows 2 and 3 give 1
    s = run(e);
    EXPECT_EQ(s.inform, 2 * 3 + 1 + 100);
    e.bl[0] = 1.0;
    s = run(e);
    EXPECT_EQ(s.inform, -1);
}

}  // namespace
}  // namespace kv
