// The tables that the model readers fill beside the model data store: the
// tagged parameters (every coefficient the assessment can adjust), the
// unary-entry register (name, source and temperature limits of every unary
// dataset), the miscibility-gap marks, the extra-constraint terms and the
// quasichemical list. Every load resets the counts (SGMC10).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"

namespace kv {

struct TAGGED_PARAMETER_STORE {
    static constexpr int MAX_TAGS = 40000;
    static constexpr int MAX_PHASES = SYSTEM_DEFINITION::MAX_PHASES;

    /// Next free tag; 1 when a file starts, so a file's tags count from 1 in file order.
    std::int32_t TAG_COUNT = 1;
    /// Tags of the loaded system: TAG_COUNT - 1 at the end of a load.
    std::int32_t NUMBER_OF_TAGS = 0;
    /// First 100 characters of the parameter's name (INTERACTION_NAME or the dataset name).
    GrowArray1<FText<100>, MAX_TAGS> TAG_NAME{};
    /// Composition term: "*xi", "*xi*xj", "*xi*xj*xk*xl", ...
    GrowArray1<FText<30>, MAX_TAGS> TAG_FORM{};
    /// Temperature term: "*1", "*T", "*T*ln(T)", "*T**2", "*T**3", "/T",
    /// "*T**power", " Mag crit temp term", " Mag moment term", ...
    GrowArray1<FText<30>, MAX_TAGS> TAG_TERM{};
    /// The coefficient as read.
    GrowArray1<double, MAX_TAGS> TAG_VALUE{};
    /// Power of a "*T**power" term; 0 for every other term.
    GrowArray1<double, MAX_TAGS> TAG_POWER{};
    /// K; limits of the coefficient's temperature range (0 where it has none).
    GrowArray1<double, MAX_TAGS> TAG_T_LOW{};
    GrowArray1<double, MAX_TAGS> TAG_T_HIGH{};
    /// The assessment's change of each coefficient; zeroed for the tags of a loaded system.
    GrowArray1<double, MAX_TAGS> TAG_SHIFT{};
    /// True (-1) while an assessment runs: the model routines add TAG_SHIFT.
    /// Set by the load: true when the running module is the assessment (17).
    LOGICAL ASSESS_ON = KV_FALSE;

    // Per phase, by the phase's number in the file (= the phase counter);
    // held as far as the phases of the system read, so that a load clears
    // and touches only those.
    /// TAG_COUNT when the phase's reader began its block.
    GrowArray1<std::int32_t, MAX_PHASES> TAG_FIRST{};
    /// The model number the phase's reader recorded.
    GrowArray1<std::int32_t, MAX_PHASES> PHASE_TAG_MODEL{};
    /// The phase's magnetic structure factor; 0 unless its reader read one.
    GrowArray1<double, MAX_PHASES> MAG_FACTOR{};
};

extern constinit TAGGED_PARAMETER_STORE TAG_STORE_INSTANCE;
inline TAGGED_PARAMETER_STORE& tag_store() { return TAG_STORE_INSTANCE; }

/// Labels of the terms of a temperature function, in tag order; a label is
/// stored cut to 30 characters.
inline constexpr std::string_view TERM_LABELS[8] = {"*xi*xj*xk*xl", "*1", "*T", "*T*ln(T)",
                                                     "*T**2",        "*T**3", "/T", "*T**power"};
/// The label of standard term j (1..6) of a temperature function.
std::string_view standard_term_label(int j);

/// The "TAGGED ARRAY SPACE TOO SMALL" message: to the screen, then to
/// UNIT_OUT (the reader's listing unit).
void report_tag_space_full(int unit_out);

/// Makes the tag TAG_COUNT (name, form, term, value, power; no temperature
/// range) and advances TAG_COUNT. False, and nothing made, when the store
/// is full (TAG_COUNT > MAX_TAGS); the caller reports it.
bool make_tag(std::string_view name, std::string_view form, std::string_view term, double value,
              double power = 0.0);

struct UNARY_REGISTER {
    static constexpr int MAX_UNARY_ENTRIES = 10000;

