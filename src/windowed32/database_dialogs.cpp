/*
 * Runs the database dialogs and passes their entries to the database utilities. Dialogs that work
 * on an existing database copy the available ones into the shared dialog state, show them as
 * display lines and turn the choice back into a name. The bridges fill the utility module's shared
 * parameters, run the utility and return a status, from which the dialog picks a message box and
 * decides whether another try follows. Options dialogs edit local copies and store them in the
 * shared state on OK, where the dialog behind them finds them.
 */
#include "windowed32/database_dialogs.h"

#include <string>

#include "database/access_word.h"
#include "database/create_database.h"
#include "database/database_choice.h"
#include "database/database_files.h"
#include "database/database_list.h"
#include "database/dataset_listing.h"
#include "database/loader.h"
#include "database/utilities.h"
#include "frame/command_state.h"
#include "frame/text_helpers.h"
#include "platform/window_layer.h"
#include "windowed32/front_end_state.h"
#include "windowed32/help_topics.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/support_routines.h"

namespace kv {
namespace {

/// What the OK button of a dialog gives run_dialog.
constexpr std::int32_t DIALOG_OK = 1;
/// Characters of the dialogs' buttons.
constexpr std::int32_t BUTTON_WIDTH = 6;
/// Rows of the database list.
constexpr std::int32_t LIST_ROWS = 15;
/// The data format "Upper case only" and the utility's source format that
/// reads formulas in capitals without a warning.
constexpr std::int32_t UPPER_CASE_ONLY = 1;
constexpr std::int32_t UPPER_CASE_SOURCE = 3;
constexpr std::int32_t MIXED_CASE_SOURCE = 0;
/// The present actions of the Load options.
constexpr std::int32_t APPEND_NEW = 1, IGNORE_NEW = 2, OVERWRITE = 3;

constexpr std::string_view WORD_REFUSED = "The password needed to access this database\rwas incorrect or missing.";

DATABASE_DIALOG_STATE& state() { return front_end_state().DATABASES; }
COMMAND_STATE& cs() { return command_state(); }

/// The name of the database chosen in the list, as the utilities know it
/// (blank when the choice names none).
std::string chosen_database() {
    // The selection counts from 1 in the order of GET_DATABASE_NAMES, which keeps the order of the
    // available databases, so one number serves for both. With 3 databases, 2 gives the second
    // name, while 0 or 4 gives an empty string.
    const AVAILABLE_DATABASES& a = available_databases();
    const std::int32_t k = state().SELECTED_DATABASE;
    return k >= 1 && k <= a.DATABASE_COUNT ? a.DB(static_cast<std::size_t>(k)).DB_NAME.str() : std::string();
}

/// The access words of the utility parameters, blanked once used.
void blank_parameter_words() {
    // The parameters are shared module state that outlives the bridge call, so without this the
    // words would still be there afterwards.
    UTILITY_PARAMETERS& p = utility_module().PARAMETERS;
    p.ACCESS_WORD.blank();
    p.NEW_ACCESS_WORD.blank();
}

// RESULT stays 0 except for the OK button, so comparing a dialog's result with DIALOG_OK tells
// acceptance from Cancel.
DialogControl button(std::string label, WinCallback action, std::int32_t result = 0) {
    return dialog_button(std::move(label), BUTTON_WIDTH, std::move(action), result);
}

/// The last row of a dialog: LABELS' buttons aligned right, "OK" the
/// default button, "Cancel" the one of Esc and the close box.
void add_buttons(std::vector<DialogControl>& controls, std::vector<DialogControl> buttons) {
    controls.push_back(dialog_new_line());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        DialogControl& b = buttons[i];
        b.right = i == 0;
        controls.push_back(b);
    }
}

// ACTION decides whether OK ends the dialog: the default closes it at once, while a checking
// action can return CALLBACK_KEEP to leave the dialog and its entries on screen.
DialogControl ok_button(WinCallback action = [] { return CALLBACK_CLOSE; }) {
    DialogControl b = button("OK", std::move(action), DIALOG_OK);
    b.default_button = true;
    return b;
}

DialogControl cancel_button() {
    DialogControl b = button("Cancel", CLOSE_DIALOG);
    b.cancel_button = true;
    return b;
}

DialogControl masked_field(TextBinding value, std::int32_t width) { return dialog_field(std::move(value), width, true); }

/// The group "Available Databases": the display lines in a list of fixed-width
/// characters, WIDTH characters wide, choosing the selected database.
void add_database_list(std::vector<DialogControl>& controls, const DatabaseDisplayLines& lines, std::int32_t width) {
    controls.push_back(dialog_group("Available Databases"));
    // The choice is tied to SELECTED_DATABASE in the shared state, where chosen_database reads it,
    // so it survives when a dialog is rebuilt for a second try.
    DialogControl list = dialog_list(bind_rows(lines, state().COUNT), state().SELECTED_DATABASE, width, LIST_ROWS, true);
    list.focus = true;
    controls.push_back(list);
    controls.push_back(dialog_group_end());
}

void add_field_group(std::vector<DialogControl>& controls, std::string label, DialogControl field) {
    controls.push_back(dialog_group(std::move(label)));
    controls.push_back(std::move(field));
    controls.push_back(dialog_group_end());
}

/// The database list of a dialog, built once when it opens: false (after
/// the box of GET_DATABASE_NAMES) when no database is available.
bool database_lines(DatabaseDisplayLines& lines, std::int32_t& width) {
    if (GET_DATABASE_NAMES() != 0) return false;
    GET_DBASE_DISPLAY_NAMES(lines, width, static_cast<std::int32_t>(DISPLAY_LINE_LENGTH));
    return true;
}

/// STATUS of a listing or a change, which its dialog repeats until it
/// succeeds: true for 0; otherwise false after its box ("Error ACTION database.").
bool succeeded(std::int32_t status, std::string_view action) {
    if (status == 0) return true;
    if (status == ACCESS_WORD_REFUSED) KV_ERRORBOX(WORD_REFUSED);
    else KV_ERRORBOX("Error " + std::string(action) + " database.\r(error code " + whole_number_text(status) + ")");
    return false;
}

/// NAME without the extension of a database file (".dbs" or ".dbsx", in
/// any case): the base path the database opening takes.
std::string without_database_extension(std::string_view name) {
    name = trim_right(name);
    for (const std::string_view ext : {".dbsx", ".dbs"}) {
        // The strict size test keeps a name that is nothing but an extension, so ".dbs" comes back
        // whole. "Steel.DBSX" gives "Steel", and at most one extension goes: "a.dbs.dbs" gives
        // "a.dbs".
        if (name.size() > ext.size() && UPPER_CASE(name.substr(name.size() - ext.size())) == UPPER_CASE(ext))
            return std::string(name.substr(0, name.size() - ext.size()));
    }
    return std::string(name);
}

}  // namespace

