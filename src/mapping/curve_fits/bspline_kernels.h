// The kernels shared by the least-squares B-spline curve fits, open and
// closed (bspline_fits.h, bspline_closed_fits.h): checks of the data, the
// chord-length parameters, the local knots and B-spline values of an
// interval, the vector routines, scaled sums of squares, plane rotations,
// the machine precision and the clearing of a fit's accumulators.
//
// Conventions of every routine here and in the fits: arrays are passed as
// a pointer to their element 1 (indices 1-based), tables column-major with
// their leading dimension, vectors with their stride; an integer argument
// marked "not read" stands where the callers pass a declared size. A
// scaled sum of squares is a pair (scale s, sum q) standing for s^2 q; its
// norm is s sqrt(q); a fresh pair is (0, 1).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

/// Element I (1-based) of a vector with stride INC.
inline double& strided(double* x, std::int32_t i, std::int32_t inc) {
    return x[static_cast<std::ptrdiff_t>(i - 1) * inc];
}
inline const double& strided(const double* x, std::int32_t i, std::int32_t inc) {
    return x[static_cast<std::ptrdiff_t>(i - 1) * inc];
}
/// Element (I, J) (1-based) of a column-major table with leading dimension LD.
inline double& table_cell(double* x, std::int32_t i, std::int32_t j, std::int32_t ld) {
    return x[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)];
}
inline const double& table_cell(const double* x, std::int32_t i, std::int32_t j, std::int32_t ld) {
    return x[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)];
}

/// Machine precision: the smallest power of two e with 1 + e > 1 in double
/// precision, 2^-52.
void ENVRON(double& EPS);

/// X(1..N) with stride INCX set to VAL. N <= 0 does nothing.
void VCONST(double VAL, std::int32_t N, double* X, std::int32_t INCX);
/// X(1..N) with stride INCX multiplied by ALPHA; nothing when ALPHA is
/// exactly 1 (so non-finite values stay as they are).
void VSCALE(std::int32_t N, double ALPHA, double* X, std::int32_t INCX);
/// Y = ALPHA X over N elements with their strides; a plain copy when ALPHA
/// is exactly 1.
void VSCOPY(std::int32_t N, const double* X, std::int32_t INCX, double ALPHA, double* Y, std::int32_t INCY);

/// Adds the NROW elements of each column i = 1..NCOL of A (element (r, i)
/// at A[(r-1) INCR + (i-1) INCC]) to the scaled sum of squares (S(i),
/// Q(i)) with strides INCS and INCQ. Zeros are skipped; an element a with
/// |a| <= s adds (|a|/s)^2 when |a|/s exceeds the machine precision; a
/// larger one becomes the scale, q becoming 1 + q (s/|a|)^2, or 1 when
/// q s/|a| is at most the machine precision.
void UP2NRM(std::int32_t NCOL, std::int32_t NROW, const double* A, std::int32_t INCR, std::int32_t INCC,
            std::int32_t /*not read*/, double* S, std::int32_t INCS, std::int32_t /*not read*/, double* Q,
            std::int32_t INCQ, std::int32_t /*not read*/);

/// The plane rotation (C, S) with C A + S B = r >= 0 and -S A + C B = 0,
/// computed without overflow; (1, 0) when A = B = 0.
void PRMGC(double A, double B, double& C, double& S);
/// Applies the rotation to N pairs: x := C x + S y, y := C y - S x.
void XGC(std::int32_t N, double C, double S, double* X, std::int32_t INCX, std::int32_t /*not read*/, double* Y,
         std::int32_t INCY);

/// Clears the accumulators of a fit: R(1..N) := 0 (when N > 0); when NCOL
/// > 0, the M rows of each of the NCOL columns of A (rows RSTEP apart,
/// columns CSTEP apart) := 0, U(1..NCOL) with stride USTEP := 0 and
/// W(1..NCOL) with stride WSTEP := 1. With NCOL <= 0 only R is cleared.
void INITR(std::int32_t M, std::int32_t NCOL, std::int32_t N, double* R, std::int32_t /*not read*/, double* A,
           std::int32_t RSTEP, std::int32_t CSTEP, std::int32_t /*not read*/, double* U, std::int32_t USTEP,
           std::int32_t /*not read*/, double* W, std::int32_t WSTEP);

/// FAIL (out) = 1 when two consecutive points of the M rows of X (NDIM
/// columns, leading dimension LDX) are equal in every coordinate, for a
/// closed curve also the last and the first; else 0.
void CHKPTS(bool CLOSED, std::int32_t M, std::int32_t NDIM, const double* X, std::int32_t LDX, std::int32_t& FAIL);

