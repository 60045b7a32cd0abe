// The command level's shared state: error code, command line and read
// position, macro stack, message line, the command characters, the module
// numbers and the batch switch.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct COMMAND_STATE {
    static constexpr int MAX_MACRO_DEPTH = 20;

    /// Current command-level error code; 0 = no error.
    std::int32_t ERROR_CODE = 0;
    /// The last record read from the keyboard or a macro file.
    FText<128> INPUT_RECORD;
    /// The command being read, joined over continuation records.
    FText<160> COMMAND_LINE;
    /// Position (1-based) of the next character to read in COMMAND_LINE.
    std::int32_t READ_POSITION = 1;
    /// Position of the last character of the command; used up when READ_POSITION > LINE_END.
    std::int32_t LINE_END = 0;
    /// Unit of the macro file being read; 0 = keyboard level.
    std::int32_t MACRO_UNIT = 0;
    /// Number of open macro levels, 0 to 20.
    std::int32_t MACRO_DEPTH = 0;
    Array1<std::int32_t, MAX_MACRO_DEPTH> MACRO_STACK{};
    /// The saved command (INPUT_BUFFER_TEMP): written when a macro level opens
    /// and when a value is taken from the keyboard for a macro, read back
    /// when the last macro level closes. One store, not one per level.
    FText<160> INPUT_BUFFER_TEMP_LINE;
    std::int32_t INPUT_BUFFER_TEMP_POSITION = 1;
    std::int32_t INPUT_BUFFER_TEMP_END = 0;
    /// Records read from the file of each macro level (its line number), set
    /// to 0 when the level opens and kept when it closes.
    Array1<std::int32_t, MAX_MACRO_DEPTH> MACRO_LINE{};
    /// A macro level whose end ends the reading of the one who opened it (0:
    /// none): when the file of level MACRO_FLOOR ends, or the level is closed
    /// (by a word a reader refused, or by a command), MACRO_FLOOR_REACHED
    /// becomes true and every read gives an empty command, reading nothing,
    /// until the owner gives the floor up (give_up_macro_floor).
    /// MACRO_FLOOR_REFUSAL: the line of the floor's file at the first word a
    /// keyword reader refused while reading from it (0: none).
    std::int32_t MACRO_FLOOR = 0;
    LOGICAL MACRO_FLOOR_REACHED = KV_FALSE;
    std::int32_t MACRO_FLOOR_REFUSAL = 0;
    /// Reads asked for since the floor was reached.
    std::int32_t READS_PAST_FLOOR = 0;
    /// The floor's current line is held (hold_floor_line): its next record
    /// is not read and the level is not closed.
    LOGICAL FLOOR_LINE_HELD = KV_FALSE;
    /// Text for the current error code (filled by SGUEMS).
    FText<72> MESSAGE_LINE;
    /// Lines per screen page for paged listings.
    std::int32_t PAGE_LENGTH = 0;
    LOGICAL DEBUG_SWITCH = KV_FALSE;
    /// Set by the keyboard hook on another thread; polled and cleared by USER_ABORT.
    std::atomic<LOGICAL> ABORT_FLAG{KV_FALSE};
    LOGICAL INITIALISED_FLAG = KV_FALSE;
    /// Number of the module that is running.
    std::int32_t MODULE_NUMBER = 1;
    /// The calculation module number: the calculation-module driver copies
    /// MODULE_NUMBER into it at entry, the start-up sets 1 (front ends) or 14
    /// (library callers); the run log writes it and drops macro events
    /// while it is 17 (assessment).
    std::int32_t CALC_MODULE_NUMBER = 1;
    /// Batch mode: pause lines do not wait. True for library caller codes
    /// 2 and 3, set by the options MODE=B and MODE=I.
    LOGICAL BATCH_MODE = KV_FALSE;

    /// Command characters, each changed by an option.
    char ATTCHR = '[';
    char OSYCHR = '$';
    char ENDCHR = '%';
    char RNGCHR = '-';

    /// Units of the command level.
    std::int32_t KEYBOARD_UNIT = 5;
    std::int32_t SCREEN_UNIT = 6;
    std::int32_t MESSAGE_UNIT = 6;

    /// Interactive screen output (front ends) or quiet (library callers).
    LOGICAL SCREEN_OUTPUT_ON = KV_TRUE;
    /// True in the windowed program with dialogs, which sets it before its
    /// start-up; false in the console programs and the library (KV_GUI).
    LOGICAL WINDOWED_PROGRAM = KV_FALSE;
    /// The exit status the programs end with: 0, or
    /// INPUT_FILE_EXIT_STATUS once NOTE_INPUT_FILE_FAILURE was called.
    std::int32_t RUN_EXIT_STATUS = 0;
};

/// The exit status of a run in which a file named for reading could not be
/// opened, or a stored file read was refused as damaged.
constexpr int INPUT_FILE_EXIT_STATUS = 1;

/// Records that a file the user named for reading (a macro, a data file, a
/// source or result file to read) does not exist or cannot be opened, or
/// that a stored file was refused at a damaged record: the run goes on as
/// its module says after the message, and the programs end with
/// INPUT_FILE_EXIT_STATUS. Writes RUN_EXIT_STATUS.
void NOTE_INPUT_FILE_FAILURE();

/// The one process-wide command state.
inline COMMAND_STATE& command_state() {
    static COMMAND_STATE state;
    return state;
}

/// The user's request to stop: ABORT_FLAG := true (relaxed). The keyboard
/// hook of the window thread calls it (its break action).
void request_user_abort();

/// Puts every field of the command state back to its start-up value
/// (keyboard level, no macro open, default command characters and units).
void reset_command_state();

}  // namespace kv