// ---- The bridges ---------------------------------------------------------

void KV_LIST_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view OUTPUT_FILE,
                      std::int32_t NAMES_ONLY, std::int32_t& STATUS) {
    UTILITY_PARAMETERS& p = utility_module().PARAMETERS;
    p.DATABASE_NAME = DATABASE;
    p.ACCESS_WORD = ACCESS_WORD;
    // Emptiness is tested first because front() on an empty view is undefined. Only the first
    // character counts, so a blank-padded field with nothing typed lists to the screen.
    if (!OUTPUT_FILE.empty() && OUTPUT_FILE.front() != ' ') {
        p.TO_FILE = 1;
        p.OUTPUT_FILE_NAME = OUTPUT_FILE;
    } else {
        p.TO_FILE = 0;
    }
    p.NAMES_ONLY = NAMES_ONLY;
    // This is the utility of that name, not the dialog, which sits in pavon_databases and is not
    // found from here.
    LIST_DATABASE();
    blank_parameter_words();
    STATUS = cs().ERROR_CODE;
}

void KV_LOAD_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view SOURCE_FILE,
                      std::int32_t DATA_FORMAT, std::int32_t PRESENT_ACTION, std::int32_t& STATUS) {
    UTILITY_PARAMETERS& p = utility_module().PARAMETERS;
    p.DATABASE_NAME = DATABASE;
    p.ACCESS_WORD = ACCESS_WORD;
    p.SOURCE_FILE_NAME = SOURCE_FILE;
    p.PRESENT_ACTION = PRESENT_ACTION;
    // DATA_FORMAT 1 becomes source format 3; 0, or whatever else is passed, becomes 0.
    p.SOURCE_FORMAT = DATA_FORMAT == UPPER_CASE_ONLY ? UPPER_CASE_SOURCE : MIXED_CASE_SOURCE;
    const std::int32_t module = cs().MODULE_NUMBER;
    // The loader runs under the utility module's number. No return statement stands between here
    // and the restoring line, so a failed load also gives the caller its own number back.
    cs().MODULE_NUMBER = UTILITY_MODULE_NUMBER;
    STATUS = 0;
    run_utility_load();
    blank_parameter_words();
    // The error moves into STATUS and the global code is cleared, so a load failure does not
    // linger in the command state.
    if (cs().ERROR_CODE != 0) {
        STATUS = cs().ERROR_CODE;
        cs().ERROR_CODE = 0;
    }
    cs().MODULE_NUMBER = module;
}

