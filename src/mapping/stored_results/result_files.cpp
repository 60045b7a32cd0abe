/*
 * Wraps the replacement open and close so that callers handle a single unit number, where 0 stands
 * for no open file.
 */
#include "mapping/stored_results/result_files.h"

#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"

namespace kv {

int open_result_file_to_write(std::string_view name) {
    int unit = 0;
    FILE_OPEN_REPLACEMENT(unit, name);
    return command_state().ERROR_CODE == 0 ? unit : 0;
}

bool close_result_file(std::int32_t& unit, bool keep) {
    // A unit already set to 0 returns true at once, so a repeated close does nothing.
    if (unit <= 0) return true;
    // Copied before the close because the failure message needs the name after the unit is given
    // up.
    const std::string name(OSUNAM(unit).trimmed());
    const bool kept = FILE_CLOSE_REPLACEMENT(unit, keep);
    unit = 0;
    if (kept) return true;
    const std::string line = " The result file " + name + " could not be written; the earlier file is kept";
    unit_write_line(command_state().SCREEN_UNIT, line);
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
    return false;
}

}  // namespace kv
