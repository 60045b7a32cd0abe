// Database files and their opening: the table of open (available) databases,
// the index header, the text hash that protects access words and titles, and
// the text records of an index file.
//
// A database is a pair of direct-access files with one base path: the index
// (".inxx" current form, ".inx" older form, read-only) and the data file
// (".dbsx" / ".dbs", 72-byte records). Record lengths count bytes; records
// count from 1; all numbers are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// The table of open databases holds at most this many entries.
constexpr int MAX_DATABASES = 100;
/// Record length of every data file, bytes.
constexpr int DATA_RECORD_LENGTH = 72;
/// Index record length of a newly created database, bytes.
constexpr int NEW_INDEX_RECORD_LENGTH = 1600;
/// An older-form index record is this many bytes longer than its stored length.
constexpr int OLD_FORM_EXTRA_BYTES = 5;
/// Characters of an access word that count.
constexpr int ACCESS_WORD_WIDTH = 40;
/// Width of a database title.
constexpr int TITLE_WIDTH = 80;

/// Extension cells of the file-name table (FILE_NAME_TABLES.FILE_EXTENSION).
constexpr int OLD_INDEX_EXTENSION = 1;   // ".inx"
constexpr int OLD_DATA_EXTENSION = 2;    // ".dbs"
constexpr int NEW_INDEX_EXTENSION = 28;  // ".inxx"
constexpr int NEW_DATA_EXTENSION = 29;   // ".dbsx"
constexpr int ALIAS_EXTENSION = 32;      // ".alsx"

/// Values of the per-entry OPEN_STATE.
constexpr std::int32_t DATABASE_OPENING = -1;  // an open began and has not succeeded
constexpr std::int32_t DATABASE_OPEN = 0;

/// Status values of READ_INDEX_HEADER / WRITE_INDEX_HEADER.
constexpr std::int32_t HEADER_OK = 0;
constexpr std::int32_t HEADER_IO_FAILED = 1;
constexpr std::int32_t HEADER_NO_DATABASE = 2;
constexpr std::int32_t HEADER_OLDER_FORM = 3;   // WRITE_INDEX_HEADER only: never rewritten

/// One open database.
struct DATABASE_ENTRY {
    /// Name by which users and the search choose it; upper case.
    FText<15> DB_NAME;
    /// The header's TITLE, or the base path as given when the stored title is blank.
    FText<TITLE_WIDTH> DB_TITLE;
    std::int32_t INDEX_UNIT = 0;
    std::int32_t DATA_UNIT = 0;
    /// Index record length as stored in the header (older form: 5 less than the true length).
    std::int32_t RECORD_LENGTH = 0;
    /// True (-1) for the current form.
    LOGICAL NEW_FORM = KV_FALSE;
    /// Copies of the header fields, kept up to date by WRITE_INDEX_HEADER.
    std::int32_t FIRST_MASTER_RECORD = 0;
    std::int32_t MASTER_RECORD_COUNT = 0;
    /// Header field after the title hash (current form); 1 in a new database.
    std::int32_t LAYOUT_CODE = 0;
    /// DATABASE_OPENING from the start of an open until it succeeds; DATABASE_OPEN after.
    std::int32_t OPEN_STATE = DATABASE_OPENING;
};

/// The available databases of this run.
struct AVAILABLE_DATABASES {
    /// Entries 1..DATABASE_COUNT are valid; entry DATABASE_COUNT + 1 may hold
    /// the remains of a failed open.
    std::int32_t DATABASE_COUNT = 0;
    Array1<DATABASE_ENTRY, MAX_DATABASES> DB{};
    /// The access word given in this run (first 40 characters count); blank
    /// when none. Never shown, written to a file or logged.
    FText<260> CURRENT_ACCESS_WORD;
};

/// The one process-wide table of open databases.
AVAILABLE_DATABASES& available_databases();

/// Closes the files of every open database and empties the table
/// (count 0, CURRENT_ACCESS_WORD blank). For tests and a fresh start.
void close_all_databases();

/// Settings of the database layer.
struct DATABASE_SETTINGS {
    /// DEFAULT_ACCESS_WORD: stands in for a blank CURRENT_ACCESS_WORD; a
    /// database whose ACCESS_HASH is its hash needs no access word. Never
    /// shown, written to a file or logged.
    FText<ACCESS_WORD_WIDTH> DEFAULT_ACCESS_WORD{"OPENVAULTS"};
};
DATABASE_SETTINGS& database_settings();

/// The setting DEFAULT_ACCESS_WORD (the one place that reads it).
std::string_view default_access_word();

/// Text hash: h = 1; for each character i of TEXT without trailing blanks,
/// h = h * (unsigned code + P(k)), k = i mod 263 (263 for 0), and h is
/// reduced modulo M whenever it exceeds M. P and M are the constants of
/// database_files.cpp (see docs/design/database.md); every step is exact in double
/// precision, so the result is a whole number in 1..M. Blank text: 1.0.
double NCRYPT(std::string_view TEXT);

