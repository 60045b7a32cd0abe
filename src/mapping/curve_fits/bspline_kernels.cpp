/*
 * Turns curve points into checked, parametrised data and supplies the arithmetic of a
 * least-squares B-spline fit. Parameters are made from chord lengths, or given ones are checked
 * for range and order; the local knots around an interval then feed a recurrence that gives the
 * B-spline values there. Lengths and residual norms are carried as scale and sum pairs, which must
 * be set to (0, 1) before the first addition. Apart from the walk over distinct parameter values,
 * which remembers its position, nothing here keeps state between calls.
 */
#include "mapping/curve_fits/bspline_kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {
namespace {

constexpr double EPS = std::numeric_limits<double>::epsilon();  // 2^-52

}  // namespace

void ENVRON(double& EPS_OUT) { EPS_OUT = EPS; }

void VCONST(double VAL, std::int32_t N, double* X, std::int32_t INCX) {
    for (std::int32_t i = 1; i <= N; ++i) strided(X, i, INCX) = VAL;
}

void VSCALE(std::int32_t N, double ALPHA, double* X, std::int32_t INCX) {
    if (ALPHA == 1.0) return;
    for (std::int32_t i = 1; i <= N; ++i) strided(X, i, INCX) *= ALPHA;
}

void VSCOPY(std::int32_t N, const double* X, std::int32_t INCX, double ALPHA, double* Y, std::int32_t INCY) {
    for (std::int32_t i = 1; i <= N; ++i) strided(Y, i, INCY) = ALPHA == 1.0 ? strided(X, i, INCX) : ALPHA * strided(X, i, INCX);
}

void UP2NRM(std::int32_t NCOL, std::int32_t NROW, const double* A, std::int32_t INCR, std::int32_t INCC,
            std::int32_t, double* S, std::int32_t INCS, std::int32_t, double* Q, std::int32_t INCQ, std::int32_t) {
    for (std::int32_t i = 1; i <= NCOL; ++i) {
        double& s = strided(S, i, INCS);
        double& q = strided(Q, i, INCQ);
        const double* column = A + static_cast<std::ptrdiff_t>(i - 1) * INCC;
        for (std::int32_t r = 1; r <= NROW; ++r) {
            const double a = std::fabs(strided(column, r, INCR));
            if (a == 0.0) continue;
            // A fresh scale of 0 sends the first non-zero element to the other branch, so this
            // branch has no zero divisor. Adding 3 and then 4 to (0, 1) gives (3, 1), then ratio
            // 0.75 and the pair (4, 1.5625), whose norm is 4 * 1.25 = 5.
            if (a <= s) {
                const double ratio = a / s;
                if (ratio > EPS) q += ratio * ratio;
            } else {
                const double ratio = s / a;
                q = q * ratio <= EPS ? 1.0 : 1.0 + q * ratio * ratio;
                s = a;
            }
        }
    }
}

void PRMGC(double A, double B, double& C, double& S) {
    if (A == 0.0 && B == 0.0) {
        C = 1.0;
        S = 0.0;
        return;
    }
    const double a = std::fabs(A), b = std::fabs(B);
    // Dividing the smaller magnitude by the larger keeps the squared ratio at most 1. A = 3, B = 4
    // gives d = 4 * sqrt(1.5625) = 5 and the rotation (0.6, 0.8). With A = 0 the rotation is (0,
    // +-1), which moves a row whole into an empty row of a factor.
    const double d = b >= a ? b * std::sqrt(1.0 + (a / b) * (a / b)) : a * std::sqrt(1.0 + (b / a) * (b / a));
    C = A / d;
    S = B / d;
}

void XGC(std::int32_t N, double C, double S, double* X, std::int32_t INCX, std::int32_t, double* Y,
         std::int32_t INCY) {
    for (std::int32_t i = 1; i <= N; ++i) {
        double& x = strided(X, i, INCX);
        double& y = strided(Y, i, INCY);
        // The old x is kept because y needs it after x has been overwritten.
        const double xi = x;
        x = C * xi + S * y;
        y = C * y - S * xi;
    }
}