void KV_CREATE_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view TITLE,
                        std::int32_t ADD_TO_LIST, std::int32_t& STATUS) {
    UTILITY_PARAMETERS& p = utility_module().PARAMETERS;
    p.DATABASE_NAME = DATABASE;
    p.ACCESS_WORD = ACCESS_WORD;
    p.TITLE = TITLE;
    p.ADD_TO_LIST = ADD_TO_LIST;
    STATUS = 0;
    // The name of an open database (any letter case) is refused before
    // anything is made, as the utility module refuses it.
    p.MATCH_TEXT = p.DATABASE_NAME;
    // This refusal leaves before the common blanking below, so it has to blank the words itself.
    // It also clears the error code, since STATUS alone carries the result.
    if (open_database_named(p.MATCH_TEXT.view(), true) != 0) {
        blank_parameter_words();
        cs().ERROR_CODE = 0;
        STATUS = CREATE_REFUSED;
        return;
    }
    CREATE_DATABASE();
    blank_parameter_words();
    if (cs().ERROR_CODE != 0) {
        STATUS = CREATE_REFUSED;
        cs().ERROR_CODE = 0;
        return;
    }
    // Reached only after a successful creation, and a failure to update the list does not undo it.
    if (ADD_TO_LIST == 1) {
        UTCONF();
        if (cs().ERROR_CODE != 0) {
            STATUS = CREATE_LIST_NOT_UPDATED;
            cs().ERROR_CODE = 0;
        }
    }
}

void KV_MODIFY_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view NEW_ACCESS_WORD,
                        std::string_view NEW_TITLE, std::int32_t& STATUS) {
    UTILITY_PARAMETERS& p = utility_module().PARAMETERS;
    p.DATABASE_NAME = DATABASE;
    p.ACCESS_WORD = ACCESS_WORD;
    p.NEW_ACCESS_WORD = NEW_ACCESS_WORD;
    p.TITLE = NEW_TITLE;
    // The parameters are shared between the utilities' callers, so the flag is set here rather
    // than taken over from an earlier use.
    p.REMOVE_ACCESS_WORD = 0;
    STATUS = 0;
    CHANGE_PASSWORD_AND_TITLE();
    blank_parameter_words();
    if (cs().ERROR_CODE != 0) {
        STATUS = cs().ERROR_CODE;
        cs().ERROR_CODE = 0;
    }
}

// ---- The database list ---------------------------------------------------

