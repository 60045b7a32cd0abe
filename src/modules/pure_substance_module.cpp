#include "modules/pure_substance_module.h"

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/menus.h"
#include "frame/user_commands.h"
#include "modules/pure_substance/driver_support.h"
#include "modules/pure_substance/pure_substance_settings.h"
#include "plot/plot_file.h"

namespace kv {

namespace {

/// Entries of the module's main menu.
enum UnaryEntry : std::int32_t {
    FILE_ENTRY = 1,
    COMPUTATION_ENTRY = 2,
    CONDITIONS_ENTRY = 3,
    PHASES_ENTRY = 4,
    LISTINGS_ENTRY = 5,
    CALCULATE_ENTRY = 6,
    PLOT_PARAMETERS_ENTRY = 7,
    OUTPUT_ENTRY = 8,
    PRINT_PLOT_FILE_ENTRY = 9,
    NEW_PLOT_FILE_ENTRY = 10,
    LEAVE_ENTRY = 11,
    LAST_ENTRY = 12,
};

/// An entry that needs the data read first; else 5012 is reported.
bool data_read() {
    if (pure_substance_settings().UNARY_DATA_READ != 0) return true;
    command_state().ERROR_CODE = UNARY_DATA_NOT_READ;
    report_unary_error();
    return false;
}

}  // namespace

void UNARY(std::string_view ENTRY_TEXT) {
    COMMAND_STATE& cs = command_state();
    PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    reset_visit_settings();
    cs.CALC_MODULE_NUMBER = PURE_SUBSTANCE_MODULE_NUMBER;
    cs.ERROR_CODE = 0;
    SGUMEN(menu_file_number(PURE_SUBSTANCE_MODULE_NUMBER));
    if (cs.ERROR_CODE != 0) {
        // The tables may still hold another module's menus: none of them is read as this module's.
        report_unary_error();
        return;
    }

    for (;;) {
        ModuleMenu main;
        if (!fetch_menu(UNARY_MAIN_MENU, ENTRY_TEXT, main)) {
            // Without its main menu no entry, not even the one that leaves, can be chosen.
            report_unary_error();
            return;
        }
        const MenuAnswer a = read_menu_answer(main);
        if (cs.ERROR_CODE != 0) {
            report_unary_error();
            continue;
        }
        if (a.is_text()) {
            std::int32_t unused = 0;
            MYMAC(a.text, unused);
            cs.ERROR_CODE = 0;  // a macro that cannot be opened has been reported
            continue;
        }
        if (a.kind == READ_KEYWORD && a.item == 0) {
            reject_unknown_word(main);
            continue;
        }
        std::int32_t entry = a.item;
        if (main.unavailable(entry)) {
            cs.ERROR_CODE = UNARY_ENTRY_UNAVAILABLE;
            report_unary_error();
            continue;
        }
        if (entry > LAST_ENTRY) entry = FILE_ENTRY;
        const std::string_view text = main.text(entry);
        switch (entry) {
            case FILE_ENTRY: unary_file_definitions(text); break;
            case COMPUTATION_ENTRY: unary_computation_settings(text); break;
            case CONDITIONS_ENTRY: unary_fixed_conditions(text); break;
            case PHASES_ENTRY:
                if (data_read()) unary_phases(text);
                break;
            case LISTINGS_ENTRY:
                if (data_read()) unary_listings(text);
                break;
            case CALCULATE_ENTRY: unary_calculate(); break;
            case PLOT_PARAMETERS_ENTRY: unary_plot_parameters(text); break;
            case OUTPUT_ENTRY: unary_output(text); break;
            case PRINT_PLOT_FILE_ENTRY: OPEN_NEW_PLOT_FILE(" "); break;
            case NEW_PLOT_FILE_ENTRY: OPEN_NEW_PLOT_FILE("#"); break;
            case LEAVE_ENTRY:
                if (u.UNARY_OUTPUT_UNIT != 0) {
                    cs.ERROR_CODE = 0;
                    FILE_CLOSE(u.UNARY_OUTPUT_UNIT);
                    // A failed close is reported, and the module is left all the same.
                    report_unary_error();
                    u.UNARY_OUTPUT_UNIT = 0;
                }
                return;
            default: break;
        }
    }
}

}  // namespace kv