    /// Unary entries registered; each unary reader advances it by one per
    /// dataset and takes the new value as that dataset's number.
    std::int32_t UNARY_ENTRY_COUNT = 0;
    /// Dataset name of each entry ("FE<FCC_A1>", "H2O<g>"), written by the
    /// name builders ahead of the unary reader.
    GrowArray1<FText<80>, MAX_UNARY_ENTRIES> UNARY_ENTRY_NAME{};
    /// Source database name as read; "UNKNOWN" after a reset.
    GrowArray1<FText<20>, MAX_UNARY_ENTRIES> UNARY_ENTRY_SOURCE{};
    /// K; lower limit of the first range and upper limit of the last (undefined when not read).
    GrowArray1<double, MAX_UNARY_ENTRIES> UNARY_ENTRY_TMIN{};
    GrowArray1<double, MAX_UNARY_ENTRIES> UNARY_ENTRY_TMAX{};
    /// Calls of unary readers (blocks) and the number of datasets of each.
    std::int32_t UNARY_GROUP_COUNT = 0;
    GrowArray1<std::int32_t, MAX_UNARY_ENTRIES> UNARY_GROUP_SIZE{};
};

UNARY_REGISTER& unary_register();

/// Starts a unary block of N datasets: a new group of size N. False (nothing
/// changed) when the group or its entries would pass 10000 entries.
bool register_unary_group(int n);

/// The binary parameter-name parts of the sublattice phase being read
/// (NMBNRY): per slot one 80-character part per sublattice and the phase
/// part; every phase numbers its slots from 1 again.
struct BINARY_NAME_TABLE {
    static constexpr int MAX_SLOTS = 10000;
    Array1<std::array<FText<80>, 5>, MAX_SLOTS> BINARY_NAME_PART{};
    Array1<FText<80>, MAX_SLOTS> BINARY_NAME_END{};
    /// Slots built for the phase.
    std::int32_t BINARY_NAME_COUNT = 0;
};

BINARY_NAME_TABLE& binary_names();

struct READER_LISTS {
    static constexpr int MAX_MISC_GAP_MARKS = 5000;
    static constexpr int MAX_EXTRA_CONSTRAINT_TERMS = 1500;
    static constexpr int MAX_QC_LIST = 10000;

    /// Miscibility-gap marks: per phase with marked parameters its negated
    /// number once, then per marked parameter its indices and a 0.
    Array1<std::int32_t, MAX_MISC_GAP_MARKS> MISC_GAP_MARKS{};
    /// Next free position of MISC_GAP_MARKS (1 when empty).
    std::int32_t NMISC_GAP_MARKS = 1;
    /// True (-1) once the current phase's group has been opened.
    LOGICAL MISC_GAP_PHASE_ENTERED = KV_FALSE;

    /// Extra-constraint terms (the unary pairs with the power 999): the
    /// coefficient and the unary's position within its phase (its reader call).
    Array1<double, MAX_EXTRA_CONSTRAINT_TERMS> EXTRA_CONSTRAINT_COEFFICIENT{};
    Array1<std::int32_t, MAX_EXTRA_CONSTRAINT_TERMS> EXTRA_CONSTRAINT_UNARY{};
    std::int32_t EXTRA_CONSTRAINT_COUNT = 0;

    /// Special values of the unary pairs with the powers 991 to 995 (models 5
    /// and 16), for the calculation set-up: per entry the unary's position in
    /// its reader call (the end member), that call's unary group, the phase
    /// (numbering as read), the sublattice count and sizes of the phase, and
    /// the values of the codes 991..995 (index 1..5: one fraction limit per
    /// sublattice).
    static constexpr int MAX_SPECIAL_ENTRIES = 100;
    Array1<std::int32_t, MAX_SPECIAL_ENTRIES> M5_SPECIAL_POSITION{}, M5_SPECIAL_GROUP{}, M5_SPECIAL_SUBLATTICES{};
    Array1<std::int32_t, MAX_SPECIAL_ENTRIES> M5_SPECIAL_PHASE{}, M16_SPECIAL_PHASE{};
    Array1<std::array<std::int32_t, 5>, MAX_SPECIAL_ENTRIES> M5_SPECIAL_SIZES{};
    Array1<std::array<double, 5>, MAX_SPECIAL_ENTRIES> M5_SPECIAL_VALUE{};
    std::int32_t M5_SPECIAL_COUNT = 0;
    Array1<std::int32_t, MAX_SPECIAL_ENTRIES> M16_SPECIAL_POSITION{}, M16_SPECIAL_GROUP{}, M16_SPECIAL_SUBLATTICES{};
    Array1<std::array<std::int32_t, 5>, MAX_SPECIAL_ENTRIES> M16_SPECIAL_SIZES{};
    Array1<std::array<double, 5>, MAX_SPECIAL_ENTRIES> M16_SPECIAL_VALUE{};
    std::int32_t M16_SPECIAL_COUNT = 0;

    /// Quasichemical list: per model-15 phase of data format type above 17
    /// its negated number (the loader), then what its reader appends.
    Array1<std::int32_t, MAX_QC_LIST> QC_LIST{};
    std::int32_t QC_LIST_COUNT = 0;
};

READER_LISTS& reader_lists();

/// Empties the tables for a new system: the tag count 1, every unary entry's
/// source "UNKNOWN" and limits undefined, the group sizes 0, the lists empty.
/// The tag columns themselves are kept (they are overwritten as read).
/// Counts as a change of the parameters (a new system follows).
void reset_reader_tables();

/// The count of changes of the stored parameters and functions: the model
/// data store as the readers fill it and the assessment's increments
/// TAG_SHIFT. Values that the model routines keep for a temperature are
/// current only for the count they were evaluated at. It only rises (a store
/// put back after a failed read is a change too) and lives outside the
/// stores, which a load copies and puts back whole.
inline std::uint64_t& parameter_generation_count() {
    static std::uint64_t count = 0;
    return count;
}
inline std::uint64_t parameter_generation() { return parameter_generation_count(); }
/// Every writer of the model data store's parameters or of TAG_SHIFT calls
/// this once it has written (or before a read that writes them).
inline void parameters_changed() { ++parameter_generation_count(); }

}  // namespace kv
