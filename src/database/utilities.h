// The database utility module (module 16 of the menu interface): its
// parameters, which the database operations read, and its driver UTILS.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// The database name that stands for "no database" in the open and close menus.
constexpr std::string_view NO_DATABASE_NAME = "-1234567";

/// Codes set by the driver (texts in the module's message table).
constexpr int UTILITY_NUMBER_GIVEN = 5000;        // a number at the utility main menu
constexpr int UTILITY_DATABASE_NOT_CHOSEN = 5002; // neither a listed database nor a quoted text
constexpr int UTILITY_TEXT_EXPECTED = 5004;       // a quoted text was required
constexpr int UTILITY_BAD_NAME = 5005;            // no first word followed by a blank; not open (close)
constexpr int UTILITY_NAME_OPEN = 5006;           // the new database's name is that of an open one
constexpr int UTILITY_BAD_SIZE = 5007;            // initial size negative or no number
constexpr int UTILITY_BAD_DESTINATION = 5008;     // listing destination neither item 1 nor a text
constexpr int UTILITY_BAD_SELECTION = 5010;       // listing selection argument not 1 or 2
constexpr int UTILITY_OPEN_NO_NAME = 5013;        // open with a blank name
constexpr int UTILITY_PLOT_FILE_FAILED = 5018;    // a plot file cannot be opened
constexpr int UTILITY_QUOTED_DATABASE = 5019;     // database choice answered by a quoted text
constexpr int UTILITY_LOAD_NO_NAME = 5312;        // load without a database name
constexpr int UTILITY_BAD_PERCENT = 7068;         // plot size percent outside 1 to 100

/// The names, switches and numbers that the operations of the module read.
/// Texts are 260 characters, blank-padded; access words are never shown,
/// logged or kept past the operation that needs them.
struct UTILITY_PARAMETERS {
    FText<260> DATABASE_NAME;
    FText<260> ACCESS_WORD;       // the word of the database (create: of the new one)
    FText<260> TITLE;             // create: the title; access word and title: the new title
    FText<260> SOURCE_FILE_NAME;  // load
    FText<260> OUTPUT_FILE_NAME;  // listing
    FText<260> NEW_ACCESS_WORD;
    FText<260> PLOT_INPUT_FILE_NAME;
    FText<260> PLOT_OUTPUT_FILE_NAME;
    FText<260> MATCH_TEXT;        // create: copy of the database name for the name check
    std::int32_t INITIAL_SIZE = 0;
    /// A substance already present: 0 ask, 1 append, 2 stop, 3 overwrite.
    std::int32_t PRESENT_ACTION = 0;
    /// 1: a created database is added to the database list "kvconfig.txt".
    std::int32_t ADD_TO_LIST = 0;
    /// 1: the listing goes to OUTPUT_FILE_NAME.
    std::int32_t TO_FILE = 0;
    /// Load: 0 and 2 mixed-case formulas, 1 and 3 upper-case formulas, 4 the exchange syntax.
    std::int32_t SOURCE_FORMAT = 0;
    /// 1: the listing gives the names only.
    std::int32_t NAMES_ONLY = 0;
    std::int32_t PLOT_UNIT = 0;
    /// 0 or 100 full size, 1 to 99 the plot space shrunk to that percentage.
    std::int32_t PLOT_SIZE_PERCENT = 0;
    /// 1: the access-word change puts the default access word back (an
    /// explicit choice; blank new fields never remove a database's word).
    std::int32_t REMOVE_ACCESS_WORD = 0;
};

/// What the help and menu update reads: the control file and the mode
/// (0 the control file, 1 the keyboard).
struct HELP_UPDATE_PARAMETERS {
    FText<260> CONTROL_FILE_NAME;
    std::int32_t UPDATE_MODE = 0;
};

struct UTILITY_MODULE {
    /// File name used by the database loader.
    FText<260> LOADER_FILE_NAME;
    /// Switch shared by the utilities, the table module and the assessment.
    std::int32_t SHARED_UTILITY_SWITCH = 0;
    /// The committed parameters, read by the operations, and the working
    /// copy that the sub-menus edit (a go commits it, a cancel restores it).
    UTILITY_PARAMETERS PARAMETERS;
    UTILITY_PARAMETERS WORKING;
    HELP_UPDATE_PARAMETERS HELP_UPDATE;
    HELP_UPDATE_PARAMETERS HELP_UPDATE_WORKING;
};

/// The one process-wide utility-module state.
UTILITY_MODULE& utility_module();

/// Runs the loader on the utility parameters (PARAMETERS): the load file
/// SOURCE_FILE_NAME into DATABASE_NAME, with ACCESS_WORD as the run's
/// access word, PRESENT_ACTION as the answer for datasets already present
/// and the formula case of SOURCE_FORMAT (1 also warns on the screen; 4
/// reads the exchange syntax), each for this load only. ERROR_CODE as the
/// loader sets it.
void run_utility_load();

/// Driver of the utility module (main-menu choice 13, module number 16);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text, the prompt
/// of the utility main menu. Loads the module's menu file, clears the
/// parameters and their working copy, and runs the menus until the user
/// leaves. Errors are shown as messages and not passed back; a utility main
/// menu that cannot be loaded is reported and the module left.
void UTILS(std::string_view ENTRY_TEXT);

}  // namespace kv
