// Text records written and read by field lists: Iw[.m], Fw.d, Ew.d[Ee],
// Dw.d, Gw.d[Ee], Lw, Aw, A, 'text', nX, Tn, TLn, TRn, /, :, kP, S/SP/SS,
// BN/BZ, $ and n(...) groups, with reversion to a new line. List-directed
// (free-form) reading and writing are in list_directed.h.
//
// A field list is parsed once and kept in a cache, so repeated layouts cost
// one hash lookup. The cache is not thread-safe (the program has one logic
// thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"

namespace kv {

/// One value handed to a field list: an integer, a real, a text or a logical.
struct RecordItem {
    enum class Kind { INTEGER, REAL, TEXT, LOGICAL };
    Kind kind = Kind::INTEGER;
    std::int64_t i = 0;     // INTEGER; LOGICAL: 1 true, 0 false
    double r = 0.0;         // REAL
    bool single = false;    // REAL given as float (list-directed writes float digits)
    std::string s;          // TEXT

    RecordItem(int v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(long v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(long long v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(unsigned v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(unsigned long v) : kind(Kind::INTEGER), i(static_cast<std::int64_t>(v)) {}
    RecordItem(unsigned long long v) : kind(Kind::INTEGER), i(static_cast<std::int64_t>(v)) {}
    RecordItem(bool v) : kind(Kind::LOGICAL), i(v ? 1 : 0) {}
    RecordItem(char v) : kind(Kind::TEXT), s(1, v) {}
    RecordItem(double v) : kind(Kind::REAL), r(v) {}
    RecordItem(float v) : kind(Kind::REAL), r(v), single(true) {}
    RecordItem(std::string_view v) : kind(Kind::TEXT), s(v) {}
    RecordItem(const char* v) : kind(Kind::TEXT), s(v ? v : "") {}
    RecordItem(const std::string& v) : kind(Kind::TEXT), s(v) {}
    template <std::size_t N>
    RecordItem(const FText<N>& v) : kind(Kind::TEXT), s(v.str()) {}

    /// A stored logical (KV_TRUE -1 / KV_FALSE 0; any non-zero is true).
    static RecordItem logical(std::int32_t v) { return RecordItem(v != 0); }
};

using RecordItems = std::vector<RecordItem>;

// ---------------------------------------------------------------- writing
//
// Output rules (standard formatted output):
// - Iw right-aligned, Iw.m at least m digits, I0 as few columns as needed;
//   Iw.0 of zero is all blanks, whatever the sign control.
// - Fw.d rounded to nearest (exact ties to even, also under a scale factor
//   below -d: the point moves on the exact decimal value); "0." before the
//   point when it fits, dropped when only that makes the number fit; F0.d
//   minimal.
// - Infinity: "Infinity" when it fits, else "Inf" (a zero-width field: "Inf").
// - Ew.d "0.ddd" mantissa, exponent "E+dd", "+ddd" above 99, asterisks above
//   999; Ew.dEe exactly e exponent digits; Dw.d the same with letter D.
//   kP: E/D mantissa with k digits before the point; F value times 10**k.
// - Gw.d: F form with 4 trailing blanks (e+2 with Ee) when the rounded value
//   lies in [0.1, 10**d), else E form; integers, texts and logicals as I, A, L.
// - A negative value, also one that rounds to zero and -0.0, keeps its "-".
// - A number too wide for its field is w asterisks, and so is an item of the
//   wrong kind (a text for I, a real for I or A; an integer for F/E/D/G is
//   written as its real value).
// - nX, TRn, TLn, Tn move the position; blanks appear only before characters
//   written later, so a line never ends in blanks from X.

/// Everything a field list writes: the lines, and whether the last line ends
/// (a "$" or "\" in the list leaves the last line open, as for a prompt).
struct RecordOutput {
    std::vector<std::string> lines;
    bool line_end = true;
    int status = 0;         // 0, or RECORD_BAD_LAYOUT
};

/// A field list that cannot be parsed, or reversion with no field for the items.
constexpr int RECORD_BAD_LAYOUT = 2;

/// The lines that the field list FORMAT (with or without its outer
/// parentheses) writes for ITEMS. Reversion starts a new line. A number too
/// wide for its field is written as w asterisks. A field list that does not
/// parse writes no line; reversion with no field for the items stops there.
std::vector<std::string> write_record_lines(std::string_view format, const RecordItems& items);

/// The same lines joined by '\n' (no trailing line end).
std::string write_record(std::string_view format, const RecordItems& items);

/// The lines, the line-end flag and the status of writing ITEMS by FORMAT.
RecordOutput format_record(std::string_view format, const RecordItems& items);

/// X in F0.DECIMALS (as `write_record("(F0.d)", {X})` writes it), without a
/// field list: for writers of many numbers, such as the plot files.
std::string fixed_text(double x, int decimals);

/// True when FORMAT parses as a field list.
bool layout_is_valid(std::string_view format);

/// A list-directed line: one leading blank, then each value in its default
/// form (list_directed.cpp; the form is described in list_directed.h).
std::string write_list(const RecordItems& items);

// ---------------------------------------------------------------- reading

/// Gives the next input line: returns 0 with LINE set, -1 at the end of the
/// input, a positive value on a read error.
using LineSource = std::function<int(std::string& line)>;

/// Status of a read (also the result of list-directed reads).
constexpr int READ_OK = 0;
constexpr int READ_END = -1;            // input ended before every target was read
constexpr int READ_BAD_VALUE = 1;       // a field or value does not read as its target's kind
constexpr int READ_BAD_LAYOUT = RECORD_BAD_LAYOUT;
constexpr int READ_SOURCE_ERROR = 3;    // the line source reported an error

/// One variable that a read fills. Built implicitly from the variable.
class ReadTarget {
public:
    enum class Kind { INT32, INT64, REAL64, REAL32, STRING, FIXED_TEXT, LOGICAL };

    ReadTarget(std::int32_t& v) : kind_(Kind::INT32), p_(&v) {}
    ReadTarget(std::int64_t& v) : kind_(Kind::INT64), p_(&v) {}
    ReadTarget(double& v) : kind_(Kind::REAL64), p_(&v) {}
    ReadTarget(float& v) : kind_(Kind::REAL32), p_(&v) {}
    ReadTarget(std::string& v) : kind_(Kind::STRING), p_(&v) {}
    template <std::size_t N>
    ReadTarget(FText<N>& v) : kind_(Kind::FIXED_TEXT), p_(v.data()), len_(N) {}
    /// A stored logical: reads T/F as KV_TRUE (-1) / KV_FALSE (0).
    static ReadTarget logical(std::int32_t& v) {
        ReadTarget t(v);
        t.kind_ = Kind::LOGICAL;
        return t;
    }

    Kind kind() const { return kind_; }
    bool is_integer() const { return kind_ == Kind::INT32 || kind_ == Kind::INT64; }
    bool is_real() const { return kind_ == Kind::REAL64 || kind_ == Kind::REAL32; }
    bool is_text() const { return kind_ == Kind::STRING || kind_ == Kind::FIXED_TEXT; }
    /// Width of a fixed text (0 for an unbounded string).
    std::size_t text_width() const { return len_; }

    /// Store an integer; false when it does not fit an INT32 target.
    bool set_integer(std::int64_t v) const;
    void set_real(double v) const;
    void set_logical(bool v) const;
    /// Store a text: a fixed text keeps its first characters, padded with blanks.
    void set_text(std::string_view v) const;
    /// Store a text read by an Aw field: a fixed text of width N takes the
    /// rightmost N characters when w >= N, else the w characters and blanks.
    void set_text_field(std::string_view v) const;

private:
    Kind kind_;
    void* p_;
    std::size_t len_ = 0;
};

using ReadTargets = std::vector<ReadTarget>;

/// What a read did.
struct ReadResult {
    int status = READ_OK;   // READ_OK, READ_END, READ_BAD_VALUE, READ_BAD_LAYOUT, READ_SOURCE_ERROR
    int items_read = 0;     // targets dealt with before the read stopped (a bad one is not counted)
    int lines_read = 0;     // lines taken from the source
};

// Input rules (standard formatted input):
// - A read takes its first line at once, one more at each "/" and at each
//   reversion; a line shorter than the layout reads as padded with blanks.
// - Blanks in a numeric field are ignored (BZ: read as zeros); a blank field
//   is 0. A comma ends a numeric or logical field early.
// - Fw.d, Ew.d, Dw.d, Gw.d all read any real form; without a point the last
//   d digits are decimals; without an exponent kP divides by 10**k.
// - Iw reads an integer (also into a real target); Lw reads .T/.F/T/F...;
//   Aw reads w characters (a fixed text: padded with blanks past the line's
//   end; a string: the characters there are), A alone the target's width (a
//   string: the rest of the line). Literals and X skip columns.

/// Reads TARGETS by FORMAT from the lines that NEXT_LINE gives.
ReadResult read_record(std::string_view format, const LineSource& next_line, const ReadTargets& targets);

/// Reads TARGETS by FORMAT from LINES, starting at the first line.
ReadResult read_record(std::string_view format, const std::vector<std::string>& lines,
                       const ReadTargets& targets);

/// Reads TARGETS by FORMAT from the single line LINE (more lines: READ_END).
ReadResult read_record(std::string_view format, std::string_view line, const ReadTargets& targets);

/// Reads TARGETS by FORMAT from the sequential text unit UNIT.
ReadResult read_record(std::string_view format, int unit, const ReadTargets& targets);

/// A line source reading the sequential text unit UNIT (unit_read_line).
LineSource lines_of_unit(int unit);

// ------------------------------------------------ helpers for list_directed

namespace record_detail {
/// Parses a real written in any Fortran input form ("1", "-1.5", ".5E-3",
/// "2.D+04", "1.0+100", "Inf", "NaN"); IMPLIED_DECIMALS applies without a
/// point, SCALE (kP) without an exponent. The text has no blanks. An empty
/// text, a sign alone or a point alone is 0. False when the text is no number.
bool parse_real(std::string_view text, int implied_decimals, int scale, double& value);
/// Parses [sign]digits into VALUE; an empty text or a sign alone is 0.
/// False when no integer or out of the 64-bit range.
bool parse_integer(std::string_view text, std::int64_t& value);
/// Parses a logical: optional ".", then T or F (any case); the rest is ignored.
bool parse_logical(std::string_view text, bool& value);

/// The shortest decimal digits that read back to AX (finite, > 0; the float
/// form as a single-precision value), without the point, and the power of ten
/// of the first one: AX = D.DDD * 10**EXP10.
void shortest_digits(double ax, std::string& digits, int& exp10);
void shortest_digits(float ax, std::string& digits, int& exp10);
/// The same, rounded to PRECISION (>= 0) digits after the first.
void rounded_digits(double ax, int precision, std::string& digits, int& exp10);
}  // namespace record_detail

}  // namespace kv
