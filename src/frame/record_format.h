// Text records written and read by field lists: Iw, Fw.d, Ew.d, Ew.dEe,
// Dw.d, 1P/0P, Aw, A, nX, n(...) groups and reversion to a new line; and
// list-directed (free-form) writing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"

namespace kv {

/// One value handed to a field list: an integer, a real or a text.
struct RecordItem {
    enum class Kind { INTEGER, REAL, TEXT };
    Kind kind = Kind::INTEGER;
    std::int64_t i = 0;
    double r = 0.0;
    std::string s;

    RecordItem(int v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(long v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(long long v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(unsigned v) : kind(Kind::INTEGER), i(v) {}
    RecordItem(double v) : kind(Kind::REAL), r(v) {}
    RecordItem(float v) : kind(Kind::REAL), r(v) {}
    RecordItem(std::string_view v) : kind(Kind::TEXT), s(v) {}
    RecordItem(const char* v) : kind(Kind::TEXT), s(v ? v : "") {}
    RecordItem(const std::string& v) : kind(Kind::TEXT), s(v) {}
    template <std::size_t N>
    RecordItem(const FText<N>& v) : kind(Kind::TEXT), s(v.str()) {}
};

using RecordItems = std::vector<RecordItem>;

/// The lines that the field list FORMAT (with or without its outer
/// parentheses) writes for ITEMS. Reversion starts a new line. A number too
/// wide for its field is written as w asterisks.
std::vector<std::string> write_record_lines(std::string_view format, const RecordItems& items);

/// The same lines joined by '\n' (no trailing line end).
std::string write_record(std::string_view format, const RecordItems& items);

/// A list-directed line: one leading blank, then each value in its default form.
std::string write_list(const RecordItems& items);

}  // namespace kv
