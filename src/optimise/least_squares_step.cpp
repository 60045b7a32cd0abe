// The direction of one least-squares iteration: the decomposition of the
// Jacobian, the rank decisions, the Gauss-Newton step and the second-order
// correction on the rest of the space.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "optimise/least_squares.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

/// A singular value below this fraction of the largest counts as zero.
constexpr double NEGLIGIBLE_SINGULAR_VALUE = 2.3e-15;
/// Progress rates: above the first the used rank is the numerical rank;
/// above the second it stays so while it was; at or below it the rank falls.
constexpr double GOOD_PROGRESS = 0.1;
constexpr double SOME_PROGRESS = 0.01;

using Stride = Eigen::OuterStride<>;
using ConstMatrixMap = Eigen::Map<const Eigen::MatrixXd, 0, Stride>;
using MatrixMap = Eigen::Map<Eigen::MatrixXd, 0, Stride>;

/// phi(z) = FVEC'r(z): the residuals at Z into R by LSQRES; false on a stop.
bool weighted_sum(LSQRES lsqres, int m, int n, const double* z, const double* fvec, double* r,
                  double& phi, int& iflag, int* iw, int liw, double* w, int lw) {
    // A fresh flag goes into each call, so iflag changes only when the call-back asks to stop and
    // an earlier value survives a normal return.
    int flag = 0;
    lsqres(flag, m, n, z, r, iw, liw, w, lw);
    if (flag < 0) {
        iflag = flag;
        return false;
    }
    // The weights stay the residuals at X while z moves, so phi is linear in r and its second
    // derivatives are exactly T = sum f_i grad^2 f_i, without the J'J part.
    phi = KV_ZARNDOT(m, fvec, r);
    return true;
}

}  // namespace

struct JacobianDecomposition::Storage {
    // Giving the sizes and the thin options here lets the later compute calls, on a matrix of the
    // same shape, reuse this storage.
    Storage(int m, int n) : a(m, n), svd(m, n, Eigen::ComputeThinU | Eigen::ComputeThinV) {}
    Eigen::MatrixXd a;
    Eigen::JacobiSVD<Eigen::MatrixXd> svd;
};

JacobianDecomposition::JacobianDecomposition(int M, int N) : storage_(std::make_unique<Storage>(M, N)) {}

// Defined here because unique_ptr can delete Storage only where its type is complete.
JacobianDecomposition::~JacobianDecomposition() = default;

bool JacobianDecomposition::decompose(const double* FJAC, int LJ, double* SV, double* U, int LDU, double* V,
                                      int LDV) {
    Storage& s = *storage_;
    const Eigen::Index m = s.a.rows(), n = s.a.cols();
    s.a = ConstMatrixMap(FJAC, m, n, Stride(LJ));
    if (!s.a.allFinite()) return false;
    s.svd.compute(s.a);
    // All three factors are checked before the first write, so after a failure SV, U and V still
    // hold the previous decomposition.
    if (s.svd.info() != Eigen::Success || !s.svd.singularValues().allFinite() || !s.svd.matrixU().allFinite() ||
        !s.svd.matrixV().allFinite())
        return false;
    Eigen::Map<Eigen::VectorXd>(SV, n) = s.svd.singularValues();
    MatrixMap(U, m, n, Stride(LDU)) = s.svd.matrixU();
    MatrixMap(V, n, n, Stride(LDV)) = s.svd.matrixV();
    return true;
}

// Fills ORDER from both ends, so it is always a permutation of 1..N and the negligible directions
// stay reachable behind the used ones. SV = (3, 5, 0, 4) gives ORDER = (2, 1, 4, 3) and NUMRANK =
// 3.
void SETRNK(const int& N, const double* SV, int* ORDER, int& NUMRANK) {
    VecRef<const double> s(SV);
    VecRef<int> order(ORDER);
    int largest = 1;
    for (int j = 2; j <= N; ++j)
        if (s(j) > s(largest)) largest = j;
    const double floor = NEGLIGIBLE_SINGULAR_VALUE * s(largest);
    order(1) = largest;
    NUMRANK = 1;
    int free_end = N;
    for (int j = 1; j <= N; ++j) {
        if (j == largest) continue;
        if (s(j) >= floor) order(++NUMRANK) = j;
        else order(free_end--) = j;
    }
}

