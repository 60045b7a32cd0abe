// The pure-substance data set: the Gibbs-energy functions of the phases of
// one substance or element over temperature ranges, with their magnetic and
// pressure terms, as the module's readers fill it and its evaluators,
// tables and plots read it. One instance lives for the whole run.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Capacities of the data set.
constexpr int MAX_UNARY_ENTRIES = 12;
constexpr int MAX_UNARY_RANGES = 10;
constexpr int MAX_UNARY_TERMS = 8;
constexpr int UNARY_PRESSURE_TERMS = 9;

/// The stored power that stands for the term T ln T.
constexpr float T_LN_T_POWER = 100.0f;

/// Extra-term codes of an entry.
constexpr std::int32_t UNARY_EXTRA_NONE = 0;
constexpr std::int32_t UNARY_EXTRA_MAGNETIC = 1;
constexpr std::int32_t UNARY_EXTRA_PRESSURE = 2;
constexpr std::int32_t UNARY_EXTRA_BOTH = 3;

/// Slots of UNA_PTERM (the pressure model).
enum UnaryPressureSlot : int {
    PTERM_V0 = 1,  // molar volume prefactor, m3/mol
    PTERM_A0 = 2,  // thermal expansion coefficients
    PTERM_A1 = 3,
    PTERM_A2 = 4,
    PTERM_A3 = 5,
    PTERM_K0 = 6,  // compressibility coefficients, 1/Pa
    PTERM_K1 = 7,
    PTERM_K2 = 8,
    PTERM_NM = 9,  // exponent of the Murnaghan form
};

/// Codes set by the readers of the module (ERROR_CODE).
constexpr int UNARY_NOT_ONE_COMPONENT = 5013;   // the system file has more or fewer than one component
constexpr int UNARY_SPECIES_MODEL = 5014;       // a phase of several species whose model is not 5
constexpr int UNARY_MODEL_REFUSED = 5015;       // a model other than 1, 2, 4, 5, or a sublattice form not taken
constexpr int UNARY_FILE_UNREADABLE = 5016;     // a value that does not read, the end of the file, a capacity

struct PURE_SUBSTANCE_DATA {
    /// Entries held, 0 to MAX_UNARY_ENTRIES.
    std::int32_t UNA_COUNT = 0;
    /// The 20-character phase name followed by 20 blanks.
    Array1<FText<40>, MAX_UNARY_ENTRIES> UNA_NAME{};
    /// Temperature ranges of each entry, 0 to MAX_UNARY_RANGES.
    Array1<std::int32_t, MAX_UNARY_ENTRIES> UNA_NRANGE{};
    /// Lower and upper temperature (K) of range r of entry n: (r, n).
    Array2<double, MAX_UNARY_RANGES, MAX_UNARY_ENTRIES> UNA_TLOW{};
    Array2<double, MAX_UNARY_RANGES, MAX_UNARY_ENTRIES> UNA_THIGH{};
    /// Terms of range r of entry n, 0 to MAX_UNARY_TERMS: (r, n).
    Array2<std::int32_t, MAX_UNARY_RANGES, MAX_UNARY_ENTRIES> UNA_NTERM{};
    /// Coefficient (J/mol) and power of T of term t of range r of entry n:
    /// (r, t, n). The power T_LN_T_POWER stands for T ln T; powers are
    /// compared as stored (single precision).
    Array3<double, MAX_UNARY_RANGES, MAX_UNARY_TERMS, MAX_UNARY_ENTRIES> UNA_COEF{};
    Array3<float, MAX_UNARY_RANGES, MAX_UNARY_TERMS, MAX_UNARY_ENTRIES> UNA_POWER{};
    /// UNARY_EXTRA_NONE, _MAGNETIC, _PRESSURE or _BOTH.
    Array1<std::int32_t, MAX_UNARY_ENTRIES> UNA_EXTRA_CODE{};
    /// Magnetic structure factor, critical temperature (K) and magnetic moment.
    Array1<double, MAX_UNARY_ENTRIES> UNA_PMAG{};
    Array1<double, MAX_UNARY_ENTRIES> UNA_TC{};
    Array1<double, MAX_UNARY_ENTRIES> UNA_BETA{};
    /// The pressure model in the slots of UnaryPressureSlot: (k, n).
    Array2<double, UNARY_PRESSURE_TERMS, MAX_UNARY_ENTRIES> UNA_PTERM{};
    /// The component's name; the plots show it as the formula.
    FText<10> UNA_COMPONENT;
};

/// The one process-wide data set.
PURE_SUBSTANCE_DATA& pure_substance_data();

}  // namespace kv
