// Accessors and setters of the system, the conditions and the results that
// the library's callers and the windowed program use: counts and names by
// mode, the settings of a calculation, the temperature stepping, and the
// index-checked getters of the active state.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// Status words (ERROR_CODE) of a bad phase and a bad component index.
constexpr int BAD_PHASE_INDEX_STATUS = 7204;
constexpr int BAD_COMPONENT_INDEX_STATUS = 7206;
/// Error-store codes of a refused temperature stepping.
constexpr int TOO_MANY_STEPS_CODE = 7073;
constexpr int BAD_STEP_LIMITS_CODE = 7075;
/// The most points of a temperature stepping.
constexpr int MAX_TEMPERATURE_STEPS = 10000;
/// The smallest and the largest step of a temperature stepping (K, either way).
constexpr double SMALLEST_TEMPERATURE_STEP = 1e-6;
constexpr double LARGEST_TEMPERATURE_STEP = 1e8;

/// Components of the initial state.
int NUM_COMPONENTS();
/// Mode 1 phases as loaded, 2 active phases, 3 active phases present; -1 for another mode.
int NUM_PHASES(int mode);
/// Mode 2 the active phase i, any other mode the phase i as loaded;
/// "Error, bad phase num" when i is out of range.
FText<80> PHASE_NAME(int i, int mode);
/// The first active phase of that 80-character name; 0 when none.
int ACT_PHASE_NO(std::string_view name);
/// mol: the stored amount of active component i; the undefined value and
/// ERROR_CODE 7206 outside the active components (0 otherwise).
double ACT_COMPONENT_MOLES(int i);
/// Species of active phase i (1 for a compound); 0 and ERROR_CODE 7204
/// outside the active phases (0 otherwise).
int ACT_NO_OF_SPECIES_IN_PHASE(int i);
/// Reference-state code of component c of the initial state as requested
/// (SYSTEM_DEFINITION.REFERENCE_CODE: 0, a signed phase, -1000, -1500, -(10000 + species));
/// 0 and ERROR_CODE 7206 outside the components (0 otherwise).
int COMPONENT_REFERENCE(int c);
/// Class 0 (absent) or 1 (normal) of species i; other classes, a species of
/// class 3 and a bad i change nothing.
void SET_SPECIES_CLASS(int i, int cls);
/// Composition basis: 0 absolute amounts (system amount and mass undefined),
/// 1 one mole in all, 2 unit mass in all; other values change nothing.
void SET_COMP_TYPE(int type);
int PRINT_LEVEL();
void SET_MESSAGE_LEVEL(int n);
void SET_INIT_POINT_OPTION(int n);
/// -1 free (the calculation finds it), 1 given; other values change nothing.
void SET_TEMPERATURE_CLASS(int cls);
void SET_PRESSURE_CLASS(int cls);
/// Pa: the pressure condition; the undefined value when a gas volume is given instead.
double PRESSURE();
/// Declares a stepping of the temperature (K) from START to END by STEP:
/// both limits above 0 K and at most 1e8, 1e-6 <= |STEP| <= 1e8 and the
/// step going from START towards END, else error 7075; more than 10000
/// points, error 7073 (both with the text "- APPLICATION INTERFACE"), and
/// nothing is set. Otherwise the range holds the temperature, START, END,
/// STEP and the point count trunc((END - START)/STEP + 1.0000001).
void STEP_TEMPERATURE(double start, double end, double step);
/// What STEP_TEMPERATURE makes of that stepping, without recording it: 0
/// when it takes it, else the code of its refusal (7075 or 7073). A caller
/// checks a range with it before anything of a run is done.
int temperature_stepping_refusal(double start, double end, double step);

}  // namespace kv
