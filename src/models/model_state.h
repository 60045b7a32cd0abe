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

#include <algorithm>
#include <cstdint>

#include "datafile/data_pool.h"
#include "datafile/reader_tables.h"
#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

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
    /// True while the values the routines keep for the temperature, and the
    /// reference energies their last complete pass wrote, are those of the
    /// state kept with them (model_values_key.h): a whole-system pass whose
    /// TEMP_LAST differs from the temperature then takes them as they stand.
    /// Any evaluation that sees the temperature changed clears it; only the
    /// end of a complete refreshing pass sets it.
    bool VALUES_KEY_VALID = false;
    /// parameter_generation() at the end of the last complete pass (a fresh
    /// state: the count as it stands): a pass, or a one-phase evaluation,
    /// that finds the count moved evaluates anew whatever TEMP_LAST says.
    std::uint64_t PASS_GENERATION = parameter_generation();
    /// The assessment's watched values; filled by the assessment.
    WATCH_LIST WATCHED;

    /// Viscosity (Pa s) and electrical conductivity (S/m) of the phase just
    /// evaluated, where its model gives them; the undefined value otherwise.
    double VISC_RESULT = UNDEFINED_MARK;
    double ECOND_RESULT = UNDEFINED_MARK;
    /// Set by the calculation entry: GFECL keeps the two properties per phase.
    LOGICAL VISC_ON = KV_FALSE;
    LOGICAL ECOND_ON = KV_FALSE;
    /// Per active phase, the properties of the last evaluation with IOPT 0 or 2.
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> PHASE_VISC{};
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> PHASE_ECOND{};

    /// The driving-force shift, set by the driving-force application: while
    /// DF_ON, every species of phase DF_PHASE (numbering as read) is shifted
    /// by DF_SHIFT J/mol.
    LOGICAL DF_ON = KV_FALSE;
    std::int32_t DF_PHASE = 0;
    double DF_SHIFT = 0.0;

    /// Counted Gibbs-energy evaluations of the system: the problem
    /// preparation sets 0 before a calculation, the stage-1 objective raises
    /// it by one per call. Models 7 and 10 read it (above 1: their inner
    /// solve starts around the offset of the solve before).
    std::int32_t ENERGY_EVALUATIONS = 0;
    /// 1 when the problem preparation chose a starting-point mode of 2 or 4
    /// (the stage-1 drivers set it just before they start), else 0; models 7
    /// and 10 read it as ENERGY_EVALUATIONS above 1.
    std::int32_t STAGE1_WARM_START = 0;

    /// 1 while the calculation command runs: the ideal gas's IOPT 3 leaves the
    /// volume (or pressure) undefined for a gas without amount.
    std::int32_t PV_UNDEF_ON = 0;
};

/// The one process-wide model state.
MODEL_STATE& model_state();

/// The dispatchers' test before a pass or a one-phase evaluation: a change
/// of the parameters since the last complete pass resets TEMP_LAST, so that
/// the routines evaluate their values anew.
inline void note_parameter_changes(MODEL_STATE& ms) {
    if (ms.PASS_GENERATION != parameter_generation()) ms.TEMP_LAST = TEMP_LAST_RESET;
}

/// The reference states of the components as the model routines use them:
/// per component c (1..NREF) the phase (numbering as read) and the position
/// in it of its reference species (the end-member number for model 5; 0
/// none) with the moles of c in one mole of that species, and a second
/// species of the same phase with its divisor (the ideal gas's neutral pair;
/// 0 none). The problem preparation fills them; the model routine of the
/// reference phase writes REF_G and REF_G2 (J per mole of component), both
/// copies together, whenever it evaluates its unary data.
struct REFERENCE_LIST {
    static constexpr int MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;
    // constexpr, so that the process-wide instance is constant-initialised:
    // no constructor runs at its first use, and its pages are touched only
    // where a run uses them.
    constexpr REFERENCE_LIST() {
        REF_NU.fill(1.0);
        REF_NU2.fill(1.0);
    }
    std::int32_t NREF = 0;
    Array1<std::int32_t, MAX_COMPONENTS> REF_PHASE{};
    Array1<std::int32_t, MAX_COMPONENTS> REF_SPECIES{};
    Array1<double, MAX_COMPONENTS> REF_NU{};
    Array1<std::int32_t, MAX_COMPONENTS> REF_SPECIES2{};
    Array1<double, MAX_COMPONENTS> REF_NU2{};
    Array1<double, MAX_COMPONENTS> REF_G{};
    Array1<double, MAX_COMPONENTS> REF_G2{};
};

/// The one process-wide reference list.
REFERENCE_LIST& reference_list();
/// Number of components in the reference list, within its capacity.
int reference_count();
/// The same of the list R.
inline int reference_count(const REFERENCE_LIST& r) {
    return std::clamp(r.NREF, 0, REFERENCE_LIST::MAX_COMPONENTS);
}
/// REF_G and REF_G2 of component C := G (J/mol of component).
void set_reference_energy(int c, double g);
/// Notes that a model routine wrote REF_G (and REF_G2 with BOTH) of
/// component C, for the values key (model_values_key.h).
void note_reference_energy(int c, bool both);

/// K: the temperature of the calculation (CALCULATION_CONDITIONS.CALC_TEMPERATURE).
/// Read several times by every evaluation of a phase, so inline, through the
/// conditions' one instance taken once (a reset rebuilds it in its place).
inline double model_temperature() {
    static const CALCULATION_CONDITIONS& conditions = calculation_conditions();
    return conditions.CALC_TEMPERATURE;
}
/// Pa: the pressure of the calculation (CALCULATION_CONDITIONS.CALC_PRESSURE).
double model_pressure();

/// True when the system phase IPHASE (numbering as read) has an entry in the watched list.
bool phase_is_watched(int iphase);
/// Sets both value cells of every watched entry of IPHASE whose position p is
/// not 0 to VALUES(FIRST + p - 1), the p-th value of the phase's region.
void copy_watched_values(int iphase, DataPool<const double> values, int first);

}  // namespace kv
