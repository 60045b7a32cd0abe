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

/// The mark in a graph file's head line before the file root, without the
/// blank that follows it: the root may be empty (a data file named ".mpi"),
/// and the head line is kept without its trailing blanks.
constexpr std::string_view FILE_ROOT_MARK = "!FILE ROOT =";

/// The position of FILE_ROOT_MARK in HEAD; npos when it is not there.
inline std::size_t file_root_mark(std::string_view head) { return head.find(FILE_ROOT_MARK); }

/// The file root that HEAD names after its mark, without blanks; empty
/// when HEAD has no mark or an empty root.
inline std::string head_file_root(std::string_view head) {
    const std::size_t at = file_root_mark(head);
    if (at == std::string_view::npos) return {};
    std::string_view root = head.substr(at + FILE_ROOT_MARK.size());
    while (!root.empty() && root.front() == ' ') root.remove_prefix(1);
    return std::string(trim_right(root));
}

/// Uses the next number of "count.lis" (created holding 0 and 0 when it is
/// missing) and forms the 550-column head line and the graph and key file
/// names after DATA_FILE_NAME. False, with the outputs and the count file
/// left as they were, when the count file cannot be read, rewritten, or its
/// first record is not a whole number. The number widens above 9999.
bool FIGRPH(std::string_view DATA_FILE_NAME, FText<550>& HEAD_LINE, FText<290>& GRAPH_FILE, FText<290>& KEY_FILE);

}  // namespace kv