void INITR(std::int32_t M, std::int32_t NCOL, std::int32_t N, double* R, std::int32_t, double* A, std::int32_t RSTEP,
           std::int32_t CSTEP, std::int32_t, double* U, std::int32_t USTEP, std::int32_t, double* W,
           std::int32_t WSTEP) {
    VCONST(0.0, N, R, 1);
    if (NCOL <= 0) return;
    for (std::int32_t j = 1; j <= NCOL; ++j) VCONST(0.0, M, A + static_cast<std::ptrdiff_t>(j - 1) * CSTEP, RSTEP);
    // U = 0 and W = 1 together form the fresh pairs (0, 1) that UP2NRM expects to add to.
    VCONST(0.0, NCOL, U, USTEP);
    VCONST(1.0, NCOL, W, WSTEP);
}

void CHKPTS(bool CLOSED, std::int32_t M, std::int32_t NDIM, const double* X, std::int32_t LDX, std::int32_t& FAIL) {
    FAIL = 0;
    // An open curve has no pair that joins point M to point 1. A closed curve of one point
    // compares that point with itself and so gives FAIL = 1.
    const std::int32_t pairs = CLOSED ? M : M - 1;
    for (std::int32_t i = 1; i <= pairs; ++i) {
        const std::int32_t next = i == M ? 1 : i + 1;
        bool equal = true;
        for (std::int32_t c = 1; c <= NDIM && equal; ++c) equal = table_cell(X, i, c, LDX) == table_cell(X, next, c, LDX);
        if (equal) {
            FAIL = 1;
            return;
        }
    }
}

void CHKWX(double XMIN, double XMAX, std::int32_t M, const double* U, const double* WT, std::int32_t INCW,
           std::int32_t, std::int32_t& IFIRST, std::int32_t& NPOS, std::int32_t& NDIST, std::int32_t& FAIL) {
    FAIL = 0;
    // M + 1 doubles as the mark for "none found yet", which the loop tests to set IFIRST once,
    // before the range check of that point.
    IFIRST = M + 1;
    NPOS = 0;
    NDIST = 0;
    std::int32_t distinct = 0;
    double last = 0.0;
    for (std::int32_t i = 1; i <= M; ++i) {
        if (strided(WT, i, INCW) == 0.0) continue;
        const double u = U[i - 1];
        if (IFIRST > M) IFIRST = i;
        if (u < XMIN || u > XMAX) {
            FAIL = 1;
            return;
        }
        if (NPOS > 0 && u < last) {
            FAIL = 2;
            return;
        }
        // Comparing with the last value alone is enough because a decrease has already returned. U
        // = 0, 0, 1, 2 with non-zero weights gives NPOS = 4 and NDIST = 3.
        if (NPOS == 0 || u != last) ++distinct;
        ++NPOS;
        last = u;
    }
    NDIST = distinct;
}

void KV_LPARAM(bool CLOSED, std::int32_t M, std::int32_t NDIM, const double* X, std::int32_t LDX, double* U,
               double* WORK) {
    if (M < 1) return;
    // WORK holds the NDIM coordinate differences, then the scale and the sum of the chord's scaled
    // sum of squares; the lambda resets that pair for each chord.
    double* diff = WORK;
    double& scale = WORK[NDIM];
    double& sum = WORK[NDIM + 1];
    auto chord = [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t c = 1; c <= NDIM; ++c) diff[c - 1] = table_cell(X, to, c, LDX) - table_cell(X, from, c, LDX);
        scale = 0.0;
        sum = 1.0;
        UP2NRM(1, NDIM, diff, 1, NDIM, NDIM, &scale, 1, 1, &sum, 1, 1);
        return scale * std::sqrt(sum);
    };
    U[0] = 0.0;
    for (std::int32_t i = 2; i <= M; ++i) U[i - 1] = U[i - 2] + chord(i - 1, i);
    const double total = CLOSED ? U[M - 1] + chord(M, 1) : U[M - 1];
    // A total of 0 means that all points coincide, and dividing by it would give NaN. Points 0, 3,
    // 4 on a line give 0, 0.75, 1 when open; when closed the chord back adds 4, so the total is 8
    // and they give 0, 0.375, 0.5.
    if (total != 1.0 && total != 0.0)
        for (std::int32_t i = 1; i <= M; ++i) U[i - 1] /= total;
    // Set outright so that the end of the range is met exactly, whatever the division rounds to.
    if (!CLOSED) U[M - 1] = 1.0;
}

void KNTAS(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t,
           std::int32_t J, double* T) {
    for (std::int32_t i = 1; i <= 2 * K; ++i) {
        // With K = 3, NINT = 2 and J = 0, l runs from -2 to 3 and T becomes XMIN three times,
        // LAMBDA(1), LAMBDA(2), XMAX, so the interval is still [T(K), T(K+1)).
        const std::int32_t l = J - K + i;
        T[i - 1] = l < 1 ? XMIN : l > NINT ? XMAX : LAMBDA[l - 1];
    }
}

