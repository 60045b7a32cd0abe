/*
 * Resets the process-wide results record and copies the current settings into its PREVIOUS_
 * fields. Both work on the same instance, so a reset also drops the saved settings and turns
 * PREVIOUS_VALUES_SAVED back to false.
 */
#include "interface/calculation_results.h"

#include <algorithm>
#include <memory>

#include "interface/conditions.h"

namespace kv {

// The accessor is inline in its header; its own symbol is kept for callers
// that reach the store by name (a program that loads the library).
[[gnu::used]] constexpr CALCULATION_RESULTS& (*KEEP_CALCULATION_RESULTS)() = calculation_results;

void reset_calculation_results() {
    CALCULATION_RESULTS& r = calculation_results();
    // The new object takes the same address, so references obtained earlier still name the record.
    std::destroy_at(&r);
    std::construct_at(&r);
}

void VUVUZODEDI_SAVE_SYSTEM_OPTIONS() {
    CALCULATION_RESULTS& r = calculation_results();
    const SYSTEM_DEFINITION& sd = system_definition();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    r.PREVIOUS_VALUES_SAVED = KV_TRUE;
    const int phases = std::clamp<int>(sd.NUMBER_OF_PHASES, 0, SYSTEM_DEFINITION::MAX_PHASES);
    for (int p = 1; p <= phases; ++p) {
        r.PREVIOUS_PHASE_CLASS(p) = sd.PHASE_CLASS(p);
        r.PREVIOUS_PHASE_MISC(p) = sd.PHASE_MISC(p);
    }
    // Entries past the count are not cleared: after saves with 5 and then 3 components, entries 4
    // and 5 keep the first save's values.
    const int components = std::clamp<int>(sd.NUMBER_OF_COMPONENTS, 0, CALCULATION_RESULTS::MAX_COMPONENTS);
    for (int i = 1; i <= components; ++i) {
        r.PREVIOUS_COMPONENT_CLASS(i) = sd.COMPONENT_CLASS(i);
        r.PREVIOUS_REFERENCE_CODE(i) = sd.REFERENCE_CODE(i);
        r.PREVIOUS_COMPONENT_VALUE(i) = sd.COMPONENT_ASSESSMENT_VALUE(i);
    }
    const int species = std::clamp<int>(sd.NUMBER_OF_SPECIES, 0, SYSTEM_DEFINITION::MAX_SPECIES);
    for (int s = 1; s <= species; ++s) r.PREVIOUS_SPECIES_CLASS(s) = sd.SPECIES_CLASS(s);
    r.PREVIOUS_TEMPERATURE_CLASS = cc.TEMPERATURE_CLASS;
    r.PREVIOUS_PRESSURE_CLASS = cc.PRESSURE_CLASS;
    // Starts at 0, so the system's own entry is saved even without components; the arrays hold
    // MAX_COMPONENTS + 1 entries, which keeps the last index in range.
    for (int i = 0; i <= components; ++i) {
        const auto u = static_cast<std::size_t>(i);
        r.PREVIOUS_COMPONENT_AMOUNT[u] = sd.COMPONENT_AMOUNT[u];
        r.PREVIOUS_COMPONENT_MASS[u] = sd.COMPONENT_MASS[u];
    }
    r.PREVIOUS_TEMPERATURE = cc.TEMPERATURE_LIST(1);
    r.PREVIOUS_PRESSURE = cc.PRESSURE_LIST(1);
    r.PREVIOUS_GAS_VOLUME = cc.GAS_VOLUME_LIST(1);
}

}  // namespace kv
