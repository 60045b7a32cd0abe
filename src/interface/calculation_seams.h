// Entries of the calculation that other subsystems own (problem preparation,
// stages 1 and 2, volume and enthalpy evaluations, the boundary finder).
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

/// Volumes (m3) of the system and of each active phase (PHASE_VOLUMES(1..750)).
/// Both start as the undefined value.
void KV_VOLUME_BITS(double& system_volume, double* phase_volumes);

/// Enthalpies (J) of the system and of each active phase (PHASE_ENTHALPIES(1..750))
/// and a second system value. On failure COMMAND_STATE.ERROR_CODE = -1.
void KV_ENTHALPY_BITS(double& system_enthalpy, double* phase_enthalpies, double& second_value);

/// Enthalpy of the whole system from Gibbs energies STEP (K) apart.
/// STATUS 0 on success; non-zero on failure (ENTHALPY and SECOND not written).
void HEAT3(int mode, double& enthalpy, double& second, double step, int& status);

/// Boundary finder along a line in composition (kind 1), temperature (2) or
/// pressure (3, 4) between T1 and T2 to accuracy STEP; NBDY boundaries wanted,
/// KLIQ/PCENT the sole starting phase and its percentage. Outputs: the phase
/// indicators AMOUNT_START and AMOUNT_END, IFAIL (0 done, 4 preparation failed,
/// ...) and IERR (0, or the inform value; negative after a user abort).
void TRANSN(int itrans, int inqstp, double t1, double t2, double step, int nbdy, int kliq,
            double pcent, double& amount_start, double& amount_end, int& ifail, int& ierr);

}  // namespace kv
