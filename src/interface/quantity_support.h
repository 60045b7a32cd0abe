// Private helpers of the quantity getters (phase and composition quantities,
// system totals): short accessors of the two states and the status word, the
// failure return, the mark of a missing molar mass and the phase range checks.
// Internal to src/interface/; include only from its .cpp files.
#pragma once

#include "frame/command_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv::quantity_support {

inline const SYSTEM_DEFINITION& sd() { return system_definition(); }
inline const ACTIVE_SYSTEM& as() { return active_system(); }
inline int& status_word() { return command_state().ERROR_CODE; }

// Sets the status word to CODE and gives the undefined value.
inline double fail(int code) {
    status_word() = code;
    return UNDEFINED_VALUE();
}

// A molar mass of exactly -1.0 marks an active component without one.
inline constexpr double NO_MOLAR_MASS = -1.0;

// P is a phase of the active numbering (1..NUMBER_OF_PHASES of the active state).
inline bool active_phase_in_range(int p) {
    return p >= 1 && p <= as().NUMBER_OF_PHASES && p <= ACTIVE_SYSTEM::MAX_PHASES;
}
// P is a phase of the initial numbering (1..NUMBER_OF_PHASES of the system).
inline bool initial_phase_in_range(int p) {
    return p >= 1 && p <= sd().NUMBER_OF_PHASES && p <= SYSTEM_DEFINITION::MAX_PHASES;
}

}  // namespace kv::quantity_support