void KV_ZARNSORDER(const int& /*N*/, const double* SV, int* ORDER, const int& NUMRANK) {
    if (NUMRANK <= 2) return;
    VecRef<const double> s(SV);
    VecRef<int> order(ORDER);
    // Position 1 already holds the largest value from SETRNK, and positions beyond NUMRANK are
    // left alone.
    for (int i = 2; i < NUMRANK; ++i)
        for (int j = i + 1; j <= NUMRANK; ++j)
            if (s(order(j)) > s(order(i))) std::swap(order(i), order(j));
}

// The score is small where the values kept are close to the first and those dropped are close to
// the last. Sorted values 100, 50, 1, 0.5 score 101, 4 and 101 for i = 1, 2, 3, so RANK = 2.
void KV_ZARNSPLIT(const int& /*N*/, const int& NUMRANK, const double* SV, const int* ORDER, int& RANK) {
    RANK = 1;
    if (NUMRANK <= 2) return;
    VecRef<const double> s(SV);
    VecRef<const int> order(ORDER);
    const double first = s(order(1)), last = s(order(NUMRANK));
    double best = 1.0 + s(order(2)) / last;
    for (int i = 2; i < NUMRANK; ++i) {
        const double gap = first / s(order(i)) + s(order(i + 1)) / last;
        if (gap < best) {
            best = gap;
            RANK = i;
        }
    }
}

void REDRNK(const int& /*N*/, const double* SV, const int* ORDER, int& RANK) {
    if (RANK <= 1) {
        RANK = 0;
        return;
    }
    VecRef<const double> s(SV);
    VecRef<const int> order(ORDER);
    // Drops the whole decade of the smallest used value: with 500, 80, 30 and RANK 3 the limit is
    // 100, so 30 and 80 go and RANK is 1. Below 1 the truncation raises the limit by a further
    // decade: 0.03 gives 1, not 0.1.
    const double limit = std::pow(10.0, std::trunc(std::log10(s(order(RANK)))) + 1.0);
    --RANK;
    while (RANK > 0 && s(order(RANK)) < limit) --RANK;
}

void GETSVD(const int& /*M*/, const int& N, int& NUMRANK, int& RANK, int& CODE, const double& PROGRESS,
            const double* FJAC, const int& LJ, double* SV, double* U, const int& LDU, double* V,
            const int& LDV, int* ORDER, int& FULLRANK, const int& SVDOLD, JacobianDecomposition& SVD) {
    CODE = 0;
    if (SVDOLD == 0) {
        if (!SVD.decompose(FJAC, LJ, SV, U, LDU, V, LDV)) {
            CODE = LSQ_DECOMPOSITION_FAILED;
            return;
        }
        SETRNK(N, SV, ORDER, NUMRANK);
        // The rank carried over may exceed the new numerical rank. This clamped value is what
        // remains when progress lies between the two rates and FULLRANK is 0.
        RANK = std::min(RANK, NUMRANK);
        if (PROGRESS > GOOD_PROGRESS || (PROGRESS > SOME_PROGRESS && FULLRANK == 1)) {
            FULLRANK = 1;
            RANK = NUMRANK;
            return;
        }
    }
    // SETRNK leaves the entries after the first in index order. Once RANK may be below NUMRANK,
    // the first RANK entries must be the largest values, and both rules below rely on descending
    // order.
    KV_ZARNSORDER(N, SV, ORDER, NUMRANK);
    if (PROGRESS <= SOME_PROGRESS) {
        // The first slow iteration after full rank splits at the best gap; since FULLRANK is then
        // cleared, the next slow one lowers that rank further through REDRNK.
        if (FULLRANK == 1) KV_ZARNSPLIT(N, NUMRANK, SV, ORDER, RANK);
        else REDRNK(N, SV, ORDER, RANK);
    }
    FULLRANK = 0;
}

