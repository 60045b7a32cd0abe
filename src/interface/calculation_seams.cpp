#include "interface/calculation_seams.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"

namespace kv {

// Each entry below stands in for a calculation routine of another subsystem
// and fails honestly: an error-store entry and the routine's own failure result.

namespace {
ProblemPreparation g_preparation = nullptr;
CalculationEntry g_entry = nullptr;
}  // namespace

void set_problem_preparation(ProblemPreparation preparation) { g_preparation = preparation; }
void set_calculation_entry(CalculationEntry entry) { g_entry = entry; }

int READM2() {
    if (g_preparation != nullptr) return g_preparation();
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "READM2: the problem preparation is not available in this build");
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.PROBLEM_FAILED = 1;
    c.S1STATUS = 1;
    c.IERR = 1;
    return 1;
}

void SGMCC0() {
    if (g_entry != nullptr) return g_entry();
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "SGMCC0: the calculation entry is not available in this build");
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.PROBLEM_FAILED = 1;
    c.S1STATUS = 1;
    c.IERR = 1;
    command_state().ERROR_CODE = 1;
}

void KV_VOLUME_BITS(double& system_volume, double* phase_volumes) {
    SET_TO_UNDEFINED(system_volume);
    if (phase_volumes != nullptr)
        for (int j = 0; j < ACTIVE_SYSTEM::MAX_PHASES; ++j) SET_TO_UNDEFINED(phase_volumes[j]);
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_VOLUME_BITS: the volume evaluation is not available in this build");
}

void KV_ENTHALPY_BITS(double& system_enthalpy, double* phase_enthalpies, double& second_value) {
    SET_TO_UNDEFINED(system_enthalpy);
    SET_TO_UNDEFINED(second_value);
    if (phase_enthalpies != nullptr)
        for (int j = 0; j < ACTIVE_SYSTEM::MAX_PHASES; ++j) SET_TO_UNDEFINED(phase_enthalpies[j]);
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_ENTHALPY_BITS: the enthalpy evaluation is not available in this build");
    command_state().ERROR_CODE = -1;
}

void HEAT3(int /*mode*/, double& /*enthalpy*/, double& /*second*/, double /*step*/, int& status) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "HEAT3: the enthalpy evaluation is not available in this build");
    status = 1;
}

void TRANSN(int /*itrans*/, int /*inqstp*/, double /*t1*/, double /*t2*/, double /*step*/, int /*nbdy*/,
            int /*kliq*/, double /*pcent*/, double& /*amount_start*/, double& /*amount_end*/, int& ifail,
            int& ierr) {
    // The finder runs the problem preparation first; its failure gives status 4.
    if (READM2() != 0) {
        ifail = 4;
        ierr = 1;
    }
}

}  // namespace kv
