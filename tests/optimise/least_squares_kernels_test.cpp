// The kernels of the least-squares minimiser: the modified Cholesky
// factorisation against L*D*L' formed by hand, the second differences of
// the weighted residuals against the exact second-order term of quadratic
// residuals, the correction's equations against a direct 2 by 2 solve, the
// rank decisions, the Gauss-Newton step against the inverse of a square
// Jacobian, the forward-difference Jacobian and the step search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frame/command_state.h"
#include "optimise/least_squares_problem.h"
#include "optimise/problem_form.h"

namespace kv {
namespace {

using test::active;
using test::residuals;
using test::residuals_and_jacobian;
using test::TestResiduals;
using Reals = std::vector<double>;
using Ints = std::vector<int>;

class LeastSquaresKernels : public ::testing::Test {
protected:
    void SetUp() override { active = &fn_; }
    void TearDown() override {
        active = nullptr;
        command_state().ABORT_FLAG.store(KV_FALSE);
    }
    TestResiduals fn_;
};

// ---- FRMCHL ----

/// L*D*L' of the K by K factors (L packed by rows, unit diagonal).
std::vector<Reals> product(int k, const Reals& l, const Reals& d) {
    auto lij = [&](int i, int j) { return i == j ? 1.0 : (i > j ? l[static_cast<std::size_t>(packed_strict(i, j) - 1)] : 0.0); };
    std::vector<Reals> a(static_cast<std::size_t>(k), Reals(static_cast<std::size_t>(k), 0.0));
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j)
            for (int q = 1; q <= k; ++q)
                a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] +=
                    lij(i, q) * d[static_cast<std::size_t>(q - 1)] * lij(j, q);
    return a;
}

TEST_F(LeastSquaresKernels, ModifiedCholeskyOfTwoByTwoSystems) {
    struct Case {
        double a11, a21, a22;
        double l21, d1, d2;
        int index;
    };
    // A positive definite matrix is factorised unchanged; [[1,2],[2,1]] has its
    // first pivot raised to theta^2/beta^2 = 4 and its second, 0, lifted to
    // delta = eps * max(gamma, xi) = 4.6e-16, so that L D L' = A + diag(3, 4.6e-16).
    for (const Case c : {Case{4.0, 2.0, 3.0, 0.5, 4.0, 2.0, 0}, Case{1.0, 2.0, 1.0, 0.5, 4.0, 4.6e-16, 2}}) {
        SCOPED_TRACE(c.a11);
        Reals e{c.a21}, d{c.a11, c.a22};
        double delta = OPT_EPS;
        int index = -1;
        FRMCHL(2, 1, delta, e.data(), d.data(), index);
        EXPECT_DOUBLE_EQ(e[0], c.l21);
        EXPECT_DOUBLE_EQ(d[0], c.d1);
        EXPECT_DOUBLE_EQ(d[1], c.d2);
        EXPECT_EQ(index, c.index);
        EXPECT_DOUBLE_EQ(delta, OPT_EPS * 2.0 * (c.index == 2 ? 1.0 : 2.0));
        const std::vector<Reals> ldl = product(2, e, d);
        EXPECT_DOUBLE_EQ(ldl[1][0], c.a21);
        EXPECT_DOUBLE_EQ(ldl[1][1], c.a22 + (c.index == 2 ? 4.6e-16 : 0.0));
    }
}

TEST_F(LeastSquaresKernels, ModifiedCholeskyReportsTheLaterOfEqualLiftsAndLiftsAOneByOne) {
    // diag(-1, -1): both pivots are lifted by 2 to |-1|; the later index is reported.
    Reals e{0.0}, d{-1.0, -1.0};
    double delta = OPT_EPS;
    int index = 0;
    FRMCHL(2, 1, delta, e.data(), d.data(), index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(d, (Reals{1.0, 1.0}));
    // K = 1: the packed cell holds no element and is left alone; a diagonal
    // below delta = eps is lifted to it.
    Reals cell{7.0}, small{1e-20};
    delta = OPT_EPS;
    FRMCHL(1, 1, delta, cell.data(), small.data(), index);
    EXPECT_EQ(small[0], OPT_EPS);
    EXPECT_EQ(cell[0], 7.0);
    EXPECT_EQ(index, 1);
}

TEST_F(LeastSquaresKernels, ModifiedCholeskyOfAPositiveDefiniteThreeByThreeIsExact) {
    // A = [[4, 2, -2], [2, 10, 1], [-2, 1, 6]]: its ordinary factors.
    Reals e{2.0, -2.0, 1.0}, d{4.0, 10.0, 6.0};
    double delta = OPT_EPS;
    int index = -1;
    FRMCHL(3, 3, delta, e.data(), d.data(), index);
    EXPECT_EQ(index, 0);
    const std::vector<Reals> a = product(3, e, d);
    const double expected[3][3] = {{4, 2, -2}, {2, 10, 1}, {-2, 1, 6}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], expected[i][j], 1e-14);
}

