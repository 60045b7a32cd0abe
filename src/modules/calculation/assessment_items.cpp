/*
 * Drives the optimisation menu and the records that surround a run. optimise_item edits a working
 * copy of the settings, stores it on Go, and then either plays the experiment file once as a macro
 * or notes the start values, fills the run record and calls run_optimisation. After such a run it
 * writes a macro of commands that sets up the same data file, parameters and application
 * variables. restore_run_pressure and restore_start_values put back what was noted before the run,
 * so they depend on that set-up having taken place.
 */
#include "modules/calculation/assessment_items.h"

#include <cmath>
#include <string>

#include "datafile/reader_tables.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/units_dates.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "modules/calculation/assessment_reports.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/modify_command.h"
#include "modules/calculation/module_hooks.h"
#include "modules/calculation/module_state.h"
#include "platform/filesystem.h"

namespace kv {

ASSESSMENT_RUN_RECORD& assessment_run_record() {
    static ASSESSMENT_RUN_RECORD record;
    return record;
}

namespace {

constexpr int OPTIMISE_MENU = 148;
constexpr int METHOD_MENU = 149;
constexpr int NUMBER_MENU = 167;
constexpr int MONITOR_MENU = 168;
// The values are the item numbers that the menu returns, so they have to follow its order. GO must
// stay the highest, because optimise_item uses it as the upper bound.
enum OptimiseItem : int { METHOD = 1, MONITOR = 2, EVALUATIONS = 3, REDRAW = 4, TOLERANCE = 5, GO = 6 };

constexpr int SETUP_NOT_OPENED = 8063;
// Serves both as the ERROR_CODE that start_experiment_file leaves and as the message that
// run_experiments_once shows.
constexpr int EXPERIMENT_NOT_RUN = 8064;
constexpr std::string_view SETUP_MACRO = "def.mac";
/// The longest experiment file name the DEFINE DATA line carries.
constexpr std::size_t LONGEST_EXPERIMENT_NAME = 79;

/// A number read on menu 151; false for anything else.
bool number_of(std::string_view prompt, double& value) {
    ModuleMenu menu;
    if (!fetch_menu(NUMBER_MENU, prompt, menu)) return false;
    const MenuAnswer a = read_menu_answer(menu);
    if (!a.is_number()) return false;
    value = a.value;
    return true;
}

/// The settings of menu 148, edited on working values and stored by Go.
struct Settings {
    // The field order matters, because of() fills the struct by position. Three fields sit in
    // module state under quite different names: evaluations in MAX_ITERATIONS, redraw in
    // SECOND_WHOLE_NUMBER and graph in EVALUATION_LIMIT.
    std::int32_t method, monitor, evaluations, redraw;
    LOGICAL graph;
    double tolerance;
    static Settings of(const MODULE_STATE& m) {
        return {m.OPTIMISATION_METHOD, m.MONITOR_MODE, m.MAX_ITERATIONS, m.SECOND_WHOLE_NUMBER, m.EVALUATION_LIMIT,
                m.OPTIMISATION_TOLERANCE};
    }
    void store(MODULE_STATE& m) const {
        m.OPTIMISATION_METHOD = method;
        m.MONITOR_MODE = monitor;
        m.MAX_ITERATIONS = evaluations;
        m.SECOND_WHOLE_NUMBER = redraw;
        m.EVALUATION_LIMIT = graph;
        m.OPTIMISATION_TOLERANCE = tolerance;
    }
};

// Changes S for an acceptable answer; a wrong kind of answer or a value out of range leaves the
// setting as it was.
void edit(int item, std::string_view prompt, Settings& s) {
    double x = 0.0;
    if (item == METHOD) {
        ModuleMenu menu;
        if (!fetch_menu(METHOD_MENU, prompt, menu)) return;
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_keyword() && a.item >= 1 && a.item <= 3) s.method = a.item;
    } else if (item == MONITOR) {
        ModuleMenu menu;
        if (!fetch_menu(MONITOR_MENU, prompt, menu)) return;
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_number()) {
            s.monitor = static_cast<std::int32_t>(std::lround(a.value));
            // The graph switch is derived from the level, so the two have to be set together, here
            // and in the keyword branch.
            s.graph = to_logical(s.monitor > PROGRESS_GRAPH_LEVEL);
        } else if (a.item == 1 || a.item == 2) {
            s.monitor = a.item == 1 ? PROGRESS_GRAPH_MODE : 0;
            s.graph = to_logical(a.item == 1);
        }
    } else if (!number_of(prompt, x)) {
        return;
    } else if (item == EVALUATIONS) {
        // 0 is accepted and has a meaning of its own: optimise_item then plays the experiment file
        // once instead of optimising. An answer of 0.4 also rounds to 0.
        if (x >= 0.0) s.evaluations = static_cast<std::int32_t>(std::lround(x));
    } else if (item == REDRAW) {
        // The rounded value is tested, so 0.5 becomes 1 and is accepted while 0.4 is refused.
        if (std::lround(x) >= 1) s.redraw = static_cast<std::int32_t>(std::lround(x));
    } else if (item == TOLERANCE) {
        if (x > 0.0) s.tolerance = x;
    }
}

