// Entries of the calculation that other subsystems own (problem preparation,
// stages 1 and 2) and the hooks through which the interface reaches the
// volume and enthalpy evaluators of the listings.
// Until they are built each one records an honest failure in the error store
// (CALCULATION_NOT_BUILT_CODE) and returns its failure result.
#pragma once

#include <cstdint>

namespace kv {

/// Error-store code of a calculation entry that this build does not contain.
constexpr int CALCULATION_NOT_BUILT_CODE = 9100;

/// Problem preparation: builds ACTIVE_SYSTEM. Returns 0 and PROBLEM_FAILED = 0
/// on success; 1 and PROBLEM_FAILED = 1 (with an error-store entry) on failure.
/// Runs the preparation registered with set_problem_preparation; while none
/// is, records 9100 and fails (PROBLEM_FAILED, S1STATUS and IERR 1).
int READM2();

/// The minimiser's problem preparation, registered by the layer above.
using ProblemPreparation = int (*)();
/// Registers PREPARATION (null: none, READM2 fails as not built).
void set_problem_preparation(ProblemPreparation preparation);

/// The calculation entry: preparation, stage 1, stage 2; results into
/// ACTIVE_SYSTEM. Runs the entry registered with set_calculation_entry;
/// while none is, records 9100 and fails like a failed preparation
/// (PROBLEM_FAILED, S1STATUS, IERR and the global error code 1).
void SGMCC0();

/// The minimiser's calculation entry, registered by the layer above.
using CalculationEntry = void (*)();
/// Registers ENTRY (null: none, SGMCC0 fails as not built).
void set_calculation_entry(CalculationEntry entry);

/// The property evaluators of the results listings, registered by the layer
/// above; the interface's volume and enthalpy accessors call them. While none
/// is registered each records 9100 and gives its failure result (undefined
/// outputs; the enthalpies also ERROR_CODE -1, HEAT3 a status of 1).
/// Volumes (m3) of the system and of each active phase (PHASE_VOLUMES(1..750)).
using VolumeEvaluator = void (*)(double& system_volume, double* phase_volumes);
/// Enthalpies (J) of the system and of each active phase and the heat capacity (J/K).
using EnthalpyEvaluator = void (*)(double& system_enthalpy, double* phase_enthalpies, double& heat_capacity);
/// Enthalpy (J) and heat capacity (J/K) of the system from Gibbs energies STEP (K) apart.
using HeatEvaluator = void (*)(int mode, double& enthalpy, double& heat_capacity, double step, int& status);
void set_property_evaluators(VolumeEvaluator volumes, EnthalpyEvaluator enthalpies, HeatEvaluator heat);

/// The registered evaluators, or their failing stand-ins.
void evaluate_volumes(double& system_volume, double* phase_volumes);
void evaluate_enthalpies(double& system_enthalpy, double* phase_enthalpies, double& heat_capacity);
void evaluate_heat(int mode, double& enthalpy, double& heat_capacity, double step, int& status);

}  // namespace kv
