// The constrained search of stage 1 (OBEY_EQUILIB_CONSTRAINTS, declared
// with STAGE1 in stage1_entry.h): the free inputs (component amounts, the
// temperature, the pressure, or the free coordinate of an isopleth point)
// searched until the equilibrium constraints hold, by the zero finder for
// one free input and by the constrained polytope search on the squared
// residuals for several, and the two call-backs that tie the polytope
// search to the trial equilibria.
#pragma once

namespace kv {

/// The detail code of a search that had no free input to search.
constexpr int OBEY_NO_FREE_INPUT = 7;
/// The detail code of a boundary search whose claimed boundary is none,
/// also when searched again with every trial's phases checked: a trial left
/// out a phase that is stable there, or the bracket has no sign change.
constexpr int OBEY_NOT_A_BOUNDARY = 11;
/// The detail code of a polytope trial that failed without an interrupt
/// (CPOLYT_FUN2's -2 moved, so that -2 keeps meaning the user abort).
constexpr int CPOLYT_TRIAL_FAILED = -3;

/// The objective of the polytope search: the sum of the squared residuals
/// of the constraints at the scaled free values XC(1..N) (CPOLYT_FUN2 with
/// room for every constraint of the table). IFLAG 0; -1 a constraint's
/// phase is absent; -2 the trial's stage 1 was interrupted by the user;
/// -3 any other failed trial (G is then 1e20).
void CPOLYT_FUN1(int& IFLAG, const int& N, const double* XC, double& G);

/// The constraint of the polytope search: CVAL(1) = sum of ROW(i) XC(i)
/// over i = 1..N (0 when N < 1), ROW the linear row of CONSTRAINED_SEARCH;
/// the other NCON - 1 entries are left as they are.
void CPOLYT_CON1(const int& N, const int& NCON, const double* XC, double* CVAL);

/// The polytope minimiser's objective (UPOLYT, PolytopeObjective):
/// CPOLYT_FUN1 on the first four arguments; the work arrays are not used.
void SFUNUPOLYT(int& IFLAG, const int& N, const double* XC, double& G, int* IUSER, const int& LIUSER,
                double* USER, const int& LUSER);

/// The finite-difference minimiser's objective (LCQNDF, OBJFUN): SFUNUPOLYT
/// without the gradient, which is not written.
void SFUNOBEY(int& MODE, const int& N, const double* XC, double& G, double* GRADIENT, int* IW,
              const int& LIW, double* W, const int& LW);

/// CPOLYT_FUN1 for one free value X (request code 0); the code is dropped.
void UNIFUN_FUN1(const double& X, double& G);

}  // namespace kv