/// The experiment file once as a macro of the module, the store emptied.
void run_experiments_once() {
    EXPERIMENT_STORE& e = experiment_store();
    // The count and sums are reset before the file is opened, so that nothing from an earlier pass
    // is added to this one.
    e.COUNT = 0;
    e.SUM_OF_SQUARES = 0.0;
    e.SUM_OF_WEIGHTS = 0.0;
    e.PENALISED_COUNT = 0;
    if (!start_experiment_file(module_state().EXPERIMENT_FILE_NAME.view())) {
        show_message_line(EXPERIMENT_NOT_RUN);
        command_state().ERROR_CODE = 0;
    }
}

/// A text that a quoted command word may carry: no quote, no control character.
bool quotable(std::string_view text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there, count as
    // less than 32 and make names with accented letters unquotable.
    for (const char c : text)
        if (c == '\'' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
}

void left_out(std::string_view what) {
    screen_free("WARNING: " + std::string(what) +
                " holds a quote or a control character - it is not written to the set-up macro");
}

/// NAME relative to the current folder when it lies there, else NAME: the
/// set-up macro's form of a whole name too long for it, which replays from
/// that folder.
std::string in_current_folder(const std::string& name) {
    // The slash at the end keeps "/w/run2/a.dat" from matching the folder "/w/run", while
    // "/w/run/a.dat" becomes "a.dat". The length test covers an empty folder name, for which "/"
    // alone would strip the first slash of an absolute name.
    const std::string here = current_folder() + "/";
    return here.size() > 1 && name.starts_with(here) ? name.substr(here.size()) : name;
}

void left_out_long(std::string_view what) {
    screen_free("WARNING: " + std::string(what) +
                " makes the command too long to be read back - it is not written to the set-up macro");
}

}  // namespace

