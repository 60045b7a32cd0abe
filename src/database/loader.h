// The database loader: reads a load file (".loa", the text form of a
// database) and saves each of its datasets into an open database (index
// entry and data records), applies its header lines (title, access word),
// keeps the database's alias file (".alsx") with the aliases and made-up
// elements the file defines, and reports refused datasets on MESSAGE_UNIT
// and in the error file "kvload.err".
//
// Kinds of line, tested in this order on the line left-justified (an upper-
// case copy finds the keywords): ";" comment; "TITLE=" title; "PASSWORD="
// access word; "ALIAS" alias; "ELEMENT" element; any other line holding ">"
// or "E/" is the name line of a dataset (its layout: load_formats.h); all
// else is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Command-level codes of LOAD_DATABASE (texts in the message table).
constexpr int LOAD_NO_SUCH_DATABASE = 5002;       // the name matches no open database
constexpr int LOAD_ACCESS_REFUSED = 5003;         // the access word does not open the database
constexpr int LOAD_FILES_CANNOT_BE_OPENED = 5014; // load file or alias file
constexpr int LOAD_NAME_NUMBERS_BAD = 5028;       // a coefficient or count of the name is out of range
constexpr int LOAD_NAME_INVALID = 5029;           // the name is invalid or names no element or term
constexpr int LOAD_ERROR_FILE_FAILED = 5030;      // "kvload.err" cannot be created
constexpr int LOAD_DATASETS_REFUSED = 5031;       // the final code when a dataset was refused
constexpr int LOAD_INTERRUPTED = 5037;            // user abort outside the database utilities
constexpr int LOAD_ALIAS_TABLE_FULL = 5038;       // an alias or element line beyond 750 entries: refused
constexpr int LOAD_INTERRUPTED_IN_UTILITIES = 7067;

/// Module number of the database utilities.
constexpr int UTILITY_MODULE_NUMBER = 16;

/// The aliases known in this run: a name that dataset names may use (ALIAS)
/// for what it stands for (TARGET). Filled by the loader and by the system
/// definition from alias files; matched by trimmed text, case-sensitive.
struct ALIAS_TABLE {
    static constexpr int MAX_ALIASES = 750;
    static constexpr int TEXT_WIDTH = 120;
    std::int32_t ALIAS_COUNT = 0;
    /// Held up to the highest entry written: a run without aliases blanks none.
    GrowArray1<FText<TEXT_WIDTH>, MAX_ALIASES> TARGET{};
    GrowArray1<FText<TEXT_WIDTH>, MAX_ALIASES> ALIAS{};
};

/// The one process-wide alias table.
ALIAS_TABLE& alias_table();

/// Empties the alias table.
void clear_alias_table();

/// What the last LOAD_DATABASE did with the datasets of its load file.
struct LOAD_COUNTS {
    /// Saved into the database.
    std::int32_t LOADED = 0;
    /// Refused and reported (" *** ERROR AFTER : ", "kvload.err").
    std::int32_t REFUSED = 0;
    /// Already present and kept (the duplicate answer STOP).
    std::int32_t KEPT = 0;
    /// Of the refused: already present with no one to ask (DUPLICATE_REFUSE).
    std::int32_t UNANSWERED = 0;
};

/// The one process-wide load counts; LOAD_DATABASE sets them to 0 first.
LOAD_COUNTS& load_counts();

/// Loads the load file UTILITY_MODULE.LOADER_FILE_NAME into the open
/// database named LOAD_SETTINGS.TARGET_DATABASE (matched with SGUMAT against
/// the DB_NAMEs; its alias file is the database's base path + ".alsx",
/// beside its index file). Needs the access
/// word in force (CURRENT_ACCESS_WORD, else DEFAULT_ACCESS_WORD) to open the
/// database. Each dataset is parsed (CHEKEQ/PROCES), read by its format and
/// saved with SAVE02; a refused one is reported (" *** ERROR AFTER : " name
/// and its message line, on MESSAGE_UNIT and in "kvload.err") and the load
/// goes on; a refused dataset's file and the line of its name follow on
/// MESSAGE_UNIT. A dataset the end of the file cuts (its name line or its
/// format line missing, its last line without a line end) is refused as
/// unreadable. The alias file keeps the lines of earlier loads; new alias and
/// element lines are added after them. It is written only when there are new
/// lines (before the next dataset is saved, and at the end), each time as a
/// complete new file with its hash line, renamed over the old one; a damaged
/// one (hash line wrong) is written anew at the end and an empty one deleted.
/// The access word of a "PASSWORD=" line is never shown or logged.
/// Writes ALIAS_TABLE, LOAD_COUNTS, CURRENT_ACCESS_WORD (after a "PASSWORD=" line), the
/// tables-module state words (1, 0); reads MODULE_NUMBER, ABORT_FLAG and
/// keeps DEBUG_SWITCH as at entry.
/// ERROR_CODE: 0, or LOAD_* above (5031 when any dataset was refused; 5014
/// also when the alias file could not be written at the end).
void LOAD_DATABASE();

/// Reads the load file FILE as LOAD_DATABASE reads it (aliases applied,
/// each name parsed, each dataset read by its format) with no database:
/// nothing is saved and no file is written, title and access-word lines
/// are passed over. A refused dataset is reported on MESSAGE_UNIT as the
/// load reports it, followed by the file and the line of its name. Returns
/// the counts: LOADED the datasets that read whole, REFUSED the others.
/// ALIAS_TABLE and LOAD_COUNTS are left as they were. ERROR_CODE: 0,
/// LOAD_DATASETS_REFUSED or LOAD_FILES_CANNOT_BE_OPENED.
LOAD_COUNTS check_load_file(std::string_view FILE);

/// Sets the loader file name and the target database and runs LOAD_DATABASE.
void load_database(std::string_view LOAD_FILE, std::string_view DATABASE);

/// Turns every tab of TEXT into a blank.
void REPLACE_TABS(std::string& TEXT);

/// The symbol for a made-up element named NAME: the first two characters of
/// the name (as capital and small letter), else the next free one in the
/// order Aa..Az, Ba..Zz from there; free means a capital and a small letter,
/// no element's symbol (RAM), not "Va", "Zx" or "Zz", and no two-character
/// target of ALIAS_TABLE. Blank when none is free.
std::string MAKE_UP_ELEMENT_SYMBOL(std::string_view NAME);

/// Molar mass (kg/mol) from an element line's mass text: a/b, a*b or a
/// number (SGUCDF); else the text as a formula (CHEKEQ/PROCES): the sum of
/// RAM times the amounts, / 1000; -1 for an invalid formula, -2 for an
/// element RAM does not know. ERROR_CODE is left at 0.
double element_mass_from_text(std::string_view MASS_TEXT);

/// The alias file of open database DB: the base path of its index file
/// (the index file's name without its extension) followed by ".alsx".
std::string database_alias_file(int DB);

/// A name line with the aliases of ALIAS_TABLE put back (before its first
/// "<"): "[alias]" anywhere, and an alias standing as a whole constituent.
std::string substitute_aliases(std::string_view LINE);

/// NAME with the site numbers of its label ("<FCC_A1:1:1>", "<HCP_A3:1:.5>")
/// written in SGURTC's form, the form the parser gives sublattice sites.
std::string normalise_label_sites(std::string_view NAME);

}  // namespace kv