void BRV(std::int32_t J, const double* T, std::int32_t, double X, double* B) {
    if (J <= 1) {
        B[0] = 1.0;
        return;
    }
    // Order J - 1 has the values B(1..J-1) on [T(J-1), T(J)); each new value
    // is the weighted sum of its two neighbours of lower order.
    const std::int32_t o = J - 1;
    double saved = 0.0;
    for (std::int32_t r = 1; r <= o; ++r) {
        const double right = T[o + r - 1] - X;  // T(o + r) - X
        const double left = X - T[r - 1];       // X - T(r)
        // right + left equals T(o + r) - T(r), a span that contains the interval holding X, so it
        // is positive as long as that interval has a length. For J = 2, T = (0, 1) and X = 0.25
        // the values become 0.75 and 0.25.
        const double term = B[r - 1] / (right + left);
        B[r - 1] = saved + right * term;
        saved = left * term;
    }
    B[o] = saved;
}

void BBV(std::int32_t K, const double* T, std::int32_t, double X, double* BV) {
    // Order J uses the 2J - 2 knots around the interval: T(K - J + 2 .. K + J - 1).
    for (std::int32_t j = 1; j <= K; ++j) BRV(j, T + (K - j + 1), 2 * j - 2, X, BV);
}

void B1LAP(std::int32_t K, const double* T, double* V) {
    const double d1 = T[K - 1] - T[0], d2 = T[K] - T[1];
    // The three values sum to 0, so equal neighbouring coefficients satisfy the row exactly. Equal
    // spans d1 = d2 give 0.125, -0.25, 0.125, the same as the case a = 0; d1 = 1, d2 = 3 gives
    // 0.1875, -0.25, 0.0625.
    const double a = 2.0 * (d1 + d2);
    V[0] = a == 0.0 ? 0.125 : 0.5 * (d2 / a);
    V[1] = -0.25;
    V[2] = a == 0.0 ? 0.125 : 0.5 * (d1 / a);
}

void bspline_residual_measures(std::int32_t NDIM, std::int32_t DF, const double* SCALE, const double* SUMSQ,
                               double* W) {
    for (std::int32_t j = 0; j < NDIM; ++j) {
        // SCALE(j) is read before W(j) is written, which is what lets the two share storage.
        const double norm = SCALE[j] * std::sqrt(SUMSQ[j]);
        W[j] = DF >= 1 ? norm / std::sqrt(static_cast<double>(DF)) : -norm;
    }
}

double smoothing_tolerance(double SIGMA) { return SIGMA >= 0.0 ? SIGMA : std::sqrt(EPS); }

double smoothing_column_size(double* CSIZE, std::int32_t I, std::int32_t N, double PREVIOUS) {
    double& size = CSIZE[I - 1];
    if (size == 0.0) {
        double after = 0.0;
        for (std::int32_t l = I + 1; l <= N && after == 0.0; ++l) after = CSIZE[l - 1];
        // The result is stored in CSIZE through the reference. Sizes 3, 0, 0, 2 become 3, 3, 3, 2
        // when the columns are taken in order with the returned value passed on.
        size = std::max(PREVIOUS, after);
    }
    return size;
}

DistinctParameterValues::DistinctParameterValues(std::int32_t M, const double* U, const double* WT,
                                                 std::int32_t INCW, std::int32_t FIRST)
    : m_(M), u_(U), wt_(WT), incw_(INCW), first_(FIRST) {
    restart();
}

void DistinctParameterValues::restart() {
    next_ = first_;
    count_ = 0;
    current_ = previous_ = 0.0;
}

double DistinctParameterValues::value(std::int32_t g) {
    // Stepping back by one is answered from the stored value; any earlier request restarts the
    // walk at FIRST. The test count_ > 1 is needed because previous_ holds no real value until two
    // have been found.
    if (g == count_ - 1 && count_ > 1) return previous_;
    if (g < count_) restart();
    while (count_ < g && next_ <= m_) {
        const std::int32_t i = next_++;
        if (strided(wt_, i, incw_) == 0.0) continue;
        // Only neighbours are compared, so the values must not decrease, as CHKWX checks.
        if (count_ > 0 && u_[i - 1] == current_) continue;
        previous_ = current_;
        current_ = u_[i - 1];
        ++count_;
    }
    return current_;
}

}  // namespace kv
