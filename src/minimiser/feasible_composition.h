// COMPUTE_FEASPT: the linear feasibility problem that gives a starting
// composition under the user's equilibrium constraints, handed to the
// feasible-point finder FEASPT. It fills the caller's arrays from the
// constraint rows of the prepared problem and keeps no state.
#pragma once

namespace kv {

/// The problem in the caller's arrays, then FEASPT on it. Variables: the N
/// species amounts (column j of the rows), then the NC component amounts
/// (NC = INIT_NO_OF_COMPONENTS). Constraint r = 1..NR (NR = the rows of the
/// prepared problem) is row r's entries 1..N less the amount of the row's
/// component (the problem check's row-to-component map, ROW_COMPONENT), with
/// bounds 0 and 0; constraint NR + 1 sums the component amounts to 1. The
/// species amounts lie in 0..1e10, the component amounts in -1000..1e10.
/// A holds one constraint per LDA reals; entries past N + NC are not
/// written. BL, BU get NR + 1 + N + NC entries, STATE entries 1..NR + 1 the
/// kind 0 (an equality). X is FEASPT's start and result. FEASPT gets
/// NVAR, NCLIN, LNGC, LCON, A, LDA, LB, STATE and X as given, with bound
/// mode 0, iac 0, message level 0, the results listing unit for both
/// output units, 100 iterations and no vertex (its count of active
/// constraints is dropped); KACTIV, RES, RT, LEL, QT, LQT (arguments 13 to
/// 18) and IW, LIW, W, LW (20 to 23) are its work arrays and lengths. IFAIL
/// is FEASPT's status (1 the input check refused).
void COMPUTE_FEASPT(const int& N, const int& NVAR, const int& NCLIN, const int& LNGC, const int& LCON, double* A,
                    const int& LDA, double* BL, double* BU, const int& LB, int* STATE, double* X, int* KACTIV,
                    double* RES, double* RT, const int& LEL, double* QT, const int& LQT, int& IFAIL, int* IW,
                    const int& LIW, double* W, const int& LW);

}  // namespace kv
