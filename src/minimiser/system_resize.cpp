// The automatic resize of the system: with the SYSTEM_RESIZE setting on,
// every calculation is made on the system scaled so that the absolute
// amounts of the included components add up to the setting (mol), and the
// inputs and every extensive result are scaled back before anybody reads
// them. A second activation and a deactivation while none is active do nothing.
#include <cmath>

#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"

namespace kv {

namespace {

bool defined(double x) { return !is_true(UNDEFINED(x)); }

/// X := X * F unless X is the undefined value.
void scale(double& x, double f) {
    if (defined(x)) x *= f;
}

/// The equilibrium settings of the whole system (types 9 and 16) times F.
void scale_system_settings(double f) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const int n = std::min(cc.NUMBER_OF_EQUILIBRIUM_SETTINGS, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    for (int m = 1; m <= n; ++m)
        if (cc.EQSET_TYPE(m) == 9 || cc.EQSET_TYPE(m) == 16) scale(cc.EQSET_VALUE(m), f);
}

}  // namespace

void ACTIVATE_SYSTEM_RESIZE() {
    CALCULATION_STATE& st = calculation_state();
    const double setting = tolerance_settings().RESIZE_FACTOR;
    if (!defined(setting) || defined(st.RESIZE_FACTOR)) return;
    SYSTEM_DEFINITION& sd = system_definition();
    const int nc = std::min(sd.NUMBER_OF_COMPONENTS, SYSTEM_DEFINITION::MAX_COLUMNS);
    double sum = 0.0;
    for (int c = 1; c <= nc; ++c)
        if (sd.COMPONENT_CLASS(c) != 0 && defined(sd.COMPONENT_AMOUNT[c])) sum += std::fabs(sd.COMPONENT_AMOUNT[c]);
    if (sum == 0.0) return;
    const double f = std::fabs(setting) / sum;
    st.RESIZE_FACTOR = f;

    ACTIVE_SYSTEM& as = active_system();
    int j = 0;
    for (int c = 1; c <= nc; ++c) {
        if (sd.COMPONENT_CLASS(c) == 0) continue;
        ++j;
        const double a = sd.COMPONENT_AMOUNT[c];
        if (!defined(a)) continue;
        set_component_amount_for_calculation(c, f * a);
        scale(sd.COMPONENT_FREE_STEP(c), f);
        as.ROW_AMOUNT(j) = f * a;
    }
    scale(sd.COMPONENT_AMOUNT[0], f);
    scale(sd.COMPONENT_MASS[0], f);
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    if (!is_true(cc.PRESSURE_VOLUME_SWITCH) && defined(cc.CALC_GAS_VOLUME)) {
        cc.CALC_GAS_VOLUME *= f;
        cc.GAS_VOLUME_LIST(1) = cc.CALC_GAS_VOLUME;
        cc.NUMBER_OF_VOLUMES = 1;
        SET_TO_UNDEFINED(cc.PRESSURE_LIST(1));
        SET_TO_UNDEFINED(cc.CALC_PRESSURE);
    }
    if (is_true(st.PRVSOL))
        for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) as.SPECIES_AMOUNT(s) *= f;
    scale_system_settings(f);
}

void DEACTIVATE_SYSTEM_RESIZE() {
    CALCULATION_STATE& st = calculation_state();
    if (!defined(tolerance_settings().RESIZE_FACTOR) || !defined(st.RESIZE_FACTOR)) return;
    const double f = st.RESIZE_FACTOR;
    const double g = 1.0 / f;
    ACTIVE_SYSTEM& as = active_system();
    // The extensive results: Gibbs energies, amounts, error bound.
    scale(stage2_data().GSYS, g);
    scale(stage1_data().GFE, g);
    scale(as.REFERENCE_GIBBS_TOTAL, g);
    for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) scale(as.PHASE_G(k), g);
    scale(as.ERRABS, g);
    for (int r = 1; r <= as.NUMBER_OF_COMPONENTS; ++r) {
        scale(as.ROW_AMOUNT(r), g);
        scale(as.ROW_AMOUNT_KEPT(r), g);
        scale(as.ROW_AMOUNT_FOUND(r), g);
    }
    SYSTEM_DEFINITION& sd = system_definition();
    scale(sd.COMPONENT_AMOUNT[0], g);
    scale(sd.COMPONENT_MASS[0], g);
    const int nc = std::min(sd.NUMBER_OF_COMPONENTS, SYSTEM_DEFINITION::MAX_COLUMNS);
    for (int c = 1; c <= nc; ++c) {
        if (sd.COMPONENT_CLASS(c) == 0 || !defined(sd.COMPONENT_AMOUNT[c])) continue;
        set_component_amount_for_calculation(c, sd.COMPONENT_AMOUNT[c] * g);
        scale(sd.COMPONENT_FREE_STEP(c), g);
    }
    for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) as.SPECIES_AMOUNT(s) *= g;
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    if (defined(cc.CALC_GAS_VOLUME)) {
        cc.CALC_GAS_VOLUME *= g;
        if (!is_true(cc.PRESSURE_VOLUME_SWITCH)) cc.GAS_VOLUME_LIST(1) = cc.CALC_GAS_VOLUME;
    }
    scale_system_settings(g);
    SET_TO_UNDEFINED(st.RESIZE_FACTOR);
}

double SYSTEM_RESIZE_FACTOR() { return calculation_state().RESIZE_FACTOR; }

}  // namespace kv
