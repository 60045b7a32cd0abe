// Saving and restoring all classes of the system as loaded around work that
// changes them for a while (the constraint search, single-value listings),
// and the class of an active phase as that work reads it.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "interface/system_state.h"

namespace kv {

/// One save area (not a stack: a second save overwrites the first), sized
/// to what the system as loaded can hold.
struct SAVED_SYSTEM_CLASSES {
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> SAVED_PHASE_CLASS{};
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> SAVED_PHASE_MISC{};
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS> SAVED_COMPONENT_CLASS{};
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_SPECIES> SAVED_SPECIES_CLASS{};
};
SAVED_SYSTEM_CLASSES& saved_system_classes();

/// Saves the class and miscibility code of every phase and the class of
/// every component and species of the system as loaded.
void KALVOR_SAVE_SYSTEM_CLASS();
/// Puts the saved classes back through the setters (SET_INIT_PHASE_CLASS,
/// then SET_PHASE_MISC, which gives every phase that is not absent its saved
/// miscibility class, then the component and species classes; a species of
/// class 3 keeps it). Assumes the system was not replaced since the save.
void KALVOR_RESTORE_SYSTEM_CLASS();
/// The class of active phase I as the constraint code reads it: its copy
/// number (the active phase's miscibility code) when not 0, else its class;
/// -1 outside the active phases.
int ACT_PHASE_CLASS(int I);

}  // namespace kv