std::int32_t GET_DATABASE_NAMES() {
    DATABASE_DIALOG_STATE& d = state();
    const AVAILABLE_DATABASES& a = available_databases();
    // Databases beyond MAX_DATABASES are left out of the dialogs' table, which has no room for
    // them.
    d.COUNT = std::min(a.DATABASE_COUNT, DATABASE_DIALOG_STATE::MAX_DATABASES);
    if (d.COUNT <= 0) {
        d.COUNT = 0;
        KV_INFOBOX("There are no databases available.\r\rMissing or empty kvconfig.txt file.");
        return 1;
    }
    for (std::int32_t i = 1; i <= d.COUNT; ++i) {
        const DATABASE_ENTRY& e = a.DB(static_cast<std::size_t>(i));
        const std::string_view title = e.DB_TITLE.view();
        const std::size_t bar = title.find('|');
        // Only the first bar separates: "A|Steel|2" shows "Steel|2", "Steel" is shown whole, and a
        // title ending in its only bar shows nothing.
        d.TITLES(i) = bar == std::string_view::npos ? title : title.substr(bar + 1);
        // The capitals do not reach the utilities through chosen_database, which takes the name
        // from the available databases instead.
        d.NAMES(i) = UPPER_CASE(e.DB_NAME.view());
    }
    return 0;
}

void GET_DBASE_DISPLAY_NAMES(DatabaseDisplayLines& LINES, std::int32_t& WIDTH, std::int32_t LINE_LENGTH) {
    const DATABASE_DIALOG_STATE& d = state();
    std::size_t n = 0, t = 0;
    for (std::int32_t i = 1; i <= d.COUNT; ++i) {
        n = std::max(n, d.NAMES(i).length());
        t = std::max(t, d.TITLES(i).length());
    }
    // A negative LINE_LENGTH counts as 0 and a large one is cut to what an element of LINES holds,
    // so 200 becomes 105.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(LINE_LENGTH, 0)),
                                                     DISPLAY_LINE_LENGTH);
    for (std::int32_t i = 1; i <= d.COUNT; ++i) {
        std::string line = std::string(d.NAMES(i).view().substr(0, n)) + " : " + d.TITLES(i).trimmed_str();
        if (line.size() > length) line.resize(length);
        LINES(static_cast<std::size_t>(i)) = line;
    }
    // With a longest name of 8 and a longest title of 30, a full line takes 8 + 3 + 30 = 41
    // characters and WIDTH is 42.
    WIDTH = static_cast<std::int32_t>(n + t + 4);
}

// ---- The dialogs ---------------------------------------------------------

