// Where the loader and the model readers write: the results listing
// (UNIT_OUT, the unit RESULTS_FILE gives) and the screen (UNIT_OUT2, the
// command level's SCREEN_UNIT). Nothing is written while screen output is
// off (library callers), and nothing to a listing that is not open.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

/// One line to the results listing.
void listing_line(std::string_view line);
/// One line to the screen.
void screen_line(std::string_view line);
/// One line to the results listing, then the same to the screen.
void listing_and_screen(std::string_view line);
/// One line to UNIT (a listing unit a reader was given; nothing for 0).
void unit_line(int unit, std::string_view line);

/// A free-form text line: one blank, then the text.
std::string free_form(std::string_view text);

/// Kind of data whose space ran out, for the first line of a capacity report.
enum class DataKind { UNARY, BINARY, TERNARY };

/// The capacity report of a model reader, written first to UNIT_OUT (its
/// listing unit) and then again to the screen: the title of KIND, " MAXIMUM INDICES USED SO
/// FAR", the index names (each right-aligned in 7 columns after 3 blanks)
/// and the used indices (7 columns each), " CORRESPONDING DIMENSIONS
/// DECLARED IN DIR0" and the dimensions (7 columns each).
void write_capacity_report(int unit_out, DataKind kind, std::initializer_list<std::string_view> names,
                           std::initializer_list<int> used, std::initializer_list<int> dimensions);
/// The same with a title line of the caller's own.
void write_capacity_report(int unit_out, std::string_view title, std::initializer_list<std::string_view> names,
                           std::initializer_list<int> used, std::initializer_list<int> dimensions);

}  // namespace kv
