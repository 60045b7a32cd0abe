/*
 * Formats the lines of a listing and sends them to one unit or to two. The ListingOutput members
 * all end in write_layout() or write_free(), which hold the test for a missing unit, so callers
 * need not check.
 */
#include "modules/listing/listing_output.h"

#include <string>

#include "frame/unit_io.h"

namespace kv {

std::string fitted(std::string_view text, std::size_t width) {
    // At width 5, "Gas" becomes "Gas" and two blanks, and "Liquid" becomes "Liqui".
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

void write_layout(int unit, std::string_view layout, const RecordItems& items) {
    if (unit <= 0) return;
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}

void write_free(int unit, const RecordItems& items) {
    if (unit <= 0) return;
    unit_write_line(unit, write_list(items));
}

void ListingOutput::both(std::string_view layout, const RecordItems& items) const {
    first_and(true, layout, items);
}

void ListingOutput::first_and(bool also_second, std::string_view layout, const RecordItems& items) const {
    write_layout(first, layout, items);
    // A copy needs both the listing's own switch and the caller's consent for this line.
    if (second_on && also_second) write_layout(second, layout, items);
}

void ListingOutput::first_only(std::string_view layout, const RecordItems& items) const {
    write_layout(first, layout, items);
}

void ListingOutput::free_both(const RecordItems& items) const {
    write_free(first, items);
    if (second_on) write_free(second, items);
}

void ListingOutput::free_first(const RecordItems& items) const { write_free(first, items); }

}  // namespace kv
