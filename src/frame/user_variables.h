// Application variables: named numbers and texts shared by macros, the
// calculation modules, the numbered applications and the graph files.
#pragma once

#include <cstdint>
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

}  // namespace kv
