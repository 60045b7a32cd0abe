// SGMC03: module items 8 to 16. Compute (item 12) edits the calculation
// settings on a sub-menu and on its commit word runs the calculation of
// the module; item 11 writes the system data file of the searched system;
// items 10, 15 and 16 go to the graph commands; item 9 toggles the
// upper-case formula switch and item 14 starts a new plot file.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "database/chosen_databases.h"
#include "database/datafile_builder.h"
#include "database/load_settings.h"
#include "database/search.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "modules/calculation/assessment_items.h"
#include "modules/calculation/assessment_reports.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/experiment_command.h"
#include "modules/calculation/module_hooks.h"
#include "modules/calculation/stepped_calculation.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_state.h"
#include "plot/plot_file.h"

namespace kv {

namespace {

constexpr int COMPUTE_MENU = 51;
constexpr int INITIAL_POINT_MENU = 80;
constexpr int SECOND_REAL_MENU = 81;
constexpr int STAGES_MENU = 82;
constexpr int PRINT_LEVEL_MENU = 83;
constexpr int MESSAGE_LEVEL_MENU = 84;
constexpr int FIRST_REAL_MENU = 86;
constexpr int YES_NO_MENU = 102;

enum ComputeItem : int {
    INITIAL_POINT = 1,
    SECOND_REAL = 2,
    STAGES = 3,
    PRINT_LEVEL = 4,
    MESSAGE_LEVEL = 5,
    FIRST_REAL = 6,
    GO = 7,
    BACK = 8,
    ASSESSMENT = 9,
};

enum SegmentItem : int {
    RUN_LENGTH_ITEM = 8,
    UPPER_CASE_ITEM = 9,
    TAG_LISTING_ITEM = 9,
    PLOT_ITEM = 10,
    CORRELATION_PLOT_ITEM = 10,
    DATA_FILE_ITEM = 11,
    SAVE_SETUP_ITEM = 11,
    COMPUTE_ITEM = 12,
    OPTIMISE_ITEM = 13,
    NEW_PLOT_FILE_ITEM = 14,
    ABSCISSA_ITEM = 15,
    RESTORE_SELECTED_ITEM = 15,
    ORDINATE_ITEM = 16,
    RESTORE_START_ITEM = 16,
};

constexpr int NO_SYSTEM = 7005;
/// The run status of a calculation interrupted by the user.
constexpr int INTERRUPTED_STATUS = -2;
constexpr int NUMBER_FOR_ENTRY = 7007;
constexpr int TEXT_NOT_WANTED = 7019;
constexpr int NO_GOOD_RESULTS = 8015;

CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }

/// The settings the compute item edits.
struct Settings {
    int print_level = 0, message_level = 0, initial_point = 0, stages = 0;
    LOGICAL assessment = KV_FALSE;
    double first = 0.0, second = 0.0;
};

void fail_free(int code) {
    show_message_line(code);
    command_state().ERROR_CODE = 0;
}

/// An entry of MENU (asked again after a number); 0 when nothing was chosen.
int entry_of(int number, std::string_view prompt) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return 0;
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_number()) {
            fail_free(NUMBER_FOR_ENTRY);
            continue;
        }
        return a.is_keyword() ? a.item : 0;
    }
}

/// A number or a word of MENU (asked again after a text): true with VALUE for a number.
bool number_or_word(int number, std::string_view prompt, double& value, int& item) {
    ModuleMenu menu;
    item = 0;
    if (!fetch_menu(number, prompt, menu)) return false;
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_text()) {
            fail_free(TEXT_NOT_WANTED);
            continue;
        }
        item = a.item;
        value = a.value;
        return a.is_number();
    }
}