void SVDSOL(const int& M, const int& N, const int& RANK, const double* SV, const double* U, const double* V,
            const double* FVEC, double* P, const int* ORDER, double* W) {
    ColMat<const double> u(U, M), v(V, N);
    VecRef<const double> s(SV);
    VecRef<const int> order(ORDER);
    VecRef<double> t(W), p(P);
    // The coefficients along the used right singular vectors are formed once and kept in W. With
    // RANK 0 both loops are empty and P becomes 0, which APVTHV turns into ZERODIR = 1.
    for (int i = 1; i <= RANK; ++i) t(i) = KV_ZARNDOT(M, u.col(order(i)), FVEC) / s(order(i));
    for (int r = 1; r <= N; ++r) {
        double sum = 0.0;
        for (int i = 1; i <= RANK; ++i) sum += t(i) * v(r, order(i));
        p(r) = -sum;
    }
}

void APVTHV(const int& M, const int& N, const int& NPACK, const int& K, const double& EPS, LSQRES lsqres,
            const int& RANK, const int* ORDER, const double* X, const double* FVEC, const double& FSUMSQ,
            int& ZERODIR, const double* V, const int& LDV, const double* P, double* LPACK, double* DIAG,
            double* RHS, int& IFLAG, int* IW, const int& LIW, double* W, const int& LW) {
    if (K < 1) return;
    const double h2 = 10000.0 * std::sqrt(EPS);
    const double h = std::sqrt(h2);
    const double g = 1.0 / h2;
    ColMat<const double> v(V, LDV);
    VecRef<const int> order(ORDER);
    VecRef<double> lpack(LPACK), diag(DIAG), rhs(RHS);
    double* a = W;           // x + h v_i
    double* b = W + N;       // the other points
    double* r = W + 2 * N;   // their residuals
    double pnorm = 0.0, s = 0.0;
    if (ZERODIR == 0) {
        pnorm = std::sqrt(KV_ZARNDOT(N, P, P));
        // P is scaled to length h, the same as the steps along the unit columns of V, so the one
        // factor g = 1/h^2 serves every difference.
        if (pnorm == 0.0) ZERODIR = 1;
        else s = h / pnorm;
    }
    const double f0 = FSUMSQ;
    // Each packed cell gathers f0 + phi(v_i + v_l) - phi(v_i) - phi(v_l) (steps of h) over two
    // turns: row l subtracts its own value in the last inner loop, and row i later adds the mixed
    // point less its own.
    if (K > 1) std::fill(LPACK, LPACK + NPACK, f0);
    auto phi = [&](const double* z, double& value) {
        return weighted_sum(lsqres, M, N, z, FVEC, r, value, IFLAG, IW, LIW, W, LW);
    };
    for (int i = 1; i <= K; ++i) {
        const double* vi = v.col(order(RANK + i));
        double li = 0.0, qi = 0.0;
        for (int j = 0; j < N; ++j) a[j] = X[j] + h * vi[j];
        if (!phi(a, li)) return;
        for (int j = 0; j < N; ++j) b[j] = X[j] + 2.0 * h * vi[j];
        if (!phi(b, qi)) return;
        // Second difference along v_i. For phi = 1 + z^2 the values at 0, h and 2h are 1, 1 + h^2
        // and 1 + 4h^2, the sum is 2h^2, and g makes it 2.
        diag(i) = g * (f0 + qi - 2.0 * li);
        if (ZERODIR == 0) {
            double cross = 0.0;
            VECSUM(N, s, P, a, b);
            if (!phi(b, cross)) return;
            // Only part of the difference: the value at the step along P alone is common to all
            // rows, so it is evaluated once after the loop.
            rhs(i) = f0 + cross - li;
        } else {
            rhs(i) = 0.0;
        }
        for (int l = 1; l < i; ++l) {
            double mixed = 0.0;
            VECSUM(N, h, v.col(order(RANK + l)), a, b);
            if (!phi(b, mixed)) return;
            lpack(packed_strict(i, l)) += mixed - li;
        }
        for (int l = i + 1; l <= K; ++l) lpack(packed_strict(l, i)) -= li;
    }
    if (K > 1)
        for (int c = 1; c <= K * (K - 1) / 2; ++c) lpack(c) *= g;
    if (ZERODIR == 0) {
        double along = 0.0;
        VECSUM(N, s, P, X, b);
        if (!phi(b, along)) return;
        // The differences belong to P/|P|; the factor pnorm brings them back to P itself.
        for (int i = 1; i <= K; ++i) rhs(i) = g * pnorm * (rhs(i) - along);
    }
}

