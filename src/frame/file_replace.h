// Rewriting a text file so that a failure never leaves it half written.
#pragma once

#include <string_view>
#include <vector>
#include <string>

namespace kv {

/// Suffix of the file that the new contents are written to first.
constexpr std::string_view REPLACEMENT_SUFFIX = ".kvnew";

/// Writes LINES, each followed by a line end, as the new contents of the
/// text file FILE_NAME ("KV-"/"DB-" prefixes expanded): first into
/// FILE_NAME + REPLACEMENT_SUFFIX beside it (an old one there is removed),
/// whose size is checked and which is synced to the disk, and which then
/// replaces FILE_NAME by a rename (the folder synced after it).
/// Returns false when anything failed: FILE_NAME is then as it was and the
/// temporary file is gone. ERROR_CODE is left as it was.
bool replace_text_file(std::string_view FILE_NAME, const std::vector<std::string>& LINES);

}  // namespace kv