/// One setting of the compute sub-menu.
void edit(int item, const ModuleMenu& menu, Settings& s, MODULE_WORK& work) {
    const std::string_view prompt = menu.text(item);
    const int module = command_state().MODULE_NUMBER;
    double v = 0.0;
    int word = 0;
    switch (item) {
        case INITIAL_POINT:
            if (const int e = entry_of(INITIAL_POINT_MENU, prompt); e > 0) s.initial_point = e - 1;
            break;
        case SECOND_REAL:
            if (number_or_word(SECOND_REAL_MENU, prompt, v, word)) s.second = v;
            else if (word == 1) s.second = UNDEFINED_MARK;
            else if (word >= 2 && word <= 5) s.second = word;
            break;
        case STAGES:
            if (const int e = entry_of(STAGES_MENU, prompt); e > 0) s.stages = e - 1;
            break;
        case PRINT_LEVEL:
            if (const int e = entry_of(PRINT_LEVEL_MENU, prompt); e > 0)
                s.print_level = (e >= 11 && e <= 18) ? 10 * (e - 11) + 9 : e - 7;
            break;
        case MESSAGE_LEVEL:
            if (number_or_word(MESSAGE_LEVEL_MENU, prompt, v, word)) {
                std::int32_t level = 0;
                if (integer_in_range(v + 0.5, -std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::max(), level))
                    s.message_level = level;
                else
                    show_message_line(NUMBER_FOR_ENTRY);
            }
            break;
        case FIRST_REAL:
            if (number_or_word(FIRST_REAL_MENU, prompt, v, word)) s.first = v;
            else if (word > 0) s.first = module == PREDOMINANCE_MODULE ? UNDEFINED_MARK : work.FIRST_REAL;
            break;
        default: break;
    }
}

/// The module's calculation, with screen output on the scratch unit when it is not wanted.
void dispatch(MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = cc();
    switch (cs.MODULE_NUMBER) {
        case EQUILIBRIUM_MODULE: run_module_calculation(work.BALANCE_COMPONENT); break;
        case TERNARY_MODULE: run_ternary_section(work.FIRST_REAL); break;
        case PREDOMINANCE_MODULE: run_predominance_diagram(); break;
        case GIBBS_CURVES_MODULE: run_gibbs_energy_curves(); break;
        case BINARY_MODULE: run_binary_diagram(); break;
        case APPLICATIONS_MODULE: run_application(); break;
        case ASSESSMENT_MODULE_17: {
            double start = c.RANGE_START, end = c.RANGE_END, tolerance = c.RANGE_TOLERANCE, percent = 0.0;
            double first = 0.0, last = 0.0;
            int wanted = 20, sole = 0, status = 0, flag = 0;
            if (is_true(TEMPERATURE_RANGE())) {
                COMPUTE_BOUNDARY_TEMPERATURE(start, end, tolerance, wanted, sole, percent, first, last, status, flag);
            } else if (is_true(PRESSURE_RANGE())) {
                COMPUTE_BOUNDARY_PRESSURE(start, end, tolerance, wanted, sole, percent, first, last, status, flag);
            } else if (started_up_or_recorded()) {
                if (c.PRINT_LEVEL == 0) c.PRINT_LEVEL = -3;
                SGMCC0();
                c.PRINT_LEVEL = -3;
            }
            break;
        }
        default: break;
    }
}

/// The common error exit of the segment.

/// Screen output of the calculation goes to the scratch unit in the modules
/// that list nothing, and at the print levels that ask for it.
bool quiet_calculation(int module, int print_level) {
    if (module == TERNARY_MODULE || module == LIQUIDUS_MODULE || module == GIBBS_CURVES_MODULE ||
        module == BINARY_MODULE || module == APPLICATIONS_MODULE || module == ASSESSMENT_MODULE_17)
        return true;
    if (print_level == -3) return true;
    return print_level >= 7 && print_level <= 77 && print_level % 10 == 7;
}

/// Who runs the compute item: the module, or the assessment's replay of its
/// experiment file (whose parameter changes are in place already), which
/// passes over a missing system quietly unless asked to report it.
struct ComputeForm {
    bool replay = false;
    bool report_missing_system = true;
};

/// The refusal of the range that the compute of MODULE runs (module 3's
/// stepping, module 17's boundary search in temperature or pressure), by
/// the stepping's own check: its message with the range; empty when there
/// is none or it is taken. A boundary search's step is its accuracy, so
/// its count has no upper limit.
std::string refused_range(int module) {
    const CALCULATION_CONDITIONS& c = cc();
    int most = 0;
    if (module == EQUILIBRIUM_MODULE && c.RANGE_POINT_COUNT != 0) most = MAX_POINTS;
    else if (module != ASSESSMENT_MODULE_17 || !(is_true(TEMPERATURE_RANGE()) || is_true(PRESSURE_RANGE())))
        return {};
    const RangeSteps range = range_steps(c.RANGE_START, c.RANGE_END, c.RANGE_TOLERANCE, most);
    if (range.code == 0) return {};
    std::string message(trim_right(message_line(range.code)));
    command_state().ERROR_CODE = 0;
    message.erase(0, std::min(message.find_first_not_of(' '), message.size()));
    return "the range " + number_shown(c.RANGE_START) + " to " + number_shown(c.RANGE_END) + " by " +
           number_shown(c.RANGE_TOLERANCE) + " is refused (" + std::to_string(range.code) + " " + message + ")";
}

