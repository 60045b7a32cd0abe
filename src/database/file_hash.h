// The hash code line of text files the system writes for itself (the alias
// files of databases): a first line "FILE_HASH_CODE=" + F20.0 of the sum of
// NCRYPT over the following lines, each taken without trailing blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

/// Width to which FILE_ENCODE writes every data line and to which
/// FILE_CHECK_HASH_CODE reads it.
constexpr int HASHED_LINE_WIDTH = 150;

/// Status values.
constexpr std::int32_t HASH_OK = 0;
constexpr std::int32_t HASH_OPEN_FAILED = -1;
constexpr std::int32_t HASH_READ_FAILED = -2;   // also: the value does not match
constexpr std::int32_t HASH_WRITE_FAILED = -4;

/// Puts a fresh hash line at the head of FILE_NAME ("KV-"/"DB-" prefixes
/// expanded), dropping an old one; data lines are cut or blank-padded to 150
/// characters. The new file is written beside the old one under a temporary
/// name and renamed over it, so the file is never lost; on a failure the file
/// is as it was. An empty file stays empty. STATUS (out): HASH_OK,
/// HASH_OPEN_FAILED, HASH_READ_FAILED, HASH_WRITE_FAILED. ERROR_CODE untouched.
void FILE_ENCODE(std::string_view FILE_NAME, std::int32_t& STATUS);

/// Writes FILE_NAME ("KV-"/"DB-" prefixes expanded) anew: the hash line of
/// LINES, then LINES cut or blank-padded to 150 characters, as FILE_ENCODE
/// writes them. The new file is written and synced under a temporary name,
/// renamed over the old one and the folder synced, so the file is always the
/// old one or the whole new one. STATUS (out): HASH_OK, HASH_OPEN_FAILED,
/// HASH_WRITE_FAILED (the old file as it was). ERROR_CODE untouched.
void write_hashed_file(std::string_view FILE_NAME, const std::vector<std::string>& LINES, std::int32_t& STATUS);

/// True when LINE reads as a hash line ("FILE_HASH_CODE=" and a number).
bool is_hash_line(std::string_view LINE);

/// Checks the hash line of FILE_NAME against its data lines. STATUS (out):
/// HASH_OK; HASH_OPEN_FAILED; HASH_READ_FAILED when the first line does not
/// read as a text and a number, a read fails, a data line has text beyond
/// its 150th character, or the value does not match. Never changes the file.
void FILE_CHECK_HASH_CODE(std::string_view FILE_NAME, std::int32_t& STATUS);

}  // namespace kv
