// The settings the windowed program keeps between runs: the recently used
// systems of the New System dialog, the recently opened files of the File
// menu and the page margins. They live in the user's settings file
// (frame/settings_file.h) under the key and value names the registry of
// the current user gave them:
//   "SOFTWARE\Orvane\KALVOR\MRU Systems": "num_systems", "system1", ...
//   "SOFTWARE\Orvane\KALVOR\MRU Files":   "num_files", "file1", ...
//   "SOFTWARE\Orvane\KALVOR":             "page_margins", 16 bytes: four
//   little-endian single-precision reals, top, bottom, left, right (inches).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// The root key of the current user: the settings file. Any other root
/// cannot be opened (status 3).
constexpr std::int32_t CURRENT_USER_ROOT = 1;

/// Statuses of the general routines. Reading: 0 read; 1 the value has
/// another type (result blank or 0); 2 the value is missing or larger than
/// the caller's field; 3 the key cannot be opened. Writing: 0 written; 1 the
/// value could not be written; 2 the key cannot be made; 3 (strings only) a
/// blank value or one that fills its whole field, not written.
constexpr std::int32_t REGISTRY_OK = 0;
constexpr std::int32_t REGISTRY_WRONG_TYPE = 1;
constexpr std::int32_t REGISTRY_REFUSED = 1;
constexpr std::int32_t REGISTRY_MISSING = 2;
constexpr std::int32_t REGISTRY_KEY_NOT_MADE = 2;
constexpr std::int32_t REGISTRY_CANNOT_OPEN = 3;
constexpr std::int32_t REGISTRY_NOT_STORABLE = 3;

/// The three keys of the program.
constexpr std::string_view PROGRAM_KEY = "SOFTWARE\\Orvane\\KALVOR";
constexpr std::string_view SYSTEMS_KEY = "SOFTWARE\\Orvane\\KALVOR\\MRU Systems";
constexpr std::string_view FILES_KEY = "SOFTWARE\\Orvane\\KALVOR\\MRU Files";
/// The run-time menu Recently Opened Files.
constexpr std::string_view RECENT_FILES_MENU = "recent_files";

/// Reads string NAME of KEY (trailing blanks of both are cut) into VALUE of
/// WIDTH characters, blank-padded; blank unless STATUS is 0.
void KV_GET_REGISTRY_STRING(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, std::string& VALUE,
                            std::size_t WIDTH, std::int32_t& STATUS);
template <std::size_t N>
void KV_GET_REGISTRY_STRING(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, FText<N>& VALUE,
                            std::int32_t& STATUS) {
    std::string v;
    KV_GET_REGISTRY_STRING(ROOT, KEY, NAME, v, N, STATUS);
    VALUE = v;
}

/// Stores VALUE (a field of WIDTH characters) without its trailing blanks
/// as string NAME of KEY; a blank VALUE or one without a trailing blank is
/// not stored (status 3).
void KV_SET_REGISTRY_STRING(std::int32_t ROOT, std::string_view KEY, std::string_view NAME,
                            std::string_view VALUE, std::size_t WIDTH, std::int32_t& STATUS);
template <std::size_t N>
void KV_SET_REGISTRY_STRING(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, const FText<N>& VALUE,
                            std::int32_t& STATUS) {
    KV_SET_REGISTRY_STRING(ROOT, KEY, NAME, VALUE.view(), N, STATUS);
}

/// A 32-bit integer value; 0 unless STATUS is 0.
void KV_GET_REGISTRY_INT(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, std::int32_t& VALUE,
                         std::int32_t& STATUS);
void KV_SET_REGISTRY_INT(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, std::int32_t VALUE,
                         std::int32_t& STATUS);

/// A value of bytes read into BUFFER; SIZE (in) the buffer's bytes, (out)
/// the bytes stored (status 2 and nothing read when more than the buffer).
void KV_GET_REGISTRY_BINARY(std::int32_t ROOT, std::string_view KEY, std::string_view NAME,
                            std::span<std::uint8_t> BUFFER, std::int32_t& SIZE, std::int32_t& STATUS);
/// Stores the first SIZE bytes of BUFFER as value NAME of KEY.
void KV_SET_REGISTRY_BINARY(std::int32_t ROOT, std::string_view KEY, std::string_view NAME,
                            std::span<const std::uint8_t> BUFFER, std::int32_t SIZE, std::int32_t& STATUS);

/// The recent-system list: read at start-up, written at exit. A list ends
/// at the first entry that cannot be read; a stored count above 20 counts
/// as 20.
void READ_RECENT_SYS_LIST();
void WRITE_RECENT_SYS_LIST();
/// The recent-file list; reading also fills the Recently Opened Files menu.
void READ_RECENT_FILE_LIST();
void WRITE_RECENT_FILE_LIST();
/// The page margins; a value that is not 16 bytes leaves them as they are.
void READ_PAGE_MARGINS();
void WRITE_PAGE_MARGINS();

/// Tools > Clear Recently Used Systems: the recent-system count 0 (the
/// settings change at exit). Returns 2.
int CLEAR_MRU_SYSTEMS();

/// Adds the Recently Opened Files item of entry K: "&" + K left-aligned in
/// three characters + the entry, cut to 260 characters.
void add_recent_file_item(std::int32_t K);

}  // namespace kv
