// The one save area of the evaluation state, for every routine that
// evaluates the equilibrium away from its own temperature, pressure or
// property switches and must leave it as it found it.
#include <algorithm>
#include <cstdint>

#include "frame/arrays.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"

namespace kv {

namespace {

/// What an evaluation of the whole system could change of the equilibrium.
struct EVALUATION_SAVE {
    std::int32_t IERR = 0, S1STATUS = 0;
    LOGICAL PRESSURE_VOLUME_SWITCH = KV_TRUE;
    double PRESSURE = 0.0, GAS_VOLUME = 0.0, TEMPERATURE = 0.0, PH = 0.0;
    int species = 0, phases = 0, components = 0;
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> AMOUNT{}, GRADIENT{};
    /// The phase Gibbs energies, which the evaluation stores anew (in units of R T).
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> PHASE_G{};
    Array1<double, REFERENCE_LIST::MAX_COMPONENTS> REF_G{}, REF_G2{};
};

EVALUATION_SAVE& save_area() {
    static EVALUATION_SAVE instance;
    return instance;
}

}  // namespace

void SAVE_BEFORE_FNOPT1() {
    EVALUATION_SAVE& s = save_area();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const ACTIVE_SYSTEM& a = active_system();
    s.IERR = c.IERR;
    s.S1STATUS = c.S1STATUS;
    s.PRESSURE_VOLUME_SWITCH = c.PRESSURE_VOLUME_SWITCH;
    s.PRESSURE = c.CALC_PRESSURE;
    s.GAS_VOLUME = c.CALC_GAS_VOLUME;
    s.TEMPERATURE = c.CALC_TEMPERATURE;
    s.PH = a.PH_RESULT;
    s.species = std::clamp(a.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    s.phases = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    // The reference energies are kept per component; the reference list
    // may be longer than the active components while a system is changing.
    s.components = std::clamp(std::max(a.NUMBER_OF_COMPONENTS, reference_list().NREF), 0,
                              REFERENCE_LIST::MAX_COMPONENTS);
    const STAGE1_DATA& d = stage1_data();
    for (int i = 1; i <= s.species; ++i) {
        s.AMOUNT(i) = a.SPECIES_AMOUNT(i);
        s.GRADIENT(i) = d.GRADIENT(i);
    }
    for (int j = 1; j <= s.phases; ++j) s.PHASE_G(j) = a.PHASE_G(j);
    const REFERENCE_LIST& r = reference_list();
    for (int k = 1; k <= s.components; ++k) {
        s.REF_G(k) = r.REF_G(k);
        s.REF_G2(k) = r.REF_G2(k);
    }
}

void RESTORE_AFTER_FNOPT1() {
    const EVALUATION_SAVE& s = save_area();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    ACTIVE_SYSTEM& a = active_system();
    c.IERR = s.IERR;
    c.S1STATUS = s.S1STATUS;
    c.PRESSURE_VOLUME_SWITCH = s.PRESSURE_VOLUME_SWITCH;
    c.CALC_PRESSURE = s.PRESSURE;
    c.CALC_GAS_VOLUME = s.GAS_VOLUME;
    c.CALC_TEMPERATURE = s.TEMPERATURE;
    a.PH_RESULT = s.PH;
    STAGE1_DATA& d = stage1_data();
    for (int i = 1; i <= s.species; ++i) {
        a.SPECIES_AMOUNT(i) = s.AMOUNT(i);
        d.GRADIENT(i) = s.GRADIENT(i);
    }
    for (int j = 1; j <= s.phases; ++j) a.PHASE_G(j) = s.PHASE_G(j);
    REFERENCE_LIST& r = reference_list();
    for (int k = 1; k <= s.components; ++k) {
        r.REF_G(k) = s.REF_G(k);
        r.REF_G2(k) = s.REF_G2(k);
    }
    // The evaluations ran away from the working temperature: the next one
    // recomputes the temperature terms.
    model_state().TEMP_LAST = TEMP_LAST_RESET;
}

}  // namespace kv
