/*
 * Adapts one evaluation of the assessment to the call forms of the three minimisers. Each entry
 * maps the trial vector into the shared additions and runs the objective, which leaves its
 * calculated values in the experiment store. The two scalar call-backs pass the objective on,
 * while GETFVC reads that store afterwards to build its residuals.
 */
#include "assessment/residuals.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "assessment/objective.h"
#include "assessment/parameter_mapping.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "minimiser/polytope_minimiser.h"
#include "modules/calculation/experiment_command.h"
#include "modules/calculation/module_state.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

constexpr int UNDEFINED_EVALUATION = -2;
/// A calculated value beyond this magnitude is penalised like an undefined one.
constexpr double LARGEST_VALUE = 1.0e30;

// The call-backs keep the minimisers' own forms.
static_assert(std::is_same_v<decltype(&SFUNTAG), OBJFUN>);
// A change to either signature fails here at compile time.
static_assert(std::is_same_v<decltype(&SFUNTAGUPOLYT), PolytopeObjective>);

/// The mapping of X and one evaluation; false when it was undefined.
bool evaluate(int& mode, const double* x, double& f) {
    map_parameters(x);
    f = KV_OBJECTIVE_FUNCTION_A();
    if (f != UNDEFINED_MARK) return true;
    mode = UNDEFINED_EVALUATION;
    return false;
}

}  // namespace

void objective_at(int& MODE, const double* X, double& F) { evaluate(MODE, X, F); }

void SFUNTAG(int& MODE, const int& /*N*/, const double* X, double& F, double* /*G*/, int* /*IW*/,
             const int& /*LIW*/, double* /*W*/, const int& /*LW*/) {
    objective_at(MODE, X, F);
}

void SFUNTAGUPOLYT(int& IFLAG, const int& /*N*/, const double* X, double& F, int* /*IUSER*/,
                   const int& /*LIUSER*/, double* /*USER*/, const int& /*LUSER*/) {
    objective_at(IFLAG, X, F);
}

void GETFVC(int& MODE, const int& M, const int& /*N*/, const double* X, double* FVEC, int* /*IW*/,
            const int& /*LIW*/, double* /*W*/, const int& /*LW*/) {
    double f = 0.0;
    evaluate(MODE, X, f);
    // The evaluation has already run, so MODE may be set even though FVEC is left alone.
    if (M < 1) return;
    const EXPERIMENT_STORE& e = experiment_store();
    const int reached = std::clamp(e.EVALUATED_COUNT, 0, EXPERIMENT_STORE::MAX_EXPERIMENTS);
    const int m = std::min(M, EXPERIMENT_STORE::MAX_EXPERIMENTS);
    double s = 0.0;
    // Stops at the last experiment reached, so unreached ones add no weight to S.
    for (int i = 1; i <= std::min(m, reached); ++i)
        if (e.COMPARED(static_cast<std::size_t>(i)) == 1) s += e.WEIGHT(static_cast<std::size_t>(i));
    if (!(s != 0.0)) {
        std::fill(FVEC, FVEC + M, 0.0);
        MODE = UNDEFINED_EVALUATION;
        return;
    }
    // The square root makes a penalised residual contribute the penalty itself once squared.
    const double penalty = std::sqrt(std::max(experiment_penalty(), 0.0));
    for (int i = 1; i <= M; ++i) {
        double& r = FVEC[i - 1];
        const std::size_t k = static_cast<std::size_t>(i);
        // Tested first, because it keeps k within the store for the branches below even when M is
        // larger.
        if (i > reached) {
            r = penalty;
        } else if (e.COMPARED(k) != 1) {
            r = 0.0;
        } else if (is_true(UNDEFINED(e.CALCULATED(k))) || std::fabs(e.CALCULATED(k)) > LARGEST_VALUE) {
            r = penalty;
        } else {
            // With weights 1 and 3, S is 4; for the second experiment C = 10, E = 8 and U = 2 give
            // about 0.866, which squares to 0.75.
            r = std::sqrt(std::max(e.WEIGHT(k) / s, 0.0)) * (e.CALCULATED(k) - e.EXPERIMENTAL(k)) /
                e.UNCERTAINTY(k);
        }
    }
}

}  // namespace kv
