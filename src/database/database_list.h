// The database list "kvconfig.txt": read at start-up, its databases opened.
//
// File: an optional first record holding the number N of database lines to
// read (capped at 100; when the record is no whole number it is the first
// database line and N is 100), then one record per line: a comment
// beginning ";" (not counted) or a database line of up to 80
// characters for OPEN_DATABASE (a blank line counts and is handed over too).
#pragma once

#include <cstdint>

namespace kv {

/// Where OPENIN looks for the database list.
enum class DatabaseListPlaces {
    /// The current folder, else the prefix folder (the programs).
    CURRENT_THEN_PREFIX_FOLDER,
    /// The prefix folder only (a library caller that passed its folder).
    PREFIX_FOLDER_ONLY,
    /// Nowhere: no list is read (a library caller that passed no folder).
    NONE,
};

/// Reads the database list (the current folder's "kvconfig.txt", else
/// PREFIX_FOLDER + "kvconfig.txt", as PLACES allows) and opens its databases
/// with message unit 0.
/// FAILED (out): the number of database lines that could not be opened.
/// Closes any database open before and empties the table first (so the
/// access word of the run starts blank); DATABASE_COUNT then holds the number
/// opened. Run-log lines: "; Database config file : <name> (user)" or
/// " (default)", or one of the two "; No kvconfig file ..." lines, and those
/// of OPEN_DATABASE. Reads FOLDER_SETTINGS; ERROR_CODE is left as it was.
void OPENIN(std::int32_t& FAILED,
            DatabaseListPlaces PLACES = DatabaseListPlaces::CURRENT_THEN_PREFIX_FOLDER);

/// Codes of UTCONF.
constexpr int LIST_FILE_MISSING = 5020;      // no "kvconfig.txt" in the current folder
constexpr int LIST_FILE_UNUSABLE = 5021;     // cannot be opened, no count in line 1, a read or write error
constexpr int LIST_FILE_FULL = 5022;         // the list counts 100 or more databases
constexpr int LIST_FILE_SHORT = 5023;        // fewer database lines than the count says
constexpr int LIST_FILE_NO_SCRATCH = 5024;   // the new list cannot be written (beside the old one)

/// Adds the database name of the utility parameters (its first word) to the
/// database list "kvconfig.txt" of the current folder (the prefix folder's
/// list is never changed): line 1 becomes one blank and the count + 1 in
/// three columns, the name goes right after the count-th line that follows
/// line 1 (comment lines count), and every other line is copied unchanged.
/// The new list is written beside the old one and then renamed over it, so
/// a failure leaves the old list as it was. A name without a first word
/// (blank first character, or no blank in 260) changes nothing and reports
/// nothing. ERROR_CODE: 0, or 5020 to 5024 above.
void UTCONF();

/// Number of open databases (the available databases): DATABASE_COUNT.
std::int32_t available_database_count();

}  // namespace kv
