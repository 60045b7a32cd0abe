/*
 * Lets the user set up a plot of a thermodynamic function and runs it as a scripted session of the
 * character interface. The dialog's controls are bound directly to one settings object, which
 * outlives the dialog and so keeps the entries for the next opening. Plot turns those settings
 * into command lines, writes them to a temporary macro file, runs a session on that file and then
 * deletes it. INITIALISE_THERMOTAB has to run before the dialog opens, since it fills the
 * drop-down texts.
 */
#include "windowed32/function_plot_dialog.h"

#include <string>

#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"
#include "windowed32/action_log.h"
#include "windowed32/database_dialogs.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"

namespace kv {
namespace {

/// The main-menu word of the tables module.
constexpr std::string_view TABLES_MODULE_WORD = "Tables";
/// Characters of the dialog's buttons.
constexpr std::int32_t BUTTON_WIDTH = 6;

// The order of these command words must match the rows that INITIALISE_THERMOTAB puts in the
// drop-downs, because a row number picks the word: function row 2 shows "G" and gives "g-hser".
constexpr std::string_view TEMPERATURE_WORDS[] = {"k", "c"};
constexpr std::string_view ENERGY_WORDS[] = {"joule", "cal"};
constexpr std::string_view PRESSURE_WORDS[] = {"pa", "bar", "atm"};
constexpr std::string_view FUNCTION_WORDS[] = {"cp", "g-hser", "h-hser", "s", "beta"};

/// Entry K (1-based) of WORDS, the first when K is out of range.
template <std::size_t N>
std::string word(const std::string_view (&words)[N], std::int32_t k) {
    // K is 1-based and the array 0-based: with three pressure words, 3 gives "atm", while 0 or 4
    // falls back to "pa".
    return std::string(words[k >= 1 && static_cast<std::size_t>(k) <= N ? k - 1 : 0]);
}

// Each temperature gets a record of its own, a 16-column field with eight decimals.
std::string temperature_line(double t) { return write_record("(E16.8)", {t}); }

// The start and end markers must enclose the group's controls, so INSIDE is moved in between them;
// the closing new line puts the next group on a fresh row.
void add_group(std::vector<DialogControl>& controls, std::string label, std::vector<DialogControl> inside) {
    controls.push_back(dialog_group(std::move(label)));
    for (DialogControl& c : inside) controls.push_back(std::move(c));
    controls.push_back(dialog_group_end());
    controls.push_back(dialog_new_line());
}

/// The database named by the drop-down's row; blank when it names none.
std::string chosen_database() {
    // The row is tested against the current count, so an empty table gives a blank name instead of
    // reading an unused entry.
    const DATABASE_DIALOG_STATE& d = front_end_state().DATABASES;
    const std::int32_t k = thermotab_settings().DATABASE;
    return k >= 1 && k <= d.COUNT ? d.NAMES(k).trimmed_str() : std::string();
}

}  // namespace

THERMOTAB_SETTINGS& thermotab_settings() {
    static THERMOTAB_SETTINGS s;
    return s;
}

// Assigning a fresh object first discards all earlier entries, including the dialog's open flag,
// so the lists have to be filled after it.
void INITIALISE_THERMOTAB() {
    THERMOTAB_SETTINGS& s = thermotab_settings();
    s = THERMOTAB_SETTINGS{};
    const char* functions[] = {"Cp", "G", "H", "S", "Beta"};
    for (int i = 1; i <= 5; ++i) s.FUNCTIONS(i) = functions[i - 1];
    s.ENERGY_UNITS(1) = "Joules";
    s.ENERGY_UNITS(2) = "calories";
    s.TEMPERATURE_UNITS(1) = "Kelvin";
    s.TEMPERATURE_UNITS(2) = "Celsius";
    s.PRESSURE_UNITS(1) = "Pa";
    s.PRESSURE_UNITS(2) = "bar";
    s.PRESSURE_UNITS(3) = "atm";
    s.RESULTS_FILE = "Thermotab_Results.txt";
}

// Builds the session's input in the order it is read. The unit commands come before the numbers,
// which are written as entered with no conversion here: with Celsius chosen, " quant temp c !"
// precedes the unchanged minimum, maximum and step. Those three records answer "step temp", and
// the " !" after them ends that command.
std::vector<std::string> thermotab_macro_lines(const THERMOTAB_SETTINGS& S, std::string_view DATABASE) {
    std::vector<std::string> lines = {
        std::string(TABLES_MODULE_WORD),
        // "all_default": the substances defined next come from this database.
        "use_database " + std::string(DATABASE) + " all_default !",
        "def equ '" + S.SUBSTANCE.trimmed_str() + "' !",
        "tabulate file '" + S.RESULTS_FILE.trimmed_str() + "' !",
        "quant temp " + word(TEMPERATURE_WORDS, S.TEMPERATURE_UNIT) + " !",
        "quant energy " + word(ENERGY_WORDS, S.ENERGY_UNIT) + " !",
        "quant pressure " + word(PRESSURE_WORDS, S.PRESSURE_UNIT) + " !",
        "step temp",
    };
    // Only the commands gathered so far get a leading blank; the temperature records added below
    // keep their fixed columns.
    for (std::string& l : lines) l = " " + l;
    lines.push_back(temperature_line(S.T_MIN));
    lines.push_back(temperature_line(S.T_MAX));
    lines.push_back(temperature_line(S.T_STEP));
    // The lone " !" already starts with a blank and is kept as it is; the other commands gain one.
    for (const std::string& l : {std::string(" !"), "set press" + write_list({S.PRESSURE}) + " !",
                                 "plot y " + word(FUNCTION_WORDS, S.FUNCTION) + " !", std::string("plot ter y !"),
                                 std::string("go"), std::string("return"), std::string("exit")})
        lines.push_back(l.front() == ' ' ? l : " " + l);
    return lines;
}

// Opens the dialog, or raises the one already open, so that two dialogs never edit the same
// settings.
int CALL_THERMOTAB() {
    THERMOTAB_SETTINGS& s = thermotab_settings();
    WindowLayer& ui = window_layer();
    if (s.DIALOG_OPEN == 1) {
        ui.bring_to_top(s.HANDLE);
        return CALLBACK_KEEP;
    }
    // The drop-down lists the databases available now.
    if (GET_DATABASE_NAMES() != 0) return CALLBACK_KEEP;
    // The list binding keeps a reference to the count, so this must refer to the lasting state; a
    // local copy would be gone when the function returns.
    const std::int32_t& databases = front_end_state().DATABASES.COUNT;
    // The table may have shrunk since the last opening: row 5 of a list that now has 3 goes back
    // to row 1.
    if (s.DATABASE < 1 || s.DATABASE > databases) s.DATABASE = 1;

    DialogLayout d;
    d.caption = "Plot Thermodynamic Function";
    d.no_system_menu = true;
    d.in_frame = true;
    std::vector<DialogControl>& c = d.controls;
    add_group(c, "Enter substance or equation", {dialog_field(bind_text(s.SUBSTANCE), 35)});
    // Static for the same reason: the bindings refer to these counts after this call has ended.
    static const std::int32_t functions = 5, energies = 2, temperatures = 2, pressures = 3;
    add_group(c, "Thermodynamic Function to Plot",
              {dialog_choice(bind_rows(s.FUNCTIONS, functions), s.FUNCTION, 8), dialog_text("Energy units"),
               dialog_choice(bind_rows(s.ENERGY_UNITS, energies), s.ENERGY_UNIT, 8)});
    add_group(c, "Temperature Range",
              {dialog_text("Min"), dialog_number(s.T_MIN, 8), dialog_text("Max"), dialog_number(s.T_MAX, 8),
               dialog_text("Step"), dialog_number(s.T_STEP, 8), dialog_text("Units"),
               dialog_choice(bind_rows(s.TEMPERATURE_UNITS, temperatures), s.TEMPERATURE_UNIT, 7)});
    add_group(c, "Pressure",
              {dialog_number(s.PRESSURE, 10), dialog_choice(bind_rows(s.PRESSURE_UNITS, pressures), s.PRESSURE_UNIT, 4)});
    add_group(c, "Database",
              {dialog_choice(bind_rows(front_end_state().DATABASES.NAMES, databases), s.DATABASE, 20)});
    add_group(c, "Results File Name", {dialog_field(bind_text(s.RESULTS_FILE), 15)});
    DialogControl plot = dialog_button("Plot", BUTTON_WIDTH, THERMOTAB_PLOT);
    plot.default_button = true;
    plot.right = true;
    DialogControl cancel = dialog_button("Cancel", BUTTON_WIDTH, THERMOTAB_WIN_CLOSE);
    cancel.cancel_button = true;
    c.push_back(plot);
    c.push_back(cancel);
    d.on_close = THERMOTAB_WIN_CLOSE;
    // Set before opening because the layout takes this flag as its keep-open control, and the test
    // at the top relies on it.
    s.DIALOG_OPEN = 1;
    d.keep_open = &s.DIALOG_OPEN;
    s.HANDLE = ui.open_dialog(d);
    return CALLBACK_KEEP;
}

// Clearing the flag is what lets the next CALL_THERMOTAB build a new dialog.
int THERMOTAB_WIN_CLOSE() {
    thermotab_settings().DIALOG_OPEN = 0;
    return CALLBACK_CLOSE;
}

// Checks the entries, writes the macro, runs it and restores the menus. The dialog stays open
// after a run, so another plot can follow; only a macro file that cannot be opened closes it.
int THERMOTAB_PLOT() {
    THERMOTAB_SETTINGS& s = thermotab_settings();
    FRONT_END_STATE& f = front_end_state();
    if (s.SUBSTANCE.is_blank()) {
        KV_INFOBOX("Please enter a substance or equation.");
        return CALLBACK_KEEP;
    }
    // The texts go into quoted commands: a quote or a control character would change them.
    if (!replayable_text("The substance or equation", s.SUBSTANCE.view()) ||
        !replayable_text("The results file name", s.RESULTS_FILE.view()))
        return CALLBACK_KEEP;

    FText<260> macro;
    GET_TEMP_FNAME(macro);
    const std::string name = macro.trimmed_str();
    int unit = 0;
    // KALVOR_FXOPEN returns true on failure, and a blank name is caught before it is tried.
    if (name.empty() || KALVOR_FXOPEN(unit, name, "SU")) {
        KV_ERRORBOX("Cannot open the start macro '" + name + "', in thermotab_plot");
        if (!name.empty()) delete_file(name);
        s.DIALOG_OPEN = 0;
        return CALLBACK_CLOSE;
    }
    // The unit is closed before the session starts, so the macro is complete on disk when it is
    // read.
    for (const std::string& line : thermotab_macro_lines(s, chosen_database())) unit_write_line(unit, line);
    FILE_CLOSE(unit);

    if (f.OUTPUT_WINDOW_FLAG == 0) CREATE_STDOUT();
    // The flag is tested again because CREATE_STDOUT may not have produced a window; without one
    // the run is dropped and the macro removed.
    if (f.OUTPUT_WINDOW_FLAG == 0) {
        delete_file(name);
        return CALLBACK_KEEP;
    }
    run_character_session("Thermotab Calculation", "", name);
    // The macro is deleted only after the session has returned, as the session is given its name.
    delete_file(name);

    WindowLayer& ui = window_layer();
    f.OUTPUT_WINDOW_TITLE = "Output";
    ui.refresh(&f.OUTPUT_WINDOW_TITLE);
    show_output_window();
    MENU_FLAGS& m = f.MENUS;
    // Close alone is greyed, the other listed items are enabled, and each flag is refreshed so
    // that the menu shows its new value.
    for (std::int32_t* flag : {&m.FILE, &m.TOOLS, &m.WINDOW, &m.HELP, &m.NEW, &m.OPEN, &m.SAVE_AS, &m.PRINT, &m.EXIT,
                               &m.CONTEXT_HELP, &m.CLOSE}) {
        *flag = flag == &m.CLOSE ? 0 : 1;
        ui.refresh(flag);
    }
    return CALLBACK_KEEP;
}

}  // namespace kv
