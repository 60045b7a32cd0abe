/*
 * Runs the menu loop of the fitting module: it saves the output devices, sets up the plot area and
 * entry values, loads the menu file, then asks for one item at a time and passes it to the
 * matching command. The driver and leave_module share the FUNCTION_FITTING record, which holds the
 * saved devices and the DATA_READ flag that gates the items needing data. The devices have to be
 * saved before the loop starts, because leave_module copies them back from that record.
 */
#include "modules/function_fitting_module.h"

#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/menus.h"
#include "frame/user_commands.h"
#include "frame/messages.h"
#include "modules/fitting/fit_terms.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/fitting/fitting_state.h"
#include "plot/device_state.h"
#include "plot/plot_file.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// Items of the module menu (menu 61).
enum ModuleItem : int {
    ITEM_INPUT = 1, ITEM_POINTS, ITEM_FIT, ITEM_CHECK, ITEM_WEIGHTS, ITEM_SPLIT, ITEM_CORRECTIONS,
    ITEM_SAVE_FUNCTION, ITEM_SAVE_DATA, ITEM_STATUS, ITEM_NEW_PLOT_FILE, ITEM_LEAVE,
};

/// Leaves the module: the devices saved on entry come back and the
/// diagnostics file is closed.
void leave_module() {
    const FUNCTION_FITTING& f = function_fitting();
    device_state().SCREEN_DEVICE = f.SAVED_SCREEN_DEVICE;
    device_state().HARDCOPY_DEVICE = f.SAVED_PLOT_DEVICE;
    close_diagnostics_file();
}

// ITEM_LEAVE does not arrive here because the loop ends on it first; a number without a case is
// ignored.
void run_item(int item, const FText<80>& prompt) {
    switch (item) {
    case ITEM_INPUT: fitting_input_command(prompt); break;
    case ITEM_POINTS: fitting_points_command(prompt); break;
    case ITEM_FIT: fitting_fit_command(prompt); break;
    case ITEM_CHECK: fitting_check_command(prompt); break;
    case ITEM_WEIGHTS: fitting_weights_command(prompt); break;
    case ITEM_SPLIT: fitting_split_command(prompt); break;
    case ITEM_CORRECTIONS: fitting_corrections_command(prompt); break;
    case ITEM_SAVE_FUNCTION: fitting_save_function_command(prompt); break;
    case ITEM_SAVE_DATA: fitting_save_data_command(prompt); break;
    case ITEM_STATUS: fitting_status_listing(); break;
    case ITEM_NEW_PLOT_FILE: OPEN_NEW_PLOT_FILE("PLOT.OUT"); break;
    default: break;
    }
}

}  // namespace

void SGMFAP(std::string_view ENTRY_TEXT) {
    COMMAND_STATE& cs = command_state();
    FUNCTION_FITTING& f = function_fitting();
    f.SAVED_SCREEN_DEVICE = device_state().SCREEN_DEVICE;
    f.SAVED_PLOT_DEVICE = device_state().HARDCOPY_DEVICE;
    PAPER();
    PSPACE(0.25f, 1.2f, 0.1f, 0.931f);
    set_fitting_entry_values();
    ZFUNC(f.TERM_POWER, f.NTERM);

    SGUMEN(FITTING_MENU_FILE);
    if (cs.ERROR_CODE != 0) {
        write_fitting_message(cs.ERROR_CODE);
        write_fitting_message(FIT_MENU_FILE_NOT_LOADED);
        return;
    }

    const FText<80> entry(ENTRY_TEXT);
    std::int32_t choice = 0;
    for (;;) {
        FapReply r = fap_ask(MENU_MODULE, entry, choice);
        if (r.missing()) break;
        if (r.is_text()) {
            MYMAC(r.text, choice);
            continue;
        }
        if (r.is_number()) {
            ERRR(FIT_NUMBER_AT_MODULE_MENU);
            continue;
        }
        if (r.is_unknown_word()) {
            // A result below 1 means no match, and the menu is asked again; a match goes through
            // the same checks below as a directly chosen item.
            r.choice = match_unknown_word(r.prompt);
            if (r.choice < 1) continue;
        }
        if (r.prompt.at(1) == '#') {
            ERRR(FIT_ITEM_NOT_AVAILABLE);
            continue;
        }
        // Tested before the data check, so the user can leave without having read a data set.
        if (r.choice == ITEM_LEAVE) break;
        if (r.choice != ITEM_INPUT && f.DATA_READ != 1) {
            ERRR(FIT_NO_DATA_SET);
            continue;
        }
        run_item(r.choice, r.prompt);
    }
    leave_module();
}

}  // namespace kv
