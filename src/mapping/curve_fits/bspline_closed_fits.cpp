/*
 * Fits and evaluates closed curves whose knots and coefficients repeat with the period. B1FPLE
 * checks its input, computes parameters and knots, divides up the work array and calls B1FP, which
 * rotates the weighted points one by one into a triangular factor, takes out weak pivots, adds
 * smoothing rows and solves. Up to the solve the columns keep the factor's own cyclic numbering;
 * RSHIFT then turns the coefficients into the numbering that B1VPLE reads. Fit and evaluation
 * derive intervals and basis values from the same knots, so LAMBDA and C belong together.
 */
#include "mapping/curve_fits/bspline_closed_fits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "frame/units_dates.h"
#include "mapping/curve_fits/bspline_fits.h"
#include "mapping/curve_fits/bspline_kernels.h"
#include "mapping/curve_fits/least_squares_triangles.h"

namespace kv {

// B1FPLE and B1FP together lay out 3 NDIM + 2R + 3K entries beside the factor: scales, sums and
// right-hand sides of NDIM each, column sizes and one row of R each, and 3K for local knots and
// basis values. A change to that layout has to stay within this length.
std::int32_t b1fple_work_length(std::int32_t K, std::int32_t R, std::int32_t NDIM) {
    return triangle_size(R, K) + 3 * K + 3 * R + 6 * NDIM + 1;
}

void CHKNTP(std::int32_t NC, const double* LAMBDA, double XMIN, double XMAX, std::int32_t& FAIL) {
    FAIL = 1;
    if (NC < 1) return;
    const double first = LAMBDA[0], last = LAMBDA[NC - 1];
    // Both ends of the period are the same point of the curve, so they cannot both carry a knot:
    // on [0, 1] the knots 0 and 0.6 pass, 0 and 1 fail. The negated test also refuses a NaN as
    // first or last knot.
    if (!((XMIN < first && last <= XMAX) || (XMIN <= first && last < XMAX))) return;
    for (std::int32_t j = 2; j <= NC; ++j)
        if (LAMBDA[j - 2] > LAMBDA[j - 1]) return;
    FAIL = 0;
}

void B1KP(std::int32_t K, std::int32_t NC, double XMIN, double XMAX, std::int32_t M, const double* U,
          const double* WT, std::int32_t INCW, std::int32_t, std::int32_t IFIRST, std::int32_t NDIST, double* LAMBDA) {
    const double period = XMAX - XMIN;
    const double s = static_cast<double>(NDIST) / NC;
    // The offset puts knot 1 at F = 1 for even K and at 1.5 for odd K. With 8 distinct values and
    // NC = 4, s is 2: K = 4 gives F = 1, 3, 5, 7 and K = 3 gives 1.5, 3.5, 5.5, 7.5.
    const double offset = K % 2 == 1 ? 1.5 - s : 1.0 - s;
    DistinctParameterValues values(M, U, WT, INCW, IFIRST);
    const double first = values.value(1);
    // Index NDIST + 1 is needed when a knot falls in the closing gap: with NC = NDIST and odd K
    // the last F is NDIST + 0.5.
    auto distinct = [&](std::int32_t g) { return g > NDIST ? first + period : values.value(g); };
    for (std::int32_t b = 1; b <= NC; ++b) {
        const double f = b * s + offset;
        const std::int32_t g = static_cast<std::int32_t>(f);
        const double phi = f - g;
        const double a = distinct(g);
        LAMBDA[b - 1] = phi == 0.0 ? a : (1.0 - phi) * a + phi * distinct(g + 1);
    }
    // On [0, 1] with first value 0.2 and last value 0.9, a knot halfway across the closing gap
    // lies at 1.05 and becomes 0.05 at the front. The copy runs from the top down so that no knot
    // is overwritten before it has moved.
    if (LAMBDA[NC - 1] > XMAX) {
        const double moved = LAMBDA[NC - 1] - period;
        for (std::int32_t b = NC; b >= 2; --b) LAMBDA[b - 1] = LAMBDA[b - 2];
        LAMBDA[0] = moved;
    }
}

void COLSZP(std::int32_t K, std::int32_t NC, const double* LAMBDA, std::int32_t M, const double* U, const double* WT,
            std::int32_t INCW, std::int32_t, double* CSIZE) {
    VCONST(0.0, NC, CSIZE, 1);
    std::int32_t s = 0;
    for (std::int32_t i = 1; i <= M; ++i) {
        const double w = std::fabs(strided(WT, i, INCW));
        if (w == 0.0) continue;
        if (NC <= K) {
            for (std::int32_t c = 1; c <= NC; ++c) CSIZE[c - 1] = std::max(CSIZE[c - 1], w);
            continue;
        }
        INTVL(NC, LAMBDA, 0, U[i - 1], s);
        // The stretch after the last knot and the one before the first are one interval on the
        // circle, so NC counts as 0.
        const std::int32_t e = s == NC ? 0 : s;
        for (std::int32_t j = 1; j <= K; ++j) {
            // The remainder of a negative number is negative in C++, hence the second NC. With NC
            // = 6, K = 4 and e = 1 the columns are 5, 6, 1, 2.
            const std::int32_t c = ((e - K + j) % NC + NC) % NC + 1;
            CSIZE[c - 1] = std::max(CSIZE[c - 1], w);
        }
    }
}

void RSHIFT(std::int32_t NC, std::int32_t NRHS, std::int32_t SHIFT, double* C, std::int32_t LDC, std::int32_t INC) {
    if (NC < 2 || SHIFT == 0) return;
    for (std::int32_t j = 0; j < NRHS; ++j) {
        double* x = C + static_cast<std::ptrdiff_t>(j) * LDC;
        auto at = [&](std::int32_t i) -> double& { return strided(x, i, INC); };
        // One place at a time: the last value moves to the front.
        for (std::int32_t turn = 0; turn < SHIFT; ++turn) {
            const double last = at(NC);
            for (std::int32_t i = NC; i >= 2; --i) at(i) = at(i - 1);
            at(1) = last;
        }
    }
}

void B1FP(std::int32_t K, std::int32_t NC, double XMIN, double XMAX, const double* LAMBDA, std::int32_t M,
          const double* U, std::int32_t NRHS, const double* F, std::int32_t LDF, const double* WT, std::int32_t INCW,
          double SIGMA, double* C, std::int32_t LDC, double* R, double* SCALE, double* SUMSQ, double* CSIZE,
          double* WORK, std::int32_t& NADD) {
    // This choice fixes how R is stored, so the rotation, the rank decision and the solve must all
    // branch on the same flag.
    const bool banded = almost_banded(NC, K);
    const std::int32_t wrap = K - 1;
    double* t = WORK;
    double* bv = WORK + 2 * K;
    double* row = WORK + 3 * K;
    double* rhs = WORK + 3 * K + NC;
    INITR(NC, NRHS, triangle_size(NC, K), R, triangle_size(NC, K), C, 1, LDC, NC, SCALE, 1, NRHS, SUMSQ, 1);
    std::int32_t s = 0, last = 0;
    // The local knots are prepared for interval 0 up front, because the loop refreshes them only
    // when the interval changes and the first point may well lie in interval 0.
    KNTASP(K, NC, XMIN, XMAX, LAMBDA, s, t);
    for (std::int32_t i = 1; i <= M; ++i) {
        const double w = strided(WT, i, INCW);
        if (w == 0.0) continue;
        const double u = U[i - 1];
        const std::int32_t before = s;
        INTVL(NC, LAMBDA, 0, u, s);
        if (s != before) KNTASP(K, NC, XMIN, XMAX, LAMBDA, s, t);
        BBV(K, t, 2 * K, u, bv);
        std::int32_t first = 1;
        BBVPXR(K, NC, s, bv, first, row);
        VSCOPY(NRHS, &table_cell(F, i, 1, LDF), LDF, 1.0, rhs, 1);
        if (banded) {
            URAB(NC, K, wrap, first, row, NRHS, rhs, w, last, R, C, LDC, SCALE, SUMSQ);
        } else {
            UR(NC, row, NRHS, rhs, w, R, C, LDC, SCALE, SUMSQ);
        }
    }
    COLSZP(K, NC, LAMBDA, M, U, WT, INCW, M, CSIZE);
    std::int32_t rank = 0;
    if (banded) {
        RABRNK(NC, K, wrap, NRHS, CSIZE, SIGMA, R, C, LDC, SCALE, SUMSQ, row, rhs, rank);
    } else {
        RRNK(NC, NRHS, CSIZE, SIGMA, R, C, LDC, SCALE, SUMSQ, row, rhs, rank);
    }
    // Takes the whole of WORK as scratch, so it has to follow the last use of t, bv, row and rhs.
    // It must also precede the solve, so that columns left without information have their
    // smoothing rows by then.
    RSRAB2(NC, K, NRHS, SIGMA, XMIN, XMAX, LAMBDA, R, C, LDC, SCALE, SUMSQ, CSIZE, WORK, NADD);
    if (banded) {
        RABSOL(NC, K, wrap, NRHS, R, C, LDC);
    } else {
        RSOLDS(NC, NRHS, R, C, LDC);
    }
    // Interval s filled factor columns s - K + 2 to s + 1; K - 1 places on, these become s + 1 to
    // s + K. Turning any earlier would part the coefficients from the columns of R.
    RSHIFT(NC, NRHS, K - 1, C, LDC, 1);
}

void B1FPLE(std::int32_t, std::int32_t K, std::int32_t R, std::int32_t M, std::int32_t NDIM, const double* X,
            std::int32_t LDX, double* U, double* LAMBDA, double* C, std::int32_t LDC, double* W, std::int32_t LW,
            std::int32_t& IFAIL) {
    IFAIL = BSPLINE_BAD_ARGUMENTS;
    if (!(K >= 2 && R >= 2 && R <= M && NDIM >= 2 && LDX >= M && LDC >= R)) return;
    std::int32_t fail = 0;
    CHKPTS(true, M, NDIM, X, LDX, fail);
    if (fail != 0) {
        IFAIL = BSPLINE_BAD_DATA;
        return;
    }
    // A short work array returns the code set at the top. The check stands before KV_LPARAM, the
    // first call that is handed W.
    if (LW < b1fple_work_length(K, R, NDIM)) return;
    KV_LPARAM(true, M, NDIM, X, LDX, U, W);
    const double one = 1.0;
    std::int32_t first = 0, npos = 0, ndist = 0;
    CHKWX(0.0, 1.0, M, U, &one, 0, 1, first, npos, ndist, fail);
    B1KP(K, R, 0.0, 1.0, M, U, &one, 0, 1, first, ndist, LAMBDA);
    double eps = 0.0;
    ENVRON(eps);
    // W: the residual scales (read back as the measures), their sums, the
    // factor, the column sizes, then B1FP's own scratch.
    double* scale = W;
    double* sumsq = W + NDIM;
    double* factor = W + 2 * NDIM;
    double* csize = factor + triangle_size(R, K);
    std::int32_t nadd = 0;
    // The weight stride of 0 makes every point read the single value in one.
    B1FP(K, R, 0.0, 1.0, LAMBDA, M, U, NDIM, X, LDX, &one, 0, eps, C, LDC, factor, scale, sumsq, csize, csize + R,
         nadd);
    // The measures replace the scales at the start of W. With M = 10, R = 6 and one smoothing row
    // they rest on 5 degrees of freedom.
    bspline_residual_measures(NDIM, M - R + nadd, scale, sumsq, W);
    IFAIL = BSPLINE_FIT_DONE;
}

void B1VPLE(std::int32_t K, std::int32_t R, const double* LAMBDA, const double* C, std::int32_t LDC,
            std::int32_t NDIM, double X, double* RESULT, double* W, std::int32_t LW, std::int32_t& IFAIL) {
    IFAIL = BSPLINE_BAD_ARGUMENTS;
    if (K < 2 || NDIM < 2 || R < 2 || LDC < R || LW < 3 * K) return;
    std::int32_t fail = 0;
    CHKNTP(R, LAMBDA, 0.0, 1.0, fail);
    IFAIL = BSPLINE_BAD_DATA;
    if (fail != 0) return;
    IFAIL = BSPLINE_PARAMETER_OUT_OF_RANGE;
    // Written as a negation so that a NaN parameter is refused too.
    if (!(X >= 0.0 && X <= 1.0)) return;
    std::int32_t s = R / 2;
    INTVL(R, LAMBDA, 0, X, s);
    double* t = W;
    double* bv = W + 2 * K;
    KNTASP(K, R, 0.0, 1.0, LAMBDA, s, t);
    BBV(K, t, 2 * K, X, bv);
    for (std::int32_t j = 1; j <= NDIM; ++j) {
        double sum = 0.0;
        // The index wraps past the last coefficient: with R = 5, K = 4 and s = 3 the sum takes
        // coefficients 4, 5, 1, 2. When K exceeds R some coefficients enter more than once.
        for (std::int32_t i = 1; i <= K; ++i) sum += bv[i - 1] * table_cell(C, (s + i - 1) % R + 1, j, LDC);
        RESULT[j - 1] = sum;
    }
    IFAIL = BSPLINE_FIT_DONE;
}

}  // namespace kv
