// The viscosity and the electrical conductivity of the phases at the
// result: one evaluation of the whole system each with the property switch
// on, between a save and a restore of the equilibrium, so that only the
// property values and the temperature cache change.

#include "frame/arrays.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "models/model_state.h"

namespace kv {

namespace {

/// One evaluation of the system with the property switch MODE on.
void property_evaluation(LOGICAL& mode) {
    SAVE_BEFORE_FNOPT1();
    ACTIVE_SYSTEM& as = active_system();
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

void KV_VISCOSITY_BITS() { property_evaluation(model_state().VISC_ON); }

void KV_ELECCOND_BITS() { property_evaluation(model_state().ECOND_ON); }

}  // namespace kv
