/*
 * Builds a linear feasibility problem in the caller's arrays and hands it to FEASPT in one call.
 * The matrix rows tie species amounts to component amounts, and the right-hand sides sit in the
 * bounds, where equal lower and upper values make an equality. Matrix, bounds and states must all
 * be filled before the call.
 */
#include "minimiser/feasible_composition.h"

#include <cstddef>

#include "interface/active_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "optimise/feasible_point_driver.h"

namespace kv {

namespace {
constexpr double NO_UPPER_BOUND = 1e10;
// The negative floor lets a component amount fall below 0, which a species amount may not.
constexpr double LOWEST_COMPONENT_AMOUNT = -1000.0;
constexpr int ITERATION_LIMIT = 100;
}  // namespace

void COMPUTE_FEASPT(const int& N, const int& NVAR, const int& NCLIN, const int& LNGC, const int& LCON, double* A,
                    const int& LDA, double* BL, double* BU, const int& LB, int* STATE, double* X, int* KACTIV,
                    double* RES, double* RT, const int& LEL, double* QT, const int& LQT, int& IFAIL, int* IW,
                    const int& LIW, double* W, const int& LW) {
    const ACTIVE_SYSTEM& as = active_system();
    const int nc = INIT_NO_OF_COMPONENTS();
    const int nr = as.NUMBER_OF_ROWS;
    const auto at = [&](int r, int j) -> double& {
        return A[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(LDA) + static_cast<std::size_t>(j - 1)];
    };
    for (int r = 1; r <= nr; ++r) {
        for (int j = 1; j <= N; ++j)
            at(r, j) = as.STOICHIOMETRY(static_cast<std::size_t>(j), static_cast<std::size_t>(r));
        // The component columns are cleared first, so a row whose component lies outside 1..nc
        // keeps only its species terms, which must then sum to 0.
        for (int k = 1; k <= nc; ++k) at(r, N + k) = 0.0;
        const int k = as.ROW_COMPONENT(static_cast<std::size_t>(r));
        if (k >= 1 && k <= nc) at(r, N + k) = -1.0;
    }
    for (int j = 1; j <= N; ++j) at(nr + 1, j) = 0.0;
    for (int k = 1; k <= nc; ++k) at(nr + 1, N + k) = 1.0;
    for (int r = 1; r <= nr; ++r) {
        BL[r - 1] = 0.0;
        BU[r - 1] = 0.0;
        STATE[r - 1] = 0;
    }
    BL[nr] = 1.0;
    BU[nr] = 1.0;
    STATE[nr] = 0;
    // The variable bounds start right behind the nr + 1 constraint bounds: with nr = 3, BL[3]
    // belongs to the sum and BL[4] to the first species.
    for (int k = 1; k <= N + nc; ++k) {
        BL[nr + k] = k <= N ? 0.0 : LOWEST_COMPONENT_AMOUNT;
        BU[nr + k] = NO_UPPER_BOUND;
    }
    const int unit = RESULTS_FILE();
    int nactiv = 0;
    FEASPT(NVAR, NCLIN, LNGC, LCON, A, LDA, 0, BL, BU, LB, STATE, 0, 0, unit, unit, ITERATION_LIMIT, KV_FALSE, X,
           nactiv, KACTIV, RES, RT, LEL, QT, LQT, IFAIL, IW, LIW, W, LW);
}

}  // namespace kv
