#include "modules/calculation/module_state.h"

#include "database/load_settings.h"
#include "frame/command_state.h"
#include "frame/options.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/modify_command.h"
#include "plot/device_state.h"
#include "plot/gibbs_curve_store.h"
#include "plot/graph_state.h"

namespace kv {

MODULE_STATE& module_state() {
    static MODULE_STATE state;
    return state;
}

double& second_compute_real(int module) {
    return module == TERNARY_MODULE ? mod_graphics().DIAGRAM_TYPE : module_state().SECOND_COMPUTE_REAL;
}

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit EXPERIMENT_STORE g_experiment_store;
}  // namespace

EXPERIMENT_STORE& experiment_store() { return g_experiment_store; }

namespace {

/// The modules whose calculations start from the program's own point, quietly.
bool mapping_module(int module) {
    return module == TERNARY_MODULE || module == ISOPLETH_MODULE || module == LIQUIDUS_MODULE;
}

}  // namespace

void reset_module_state(int MODULE) {
    MODULE_STATE& m = module_state();
    const LOGICAL assessment = m.ASSESSMENT_SWITCH;
    m = MODULE_STATE{};
    m.ASSESSMENT_SWITCH = assessment;
    // One temperature unit for the module's listings and its diagrams.
    unit_settings().TEMPERATURE_UNIT = m.TEMPERATURE_UNIT;
    if (MODULE == ASSESSMENT_MODULE_17) m.PARAMETER_START_VALUE.fill(0.0);
    modified_parameters().COMMITTED = 0;

    EXPERIMENT_STORE& e = experiment_store();
    e.COUNT = 0;
    e.SUM_OF_SQUARES = 0.0;
    e.SUM_OF_WEIGHTS = 0.0;
    e.PENALISED_COUNT = 0;
    e.POINT_NUMBER = 0;
    e.EVALUATED_COUNT = 0;
    e.LISTING_SWITCH = 0;
    e.PREVIOUS_LABEL.blank();
    e.EVALUATION_MARKER = 0;

    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    SYSTEM_DEFINITION& s = system_definition();
    c.CALC_SCREEN_UNIT = cs.SCREEN_UNIT;

    // The system of the initial state is emptied (module 4: three components).
    s.NUMBER_OF_COMPONENTS = 0;
    s.NUMBER_OF_PHASES = 0;
    s.NUMBER_OF_SPECIES = 0;
    s.NUMBER_OF_COLUMNS = 0;
    s.NUMBER_OF_EXTRA_EQUALITIES = 0;
    if (MODULE == TERNARY_MODULE) {
        s.NUMBER_OF_COMPONENTS = 3;
        s.NUMBER_OF_COLUMNS = 3;
        for (std::size_t j = 1; j <= 3; ++j) {
            s.COMPONENT_NAME(j) = "undefined";
            s.COMPONENT_CLASS(j) = 1;
            s.COMPONENT_AMOUNT[j] = UNDEFINED_MARK;
            s.COMPONENT_MASS[j] = UNDEFINED_MARK;
        }
    }

    // Lists, groups, variables and the stepping.
    c.SUBSTANCE_INPUT_COUNT = 0;
    c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
    c.NUMBER_OF_GROUPS = 0;
    c.START_GROUP = 0;
    c.END_GROUP = 0;
    c.NUMBER_OF_GROUP_STEPS = 0;
    user_variables().COUNT = 0;
    c.RANGE_VARIABLE = 0;
    c.RANGE_POINT_COUNT = 0;
    c.STEP_TARGET_1 = 0;
    c.STEP_TARGET_2 = 0;
    c.PH_AXIS = 0;
    c.REDOX_AXIS = 0;

    // Conditions: temperature undefined, 101325 Pa, the system amount and mass undefined.
    c.TEMPERATURE_LIST(1) = UNDEFINED_MARK;
    c.CALC_TEMPERATURE = UNDEFINED_MARK;
    c.NUMBER_OF_TEMPERATURES = 1;
    c.TEMPERATURE_GIVEN = 1;
    SET_PRESSURE(101325.0);
    c.SAVED_PRESSURE = 101325.0;
    c.VOLUME_GIVEN = 1;
    s.COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    s.COMPONENT_MASS[0] = UNDEFINED_MARK;

    // Calculation settings by module.
    const bool quiet = mapping_module(MODULE) || !is_true(cs.SCREEN_OUTPUT_ON);
    c.PRINT_LEVEL = quiet ? -2 : 0;
    c.MESSAGE_LEVEL = 0;
    SET_STAGES_REQUIRED(0);
    s.INIT_POINT_OPTION = mapping_module(MODULE) ? 4 : 0;
    load_settings().UPPER_CASE_FORMULA = KV_FALSE;

    // The graph module's flags.
    GRAPH_MODULE_STATE& g = graph_module_state();
    g.LAST_GPH_COUNT = 0;
    g.GPH_LOADED = KV_FALSE;
    g.GPH_NAMED = KV_FALSE;
    g.TITLE_FIXED = KV_FALSE;
    g.OVERLAY_FILE.blank();
    g.TERNARY_PLOT_FACTORS.fill(1.0f);
    // The curves of an earlier stay are not plotted in this one.
    gibbs_curve_store().NO_CURVES = 1;
}

const FText<260>& graph_file_base() {
    const FText<260>& option = option_settings().GRAPH_FILE_OVERRIDE;
    return option.is_blank() ? module_state().FILE_NAME_ROOT : option;
}

}  // namespace kv
