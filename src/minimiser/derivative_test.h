// The test of the analytic Gibbs-energy derivatives of stage 1: finite
// differences of the objective along two fixed orthogonal directions against
// the analytic directional derivatives, and a per-species table of forward
// differences beside the analytic gradient.
#pragma once

#include "frame/constants.h"
#include "optimise/problem_form.h"

namespace kv {

/// Step of the directional differences (the square root of the library's precision).
constexpr double DERIVATIVE_TEST_STEP = 1.51657508881031e-8;

/// Outcomes of CHKGRD.
constexpr int CHKGRD_PASSED = 0;
constexpr int CHKGRD_NOT_POSSIBLE = 1;
constexpr int CHKGRD_FAILED = 2;

/// The two test directions of CHKGRD: V2 from the sequence c(1) = 0.5726,
/// c(i) = c(i-1)^2 (+ 0.88 when below 0.1), V1 orthogonal to it (V1 = 0 for N = 1).
void ORTHVC(int N, double* V1, double* V2);

/// The directional check at Y with OBJFUN (MODE 2): F0 and OBJGRD the value
/// and gradient at Y; W(1..3N) holds the directions, the test points and the
/// test gradients. Returns CHKGRD_PASSED, CHKGRD_NOT_POSSIBLE (N < 1, LW <
/// 3N or LIW < 1), CHKGRD_FAILED, or the negative MODE of an evaluation that
/// asked to stop.
int CHKGRD(OBJFUN OBJFUN_, int N, const double* Y, double* OBJGRD, double& F0, int* IW, int LIW, double* W, int LW);

/// The derivative test of the stage-1 objective KV_S1FNOPT2 (see above): Y
/// becomes the test point (amounts in play at least 0.01, the others 0);
/// OBJGRD and OBJF the gradient and value there; GSCR a scratch gradient.
/// Writes " Stage 1 gradient check" or " ***FAILED*** gradient check in
/// Stage 1" and the table on the results listing. A failed or impossible
/// check sets MODEL_FAIL, FAILED = FAILED2 = 1, ERRSET true and records
/// error 111; a model failure during the test ends it with FAILED 0.
void KV_S1CHKG(const int& N, double* Y, double* OBJGRD, double& OBJF, double* GSCR, const int& UNUSED, int* IW,
               const int& LIW, double* W, const int& LW, int& FAILED, int& FAILED2, LOGICAL& ERRSET);

/// Error-store code of the derivative test.
constexpr int DERIVATIVE_TEST_CODE = 111;

}  // namespace kv
