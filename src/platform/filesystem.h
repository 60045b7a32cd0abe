// The file system as the system sees it: the current folder and the few
// questions and changes it makes of named files. Paths use "/".
#pragma once

#include <cstddef>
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
/// Copies file FROM to TO; an existing TO is overwritten only when
/// OVERWRITE. False when nothing was copied.
bool copy_file(std::string_view from, std::string_view to, bool overwrite);
/// The folder for temporary files: $TMPDIR when set and not empty, else "/tmp".
std::string temporary_folder();
/// Creates a new empty file, readable and writable by its owner only, with a
/// unique name beginning STEM in the temporary folder; its path, "" on failure.
std::string create_temporary_file(std::string_view stem);
/// Creates a new empty file in FOLDER ("" or "." the current folder) whose
/// name is PREFIX followed by six characters chosen by the system
/// (mkstemp), readable and writable by the user only. Its path (FOLDER +
/// "/" + name); "" when none could be made.
std::string make_temporary_file(std::string_view folder, std::string_view prefix);
/// Creates PATH and the folders above it that are missing (mode 0700). True
/// when PATH is a folder afterwards.
bool make_folders(std::string_view path);
/// The folder part of PATH up to its last "/" (without it); "" when it holds none.
std::string folder_of(std::string_view path);
/// The full name of the existing file PATH: absolute, with "." and ".."
/// and links resolved; "" when the file does not exist or the question fails.
std::string full_path(std::string_view path);

/// True when A and B name the very same existing file (by any names:
/// relative and absolute paths, links); false also when a question fails.
bool same_file(std::string_view a, std::string_view b);

/// Writes out to the disk what the folder FOLDER ("" = the current folder)
/// records of its names: after a rename or a new file, so that the change
/// survives a power loss. True on success.
bool sync_folder(std::string_view folder);

// Whole-file access for the few callers that lock, sync or restore a file
// themselves (the index journal). Descriptors are -1 when not open.

/// How open_file_descriptor opens a file.
enum class DescriptorMode {
    READ,    // an existing file, for reading only
    UPDATE,  // an existing file, for reading and writing
    CREATE   // a new file (failing when PATH exists), for reading and writing
};
/// Opens the regular file PATH as MODE asks. -1 on failure.
int open_file_descriptor(std::string_view path, DescriptorMode mode);
void close_file_descriptor(int fd);
/// Takes the exclusive advisory lock of the file on FD without waiting; it
/// holds until FD is closed (or the process ends). True when taken.
bool try_lock_file(int fd);
/// True when PATH names the very file open on FD (not a newer one).
bool path_names_open_file(std::string_view path, int fd);
/// Size in bytes of the file on FD; -1 on failure.
std::int64_t descriptor_file_size(int fd);
/// Reads BYTES bytes at OFFSET; true when all were read.
bool read_file_at(int fd, std::int64_t offset, void* buffer, std::size_t bytes);
/// Writes BYTES bytes at OFFSET of the file PATH open on FD; true when all
/// were written. OFFSET must lie at or before the end of the file.
bool write_file_at(int fd, std::string_view path, std::int64_t offset, const void* buffer, std::size_t bytes);
/// Cuts the file PATH open on FD to SIZE bytes (never longer). True on success.
bool truncate_file(int fd, std::string_view path, std::int64_t size);
/// Writes out to the disk what is written to the file PATH open on FD. True on success.
bool sync_file(int fd, std::string_view path);

}  // namespace kv
