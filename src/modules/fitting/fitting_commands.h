// The questions and commands of the function-fitting module. Every question
// is asked through FAPMEN with a numbered menu of the module's menu file
// (menus 61 to 90 of menu file 31); the prompt of a question is the text of
// the entry chosen at the level above. Errors go through ERRR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/file_units.h"
#include "frame/fixed_text.h"

namespace kv {

/// Menu file of module 11: 1 + 3 x (module number - 1).
constexpr std::int32_t FITTING_MENU_FILE = 31;
/// Menus of the module (the program fixes only these numbers and the items).
enum FittingMenu : std::int32_t {
    MENU_MODULE = 61, MENU_INPUT = 62, MENU_INPUT_FORMAT = 63, MENU_SELECT_POINTS = 65, MENU_FIT = 66,
    MENU_YES_NO = 67, MENU_SWITCHES = 68, MENU_TOLERANCE = 69, MENU_CHECK = 70, MENU_CHECK_MODE = 71,
    MENU_FIRST_POINT = 72, MENU_LAST_POINT = 73, MENU_WEIGHTS = 74, MENU_WEIGHT_POINT = 75, MENU_VALUE = 76,
    MENU_SPAN_FIRST = 77, MENU_SPAN_LAST = 78, MENU_SPLIT = 79, MENU_UNMARK = 81, MENU_CORRECTIONS = 82,
    MENU_SAVE_FUNCTION = 83, MENU_SAVE_FORMAT = 84, MENU_SAVE_DATA = 85, MENU_POINTS = 86, MENU_SUGGESTION = 87,
    MENU_TERMS = 88, MENU_INPUT_NAME = 89, MENU_SAVE_NAME = 90,
};

/// STATUS of FAPMEN when the menu is not loaded.
constexpr std::int32_t FAPMEN_MENU_MISSING = -9999;

/// Asks one question with menu MENU. CHOICE (in/out): the entry chosen
/// (0 when none; kept on a number). STATUS (out): 0 a keyword (CHOICE 0: a
/// word that is no keyword, left in the input line), 1 a number in NUMBER,
/// -1 a quoted text in TEXT, -9999 the menu is not loaded (message 2630,
/// nothing read). ARGUMENT_LENGTH, ARGUMENT: a keyword's argument in
/// brackets. PROMPT (in/out): shown with the question; becomes the chosen
/// entry's text, or the menu's first entry's text after a number when the
/// previous CHOICE was positive.
void FAPMEN(std::int32_t MENU, std::int32_t& CHOICE, std::int32_t& STATUS, std::string& TEXT, double& NUMBER,
            std::int32_t& ARGUMENT_LENGTH, FText<60>& ARGUMENT, FText<80>& PROMPT);

/// Writes the message line of CODE on MESSAGE_UNIT (the input line is kept)
/// and leaves ERROR_CODE 0.
void write_fitting_message(int CODE);

/// One answer of FAPMEN.
struct FapReply {
    std::int32_t status = 0;
    std::int32_t choice = 0;
    double number = 0.0;
    std::string text;
    std::int32_t argument_length = 0;
    FText<60> argument;
    FText<80> prompt;  // the prompt for the question that follows this answer

    bool missing() const { return status == FAPMEN_MENU_MISSING; }
    bool is_keyword() const { return status == 0 && choice >= 1; }
    bool is_number() const { return status == 1; }
    bool is_text() const { return status == -1; }
    /// A word that is no keyword of the menu, still in the input line.
    bool is_unknown_word() const { return status == 0 && choice == 0; }
};

/// FAPMEN for MENU with PROMPT; CHOICE is the call site's choice (in/out).
FapReply fap_ask(std::int32_t MENU, const FText<80>& PROMPT, std::int32_t& CHOICE);

/// Asks MENU until a keyword is chosen; any other answer gives 2180 and the
/// question again. False (the command ends) when the menu is missing.
bool ask_keyword(std::int32_t MENU, const FText<80>& PROMPT, std::int32_t& CHOICE, FapReply& REPLY);

/// The module menu's handling of a word that is no keyword: matched once
/// more against the last menu asked; the matching entry (TEXT its text), or
/// 0 after the word and message 2604 were written and the input line dropped.
std::int32_t match_unknown_word(FText<80>& TEXT);

/// A number truncated toward zero when it lies in FIRST..LAST, else FIRST - 1.
std::int32_t whole_number_in(double value, std::int32_t first, std::int32_t last);

/// NAME with EXTENSION after its first "." (kept), or NAME + "." +
/// EXTENSION when it has none; only the part after the last "/" counts.
std::string with_extension(std::string_view name, std::string_view extension);
/// True when a typed file name NAME fits the module's file-name fields,
/// also with any of its three-letter extensions put on; otherwise the
/// refusal, naming the limit, is on the screen (a name cut to the field
/// would be another file's).
bool fitting_file_name_fits(std::string_view name);
/// The files the module still relies on, which none of its writers may
/// write over: the file the data set in hand was read from. REWRITES_DATA:
/// for the writer of the data set in the FAP layout, which replaces a FAP
/// file it was read from on purpose (a file of another layout is kept).
std::vector<FileInUse> fitting_files_in_use(bool REWRITES_DATA);
/// Opens NAME to be written ("SU") on UNIT as FILE_OPEN does, unless
/// write_refusal refuses it (a file this run has open, or one of
/// fitting_files_in_use): the refusal is written on the screen and
/// ERROR_CODE is FILE_OPEN_FAILED, as for a failed open.
void open_fitting_output(int& UNIT, std::string_view NAME, bool REWRITES_DATA);
/// True when the part of NAME after its last "/" holds a ".".
bool has_extension(std::string_view name);
/// NAME before the first "." after its last "/"; "" when it has none.
std::string name_stem(std::string_view name);

/// The commands of module menu items 1 to 10; PROMPT is the chosen entry's text.
void fitting_input_command(const FText<80>& PROMPT);
void fitting_points_command(const FText<80>& PROMPT);
void fitting_fit_command(const FText<80>& PROMPT);
void fitting_check_command(const FText<80>& PROMPT);
void fitting_weights_command(const FText<80>& PROMPT);
void fitting_split_command(const FText<80>& PROMPT);
void fitting_corrections_command(const FText<80>& PROMPT);
void fitting_save_function_command(const FText<80>& PROMPT);
void fitting_save_data_command(const FText<80>& PROMPT);
void fitting_status_listing();

/// Prepares a data set just read: titles on the screen, split marks off,
/// weights 1 (0 below 273.15 K, 10 at the ends of each block), extremes,
/// step 1, scale 0.2, no suggestion, check interval 2..NPTS, default
/// tolerance, no fit, the diagnostics file not counted as opened.
void prepare_fitting_data_set();

}  // namespace kv
