/*
 * Reduces the system to the phases and components a binary search needs, and puts it back
 * afterwards. A search first builds a SavedSearchSettings, then calls keep_only_phases_named, then
 * prune_components, which reads the phase classes the call before it has just written. All of them
 * work on the shared system definition, so nothing is handed from one to the next. Every change of
 * a phase class is followed by a stale mark on the phase map, set by write_class_entry on the way
 * in and by the guard's destructor on the way out.
 */
#include "mapping/binary/search_classes.h"

#include <algorithm>
#include <cmath>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"

namespace kv {

namespace {

// Clamped so that a loop from 1 to this count stays inside the phase tables; a negative stored
// count gives 0 and such loops do nothing.
int phase_count() { return std::clamp(system_definition().NUMBER_OF_PHASES, 0, SYSTEM_DEFINITION::MAX_PHASES); }

/// The columns of the stoichiometry table (at least the components).
int column_count() {
    const SYSTEM_DEFINITION& sd = system_definition();
    return std::clamp(std::max(sd.NUMBER_OF_COLUMNS, sd.NUMBER_OF_COMPONENTS), 0, SYSTEM_DEFINITION::MAX_COLUMNS);
}

constexpr double COEFFICIENT_THRESHOLD = 1.0e-10;

}  // namespace

// Must be built before the first class write, or the reduced classes would be the ones put back.
// The copies take their sizes from the counts at this moment, and the destructor goes by those
// sizes, not by the counts it finds later.
SavedSearchSettings::SavedSearchSettings(Temperature temperature) : temperature_mode_(temperature) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const ACTIVE_SYSTEM& as = active_system();
    const int phases = phase_count();
    phase_class_.resize(static_cast<std::size_t>(phases));
    phase_misc_.resize(static_cast<std::size_t>(phases));
    for (int p = 1; p <= phases; ++p) {
        phase_class_[static_cast<std::size_t>(p - 1)] = sd.PHASE_CLASS(static_cast<std::size_t>(p));
        phase_misc_[static_cast<std::size_t>(p - 1)] = sd.PHASE_MISC(static_cast<std::size_t>(p));
    }
    const int columns = column_count();
    component_class_.resize(static_cast<std::size_t>(columns));
    for (int c = 1; c <= columns; ++c)
        component_class_[static_cast<std::size_t>(c - 1)] = sd.COMPONENT_CLASS(static_cast<std::size_t>(c));
    const int species = std::clamp(sd.NUMBER_OF_SPECIES, 0, SYSTEM_DEFINITION::MAX_SPECIES);
    species_class_.resize(static_cast<std::size_t>(species));
    for (int s = 1; s <= species; ++s)
        species_class_[static_cast<std::size_t>(s - 1)] = sd.SPECIES_CLASS(static_cast<std::size_t>(s));
    // The count is kept as it stands and only the number of names copied is bounded, so an
    // out-of-range count comes back unchanged without a read past the name table.
    result_count_ = as.NUMBER_OF_PHASES;
    const int names = std::clamp(result_count_, 0, ACTIVE_SYSTEM::MAX_PHASES);
    result_names_.resize(static_cast<std::size_t>(names));
    for (int k = 1; k <= names; ++k) result_names_[static_cast<std::size_t>(k - 1)] = as.PHASE_NAME(static_cast<std::size_t>(k));
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    calc_temperature_ = cc.CALC_TEMPERATURE;
    condition_temperature_ = cc.TEMPERATURE_LIST(1);
    temperature_count_ = cc.NUMBER_OF_TEMPERATURES;
    temperature_given_ = cc.TEMPERATURE_GIVEN;
}

