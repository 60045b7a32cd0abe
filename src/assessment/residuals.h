// The objective and residual functions that the assessment hands to its
// minimisers: each installs the trial vector into the parameter additions
// (the parameter mapping), runs one evaluation of the objective and gives
// back the objective or the weighted residual of every experiment. A mode
// of -2 on return tells the minimiser that the evaluation was undefined.
#pragma once

namespace kv {

/// The objective at X(1..n): F := KV_OBJECTIVE_FUNCTION_A() after the
/// mapping of X; MODE := -2 when F is the undefined value, else unchanged.
void objective_at(int& MODE, const double* X, double& F);

/// The objective of the finite-difference minimiser (LCQNDF, an OBJFUN):
/// objective_at; the gradient and the work arrays are not touched.
void SFUNTAG(int& MODE, const int& N, const double* X, double& F, double* G, int* IW, const int& LIW,
             double* W, const int& LW);

/// The objective of the polytope minimiser (UPOLYT, a PolytopeObjective):
/// objective_at; the work arrays are not touched.
void SFUNTAGUPOLYT(int& IFLAG, const int& N, const double* X, double& F, int* IUSER, const int& LIUSER,
                   double* USER, const int& LUSER);

/// The residuals of the least-squares minimiser at X: after the mapping of
/// X and one evaluation (MODE -2 when it was undefined), FVEC(i) for the
/// experiments i = 1..M of the store: sqrt(W/S)(C - E)/U for a compared
/// experiment with a usable C, S the sum of the weights of the compared
/// experiments 1..M; sqrt(penalty) for one whose C is undefined or beyond
/// 1e30 in magnitude, or that the evaluation did not reach; 0 for one
/// without an experimental value. For defined experiments the sum of the
/// squared residuals is the objective. S = 0: MODE -2 and every residual 0.
/// M < 1: nothing written. N and the work arrays are not read.
void GETFVC(int& MODE, const int& M, const int& N, const double* X, double* FVEC, int* IW, const int& LIW,
            double* W, const int& LW);

}  // namespace kv
