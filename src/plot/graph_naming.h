// Names of new graph files: the root of a data-file name and the running
// number kept in "count.lis" in the current folder.
#pragma once

#include <string>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// The data-file name with the extension of its last path element cut off
/// (at the last "." after the last "/", ":", "\" or "]"); trailing blanks
/// dropped. "a.b.c" gives "a.b", "my.dir/def" stays.
std::string graph_file_root(std::string_view data_file_name);

/// Uses the next number of "count.lis" (created holding 0 and 0 when it is
/// missing) and forms the 550-column head line and the graph and key file
/// names after DATA_FILE_NAME. False, with the outputs and the count file
/// left as they were, when the count file cannot be read, rewritten, or its
/// first record is not a whole number. The number widens above 9999.
bool FIGRPH(std::string_view DATA_FILE_NAME, FText<550>& HEAD_LINE, FText<290>& GRAPH_FILE, FText<290>& KEY_FILE);

}  // namespace kv
