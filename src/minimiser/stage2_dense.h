// The small dense routines of stage 2, on matrices stored column by column
// with a leading dimension and on upper triangles packed column by column
// (element (i, j), i <= j, at j(j-1)/2 + i). They follow the constraint
// numbering of the optimisation library: for N variables and M general
// constraints, K = 1..N the lower bound of variable K, N+1..2N the upper
// bound of variable K-N, 2N+1..2N+M the lower side of general constraint
// K-2N (column K-2N of C), 2N+M+1..2N+2M its upper side.
#pragma once

#include <cmath>

namespace kv {

/// Projection of constraint K onto the columns NACT+1..N of the orthogonal
/// factor Q (leading dimension LDQ): ZA(i) = normal_K' Q(:, NACT+i), i =
/// 1..N-NACT, ZNORM its Euclidean norm (also returned); 0 when NACT >= N.
/// C (leading dimension LDC) holds the general constraints column by column.
double Q2MULT(const int& N, const int& M, const int& K, const int& NACT, const double* C, const int& LDC,
              const int& UNUSED, const double* Q, const int& LDQ, double& ZNORM, double* ZA);

/// Q2MULT of a general constraint's normal ROW(1..N): ZA(i) = ROW' Q(:, NACT+i),
/// i = 1..N-NACT (summed in the order of the rows), and the Euclidean norm.
inline double project_row(int n, int nact, const double* row, const double* q, int ldq, double* za) {
    double sum = 0.0;
    const double* col = q + static_cast<long>(nact) * ldq;
    for (int i = 0; i < n - nact; ++i, col += ldq) {
        double z = 0.0;
        for (int l = 0; l < n; ++l) z += row[l] * col[l];
        za[i] = z;
        sum += z * z;
    }
    return std::sqrt(sum);
}

/// X(1..N) := 0 and Q(1..N, 1..N) := the identity (leading dimension LDQ).
void SETQU(const int& N, double* X, double* Q, const int& LDQ);

/// Y(j) := sum over i = 1..M of A(i, j) X(i), j = 1..N (A leading dimension LDA).
void ATX(const int& M, const int& N, const double* A, const int& LDA, const double* X, double* Y);

/// Solves R X = B by back substitution, R upper triangular of order N, packed.
void RSOL(const int& N, const int& UNUSED, const double* R, const double* B, double* X);

/// Solves R' X = B by forward substitution, R as for RSOL; L (the length of
/// R) is not used; nothing happens when N <= 0.
void RTSOL(const int& N, const int& L, const double* R, const double* B, double* X);

/// Y(i) := sum over j = 1..N of A(i, j) X(j), i = 1..M (A leading dimension
/// LDA >= M); Y is cleared first; nothing happens when M <= 0.
void AX(const int& M, const int& N, const double* A, const int& LDA, const double* X, double* Y);

/// The orthogonal factor of linear rows over N variables taken one at a
/// time: with the K rows taken as the rows of A, A Q = [T 0], Q orthogonal
/// of order N (column by column, leading dimension N), T lower triangular
/// with a positive diagonal, packed by rows (T(i, j), j <= i, at i(i-1)/2 +
/// j; as an upper triangle packed by columns it is the R of RTSOL). Each row
/// rotates the columns of Q after the ones taken, a plane rotation per pair
/// from the last pair to the first, so that only column K+1 keeps a part of
/// the row. The step A d = b of least norm is then d = Q(:, 1..K) T^-1 b.
/// Above the orders whose loops are unrolled (8), a column that only turns
/// is not rewritten: column j of Q is SIGN(j) times the one stored, and each
/// reading takes the sign (a product with +-1 is exact, so every value is
/// the one the turned column gives).
struct RowFactor {
    int n = 0;               // variables
    int k = 0;               // rows taken
    double* q = nullptr;     // N x N, the columns as stored
    double* t = nullptr;     // N(N+1)/2
    double* p = nullptr;     // N: the products of the last row with the columns of Q
    int* at = nullptr;       // N: the places of the last row's non-zero entries
    double* sign = nullptr;  // N: +1 or -1, the sign of each stored column
    bool identity = true;    // Q is still the identity

    /// No row yet: Q := the identity.
    void start(int order, double* qs, double* ts, double* ps, int* places, double* signs);
    /// The norm of the part of ROW(1..N) outside the span of the rows
    /// taken; the row is taken when that norm exceeds DEPENDENT.
    double add(const double* row, double dependent);
    /// D(1..N) := the least-norm step for the right-hand sides B(1..K); Y
    /// (K) receives T^-1 B.
    void solve(const double* b, double* y, double* d) const;
};

}  // namespace kv