namespace pavon_databases {

// Shows the dialog again after each failed listing until one succeeds or the user leaves. The
// lines are built once and the layout on each pass; the choice and the options live in the shared
// state and carry over, apart from the access word.
int LIST_DATABASE() {
    DATABASE_DIALOG_STATE& d = state();
    d.ACCESS_WORD.blank();
    DatabaseDisplayLines lines{};
    std::int32_t width = 0;
    if (!database_lines(lines, width)) return CALLBACK_KEEP;
    for (;;) {
        DialogLayout dialog;
        dialog.caption = "List Database Contents";
        dialog.on_help_key = LIST_DB_HELP;
        add_database_list(dialog.controls, lines, width);
        add_buttons(dialog.controls, {ok_button(), cancel_button(), button("Options...", LIST_DB_OPTIONS),
                                      button("Help", LIST_DB_HELP)});
        if (window_layer().run_dialog(dialog) != DIALOG_OK) return CALLBACK_KEEP;
        show_output_window();
        std::int32_t status = 0;
        KV_LIST_DATABASE(chosen_database(), d.ACCESS_WORD.view(), d.LISTING_FILE.view(), d.NAMES_ONLY == 1 ? 1 : 0,
                         status);
        // Blanked after a failure too, so a second try needs the word entered again under Options.
        d.ACCESS_WORD.blank();
        if (succeeded(status, "listing")) return CALLBACK_KEEP;
    }
}

// Edits copies of the settings, so Cancel leaves them as they were. CALLBACK_KEEP is returned
// either way, which keeps the List dialog open.
int LIST_DB_OPTIONS() {
    DATABASE_DIALOG_STATE& d = state();
    std::int32_t names_and_data = d.NAMES_AND_DATA, names_only = d.NAMES_ONLY;
    FText<80> word = d.ACCESS_WORD;
    // The name as typed, so that one longer than the utilities hold is
    // refused rather than cut to the name of another file.
    std::string file = d.LISTING_FILE.trimmed_str();
    // The binding refers to the local string, which is still alive because run_dialog returns
    // before this function does. Trailing blanks go at each store, so they do not count towards
    // the length checked on OK.
    const TextBinding file_field{&file, [&file] { return file; },
                                 [&file](std::string_view v) { file = std::string(trim_right(v)); }};
    constexpr std::size_t longest = decltype(DATABASE_DIALOG_STATE::LISTING_FILE)::WIDTH;
    const WinCallback accept = [&file] {
        if (file.size() <= longest) return CALLBACK_CLOSE;
        KV_ERRORBOX("The output filename is longer than " + whole_number_text(static_cast<std::int32_t>(longest)) +
                    " characters.");
        return CALLBACK_KEEP;
    };
    DialogLayout dialog;
    dialog.caption = "Database Listing Options";
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back(dialog_group("Output Format"));
    c.push_back(dialog_radio("Unary names and data", names_and_data, 1));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Unary names only", names_only, 1));
    c.push_back(dialog_group_end());
    add_field_group(c, "Database Password", masked_field(bind_text(word), 25));
    add_field_group(c, "Output Filename", dialog_field(file_field, 25));
    add_buttons(c, {ok_button(accept), cancel_button()});
    if (window_layer().run_dialog(dialog) == DIALOG_OK) {
        d.NAMES_AND_DATA = names_and_data;
        d.NAMES_ONLY = names_only;
        d.ACCESS_WORD = word;
        d.LISTING_FILE = file;
    }
    // Only the local copy is blanked here; after OK the word stays in the shared state until the
    // listing has used it.
    word.blank();
    return CALLBACK_KEEP;
}

// Unlike in the List dialog, the work is done by LOAD_DB_OK while the dialog is still open, and
// its return value decides whether the dialog closes. A failed try can thus keep the file name and
// the choice in place, and the result of run_dialog is not needed.
int LOAD_DATABASE() {
    DATABASE_DIALOG_STATE& d = state();
    // Each opening starts with no file, mixed case and duplicates ignored; what Options changes
    // lasts until the dialog is opened again.
    d.LOADING_FILE.blank();
    d.DATA_FORMAT = 0;
    d.PRESENT_ACTION = IGNORE_NEW;
    DatabaseDisplayLines lines{};
    std::int32_t width = 0;
    if (!database_lines(lines, width)) return CALLBACK_KEEP;
    DialogLayout dialog;
    dialog.caption = "Add New Data to Database";
    dialog.on_help_key = LOAD_DB_HELP;
    add_database_list(dialog.controls, lines, width);
    add_field_group(dialog.controls, "Loading File", dialog_field(bind_text(d.LOADING_FILE), 30));
    add_buttons(dialog.controls, {ok_button(LOAD_DB_OK), cancel_button(), button("Options...", LOAD_DB_OPTIONS),
                                  button("Help", LOAD_DB_HELP)});
    window_layer().run_dialog(dialog);
    return CALLBACK_KEEP;
}

int LOAD_DB_OPTIONS() {
    DATABASE_DIALOG_STATE& d = state();
    FText<80> word = d.ACCESS_WORD;
    // One stored number is spread over a flag per radio button: format 0 gives kalvor 1 and upper
    // 0, and action 2 gives ignore 1 with append and overwrite 0.
    std::int32_t kalvor = d.DATA_FORMAT == 0 ? 1 : 0, upper = 1 - kalvor;
    std::int32_t append = d.PRESENT_ACTION == APPEND_NEW ? 1 : 0, ignore = d.PRESENT_ACTION == IGNORE_NEW ? 1 : 0,
                 overwrite = d.PRESENT_ACTION == OVERWRITE ? 1 : 0;
    DialogLayout dialog;
    dialog.caption = "Database Loading Options";
    std::vector<DialogControl>& c = dialog.controls;
    add_field_group(c, "Database Password", masked_field(bind_text(word), 25));
    c.push_back(dialog_group("Data Format"));
    c.push_back(dialog_radio("KALVOR", kalvor, 1));
    c.push_back(dialog_radio("Upper case only", upper, 1));
    c.push_back(dialog_group_end());
    c.push_back(dialog_group("Option for Duplicate Items"));
    c.push_back(dialog_radio("Keep existing data and ignore new data", ignore, 2));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Keep existing data and append new data", append, 2));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Overwrite existing data with new data", overwrite, 2));
    c.push_back(dialog_group_end());
    add_buttons(c, {ok_button(), cancel_button()});
    if (window_layer().run_dialog(dialog) == DIALOG_OK) {
        d.DATA_FORMAT = upper == 1 ? UPPER_CASE_ONLY : 0;
        // Turns the flags back into one number; if none is set, PRESENT_ACTION keeps its value.
        if (append == 1) d.PRESENT_ACTION = APPEND_NEW;
        else if (ignore == 1) d.PRESENT_ACTION = IGNORE_NEW;
        else if (overwrite == 1) d.PRESENT_ACTION = OVERWRITE;
        d.ACCESS_WORD = word;
    }
    word.blank();
    return CALLBACK_KEEP;
}

