/*
 * Takes a chemical system from typed text to an opened data file. The dialog binds its controls to
 * the shared dialog state, and the OK and Save as... callbacks work from that state rather than
 * from arguments. Both follow one path: check the text, search the chosen databases, enter the
 * system in the recent list, settle the output name, then save, log and open. A step that fails
 * shows its message and returns the refresh result, which leaves the dialog up for another try.
 */
#include "windowed32/system_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "frame/error_store.h"
#include "library/library_system.h"
#include "platform/filesystem.h"
#include "platform/window_layer.h"
#include "windowed32/action_log.h"
#include "windowed32/database_dialogs.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/help_topics.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"

namespace kv {
namespace {

constexpr std::string_view DEFAULT_DATA_FILE = "def.mpi";
constexpr std::int32_t BUTTON_WIDTH = 8;
/// Rows of the database list and of the open drop-down of recent systems.
constexpr std::int32_t DATABASE_ROWS = 15;
constexpr std::int32_t RECENT_ROWS = 10;
constexpr WinColour BLACK{0, 0, 0};
constexpr WinColour RED{255, 0, 0};

SYSTEM_DIALOG_STATE& n() { return front_end_state().SYSTEM_DIALOG; }

DialogControl button(std::string label, WinCallback action) {
    return dialog_button(std::move(label), BUTTON_WIDTH, std::move(action));
}

/// The message window of a refused search: "Invalid system name", then
/// REASON (a text of several colours).
void invalid_system(std::vector<TextRun> reason) {
    // The empty entries are blank lines around the reason; an empty reason leaves the heading
    // alone.
    show_message_window({{TextRun{"Invalid system name", BLACK}}, {}, std::move(reason), {}});
}

/// The reason shown for an invalid text: the text from the bad position
/// on in red, when the position lies in it.
std::vector<TextRun> bad_text_reason(std::string_view text, std::int32_t position) {
    // The system text comes from a field padded with blanks, so the padding is cut before the text
    // is tested and measured.
    text = trim_right(text);
    if (text.empty()) return {TextRun{"No system given", BLACK}};
    const std::size_t n = text.size();
    // The position counts from 1. For "CaO,XyO" and position 5, "CaO," is black and "XyO" red. A
    // text of one character, or a position outside the text, gives no reason lines.
    if (n > 1 && position >= 1 && static_cast<std::size_t>(position) <= n) {
        const std::size_t p = static_cast<std::size_t>(position);
        return {TextRun{std::string(text.substr(0, p - 1)), BLACK}, TextRun{std::string(text.substr(p - 1)), RED}};
    }
    return {};
}

/// The small window shown while the databases are searched.
void open_wait_window() {
    SYSTEM_DIALOG_STATE& s = n();
    DialogLayout d;
    d.caption = std::string(PROGRAM_CAPTION);
    d.controls.push_back(dialog_text("Chosen Databases are being searched,", true));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text("", true));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text("Please Wait", true));
    // The flag lives in the dialog state, not in this function, because the window stays open
    // after the return until close_wait_window sets it to 0.
    s.WAIT_KEEP_OPEN = 1;
    d.keep_open = &s.WAIT_KEEP_OPEN;
    window_layer().open_dialog(d);
}

void close_wait_window() {
    SYSTEM_DIALOG_STATE& s = n();
    s.WAIT_KEEP_OPEN = 0;
    window_layer().refresh(&s.WAIT_KEEP_OPEN);
}

/// Writes the searched system to the output data file, logs the commands
/// and opens the file: 0, or 1 after the error box when it was not written.
int save_log_and_open() {
    SYSTEM_DIALOG_STATE& s = n();
    std::int32_t status = 0;
    // Saving comes first, so a failed save logs no commands and leaves START_FILE as it was.
    KV_SAVE_MPI_FILE(s.OUTPUT_FILE.view(), status);
    if (status != 0) {
        KV_ERRORBOX("Cannot create \"" + s.OUTPUT_FILE.trimmed_str() + "\"\rin \"new_mpi_save_func()\"");
        return CALLBACK_REFRESH;
    }
    ACCESS_ACTIONS_TO_LOG_FILE();
    // FILE_OPEN_FUNC takes no argument; the name reaches it through START_FILE, which must be set
    // before the call.
    front_end_state().START_FILE = s.OUTPUT_FILE;
    FILE_OPEN_FUNC();
    return CALLBACK_CLOSE;
}

/// The start of both saves: the system text must stand in a command line,
/// then the search.
bool searched() {
    // Tested before the search, so a text that cannot be replayed starts none.
    if (!replayable_text("The system", n().SYSTEM_TEXT.view())) return false;
    STDOUT_HEADER("Database Search Started");
    return NEW_SYS_SEARCH() == 0;
}

}  // namespace