// ---- APVTHV ----

void squares(const double* x, double* f) {
    f[0] = x[0] * x[0];
    f[1] = x[1] * x[1];
}

TEST_F(LeastSquaresKernels, SecondDifferencesOfQuadraticResidualsGiveTheirSecondOrderTerm) {
    // f = (x1^2, x2^2) at (1, 1), weights f(x) = (1, 1), F0 = 2: T = sum f_i
    // grad^2 f_i = diag(2, 2); along p = (1, 0.5) the cross terms v_i'T p = (2, 1).
    fn_.r = squares;
    const Reals x{1.0, 1.0}, f0{1.0, 1.0}, v{1.0, 0.0, 0.0, 1.0};
    const Ints order{1, 2};
    for (const bool with_direction : {false, true}) {
        SCOPED_TRACE(with_direction);
        fn_.calls = 0;
        Reals e{9.0}, d(2, 9.0), c(2, 9.0), w(2 * 2 + 2, 0.0), p{1.0, 0.5};
        int zerodir = with_direction ? 0 : 1, iflag = 0, iw = 0;
        APVTHV(2, 2, 1, 2, OPT_EPS, residuals, 0, order.data(), x.data(), f0.data(), 2.0, zerodir, v.data(), 2,
               p.data(), e.data(), d.data(), c.data(), iflag, &iw, 1, w.data(), 6);
        EXPECT_EQ(iflag, 0);
        EXPECT_NEAR(d[0], 2.0, 1e-6);
        EXPECT_NEAR(d[1], 2.0, 1e-6);
        EXPECT_NEAR(e[0], 0.0, 1e-6);
        // 2k + k(k-1)/2 evaluations, and k + 1 more along the direction.
        EXPECT_EQ(fn_.calls, with_direction ? 3 * 2 + 1 + 1 : 2 * 2 + 1);
        EXPECT_NEAR(c[0], with_direction ? 2.0 : 0.0, 1e-6);
        EXPECT_NEAR(c[1], with_direction ? 1.0 : 0.0, 1e-6);
        if (!with_direction) {
            EXPECT_EQ(c, (Reals{0.0, 0.0}));
        }
    }
}

TEST_F(LeastSquaresKernels, SecondDifferencesAlongOneDirectionLeaveThePackedCellAndStopOnAFlag) {
    fn_.r = squares;
    const Reals x{1.0, 1.0}, f0{1.0, 1.0}, v{1.0, 0.0, 0.0, 1.0};
    const Ints order{1, 2};
    // k = 1 along column ORDER(RANK + 1) = 2: D = v2'T v2 = 2, E untouched.
    Reals e{7.0}, d{9.0}, c{9.0}, w(6, 0.0), p{0.0, 0.0};
    int zerodir = 0, iflag = 0, iw = 0;
    APVTHV(2, 2, 1, 1, OPT_EPS, residuals, 1, order.data(), x.data(), f0.data(), 2.0, zerodir, v.data(), 2,
           p.data(), e.data(), d.data(), c.data(), iflag, &iw, 1, w.data(), 6);
    EXPECT_EQ(e[0], 7.0);
    EXPECT_NEAR(d[0], 2.0, 1e-6);
    // A zero direction counts as none: no evaluation along it.
    EXPECT_EQ(zerodir, 1);
    EXPECT_EQ(c[0], 0.0);
    EXPECT_EQ(fn_.calls, 2);
    // The second evaluation returns a stop: at once, with its flag.
    fn_.calls = 0;
    fn_.r = [](const double*, double* f) { f[0] = f[1] = 0.0; };
    fn_.stop_at = 2;
    fn_.stop_code = -7;
    zerodir = 1;
    APVTHV(2, 2, 1, 2, OPT_EPS, residuals, 0, order.data(), x.data(), f0.data(), 2.0, zerodir, v.data(), 2,
           p.data(), e.data(), d.data(), c.data(), iflag, &iw, 1, w.data(), 6);
    EXPECT_EQ(iflag, -7);
    EXPECT_EQ(fn_.calls, 2);
}