// Copies into the run record what belongs to the start of a run: the item text, module, chosen
// databases, the open databases with their units, and the pressure and volume conditions. Of the
// pressure and volume lists the first entry is kept. Details of an earlier replay are cleared, so
// this has to be called anew for a new run.
void SET_UP_OBJECTIVE_FUNCTION(std::string_view ITEM_TEXT, const CHOSEN_DATABASES& CHOSEN, std::int32_t MODULE) {
    ASSESSMENT_RUN_RECORD& r = assessment_run_record();
    const AVAILABLE_DATABASES& a = available_databases();
    r.ITEM_TEXT = ITEM_TEXT;
    r.MODULE = MODULE;
    r.CHOSEN = CHOSEN;
    // Limits the count to 0..MAX_DATABASES before it controls the copy loop.
    r.DATABASE_COUNT = a.DATABASE_COUNT < 0 ? 0 : a.DATABASE_COUNT > MAX_DATABASES ? MAX_DATABASES : a.DATABASE_COUNT;
    for (int k = 1; k <= r.DATABASE_COUNT; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const DATABASE_ENTRY& d = a.DB(i);
        r.DATABASE_NAME(i) = d.DB_NAME;
        r.DATABASE_RECORD_LENGTH(i) = d.RECORD_LENGTH;
        r.DATABASE_UNITS(i) = {d.INDEX_UNIT, d.DATA_UNIT};
    }
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    r.PRESSURE_KEPT = KV_TRUE;
    r.CALC_PRESSURE = c.CALC_PRESSURE;
    r.PRESSURE = c.PRESSURE_LIST(1);
    r.NUMBER_OF_PRESSURES = c.NUMBER_OF_PRESSURES;
    r.CALC_GAS_VOLUME = c.CALC_GAS_VOLUME;
    r.GAS_VOLUME = c.GAS_VOLUME_LIST(1);
    r.NUMBER_OF_VOLUMES = c.NUMBER_OF_VOLUMES;
    r.PRESSURE_VOLUME_SWITCH = c.PRESSURE_VOLUME_SWITCH;
    r.SAVED_PRESSURE = c.SAVED_PRESSURE;
    r.REPLAY_TAKEN = KV_FALSE;
    r.REPLAY_LOADED_FILE_NAME.blank();
}

// The reverse of the pressure part of SET_UP_OBJECTIVE_FUNCTION: the same eight values go back, so
// a condition added there has to be added here too. The record is not changed, which allows
// repeated calls. Without a kept pressure the conditions stay untouched.
void restore_run_pressure() {
    const ASSESSMENT_RUN_RECORD& r = assessment_run_record();
    if (!is_true(r.PRESSURE_KEPT)) return;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.CALC_PRESSURE = r.CALC_PRESSURE;
    c.PRESSURE_LIST(1) = r.PRESSURE;
    c.NUMBER_OF_PRESSURES = r.NUMBER_OF_PRESSURES;
    c.CALC_GAS_VOLUME = r.CALC_GAS_VOLUME;
    c.GAS_VOLUME_LIST(1) = r.GAS_VOLUME;
    c.NUMBER_OF_VOLUMES = r.NUMBER_OF_VOLUMES;
    c.PRESSURE_VOLUME_SWITCH = r.PRESSURE_VOLUME_SWITCH;
    c.SAVED_PRESSURE = r.SAVED_PRESSURE;
}

// On success the unit stays open and is handed to the new macro level. Names that start with "$",
// "ed " or "ED " are refused.
bool start_experiment_file(std::string_view NAME) {
    COMMAND_STATE& cs = command_state();
    const std::string_view name = trim_right(NAME);
    const bool command = name.starts_with("$") || name.starts_with("ed ") || name.starts_with("ED ");
    int unit = 0;
    // The depth is tested before the file is opened, so that no unit is left open without a macro
    // level to hold it.
    if (!command && !name.empty() && cs.MACRO_DEPTH < COMMAND_STATE::MAX_MACRO_DEPTH) {
        FILE_OPEN(unit, name, "SOR");
        if (cs.ERROR_CODE == 0) {
            open_macro_level(unit);
            return true;
        }
    }
    // Replaces whatever code FILE_OPEN left, so callers see one code for an empty name, a refused
    // name, a full macro stack and a file that does not open.
    cs.ERROR_CODE = EXPERIMENT_NOT_RUN;
    return false;
}

