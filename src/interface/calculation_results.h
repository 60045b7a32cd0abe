// What the last calculation leaves for the listings and that no other state
// holds: the listing selection (stage, detail level, table selector), the
// stage figures (evaluation counts, error estimates, residual sum), the
// system Gibbs energy, the per-component results of the prepared problem
// (active switch, recorded reference codes, recalculated amounts, retrieved
// references), the listing columns of the active phases and species, and the
// values the difference listing compares with. The calculation entry and the
// minimiser write it; the listings, the single-value listing and the result
// accessors read it.
//
// Read alongside, from their owners: ACTIVE_SYSTEM (amounts, presence, phase
// kinds, SPECIES_DRIVING_VALUE, REFERENCE_PARTIAL_GIBBS, COMPONENT_ACTIVITY,
// PHASE_G, PH_RESULT), CALCULATION_CONDITIONS (S1STATUS the calculation
// status, IERR the stage failure code), SYSTEM_DEFINITION.REFERENCE_CODE and
// ACTIVE_SYSTEM.COMPONENT_REFERENCE_PHASE (the requested and the prepared
// reference codes), STAGE1_DATA (ISTAGE, ZTGNM, GRADIENT,
// XLAGR), REFERENCE_LIST (reference species, their coefficients, REF_G),
// MODEL_STATE (PHASE_VISC, PHASE_ECOND) and SYSTEM_DEFINITION
// (AQUEOUS_OFFSET_AMOUNT, the water left out of the component amounts).
#pragma once

#include <array>
#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv {

struct CALCULATION_RESULTS {
    static constexpr int MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;
    static constexpr int MAX_PHASES = ACTIVE_SYSTEM::MAX_PHASES;
    static constexpr int MAX_SPECIES = ACTIVE_SYSTEM::MAX_SPECIES;

    // constexpr, so that the process-wide instance is constant-initialised:
    // no constructor runs at its first use, and its pages are touched only
    // where a run uses them.
    constexpr CALCULATION_RESULTS() {
        ROWCALC.fill(UNDEFINED_MARK);
        RETRIEVED_G.fill(UNDEFINED_MARK);
        RETRIEVED_P.fill(UNDEFINED_MARK);
        RETRIEVED_V.fill(UNDEFINED_MARK);
        RETRIEVED_T.fill(UNDEFINED_MARK);
    }

    // --- selection of the results listing ---------------------------------
    /// 1 after stage 1, 2 after stage 2; 0 before any calculation.
    std::int32_t LAST_STAGE = 0;
    /// Detail level: the units part of the print level (-1 shortest .. 3).
    std::int32_t IPRINT = 0;
    /// Table selector: the tens part of the print level (0..8).
    std::int32_t PRINT_STYLE = 0;

    // --- figures of the stages --------------------------------------------
    /// Gibbs-energy evaluations of stage 1 (also counted by the evaluation).
    std::int32_t NEVAL_S1 = 0;
    /// Error estimates of the stage-1 species amounts; either may be undefined.
    double ERRABS = UNDEFINED_MARK;
    double ERRREL = UNDEFINED_MARK;
    /// Stage 2: Gibbs-energy evaluations and component-residual evaluations.
    std::int32_t NEVAL_S2 = 0;
    std::int32_t NRESID_S2 = 0;
    /// Stage 2: the sum of squared residuals of the abundance equations.
    double RESIDUAL_SUM = 0.0;

    // --- the system -------------------------------------------------------
    /// 1 when the temperature (the pressure) was given, -1 when the
    /// calculation determined it.
    std::int32_t TEMPERATURE_MARKER = 1;
    std::int32_t PRESSURE_MARKER = 1;
    /// True (-1) when the gas volume is normalised.
    LOGICAL NORMALISED_VOLUME = KV_FALSE;
    /// J: the total Gibbs (at given volume Helmholtz) energy of the system
    /// with the default reference states; undefined before a calculation.
    double GIBBS_ENERGY = UNDEFINED_MARK;
    /// True (-1) when a component of the active system has a reference
    /// state of its own (set when the active system is built).
    LOGICAL REFERENCE_STATE_FLAG = KV_FALSE;

