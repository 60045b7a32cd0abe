/*
 * Turns lines of text into output on two targets, the results listing and the screen, with one
 * switch, SCREEN_OUTPUT_ON, silencing both. Single lines pass through unit_line or screen_line,
 * which test the switch at each call. The capacity reports are built on top of these: the DataKind
 * overload only picks a title and hands over to the general one, which formats the lines once and
 * sends them to both targets.
 */
#include "datafile/reader_output.h"

#include <string>

#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"

namespace kv {

namespace {

bool screen_output_on() { return is_true(command_state().SCREEN_OUTPUT_ON); }

// Text longer than width is kept whole, so an eight-digit number in a 7-column field pushes the
// later columns right instead of losing digits.
std::string right_aligned(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string integers_line(std::initializer_list<int> values) {
    std::string line;
    for (int v : values) line += right_aligned(std::to_string(v), 7);
    return line;
}

}  // namespace

void unit_line(int unit, std::string_view line) {
    // A unit of 0 or below means no listing, and the line is dropped silently.
    if (screen_output_on() && unit > 0) unit_write_line(unit, line);
}

void listing_line(std::string_view line) { unit_line(RESULTS_FILE(), line); }

void screen_line(std::string_view line) {
    if (screen_output_on()) unit_write_line(command_state().SCREEN_UNIT, line);
}

void listing_and_screen(std::string_view line) {
    listing_line(line);
    screen_line(line);
}

std::string free_form(std::string_view text) { return write_list({text}); }

void write_capacity_report(int unit_out, std::string_view title, std::initializer_list<std::string_view> names,
                           std::initializer_list<int> used, std::initializer_list<int> dimensions) {
    std::string heading;
    bool first = true;
    for (std::string_view n : names) {
        // The first name gets three fixed blanks instead of padding to 7, so it ends above its
        // number only when it has four letters (3 + 4 = 7).
        heading += first ? "   " + std::string(n) : right_aligned(n, 7);
        first = false;
    }
    const std::string lines[] = {free_form(title), free_form("MAXIMUM INDICES USED SO FAR"), heading,
                                 integers_line(used), free_form("CORRESPONDING DIMENSIONS DECLARED IN DIR0"),
                                 integers_line(dimensions)};
    // The listing gets the whole report before the screen gets its first line.
    for (const std::string& l : lines) unit_line(unit_out, l);
    for (const std::string& l : lines) screen_line(l);
}

void write_capacity_report(int unit_out, DataKind kind, std::initializer_list<std::string_view> names,
                           std::initializer_list<int> used, std::initializer_list<int> dimensions) {
    const std::string_view title = kind == DataKind::UNARY    ? "***UNARY ARRAY SPACE TOO SMALL***"
                                   : kind == DataKind::BINARY ? "***BINARY ARRAY SPACE TOO SMALL***"
                                                              : "***TERNARY ARRAY SPACE TOO SMALL***";
    write_capacity_report(unit_out, title, names, used, dimensions);
}

}  // namespace kv