void enter_recent_system(const FText<120>& SYSTEM) {
    FRONT_END_STATE& f = front_end_state();
    // A system already listed keeps its place; it is not moved to the front.
    for (int i = 1; i <= FRONT_END_STATE::MAX_RECENT; ++i)
        if (f.RECENT_SYSTEMS(i).view() == SYSTEM.view()) return;
    // Runs from the end so that each entry is copied before it is overwritten; the last one drops
    // out. Entering C into A, B gives C, A, B.
    for (int i = FRONT_END_STATE::MAX_RECENT; i >= 2; --i) f.RECENT_SYSTEMS(i) = f.RECENT_SYSTEMS(i - 1);
    f.RECENT_SYSTEMS(1) = SYSTEM;
    f.RECENT_SYSTEM_COUNT = std::min(f.RECENT_SYSTEM_COUNT + 1, FRONT_END_STATE::MAX_RECENT);
}

std::string with_mpi_extension(std::string_view NAME) {
    const std::string name(trim_right(NAME));
    const std::size_t n = name.size();
    // The length test keeps n - 4 from going below 0 and asks for at least one character before
    // the extension.
    if (n > 4 && (name.compare(n - 4, 4, ".mpi") == 0 || name.compare(n - 4, 4, ".MPI") == 0)) return name;
    // For "slag.dat" the first five characters, "slag.", are kept and "mpi" follows. An extension
    // of another length does not match: "slag.x" becomes "slag.x.mpi".
    if (n > 4 && name[n - 4] == '.') return name.substr(0, n - 3) + "mpi";
    return name + ".mpi";
}

int NEW_SYSTEM() {
    FRONT_END_STATE& f = front_end_state();
    if (f.MENUS.NEW == 0) return CALLBACK_KEEP;
    if (GET_DATABASE_NAMES() != 0) return CALLBACK_KEEP;
    // The list of databases is bound to these local lines, which works because run_dialog returns
    // only when the modal dialog has ended.
    DatabaseDisplayLines lines{};
    std::int32_t width = 0;
    GET_DBASE_DISPLAY_NAMES(lines, width, static_cast<std::int32_t>(DISPLAY_LINE_LENGTH));
    SYSTEM_DIALOG_STATE& s = n();
    // The text starts blank at each opening, whereas the database choice in CHOSEN is not reset
    // here.
    s.SYSTEM_TEXT.blank();

    DialogLayout d;
    d.caption = "Define New Chemical System";
    d.on_help_key = NEW_SYS_HELP;
    d.on_close = CLOSE_DIALOG;
    std::vector<DialogControl>& c = d.controls;
    c.push_back(dialog_group("Chemical System"));
    c.push_back(dialog_text("Enter system components, separated by commas..."));
    c.push_back(dialog_new_line());
    DialogControl system = dialog_field(bind_text(s.SYSTEM_TEXT), 40);
    system.monospace = true;
    system.focus = true;
    c.push_back(system);
    if (f.RECENT_SYSTEM_COUNT > 0) {
        // Row 0 is no selection, which RECENT_SYS_CALLBACK ignores.
        s.RECENT_SELECTED = 0;
        c.push_back(dialog_new_line());
        c.push_back(dialog_text("Most recently defined systems"));
        c.push_back(dialog_new_line());
        DialogControl recent = dialog_choice(bind_rows(f.RECENT_SYSTEMS, f.RECENT_SYSTEM_COUNT), s.RECENT_SELECTED, 46,
                                             RECENT_SYS_CALLBACK);
        recent.height = RECENT_ROWS;
        recent.monospace = true;
        c.push_back(recent);
    }
    c.push_back(dialog_group_end());
    c.push_back(dialog_group("Available Databases"));
    // The list reads and writes the CHOSEN flags directly, and NEW_SYS_SEARCH later takes the
    // databases whose flag is 1.
    const FlagsBinding chosen{&s.CHOSEN, [&s](std::int32_t row) { return s.CHOSEN(static_cast<std::size_t>(row)); },
                              [&s](std::int32_t row, std::int32_t on) { s.CHOSEN(static_cast<std::size_t>(row)) = on; }};
    c.push_back(dialog_multi_list(bind_rows(lines, f.DATABASES.COUNT), chosen, width, DATABASE_ROWS, true));
    c.push_back(dialog_group_end());
    c.push_back(dialog_new_line());
    DialogControl ok = button("OK", NEW_SYS_DEF);
    ok.right = true;
    c.push_back(ok);
    DialogControl save_as = button("Save as...", NEW_SYS_SAVEAS);
    // Enter therefore presses Save as..., not OK, and leads to the question for a file name.
    save_as.default_button = true;
    c.push_back(save_as);
    DialogControl cancel = button("Cancel", CLOSE_DIALOG);
    cancel.cancel_button = true;
    c.push_back(cancel);
    c.push_back(button("Help", NEW_SYS_HELP));
    window_layer().run_dialog(d);
    return CALLBACK_KEEP;
}

