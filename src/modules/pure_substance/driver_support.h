// What the pure-substance driver's menus share: a menu copied from the
// module's menu file with the prompt it is read with, the two readers of
// an answer, the numbers read at menu 10, the report of a failure and the
// sub-menus themselves (each returns to the module's main menu).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/menus.h"

namespace kv {

/// Menus of the module's menu file.
enum UnaryMenuNumber : std::int32_t {
    UNARY_MAIN_MENU = 2,
    UNARY_FILE_MENU = 3,
    UNARY_KIND_MENU = 5,
    UNARY_QUANTITY_MENU = 6,
    UNARY_RANGE_MENU = 9,
    UNARY_NUMBER_MENU = 10,
    UNARY_PLOT_MENU = 11,
    UNARY_Y_LIMITS_MENU = 13,
    UNARY_LAYOUT_MENU = 15,
    UNARY_FILE_NAME_MENU = 16,
    UNARY_PHASE_MENU = 21,
    UNARY_ENTRY_MENU = 22,
    UNARY_REFERENCE_MENU = 23,
    UNARY_NEW_NAME_MENU = 24,
    UNARY_CONDITIONS_MENU = 25,
    UNARY_OUTPUT_MENU = 26,
    UNARY_OUTPUT_NAME_MENU = 27,
    UNARY_INPUT_NAME_MENU = 53,
};

/// A menu as read: its keys, texts and counts, and its prompt.
struct UnaryMenu {
    std::int32_t number = 0;
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts{};
    std::int32_t k = 0, s = 0, m = 0;
    FText<80> prompt;
    /// The text of ENTRY (the prompt of what it leads to); the menu's prompt outside its entries.
    std::string_view text(std::int32_t entry) const;
    /// True when ENTRY's text begins with "#": the entry is not available.
    bool unavailable(std::int32_t entry) const;
};

/// An answer read with SGUSND.
struct UnaryAnswer {
    std::int32_t kind = 0;  // READ_QUOTED_TEXT, READ_KEYWORD or READ_NUMBER
    std::int32_t entry = 0;
    std::string text;
    double value = 0.0;
    std::int32_t bracketed = 0;
    FText<60> argument;
    bool is_text() const;
    bool is_number() const;
    /// A keyword of the menu (entry not 0).
    bool is_keyword() const;
};

/// Copies menu NUMBER (prompt PROMPT) into MENU; false with ERROR_CODE
/// 2630 when it is not loaded (MENU unchanged).
bool fetch_unary_menu(std::int32_t number, std::string_view prompt, UnaryMenu& menu);

/// A keyword of MENU (SGUKMT); BRACKETED and ARGUMENT as the reader leaves them.
std::int32_t read_unary_keyword(const UnaryMenu& menu, std::int32_t& bracketed, FText<60>& argument);
std::int32_t read_unary_keyword(const UnaryMenu& menu);

/// An answer at MENU (SGUSND).
UnaryAnswer read_unary_answer(const UnaryMenu& menu);

/// What reading a number at menu 10 gave.
enum class NumberRead { VALUE, ABANDONED, FAILED };
/// Reads a number at menu 10 with PROMPT: VALUE; ABANDONED for a keyword or
/// nothing recognised (left to be read again); FAILED with ERROR_CODE 5011
/// for a text, or 2630 when menu 10 is not loaded.
NumberRead read_unary_number(std::string_view prompt, double& value);

/// Message and flush: the message of a non-zero ERROR_CODE on its own
/// line, the rest of the command skipped, ERROR_CODE 0.
void report_unary_error();
/// Message and flush inside a sub-menu: true when the sub-menu goes on,
/// false when the code ends it (a missing menu, an unavailable entry, a
/// reader's failure: the codes 2600 to 2699).
bool report_in_sub_menu();
/// Reads a keyword of a sub-menu: the entry, or 0 with the error reported
/// when the reader failed or the entry is not available (2640), which ends
/// the sub-menu. ARGUMENT gets what stood in brackets after the keyword.
std::int32_t read_sub_menu_entry(const UnaryMenu& menu, bool& ended, FText<60>& argument);
std::int32_t read_sub_menu_entry(const UnaryMenu& menu, bool& ended);

/// The first 40 characters of TEXT, lower-cased.
FText<40> lower_case_name(std::string_view text);

/// An entry number typed as a real, truncated; 0 when it is far outside any data set.
std::int32_t truncated_entry(double value);

/// Main-menu entries of the module, each returning to the main menu.
void unary_file_definitions(std::string_view prompt);
void unary_computation_settings(std::string_view prompt);
void unary_fixed_conditions(std::string_view prompt);
void unary_phases(std::string_view prompt);
void unary_calculate();
void unary_plot_parameters(std::string_view prompt);
void unary_output(std::string_view prompt);

}  // namespace kv