void FORMEQ(const int& M, const int& /*N*/, const int& K, const int& NPACK, const int& RANK, const double& EPS,
            const double* FVEC, const double* SV, const double* U, const int& LDU, double* LPACK, double* DIAG,
            double* RHS, const int* ORDER, int& INDEF) {
    ColMat<const double> u(U, LDU);
    VecRef<const double> s(SV);
    VecRef<const int> order(ORDER);
    VecRef<double> diag(DIAG), rhs(RHS);
    for (int t = 1; t <= K; ++t) {
        const int k = order(RANK + t);
        // J'J is diagonal in the singular vectors, so it adds s_k^2 here and leaves LPACK
        // untouched. It also couples nothing between p1 and V2, which is why the right-hand side
        // needs only T p1.
        diag(t) += s(k) * s(k);
        rhs(t) = -s(k) * KV_ZARNDOT(M, u.col(k), FVEC) - rhs(t);
    }
    // FRMCHL overwrites its DELTA, so it gets a copy of EPS.
    double delta = EPS;
    FRMCHL(K, NPACK, delta, LPACK, DIAG, INDEF);
}

// Works row by row in place. For diagonal (1, 1), off-diagonal 2 and a tiny DELTA, beta2 = 1 and
// the first pivot rises to 2^2/1 = 4; then l = 0.5, the second pivot 1 - 2*0.5 = 0 is lifted to
// delta and INDEF = 2. The product L D L' keeps the off-diagonal 2.
void FRMCHL(const int& K, const int& /*NPACK*/, double& DELTA, double* LPACK, double* DIAG, int& INDEF) {
    VecRef<double> c(LPACK), d(DIAG);
    double xi = 0.0, gamma = 0.0;
    for (int e = 1; e <= K * (K - 1) / 2; ++e) xi = std::max(xi, std::fabs(c(e)));
    for (int j = 1; j <= K; ++j) gamma = std::max(gamma, std::fabs(d(j)));
    // K must be at least 1 because of the division; DELTA keeps beta2 above zero for a zero
    // matrix.
    const double beta2 = std::max({xi / K, gamma, DELTA});
    const double delta = std::max(DELTA * std::max(xi, gamma), DELTA);
    INDEF = 0;
    double largest_lift = 0.0;
    for (int j = 1; j <= K; ++j) {
        // Row j: its working values become L's, and the pivot what is left.
        double v = d(j);
        for (int l = 1; l < j; ++l) {
            double& cjl = c(packed_strict(j, l));
            const double ljl = cjl / d(l);
            v -= cjl * ljl;
            cjl = ljl;
        }
        if (v < delta) {
            // A clearly negative pivot changes sign instead of shrinking to delta: -3 becomes 3, a
            // lift of 6.
            const double lifted = std::max(std::fabs(v), delta);
            if (lifted - v >= largest_lift) {
                largest_lift = lifted - v;
                INDEF = j;
            }
            v = lifted;
        }
        // Column j of the rows below.
        double theta = 0.0;
        for (int q = j + 1; q <= K; ++q) {
            double& cqj = c(packed_strict(q, j));
            // Row j already holds L, while row q still holds undivided working values until its
            // own turn; the product is right only in this order.
            for (int m = 1; m < j; ++m) cqj -= c(packed_strict(j, m)) * c(packed_strict(q, m));
            theta = std::max(theta, std::fabs(cqj));
        }
        // Keeps l^2 d at or below beta2 for every entry of column j. A rise made here does not
        // count for INDEF.
        d(j) = std::max(v, theta * theta / beta2);
    }
    DELTA = delta;
}

void ADDVP2(const int& N, const int& K, const int& RANK, const int* ORDER, const double* V, const int& LDV,
            const double* Y, double* P) {
    ColMat<const double> v(V, LDV);
    VecRef<const int> order(ORDER);
    VecRef<const double> y(Y);
    // RANK and ORDER must be those used to build the system, so that each Y(j) meets its own
    // direction.
    for (int j = 1; j <= K; ++j) VECSUM(N, y(j), v.col(order(RANK + j)), P, P);
}

}  // namespace kv
