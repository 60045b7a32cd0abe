// The viscosity and the electrical conductivity of the phases at the
// result: one evaluation of the whole system each with the property switch
// on, between a save and a restore of the equilibrium, so that only the
// property values and the temperature cache change.
#include <algorithm>

#include "frame/arrays.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "models/model_state.h"

namespace kv {

namespace {

/// What the property evaluations could change of the equilibrium.
struct SAVED_EQUILIBRIUM {
    std::int32_t IERR = 0, S1STATUS = 0;
    LOGICAL PRESSURE_VOLUME_SWITCH = KV_TRUE;
    double PRESSURE = 0.0, GAS_VOLUME = 0.0, TEMPERATURE = 0.0, PH = 0.0;
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> AMOUNT{}, MU{};
    /// The phase Gibbs energies, which the evaluation stores anew (in units of R T).
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> PHASE_G{};
    Array1<double, REFERENCE_LIST::MAX_COMPONENTS> GREF{}, GREF2{};
};
SAVED_EQUILIBRIUM& saved_equilibrium() {
    static SAVED_EQUILIBRIUM s;
    return s;
}

void SAVE_BEFORE_FNOPT1() {
    SAVED_EQUILIBRIUM& s = saved_equilibrium();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const ACTIVE_SYSTEM& as = active_system();
    const REFERENCE_LIST& refs = reference_list();
    s.IERR = cc.IERR;
    s.S1STATUS = cc.S1STATUS;
    s.PRESSURE_VOLUME_SWITCH = cc.PRESSURE_VOLUME_SWITCH;
    s.PRESSURE = cc.CALC_PRESSURE;
    s.GAS_VOLUME = cc.CALC_GAS_VOLUME;
    s.TEMPERATURE = cc.CALC_TEMPERATURE;
    s.PH = as.PH_RESULT;
    const int n = std::min(as.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES);
    std::copy_n(as.SPECIES_AMOUNT.data(), n, s.AMOUNT.data());
    std::copy_n(stage1_data().GRADIENT.data(), n, s.MU.data());
    std::copy_n(as.PHASE_G.data(), std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES), s.PHASE_G.data());
    const int nc = std::min(as.NUMBER_OF_COMPONENTS, REFERENCE_LIST::MAX_COMPONENTS);
    std::copy_n(refs.REF_G.data(), nc, s.GREF.data());
    std::copy_n(refs.REF_G2.data(), nc, s.GREF2.data());
}

void RESTORE_AFTER_FNOPT1() {
    const SAVED_EQUILIBRIUM& s = saved_equilibrium();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    ACTIVE_SYSTEM& as = active_system();
    REFERENCE_LIST& refs = reference_list();
    cc.IERR = s.IERR;
    cc.S1STATUS = s.S1STATUS;
    cc.PRESSURE_VOLUME_SWITCH = s.PRESSURE_VOLUME_SWITCH;
    cc.CALC_PRESSURE = s.PRESSURE;
    cc.CALC_GAS_VOLUME = s.GAS_VOLUME;
    cc.CALC_TEMPERATURE = s.TEMPERATURE;
    as.PH_RESULT = s.PH;
    const int n = std::min(as.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES);
    std::copy_n(s.AMOUNT.data(), n, as.SPECIES_AMOUNT.data());
    std::copy_n(s.MU.data(), n, stage1_data().GRADIENT.data());
    std::copy_n(s.PHASE_G.data(), std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES), as.PHASE_G.data());
    const int nc = std::min(as.NUMBER_OF_COMPONENTS, REFERENCE_LIST::MAX_COMPONENTS);
    std::copy_n(s.GREF.data(), nc, refs.REF_G.data());
    std::copy_n(s.GREF2.data(), nc, refs.REF_G2.data());
    model_state().TEMP_LAST = TEMP_LAST_RESET;
}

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