/// HASH (out) := NCRYPT(TEXT); when DIGITS is given it receives the hash as
/// its decimal digits, left-aligned and blank-padded ("67" for "A").
void GENERATE_HASH(std::string_view TEXT, double& HASH, FText<12>* DIGITS = nullptr);

/// NCRYPT of the first 40 characters of an access word.
double access_word_hash(std::string_view WORD);

/// The access check: true when NCRYPT of the first 40 characters of
/// CURRENT_ACCESS_WORD (DEFAULT_ACCESS_WORD when that is blank) equals
/// ACCESS_HASH exactly. Reads AVAILABLE_DATABASES and the option setting.
bool access_granted(double ACCESS_HASH);

/// Opens the database DATABASE_TEXT ("name=base path": read-only under that
/// name; a bare base path: current form for reading and writing, named by its
/// last path component) into entry DATABASE_COUNT + 1 and raises the count.
/// FAILED (in/out): raised by one on a failure (set to 1 when the table is
/// full); the table is then unchanged. MESSAGE_UNIT: 0 = run log only, else
/// the open or failure line is also written there.
/// Log lines: "; Database opened : NAME=TITLE[ (read only)]" or
/// "; Database not opened : <given> (<reason>)"; a failure line longer than
/// 120 characters ends after <given> and the reason follows on a second line
/// "  (<reason>)". ERROR_CODE is left as it was.
/// A hot index journal (index_journal.h) of a current-form database is rolled
/// back first, with the log line "; Database index restored : <given> (an
/// unfinished change was rolled back)"; a journal that cannot be read or
/// written back refuses the open ("Database index journal cannot be read",
/// "Unfinished index change cannot be rolled back").
/// A database text with a NUL byte is refused ("Database index cannot be
/// opened"), and a NUL shows as "?" in the report. A header whose counts its
/// files cannot hold is refused ("Cannot read database index" for the index,
/// "Database cannot be opened" for data record 1).
void OPEN_DATABASE(std::string_view DATABASE_TEXT, std::int32_t& FAILED, int MESSAGE_UNIT);

/// Number (1..DATABASE_COUNT) of the open database whose INDEX_UNIT is UNIT; -1 when none.
std::int32_t NUMDB(int UNIT);

/// Number of the first open database whose index or data unit is UNIT; -1 when none.
std::int32_t database_of_unit(int UNIT);

/// Number of the first open database whose index or data file is on UNIT; 0 when none.
std::int32_t GET_DBASE_NUMBER(int UNIT);

/// Each output given receives its value for open database DB
/// (1..DATABASE_COUNT): the units of its index and data files and its index
/// record length as stored in its header (DATABASE_ENTRY.RECORD_LENGTH).
/// For any other DB every output given is 0.
void GET_DBASE_INFO(std::int32_t DB, std::int32_t* INDEX_UNIT = nullptr, std::int32_t* DATA_UNIT = nullptr,
                    std::int32_t* RECORD_LENGTH = nullptr);

/// Reads record 1 of the index of the database that has UNIT as index or data
/// unit, in the layout of its form. STATUS: HEADER_OK, HEADER_IO_FAILED,
/// HEADER_NO_DATABASE. Prints nothing; ERROR_CODE untouched.
void READ_INDEX_HEADER(int UNIT, std::int32_t& FIRST_MASTER_RECORD, std::int32_t& MASTER_RECORD_COUNT,
                       double& ACCESS_HASH, FText<TITLE_WIDTH>& TITLE, double& TITLE_HASH,
                       std::int32_t& STATUS);

/// Rewrites record 1 of a current-form index with the given fields, the
/// entry's RECORD_LENGTH and LAYOUT_CODE and the record's own filler bytes;
/// on success copies the first three fields and TITLE into the entry.
/// STATUS: HEADER_OK, HEADER_IO_FAILED (table unchanged), HEADER_NO_DATABASE,
/// HEADER_OLDER_FORM (nothing written).
void WRITE_INDEX_HEADER(int UNIT, std::int32_t FIRST_MASTER_RECORD, std::int32_t MASTER_RECORD_COUNT,
                        double ACCESS_HASH, const FText<TITLE_WIDTH>& TITLE, double TITLE_HASH,
                        std::int32_t& STATUS);

/// Index text records (daughter and master records) of open database DB
/// (1..DATABASE_COUNT). The text is the record's first RECORD_LENGTH bytes.
/// Return: 0 done, -1 record past the end of the file (TEXT blank),
/// > 0 failure (also a bad DB number). A text is written blank-padded (or
/// cut) to RECORD_LENGTH; the older form is never written (UNIT_READ_ONLY).
int read_index_record(int DB, int RECORD, std::string& TEXT);
int write_index_record(int DB, int RECORD, std::string_view TEXT);

}  // namespace kv
