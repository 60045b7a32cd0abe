/*
 * Reads both counters, steps one in memory, lets the caller act on the new number, and only then
 * replaces the file.
 */
#include "mapping/stored_results/run_counter.h"

#include <array>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

bool STEP_RUN_COUNTER(int LINE, std::int32_t& COUNTER, const std::function<bool(std::int32_t)>& USE) {
    COMMAND_STATE& cs = command_state();
    const std::string name = file_name_tables().FILE_NAME(RUN_COUNTER_FILE_CELL).trimmed_str();
    int unit = 0;
    FILE_OPEN(unit, name, "SU");
    if (cs.ERROR_CODE != 0) return false;
    std::array<std::int32_t, 2> counts{};
    for (std::int32_t& count : counts) {
        std::int32_t v = 0;
        // A line that fails to read leaves its counter at 0, so the next number from it is 1.
        if (read_list(unit, {v}).status == READ_OK) count = v;
    }
    FILE_CLOSE(unit);
    std::int32_t& stepped = counts[LINE == 1 ? 0 : 1];
    COUNTER = stepped + 1;
    // A refusal uses up no number: with 7 stored, COUNTER comes back as 8, the file still holds 7,
    // and the next call offers 8 again.
    if (USE && !USE(COUNTER)) return false;
    stepped = COUNTER;

    unit = 0;
    FILE_OPEN_REPLACEMENT(unit, name);
    if (cs.ERROR_CODE != 0) return false;
    bool written = true;
    for (const std::int32_t count : counts) written = unit_write_line(unit, write_list({count})) == UNIT_OK && written;
    // The close stands first in the condition so that it also runs after a failed write, when a
    // false flag discards the new file.
    if (!FILE_CLOSE_REPLACEMENT(unit, written) || !written) {
        cs.ERROR_CODE = FILE_CLOSE_FAILED;
        return false;
    }
    return true;
}

}  // namespace kv