// ---- FORMEQ, and the Gauss-Newton step of a square Jacobian ----

TEST_F(LeastSquaresKernels, TheCorrectionsEquationsAreTheProjectedNewtonSystem) {
    // Columns 2 and 1 of U, in that order (ORDER = (2, 1), RANK 0), with the
    // singular values s = (3, 2), T = [[5, 1], [1, 4]] in the basis of the
    // selected columns and the cross terms c = (0.5, -1):
    // (S^2 + T) z = -(S U'f + c).
    const double r = 1.0 / std::sqrt(2.0);
    const Reals u{r, r, 0.0, r, -r, 0.0};  // 3 by 2, column-major
    const Reals f{1.0, 2.0, 3.0}, sv{3.0, 2.0};
    const Ints order{2, 1};
    Reals e{1.0}, d{5.0, 4.0}, rhs{0.5, -1.0};
    int indef = -1;
    FORMEQ(3, 2, 2, 1, 0, OPT_EPS, f.data(), sv.data(), u.data(), 3, e.data(), d.data(), rhs.data(), order.data(),
           indef);
    EXPECT_EQ(indef, 0);
    Reals z(2, 0.0);
    LDLTSL(2, 1, e.data(), d.data(), rhs.data(), z.data());
    // By hand: u2'f = -1/sqrt 2, u1'f = 3/sqrt 2; A = [[4 + 5, 1], [1, 9 + 4]],
    // b = -(2 (-1/sqrt 2) + 0.5, 3 (3/sqrt 2) - 1).
    const double a11 = 9.0, a12 = 1.0, a22 = 13.0;
    const double b1 = -(2.0 * (-r) + 0.5), b2 = -(3.0 * 3.0 * r - 1.0);
    const double det = a11 * a22 - a12 * a12;
    EXPECT_NEAR(z[0], (b1 * a22 - a12 * b2) / det, 1e-14);
    EXPECT_NEAR(z[1], (a11 * b2 - a12 * b1) / det, 1e-14);
}

TEST_F(LeastSquaresKernels, TheGaussNewtonStepOfASquareJacobianIsTheNewtonStep) {
    // J = [[1, 2], [3, 4]], f = (1, 1): J z = f gives z = (-1, 1), so p = (1, -1).
    const Reals jac{1.0, 3.0, 2.0, 4.0}, f{1.0, 1.0};
    Reals sv(2), u(4), v(4), p(2), w(2);
    Ints order(2);
    JacobianDecomposition svd(2, 2);
    ASSERT_TRUE(svd.decompose(jac.data(), 2, sv.data(), u.data(), 2, v.data(), 2));
    int numrank = 0;
    SETRNK(2, sv.data(), order.data(), numrank);
    EXPECT_EQ(numrank, 2);
    SVDSOL(2, 2, 2, sv.data(), u.data(), v.data(), f.data(), p.data(), order.data(), w.data());
    EXPECT_NEAR(p[0], 1.0, 1e-14);
    EXPECT_NEAR(p[1], -1.0, 1e-14);
    // The gradient 2 J'f = (8, 12).
    Reals g(2);
    LSQGRD(2, 2, f.data(), jac.data(), 2, g.data());
    EXPECT_EQ(g, (Reals{8.0, 12.0}));
    // ADDVP2 adds y along the columns ORDER(RANK + j): here column ORDER(2).
    Reals q{0.0, 0.0};
    const double y = 2.0;
    ADDVP2(2, 1, 1, order.data(), v.data(), 2, &y, q.data());
    const int k = order[1];
    EXPECT_EQ(q[0], 2.0 * v[static_cast<std::size_t>(2 * (k - 1))]);
    EXPECT_EQ(q[1], 2.0 * v[static_cast<std::size_t>(2 * (k - 1) + 1)]);
}