/// What makes the conditions of a calculation impossible: a temperature
/// of 0 K or below, a pressure of 0, an amount or a mass below 0, every
/// amount 0, or a range its compute refuses; empty when they are possible.
/// LINE: the line of the assessment's experiment file that wrote the value
/// (0: none of it).
std::string impossible_conditions(int module, std::int32_t& line) {
    const CALCULATION_CONDITIONS& c = cc();
    const EXPERIMENT_STORE& e = experiment_store();
    // A stepped temperature (a boundary search) is checked by its range.
    auto temperature_fault = [](double t) {
        return !is_true(UNDEFINED(t)) && t != STEPPED_MARKER && !(t > 0.0)
                   ? "the temperature " + number_shown(t) + " K is not above 0"
                   : std::string();
    };
    line = e.TEMPERATURE_LINE;
    for (int k = 1; k <= std::min(c.NUMBER_OF_TEMPERATURES, CALCULATION_CONDITIONS::MAX_TEMPERATURES); ++k)
        if (std::string f = temperature_fault(c.TEMPERATURE_LIST(static_cast<std::size_t>(k))); !f.empty()) return f;
    if (std::string f = temperature_fault(TEMPERATURE()); !f.empty()) return f;
    line = e.RANGE_LINE;
    if (is_true(TEMPERATURE_RANGE()))
        for (const double t : {c.RANGE_START, c.RANGE_END})
            if (std::string f = temperature_fault(t); !f.empty()) return f;
    if (std::string f = refused_range(module); !f.empty()) return f;
    // A negative value given as a pressure is a gas volume: only 0 is left.
    line = e.PRESSURE_LINE;
    if (const double p = SYSTEM_PRESSURE();
        is_true(c.PRESSURE_VOLUME_SWITCH) && !is_true(UNDEFINED(p)) && p != STEPPED_MARKER && !(p > 0.0))
        return "the pressure " + number_shown(p) + " Pa is not above 0";
    line = e.AMOUNT_LINE;
    bool positive = false, every_given = true;
    if (c.SUBSTANCE_INPUT_COUNT > 0) {
        for (int k = 1; k <= std::min(c.SUBSTANCE_INPUT_COUNT, CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS); ++k) {
            const double a = c.SUBSTANCE_INPUT_AMOUNT(static_cast<std::size_t>(k));
            if (is_true(UNDEFINED(a))) {
                every_given = false;
            } else if (!(a >= 0.0)) {
                const int species = c.SUBSTANCE_INPUT_SPECIES(static_cast<std::size_t>(k));
                return "the amount " + number_shown(a) + " mol of " + SPECIES_NAME(species, 1).trimmed_str() + " is below 0";
            }
            positive = positive || a > 0.0;
        }
    } else {
        const int n = INIT_NO_OF_COMPONENTS();
        for (int i = 1; i <= n; ++i) {
            const double a = COMPONENT_AMOUNT(i), m = COMPONENT_MASS(i);
            const std::string name = COMPONENT_NAME(i).trimmed_str();
            if (!is_true(UNDEFINED(a)) && !(a >= 0.0)) return "the amount " + number_shown(a) + " mol of " + name + " is below 0";
            if (!is_true(UNDEFINED(m)) && !(m >= 0.0)) return "the mass " + number_shown(m) + " kg of " + name + " is below 0";
            if (is_true(UNDEFINED(a))) every_given = false;
            positive = positive || a > 0.0;
        }
        if (n < 1) return {};
    }
    if (every_given && !positive) return "every amount is 0";
    line = 0;
    return {};
}

