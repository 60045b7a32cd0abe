/*
 * Turns numbered program events into lines of the run log and keeps, beside it, a short trace
 * history that can be written to a text unit or taken back from one. KV_TRACE is the entry for
 * events: it builds one time stamp, the unit's file name and a trimmed text, then picks the log
 * line and, for some events, a history line. Log head and history share the single mod_trace()
 * state. The head event and then the user event must come first, since they fill the two saved
 * head lines that later resets copy back. With no log unit open, log lines are dropped but the
 * history is still updated.
 */
#include "frame/run_log.h"

#include <algorithm>
#include <string>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"
#include "platform/clock.h"
#include "platform/environment.h"

namespace kv {

// The function-local static is built on the first call, and every caller gets the same object.
// References taken in different functions therefore alias one history.
MOD_TRACE& mod_trace() {
    static MOD_TRACE state;
    return state;
}

namespace {

constexpr std::size_t EVENT_TEXT_WIDTH = 80;
// Description of the installation in the user line; none is kept.
constexpr std::string_view SITE_TEXT = "";

// Cuts first and trims second, so blanks that end up last because of the cut go too. The result
// owns its characters and may outlive the view passed in.
std::string cut(std::string_view s, std::size_t width) {
    return std::string(trim_right(s.substr(0, std::min(s.size(), width))));
}

/// "yyyy-mm-dd hh:mm:ss" from a 14-character stamp.
std::string readable_date(const std::string& stamp) {
    // Needs at least 12 characters: substr throws std::out_of_range when its start lies past the
    // end of the stamp.
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
           stamp.substr(8, 2) + ":" + stamp.substr(10, 2) + ":" + stamp.substr(12, 2);
}

std::string user_or_unknown() {
    std::string name = user_name();
    return name.empty() ? std::string("unknown") : name;
}

/// The history line of a module event: stamp, "Module ", the number
/// left-aligned in 5 characters, the event's text and the file name.
std::string module_history_line(const std::string& stamp, int module, std::string_view what,
                                 const std::string& name) {
    std::string number = std::to_string(module);
    // Five is a minimum width: 12 becomes "12" and three blanks, while a six-digit number stays
    // whole and shifts the rest of the line.
    if (number.size() < 5) number.append(5 - number.size(), ' ');
    return stamp + "Module " + number + std::string(what) + name;
}

/// The module number right-aligned in 2 characters (asterisks when wider).
std::string module_number_i2(int module) {
    // 7 gives " 7", 42 gives "42" and 100 gives "**". A minus sign takes a column, so -10 gives
    // "**" as well.
    std::string number = std::to_string(module);
    if (number.size() > 2) return "**";
    return std::string(2 - number.size(), ' ') + number;
}

// LINES counts from 1, so COUNT is raised before the store. Once MAX_LINES are held, further lines
// are dropped silently and the oldest ones stay.
void add_history_line(const std::string& line) {
    TRACE_HISTORY_LINES& h = mod_trace().TRACE_HISTORY;
    if (h.COUNT >= TRACE_HISTORY_LINES::MAX_LINES) return;
    ++h.COUNT;
    h.LINES(h.COUNT) = line;
}

void log_head(const std::string& stamp, const std::string& name) {
    MOD_TRACE& t = mod_trace();
    STARTUP_DATA& s = startup_data();
    file_name_tables().LOG_FILE_NAME = name;
    const std::string version(trim_right(VERSION_NUMBER_TEXT));
    // 19 is the fixed part of the title line after "; ": 17 characters up to the version and 2 for
    // " #". A version of 4 characters gets 23 hashes, so the frame matches the title.
    const std::string hashes(version.size() + 19, '#');
    write_log_line("; " + hashes);
    write_log_line("; # KALVOR VERSION " + version + " #");
    write_log_line("; " + hashes);
    write_log_line("; ");
    write_log_line("; " + s.WINDOW_TITLE.trimmed_str());
    write_log_line("; Platform : " + s.PLATFORM_TEXT.trimmed_str() + " (" + s.PROGRAM_FILE_NAME.trimmed_str() + ")");
    write_log_line("; ");
    write_log_line("; Run started : " + readable_date(stamp));
    write_log_line("; Log file : " + name);
    t.TRACE_HISTORY.LINES(1) = stamp + " KALVOR " + version + " " + std::string(trim_right(RELEASE_DATE_TEXT)) +
                               ", LOG " + name;
    t.SAVED_HEAD_LINES(1) = t.TRACE_HISTORY.LINES(1);
}

void user_lines(const std::string& stamp) {
    MOD_TRACE& t = mod_trace();
    STARTUP_DATA& s = startup_data();
    const std::string user = user_or_unknown();
    write_log_line("; User : " + user + " (" + std::string(SITE_TEXT) + ")");
    write_log_line("; KALVOR prefix : " + std::string(folder_settings().PREFIX_FOLDER.trimmed()));
    write_log_line("; Databases folder : " + std::string(folder_settings().DATABASE_FOLDER.trimmed()));
    write_log_line("; ");
    t.TRACE_HISTORY.LINES(2) = stamp + " " + user + " on " + s.PLATFORM_TEXT.trimmed_str() + " using " +
                               s.PROGRAM_FILE_NAME.trimmed_str();
    t.SAVED_HEAD_LINES(2) = t.TRACE_HISTORY.LINES(2);
    t.TRACE_HISTORY.COUNT = 2;
}

}  // namespace

std::string trace_time_stamp() { return time_stamp_14(); }

void write_log_line(std::string_view line) { write_log_line_exact(trim_right(line)); }

// Writes the line with its trailing blanks, which write_log_line removes beforehand.
void write_log_line_exact(std::string_view line) {
    const int unit = mod_trace().LOG_UNIT;
    if (unit < 1) return;  // no log open: event lines are dropped
    unit_write_line(unit, line);
    // Each line reaches the file at once: a run that is killed (Ctrl+C on a
    // console) keeps its log up to that moment.
    unit_flush(unit);
}

void KV_TRACE(int EVENT, int UNIT, std::string_view TEXT) {
    // The name is looked up for every event, also for those that log only TEXT, so UNIT is passed
    // to OSUNAM in all cases.
    const std::string name = cut(std::string_view(OSUNAM(UNIT)), EVENT_TEXT_WIDTH);
    const std::string text = cut(TEXT, EVENT_TEXT_WIDTH);
    // Taken once, so the log line and the history line of one event carry the same time.
    const std::string stamp = trace_time_stamp();
    const std::string prefix = ";" + stamp + " ";
    const int module = command_state().CALC_MODULE_NUMBER;
    MOD_TRACE& t = mod_trace();

    switch (EVENT) {
    case TRACE_LOG_HEAD: log_head(stamp, name); break;
    case TRACE_USER_LINES: user_lines(stamp); break;
    case TRACE_OS_COMMAND: write_log_line(prefix + "Operating system command: " + text); break;
    case TRACE_MACRO_START:
        // Macro start and end lines are left out while the assessment module is current;
        // TRACE_ASSESSMENT writes the notice that says so.
        if (module != ASSESSMENT_MODULE_NUMBER) write_log_line(prefix + "Macro executing: " + name);
        break;
    case TRACE_MACRO_END:
        if (module != ASSESSMENT_MODULE_NUMBER) write_log_line(prefix + "Macro finishing: " + name);
        break;
    case TRACE_OPTION: write_log_line(prefix + "Option command: " + text); break;
    case TRACE_CREATES_MPI:
        write_log_line(prefix + "Module " + module_number_i2(module) + " creates MPI file: " + name);
        t.TRACE_HISTORY.LINES(1) = t.SAVED_HEAD_LINES(1);
        t.TRACE_HISTORY.LINES(2) = t.SAVED_HEAD_LINES(2);
        t.TRACE_HISTORY.COUNT = 2;
        add_history_line(module_history_line(stamp, module, " creates MPI file: ", name));
        break;
    case TRACE_CREATES_MPR:
        write_log_line(prefix + "Module " + module_number_i2(module) + " creates MPR file: " + name);
        add_history_line(module_history_line(stamp, module, " creates MPR file: ", name));
        break;
    case TRACE_CREATES_GPH:
        write_log_line(prefix + "Module " + module_number_i2(module) + " creates GPH file: " + name);
        add_history_line(module_history_line(stamp, module, " creates GPH file: ", name));
        break;
    case TRACE_CREATES_TNR:
        // This event goes to the log only; the history gets no line.
        write_log_line(prefix + "Module " + module_number_i2(module) + " creates TNR file: " + name);
        break;
    case TRACE_READS_MPI:
        write_log_line(prefix + "Module " + module_number_i2(module) + " reads MPI file: " + name);
        add_history_line(module_history_line(stamp, module, " reads MPI file: ", name));
        break;
    case TRACE_END_OF_FILE: write_log_line(prefix + "KALVOR terminates at end of file"); break;
    case TRACE_EDITING: write_log_line(prefix + "Editing a file: " + text); break;
    case TRACE_PLOT: write_log_line(prefix + "Plot at: " + text); break;
    case TRACE_ASSESSMENT:
        write_log_line(prefix + "MACRO EXECUTE/TERMINATE LOG SUPPRESSED FOR ASSESSMENT MODULE");
        break;
    case TRACE_NORMAL_END:
        write_log_line("; ");
        write_log_line("; Reset the default mode of macro execution");
        // Unlike the other lines written by these events, this one has no leading ";".
        write_log_line("[macro=fail_on_error");
        write_log_line(";");
        write_log_line(prefix + "KALVOR terminates normally");
        break;
    default: break;
    }
}

void WRITE_TRACE_HISTORY(int UNIT) {
    // Writes only the first COUNT lines; entries beyond it may be left over from before a reset.
    const TRACE_HISTORY_LINES& h = mod_trace().TRACE_HISTORY;
    for (int i = 1; i <= h.COUNT; ++i) unit_write_line(UNIT, h.LINES(i).trimmed());
}

// Replaces the history in memory with lines from up to N records of UNIT, and adds this run's head
// lines when they were not among them.
void GET_TRACE_HISTORY(int UNIT, int N) {
    MOD_TRACE& t = mod_trace();
    TRACE_HISTORY_LINES& h = t.TRACE_HISTORY;
    // Room is kept for this run's two head lines after the lines taken back.
    constexpr int MAX_KEPT = TRACE_HISTORY_LINES::MAX_LINES - 2;
    h.COUNT = 0;
    bool own_head_found = false;
    std::string record;
    for (int i = 1; i <= N; ++i) {
        if (unit_read_line(UNIT, record) != 0) break;  // a file shorter than its count ends here
        // The size test comes first so that both index reads are valid. A skipped record still
        // counts towards N.
        if (record.size() < 2 || record[0] != '>' || record[1] != ' ') continue;
        FText<TRACE_HISTORY_LINES::LINE_WIDTH> line = record;
        if (line == t.SAVED_HEAD_LINES(1)) own_head_found = true;
        // Records beyond the capacity are not stored, but the loop goes on comparing them with the
        // saved head.
        if (h.COUNT < TRACE_HISTORY_LINES::MAX_LINES) h.LINES(++h.COUNT) = line;
    }
    if (!own_head_found) {
        h.COUNT = std::min(h.COUNT, MAX_KEPT);
        h.LINES(h.COUNT + 1) = t.SAVED_HEAD_LINES(1);
        h.LINES(h.COUNT + 2) = t.SAVED_HEAD_LINES(2);
        h.COUNT += 2;
    }
    // Leaves the unit at its start, also after an early end of file, so the next reader begins at
    // the first record.
    unit_rewind(UNIT);
}

// Lowering COUNT is enough to drop the later lines; their text stays until overwritten.
void reset_trace_history() {
    MOD_TRACE& t = mod_trace();
    t.TRACE_HISTORY.LINES(1) = t.SAVED_HEAD_LINES(1);
    t.TRACE_HISTORY.LINES(2) = t.SAVED_HEAD_LINES(2);
    t.TRACE_HISTORY.COUNT = 2;
}

}  // namespace kv
