// Composition of the last calculation: mole and mass fractions of a component
// in a phase (by numbers or by a "component<phase>" text), component amount of
// a phase, species amount and mass, partial pressure of a gas species.
// Numbering modes and the initial-to-active phase rule: phase_quantities.h.
#pragma once

#include <string_view>

namespace kv {

/// Status words left by the text forms and the partial pressure.
constexpr int NO_SUCH_SPECIES_STATUS = 8031;    // no active species of that name
constexpr int NOT_A_GAS_LABEL_STATUS = 8032;    // the label is not G, GAS, g or gas
constexpr int NO_SUCH_PHASE_STATUS = 8033;      // no active phase of that name (or no "GAS")
constexpr int GAS_PHASE_EMPTY_STATUS = 8034;    // the phase holding the species has no amount
constexpr int PHASE_EMPTY_STATUS = 8035;        // the phase has no amount
constexpr int NO_SUCH_COMPONENT_STATUS = 8036;  // no active component of that name

/// Mole fraction of component C in phase P. MODE 2 active numbering, any
/// other mode the initial numbering (7101 where a phase is not present).
/// Failures (status word): 7204 phase, 7206 component, 7203 absent, 7201
/// miscibility; undefined value. Not present: undefined value, status 0. A
/// present phase that holds nothing: a stoichiometric phase gives its
/// stoichiometry, a solution phase the fractions of its species' mole
/// fractions (the undefined value when it has none).
double COMPONENT_X_OF_PHASE(int C, int P, int MODE);
/// Mass fraction of component C in phase P; as COMPONENT_X_OF_PHASE, and in
/// mode 2 a present phase with a species fails with 7204 when some active
/// component has no molar mass (-1.0).
double COMPONENT_W_OF_PHASE(int C, int P, int MODE);
/// Moles of all components in phase P; 0.0 when not present. Modes other
/// than 1 and 2 work as mode 1 and leave 7101.
double MOLES_OF_COMPONENTS_IN_PHASE(int P, int MODE);
/// Amount (mol) of component I in phase J: the sum over the phase's species
/// of amount x coefficient. MODE 2 active numbering (7204 phase, 7206
/// component); other modes the initial numbering as MOLES_OF_COMPONENTS_IN_PHASE
/// (7204, 7206, 7203 absent, 7201 miscibility, 7101 for modes other than 1
/// and 2 with the amount computed). 0.0 (status 0) when not present.
double COMPONENT_MOLES_IN_PHASE(int I, int J, int MODE);
/// Amount (mol) of species S: 7205 bad species, 7202 no phase holds it, 7203,
/// 7201; 0.0 when its phase is not present; 7101 for modes other than 1 and 2.
double SPECIES_MOLES_IN_SYSTEM(int S, int MODE);
/// Mass (kg) of species S; as SPECIES_MOLES_IN_SYSTEM, and in mode 2 with the
/// phase present a component without molar mass fails with 7202.
double SPECIES_MASS_IN_SYSTEM(int S, int MODE);
/// Mole fraction named by TEXT (60 characters): component, then the phase name
/// between "<" and ">", optionally ",n" for the n-th active phase of that name.
/// Failures 8033, 8036, 8035: undefined value. Works in mode 2.
double MOLE_FRACTION(std::string_view TEXT);
/// Mass fraction named as for MOLE_FRACTION; failures give 0.0.
double WEIGHT_FRACTION(std::string_view TEXT);
/// Partial pressure (Pa) of the active species named TEXT (60 characters),
/// whose label must be G, GAS, g or gas: system pressure x n[s] / phase total.
/// Failures 8031 to 8034: undefined value.
double PARTIAL_PRESSURE(std::string_view TEXT);

}  // namespace kv
