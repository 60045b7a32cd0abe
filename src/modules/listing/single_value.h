// Single values of the last calculation, fetched by a quantity code and a
// name and, on request, stated in one sentence; the stored viscosity and
// electrical conductivity of the active phases.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"

namespace kv {

/// Error codes the single-value listing records (with the argument text, or
/// the text "NUMBER OUT OF BOUNDS").
constexpr int NO_SUCH_NAME_CODE = 8036;
constexpr int PHASE_NUMBER_OUT_OF_BOUNDS_CODE = 8005;
constexpr int NOT_A_WHOLE_NUMBER_CODE = 2600;

/// One quantity of the last calculation into VALUE (the undefined value when
/// it is not found or cannot be computed). CODE: 1 system enthalpy, 2 Gibbs
/// energy (NAME_GIVEN: the partial Gibbs energy of the component NAME), both
/// relative to the components' reference states (one reference calculation
/// per component with a reference state of its own, then the unchanged
/// system computed again); 3 temperature (named: of the phase boundary whose
/// number is NAME); 4 pressure (named: partial pressure of a gas species, or
/// of a phase boundary); 5 volume (named: of the active phase whose number is
/// NAME); 6, 7 mole and weight fraction (of a component in the system, of a
/// component or species in "<phase>", or a table per phase when PRINT is
/// 1); 8 activity of a component; 9, 10 amount and mass of a species (a
/// name with "<") or component; 20, 21 viscosity and electrical conductivity
/// of phases. Any other code does nothing. PRINT 1 writes the sentence to
/// the screen unit (SCREEN_OUTPUT) or the results file. Nothing is done while
/// the error store holds errors. Failures record 8036, 2600, 8005 or the
/// fraction routines' code. On return the classes, the component amounts,
/// the substance-amount list and the print level are those on entry.
void KV_LIST_VALUE(std::int32_t CODE, std::int32_t NAME_GIVEN, std::string_view NAME, double& VALUE,
                   std::int32_t PRINT, LOGICAL SCREEN_OUTPUT);

/// The stored viscosity (Pa s) and electrical conductivity (S/m) of active
/// phase I (MODEL_STATE); the undefined value outside the active phases.
double VISCOSITY_OF_PHASE(int I);
double ELECCOND_OF_PHASE(int I);

/// Partial Gibbs energy (J/mol) of component C: its value relative to its
/// reference state (REF_PARTIAL_SYSTEM_GIBBS_ENERGY) plus its reference
/// Gibbs energy (REFERENCE_LIST.REF_G); undefined outside the components.
double PARTIAL_SYSTEM_GIBBS_ENERGY(int C);

/// J: the Gibbs energy of the system at the last equilibrium, the total
/// relative to the reference states plus the found amount of each active
/// component times its reference Gibbs energy; undefined before a result.
double SYSTEM_GIBBS_ENERGY();

}  // namespace kv
