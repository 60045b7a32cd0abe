#include "shell/startup.h"

#include <limits>
#include <string>
#include <vector>

#include "assessment/assessment_state.h"
#include "database/database_list.h"
#include "database/utilities.h"
#include "datafile/datafile_state.h"
#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "frame/unit_replace.h"
#include "interface/conditions.h"
#include "mapping/application_dispatcher.h"
#include "mapping/binary/binary_run.h"
#include "mapping/applications/mixed_streams.h"
#include "models/model_work.h"
#include "modules/calculation_modules.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/fpmode.h"
#include "plot/device_state.h"
#include "plot/graph_state.h"
#include "plot/plot_file.h"
#include "shell/layer_hooks.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "shell/system_setup.h"

namespace kv {

namespace {

/// Module numbers by caller kind.
constexpr std::int32_t FRONT_END_MODULE = 1;
constexpr std::int32_t LIBRARY_MODULE = 14;

/// Number of integers kept in the counter file; the first counts the logs.
constexpr int COUNTER_VALUES = 10;
/// Width of a sign-on line; longer records are cut.
constexpr std::size_t SIGNON_LINE_WIDTH = 80;

void screen_line(std::string_view text) { unit_write_line(command_state().SCREEN_UNIT, text); }

/// Adds 1 to the run counter of "kalvor.count" in the current folder and
/// gives the new value; false when the file cannot be opened or the new
/// value is negative ("ERROR GETTING LOG FILE COUNTER" shown).
bool next_log_counter(std::int32_t& counter) {
    std::int32_t unit = 0;
    FILE_OPEN(unit, "kalvor.count", "SU");
    if (command_state().ERROR_CODE != 0) {
        command_state().ERROR_CODE = 0;
        screen_line(" ERROR GETTING LOG FILE COUNTER");
        return false;
    }
    std::vector<std::int32_t> values(COUNTER_VALUES, 0);
    ReadTargets targets(values.begin(), values.end());
    // A missing or short file, or a value that does not read, leaves the
    // values not read at 0.
    read_list([unit](std::string& line) { return unit_read_line(unit, line); }, targets);
    // The last counter value cannot be raised: it stays, and this run has no log.
    const bool full = values[0] == std::numeric_limits<std::int32_t>::max();
    if (!full) values[0] += 1;
    RecordItems items(values.begin(), values.end());
    // Written over the old values, never through an empty file.
    unit_replace_with_line(unit, write_list(items));
    FILE_CLOSE(unit);
    counter = values[0];
    if (full || counter < 0) {
        screen_line(" ERROR GETTING LOG FILE COUNTER");
        return false;
    }
    return true;
}

/// Opens the run log (counter name, or date-time name in a preset log
/// folder) and writes its head. The log unit stays 0 on failure.
void open_run_log() {
    MOD_TRACE& t = mod_trace();
    t.LOG_UNIT = 0;
    const STARTUP_DATA& s = startup_data();
    std::string name;
    if (s.PRESET_LOG_FOLDER.is_blank()) {
        std::int32_t counter = 0;
        if (!next_log_counter(counter)) return;
        name = "kv" + std::to_string(counter) + ".log";
    } else {
        name = s.PRESET_LOG_FOLDER.trimmed_str() + "kv" + trace_time_stamp() + ".log";
    }
    std::int32_t unit = 0;
    FILE_OPEN(unit, name, "SU");
    if (command_state().ERROR_CODE != 0) {
        command_state().ERROR_CODE = 0;
        screen_line(" ERROR CREATING LOG FILE");
        return;
    }
    t.LOG_UNIT = unit;
    KV_TRACE(TRACE_LOG_HEAD, unit, " ");
}

/// Applies the sign-on file "kvsignon.txt" (current folder, else the prefix
/// folder): every line goes to the option processor, and every line that
/// is no comment or display line goes into the log as an option line.
void apply_signon_file() {
    COMMAND_STATE& cs = command_state();
    // A library caller reads options only from the prefix folder it passed,
    // never from the host's current folder.
    const STARTUP_DATA& s = startup_data();
    const bool library = s.LIBRARY_CALLER_CODE != -1;
    std::int32_t unit = 0;
    if (library) cs.ERROR_CODE = FILE_OPEN_FAILED;
    else FILE_OPEN(unit, "kvsignon.txt", "SOR");
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = 0;
        const FText<260>& prefix = folder_settings().PREFIX_FOLDER;
        if (library && s.PRESET_PREFIX_FOLDER.is_blank()) {
            write_log_line("; Signon file : not found, using defaults");
            return;
        }
        if (prefix.is_blank()) {
            if (is_true(cs.SCREEN_OUTPUT_ON)) {
                CENTRE(cs.SCREEN_UNIT, "NO KALVOR PREFIX DEFINED");
                CENTRE(cs.SCREEN_UNIT, "NO KVSIGNON FILE FOUND - USING DEFAULTS");
            }
            write_log_line("; No prefix defined and no kvsignon file found, using defaults");
            return;
        }
        unit = 0;
        FILE_OPEN(unit, prefix.trimmed_str() + "kvsignon.txt", "SOR");
        if (cs.ERROR_CODE != 0) {
            cs.ERROR_CODE = 0;
            write_log_line("; Signon file : not found, using defaults");
            return;
        }
    }
    write_log_line("; Signon file : " + std::string(trim_right(std::string_view(OSUNAM(unit)))));
    std::string record;
    while (unit_read_line(unit, record) == 0) {
        const FText<SIGNON_LINE_WIDTH> line = record;
        const char first = line.at(1);
        if (first != ';' && first != ':') {
            KV_TRACE(TRACE_OPTION, 0, line.view());
            write_log_line_exact("[" + line.str());
            write_log_line(";");
        }
        KVOPTN(line.view());
    }
    FILE_CLOSE(unit);
}

/// The database count line, centred: "n Databases are available." or
/// "n of t Databases are available.".
void show_database_count(std::int32_t opened, std::int32_t failed) {
    std::string text = std::to_string(opened);
    if (failed != 0) text += " of " + std::to_string(opened + failed);
    text += " Databases are available.";
    CENTRE_STRING(FText<72>(text).view());
    screen_line("");
    screen_line("");
}

}  // namespace