/// Checks given parameter values U(1..M) against [XMIN, XMAX] for the
/// points of non-zero weight WT (stride INCW; 0 reads one weight for all).
/// IFIRST (out): the first point of non-zero weight (M + 1 when none, and
/// NPOS = NDIST = 0). FAIL (out): 0, 1 when such a U is outside the range,
/// 2 when they decrease. NPOS counts them, NDIST their distinct values
/// (both complete only when FAIL is 0).
void CHKWX(double XMIN, double XMAX, std::int32_t M, const double* U, const double* WT, std::int32_t INCW,
           std::int32_t /*not read*/, std::int32_t& IFIRST, std::int32_t& NPOS, std::int32_t& NDIST,
           std::int32_t& FAIL);

/// Chord-length parameters U(1..M) of the points X (NDIM columns, leading
/// dimension LDX): U(1) = 0, U(i) the length of the polygon from point 1
/// to point i divided by its whole length, that of a closed curve
/// including the chord from point M back to point 1; an open curve ends at
/// exactly U(M) = 1. WORK: NDIM + 2 reals.
void KV_LPARAM(bool CLOSED, std::int32_t M, std::int32_t NDIM, const double* X, std::int32_t LDX, double* U,
               double* WORK);

/// The 2K knots T(1..2K) = LAMBDA(J - K + 1 .. J + K) around interval J
/// (0..NINT) of an open curve, XMIN standing below index 1 and XMAX above
/// NINT (the range ends repeated K times).
void KNTAS(std::int32_t K, std::int32_t NINT, double XMIN, double XMAX, const double* LAMBDA, std::int32_t /*not read*/,
           std::int32_t J, double* T);

/// Raises the B-spline values B(1..J-1) of order J - 1 at X to the J values
/// of order J in place (J = 1 gives B(1) = 1). T(1..2J-2) are the knots
/// around the interval [T(J-1), T(J)) that holds X.
void BRV(std::int32_t J, const double* T, std::int32_t /*not read*/, double X, double* B);
/// The K B-splines of order K that are not zero at X, BV(1..K), on the
/// local knots T(1..2K) of the interval [T(K), T(K+1)) that holds X.
void BBV(std::int32_t K, const double* T, std::int32_t /*not read*/, double X, double* BV);

/// The three values of the smoothing row of an interval (a zero second
/// difference of three neighbouring coefficients), from its local knots
/// T(1..2K), K >= 3: V = 0.5 (d2/a, -0.5, d1/a) with d1 = T(K) - T(1),
/// d2 = T(K+1) - T(2), a = 2 (d1 + d2); 0.5 (0.25, -0.5, 0.25) when a = 0.
void B1LAP(std::int32_t K, const double* T, double* V);

/// The residual measures W(1..NDIM) of a fit from its residual sums (SCALE,
/// SUMSQ; W may be SCALE): the norm over the square root of DF degrees of
/// freedom, or the norm negated when DF is below 1.
void bspline_residual_measures(std::int32_t NDIM, std::int32_t DF, const double* SCALE, const double* SUMSQ,
                               double* W);

/// The tolerance of the smoothing rows: SIGMA, or the square root of the
/// machine precision when SIGMA < 0.
double smoothing_tolerance(double SIGMA);

/// Column I's size for the smoothing rows: a size of 0 (no data enter the
/// column) becomes the larger of PREVIOUS, the size of column I - 1 as it
/// came out, and the first non-zero size of the columns I + 1..N.
double smoothing_column_size(double* CSIZE, std::int32_t I, std::int32_t N, double PREVIOUS);

/// The distinct parameter values of the points of non-zero weight, from
/// point FIRST on, as the knot placements walk them: value(g) is the g-th
/// (g from 1; the walk goes on from the last request, so requests that
/// move forward cost nothing more than one walk). Past the last distinct
/// value it gives the last one.
class DistinctParameterValues {
public:
    DistinctParameterValues(std::int32_t M, const double* U, const double* WT, std::int32_t INCW,
                            std::int32_t FIRST);
    double value(std::int32_t g);

private:
    void restart();
    std::int32_t m_;
    const double* u_;
    const double* wt_;
    std::int32_t incw_, first_;
    std::int32_t next_ = 1, count_ = 0;
    double current_ = 0.0, previous_ = 0.0;
};

}  // namespace kv