int RECENT_SYS_CALLBACK() {
    FRONT_END_STATE& f = front_end_state();
    SYSTEM_DIALOG_STATE& s = n();
    if (s.RECENT_SELECTED >= 1 && s.RECENT_SELECTED <= f.RECENT_SYSTEM_COUNT)
        s.SYSTEM_TEXT = f.RECENT_SYSTEMS(static_cast<std::size_t>(s.RECENT_SELECTED));
    // The callback changes the state behind the text field, so the field has to be told to show
    // it.
    window_layer().refresh(&s.SYSTEM_TEXT);
    return CALLBACK_KEEP;
}

int NEW_SYS_DEF() {
    if (!searched()) return CALLBACK_REFRESH;
    SYSTEM_DIALOG_STATE& s = n();
    // Entered only after a successful search, so refused texts stay out of the recent list; a save
    // that fails afterwards does not take it out again.
    enter_recent_system(s.SYSTEM_TEXT);
    // The name stays in OUTPUT_FILE, so the next Save as... proposes it.
    s.OUTPUT_FILE = DEFAULT_DATA_FILE;
    return save_log_and_open();
}

int NEW_SYS_SAVEAS() {
    // The search stands before the loop: a rejected file name brings back the chooser without
    // searching again.
    if (!searched()) return CALLBACK_REFRESH;
    SYSTEM_DIALOG_STATE& s = n();
    for (;;) {
        FileDialogLayout chooser;
        chooser.title = "Select Thermodynamic Datafile Name...";
        chooser.filters = {FileFilter{"Thermodynamic Data Files", "*.mpi"}, FileFilter{"All files", "*.*"}};
        chooser.initial_folder = front_end_state().WORKING_FOLDER.trimmed_str();
        chooser.initial_name = s.OUTPUT_FILE.trimmed_str();
        chooser.must_exist = false;
        chooser.save = true;
        std::string chosen;
        if (!window_layer().choose_file(chooser, chosen)) chosen.clear();
        // Cancelling the chooser ends here with nothing saved and the recent list unchanged.
        if (trim_right(chosen).empty()) return CALLBACK_REFRESH;
        const std::string name = with_mpi_extension(chosen);
        if (name.size() > FText<260>::WIDTH) {
            // Cut to the field, it would name another file.
            KV_ERRORBOX("The file name is longer than 260 characters:\r" + name);
            continue;
        }
        // Stored before the remaining checks, so that a refused name or a declined overwrite shows
        // the chooser again with this name filled in.
        s.OUTPUT_FILE = name;
        if (!replayable_text("The file name", name)) continue;
        if (file_exists(name) &&
            KV_QUESTIONBOX("File \"" + name + "\" already exists.\r\rDo you wish to overwrite ?") != BOX_YES)
            continue;
        break;
    }
    enter_recent_system(s.SYSTEM_TEXT);
    return save_log_and_open();
}

int NEW_SYS_SEARCH() {
    FRONT_END_STATE& f = front_end_state();
    // The output window is created first, as the lines about databases that could not be searched
    // go there.
    if (f.OUTPUT_WINDOW_FLAG == 0) CREATE_STDOUT();
    open_wait_window();
    // The chosen databases are built anew from the flags at each search, so none remain from an
    // earlier one.
    clear_chosen_databases();
    const AVAILABLE_DATABASES& a = available_databases();
    for (std::int32_t i = 1; i <= std::min(a.DATABASE_COUNT, DATABASE_DIALOG_STATE::MAX_DATABASES); ++i) {
        if (n().CHOSEN(static_cast<std::size_t>(i)) != 1) continue;
        // A database that cannot be added is reported and left out, and the search goes on with
        // the others.
        if (add_chosen_database(i, 0) != CHOSEN_ADDED)
            write_output_line(a.DB(static_cast<std::size_t>(i)).DB_NAME.trimmed_str() + " could not be searched");
    }
    std::int32_t position = 0, status = 0;
    KV_SEARCH_FOR_SYSTEM(n().SYSTEM_TEXT.view(), position, status);
    // Closed before the status is looked at, so that no result message appears beside the request
    // to wait.
    close_wait_window();
    switch (status) {
        case SEARCH_DONE: return 0;
        case SEARCH_BAD_TEXT: invalid_system(bad_text_reason(n().SYSTEM_TEXT.view(), position)); return 1;
        case SEARCH_BAD_STOICHIOMETRY: invalid_system({TextRun{"Stoichiometry out of range", BLACK}}); return 1;
        case SEARCH_DEPENDENT_COMPONENTS: invalid_system({TextRun{"Components not independent", BLACK}}); return 1;
        default:
            // The search failed (no database, a changed alias file, nothing
            // found): what it recorded goes to the output window and no system is saved.
            WRITE_ERROR();
            show_output_window();
            return 1;
    }
}

}  // namespace kv