void clean_up_plot_file() {
    const std::int32_t unit = device_state().PLOT_UNIT;
    if (unit <= 0 || unit_rewind(unit) != 0) return;  // no plot file open
    const std::string name = unit_connected_name(unit);
    std::string record;
    const int rc = unit_read_line(unit, record);
    bool warn = false;
    if (rc == -1) {
        FILE_CLOSE(unit, true);
        warn = file_exists(name);
    } else if (rc == 0) {
        FILE_CLOSE(unit);
    } else {
        warn = true;
    }
    if (warn) {
        screen_line(" WARNING: UNUSED PLOT FILE CANNOT BE DELETED");
        screen_line(" RUNNING KALVOR FROM AN UNAUTHORISED AREA ?");
    }
}

bool is_startup_macro_name(std::string_view text) {
    const std::string_view name = trim_right(text);
    const std::size_t at = name.rfind(".mac");
    return at != std::string_view::npos && at >= 1 && at + 4 == name.size();
}

std::int32_t INITIALISE_KALVOR_2(const std::int32_t& CALLER_CODE) {
    install_layer_hooks();
    COMMAND_STATE& cs = command_state();
    STARTUP_DATA& s = startup_data();
    CALCULATION_CONDITIONS& conditions = calculation_conditions();

    // Initial values of the shared state. The gas constant is a compile-time
    // constant; the option settings (search template, colours, isopleth
    // switches) take their defaults from reset_option_defaults below.
    conditions.PRINT_LEVEL = -2;
    assessment_state().ASSESSMENT_RUNNING = KV_FALSE;
    device_state().PLOT_REPLAY_COUNTER = 0;
    model_work_values().WORK_VALUE_1 = UNDEFINED_MARK;
    model_work_values().WORK_VALUE_2 = UNDEFINED_MARK;
    mixed_streams_work() = MIXED_STREAMS_WORK{};
    reset_binary_run();
    application_dispatch() = APPLICATION_DISPATCH{};

    // Caller code.
    const bool front_end = CALLER_CODE == FRONT_END_CALLER_CODE || CALLER_CODE == QUIET_FRONT_END_CALLER_CODE;
    cs.SCREEN_OUTPUT_ON = to_logical(CALLER_CODE == FRONT_END_CALLER_CODE);
    s.LIBRARY_CALLER_CODE = front_end ? -1 : CALLER_CODE;
    cs.MODULE_NUMBER = front_end ? FRONT_END_MODULE : LIBRARY_MODULE;
    cs.CALC_MODULE_NUMBER = cs.MODULE_NUMBER;

    graph_module_state().COUNTERS = {};
    datafile_state().DATAFILE_UNIT = 0;
    shared_units().RESULTS_UNIT = 0;
    conditions.NUMBER_OF_GROUPS = 0;
    conditions.NUMBER_OF_GROUP_STEPS = 0;
    utility_module().SHARED_UTILITY_SWITCH = 0;
    calculation_module_state().AMOUNT_GRAPH_COUNTER = 0;
    error_store().ENTRY_COUNT = 0;
    utility_module().LOADER_FILE_NAME.blank();

    cs.BATCH_MODE = to_logical(CALLER_CODE == BATCH_CALLER_CODE_1 || CALLER_CODE == BATCH_CALLER_CODE_2);

    reset_option_defaults();
    device_state().METAFILE_ON = KV_FALSE;

    OSINIT();

    open_run_log();
    apply_signon_file();
    // The plotter selections that the sign-on options chose.
    const DEVICE_STATE& d = device_state();
    if (d.TERMINAL_SELECTION + d.HARDCOPY_SELECTION >= 1) GRINIT(d.TERMINAL_SELECTION, d.HARDCOPY_SELECTION);

    if (is_true(cs.SCREEN_OUTPUT_ON)) PRINT_BANNER();
    cs.INITIALISED_FLAG = KV_TRUE;
    KV_TRACE(TRACE_USER_LINES, 0, " ");

    // A library caller reads the database list only from the folder it passed.
    std::int32_t failed = 0;
    if (s.LIBRARY_CALLER_CODE == -1) OPENIN(failed);
    else if (s.PRESET_PREFIX_FOLDER.is_blank()) OPENIN(failed, DatabaseListPlaces::NONE);
    else OPENIN(failed, DatabaseListPlaces::PREFIX_FOLDER_ONLY);
    if (is_true(cs.SCREEN_OUTPUT_ON)) show_database_count(available_database_count(), failed);

    mod_trace().TRACE_HISTORY.COUNT = 0;
    write_log_line("; ");
    write_log_line("; Allow execution of log file as a macro without failing");
    write_log_line("[macro=continue");
    write_log_line("; ");

    if (is_true(cs.SCREEN_OUTPUT_ON)) OPEN_NEW_PLOT_FILE(FText<80>("PLOT.OUT#").view());
    cs.ERROR_CODE = 0;
    return CALLER_CODE == FRONT_END_CALLER_CODE ? FRONT_END_STARTUP_RESULT : STARTUP_COMPLETED;
}

