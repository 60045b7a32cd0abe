// Quantities of the whole system: mass and amounts as set for the calculation,
// the mass of an active component, volume and enthalpy of the last calculated
// state, pH and the reference partial Gibbs energies. None of these writes the
// status word itself; a missing quantity shows as the undefined value.
#pragma once

namespace kv {

/// Mass (kg) of the system: the sum of the component masses; 0.0 with no
/// component; undefined when a component's mass or amount is undefined.
double SYSTEM_MASS();
/// Total amount (mol) of the components as COMPONENT_AMOUNT reads them.
double TOTAL_INITIAL_MOLES();
/// Total mass (kg) of the components as COMPONENT_MASS reads them.
double TOTAL_INITIAL_MASS();
/// Mass (kg) of active component I: its active amount times the molar mass of
/// the initial component it is; undefined out of range.
double ACT_COMPONENT_MASS(int I);
/// Volume (m3) of the system at the last calculated state; fills the shared
/// table of phase volumes of ACTIVE_SYSTEM.
double SYSTEM_VOLUME();
/// Enthalpy (J) of the system; the component condition codes are zeroed for
/// the evaluation and put back.
/// Undefined when the evaluation failed.
double SYSTEM_ENTHALPY();
/// Heat capacity (J/K) of the system at the species amounts of the last
/// calculated state, by 0.01 K differences of its Gibbs energy; undefined
/// when the evaluation failed.
double SYSTEM_CP();
/// The pH result of the last calculation (undefined after a data file is read).
double PH_ACTIVITY();
/// Reference partial Gibbs energy (J/mol) of component I from the last
/// calculation; undefined outside 1..number of components.
double REF_PARTIAL_SYSTEM_GIBBS_ENERGY(int I);
/// Gibbs energy (J) of the system relative to the reference states of the
/// components after the last calculation; undefined before one.
double REF_SYSTEM_GIBBS_ENERGY();
/// The system mass setting (kg): entry 0 of the component masses; the
/// undefined value when the composition is given as amounts.
double MASS_OF_SYSTEM();

}  // namespace kv
