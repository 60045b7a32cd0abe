// The viscosity and the electrical conductivity of the phases at the
// result: one evaluation of the whole system each with the property switch
// on, between a save and a restore of the equilibrium, so that only the
// property values and the temperature cache change. Without a phase that
// has terms of the property, every phase taking part gets the undefined
// value that such an evaluation would give it, without the evaluation.

#include <algorithm>

#include "frame/arrays.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv {

namespace {

/// One evaluation of the system with the property switch MODE on, or
/// VALUES (one per active phase) undefined for the phases taking part.
void property_evaluation(LOGICAL& mode, bool viscosity, Array1<double, ACTIVE_SYSTEM::MAX_PHASES>& values) {
    ACTIVE_SYSTEM& as = active_system();
    const int phases = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    bool terms = false;
    for (int j = 1; j <= phases && !terms; ++j)
        terms = as.PHASE_IN_PLAY(j) != 0 &&
                phase_has_property_terms(as.PHASE_MODEL_NUMBER(j), as.PHASE_DATA_FORMAT_TYPE(j), viscosity);
    if (!terms) {
        for (int j = 1; j <= phases; ++j)
            if (as.PHASE_IN_PLAY(j) != 0) values(static_cast<std::size_t>(j)) = UNDEFINED_MARK;
        return;
    }
    SAVE_BEFORE_FNOPT1();
    WORK_ARRAYS& w = work_arrays();
    int evaluation = 0;
    double g = 0.0;
    mode = KV_TRUE;
    FNOPT1(evaluation, as.NUMBER_OF_SPECIES, as.SPECIES_AMOUNT.data(), g, stage1_data().GRADIENT.data(),
           w.IWORK.data(), WORK_ARRAYS::LIWORK, w.WORK.data(), WORK_ARRAYS::LWORK);
    mode = KV_FALSE;
    RESTORE_AFTER_FNOPT1();
}

}  // namespace

void KV_VISCOSITY_BITS() { property_evaluation(model_state().VISC_ON, true, model_state().PHASE_VISC); }

void KV_ELECCOND_BITS() { property_evaluation(model_state().ECOND_ON, false, model_state().PHASE_ECOND); }

}  // namespace kv
