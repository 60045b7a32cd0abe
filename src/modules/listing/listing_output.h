// The output of the listings: every line through the frame's record writer,
// to one unit or to a first and a second unit with the same layout. Unit 0
// and below stand for "no unit" (no results file open): nothing is written.
#pragma once

#include <string>
#include <string_view>

#include "frame/record_format.h"

namespace kv {

/// TEXT as a field of exactly WIDTH characters: cut to its first WIDTH, or
/// padded with blanks on the right (the layouts' Aw fields take texts of
/// their own width, so that a short text is never shifted right).
std::string fitted(std::string_view text, std::size_t width);

/// Writes the lines that LAYOUT makes of ITEMS to UNIT.
void write_layout(int unit, std::string_view layout, const RecordItems& items = {});
/// Writes one free-form (list-directed) record of ITEMS to UNIT.
void write_free(int unit, const RecordItems& items);

/// The two units of a listing: every line to FIRST and, when SECOND_ON, a
/// copy to SECOND.
struct ListingOutput {
    int first = 0;
    int second = 0;
    bool second_on = false;

    /// Both units (the second when switched on).
    void both(std::string_view layout, const RecordItems& items = {}) const;
    /// The first unit; the second only when ALSO_SECOND as well as SECOND_ON.
    void first_and(bool also_second, std::string_view layout, const RecordItems& items = {}) const;
    void first_only(std::string_view layout, const RecordItems& items = {}) const;
    void free_both(const RecordItems& items) const;
    void free_first(const RecordItems& items) const;
};

}  // namespace kv
