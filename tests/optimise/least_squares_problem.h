// The residual functions of the least-squares tests: a plain routine that
// counts its calls and keeps the points it was called at, and the form with
// a forward-difference Jacobian built on it, as the assessment's is.
#pragma once

#include <vector>

#include "optimise/least_squares.h"

namespace kv::test {

/// The residual function of a test: its calls are counted; the points it
/// was called at are kept; call number STOP_AT returns the flag STOP_CODE.
struct TestResiduals {
    int calls = 0, stop_at = 0, stop_code = 0;
    std::vector<std::vector<double>> points;
    void (*r)(const double* x, double* f) = nullptr;
};
inline TestResiduals* active = nullptr;

inline void residuals(int& IFLAG, const int& /*M*/, const int& N, const double* X, double* FVEC, int* /*IW*/,
                      const int& /*LIW*/, double* /*W*/, const int& /*LW*/) {
    ++active->calls;
    active->points.emplace_back(X, X + N);
    active->r(X, FVEC);
    if (active->calls == active->stop_at) IFLAG = active->stop_code;
}

inline void residuals_and_jacobian(int& IFLAG, const int& M, const int& N, double* X, double* FVEC,
                                   double* FJAC, const int& LJ, int* IW, const int& LIW, double* W, const int& LW) {
    if (IFLAG != 1) {
        residuals(IFLAG, M, N, X, FVEC, IW, LIW, W, LW);
        if (IFLAG < 1) return;
    }
    APJCBN(IFLAG, M, N, residuals, X, FVEC, FJAC, LJ, IW, LIW, W, LW);
}

}  // namespace kv::test
