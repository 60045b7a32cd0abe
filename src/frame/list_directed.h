// List-directed (free-form) records.
//
// Writing (write_list, declared in record_format.h): one leading blank, then
// the values separated by one blank, except that adjacent texts are joined
// with nothing between them. Integers plain ("-12"); logicals "T"/"F"; texts
// as they stand (no quotes, trailing blanks kept); reals with the shortest
// digits that read back to the same value (float digits for a float item):
// "0.0", "1.0", "0.25", "1234.5678", "-0.1" for 0.1 <= |x| < 1E15, else one
// digit before the point and a signed exponent of at least two digits:
// "1.0E-05", "6.02214076E+23", "2.5E-300". "-0.0", "Infinity", "NaN".
// No line is split.
//
// Reading: values separated by blanks, a comma (with blanks around it) or a
// line end; several lines may be read; blank lines are skipped. Two commas
// with nothing between them give a null value, which leaves its target
// unchanged; r*value repeats a value r times and r* gives r null values. A
// text between apostrophes or quotes is one value (a doubled quote stands for
// one; it may go on over a line end, which adds nothing); an unquoted text
// ends at a blank, comma, slash or line end. A slash ends the read: the
// targets not yet read keep their contents. After the read the rest of its
// last line is not read; a read with no targets still takes one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/record_format.h"

namespace kv {

/// Reals with a decimal exponent below this are written in fixed form.
constexpr int LIST_FIXED_LIMIT_EXP = 15;

/// Appends the list-directed form of the real X (float digits when SINGLE).
void append_list_real(std::string& out, double x, bool single = false);

/// Reads TARGETS list-directed from the lines that NEXT_LINE gives.
ReadResult read_list(const LineSource& next_line, const ReadTargets& targets);

/// Reads TARGETS list-directed from LINES, starting at the first line.
ReadResult read_list(const std::vector<std::string>& lines, const ReadTargets& targets);

/// Reads TARGETS list-directed from the single text LINE (more lines: READ_END).
ReadResult read_list(std::string_view line, const ReadTargets& targets);

/// Reads TARGETS list-directed from the sequential text unit UNIT.
ReadResult read_list(int unit, const ReadTargets& targets);

}  // namespace kv
