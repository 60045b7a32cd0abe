// The database dialogs of the Tools menu: create a database, load a load
// file into one, list one to the output window or a file, change its
// access word or title, and add a database file to the available ones;
// the list of available databases they (and the system definition) show;
// and the bridges that hand a dialog's entries to the database utilities.
// The dialogs write nothing to the run log; access words are typed into
// masked fields and blanked once a bridge has used them.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "windowed32/front_end_state.h"

namespace kv {

/// Length of a display line of the database list.
constexpr std::size_t DISPLAY_LINE_LENGTH = 105;
using DatabaseDisplayLines = Array1<FText<DISPLAY_LINE_LENGTH>, DATABASE_DIALOG_STATE::MAX_DATABASES>;

/// Status of KV_CREATE_DATABASE: the database was not made; the database
/// list "kvconfig.txt" could not be updated.
constexpr std::int32_t CREATE_REFUSED = 1;
constexpr std::int32_t CREATE_LIST_NOT_UPDATED = 2;

// The bridges: each fills the utility parameters as the utility module's
// menus would, runs the utility and gives back its error code as STATUS
// (0 success). Texts are handed whole (the parameters hold 260
// characters); the access words are blanked in the parameters afterwards.

/// The lister: DATABASE with ACCESS_WORD to OUTPUT_FILE (a blank first
/// character: the screen, the file name kept), names only when NAMES_ONLY
/// is 1. The global error code is left as the lister set it.
void KV_LIST_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view OUTPUT_FILE,
                      std::int32_t NAMES_ONLY, std::int32_t& STATUS);
/// The loader: SOURCE_FILE into DATABASE with ACCESS_WORD; formulas read
/// in capitals only for DATA_FORMAT 1; PRESENT_ACTION for datasets already
/// present (1 append, 2 ignore, 3 overwrite). Runs as the utility module
/// (module 16), the caller's module number restored; clears the error code.
void KV_LOAD_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view SOURCE_FILE,
                      std::int32_t DATA_FORMAT, std::int32_t PRESENT_ACTION, std::int32_t& STATUS);
/// Creates DATABASE with ACCESS_WORD and TITLE (refused, status 1, when
/// an open database has the name or the creation fails); with ADD_TO_LIST
/// 1 also enters it in the current folder's "kvconfig.txt" (status 2 when
/// that fails). Clears the error code.
void KV_CREATE_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view TITLE,
                        std::int32_t ADD_TO_LIST, std::int32_t& STATUS);
/// Changes the access word (NEW_ACCESS_WORD) and the title (NEW_TITLE) of
/// DATABASE, opened by ACCESS_WORD; both blank change nothing (5015).
/// Clears the error code.
void KV_MODIFY_DATABASE(std::string_view DATABASE, std::string_view ACCESS_WORD, std::string_view NEW_ACCESS_WORD,
                        std::string_view NEW_TITLE, std::int32_t& STATUS);

/// Fills the table of available databases (the open databases, in their
/// order): names in capitals, display titles (after the first "|" of the
/// title, else the whole title). 0, or 1 after the box "There are no
/// databases available." when none is open.
std::int32_t GET_DATABASE_NAMES();
/// One display line per available database into LINES: the name padded to
/// the longest, " : ", the display title; WIDTH (out) the characters the
/// list needs (the longest name and title + 4). LINE_LENGTH: 105.
void GET_DBASE_DISPLAY_NAMES(DatabaseDisplayLines& LINES, std::int32_t& WIDTH, std::int32_t LINE_LENGTH);

/// The Tools menu's database dialogs, apart from the database utilities
/// of the same names. Each returns 2.
namespace pavon_databases {
int CREATE_NEW_DATABASE();
int LOAD_DATABASE();
int LIST_DATABASE();
int MODIFY_DATABASE();
int ADD_DATABASE_TO_LIST();
/// The "Options..." buttons of the List and Load dialogs; return 2.
int LIST_DB_OPTIONS();
int LOAD_DB_OPTIONS();
/// "OK" of the Load dialog: 0 closes it (loaded, with or without load
/// errors), 2 keeps it (no file, refused, not found, other errors).
int LOAD_DB_OK();
}  // namespace pavon_databases

}  // namespace kv
