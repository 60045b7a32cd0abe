// The result files of the mappers (".nbr", ".inv", ".iso", ".tri", ".tnr",
// ".liq", ".con") are written as the system data file is: into a new file
// beside the name, synced to the disk and renamed over the name once the
// run has written it all, so that a run that fails, is stopped or killed
// leaves the earlier file whole and never a file cut inside a record.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Opens the result file NAME to be written (FILE_OPEN_REPLACEMENT): the
/// unit, or 0 when it cannot be opened (ERROR_CODE then 5).
int open_result_file_to_write(std::string_view name);

/// Ends the result file on UNIT (a unit of open_result_file_to_write; any
/// other unit is closed as FILE_CLOSE closes it) and sets UNIT to 0. KEEP:
/// the new file takes the name; when it cannot be written out or renamed,
/// " The result file NAME could not be written; the earlier file is kept"
/// goes to the screen and the results listing and false is returned.
/// Otherwise the new file is deleted and the earlier one kept as it was.
bool close_result_file(std::int32_t& unit, bool keep = true);

}  // namespace kv