void compute(std::string_view item_text, MODULE_WORK& work, ComputeForm form = {}) {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = cc();
    MODULE_STATE& m = module_state();
    SYSTEM_DEFINITION& sd = system_definition();
    const int module = cs.MODULE_NUMBER;
    if (!form.replay && is_true(m.ASSESSMENT_SWITCH)) run_fixed_parameter_changes();

    Settings s;
    s.print_level = c.PRINT_LEVEL;
    s.message_level = c.MESSAGE_LEVEL;
    s.initial_point = sd.INIT_POINT_OPTION;
    s.stages = STAGES_REQUIRED();
    s.assessment = m.ASSESSMENT_SWITCH;
    s.first = module == PREDOMINANCE_MODULE ? m.PREDOMINANCE_SETTING_1 : work.FIRST_REAL;
    s.second = module == PREDOMINANCE_MODULE ? m.PREDOMINANCE_SETTING_2 : second_compute_real(module);

    const std::int32_t first_line = macro_floor_line();
    for (;;) {
        // Nothing is left to read once the assessment's experiment file has ended.
        if (input_ended()) {
            if (experiment_store().CHECKING == 1 && cs.MACRO_FLOOR_REFUSAL == 0)
                experiment_fault("the file ends inside this Compute command", first_line);
            return;
        }
        ModuleMenu menu;
        if (!fetch_menu(COMPUTE_MENU, item_text, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item == BACK) return;
        if (item == GO) break;
        if (item == ASSESSMENT) {
            s.assessment = to_logical(entry_of(YES_NO_MENU, menu.text(item)) == 1);
        } else if (item > ASSESSMENT) {
            for (const int k : {INITIAL_POINT, SECOND_REAL, STAGES, PRINT_LEVEL, MESSAGE_LEVEL, FIRST_REAL})
                if (k != SECOND_REAL || c.NUMBER_OF_EQUILIBRIUM_SETTINGS > 0) edit(k, menu, s, work);
        } else if (item > 0) {
            edit(item, menu, s, work);
        }
    }

    c.PRINT_LEVEL = s.print_level;
    c.MESSAGE_LEVEL = s.message_level;
    sd.INIT_POINT_OPTION = s.initial_point;
    SET_STAGES_REQUIRED(s.stages);
    m.ASSESSMENT_SWITCH = s.assessment;
    if (module == PREDOMINANCE_MODULE) {
        m.PREDOMINANCE_SETTING_1 = s.first;
        m.PREDOMINANCE_SETTING_2 = s.second;
    } else {
        work.FIRST_REAL = s.first;
        second_compute_real(module) = s.second;
    }

    // The replay's experiments compare the results of this calculation; the
    // check of its file names impossible conditions.
    if (form.replay) {
        EXPERIMENT_STORE& e = experiment_store();
        e.COMPUTE_LINE = std::max(macro_floor_line(), 1);
        std::int32_t line = 0;
        e.CONDITION_FAULT = e.CHECKING == 1 ? impossible_conditions(module, line) : std::string();
        e.CONDITION_FAULT_LINE = line;
        // The check refuses what such a calculation would compare: it is not
        // run, and only the refusal is said.
        if (!e.CONDITION_FAULT.is_blank()) {
            work.RESULTS_GOOD = KV_FALSE;
            INIT_ERROR();
            return;
        }
    }
    const bool application_alone = module == APPLICATIONS_MODULE && GETNUM("APPLICATION_CODE") == 3.0;
    if (!is_true(work.SYSTEM_DEFINED) && !application_alone) {
        if (form.report_missing_system) fail_free(NO_SYSTEM);
        if (form.replay) work.RESULTS_GOOD = KV_FALSE;
        INIT_ERROR();
        return;
    }

    INIT_ERROR();
    const int screen = cs.SCREEN_UNIT, calculation_screen = c.CALC_SCREEN_UNIT;
    if (quiet_calculation(module, c.PRINT_LEVEL) && m.SCRATCH_UNIT > 0) {
        cs.SCREEN_UNIT = m.SCRATCH_UNIT;
        c.CALC_SCREEN_UNIT = m.SCRATCH_UNIT;
    }
    cs.ERROR_CODE = 0;
    dispatch(work);
    cs.SCREEN_UNIT = screen;
    c.CALC_SCREEN_UNIT = calculation_screen;
    // The replay's evaluation ends at a calculation the user interrupted.
    if (form.replay && is_true(TEST_ERROR(USER_INTERRUPT_CODE))) c.IERR = INTERRUPTED_STATUS;

    // The error report of the calculation.
    std::int32_t code = cs.ERROR_CODE;
    if (RESULTS_FILE() > 0) LOG_ERROR(RESULTS_FILE());
    if (module == ASSESSMENT_MODULE_17) {
        if (is_true(TEST_ERROR(0))) {
            work.RESULTS_GOOD = KV_FALSE;
            WRITE_ERROR();
        } else {
            work.RESULTS_GOOD = KV_TRUE;
        }
    } else {
        if (code != 0 && is_true(TEST_ERROR(code))) code = 0;
        work.RESULTS_GOOD = to_logical(NUMBER_OF_ERRORS() == 0);
        WRITE_ERROR();
    }
    cs.ERROR_CODE = code;
    if (code != 0) item_error_exit();
    if (module != ASSESSMENT_MODULE_17) INIT_ERROR();
}

/// Item 11: the system data file of the searched system.
void write_data_file(MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    if (!is_true(work.SYSTEM_DEFINED)) {
        cs.ERROR_CODE = NO_SYSTEM;
        return item_error_exit();
    }
    const std::string root = module_state().FILE_NAME_ROOT.trimmed_str();
    // The whole name: a field would cut a long one to another file's.
    const std::string name(root.find('.') != std::string::npos ? root : root + ".mpi");
    int unit = 0;
    cs.ERROR_CODE = 0;
    MPFILE(system_definition().NUMBER_OF_COMPONENTS, search_references(), name, unit, chosen_databases(),
           cs.MODULE_NUMBER);
    work.SYSTEM_DEFINED = KV_FALSE;
    if (cs.ERROR_CODE != 0) item_error_exit();
}

/// Items 10, 15 and 16: the graph commands, the item coded by module.
void plot(std::string_view item_text, std::int32_t item, MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    GRAPH_MODULE_STATE& g = graph_module_state();
    std::int32_t code = item;
    switch (cs.MODULE_NUMBER) {
        case TERNARY_MODULE:
            code += 10000;
            SGMGPH(item_text, code);
            if (g.COUNTERS(1) >= 7) g.COUNTERS(1) -= 6;
            if (code == PLOT_ITEM || code == PLOT_ITEM + 10000) run_ternary_replot();
            break;
        case EQUILIBRIUM_MODULE:
        case APPLICATIONS_MODULE:
            SGMGPH(item_text, code);
            break;
        case GIBBS_CURVES_MODULE:
            graph_data_names_of_system();
            if (!is_true(work.RESULTS_GOOD)) {
                cs.ERROR_CODE = NO_GOOD_RESULTS;
                return item_error_exit();
            }
            code += 1000;
            SGMGPH(item_text, code);
            break;
        case BINARY_MODULE:
            graph_data_names_of_system();
            code += 2000;
            SGMGPH(item_text, code);
            break;
        default: return;
    }
    if (cs.ERROR_CODE != 0) item_error_exit();
    else report_error_store();
}

}  // namespace