bool refused_outside_caller_code(std::int32_t CALLER_CODE) {
    return CALLER_CODE == FRONT_END_CALLER_CODE || CALLER_CODE == QUIET_FRONT_END_CALLER_CODE || CALLER_CODE < 0;
}

std::int32_t INITIALISE_KALVOR(const std::int32_t& CALLER_CODE) {
    if (refused_outside_caller_code(CALLER_CODE)) {
        constexpr std::string_view MESSAGE = "Attempt to initialise KALVOR with invalid code";
        unit_write_line(command_state().SCREEN_UNIT, MESSAGE);
        SET_ERROR(INVALID_CALLER_CODE_ERROR, MESSAGE);
        return STARTUP_REFUSED;
    }
    return INITIALISE_KALVOR_2(CALLER_CODE);
}

void KV_MAIN() {
    set_flush_to_zero(true);
    command_state().MODULE_NUMBER = 1;
    INITIALISE_KALVOR_2(FRONT_END_CALLER_CODE);

    const FText<260> first(command_line_argument(1));
    if (is_startup_macro_name(first.view())) startup_data().STARTUP_MACRO_NAME = first;
    else startup_data().STARTUP_MACRO_NAME.blank();

    INITIALISE_CHARACTER_INTERFACE();
    clean_up_plot_file();
}

}  // namespace kv
