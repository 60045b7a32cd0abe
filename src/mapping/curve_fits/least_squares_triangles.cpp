/*
 * Builds the triangular factor of a least-squares curve fit one row at a time by plane rotations,
 * and solves it by back substitution. B-spline values on periodic knots are spread over a
 * coefficient row, which is rotated into either a full packed triangle or an almost-banded one;
 * what remains of the right-hand side goes to the residual sums. Once the data rows are in, rows
 * with a negligible diagonal can be cleared and rotated back in, and smoothing rows can fill the
 * gaps. Solving comes last, since it overwrites the right-hand sides and divides by each diagonal.
 */
#include "mapping/curve_fits/least_squares_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "mapping/curve_fits/bspline_kernels.h"

namespace kv {
namespace {

using std::ptrdiff_t;

// Row I of the right-hand-side table (its columns LDC apart).
inline double* table_row(double* c, std::int32_t i) { return c + (i - 1); }

// Offset (from 0) of R(i, i) in the full packed triangle of N columns.
constexpr ptrdiff_t full_diagonal(std::int32_t n, std::int32_t i) {
    // Row i holds its N - i + 1 entries from the diagonal on, so rows 1, 2, 3 start at 0, N, 2N -
    // 1. The product is even for any i, so the halving is exact.
    return (2 * static_cast<ptrdiff_t>(n) + 3 - i) * i / 2 - n - 1;
}

// The almost-banded triangle of N columns, order K and W wrap columns.
struct AlmostBanded {
    std::int32_t n, k, w;
    std::int32_t band_rows() const { return n - w - k; }
    // Offset (from 0) of R(i, i).
    ptrdiff_t diagonal(std::int32_t i) const {
        const ptrdiff_t b = band_rows();
        // Band rows lie 2K - 1 entries apart: K band entries, then the wrap entries of W = K - 1.
        // With N = 7, K = 3, W = 2, rows 1 and 2 start at 0 and 5; from row 3 on the rows are
        // stored whole, at 10, 15, 19, 22 and 24.
        if (i <= b) return static_cast<ptrdiff_t>(i - 1) * (2 * k - 1);
        return ((2 * static_cast<ptrdiff_t>(n) + 3 - i) * i + w + k - 3 * static_cast<ptrdiff_t>(n) - b * b) / 2 - 1;
    }
    // Offset of R(i, n - w + 1), the first wrap entry, of a row i <= n - w.
    ptrdiff_t wrap(std::int32_t i) const {
        // In the example of N = 7, K = 3, W = 2, column 6 of row 1 is at offset 3, right after the
        // band, and that of row 3 is at 10 + 3 = 13.
        return i <= band_rows() ? diagonal(i) + k : diagonal(i) + (n - w + 1 - i);
    }
};

// Rotates the row into row I of a factor: the rotation of R(i, i) against
// ROW(i), applied to the LEN entries from the diagonal, to the WRAP entries
// at R_WRAP against ROW(n - wrap + 1 ..), and to the right-hand sides.
void rotate_into(std::int32_t i, double* r_diagonal, std::int32_t len, double* r_wrap, std::int32_t wrap,
                 std::int32_t n, double* row, std::int32_t nrhs, double* rhs, double* c, std::int32_t ldc) {
    double cs = 1.0, sn = 0.0;
    // The rotation makes the diagonal non-negative and brings ROW(i) to zero up to rounding, so
    // the caller can move on to the next column.
    PRMGC(*r_diagonal, row[i - 1], cs, sn);
    XGC(len, cs, sn, r_diagonal, 1, len, row + (i - 1), 1);
    if (wrap > 0) XGC(wrap, cs, sn, r_wrap, 1, wrap, row + (n - wrap), 1);
    XGC(nrhs, cs, sn, table_row(c, i), ldc, nrhs, rhs, 1);
}

void residuals(std::int32_t nrhs, const double* rhs, double* scale, double* sumsq) {
    // Each right-hand side counts as a column of one element, so every one adds to its own pair.
    UP2NRM(nrhs, 1, rhs, 1, 1, 1, scale, 1, nrhs, sumsq, 1, nrhs);
}

double& diagonal_of(bool banded, const AlmostBanded& ab, double* r, std::int32_t i) {
    return banded ? r[ab.diagonal(i)] : r[full_diagonal(ab.n, i)];
}

}  // namespace

void KNTASP(std::int32_t K, std::int32_t NC, double XMIN, double XMAX, const double* LAMBDA, std::int32_t J,
            double* T) {
    const double period = XMAX - XMIN;
    for (std::int32_t i = 1; i <= 2 * K; ++i) {
        const std::int32_t index = J - K + i;
        // index = base + turns NC with base in 1..NC.
        std::int32_t turns = (index - 1) / NC;
        // C++ division truncates towards zero, so indices below 1 need one more turn back. With NC
        // = 5, index -1 gives turns = -1 and base 4, hence LAMBDA(4) - period; index 6 gives
        // LAMBDA(1) + period.
        if ((index - 1) % NC < 0) --turns;
        const std::int32_t base = index - turns * NC;
        T[i - 1] = LAMBDA[base - 1] + turns * period;
    }
}

void BBVPXR(std::int32_t K, std::int32_t NC, std::int32_t S, const double* BV, std::int32_t& FIRST, double* ROW) {
    // Interval NC is the same as interval 0 one period on. With K = 3 and NC = 7 it fills columns
    // 6, 7 and 1; left as 7 it would give FIRST = 6, and an elimination starting there would miss
    // column 1.
    const std::int32_t s = S == NC ? 0 : S;
    VCONST(0.0, NC, ROW, 1);
    for (std::int32_t j = 1; j <= K; ++j) {
        const std::int32_t column = ((s - K + j) % NC + NC) % NC + 1;
        // Added rather than assigned, because with K > NC several values fall on the same column.
        ROW[column - 1] += BV[j - 1];
    }
    FIRST = std::max(1, s - K + 2);
}

void UR(std::int32_t N, double* ROW, std::int32_t NRHS, double* RHS, double WEIGHT, double* R, double* C,
        std::int32_t LDC, double* SCALE, double* SUMSQ) {
    const double a = std::fabs(WEIGHT);
    VSCALE(N, a, ROW, 1);
    VSCALE(NRHS, a, RHS, 1);
    for (std::int32_t i = 1; i <= N; ++i) {
        // A zero entry needs no rotation. Entries that are zero now can fill in from earlier
        // rotations, so the test is made when the loop reaches the column.
        if (ROW[i - 1] == 0.0) continue;
        rotate_into(i, R + full_diagonal(N, i), N - i + 1, nullptr, 0, N, ROW, NRHS, RHS, C, LDC);
    }
    // With all columns eliminated, RHS holds the part of this row that no coefficients can fit.
    // ROW and RHS are used up by the call.
    residuals(NRHS, RHS, SCALE, SUMSQ);
}

void URAB(std::int32_t N, std::int32_t K, std::int32_t W, std::int32_t FIRST, double* ROW, std::int32_t NRHS,
          double* RHS, double WEIGHT, std::int32_t& LAST, double* R, double* C, std::int32_t LDC, double* SCALE,
          double* SUMSQ) {
    const AlmostBanded ab{N, K, W};
    const std::int32_t band_end = N - W;  // the last column that is not a wrap column
    const double a = std::fabs(WEIGHT);
    // From this row on, the K band entries touch or overlap the wrap columns, so the tail is
    // scaled in one piece; two separate calls could apply the weight twice to a shared column.
    if (FIRST > ab.band_rows()) {
        VSCALE(N - FIRST + 1, a, ROW + (FIRST - 1), 1);
    } else {
        VSCALE(K, a, ROW + (FIRST - 1), 1);
        VSCALE(W, a, ROW + band_end, 1);
    }
    VSCALE(NRHS, a, RHS, 1);
    // LAST is the highest band column reached so far and has to be carried from one row to the
    // next. It stops short of the wrap columns, which are handled on their own.
    LAST = std::min(band_end, std::max(LAST, FIRST + K - 1));
    // Rotations fill ROW beyond its own K values, so these columns must start at zero. With K = 3,
    // FIRST = 2 and LAST = 6, columns 5 and 6 are cleared; a count of 0 or less clears nothing.
    VCONST(0.0, LAST - (FIRST + K) + 1, ROW + (FIRST + K - 1), 1);
    for (std::int32_t i = FIRST; i <= LAST; ++i) {
        if (ROW[i - 1] == 0.0) continue;
        // The length is cut at LAST so that the band part does not run into the wrap columns,
        // which the same rotation treats through the separate wrap pointer.
        rotate_into(i, R + ab.diagonal(i), std::min(K, LAST - i + 1), R + ab.wrap(i), W, N, ROW, NRHS, RHS, C, LDC);
    }
    for (std::int32_t i = band_end + 1; i <= N; ++i) {
        if (ROW[i - 1] == 0.0) continue;
        rotate_into(i, R + ab.diagonal(i), N - i + 1, nullptr, 0, N, ROW, NRHS, RHS, C, LDC);
    }
    residuals(NRHS, RHS, SCALE, SUMSQ);
}

void RRNK(std::int32_t N, std::int32_t NRHS, const double* CSIZE, double TOL, double* R, double* C, std::int32_t LDC,
          double* SCALE, double* SUMSQ, double* ROW, double* RHS, std::int32_t& RANK) {
    RANK = N;
    for (std::int32_t i = 1; i <= N; ++i) {
        double* ri = R + full_diagonal(N, i);
        // Diagonals are tested in rising order because putting a row back changes only the rows
        // below it. A later diagonal is therefore judged with what it gained from the rows cleared
        // before.
        if (std::fabs(*ri) > TOL * CSIZE[i - 1]) continue;
        const std::int32_t len = N - i + 1;
        *ri = 0.0;
        // The row is moved out to ROW and RHS and its place in the factor is zeroed. As its
        // diagonal was set to 0 first, the update skips column i, so row i stays empty while the
        // rest is absorbed below or ends in the residual sums.
        VCONST(0.0, N, ROW, 1);
        VSCOPY(len, ri, 1, 1.0, ROW + (i - 1), 1);
        VSCOPY(NRHS, table_row(C, i), LDC, 1.0, RHS, 1);
        VCONST(0.0, len, ri, 1);
        VCONST(0.0, NRHS, table_row(C, i), LDC);
        --RANK;
        UR(N, ROW, NRHS, RHS, 1.0, R, C, LDC, SCALE, SUMSQ);
    }
}

void RABRNK(std::int32_t N, std::int32_t K, std::int32_t W, std::int32_t NRHS, const double* CSIZE, double TOL,
            double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ, double* ROW, double* RHS,
            std::int32_t& RANK) {
    const AlmostBanded ab{N, K, W};
    RANK = N;
    for (std::int32_t i = 1; i <= N; ++i) {
        double* ri = R + ab.diagonal(i);
        if (std::fabs(*ri) > TOL * CSIZE[i - 1]) continue;
        *ri = 0.0;
        VCONST(0.0, N, ROW, 1);
        if (i > ab.band_rows()) {
            VSCOPY(N - i + 1, ri, 1, 1.0, ROW + (i - 1), 1);
            VCONST(0.0, N - i + 1, ri, 1);
        } else {
            // A band row is stored in two pieces, so both must be moved and cleared; the columns
            // between them stay zero in ROW.
            double* wrap = R + ab.wrap(i);
            VSCOPY(K, ri, 1, 1.0, ROW + (i - 1), 1);
            VSCOPY(W, wrap, 1, 1.0, ROW + (N - W), 1);
            VCONST(0.0, K, ri, 1);
            VCONST(0.0, W, wrap, 1);
        }
        VSCOPY(NRHS, table_row(C, i), LDC, 1.0, RHS, 1);
        VCONST(0.0, NRHS, table_row(C, i), LDC);
        --RANK;
        // Set anew for each row, since URAB changes it. The whole band counts as filled here, so
        // rotations may reach its last column.
        std::int32_t last = N - W;
        URAB(N, K, W, i, ROW, NRHS, RHS, 1.0, last, R, C, LDC, SCALE, SUMSQ);
    }
}

void RSVLCP(std::int32_t N, std::int32_t K, double XMIN, double XMAX, const double* LAMBDA, std::int32_t I,
            double* ROW, double* T, std::int32_t& FIRST) {
    // T needs 3K places: 2K knots, then K values. Clearing matters for K > 3, where B1LAP sets
    // only the first three.
    double* values = T + 2 * K;
    VCONST(0.0, K, values, 1);
    if (K == 1) {
        values[0] = 1.0;
        BBVPXR(K, N, I, values, FIRST, ROW);
        return;
    }
    if (K == 2) {
        // For K = 2 the row asks two neighbouring coefficients to be equal. With I = 1 and N = 7
        // it puts -0.5 in column 7 and 0.5 in column 1, across the closing point.
        values[0] = -0.5;
        values[1] = 0.5;
    } else {
        KNTASP(K, N, XMIN, XMAX, LAMBDA, I - 1, T);
        B1LAP(K, T, values);
    }
    BBVPXR(K, N, I - 1, values, FIRST, ROW);
}

void RSRAB2(std::int32_t N, std::int32_t K, std::int32_t NRHS, double TOL, double XMIN, double XMAX,
            const double* LAMBDA, double* R, double* C, std::int32_t LDC, double* SCALE, double* SUMSQ, double* CSIZE,
            double* WORK, std::int32_t& ADDED) {
    const bool banded = almost_banded(N, K);
    // W = K - 1 has to agree with the row spacing of 2K - 1 used by the offsets.
    const AlmostBanded ab{N, K, K - 1};
    const double tol = smoothing_tolerance(TOL);
    double* row = WORK;
    double* rhs = WORK + N;
    double* t = WORK + N + NRHS;
    ADDED = 0;
    double previous = 0.0;
    for (std::int32_t i = 1; i <= N; ++i) {
        // This also stores a replaced size in CSIZE. The size then sets both the threshold and the
        // weight of the smoothing row, which keeps that row in proportion to the data.
        const double size = smoothing_column_size(CSIZE, i, N, previous);
        previous = size;
        // A diagonal cleared by the rank step fails this test unless an earlier smoothing row has
        // raised it meanwhile, so a row is added only where a gap remains.
        if (std::fabs(diagonal_of(banded, ab, R, i)) > tol * size) continue;
        std::int32_t first = 1;
        RSVLCP(N, K, XMIN, XMAX, LAMBDA, i, row, t, first);
        // The smoothing combination is asked to be zero. RHS is cleared for every row because the
        // previous update left its residual there.
        VCONST(0.0, NRHS, rhs, 1);
        if (banded) {
            std::int32_t last = N - ab.w;
            URAB(N, K, ab.w, first, row, NRHS, rhs, size, last, R, C, LDC, SCALE, SUMSQ);
        } else {
            UR(N, row, NRHS, rhs, size, R, C, LDC, SCALE, SUMSQ);
        }
        ++ADDED;
    }
}

void RSOLDS(std::int32_t N, std::int32_t NRHS, const double* R, double* C, std::int32_t LDC) {
    for (std::int32_t j = 0; j < NRHS; ++j) {
        double* x = C + static_cast<ptrdiff_t>(j) * LDC;
        // Going upwards means that x(i + 1..N) already hold solved coefficients when row i needs
        // them. Each diagonal must be non-zero, as it is divided by.
        for (std::int32_t i = N; i >= 1; --i) {
            const double* ri = R + full_diagonal(N, i);
            double sum = x[i - 1];
            for (std::int32_t l = i + 1; l <= N; ++l) sum -= ri[l - i] * x[l - 1];
            x[i - 1] = sum / *ri;
        }
    }
}

void RABSOL(std::int32_t N, std::int32_t K, std::int32_t W, std::int32_t NRHS, const double* R, double* C,
            std::int32_t LDC) {
    const AlmostBanded ab{N, K, W};
    for (std::int32_t j = 0; j < NRHS; ++j) {
        double* x = C + static_cast<ptrdiff_t>(j) * LDC;
        for (std::int32_t i = N; i >= 1; --i) {
            const double* ri = R + ab.diagonal(i);
            double sum = x[i - 1];
            // Rows past the band are contiguous up to column N. A band row ends at i + K - 1,
            // before the first wrap column, so the two sums below count no column twice.
            if (i > ab.band_rows()) {
                for (std::int32_t l = i + 1; l <= N; ++l) sum -= ri[l - i] * x[l - 1];
            } else {
                for (std::int32_t l = i + 1; l <= i + K - 1; ++l) sum -= ri[l - i] * x[l - 1];
                const double* wrap = R + ab.wrap(i);
                for (std::int32_t l = 1; l <= W; ++l) sum -= wrap[l - 1] * x[N - W + l - 1];
            }
            x[i - 1] = sum / *ri;
        }
    }
}

}  // namespace kv