TEST_F(LeastSquaresKernels, WithRankZeroTheRightHandSideIsMinusTheProjectedGradient) {
    // Linear residuals f = J x - b have no second-order term; with RANK 0 and
    // no direction the right-hand side is -V2'J'f and D the squared values.
    static const Reals jac{1.0, 0.0, 1.0, 2.0, 1.0, 0.0};  // 3 by 2: columns (1,0,1), (2,1,0)
    fn_.r = [](const double* x, double* f) {
        f[0] = x[0] + 2.0 * x[1] - 1.0;
        f[1] = x[1] - 2.0;
        f[2] = x[0] - 3.0;
    };
    const Reals x{0.5, 0.25};
    Reals f(3), w(2 * 2 + 3), sv(2), u(6), v(4);
    int flag = 0, iw = 0;
    residuals(flag, 3, 2, x.data(), f.data(), &iw, 1, w.data(), 7);
    JacobianDecomposition svd(3, 2);
    ASSERT_TRUE(svd.decompose(jac.data(), 3, sv.data(), u.data(), 3, v.data(), 2));
    Ints order(2);
    int numrank = 0;
    SETRNK(2, sv.data(), order.data(), numrank);
    Reals e{0.0}, d(2), rhs(2), p(2, 0.0);
    int zerodir = 1, iflag = 0, indef = 0;
    const double fsumsq = KV_ZARNDOT(3, f.data(), f.data());
    APVTHV(3, 2, 1, 2, OPT_EPS, residuals, 0, order.data(), x.data(), f.data(), fsumsq, zerodir, v.data(), 2,
           p.data(), e.data(), d.data(), rhs.data(), iflag, &iw, 1, w.data(), 7);
    EXPECT_EQ(rhs, (Reals{0.0, 0.0}));
    EXPECT_NEAR(d[0], 0.0, 1e-6);
    FORMEQ(3, 2, 2, 1, 0, OPT_EPS, f.data(), sv.data(), u.data(), 3, e.data(), d.data(), rhs.data(), order.data(),
           indef);
    // J'f by hand.
    const double jtf[2] = {f[0] + f[2], 2.0 * f[0] + f[1]};
    for (int t = 0; t < 2; ++t) {
        const int k = order[static_cast<std::size_t>(t)];
        const double vtg = v[static_cast<std::size_t>(2 * (k - 1))] * jtf[0] + v[static_cast<std::size_t>(2 * (k - 1) + 1)] * jtf[1];
        EXPECT_NEAR(rhs[static_cast<std::size_t>(t)], -vtg, 1e-9);
    }
}

// ---- Rank decisions ----

TEST_F(LeastSquaresKernels, TheNumericalRankAndTheOrderOfTheSingularValues) {
    // The largest first (the first of equal values), the other significant
    // ones in ascending index, a value below 2.3e-15 times the largest last.
    const Reals sv{1e-20, 3.0, 1.0, 3.0, 2.0};
    Ints order(5, 0);
    int numrank = 0;
    SETRNK(5, sv.data(), order.data(), numrank);
    EXPECT_EQ(numrank, 4);
    EXPECT_EQ(order, (Ints{2, 3, 4, 5, 1}));
    KV_ZARNSORDER(5, sv.data(), order.data(), numrank);
    EXPECT_EQ(order, (Ints{2, 4, 5, 3, 1}));
    // Two values or fewer are not sorted.
    Ints two{1, 3};
    KV_ZARNSORDER(3, sv.data(), two.data(), 2);
    EXPECT_EQ(two, (Ints{1, 3}));
}

TEST_F(LeastSquaresKernels, TheGapRuleAndTheReductionOfTheRank) {
    const Ints order{1, 2, 3};
    struct Split {
        Reals sv;
        int numrank, rank;
    };
    // (4, 2, 1e-6): i = 1 gives 1 + 2e6, i = 2 gives 4/2 + 1 = 3.
    for (const Split& c : {Split{{4.0, 2.0, 1e-6}, 3, 2}, Split{{4.0, 2.0, 1e-6}, 2, 1}, Split{{1.0, 0.1, 0.09}, 3, 1}}) {
        int rank = -1;
        KV_ZARNSPLIT(3, c.numrank, c.sv.data(), order.data(), rank);
        EXPECT_EQ(rank, c.rank) << c.sv[1];
    }
    struct Reduce {
        Reals sv;
        int rank, reduced;
    };
    // 3.0e-5: limit 10^(INT(-4.52) + 1) = 1e-3, so 5e-4 goes too (1e-4 would keep it);
    // 0.5: limit 10^(INT(-0.30) + 1) = 10, so 9 goes too (1 would keep it).
    for (const Reduce& c : {Reduce{{1.0, 5e-4, 3.0e-5}, 3, 1}, Reduce{{20.0, 9.0, 0.5}, 3, 1},
                           Reduce{{1.0, 0.9, 0.5}, 3, 0}, Reduce{{1.0, 0.5, 0.1}, 1, 0}, Reduce{{1.0, 0.5, 0.1}, 0, 0}}) {
        int rank = c.rank;
        REDRNK(3, c.sv.data(), order.data(), rank);
        EXPECT_EQ(rank, c.reduced) << c.sv[2] << " " << c.rank;
    }
}

