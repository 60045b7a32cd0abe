// Application variables: named numbers and texts shared by macros, the
// calculation modules, the numbered applications and the graph files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

struct USER_VARIABLES {
    static constexpr int MAX_VARIABLES = 250;
    static constexpr int NUMERIC = 1;
    static constexpr int TEXT = 2;
    /// Slots in use, 0 to 250. Emptying the store sets this to 0 only.
    std::int32_t COUNT = 0;
    /// Name as first stored, case kept; a blank name marks a free slot.
    Array1<FText<20>, MAX_VARIABLES> NAME{};
    /// NUMERIC or TEXT.
    Array1<std::int32_t, MAX_VARIABLES> KIND{};
    Array1<double, MAX_VARIABLES> VALUE{};
    Array1<FText<80>, MAX_VARIABLES> TEXT_VALUE{};
};

/// The one process-wide store of application variables.
USER_VARIABLES& user_variables();

/// Placeholder text of a text variable not given a value yet.
inline constexpr std::string_view NOT_YET_SET_TEXT = "To be set";

/// Text of variable NAME (case ignored); "undefined" when there is no such
/// variable or it is numeric. Reads USER_VARIABLES.
FText<80> GETCHR(std::string_view NAME);

/// Number of variable NAME (case ignored); the undefined value when there is
/// no such variable or it holds a text (the first equal name decides).
double GETNUM(std::string_view NAME);

/// Stores X under NAME, creating the variable when new. Over a text variable
/// that holds anything but "To be set" it writes a warning line to the screen;
/// with the store full a new name is refused with an error line on the screen.
void PUTNUM(std::string_view NAME, const double& X);

/// Stores the text TEXT (cut to 80) under NAME; over a numeric variable it
/// writes a warning line to the screen; a full store refuses a new name.
void PUTCHR(std::string_view NAME, std::string_view TEXT);

/// The characters a text variable holds.
constexpr std::size_t TEXT_VARIABLE_WIDTH = 80;
/// True when TEXT (trailing blanks apart) fits a text variable whole; else
/// " ERROR: THE TEXT FOR APPLICATION VARIABLE NAME IS LONGER THAN 80
/// CHARACTERS - NOT TAKEN" on the screen and false. A text that does not
/// fit is refused, never cut (a file name cut is another file's name).
bool text_fits_variable(std::string_view NAME, std::string_view TEXT);
/// The same refusal for any text field of WIDTH characters: true when TEXT
/// (trailing blanks apart) fits; else " ERROR: THE WHAT IS LONGER THAN
/// WIDTH CHARACTERS - NOT TAKEN" on the screen and false (WHAT names the
/// field and the text, as "FILE NAME out.txt").
bool text_fits_field(std::string_view WHAT, std::string_view TEXT, std::size_t WIDTH);
/// The refusal for a file name typed into a field of WIDTH characters
/// ("THE FILE NAME <name> IS LONGER THAN ...").
bool file_name_fits(std::string_view TEXT, std::size_t WIDTH);

/// Typed reads of a variable. Each output is first set to its not-found
/// value (-1234567, false, -1234567.0, "undefined"); a numeric variable is
/// found when GETNUM gives anything but the undefined value, a text variable
/// when GETCHR gives anything but "undefined". Not found: DEFAULT when given.
/// The integer is the number truncated toward zero; a number outside the
/// 32-bit range or not finite counts as not found.
void GET_USER_VARIABLE_INT(std::string_view NAME, std::int32_t& VALUE, std::optional<std::int32_t> DEFAULT = {});
/// True when the number is not 0.0.
void GET_USER_VARIABLE_LOG(std::string_view NAME, bool& VALUE, std::optional<bool> DEFAULT = {});
void GET_USER_VARIABLE_DBL(std::string_view NAME, double& VALUE, std::optional<double> DEFAULT = {});
/// The 80-character text (or the default) cut or blank-padded to LENGTH.
void GET_USER_VARIABLE_CHAR(std::string_view NAME, std::string& VALUE, std::size_t LENGTH,
                            std::optional<std::string_view> DEFAULT = {});

/// The number of variable NAME as a 32-bit integer truncated toward zero;
/// false when it is undefined, not finite or out of range (VALUE unchanged).
bool user_variable_integer(std::string_view NAME, std::int32_t& VALUE);

}  // namespace kv
