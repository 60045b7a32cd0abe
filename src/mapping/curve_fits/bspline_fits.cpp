/*
 * Fits and evaluates open curves by least squares on a banded triangular factor. B1FLE validates,
 * obtains parameters and knots, divides up the work array and hands over to B1F, whose stages must
 * run in order: rotate in the points, measure the columns, take out weak pivots, add smoothing
 * rows, back-substitute. URB is the shared core, since data rows, rows removed by RBRNK and
 * smoothing rows from RSRB2 all enter the factor through it, and it also gathers the residual
 * sums. B1VLE evaluates the result from the same knots and coefficients.
 */
#include "mapping/curve_fits/bspline_fits.h"

#include <algorithm>
#include <cmath>

#include "frame/units_dates.h"
#include "mapping/curve_fits/bspline_kernels.h"

namespace kv {
namespace {

using std::ptrdiff_t;

// Size of the band factor of order K with N columns.
constexpr std::int32_t band_size(std::int32_t k, std::int32_t n) { return k * (2 * n - k + 1) / 2; }

// Offset (from 0) of the diagonal R(i, i) in the band factor.
constexpr ptrdiff_t band_diagonal(std::int32_t k, std::int32_t n, std::int32_t i) {
    // Rows up to n - k are full, so their diagonals lie k apart; later rows shrink by one entry
    // each, which the closed formula below sums up. For k = 3 and n = 5 the row lengths are 3, 3,
    // 3, 2, 1 and the diagonals sit at 0, 3, 6, 9, 11, in a factor of 12 entries.
    if (i <= n - k) return static_cast<ptrdiff_t>(i - 1) * k;
    const ptrdiff_t a = n - k;
    return ((2 * static_cast<ptrdiff_t>(n) + 3 - i) * i + k - 3 * static_cast<ptrdiff_t>(n) - a * a) / 2 - 1;
}

// The entries of row I of the band factor.
constexpr std::int32_t band_length(std::int32_t k, std::int32_t n, std::int32_t i) { return std::min(k, n - i + 1); }

}  // namespace

// B1FLE and B1F lay out band + 3K + 2 NCOEF + 3 NDIM entries. The formula has only 2K but a third
// NCOEF, so it covers them because NCOEF >= K, which B1FLE checks first.
std::int32_t b1fle_work_length(std::int32_t K, std::int32_t NCOEF, std::int32_t NDIM) {
    return band_size(K, NCOEF) + 2 * K + 3 * NCOEF + 6 * NDIM + 1;
}

void B1K(std::int32_t K, std::int32_t NINT, std::int32_t M, const double* U, const double* WT, std::int32_t INCW,
         std::int32_t, std::int32_t IFIRST, std::int32_t NDIST, double* LAMBDA, std::int32_t) {
    // With no interior knots there is nothing to place, and LAMBDA is not touched.
    if (NINT <= 0) return;
    const std::int32_t ncoef = K + NINT, h = K / 2;
    const double d = NDIST;
    const bool even = K % 2 == 0;
    const double s = even ? (d - 1.0) / (ncoef - 1) : d / ncoef;
    // For K = 4, NINT = 3 and 13 distinct values, s is 2, the offset -1 and h is 2, so F = 5, 7,
    // 9: knots on points, centred on value 7. For K = 3, NINT = 3 and 12 values, s is 2 and F =
    // 4.5, 6.5, 8.5: knots halfway between points.
    const double offset = even ? 1.0 - s : 0.5;
    DistinctParameterValues values(M, U, WT, INCW, IFIRST);
    for (std::int32_t b = 1; b <= NINT; ++b) {
        const double f = (h + b) * s + offset;
        const std::int32_t g = static_cast<std::int32_t>(f);
        const double phi = f - g;
        const double a = values.value(g);
        // The right-hand neighbour is read only when it has a share in the knot and exists; from
        // the last distinct value on, that value itself is taken.
        LAMBDA[b - 1] = phi == 0.0 || g >= NDIST ? a : (1.0 - phi) * a + phi * values.value(g + 1);
    }
}

void COLSIZ(std::int32_t K, std::int32_t NCOEF, const double* LAMBDA, std::int32_t NINT, std::int32_t M,
            const double* U, const double* WT, std::int32_t INCW, std::int32_t, double* CSIZE) {
    VCONST(0.0, NCOEF, CSIZE, 1);
    std::int32_t j = 0;
    for (std::int32_t i = 1; i <= M; ++i) {
        const double w = std::fabs(strided(WT, i, INCW));
        if (w == 0.0) continue;
        INTVL(NINT, LAMBDA, 0, U[i - 1], j);
        // A point in interval 2 of an order 4 curve marks columns 3 to 6. These sizes give RBRNK
        // and RSRB2 the scale on which a pivot counts as negligible.
        for (std::int32_t c = j + 1; c <= std::min(j + K, NCOEF); ++c) CSIZE[c - 1] = std::max(CSIZE[c - 1], w);
    }
}

void URB(std::int32_t K, std::int32_t NCOEF, std::int32_t J, double* ROW, std::int32_t NRHS, double* ROWRHS,
         double WEIGHT, double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ) {
    const std::int32_t n = NCOEF;
    const std::int32_t last = std::min(n, J + K - 1);
    // Only the band J .. J + K - 1 takes part.
    VCONST(0.0, J - 1, ROW, 1);
    // The rotations below may fill columns beyond the row's own band, so whatever the caller left
    // there must be zero first. This is why B1F can copy in just K values without clearing the
    // row.
    VCONST(0.0, n - last, ROW + last, 1);
    const double w = std::fabs(WEIGHT);
    VSCALE(last - J + 1, w, ROW + (J - 1), 1);
    VSCALE(NRHS, w, ROWRHS, 1);
    // Each rotation moves the row's band one column on: it never reaches
    // beyond the band of the factor's row it meets.
    std::int32_t highest = last;
    // The upper limit grows as rotations fill the row. With K = 4, n = 10 and J = 3 the row starts
    // as columns 3 to 6; meeting factor row 4, which covers 4 to 7, extends it to 7, and so on up
    // to n at most. A zero entry needs no rotation and extends nothing.
    for (std::int32_t g = J; g <= highest; ++g) {
        if (ROW[g - 1] == 0.0) continue;
        double* rg = R + band_diagonal(K, n, g);
        const std::int32_t len = band_length(K, n, g);
        double c = 1.0, s = 0.0;
        PRMGC(*rg, ROW[g - 1], c, s);
        XGC(len, c, s, rg, 1, len, ROW + (g - 1), 1);
        // The right-hand sides undergo the same rotation as the row, which keeps each row of C
        // matched to its row of R.
        XGC(NRHS, c, s, &table_cell(C, g, 1, LDC), LDC, NRHS, ROWRHS, 1);
        highest = std::max(highest, g + len - 1);
    }
    // By now the row itself has been rotated away, and what is left in ROWRHS is this row's
    // contribution to the residual.
    UP2NRM(NRHS, 1, ROWRHS, 1, 1, 1, SCALE, 1, NRHS, SUMSQ, 1, NRHS);
}

void RBRNK(std::int32_t K, std::int32_t NCOEF, std::int32_t NRHS, const double* CSIZE, double SIGMA, double* R,
           double* C, std::int32_t LDC, double* SCALE, double* SUMSQ, double* ROW, double* ROWRHS,
           std::int32_t& RANK) {
    const std::int32_t n = NCOEF;
    RANK = n;
    for (std::int32_t i = 1; i <= n; ++i) {
        double* ri = R + band_diagonal(K, n, i);
        // A column of size 0 with a zero pivot fails this strict comparison and is therefore taken
        // out as well.
        if (CSIZE[i - 1] * SIGMA < std::fabs(*ri)) continue;
        const std::int32_t len = band_length(K, n, i);
        *ri = 0.0;
        // The pivot was zeroed before this copy, so URB skips column i and spreads the remainder
        // over the rows below. Row i stays empty until a smoothing row fills it. Working upwards
        // in i means each later pivot is tested after it has received these remainders.
        VCONST(0.0, n, ROW, 1);
        VSCOPY(len, ri, 1, 1.0, ROW + (i - 1), 1);
        VSCOPY(NRHS, &table_cell(C, i, 1, LDC), LDC, 1.0, ROWRHS, 1);
        VCONST(0.0, len, ri, 1);
        VCONST(0.0, NRHS, &table_cell(C, i, 1, LDC), LDC);
        --RANK;
        // Weight 1, because the entries already carry the weights of their points.
        URB(K, n, i, ROW, NRHS, ROWRHS, 1.0, R, C, LDC, SCALE, SUMSQ);
    }
}

void RSVLC(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t NCOEF,
           std::int32_t CENTRE, double* ROW, double* T, std::int32_t& FIRST) {
    VCONST(0.0, NCOEF, ROW, 1);
    if (K == 1) {
        FIRST = CENTRE;
        ROW[CENTRE - 1] = 1.0;
        return;
    }
    // The row begins one column left of the centre, so for orders above 1 CENTRE must be at least
    // 2.
    FIRST = CENTRE - 1;
    if (K == 2) {
        // With a right-hand side of zero this row pulls the two neighbouring coefficients towards
        // the same value.
        ROW[CENTRE - 2] = -0.5;
        ROW[CENTRE - 1] = 0.5;
        return;
    }
    KNTAS(K, NINT, XMIN, XMAX, LAMBDA, NINT, CENTRE - 1, T);
    B1LAP(K, T, ROW + (CENTRE - 2));
}

void RSRB2(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t NCOEF,
           std::int32_t NRHS, double SIGMA, double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ,
           double* CSIZE, double* WORK, std::int32_t& NADD) {
    const std::int32_t n = NCOEF;
    // The scratch here is n + NRHS + 2K long and overlays the whole layout B1F used for its data
    // rows, so nothing B1F keeps in WORK survives this call.
    const double tol = smoothing_tolerance(SIGMA);
    double* row = WORK;
    double* rhs = WORK + n;
    double* t = WORK + n + NRHS;
    NADD = 0;
    double previous = 0.0;
    bool carry = false;         // column 1 was deficient: rows until a sound column has had its own
    std::int32_t last_sound = 0;  // the last column found sound
    for (std::int32_t i = 1; i <= n; ++i) {
        const double size = smoothing_column_size(CSIZE, i, n, previous);
        previous = size;
        // The pivot is read afresh for each column, since smoothing rows entered for earlier
        // columns may already have strengthened it.
        const bool deficient = size * tol >= std::fabs(R[band_diagonal(K, n, i)]);
        std::int32_t centre = 0;
        if (K == 1) {
            if (deficient) centre = i;
        } else if (i == 1) {
            // No row can be centred on column 1, so its need is passed on. If columns 1 and 2 are
            // deficient and 3 is sound, rows are centred on 2 and 3 and the carry then ends: two
            // rows for two deficient columns.
            carry = deficient;
        } else if (i == n && K > 2 && (deficient || carry)) {
            // The row of a last column would reach past it.
            centre = last_sound >= 2 ? last_sound : n - 1;
        } else if (deficient || carry) {
            centre = i;
            if (!deficient) carry = false;
        }
        // Recorded after the centre is chosen, so at the last column last_sound still names an
        // earlier one.
        if (!deficient) last_sound = i;
        if (centre == 0) continue;
        std::int32_t first = 0;
        RSVLC(K, NINT, XMIN, XMAX, LAMBDA, n, centre, row, t, first);
        VCONST(0.0, NRHS, rhs, 1);
        // The row is weighted by the size of the column it is centred on, which puts it on the
        // same scale as the data there.
        URB(K, n, first, row, NRHS, rhs, CSIZE[centre - 1], R, C, LDC, SCALE, SUMSQ);
        ++NADD;
    }
}

void RBSOL(std::int32_t K, std::int32_t NCOEF, std::int32_t NRHS, const double* R, double* C, std::int32_t LDC) {
    const std::int32_t n = NCOEF;
    for (std::int32_t j = 1; j <= NRHS; ++j) {
        // Runs from the last row upwards because row i needs the solved values to its right, at
        // most K - 1 of them. The division needs nonzero pivots, which is why B1F calls RSRB2
        // beforehand.
        for (std::int32_t i = n; i >= 1; --i) {
            const double* ri = R + band_diagonal(K, n, i);
            double sum = table_cell(C, i, j, LDC);
            for (std::int32_t l = 1; l < band_length(K, n, i); ++l) sum -= ri[l] * table_cell(C, i + l, j, LDC);
            table_cell(C, i, j, LDC) = sum / *ri;
        }
    }
}

void B1F(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t NCOEF,
         std::int32_t M, const double* U, std::int32_t NRHS, const double* F, std::int32_t LDF, const double* WT,
         std::int32_t INCW, double SIGMA, double* C, std::int32_t LDC, double* R, double* SCALE, double* SUMSQ,
         double* CSIZE, double* WORK, std::int32_t& NADD) {
    const std::int32_t n = NCOEF;
    double* t = WORK;
    double* bv = WORK + 2 * K;
    double* row = WORK + 3 * K;
    double* rhs = WORK + 3 * K + n;
    INITR(n, NRHS, band_size(K, n), R, band_size(K, n), C, 1, LDC, n, SCALE, 1, NRHS, SUMSQ, 1);
    std::int32_t j = 0;
    // Covers points in interval 0, for which the loop would see no change of interval and so would
    // not compute the local knots.
    KNTAS(K, NINT, XMIN, XMAX, LAMBDA, NINT, j, t);
    for (std::int32_t i = 1; i <= M; ++i) {
        const double w = strided(WT, i, INCW);
        if (w == 0.0) continue;
        const double u = U[i - 1];
        const std::int32_t before = j;
        INTVL(NINT, LAMBDA, 0, u, j);
        if (j != before) KNTAS(K, NINT, XMIN, XMAX, LAMBDA, NINT, j, t);
        BBV(K, t, 2 * K, u, bv);
        VSCOPY(K, bv, 1, 1.0, row + j, 1);
        // URB destroys its right-hand sides, so it is given a copy and F stays intact.
        VSCOPY(NRHS, &table_cell(F, i, 1, LDF), LDF, 1.0, rhs, 1);
        URB(K, n, j + 1, row, NRHS, rhs, w, R, C, LDC, SCALE, SUMSQ);
    }
    COLSIZ(K, n, LAMBDA, NINT, M, U, WT, INCW, M, CSIZE);
    std::int32_t rank = 0;
    RBRNK(K, n, NRHS, CSIZE, SIGMA, R, C, LDC, SCALE, SUMSQ, row, rhs, rank);
    RSRB2(K, NINT, XMIN, XMAX, LAMBDA, n, NRHS, SIGMA, R, C, LDC, SCALE, SUMSQ, CSIZE, WORK, NADD);
    RBSOL(K, n, NRHS, R, C, LDC);
}

void B1V(std::int32_t K, std::int32_t J, const double* BV, const double* C, std::int32_t LDC, std::int32_t NDIM,
         double* RESULT) {
    for (std::int32_t c = 1; c <= NDIM; ++c) {
        double sum = 0.0;
        // Interval J uses coefficients J + 1 to J + K without wrapping, so J may not exceed NCOEF
        // - K.
        for (std::int32_t i = 1; i <= K; ++i) sum += table_cell(C, J + i, c, LDC) * BV[i - 1];
        RESULT[c - 1] = sum;
    }
}

void B1FLE(std::int32_t IPARAM, std::int32_t K, std::int32_t NCOEF, std::int32_t M, std::int32_t NDIM,
           const double* X, std::int32_t LDX, double* U, double* LAMBDA, double* C, std::int32_t LDC, double* W,
           std::int32_t LW, std::int32_t& IFAIL) {
    IFAIL = BSPLINE_BAD_ARGUMENTS;
    if (!(M >= NCOEF && NCOEF >= K && K > 1 && NDIM > 1 && LDX >= M && LDC >= NCOEF)) return;
    std::int32_t fail = 0;
    CHKPTS(false, M, NDIM, X, LDX, fail);
    if (fail != 0) {
        IFAIL = BSPLINE_BAD_DATA;
        return;
    }
    const double one = 1.0;
    std::int32_t first = 0, npos = 0, ndist = 0;
    if (IPARAM != 0) {
        CHKWX(0.0, 1.0, M, U, &one, 0, 1, first, npos, ndist, fail);
        // Repeated parameters show up as fewer distinct values than points: 0, 0.2, 0.2, 0.6, 1
        // has 4 for M = 5 and is refused.
        if (fail != 0 || ndist != M) {
            IFAIL = BSPLINE_PARAMETER_OUT_OF_RANGE;
            return;
        }
    }
    if (LW < b1fle_work_length(K, NCOEF, NDIM)) return;
    // The chord-length parameters cannot fail: computed once the work array is known to hold them.
    if (IPARAM == 0) {
        KV_LPARAM(false, M, NDIM, X, LDX, U, W);
        CHKWX(0.0, 1.0, M, U, &one, 0, 1, first, npos, ndist, fail);
    }
    // This is 0 when NCOEF equals K; the curve is then a single polynomial piece over [0, 1].
    const std::int32_t nint = NCOEF - K;
    B1K(K, nint, M, U, &one, 0, 1, first, ndist, LAMBDA, nint);
    double eps = 0.0;
    ENVRON(eps);
    // W: the residual scales (read back as the measures), their sums, the
    // band factor, the column sizes, then B1F's own scratch.
    double* scale = W;
    double* sumsq = W + NDIM;
    double* r = W + 2 * NDIM;
    double* csize = r + band_size(K, NCOEF);
    std::int32_t nadd = 0;
    B1F(K, nint, 0.0, 1.0, LAMBDA, NCOEF, M, U, NDIM, X, LDX, &one, 0, eps, C, LDC, r, scale, sumsq, csize,
        csize + NCOEF, nadd);
    // Each smoothing row counts as an extra observation: 10 points, 6 coefficients and 1 added row
    // leave 5 degrees of freedom. The results overwrite the scales, which share the start of W.
    bspline_residual_measures(NDIM, M + nadd - NCOEF, scale, sumsq, W);
    IFAIL = BSPLINE_FIT_DONE;
}

void B1VLE(std::int32_t K, std::int32_t NCOEF, const double* LAMBDA, const double* C, std::int32_t LDC,
           std::int32_t NDIM, double U, double* RESULT, double* W, std::int32_t LW, std::int32_t& IFAIL) {
    IFAIL = BSPLINE_BAD_ARGUMENTS;
    if (K < 2 || NCOEF < K || NDIM < 2 || LDC < NCOEF || LW < 3 * K) return;
    const std::int32_t nint = NCOEF - K;
    // The code is set ahead of each group of checks, so that a plain return reports the right
    // failure.
    IFAIL = BSPLINE_BAD_DATA;
    for (std::int32_t i = 1; i <= nint; ++i) {
        const double knot = LAMBDA[i - 1];
        // The negated form refuses NaN knots as well. The next test lets equal neighbours through,
        // since only a decrease is an error.
        if (!(knot > 0.0 && knot < 1.0)) return;
        if (i > 1 && LAMBDA[i - 2] > knot) return;
    }
    IFAIL = BSPLINE_PARAMETER_OUT_OF_RANGE;
    if (!(U >= 0.0 && U <= 1.0)) return;
    // Starts the interval search in the middle, as there is no previous point to continue from.
    std::int32_t j = nint / 2;
    INTVL(nint, LAMBDA, 0, U, j);
    double* t = W;
    double* bv = W + 2 * K;
    KNTAS(K, nint, 0.0, 1.0, LAMBDA, nint, j, t);
    BBV(K, t, 2 * K, U, bv);
    B1V(K, j, bv, C, LDC, NDIM, RESULT);
    IFAIL = BSPLINE_FIT_DONE;
}

}  // namespace kv
