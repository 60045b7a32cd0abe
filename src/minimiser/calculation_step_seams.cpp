// Stage 2, the equilibrium reference states, the automatic resize and the
// phase properties belong to the stage-2 issue. Until they are built each
// fails honestly where it would have work to do: an error-store entry 9100
// and its failure result. Where there is nothing to do (no reference asks
// for an equilibrium or a kept result, nothing was resized) they do nothing.

#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"

namespace kv {

namespace {

constexpr int LAST_CALCULATION_REFERENCE = -1500;

// Some component asks for a reference of the codes that ASK accepts.
template <typename Ask>
bool some_reference(Ask ask) {
    const SYSTEM_DEFINITION& sd = system_definition();
    for (int c = 1; c <= sd.NUMBER_OF_COMPONENTS && c <= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS; ++c)
        if (ask(sd.REFERENCE_CODE(c))) return true;
    return false;
}

}  // namespace

void STAGE2(double*, const int&, int*, const int&) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "STAGE2: stage 2 is not available in this build");
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.S1STATUS = 1;
    cc.IERR = 1;
}

void run_stage2() {
    WORK_ARRAYS& w = work_arrays();
    STAGE2(w.WORK.data(), WORK_ARRAYS::LWORK, w.IWORK.data(), WORK_ARRAYS::LIWORK);
}

void CALC_EQUILIB_REF_GFE() {
    if (some_reference([](int code) { return code < 0 && code != LAST_CALCULATION_REFERENCE; }))
        SET_ERROR(CALCULATION_NOT_BUILT_CODE,
                  "CALC_EQUILIB_REF_GFE: equilibrium reference states are not available in this build");
}

void SAVE_LAST_CALC_REF_GFE() {
    if (some_reference([](int code) { return code == LAST_CALCULATION_REFERENCE; }))
        SET_ERROR(CALCULATION_NOT_BUILT_CODE,
                  "SAVE_LAST_CALC_REF_GFE: last-calculation reference states are not available in this build");
}

void RETRIEVE_REF_GFE() {
    // No kept one-mole result exists in this build: every reference energy starts at 0.
    for (int c = 1; c <= REFERENCE_LIST::MAX_COMPONENTS; ++c) set_reference_energy(c, 0.0);
}

void SAVE_GFE_P_V_T() {}

void ACTIVATE_SYSTEM_RESIZE() {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "ACTIVATE_SYSTEM_RESIZE: the automatic resize is not available in this build");
}

void DEACTIVATE_SYSTEM_RESIZE() {}

void KV_VISCOSITY_BITS() {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_VISCOSITY_BITS: the phase viscosities are not available in this build");
}

void KV_ELECCOND_BITS() {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              "KV_ELECCOND_BITS: the phase conductivities are not available in this build");
}

}  // namespace kv
