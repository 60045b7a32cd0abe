/*
 * Shows the program's message boxes and runs the change of working folder. The three boxes differ
 * in icon and buttons and share one caption through show_box. CHANGE_PWD refuses while data or
 * graph files are open, lets the user edit the shared NEW_FOLDER text, checks it, and then hands
 * over to restart_in_new_folder. That function shuts the common code down before it changes folder
 * and starts it again afterwards, so the order of its calls matters.
 */
#include "windowed32/message_boxes.h"

#include "frame/command_state.h"
#include "frame/menus.h"
#include "library/library_start.h"
#include "platform/filesystem.h"
#include "platform/window_layer.h"
#include "plot/plot_modes.h"
#include "shell/startup.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

int show_box(std::string_view text, BoxIcon icon, BoxButtons buttons) {
    return window_layer().message_box(PROGRAM_CAPTION, text, icon, buttons);
}

/// The menu file loaded after a restart.
constexpr std::int32_t BASE_MENU_FILE = 1;

/// Button results of the Change Working Folder dialog.
constexpr std::int32_t FOLDER_OK = 1;
// Anything other than FOLDER_OK leaves CHANGE_PWD without a change, so this value just has to
// differ from it.
constexpr std::int32_t FOLDER_CANCEL = 2;

/// Restarts the common code in the folder of the new-folder text.
void restart_in_new_folder() {
    FRONT_END_STATE& s = front_end_state();
    clean_up_plot_file();
    // Read before the shutdown and set again after the start-up, so that the chosen print device
    // outlasts the restart.
    const std::int32_t print_device = GET_PRINT_MODE();
    DEINITIALISE_KALVOR();
    const std::string target = s.NEW_FOLDER.trimmed_str();
    // WORKING_FOLDER takes the new text only once the process has really moved; the two must agree
    // when the start-up runs.
    if (change_folder(target)) {
        s.WORKING_FOLDER = s.NEW_FOLDER;
    } else {
        // The start-up below runs where the process is: the working folder
        // must say so.
        KV_ERRORBOX("Cannot make the working folder:\r" + target);
        s.WORKING_FOLDER = current_folder();
    }
    INITIALISE_KALVOR_2(FRONT_END_CALLER_CODE);
    INITIALISE_PAVON();
    SET_PRINT_MODE(print_device);
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    SGUMEN(BASE_MENU_FILE);
    // Whatever error code the steps above left behind is cleared, so the next command starts
    // without one.
    command_state().ERROR_CODE = 0;
}

}  // namespace

int KV_INFOBOX(std::string_view TEXT) { return show_box(TEXT, BoxIcon::information, BoxButtons::ok); }

int KV_ERRORBOX(std::string_view TEXT) { return show_box(TEXT, BoxIcon::exclamation, BoxButtons::ok); }

int KV_QUESTIONBOX(std::string_view TEXT) { return show_box(TEXT, BoxIcon::question, BoxButtons::yes_no); }

void show_message_window(const std::vector<std::vector<TextRun>>& LINES) {
    DialogLayout d;
    d.caption = std::string(PROGRAM_CAPTION);
    d.icon = DialogIcon::exclamation;
    for (const std::vector<TextRun>& line : LINES) {
        // An empty line in LINES still gets its own new line and so serves as a spacer.
        d.controls.push_back(dialog_runs(line, true));
        d.controls.push_back(dialog_new_line());
    }
    DialogControl ok = dialog_button("OK", 6, [] { return CALLBACK_CLOSE; }, 1);
    ok.default_button = true;
    ok.cancel_button = true;
    d.controls.push_back(ok);
    window_layer().run_dialog(d);
}

void GET_TEMP_FNAME(FText<260>& NAME) { NAME = make_temporary_file("", "kv_"); }

int CHANGE_PWD() {
    FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        // Only data-file and graph-file windows block the change; the output window or a diagram
        // does not.
        if (slot.IN_USE != 0 && (slot.KIND == KIND_DATA_FILE || slot.KIND == KIND_GRAPH_FILE)) {
            KV_ERRORBOX("Cannot change working directory when datafiles are open.\r\rClose any open datafiles and try again.");
            return CALLBACK_KEEP;
        }
    }
    // The field starts from the process's folder. The dialog edits NEW_FOLDER in place, so text
    // left by an earlier cancelled dialog is overwritten here.
    s.NEW_FOLDER = current_folder();

    DialogLayout d;
    d.caption = "Change Working Folder";
    d.controls.push_back(dialog_group("Enter New Working Folder"));
    d.controls.push_back(dialog_field(bind_text(s.NEW_FOLDER), 25));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_button("Browse...", 6, CHANGE_PWD_BROWSE));
    d.controls.push_back(dialog_group_end());
    d.controls.push_back(dialog_new_line());
    DialogControl ok = dialog_button("OK", 6, [] { return CALLBACK_CLOSE; }, FOLDER_OK);
    ok.default_button = true;
    ok.right = true;
    d.controls.push_back(ok);
    DialogControl cancel = dialog_button("Cancel", 6, [] { return CALLBACK_CLOSE; }, FOLDER_CANCEL);
    cancel.cancel_button = true;
    d.controls.push_back(cancel);
    if (window_layer().run_dialog(d) != FOLDER_OK) return CALLBACK_KEEP;
    // The same folder needs no restart, which would otherwise shut down and start up the common
    // code for nothing.
    if (s.NEW_FOLDER == s.WORKING_FOLDER) return CALLBACK_KEEP;
    // A folder that does not exist changes nothing: the run goes on where it was.
    if (!folder_exists(s.NEW_FOLDER.trimmed())) {
        KV_ERRORBOX("The folder does not exist:\r" + s.NEW_FOLDER.trimmed_str());
        return CALLBACK_KEEP;
    }
    restart_in_new_folder();
    return CALLBACK_KEEP;
}

int CHANGE_PWD_BROWSE() {
    FRONT_END_STATE& s = front_end_state();
    std::string folder;
    // A cancelled chooser or an empty answer leaves the text in the field as it was.
    if (window_layer().choose_folder("Select New Folder...", s.WORKING_FOLDER.trimmed(), folder) && !folder.empty()) {
        s.NEW_FOLDER = folder;
        // The address tells the window layer which bound field to show anew.
        window_layer().refresh(&s.NEW_FOLDER);
    }
    return CALLBACK_REFRESH;
}

}  // namespace kv
