/*
 * Builds screen texts as whole strings and hands them line by line to the unit layer. The start-up
 * banner first collects what it can of its art file, then frames each row, so an absent file
 * changes the contents of the box but not its shape. The centring routines trim the text, derive a
 * count of leading blanks from its length and never let that count go below zero. The output units
 * and the on/off switch come partly from the shared command state.
 */
#include "frame/banner.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

// Cell of the file-name table that names the banner file.
constexpr int BANNER_FILE_CELL = 8;
// Lines of the banner file: six of block letters, then the credit line.
constexpr int BANNER_ART_LINES = 6;
constexpr int BANNER_FILE_LINES = BANNER_ART_LINES + 1;

// Two blanks, 76 dashes and one blank give 79 characters, so the dashes stand exactly over the
// field between the bars of box_line.
std::string box_edge() { return "  " + std::string(BANNER_WIDTH, '-') + " "; }

std::string box_line(std::string_view inner) {
    FText<BANNER_WIDTH> field(inner);
    return " |" + field.str() + "|";
}

// The lines of the banner file in the prefix folder; fewer (or none) when
// the file is short or cannot be read. ERROR_CODE is restored.
std::vector<std::string> banner_file_lines() {
    COMMAND_STATE& cs = command_state();
    // FILE_OPEN reports through ERROR_CODE, so the caller's value is kept here and put back on
    // both paths; a missing banner file then leaves no error behind.
    const std::int32_t kept = cs.ERROR_CODE;
    std::vector<std::string> lines;
    int unit = 0;
    const std::string name = "KV-" + file_name_tables().FILE_NAME(BANNER_FILE_CELL).trimmed_str();
    FILE_OPEN(unit, name, "SOR");
    if (cs.ERROR_CODE == 0) {
        std::string line;
        // The count is tested before the read, so no line past the seventh is consumed; any
        // nonzero status ends the loop with the lines read so far.
        while (static_cast<int>(lines.size()) < BANNER_FILE_LINES && unit_read_line(unit, line) == 0) {
            lines.push_back(line);
        }
        FILE_CLOSE(unit);
    }
    cs.ERROR_CODE = kept;
    return lines;
}

}  // namespace

void PRINT_BANNER() {
    const std::vector<std::string> art = banner_file_lines();
    // A row the file did not supply becomes an empty box row. Rows 0 to 5 are the letters, row 6
    // the credit line.
    auto art_line = [&art](int k) { return k < static_cast<int>(art.size()) ? box_line(art[k]) : box_line(""); };

    std::string version(BANNER_VERSION_TEXT);
    version += " (Released ";
    version += RELEASE_DATE_TEXT;
    version += ")";
    // The present version line has 33 characters: (76 - 33) / 2 = 21 blanks before it, and 22 are
    // left after it.
    const int lead = std::max((BANNER_WIDTH - static_cast<int>(version.size())) / 2, 0);

    unit_write_line(SCREEN, box_edge());
    for (int k = 0; k < BANNER_ART_LINES; ++k) unit_write_line(SCREEN, art_line(k));
    unit_write_line(SCREEN, box_edge());
    unit_write_line(SCREEN, box_line(std::string(static_cast<std::size_t>(lead), ' ') + version));
    unit_write_line(SCREEN, box_edge());
    unit_write_line(SCREEN, art_line(BANNER_ART_LINES));
    unit_write_line(SCREEN, box_edge());
    unit_write_line(SCREEN, " ");
    unit_write_line(SCREEN, " ");
}

void VERWRT() {
    const int unit = command_state().SCREEN_UNIT;
    const STARTUP_DATA& sd = startup_data();
    unit_write_line(unit, " ");
    unit_write_line(unit, " " + sd.WINDOW_TITLE.trimmed_str());
    unit_write_line(unit, " ");
    unit_write_line(unit, " Version : " + std::string(VERSION_NUMBER_TEXT));
    unit_write_line(unit, " Released : " + std::string(RELEASE_DATE_TEXT));
    unit_write_line(unit, " Compiler : " + sd.COMPILER_TEXT.str());
    unit_write_line(unit, " ");
}

void CENTRE(int unit, std::string_view text) {
    if (!is_true(command_state().SCREEN_OUTPUT_ON)) return;
    const std::string_view body = trim_right(text);
    const int h = static_cast<int>(body.size());
    // Only the text is centred, not its frame: 10 characters give m = 33 and 14 asterisks. A text
    // wider than 76 gets m = 0 and is written uncut.
    const int m = std::max((BANNER_WIDTH - h) / 2, 0);
    const std::string lead = " " + std::string(static_cast<std::size_t>(m), ' ');
    const std::string stars(static_cast<std::size_t>(h + 4), '*');
    unit_write_line(unit, lead + stars);
    unit_write_line(unit, lead + "* " + std::string(body) + " *");
    unit_write_line(unit, lead + stars);
}

void CENTRE_NO_LF(std::string_view text) {
    const std::string_view body = trim_right(text);
    const int blanks = std::max(40 - static_cast<int>(body.size()) / 2, 0);
    unit_write_text(SCREEN, std::string(static_cast<std::size_t>(blanks), ' ') + std::string(body) + '\r');
    // No line end follows the text, so it is flushed here to show at once.
    unit_flush(SCREEN);
}

void CENTRE_STRING(std::string_view text) {
    const std::string_view body = trim_right(text);
    const int l = static_cast<int>(body.size());
    constexpr char ESC = 27;
    // Position of the first "m" at or after B (0-based), counted from B as 1; 0 when none.
    auto m_from = [&body](std::size_t b) {
        const std::size_t at = body.find('m', b);
        return at == std::string_view::npos ? 0 : static_cast<int>(at - b + 1);
    };
    int c = 0;
    const std::size_t b = body.find(ESC);
    if (b != std::string_view::npos) {
        // Starts one past the first ESC, which would otherwise be found again.
        const std::size_t b2 = body.find(ESC, b + 1);
        if (b2 == std::string_view::npos) {
            c = m_from(b) - 1;
        } else {
            c = m_from(b) + m_from(b2) + 2;
        }
    }
    // Without an escape c is 0 and the division truncates toward zero: 7 characters give 40 - 3 =
    // 37 blanks.
    const int blanks = 40 + (c - l) / 2;
    const std::string lead(static_cast<std::size_t>(blanks > 0 ? blanks : 0), ' ');
    unit_write_line(command_state().SCREEN_UNIT, lead + std::string(body));
}

}  // namespace kv
