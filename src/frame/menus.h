// Menu files and help: the menus (keys, texts, help records) and the
// message table are loaded from "menu" + two digits in the prefix folder;
// the help texts are read from the direct-access file "kalvor.hlp".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/keywords.h"
#include "frame/messages.h"

namespace kv {

/// Codes set here.
constexpr int MENU_FILE_UNREADABLE = 2650;  // cannot be opened, or a record cannot be read
constexpr int TOO_MANY_MENUS = 2651;        // more than 100 menus
constexpr int TOO_MANY_MESSAGES = 2652;     // more than 400 messages
constexpr int TOO_MANY_MENU_ENTRIES = 2653; // more than 100 entries in one menu
constexpr int TOO_MANY_ENTRIES = 2655;      // more than 600 entries in all
constexpr int MENU_FILE_MISSING = 2699;     // the menu file does not exist (nothing is written)
constexpr int MENU_NOT_LOADED = 2630;       // no loaded menu has the number asked for
constexpr int HELP_FILE_UNREADABLE = 2613;
constexpr int NO_HELP_TEXT = 2614;          // the entry's help record is 0
constexpr int BAD_HELP_REQUEST = 2615;      // a one-character help request other than "?"

/// Help file: direct-access records of HELP_RECORD_LENGTH bytes. Record 1
/// is the header: at byte 0 the first word (HELP_FIRST_WORD), at byte 4
/// the last record in use, both 32-bit little-endian. Records from
/// HELP_FIRST_TEXT_RECORD on hold HELP_TEXT_WIDTH characters of text and,
/// at byte offset HELP_TEXT_WIDTH, the 32-bit little-endian number of the
/// next record of the same text (0: the last). The last byte of a record is
/// not used (0).
constexpr int HELP_RECORD_LENGTH = 80;
constexpr int HELP_TEXT_WIDTH = 75;
constexpr int HELP_FIRST_WORD = 2;
constexpr int HELP_FIRST_TEXT_RECORD = 2;
constexpr std::string_view HELP_FILE_NAME = "kalvor.hlp";

/// Menu file records: entries "key (1-20), text (21-75), help record
/// (76-80)"; messages "code (1-4), text (6-77)".
constexpr std::string_view MENU_ENTRY_LAYOUT = "(A20,A55,I5)";
constexpr std::string_view MESSAGE_LAYOUT = "(I4,1X,A72)";

struct MENU_TABLES {
    static constexpr int MAX_MENUS = 100;
    static constexpr int MAX_ENTRIES = 600;
    static constexpr int MAX_MENU_ENTRIES = 100;
    /// Title record of the last base file (menu files 1 to 3 and 99).
    FText<80> TITLE;
    std::int32_t MENU_COUNT = 0;
    /// Menus that came from the last base file; the menus after them come
    /// from the last other file and are replaced when another is loaded.
    std::int32_t BASE_MENU_COUNT = 0;
    Array1<std::int32_t, MAX_MENUS> MENU_NUMBER{};
    /// Entries of each menu: K keywords, then S of the second kind, then M macro entries.
    Array1<std::int32_t, MAX_MENUS> KEYWORD_COUNT{};
    Array1<std::int32_t, MAX_MENUS> SECOND_KIND_COUNT{};
    Array1<std::int32_t, MAX_MENUS> MACRO_ENTRY_COUNT{};
    /// Index of each menu's first entry in the entry arrays.
    Array1<std::int32_t, MAX_MENUS> FIRST_ENTRY{};
    Array1<FText<20>, MAX_ENTRIES> ENTRY_KEY{};
    Array1<FText<80>, MAX_ENTRIES> ENTRY_TEXT{};
    /// First record of the entry's help text in the help file; 0 = no help.
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_HELP_RECORD{};
};

/// The one process-wide menu tables.
MENU_TABLES& menu_tables();

/// The program-wide language of the menu files: 1, 2 or 3 (1 at start).
/// The help update changes it; every later menu load uses it.
struct MENU_SETTINGS {
    std::int32_t LANGUAGE = 1;
};
MENU_SETTINGS& menu_settings();

/// Number of the menu file of module MODULE (1 main menu .. 17) in the
/// current language: LANGUAGE + 3 x (MODULE - 1).
std::int32_t menu_file_number(std::int32_t MODULE);

/// Reads the whole menu file of number FILE_NUMBER open on UNIT into MENUS
/// and MESSAGES as a file of its own (both are emptied first; the title is
/// read for the base numbers 1 to 3 and 99). Returns 0, or the load's error
/// code (2650, 2651, 2652, 2653, 2655). ERROR_CODE is not changed.
int read_menu_file(int UNIT, std::int32_t FILE_NUMBER, MENU_TABLES& MENUS, MESSAGE_TABLE& MESSAGES);

/// The lines of menu file FILE_NUMBER that holds MENUS and MESSAGES, as
/// read_menu_file reads them: the title (base numbers only), the counts and
/// menu numbers list-directed, the entries and messages in their columns.
std::vector<std::string> menu_file_lines(std::int32_t FILE_NUMBER, const MENU_TABLES& MENUS,
                                         const MESSAGE_TABLE& MESSAGES);

/// Name of the menu file of MENU_NUMBER (1..99): "menu" and two digits.
std::string menu_file_name(std::int32_t MENU_NUMBER);

/// Loads menu file MENU_NUMBER from PREFIX_FOLDER into MENU_TABLES and
/// MESSAGE_TABLE. A base file (1, 2, 3, 99) replaces all menus and messages
/// (99 leaves its messages replaceable); another file replaces the menus and
/// messages of the previous non-base file. A failed load leaves both tables
/// as they were. ERROR_CODE 0, 2650, 2651, 2652, 2653, 2655 or 2699.
void SGUMEN(std::int32_t MENU_NUMBER);

/// SGUMEN from FOLDER (ending with "/"; blank: the current folder) in place
/// of PREFIX_FOLDER.
void load_menu_file(std::int32_t MENU_NUMBER, std::string_view FOLDER);

/// Copies the first loaded menu numbered MENU_NUMBER: its K + S + M keys and
/// texts in order into KEYS and TEXTS, and the counts. ERROR_CODE 0, or 2630
/// (outputs unchanged) when no loaded menu has that number.
void SGUGMN(std::int32_t MENU_NUMBER, Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES>& KEYS, std::int32_t& K,
            std::int32_t& S, std::int32_t& M, Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES>& TEXTS);

/// A reader's help request TOKEN (first TOKEN_LENGTH characters, beginning
/// "?") for the list KEYWORDS (K + S + M entries of menu MENU_NUMBER): "?"
/// lists the entries on SCREEN_UNIT (not those whose key begins "#"; one
/// per line, or four per line with MENU=H); "?keyword" shows the help text
/// of the matching keyword from the help file. Failures (2603, 2604, 2613,
/// 2614, 2615, 2630) skip the rest of the command and write their message to
/// MESSAGE_UNIT; ERROR_CODE is left as the failure, 0 on success.
void SGUHLP(std::string_view TOKEN, std::int32_t TOKEN_LENGTH, std::int32_t MENU_NUMBER,
            const KeywordList& KEYWORDS, std::int32_t K, std::int32_t S, std::int32_t M);

}  // namespace kv
