/*
 * Holds the hooks through which the interface reaches calculation code registered at run time.
 * Each setter overwrites a file-level pointer, so the last registration wins and passing null
 * brings back the failing behaviour. Each entry forwards to its pointer when one is set and
 * otherwise records an error and marks its failure in its own way, so registration has to come
 * before the first call.
 */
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
VolumeEvaluator g_volumes = nullptr;
EnthalpyEvaluator g_enthalpies = nullptr;
HeatEvaluator g_heat = nullptr;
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
    // These flags are set only on the failing path; a registered preparation has to set its own.
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.PROBLEM_FAILED = 1;
    c.S1STATUS = 1;
    c.IERR = 1;
    // SGMCC0 returns nothing, so the caller learns of the failure only from shared state; READM2
    // leaves this code alone.
    command_state().ERROR_CODE = 1;
}

void set_property_evaluators(VolumeEvaluator volumes, EnthalpyEvaluator enthalpies, HeatEvaluator heat) {
    g_volumes = volumes;
    g_enthalpies = enthalpies;
    g_heat = heat;
}

void evaluate_volumes(double& system_volume, double* phase_volumes) {
    if (g_volumes != nullptr) {
        g_volumes(system_volume, phase_volumes);
        return;
    }
    SET_TO_UNDEFINED(system_volume);
    // The array may be null here, but otherwise it needs room for MAX_PHASES values, because the
    // loop ignores how many phases are active.
    if (phase_volumes != nullptr)
        for (int j = 0; j < ACTIVE_SYSTEM::MAX_PHASES; ++j) SET_TO_UNDEFINED(phase_volumes[j]);
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_VOLUME_BITS: the volume evaluation is not available in this build");
}

void evaluate_enthalpies(double& system_enthalpy, double* phase_enthalpies, double& heat_capacity) {
    if (g_enthalpies != nullptr) {
        g_enthalpies(system_enthalpy, phase_enthalpies, heat_capacity);
        return;
    }
    SET_TO_UNDEFINED(system_enthalpy);
    SET_TO_UNDEFINED(heat_capacity);
    if (phase_enthalpies != nullptr)
        for (int j = 0; j < ACTIVE_SYSTEM::MAX_PHASES; ++j) SET_TO_UNDEFINED(phase_enthalpies[j]);
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_ENTHALPY_BITS: the enthalpy evaluation is not available in this build");
    command_state().ERROR_CODE = -1;
}

void evaluate_heat(int mode, double& enthalpy, double& heat_capacity, double step, int& status) {
    if (g_heat != nullptr) {
        g_heat(mode, enthalpy, heat_capacity, step, status);
        return;
    }
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "HEAT3: the enthalpy evaluation is not available in this build");
    // The enthalpy and heat capacity keep whatever the caller had in them, so the status must be
    // tested before they are used.
    status = 1;
}

}  // namespace kv
