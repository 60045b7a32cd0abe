// A small square system of linear equations solved through an orthogonal
// factorisation built one equation at a time with the constraint-addition
// step of the optimisation library (ADDCON). Used by the range fitting of
// the function-fitting module, the results listing and the cell model of
// the model routines.
#pragma once

#include <cstdint>

namespace kv {

/// Dependence threshold of SLVEQN: an equation whose projection on the
/// space left free by the earlier ones has a norm not above this is taken
/// as dependent. Absolute (the square root of 2.3e-16), not scaled.
constexpr double SLVEQN_DEPENDENCE_NORM = 1.51657508881031e-8;

/// Solves the N equations sum_i A(i, g) x(i) = B(g), g = 1..N: column g of
/// A (N by N inside leading dimension LDA, column-major) holds equation g,
/// so a caller that holds its equations by rows passes the transpose.
/// Q (LDQ by N), T (LT >= N(N+1)/2, lower triangle packed by rows) and Y
/// (N) are work space; X (N) receives the solution and is work space
/// meanwhile. IFAIL (out): 0 solved; 1 an equation is dependent on the
/// earlier ones (X then holds no solution). N <= 0: IFAIL 0, X untouched.
/// Reentrant; writes no message.
void SLVEQN(const std::int32_t& N, const double* A, const std::int32_t& LDA, const double* B, double* Q,
            const std::int32_t& LDQ, double* T, const std::int32_t& LT, double* Y, double* X, std::int32_t& IFAIL);

}  // namespace kv
