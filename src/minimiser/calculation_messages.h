// Where the stages of a calculation write: the results listing (the unit
// RESULTS_FILE gives) and the calculation's screen unit (CALC_SCREEN_UNIT),
// the latter only while screen output is on. The callers decide by their
// print level whether a line is written at all.
#pragma once

#include <initializer_list>
#include <string_view>

namespace kv {

/// One line to the results listing; nothing when no listing unit is set.
void calculation_listing_line(std::string_view line);
/// One line to the screen unit of the calculation while screen output is on.
void calculation_screen_line(std::string_view line);
/// The lines to the results listing, then the same lines to the screen.
void calculation_message(std::initializer_list<std::string_view> lines);

}  // namespace kv