SavedSearchSettings::~SavedSearchSettings() {
    SYSTEM_DEFINITION& sd = system_definition();
    ACTIVE_SYSTEM& as = active_system();
    for (std::size_t p = 0; p < phase_class_.size(); ++p) {
        sd.PHASE_CLASS(p + 1) = phase_class_[p];
        sd.PHASE_MISC(p + 1) = phase_misc_[p];
    }
    for (std::size_t s = 0; s < species_class_.size(); ++s) sd.SPECIES_CLASS(s + 1) = species_class_[s];
    // The destructor stores the classes directly instead of through write_class_entry, so this one
    // mark stands for all of them; without it the next calculation could go on with the active
    // system of the reduced search.
    mark_phase_map_stale();
    restore_component_classes();
    as.NUMBER_OF_PHASES = result_count_;
    for (std::size_t k = 0; k < result_names_.size(); ++k) as.PHASE_NAME(k + 1) = result_names_[k];
    if (temperature_mode_ == Temperature::RESTORE) {
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        cc.CALC_TEMPERATURE = calc_temperature_;
        cc.TEMPERATURE_LIST(1) = condition_temperature_;
        cc.NUMBER_OF_TEMPERATURES = temperature_count_;
        cc.TEMPERATURE_GIVEN = temperature_given_;
    }
    clear_start_point_switches();
}

void SavedSearchSettings::restore_component_classes() const {
    SYSTEM_DEFINITION& sd = system_definition();
    for (std::size_t c = 0; c < component_class_.size(); ++c) sd.COMPONENT_CLASS(c + 1) = component_class_[c];
}

void write_class_entry(ClassStore store, int i, int value) {
    SYSTEM_DEFINITION& sd = system_definition();
    if (store == ClassStore::PHASE) {
        if (i < 1 || i > phase_count()) return;
        sd.PHASE_CLASS(static_cast<std::size_t>(i)) = value;
    } else {
        if (i < 1 || i > column_count()) return;
        sd.COMPONENT_CLASS(static_cast<std::size_t>(i)) = value;
    }
    mark_phase_map_stale();
}

void keep_only_phases_named(std::initializer_list<FText<80>> names) {
    const SYSTEM_DEFINITION& sd = system_definition();
    for (int p = 1; p <= phase_count(); ++p) {
        const FText<80>& name = sd.PHASE_NAME(static_cast<std::size_t>(p));
        // Only zeros are written: a phase already absent stays absent even when it is named, and a
        // second call can narrow the choice but not widen it. An empty list makes every phase
        // absent.
        if (std::none_of(names.begin(), names.end(), [&](const FText<80>& n) { return n == name; }))
            write_class_entry(ClassStore::PHASE, p, 0);
    }
}

void prune_components() {
    const SYSTEM_DEFINITION& sd = system_definition();
    const int phases = phase_count();
    for (int c = 1; c <= column_count(); ++c) {
        // A component already at 0 is skipped, so pruning cannot bring one back. Any other class
        // ends as 0 or 1; a 2, for example, becomes 1 when the component is contained.
        if (sd.COMPONENT_CLASS(static_cast<std::size_t>(c)) == 0) continue;
        bool contained = false;
        // Species are numbered phase after phase.
        for (int p = 1, first = 1; p <= phases && !contained; ++p) {
            // Read for absent phases too, because their species still take up numbers: with counts
            // 2, 3 and 1 the phases start at species 1, 3 and 6 whatever their classes are.
            const int count = sd.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p));
            if (sd.PHASE_CLASS(static_cast<std::size_t>(p)) != 0) {
                // With first 3 and count 3 the last species is 5. A count of 0 gives first - 1, so
                // the loop below does not run.
                const int last = std::min(first + count - 1, SYSTEM_DEFINITION::MAX_SPECIES);
                for (int s = std::max(first, 1); s <= last && !contained; ++s)
                    contained = sd.SPECIES_CLASS(static_cast<std::size_t>(s)) != 0 &&
                                std::abs(sd.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(c))) >
                                    COEFFICIENT_THRESHOLD;
            }
            first += count;
        }
        write_class_entry(ClassStore::COMPONENT, c, contained ? 1 : 0);
    }
}

void clear_start_point_switches() {
    CALCULATION_STATE& st = calculation_state();
    st.PREVIOUS_SOLUTION_START = KV_FALSE;
    st.PRVSOL = KV_FALSE;
}

}  // namespace kv
