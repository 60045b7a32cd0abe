// State that the Gibbs-energy model routines and their term evaluators share:
// the temperature of the last whole-system pass (the key of every cache of
// values evaluated at the temperature), the assessment's watched list, and
// the readers of the calculation's temperature and pressure.
//
// Elsewhere, under the names the model routines use: the failure flag GFAIL
// and the phase being evaluated IPHASE_CUR (DATAFILE_STATE), the print level
// DATA_PRINT (SYSTEM_DEFINITION.DEFAULT_PRINT_LEVEL), the listing unit
// UNIT_OUT (RESULTS_FILE()), the assessment switch ASSESS_ON, the running
// assessment position TAG_COUNT, the increments TAG_SHIFT and the first
// position of each phase TAG_FIRST (TAGGED_PARAMETER_STORE).
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"
#include "frame/arrays.h"
#include "frame/constants.h"

namespace kv {

/// A species vector of the model-routine contract (1-based, the system's
/// species numbering; a phase owns the slice IFIRST .. IFIRST + NSPK - 1).
using SpeciesVector = DataPool<double>;
using ConstSpeciesVector = DataPool<const double>;

/// The gas constant and the standard pressure of the model routines.
constexpr double RGAS = GAS_CONSTANT_VALUE;
constexpr double PSTD = STANDARD_PRESSURE;

/// The value TEMP_LAST takes whenever a problem is prepared, so that the
/// first pass evaluates every phase's temperature-dependent data.
constexpr double TEMP_LAST_RESET = -1000.0;

struct WATCH_LIST {
    static constexpr int MAX_ENTRIES = 100;
    /// Entries 1..COUNT are in use.
    std::int32_t COUNT = 0;
    /// The system phase (numbering as read) whose value is watched.
    Array1<std::int32_t, MAX_ENTRIES> PHASE{};
    /// Position of the watched value among the phase's values at the
    /// temperature (its evaluated-values region); 0 = none.
    Array1<std::int32_t, MAX_ENTRIES> POSITION{};
    /// Divisor of the watched value, set by the assessment (1 when unset).
    Array1<double, MAX_ENTRIES> SCALE{};
    /// The two value cells the model routines write.
    Array1<double, MAX_ENTRIES> VALUE_1{};
    Array1<double, MAX_ENTRIES> VALUE_2{};
};

struct MODEL_STATE {
    /// K; the temperature at the end of the last complete whole-system pass.
    /// A model routine evaluates its temperature-dependent data when the
    /// temperature differs from it (exact comparison).
    double TEMP_LAST = TEMP_LAST_RESET;
    /// The assessment's watched values; filled by the assessment.
    WATCH_LIST WATCHED;
};

/// The one process-wide model state.
MODEL_STATE& model_state();

/// K: the temperature of the calculation (CALCULATION_CONDITIONS.CALC_TEMPERATURE).
double model_temperature();
/// Pa: the pressure of the calculation (CALCULATION_CONDITIONS.CALC_PRESSURE).
double model_pressure();

/// True when the system phase IPHASE (numbering as read) has an entry in the watched list.
bool phase_is_watched(int iphase);
/// Sets both value cells of every watched entry of IPHASE whose position p is
/// not 0 to VALUES(FIRST + p - 1), the p-th value of the phase's region.
void copy_watched_values(int iphase, DataPool<const double> values, int first);

}  // namespace kv