TEST_F(LeastSquaresKernels, TheRankDecisionFollowsTheProgress) {
    // J = diag(4, 2, 1e-6) (3 by 3): numerical rank 3.
    const Reals jac{4.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 1e-6};
    struct Case {
        double progress;
        int fullrank, rank, svdold;
        int new_rank, new_fullrank;
    };
    const Case cases[] = {
        {0.5, 0, 1, 0, 3, 1},   // good progress: the numerical rank
        {0.05, 1, 2, 0, 3, 1},  // some progress after full-rank steps: still full
        {0.05, 0, 2, 0, 2, 0},  // some progress after a reduction: the rank kept
        {0.0, 1, 3, 0, 2, 0},   // no progress after full-rank steps: the gap rule
        {0.0, 0, 3, 0, 2, 0},   // no progress after a reduction: 1e-6 dropped (limit 1e-5)
        {0.0, 1, 3, 1, 2, 0},   // the old decomposition again: the gap rule
    };
    JacobianDecomposition svd(3, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress + c.fullrank + c.rank + c.svdold);
        Reals sv(3, 0.0), u(9), v(9);
        Ints order(3, 0);
        int numrank = 0, code = -1, rank = c.rank, fullrank = c.fullrank;
        if (c.svdold == 1) {
            ASSERT_TRUE(svd.decompose(jac.data(), 3, sv.data(), u.data(), 3, v.data(), 3));
            SETRNK(3, sv.data(), order.data(), numrank);
        }
        GETSVD(3, 3, numrank, rank, code, c.progress, jac.data(), 3, sv.data(), u.data(), 3, v.data(), 3, order.data(),
               fullrank, c.svdold, svd);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(numrank, 3);
        EXPECT_EQ(rank, c.new_rank);
        EXPECT_EQ(fullrank, c.new_fullrank);
        EXPECT_DOUBLE_EQ(sv[static_cast<std::size_t>(order[0] - 1)], 4.0);
    }
    // A Jacobian holding a value that is not finite: the decomposition fails.
    Reals bad = jac, sv(3, 5.0), u(9), v(9);
    bad[4] = std::numeric_limits<double>::quiet_NaN();
    Ints order(3, 0);
    int numrank = 0, code = 0, rank = 3, fullrank = 1;
    GETSVD(3, 3, numrank, rank, code, 0.5, bad.data(), 3, sv.data(), u.data(), 3, v.data(), 3, order.data(), fullrank,
           0, svd);
    EXPECT_EQ(code, LSQ_DECOMPOSITION_FAILED);
    EXPECT_EQ(sv, (Reals{5.0, 5.0, 5.0}));
}

// ---- APJCBN ----

TEST_F(LeastSquaresKernels, TheForwardDifferenceJacobianStepsByTheRelativeStep) {
    // f = (x1^2, x1 x2): the differences of x^2 are exactly 2x + h.
    fn_.r = [](const double* x, double* f) {
        f[0] = x[0] * x[0];
        f[1] = x[0] * x[1];
    };
    Reals x{0.0, -2.0}, f{0.0, 0.0}, jac(4, 9.0), w(2);
    int iflag = 1, iw = 0;
    APJCBN(iflag, 2, 2, residuals, x.data(), f.data(), jac.data(), 2, &iw, 1, w.data(), 2);
    EXPECT_EQ(iflag, 1);
    EXPECT_EQ(x, (Reals{0.0, -2.0}));
    ASSERT_EQ(fn_.points.size(), 2u);
    // x1 = 0 takes the step 1.51657508881031e-4; x2 = -2 three times it.
    EXPECT_EQ(fn_.points[0][0], 1.51657508881031e-4);
    EXPECT_EQ(fn_.points[0][1], -2.0);
    EXPECT_EQ(fn_.points[1][1], -2.0 + 3.0 * 1.51657508881031e-4);
    EXPECT_NEAR(jac[0], 1.51657508881031e-4, 1e-15);
    EXPECT_NEAR(jac[1], -2.0, 1e-12);
    EXPECT_NEAR(jac[2], 0.0, 1e-12);
    EXPECT_NEAR(jac[3], 0.0, 1e-12);
}

