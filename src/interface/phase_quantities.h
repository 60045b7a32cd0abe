// Quantities of one phase of the last calculation (amount, mass, enthalpy,
// volume, notional activity, Gibbs energy) and the two numbering modes with
// the rule that takes an initial phase to its active phase, shared with the
// composition quantities.
#pragma once

#include <cstdint>

namespace kv {

/// Status words (COMMAND_STATE.ERROR_CODE) left by the result accessors.
constexpr int MODE_NOT_1_OR_2_STATUS = 7101;   // worked in the initial numbering
constexpr int MISCIBILITY_PHASE_STATUS = 7201; // initial phase has several active phases
constexpr int NO_SPECIES_PHASE_STATUS = 7202;  // no phase holds the species / missing molar mass
constexpr int ABSENT_PHASE_STATUS = 7203;      // the initial phase is absent
constexpr int BAD_PHASE_STATUS = 7204;         // phase out of range / missing molar mass
constexpr int BAD_SPECIES_STATUS = 7205;       // species out of range
constexpr int BAD_COMPONENT_STATUS = 7206;     // component out of range / missing molar mass

/// Numbering modes of the result accessors.
constexpr int INITIAL_MODE = 1;
constexpr int ACTIVE_MODE = 2;

/// Amount (mol) of phase P (c = 0) or of component C in it. MODE 1: initial
/// numbering, amounts of the active phase P became; MODE 2: active numbering.
/// Bad mode or index (P outside the phase count of the mode, C outside
/// 0..initial components): undefined value, status unchanged. Failures 7206
/// (mode 2, C above the active components), 7203, 7201: undefined value.
/// Not present: 0.0, status 0. Reads SYSTEM_DEFINITION, ACTIVE_SYSTEM.
double PHASE_AMOUNT(int P, int C, int MODE);
/// Mass (kg) of phase P or of component C in it; as PHASE_AMOUNT, and in mode 2
/// a missing molar mass (-1.0) fails with 7206 (C > 0) or 7204 (C = 0).
double PHASE_MASS(int P, int C, int MODE);
/// Enthalpy (J) of active phase I as the enthalpy evaluator leaves it; every call
/// evaluates all phases. Undefined value outside 1..active phases (no evaluation).
double PHASE_ENTHALPY(int I);
/// Volume (m3) of active phase I; every call evaluates all phases. Undefined
/// value outside 1..active phases, without evaluating.
double PHASE_VOLUME(int I);
/// Activity-like number 0..1.001 of active phase I from the driving values of
/// its N species from active species F, written to A. Reads ACTIVE_SYSTEM and
/// the aqueous offset amount. Never fails.
void PHASE_NOTIONAL_ACTIVITY(int I, int F, int N, double& A);
/// True when stage 2 kept the least driving value of active phase I (its N
/// species from active species F) and it still holds: the phase is in play,
/// not a further copy of a phase entered more than once, and none of its species has come back into the calculation since. That
/// value is written to VALUE; the notional activity is then exp(-VALUE).
bool kept_least_driving_value(int I, int F, int N, double& VALUE);
/// Contribution of active phase I to the system Gibbs energy as the last
/// evaluation left it; undefined value outside 1..active phases.
double PHASE_GIBBS_ENERGY(int I);
/// Mass (kg) of phase J: mode 2 active numbering, mode 1 through
/// PHASE_INIT_TO_ACT. Bad or stale phase, or a missing molar mass met in the
/// sum: 7204 and the undefined value; inactive initial phase: 7203 and the
/// undefined value; not present: 0.0 with status 0. Other modes work as mode 1
/// and leave 7101.
double MASS_IN_PHASE(int J, int MODE);
/// Amount (mol) of the species of phase J, the sum of their amounts; modes and
/// failures as MASS_IN_PHASE.
double MOLES_OF_SPECIES_IN_PHASE(int J, int MODE);

// ---- shared by the composition quantities ----------------------------------

/// Where the species of one phase are, for the quantity sums.
struct phase_species {
    /// Species of the phase are initial species INIT_OFFSET + k and active
    /// species ACT_OFFSET + k, k = 1..COUNT.
    int INIT_OFFSET = 0;
    int ACT_OFFSET = 0;
    int COUNT = 0;
    int ACTIVE_PHASE = 0;
    bool PRESENT = false;
    /// Stoichiometry, molar masses and components from SYSTEM_DEFINITION.
    bool INITIAL = false;
};

/// Outcome of taking a phase to its active phase.
enum class phase_lookup { FOUND, NOT_PRESENT, ABSENT, MISCIBILITY };

/// Active phase P of the active numbering (P in range is the caller's test).
phase_species active_phase_species(int P);
/// Initial phase P (in range) taken to its active phase: class 0 ABSENT, then
/// the presence (NOT_PRESENT), then a negative class MISCIBILITY.
phase_lookup initial_phase_species(int P, phase_species& ps);
/// Components of the numbering the phase was taken in.
int components_of(const phase_species& ps);
/// Coefficient of component C in the K-th species of the phase.
double species_stoichiometry(const phase_species& ps, int K, int C);
/// Amount (mol) of the K-th species of the phase (an active species).
double species_amount(const phase_species& ps, int K);
/// Molar mass (kg/mol) of component C in the numbering of the phase.
double component_molar_mass(const phase_species& ps, int C);
/// Sum over the species of n[s] x nu[s, C].
double component_amount_in(const phase_species& ps, int C);
/// Sum over the species of n[s] x sum over all components of nu[s, j].
double total_amount_in(const phase_species& ps);
/// Sum over the species of n[s] x sum over components of nu[s, j] M[j]; sets
/// MISSING when a component of molar mass -1.0 is met (a species was summed).
double total_mass_in(const phase_species& ps, bool& missing);
/// Presence flag of active phase A (false outside the active phases).
bool active_phase_present(int A);

}  // namespace kv
