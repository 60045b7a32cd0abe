// The file system as the system sees it: the current folder and the few
// questions and changes it makes of named files. Paths use "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

/// The current folder of the process, without a trailing "/"; "" when it cannot be read.
std::string current_folder();
/// Makes PATH the current folder. True on success.
bool change_folder(std::string_view path);
/// True when PATH names an existing file or folder; false also when the question fails.
bool file_exists(std::string_view path);
/// True when PATH names an existing folder.
bool folder_exists(std::string_view path);
/// Size in bytes of the file PATH; -1 when it cannot be determined (missing, a folder, no access).
std::int64_t file_size(std::string_view path);
/// Deletes the file PATH. True when it was deleted.
bool delete_file(std::string_view path);
/// Renames FROM to TO, replacing TO. True on success.
bool rename_file(std::string_view from, std::string_view to);
/// The folder for temporary files: $TMPDIR when set and not empty, else "/tmp".
std::string temporary_folder();
/// Creates a new empty file, readable and writable by its owner only, with a
/// unique name beginning STEM in the temporary folder; its path, "" on failure.
std::string create_temporary_file(std::string_view stem);
/// The folder part of PATH up to its last "/" (without it); "" when it holds none.
std::string folder_of(std::string_view path);

}  // namespace kv