void optimise_item(std::string_view ITEM_TEXT) {
    COMMAND_STATE& cs = command_state();
    MODULE_STATE& m = module_state();
    Settings s = Settings::of(m);
    for (;;) {
        ModuleMenu menu;
        if (!fetch_menu(OPTIMISE_MENU, ITEM_TEXT, menu)) {
            show_message_line(cs.ERROR_CODE);
            cs.ERROR_CODE = 0;
            return;
        }
        const std::int32_t item = read_menu_keyword(menu);
        if (item == GO) break;
        // Leaving without Go returns before store(), which discards the edits made in this call.
        if (item < METHOD || item > GO) return;
        edit(item, menu.text(item), s);
    }
    s.store(m);
    // Set ahead of the branch below, so a single pass renews the stamp too; write_setup_macro
    // prints it in the first line.
    assessment_run_record().STAMP = datime_ex_text();
    if (m.MAX_ITERATIONS == 0) return run_experiments_once();

    const MODIFIED_PARAMETERS& list = modified_parameters();
    for (int p = 1; p <= committed_parameter_count(); ++p) {
        const MODIFIED_PARAMETER& slot = list.SLOT(static_cast<std::size_t>(p));
        // Taken before the run as whole values, not offsets: a file value of 100 with an offset of
        // 5 is kept as 105.
        m.PARAMETER_START_VALUE(static_cast<std::size_t>(p)) = data_file_value(slot.PARAMETER) + slot.OFFSET;
    }
    SET_UP_OBJECTIVE_FUNCTION(ITEM_TEXT, chosen_databases(), cs.MODULE_NUMBER);
    run_optimisation();
    report_error_store();
    // A run refused for faults of its experiment file changes nothing.
    if (experiment_store().FAULT_COUNT > 0) return;

    // Written again after each run, but never over the data the run reads.
    int unit = 0;
    // Failing to open the macro is reported and the error cleared; the outcome of the run stands.
    if (!open_for_writing(unit, SETUP_MACRO, assessment_files_in_use())) {
        show_message_line(SETUP_NOT_OPENED);
        cs.ERROR_CODE = 0;
        return;
    }
    write_setup_macro(unit);
    FILE_CLOSE(unit);
}

// Undoes the changes to the parameters by slot number, so the slots must still be in the order
// they had when Go stored the start values. The offset is worked out anew from the current file
// value: a start value of 105 over a file value of 102 gives 3.
void restore_start_values() {
    MODIFIED_PARAMETERS& list = modified_parameters();
    for (int p = 1; p <= committed_parameter_count(); ++p) {
        MODIFIED_PARAMETER& slot = list.SLOT(static_cast<std::size_t>(p));
        slot.SCALE = slot.SETUP_SCALE;
        slot.OFFSET = module_state().PARAMETER_START_VALUE(static_cast<std::size_t>(p)) - data_file_value(slot.PARAMETER);
        // The tag store holds its own copy of the offset, which must follow the slot. The range
        // test keeps the index inside that store.
        if (slot.PARAMETER >= 1 && slot.PARAMETER <= TAGGED_PARAMETER_STORE::MAX_TAGS)
            tag_store().TAG_SHIFT(static_cast<std::size_t>(slot.PARAMETER)) = slot.OFFSET;
    }
    // Called after the loop, when the slots and tags agree again.
    parameters_changed();
}

