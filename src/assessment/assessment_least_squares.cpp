/*
 * Feeds the experiments' residuals to a general least-squares minimiser: LSQNDN passes on the
 * caller's arguments and adds the two residual functions, while TAGTEST gives residuals and
 * Jacobian together.
 */
#include "assessment/assessment_least_squares.h"

#include <type_traits>

#include "assessment/residuals.h"
#include "optimise/assessment_monitors.h"

namespace kv {

// The call-backs keep the minimiser's forms.
static_assert(std::is_same_v<decltype(&GETFVC), LSQRES>);
static_assert(std::is_same_v<decltype(&TAGTEST), LSQFUN>);
static_assert(std::is_same_v<decltype(&LSQMON), LSQMONFUN>);

void TAGTEST(int& IFLAG, const int& M, const int& N, double* X, double* FVEC, double* FJAC, const int& LJ,
             int* IW, const int& LIW, double* W, const int& LW) {
    if (IFLAG != 1) {
        GETFVC(IFLAG, M, N, X, FVEC, IW, LIW, W, LW);
        // An undefined objective ends the call here, so FJAC keeps its old contents.
        if (IFLAG < 1) return;
    }
    APJCBN(IFLAG, M, N, GETFVC, X, FVEC, FJAC, LJ, IW, LIW, W, LW);
}

void LSQNDN(const int& M, const int& N, LSQMONFUN LSQMON, const int& IPRINT, const int& MAXCAL, const double& ETA,
            const double& XTOL, const double& STEPMX, double* X, double& FSUMSQ, double* FVEC, double* FJAC,
            const int& LJ, int& NITER, int& NF, int& IFAIL, int* IW, const int& LIW, double* W, const int& LW) {
    // LSQMON here is the parameter, which hides the function of that name, so the caller's monitor
    // is run.
    NDMIN(M, N, GETFUN, GETFVC, LSQMON, IPRINT, MAXCAL, ETA, XTOL, STEPMX, X, FSUMSQ, FVEC, FJAC, LJ, NITER, NF,
          IFAIL, IW, LIW, W, LW);
}

}  // namespace kv
