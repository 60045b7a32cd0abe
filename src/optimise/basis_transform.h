// The basis transform of composition vectors: the m component vectors of
// an n-dimensional element space are completed to a basis with unit
// vectors and factorised once (B = Q R); then the coordinates of any vector
// in that basis are found by one product and one triangular solve.
#pragma once

namespace kv {

/// Status values of TRNSFM.
constexpr int TRANSFORM_OK = 0;
/// The vectors are linearly dependent, or the basis cannot be completed.
constexpr int TRANSFORM_DEPENDENT = 1;
/// The workspace is shorter than n(n+1)/2 + n(n+2).
constexpr int TRANSFORM_WORKSPACE_SHORT = 2;
/// More vectors than dimensions (m > n); tested first.
constexpr int TRANSFORM_TOO_MANY_VECTORS = 3;

/// Workspace length TRNSFM needs for dimension N.
constexpr int transform_workspace_length(int N) { return N * (N + 1) / 2 + N * (N + 2); }

/// SOLVE false: factorise. B (column-major, leading dimension LDA >= N, at
/// least N columns) holds the M component vectors in columns 1..M; the
/// unit vectors chosen to complete the basis are written into columns
/// M+1..N (the first of e1, e2, ... whose projection on the complement of
/// the columns so far has a norm above 1e-14). WORK keeps, in order, two
/// work vectors of N, R packed by rows (N(N+1)/2) and Q (N x N) for the
/// solving calls. SOLVE true: Y (N values) gets the coordinates of X (N
/// values) in the basis of the last factorisation (B Y = X). STATUS (out):
/// the values above; 0 otherwise. No failure is recorded elsewhere.
void TRNSFM(bool SOLVE, int N, int M, double* B, int LDA, const double* X, double* Y, double* WORK,
            int WORK_LENGTH, int& STATUS);

}  // namespace kv
