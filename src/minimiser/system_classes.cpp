/*
 * Copies the class codes of the loaded system into one static record and later writes them back
 * through the setters, phases first, then components, then species. Both directions take their
 * counts from the system at the time of the call, not from the record, so a restore must follow a
 * save made with the same system. The lookup of an active phase's class is separate and reads only
 * the active system.
 */
#include "minimiser/system_classes.h"

#include <algorithm>

#include "interface/active_state.h"

namespace kv {

SAVED_SYSTEM_CLASSES& saved_system_classes() {
    static SAVED_SYSTEM_CLASSES s;
    return s;
}

namespace {

// The clamp keeps the 1-based loops within the record's arrays; a negative count becomes 0 and the
// loops do nothing.
int phases() { return std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES); }
int components() { return std::clamp(INIT_NO_OF_COMPONENTS(), 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS); }
int species() { return std::clamp(INIT_NO_OF_SPECIES(), 0, SYSTEM_DEFINITION::MAX_SPECIES); }

}  // namespace

void KALVOR_SAVE_SYSTEM_CLASS() {
    SAVED_SYSTEM_CLASSES& s = saved_system_classes();
    for (int i = 1; i <= phases(); ++i) s.SAVED_PHASE_CLASS(static_cast<std::size_t>(i)) = INIT_PHASE_CLASS(i);
    for (int i = 1; i <= phases(); ++i) s.SAVED_PHASE_MISC(static_cast<std::size_t>(i)) = INIT_PHASE_MISC(i);
    for (int i = 1; i <= components(); ++i)
        s.SAVED_COMPONENT_CLASS(static_cast<std::size_t>(i)) = INIT_COMPONENT_CLASS(i);
    for (int i = 1; i <= species(); ++i) s.SAVED_SPECIES_CLASS(static_cast<std::size_t>(i)) = INIT_SPECIES_CLASS(i);
}

void KALVOR_RESTORE_SYSTEM_CLASS() {
    const SAVED_SYSTEM_CLASSES& s = saved_system_classes();
    for (int i = 1; i <= phases(); ++i) SET_INIT_PHASE_CLASS(i, s.SAVED_PHASE_CLASS(static_cast<std::size_t>(i)));
    // Runs after the loop over classes because this setter's effect depends on whether the phase
    // is absent.
    for (int i = 1; i <= phases(); ++i) SET_PHASE_MISC(i, s.SAVED_PHASE_MISC(static_cast<std::size_t>(i)));
    for (int i = 1; i <= components(); ++i)
        SET_INIT_COMPONENT_CLASS(i, s.SAVED_COMPONENT_CLASS(static_cast<std::size_t>(i)));
    for (int i = 1; i <= species(); ++i) SET_INIT_SPECIES_CLASS(i, s.SAVED_SPECIES_CLASS(static_cast<std::size_t>(i)));
}

int ACT_PHASE_CLASS(int I) {
    const ACTIVE_SYSTEM& a = active_system();
    if (I < 1 || I > std::min(a.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES)) return -1;
    const auto i = static_cast<std::size_t>(I);
    // With class 1, copy number 2 gives 2 and copy number 0 gives 1.
    return a.MISC_COPY_NUMBER(i) != 0 ? a.MISC_COPY_NUMBER(i) : a.PHASE_CLASS(i);
}

}  // namespace kv
