// Creation of an empty current-form database (index ".inxx" with 1600-byte
// records, data ".dbsx" with 72-byte records), entered at once in the table
// of open databases.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Command-level codes of CREATE_DATABASE.
constexpr int CREATE_NAME_BLANK = 5005;      // nothing made
constexpr int CREATE_FILES_EXIST = 5011;     // nothing made (the index, or a data file with datasets, exists)
constexpr int CREATE_TABLE_FULL = 5012;      // 100 databases open: nothing made
constexpr int CREATE_CANNOT_CREATE = 5013;   // nothing left behind

/// Creates the database named by the utility parameters of UTILITY_MODULE
/// (DATABASE_NAME, ACCESS_WORD, TITLE, INITIAL_SIZE). Sets ERROR_CODE
/// (0 on success, or one of the codes above).
void CREATE_DATABASE();

/// The work of CREATE_DATABASE with explicit inputs.
/// NAME: first 15 characters used, "KV-"/"DB-" prefixes expanded; the files
///   are NAME + ".inxx" and NAME + ".dbsx".
/// ACCESS_WORD: first 40 characters; blank = DEFAULT_ACCESS_WORD. Only its
///   hash is stored; the word is never shown or logged.
/// TITLE: first 80 characters. INITIAL_SIZE: v >= 0 (below 0 counts as 0):
///   index records 3 to v div 10 + 3 hold "/A/", data records 2 to 2v a 0.
/// The files are written and synced as NAME + ".inxx.kvnew" / ".dbsx.kvnew"
/// and renamed into place, the data file first and the index last, so that a
/// failed or killed creation leaves no database under NAME (a data file
/// holding no dataset without its index, left between the two renames, is
/// made anew). Enters the database as entry DATABASE_COUNT + 1, its files
/// left open. Sets ERROR_CODE as CREATE_DATABASE.
void create_database(std::string_view NAME, std::string_view ACCESS_WORD, std::string_view TITLE,
                     std::int32_t INITIAL_SIZE);

}  // namespace kv