void assessment_compute(std::string_view ITEM_TEXT, MODULE_WORK& WORK, bool REPORT_MISSING_SYSTEM) {
    compute(ITEM_TEXT, WORK, ComputeForm{true, REPORT_MISSING_SYSTEM});
}

void write_searched_data_file(MODULE_WORK& WORK) { write_data_file(WORK); }

void SGMC03(std::string_view ITEM_TEXT, std::int32_t& ITEM, MODULE_WORK& WORK) {
    COMMAND_STATE& cs = command_state();
    experiment_store().EVALUATION_MARKER = 0;
    if (cs.MODULE_NUMBER == ASSESSMENT_MODULE_17 && ITEM != COMPUTE_ITEM && ITEM != NEW_PLOT_FILE_ITEM) {
        if (ITEM == OPTIMISE_ITEM) {
            optimise_item(ITEM_TEXT);
        } else if (ITEM == RESTORE_START_ITEM) {
            restore_start_values();
        } else if (ITEM == RUN_LENGTH_ITEM) {
            run_length_item(ITEM_TEXT);
        } else if (ITEM == TAG_LISTING_ITEM) {
            tag_listing_item(ITEM_TEXT);
        } else if (ITEM == CORRELATION_PLOT_ITEM) {
            correlation_plot_item(ITEM_TEXT);
        } else if (ITEM == SAVE_SETUP_ITEM) {
            save_setup_item(ITEM_TEXT);
        } else if (ITEM == RESTORE_SELECTED_ITEM) {
            restore_selected_item(ITEM_TEXT);
        }
        return;
    }
    switch (ITEM) {
        case UPPER_CASE_ITEM:
            load_settings().UPPER_CASE_FORMULA = to_logical(!is_true(load_settings().UPPER_CASE_FORMULA));
            break;
        case PLOT_ITEM:
        case ABSCISSA_ITEM:
        case ORDINATE_ITEM: plot(ITEM_TEXT, ITEM, WORK); break;
        case DATA_FILE_ITEM: write_data_file(WORK); break;
        case COMPUTE_ITEM: compute(ITEM_TEXT, WORK); break;
        case NEW_PLOT_FILE_ITEM: OPEN_NEW_PLOT_FILE("PLOT.OUT"); break;
        default: break;
    }
}

}  // namespace kv
