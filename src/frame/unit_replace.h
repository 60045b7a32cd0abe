// Replacing the whole text of a sequential file in place (the counter
// file of the runs).
#pragma once

#include <string_view>

namespace kv {

/// A sequential file's whole text becomes LINE (a line end is added),
/// wherever the unit stood: written over the old text from the start, then
/// the file ends there. The file is never cut to nothing on the way (a file
/// cut to nothing and written again is written out to the disk at its
/// close by some file systems, at a cost to the process). A screen or
/// error unit, or a capture, takes the line as unit_write_line. 0 on success.
int unit_replace_with_line(int unit, std::string_view line);

}  // namespace kv