// Writes the commands in the order in which they have to be replayed: the data file first, then
// the parameters, their links and the application variables. Names and texts that cannot stand in
// quotes are left out with a warning on the screen, and the rest is still written.
void write_setup_macro(int UNIT) {
    const MODULE_STATE& m = module_state();
    auto line = [UNIT](std::string_view text) { unit_write_line(UNIT, text); };
    line(write_record("(2A)", {"; KALVOR ASSESSMENT MODULE SET UP FILE CREATED ", assessment_run_record().STAMP}));
    line(write_record("(3A)", {"; LOG FILE NAME IS ", file_name_tables().LOG_FILE_NAME.trimmed_str()}));

    // Whole names, or names in the current folder where the whole ones are
    // too long for the DEFINE DATA command (79 characters for the
    // experiment file, a command the reader reads back whole), so that the
    // macro then replays from that folder. The command goes on as many
    // continued records as its names need.
    const std::string data = m.SECOND_FILE_NAME.trimmed_str();
    std::string experiments = m.EXPERIMENT_FILE_NAME.trimmed_str();
    if (experiments.size() > LONGEST_EXPERIMENT_NAME) experiments = in_current_folder(experiments);
    const bool with_experiments =
        !experiments.empty() && experiments.size() <= LONGEST_EXPERIMENT_NAME && quotable(experiments);
    // Tries the whole name and then the one relative to the current folder, and writes the first
    // that command_records can split into records. When neither fits, nothing has been written and
    // the result is false.
    auto command = [&](const std::vector<std::string>& tail) {
        for (const std::string& name : {data, in_current_folder(data)}) {
            std::vector<std::string> words = {"DEFINE", "DATA", "'" + name + "'"};
            words.insert(words.end(), tail.begin(), tail.end());
            const std::vector<std::string> records = command_records(words);
            for (const std::string& r : records) line(r);
            if (!records.empty()) return true;
        }
        return false;
    };
    if (!quotable(data)) {
        left_out("The name of the system data file");
    } else if (!(with_experiments && command({"EXPERIMENT", "'" + experiments + "'", "!"}))) {
        if (!quotable(experiments)) left_out("The name of the experiment file");
        else if (with_experiments) left_out_long("The name of the experiment file");
        if (command({"!"})) line("; NO EXPERIMENTAL FILE");
        else left_out_long("The name of the system data file");
    }

    const MODIFIED_PARAMETERS& list = modified_parameters();
    for (int p = 1; p <= committed_parameter_count(); ++p) {
        const MODIFIED_PARAMETER& s = list.SLOT(static_cast<std::size_t>(p));
        // Linked parameters wait for the second loop, so their LINK lines follow the type and
        // value lines of the unlinked ones.
        if (s.LINK != 0) continue;
        const char* kind = s.KIND == 3 ? " TYPE OPT !" : s.KIND == 2 ? " TYPE STE !" : " TYPE FIX !";
        line(write_record("(A,I5,A)", {"MODIFY INDEX ", s.PARAMETER, kind}));
        // The value is the file value plus the current offset, so 100 with an offset of 5 appears
        // as 1.050000D+02. As optimise_item calls this after the run, the macro carries the
        // parameters as they stand then.
        line(write_record("(A,I5,A,1P,D13.6,0P,A,1P,D12.6,0P,A)",
                          {"MODIFY INDEX ", s.PARAMETER, " VALUE ", data_file_value(s.PARAMETER) + s.OFFSET, " SCALE ",
                           s.SCALE, " !"}));
    }
    for (int p = 1; p <= committed_parameter_count(); ++p) {
        const MODIFIED_PARAMETER& s = list.SLOT(static_cast<std::size_t>(p));
        if (s.LINK != 0) line(write_record("(A,I5,A,I5,A)", {"MODIFY INDEX ", s.PARAMETER, " LINK ", s.LINK, " !"}));
    }

    const USER_VARIABLES& v = user_variables();
    for (int k = 1; k <= v.COUNT; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const std::string name = v.NAME(i).trimmed_str();
        if (name.empty()) continue;
        if (v.KIND(i) == USER_VARIABLES::TEXT) {
            const std::string text = v.TEXT_VALUE(i).trimmed_str();
            if (!quotable(name) || !quotable(text)) left_out("The application variable " + name);
            else line(write_record("(5A)", {"SET USER_VAR(", name, ") '", text, "' !"}));
            continue;
        }
        // The number passes through single precision, so about seven significant digits survive:
        // 0.1234567891 is written from roughly 0.12345679.
        const std::string text = SGURTC(static_cast<float>(v.VALUE(i))).trimmed_str();
        if (text.empty()) continue;
        if (!quotable(name)) left_out("The application variable " + name);
        else line(write_record("(5A)", {"SET USER_VAR(", name, ") ", text, " !"}));
    }
    line(" ");
}

}  // namespace kv
