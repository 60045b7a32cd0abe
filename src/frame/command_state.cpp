#include "frame/command_state.h"

namespace kv {

// The accessor is inline in its header; its own symbol is kept for callers
// that reach the store by name (a program that loads the library).
[[gnu::used]] constexpr COMMAND_STATE& (*KEEP_COMMAND_STATE)() = command_state;

void request_user_abort() { command_state().ABORT_FLAG.store(KV_TRUE, std::memory_order_relaxed); }

void NOTE_INPUT_FILE_FAILURE() { command_state().RUN_EXIT_STATUS = INPUT_FILE_EXIT_STATUS; }

void reset_command_state() {
    COMMAND_STATE& cs = command_state();
    const COMMAND_STATE fresh;
    cs.ERROR_CODE = fresh.ERROR_CODE;
    cs.INPUT_RECORD = fresh.INPUT_RECORD;
    cs.COMMAND_LINE = fresh.COMMAND_LINE;
    cs.READ_POSITION = fresh.READ_POSITION;
    cs.LINE_END = fresh.LINE_END;
    cs.MACRO_UNIT = fresh.MACRO_UNIT;
    cs.MACRO_DEPTH = fresh.MACRO_DEPTH;
    cs.MACRO_STACK = fresh.MACRO_STACK;
    cs.INPUT_BUFFER_TEMP_LINE = fresh.INPUT_BUFFER_TEMP_LINE;
    cs.INPUT_BUFFER_TEMP_POSITION = fresh.INPUT_BUFFER_TEMP_POSITION;
    cs.INPUT_BUFFER_TEMP_END = fresh.INPUT_BUFFER_TEMP_END;
    cs.MACRO_LINE = fresh.MACRO_LINE;
    cs.MACRO_FLOOR = fresh.MACRO_FLOOR;
    cs.MACRO_FLOOR_REACHED = fresh.MACRO_FLOOR_REACHED;
    cs.MACRO_FLOOR_REFUSAL = fresh.MACRO_FLOOR_REFUSAL;
    cs.READS_PAST_FLOOR = fresh.READS_PAST_FLOOR;
    cs.FLOOR_LINE_HELD = fresh.FLOOR_LINE_HELD;
    cs.MESSAGE_LINE = fresh.MESSAGE_LINE;
    cs.PAGE_LENGTH = fresh.PAGE_LENGTH;
    cs.DEBUG_SWITCH = fresh.DEBUG_SWITCH;
    cs.ABORT_FLAG.store(fresh.ABORT_FLAG.load(std::memory_order_relaxed), std::memory_order_relaxed);
    cs.INITIALISED_FLAG = fresh.INITIALISED_FLAG;
    cs.MODULE_NUMBER = fresh.MODULE_NUMBER;
    cs.CALC_MODULE_NUMBER = fresh.CALC_MODULE_NUMBER;
    cs.BATCH_MODE = fresh.BATCH_MODE;
    cs.ATTCHR = fresh.ATTCHR;
    cs.OSYCHR = fresh.OSYCHR;
    cs.ENDCHR = fresh.ENDCHR;
    cs.RNGCHR = fresh.RNGCHR;
    cs.KEYBOARD_UNIT = fresh.KEYBOARD_UNIT;
    cs.RUN_EXIT_STATUS = fresh.RUN_EXIT_STATUS;
    cs.SCREEN_UNIT = fresh.SCREEN_UNIT;
    cs.MESSAGE_UNIT = fresh.MESSAGE_UNIT;
    cs.SCREEN_OUTPUT_ON = fresh.SCREEN_OUTPUT_ON;
    cs.WINDOWED_PROGRAM = fresh.WINDOWED_PROGRAM;
}

}  // namespace kv