int LOAD_DB_OK() {
    DATABASE_DIALOG_STATE& d = state();
    show_output_window();
    // Checked before the bridge runs and the word is blanked, so an access word entered under
    // Options is still there once a file is named.
    if (d.LOADING_FILE.is_blank()) {
        KV_ERRORBOX("No database load file specified.");
        return CALLBACK_KEEP;
    }
    std::int32_t status = 0;
    KV_LOAD_DATABASE(chosen_database(), d.ACCESS_WORD.view(), d.LOADING_FILE.view(), d.DATA_FORMAT, d.PRESENT_ACTION,
                     status);
    d.ACCESS_WORD.blank();
    // Failures after which the user may correct an entry and try again keep the dialog open.
    // Refused datasets close it, because the load did run and the details are in the output window
    // or the error file.
    switch (status) {
        case 0: return CALLBACK_CLOSE;
        case LOAD_ACCESS_REFUSED: KV_ERRORBOX(WORD_REFUSED); return CALLBACK_KEEP;
        case LOAD_FILES_CANNOT_BE_OPENED:
            KV_ERRORBOX("The database load file specified cannot be found.");
            return CALLBACK_KEEP;
        case LOAD_DATASETS_REFUSED:
            KV_ERRORBOX("There were errors loading this file.\rSee the Standard Output Window or the file 'kvload.err' "
                        "for details.");
            return CALLBACK_CLOSE;
        default:
            KV_ERRORBOX("Error loading database.\r(error code " + whole_number_text(status) + ")");
            return CALLBACK_KEEP;
    }
}

