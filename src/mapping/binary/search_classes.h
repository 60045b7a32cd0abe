// The classes of the system as the binary searches change them for a
// while: one guard that saves and restores them, one routine through which
// every direct write of a class entry goes, and the two reductions the
// searches share (only the phases of given names, only the components
// that the phases left contain).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frame/fixed_text.h"

namespace kv {

/// Keeps, from its construction on, the class and the miscibility-gap count
/// of every phase, the class of every component (every column of the
/// stoichiometry table) and of every species, the count and the names of
/// the result phase list and the temperature of the calculation (both
/// copies that SET_TEMPERATURE writes, with the length of the temperature
/// list). When it goes out of scope, on every way out of its owner, it puts
/// them back (the temperature unless told to keep the last one) and clears
/// both start-point switches. The amounts, the presence entries and all
/// other results stay as the last calculation left them. Guards nest: each
/// keeps its own copy.
class SavedSearchSettings {
public:
    enum class Temperature { RESTORE, KEEP_LAST };
    explicit SavedSearchSettings(Temperature temperature = Temperature::RESTORE);
    ~SavedSearchSettings();
    SavedSearchSettings(const SavedSearchSettings&) = delete;
    SavedSearchSettings& operator=(const SavedSearchSettings&) = delete;

    /// Puts the saved component classes back at once (the guard keeps them).
    void restore_component_classes() const;

private:
    Temperature temperature_mode_;
    std::vector<std::int32_t> phase_class_;
    std::vector<std::int32_t> phase_misc_;
    std::vector<std::int32_t> component_class_;
    std::vector<std::int32_t> species_class_;
    std::vector<FText<80>> result_names_;
    std::int32_t result_count_ = 0;
    // The temperature the next calculation uses (SET_TEMPERATURE's copies).
    double calc_temperature_ = 0.0;
    double condition_temperature_ = 0.0;
    std::int32_t temperature_count_ = 0;
    std::int32_t temperature_given_ = 0;
};

/// The class stores that the searches write directly.
enum class ClassStore { PHASE, COMPONENT };
/// Stores VALUE as entry I of the phase or component class store as it
/// stands (no miscibility code is added; 1 is one copy of the phase) and
/// marks the active-to-initial phase map stale, as SET_PHASE_CLASS does, so
/// that the next calculation builds its active system again. Nothing is
/// stored for I outside the system's phases or columns.
void write_class_entry(ClassStore store, int i, int value);

/// Makes absent (class 0) every phase of the system whose name is none of
/// NAMES (trailing blanks do not count); phases so named keep their class,
/// so every copy of a phase with a miscibility gap stays.
void keep_only_phases_named(std::initializer_list<FText<80>> names);

/// Sets every component (column) of class other than 0 to 0, then back to
/// 1 when some species of class other than 0, in a phase of class other
/// than 0, has a coefficient in it of magnitude above 1.0E-10.
void prune_components();

/// Clears both start-point switches of the calculation.
void clear_start_point_switches();

}  // namespace kv