// ---- LSQDIF ----

struct Search {
    int inform = 0, count = 0;
    Reals x, fvec;
    double fsumsq = 0.0, alpha = 1.0;
};

/// LSQDIF for M = N = 1 along p = 1 from x0 with the residual r0 there.
Search search_line(double x0, double r0, int maxcal, int nf) {
    Search s;
    s.x = {x0};
    s.fvec = {r0};
    s.fsumsq = r0 * r0;
    const Reals p{1.0};
    const double gp = 2.0 * r0;  // the slope of F along p when f' = 1
    const double tolabs = OPT_EPS / (OPT_RTEPS - gp);
    Reals w(1 + 1 + 1, 0.0);
    int iw = 0;
    LSQDIF(maxcal, nf, 1, 1, residuals_and_jacobian, OPT_RTEPS, tolabs, 0.5, 0.0, 10.0, p.data(), gp, s.x.data(),
           s.fsumsq, s.alpha, s.fvec.data(), s.count, s.inform, &iw, 1, w.data(), 3);
    return s;
}

TEST_F(LeastSquaresKernels, TheStepSearchTakesABetterPoint) {
    fn_.r = [](const double* x, double* f) { f[0] = x[0] - 3.0; };
    const Search s = search_line(0.0, -3.0, 100, 0);
    EXPECT_EQ(s.inform, LSQDIF_STEP_TAKEN);
    EXPECT_EQ(s.count, fn_.calls);
    EXPECT_LT(s.fsumsq, 9.0);
    EXPECT_EQ(s.x[0], s.alpha);
    EXPECT_DOUBLE_EQ(s.fvec[0], s.x[0] - 3.0);
    EXPECT_DOUBLE_EQ(s.fsumsq, s.fvec[0] * s.fvec[0]);
}

TEST_F(LeastSquaresKernels, TheStepSearchStopsAtTheLimitAndOnTheUsersRequest) {
    fn_.r = [](const double* x, double* f) { f[0] = x[0] - 3.0; };
    // The limit already reached on entry: one evaluation, then inform 4.
    Search s = search_line(0.0, -3.0, 5, 5);
    EXPECT_EQ(s.inform, LSQDIF_LIMIT);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(fn_.calls, 1);
    EXPECT_EQ(s.x[0], 0.0);
    // The user's request during the search: inform -2, the request cleared.
    fn_.calls = 0;
    fn_.r = [](const double* x, double* f) {
        f[0] = x[0] - 3.0;
        command_state().ABORT_FLAG.store(KV_TRUE);
    };
    s = search_line(0.0, -3.0, 100, 0);
    EXPECT_EQ(s.inform, INFORM_USER_ABORT);
    EXPECT_EQ(s.count, 1);
    EXPECT_FALSE(is_true(command_state().ABORT_FLAG.load()));
}

TEST_F(LeastSquaresKernels, ATrialWhoseSumIsNotFiniteIsNeverTaken) {
    // f = x - 3, undefined beyond 0.5: the search from 0 ends at or below 0.5.
    fn_.r = [](const double* x, double* f) {
        f[0] = x[0] > 0.5 ? std::numeric_limits<double>::quiet_NaN() : x[0] - 3.0;
    };
    const Search s = search_line(0.0, -3.0, 100, 0);
    EXPECT_TRUE(std::isfinite(s.fsumsq));
    EXPECT_LE(s.x[0], 0.5);
    EXPECT_LE(s.fsumsq, 9.0);
    if (s.inform == LSQDIF_STEP_TAKEN) EXPECT_DOUBLE_EQ(s.fvec[0], s.x[0] - 3.0);
    else EXPECT_EQ(s.inform, LSQDIF_NO_STEP);
}

}  // namespace
}  // namespace kv
