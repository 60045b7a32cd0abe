// The run log: a log of every run that replays as a macro (commands as
// typed, everything else as comment lines beginning ";"), and the command
// history carried into the heads of the files a run writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// The history of the run: its two head lines and one line per file made or read.
struct TRACE_HISTORY_LINES {
    static constexpr int MAX_LINES = 20;
    static constexpr int LINE_WIDTH = 132;
    Array1<FText<LINE_WIDTH>, MAX_LINES> LINES{};
    /// Lines in use, 0 to 20.
    std::int32_t COUNT = 0;
};

struct MOD_TRACE {
    /// Unit of the open run log; below 1 when no log is open.
    std::int32_t LOG_UNIT = 0;
    TRACE_HISTORY_LINES TRACE_HISTORY;
    /// Lines 1 and 2 of the history as made at start-up.
    Array1<FText<TRACE_HISTORY_LINES::LINE_WIDTH>, 2> SAVED_HEAD_LINES{};
};

/// The one process-wide run-log state.
MOD_TRACE& mod_trace();

/// Event codes of KV_TRACE.
constexpr int TRACE_LOG_HEAD = 0;
constexpr int TRACE_USER_LINES = 1;
constexpr int TRACE_OS_COMMAND = 2;
constexpr int TRACE_MACRO_START = 3;
constexpr int TRACE_MACRO_END = 4;
constexpr int TRACE_OPTION = 5;
constexpr int TRACE_CREATES_MPI = 6;
constexpr int TRACE_CREATES_MPR = 7;
constexpr int TRACE_CREATES_GPH = 8;
constexpr int TRACE_CREATES_TNR = 9;
constexpr int TRACE_END_OF_FILE = 14;
constexpr int TRACE_EDITING = 15;
constexpr int TRACE_PLOT = 16;
constexpr int TRACE_ASSESSMENT = 17;
constexpr int TRACE_NORMAL_END = 20;
constexpr int TRACE_READS_MPI = 26;

/// Module number whose macro start and end events are not logged (assessment).
constexpr int ASSESSMENT_MODULE_NUMBER = 17;

/// Writes the lines of one event to the run log and updates the history.
/// EVENT: one of the codes above (any other writes nothing); UNIT: the unit
/// of the file concerned (its name from OSUNAM, cut to 80 characters), 0
/// when none; TEXT: cut to 80 characters. Event 0 (UNIT = the log itself)
/// writes the log head and history line 1; event 1 the user lines and
/// history line 2. Reads STARTUP_DATA, PREFIX_FOLDER, DATABASE_FOLDER and
/// the calculation module number. Never fails; writes nothing while no
/// log is open.
void KV_TRACE(int EVENT, int UNIT, std::string_view TEXT);

/// Writes the history lines 1..count to UNIT, one record each, trailing
/// blanks cut. Nothing with count 0.
void WRITE_TRACE_HISTORY(int UNIT);

/// Reads up to N records of the file on UNIT (stopping at its end) and
/// makes the lines that begin "> " the history; unless one of them equals
/// this run's head line 1, this run's two head lines follow them. Rewinds
/// UNIT. The history keeps at most 20 lines; later ones are dropped.
void GET_TRACE_HISTORY(int UNIT, int N);

/// The history back to this run's two head lines (count 2).
void reset_trace_history();

/// Writes LINE (trailing blanks cut) to the run log when one is open.
void write_log_line(std::string_view line);

/// Writes LINE exactly as given (trailing blanks kept) to the run log when one is open.
void write_log_line_exact(std::string_view line);

/// The time stamp yyyymmddhhmmss of now, local time.
std::string trace_time_stamp();

}  // namespace kv