    // --- per component of the prepared problem ----------------------------
    /// Components of the prepared calculation, and the internal components
    /// some models append after them (the listings cover 1 .. first - second).
    std::int32_t COMPONENT_COUNT = 0;
    std::int32_t INTERNAL_COMPONENT_COUNT = 0;
    /// Non-zero when the component occurs with a coefficient above 1e-15 in
    /// an active species.
    Array1<std::int32_t, MAX_COMPONENTS> ACTIVE_SWITCH{};
    /// The reference code recorded by the reference-state evaluation (the
    /// codes of SYSTEM_DEFINITION.REFERENCE_CODE; 0 none).
    Array1<std::int32_t, MAX_COMPONENTS> RECORDED_REFERENCE{};
    /// mol: the component amount recalculated from the species amounts.
    Array1<double, MAX_COMPONENTS> ROWCALC{};
    /// A retrieved reference (code -1500): its stored Gibbs energy (J), the
    /// pressure (Pa) and the gas volume (m3) it was taken at (the volume is
    /// undefined when it was taken at a pressure), its temperature (K) and
    /// three initial phase numbers.
    Array1<double, MAX_COMPONENTS> RETRIEVED_G{};
    Array1<double, MAX_COMPONENTS> RETRIEVED_P{};
    Array1<double, MAX_COMPONENTS> RETRIEVED_V{};
    Array1<double, MAX_COMPONENTS> RETRIEVED_T{};
    Array2<std::int32_t, MAX_COMPONENTS, 3> RETRIEVED_PHASE{};

    // --- listing columns of the active phases and species -----------------
    /// J: the Gibbs (Helmholtz) energy contribution of each active phase.
    Array1<double, MAX_PHASES> PHASE_ENERGY{};
    /// Non-zero: the phase has a header line and rows of its own.
    Array1<std::int32_t, MAX_PHASES> PHASE_SHOWN{};
    /// The 10-character names of the active species.
    Array1<FText<10>, MAX_SPECIES> SPECIES_SHORT_NAME{};
    /// Composition value of each species in its phase: molality (kind 6),
    /// mole fraction at stage 1 or site fraction at stage 2 (kind 5),
    /// partial pressure in atm (kinds 2 and 3).
    Array1<double, MAX_SPECIES> SPECIES_COMPOSITION{};
    /// The three listing flags of each species: SPECIES_LIST_FLAG(s, k),
    /// k = 1 rows of a present phase at stage 1 and 2, 2 rows of a phase not
    /// present at stage 2, 3 rows of pure phases.
    Array2<std::int32_t, MAX_SPECIES, 3> SPECIES_LIST_FLAG{};

    // --- the saved settings: the previous values of the difference listing --
    /// True (-1) once the values below were saved after a full listing;
    /// reading a system data file makes it false.
    LOGICAL PREVIOUS_VALUES_SAVED = KV_FALSE;
    /// The phases and species are held as far as the system's (a store of
    /// the largest system's size would be cleared and touched for each).
    GrowArray1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> PREVIOUS_PHASE_CLASS{};
    GrowArray1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> PREVIOUS_PHASE_MISC{};
    Array1<std::int32_t, MAX_COMPONENTS> PREVIOUS_COMPONENT_CLASS{};
    Array1<std::int32_t, MAX_COMPONENTS> PREVIOUS_REFERENCE_CODE{};
    Array1<double, MAX_COMPONENTS> PREVIOUS_COMPONENT_VALUE{};
    /// mol and kg, indexed 0..MAX_COMPONENTS like SYSTEM_DEFINITION's
    /// COMPONENT_AMOUNT and COMPONENT_MASS (entry 0 the system's).
    std::array<double, MAX_COMPONENTS + 1> PREVIOUS_COMPONENT_AMOUNT{};
    std::array<double, MAX_COMPONENTS + 1> PREVIOUS_COMPONENT_MASS{};
    GrowArray1<std::int32_t, SYSTEM_DEFINITION::MAX_SPECIES> PREVIOUS_SPECIES_CLASS{};
    /// The classes of the temperature and the pressure (-1 free).
    std::int32_t PREVIOUS_TEMPERATURE_CLASS = 1;
    std::int32_t PREVIOUS_PRESSURE_CLASS = 1;
    /// K, Pa, m3: the condition temperature, pressure and gas volume.
    double PREVIOUS_TEMPERATURE = UNDEFINED_MARK;
    double PREVIOUS_PRESSURE = UNDEFINED_MARK;
    double PREVIOUS_GAS_VOLUME = UNDEFINED_MARK;
};

/// The one process-wide results record.
inline CALCULATION_RESULTS& calculation_results() {
    constinit static CALCULATION_RESULTS instance;
    return instance;
}
/// Rebuilds it in place with its initial values.
void reset_calculation_results();

/// Saves the settings of the calculation after a full settings listing and
/// sets PREVIOUS_VALUES_SAVED: per phase its class and miscibility code, per
/// component its class, requested reference code and component value, per
/// species its class, the classes of the temperature and the pressure, the
/// component amounts and masses (entries 0..components), and the condition
/// temperature, pressure and gas volume. The difference listing compares
/// with them.
void VUVUZODEDI_SAVE_SYSTEM_OPTIONS();

}  // namespace kv
