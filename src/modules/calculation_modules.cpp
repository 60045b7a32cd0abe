// The driver of the calculation modules: module entry, the module menu
// loop, the change of module, the error report and the graph points.
#include "modules/calculation_modules.h"

#include <string>

#include "database/chosen_databases.h"
#include "frame/banner.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/menus.h"
#include "frame/module_menu.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/module_state.h"
#include "plot/graph_commands.h"
#include "plot/graph_state.h"

namespace kv {

CALCULATION_MODULE_STATE& calculation_module_state() {
    static CALCULATION_MODULE_STATE state;
    return state;
}

namespace {

constexpr int MODULE_MENU = 41;
constexpr int CHANGE_MODULE_MENU = 1;

/// Codes of the driver.
constexpr int SCRATCH_FILE_FAILED = 9995;
constexpr int MODULE_MENU_FILE_FAILED = 9997;
constexpr int CHANGE_NOT_ALLOWED = 2604;

/// Items of the module menu that the driver carries out itself.
enum DriverItem : int {
    LEAVE = 17,
    CHANGE_MODULE = 18,
    ERROR_REPORT = 19,
    GRAPH_POINT = 20,
    GRAPH_END = 21,
};

/// The constant the driver passes as the graph writer's fourth argument.
constexpr std::int32_t GRAPH_WRITER_CONSTANT = 1126;

/// Error display: the rest of the line dropped, the message of ERROR_CODE shown.
void error_display() {
    COMMAND_STATE& cs = command_state();
    SGUEBF();
    show_message_line(cs.ERROR_CODE);
    cs.ERROR_CODE = 0;
}

/// Leaving the module: the scratch file deleted, the results file closed.
void leave_module() {
    MODULE_STATE& m = module_state();
    COMMAND_STATE& cs = command_state();
    if (m.SCRATCH_UNIT > 0 && m.SCRATCH_UNIT != cs.SCREEN_UNIT) FILE_CLOSE(m.SCRATCH_UNIT, true);
    m.SCRATCH_UNIT = 0;
    if (shared_units().RESULTS_UNIT > 0) FILE_CLOSE(shared_units().RESULTS_UNIT);
    shared_units().RESULTS_UNIT = 0;
    cs.ERROR_CODE = 0;
}

/// Item 18: another calculation module, chosen on the main menu's entries.
/// True when the module changed.
bool change_module(std::string_view item_text, FText<80>& title) {
    COMMAND_STATE& cs = command_state();
    ModuleMenu menu;
    if (!fetch_menu(CHANGE_MODULE_MENU, item_text, menu)) return false;
    const MenuAnswer a = read_menu_answer(menu);
    const int entry = a.is_keyword() ? a.item : 0;
    if (entry != 2 && entry != 3 && entry != 9 && entry != 10 && entry != 11 && entry != 14) {
        cs.ERROR_CODE = CHANGE_NOT_ALLOWED;
        return false;
    }
    const int module = entry < 8 ? entry + 1 : entry + 3;
    if (module == ASSESSMENT_MODULE_17) {
        module_state().ASSESSMENT_SWITCH = KV_TRUE;
        KV_TRACE(TRACE_ASSESSMENT, mod_trace().LOG_UNIT, " ");
    }
    graph_module_state().OVERLAY_FILE.blank();
    option_settings().GRAPH_FILE_OVERRIDE.blank();
    module_state().SECOND_COMPUTE_REAL = UNDEFINED_MARK;
    second_compute_real(module) = UNDEFINED_MARK;
    calculation_conditions().PRINT_LEVEL = -3;
    cs.MODULE_NUMBER = module;
    cs.CALC_MODULE_NUMBER = module;
    SGUMEN(menu_file_number(module));
    title = menu.text(entry);
    return true;
}

/// Items 20 and 21: the results as the next graph point, or the end of the graph file.
void graph_point(int item, MODULE_WORK& work) {
    const FText<260> name = graph_file_base();
    const std::int32_t kind = STAGES_REQUIRED() < 2 ? 1 : 2;
    std::int32_t mode = -1;
    if (item == GRAPH_POINT) {
        mode = work.GRAPH_POINT_COUNTER == 0 ? 1 : work.GRAPH_POINT_COUNTER;
        work.GRAPH_POINT_COUNTER = work.GRAPH_POINT_COUNTER == 0 ? 2 : work.GRAPH_POINT_COUNTER + 1;
    } else {
        work.GRAPH_POINT_COUNTER = 0;
    }
    STPLOT(name.view(), kind, mode, GRAPH_WRITER_CONSTANT);
}

}  // namespace

void SGMC00(std::string_view ENTRY_TEXT) {
    COMMAND_STATE& cs = command_state();
    MODULE_STATE& m = module_state();
    reset_module_state(cs.MODULE_NUMBER);
    choose_first_database();
    MODULE_WORK work;
    cs.CALC_MODULE_NUMBER = cs.MODULE_NUMBER;

    int scratch = 0;
    if (KALVOR_FXOPEN(scratch, " ", "SS")) {
        CENTRE(cs.SCREEN_UNIT, message_line(SCRATCH_FILE_FAILED));
        scratch = cs.SCREEN_UNIT;
    }
    m.SCRATCH_UNIT = scratch;

    cs.ERROR_CODE = 0;
    SGUMEN(menu_file_number(cs.MODULE_NUMBER));
    if (cs.ERROR_CODE != 0) {
        show_message_line(cs.ERROR_CODE);
        show_message_line(MODULE_MENU_FILE_FAILED);
        leave_module();
        return;
    }

    FText<80> title(ENTRY_TEXT);
    for (;;) {
        ModuleMenu menu;
        if (!fetch_menu(MODULE_MENU, title.view(), menu)) {
            // Without its menu the module cannot go on: the error is shown and the module left.
            error_display();
            leave_module();
            return;
        }
        std::int32_t item = 0;
        if (!read_module_item(menu, item)) continue;
        work.ITEM_TEXT = menu.text(item);
        if (item >= 1 && item <= 5) {
            SGMC01(work.ITEM_TEXT.view(), item, work);
        } else if (item == 6 || item == 7) {
            SGMC02(work.ITEM_TEXT.view(), item, cs.MODULE_NUMBER, work.RESULTS_GOOD, work.BALANCE_COMPONENT);
        } else if (item >= 8 && item <= 16) {
            SGMC03(work.ITEM_TEXT.view(), item, work);
        } else if (item == LEAVE) {
            leave_module();
            return;
        } else if (item == CHANGE_MODULE) {
            work.ITEM_TEXT = menu.text(CHANGE_MODULE);
            if (!change_module(work.ITEM_TEXT.view(), title)) error_display();
            else if (cs.ERROR_CODE != 0) {
                error_display();
                leave_module();
                return;
            }
        } else if (item == ERROR_REPORT) {
            report_error_store();
        } else if (item == GRAPH_POINT || item == GRAPH_END) {
            graph_point(item, work);
        }
        if (cs.ERROR_CODE != 0) error_display();
    }
}

}  // namespace kv