// The fields write straight into the shared state. After a failure both access words are blank
// again, while the new title and the chosen database remain for the next try.
int MODIFY_DATABASE() {
    DATABASE_DIALOG_STATE& d = state();
    d.ACCESS_WORD.blank();
    d.NEW_ACCESS_WORD.blank();
    d.NEW_TITLE.blank();
    DatabaseDisplayLines lines{};
    std::int32_t width = 0;
    if (!database_lines(lines, width)) return CALLBACK_KEEP;
    for (;;) {
        DialogLayout dialog;
        dialog.caption = "Modify Database Properties";
        dialog.on_help_key = MODIFY_DB_HELP;
        std::vector<DialogControl>& c = dialog.controls;
        add_database_list(c, lines, width);
        c.push_back(dialog_group("Change Password"));
        c.push_back(dialog_text("Old"));
        DialogControl old_word = masked_field(bind_text(d.ACCESS_WORD), 25);
        old_word.column = 6;  // the two fields line up at a tab stop
        c.push_back(old_word);
        c.push_back(dialog_new_line());
        c.push_back(dialog_text("New"));
        DialogControl new_word = masked_field(bind_text(d.NEW_ACCESS_WORD), 25);
        new_word.column = 6;
        c.push_back(new_word);
        c.push_back(dialog_group_end());
        add_field_group(c, "New Database Title", dialog_field(bind_text(d.NEW_TITLE), 35));
        add_buttons(c, {ok_button(), cancel_button(), button("Help", MODIFY_DB_HELP)});
        if (window_layer().run_dialog(dialog) != DIALOG_OK) {
            d.ACCESS_WORD.blank();
            d.NEW_ACCESS_WORD.blank();
            return CALLBACK_KEEP;
        }
        std::int32_t status = 0;
        KV_MODIFY_DATABASE(chosen_database(), d.ACCESS_WORD.view(), d.NEW_ACCESS_WORD.view(), d.NEW_TITLE.view(),
                           status);
        d.ACCESS_WORD.blank();
        d.NEW_ACCESS_WORD.blank();
        if (succeeded(status, "modifying")) return CALLBACK_KEEP;
    }
}

// Makes one attempt: a failure shows its box after the dialog has ended, and the next opening
// starts with blank entries. The access word is blanked on OK and Cancel alike.
int CREATE_NEW_DATABASE() {
    DATABASE_DIALOG_STATE& d = state();
    d.CREATE_NAME.blank();
    d.CREATE_TITLE.blank();
    d.CREATE_ACCESS_WORD.blank();
    DialogLayout dialog;
    dialog.caption = "Create New Database";
    dialog.on_help_key = NEW_DB_HELP;
    std::vector<DialogControl>& c = dialog.controls;
    add_field_group(c, "Name", dialog_field(bind_text(d.CREATE_NAME), 30));
    add_field_group(c, "Title", dialog_field(bind_text(d.CREATE_TITLE), 30));
    add_field_group(c, "Password", masked_field(bind_text(d.CREATE_ACCESS_WORD), 30));
    add_buttons(c, {ok_button(), cancel_button(), button("Help", NEW_DB_HELP)});
    const bool ok = window_layer().run_dialog(dialog) == DIALOG_OK;
    if (ok) {
        // Entered in the database list of no folder: open for this run.
        std::int32_t status = 0;
        KV_CREATE_DATABASE(d.CREATE_NAME.view(), d.CREATE_ACCESS_WORD.view(), d.CREATE_TITLE.view(), 0, status);
        if (status == CREATE_REFUSED) KV_ERRORBOX("Unable to create database.\r\rPerhaps it already exists ?");
        if (status == CREATE_LIST_NOT_UPDATED)
            KV_ERRORBOX("Unable to update kvconfig.txt file.\r\rDoes it exist in the current working directory.");
    }
    d.CREATE_ACCESS_WORD.blank();
    return CALLBACK_KEEP;
}

// The dialogs that list databases read the available ones afresh at each opening, so no list has
// to be refreshed here.
int ADD_DATABASE_TO_LIST() {
    FileDialogLayout chooser;
    chooser.title = "Select Database to Add... ";
    chooser.filters = {FileFilter{"KALVOR Database", "*.dbs;*.dbsx"}};
    chooser.initial_folder = front_end_state().WORKING_FOLDER.trimmed_str();
    chooser.must_exist = true;
    std::string chosen;
    if (!window_layer().choose_file(chooser, chosen) || trim_right(chosen).empty()) return CALLBACK_KEEP;
    std::int32_t failed = 0;
    // The opening takes a base path, so a chosen "Steel.dbsx" is handed over as "Steel" with its
    // folder unchanged. The outcome comes back in failed, where 0 means success.
    OPEN_DATABASE(without_database_extension(chosen), failed, 0);
    if (failed != 0) KV_ERRORBOX("Error adding database (code=" + whole_number_text(failed) + ")");
    return CALLBACK_KEEP;
}

}  // namespace pavon_databases

}  // namespace kv
