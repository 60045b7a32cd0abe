// The characters of a printed page stand where the plot file puts them:
// in the cells of Helvetica's advances from the text's point, the base
// line on the point, whatever the printer's fonts measure. A printer
// whose font is wider than the measure (FLTK's Helvetica through
// fontconfig: "550." 28 points wide at 13 points, Helvetica 25.3) prints
// the text at the size at which it fits.
#include "windowed32/printed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kv {
namespace {

/// A printer font of CHARACTER widths of the font's height, whole pixels
/// for the whole text as a printer's font measures.
PrinterTextWidth font_of_width(double character) {
    return [character](std::string_view s, const WinFont& f) {
        return static_cast<std::int32_t>(std::lround(character * f.height * static_cast<double>(s.size())));
    };
}

// Helvetica's advances: "5" and "0" 0.556, "." 0.278: "550." is 1.946
// character heights; "m" 0.833.
TEST(PrintedText, CharactersStandInTheCellsOfTheLayoutsMeasure) {
    struct Case {
        double character;  // the printer font's width per character, in heights
        bool shrinks;
    };
    for (const Case c : {Case{0.4, false}, Case{0.61, true}, Case{0.9, true}}) {
        SCOPED_TRACE(c.character);
        const PrinterTextWidth width = font_of_width(c.character);
        // Ended at the point (500, 300), 13 pixels high.
        const std::vector<PrintedGlyph> g = printed_text_layout(500.0, 300.0, "|J550.", 13.0, 0.0, "Arial", width);
        ASSERT_EQ(g.size(), 4u);
        const double start = 500.0 - 1.946 * 13.0;
        const double cells[] = {0.556, 0.556, 0.556, 0.278};
        double cell = start;
        for (std::size_t k = 0; k < 4; ++k) {
            const double w = width(g[k].glyph, g[k].font);
            // Centred in its cell, on the base line through the point; a glyph
            // wider than the last cell ends at the point.
            if (k < 3 || w <= cells[k] * 13.0) EXPECT_NEAR(g[k].x + w / 2.0, cell + cells[k] * 13.0 / 2.0, 1e-9) << k;
            else EXPECT_NEAR(g[k].x + w, 500.0, 1e-9);
            EXPECT_DOUBLE_EQ(g[k].y, 300.0);
            cell += cells[k] * 13.0;
        }
        // The printed text keeps within its measure: it never reaches left
        // of its cells nor past its point.
        double printed = 0.0;
        for (const PrintedGlyph& p : g) printed += width(p.glyph, p.font);
        EXPECT_LE(printed, 1.946 * 13.0 + 1e-9);
        EXPECT_GE(g[0].x, start - 1e-9);
        EXPECT_LE(g[3].x + width(".", g[3].font), 500.0 + 1e-9);
        if (c.shrinks) {
            EXPECT_LT(g[0].font.height, 13.0);
            EXPECT_GE(g[0].font.height, 6.5);
        } else {
            EXPECT_DOUBLE_EQ(g[0].font.height, 13.0);
        }
    }
}

// A title upright at 90 degrees, centred: its characters go up the page
// (y falls) across its measured width about the point, the base line a
// vertical through the point; a superscript stands half a height up in a
// font of 0.625; blanks are not drawn.
TEST(PrintedText, UprightTitlesAndScriptsFollowTheLayout) {
    const PrinterTextWidth narrow = font_of_width(0.4);
    const std::vector<PrintedGlyph> t = printed_text_layout(100.0, 400.0, "|IT / K", 10.0, 90.0, "Arial", narrow);
    ASSERT_EQ(t.size(), 3u);  // "T", "/", "K"
    // T 0.611, blank 0.278, / 0.278, blank 0.278, K 0.667: 2.112 heights.
    const double first_cell = 400.0 + 2.112 * 10.0 / 2.0;
    EXPECT_NEAR(t[0].y - 4.0 / 2.0, first_cell - 0.611 * 10.0 / 2.0, 1e-9);
    for (const PrintedGlyph& g : t) {
        EXPECT_NEAR(g.x, 100.0, 1e-9);
        EXPECT_DOUBLE_EQ(g.font.angle, 90.0);
    }
    EXPECT_GT(t[0].y, t[1].y);
    EXPECT_GT(t[1].y, t[2].y);

    const std::vector<PrintedGlyph> m = printed_text_layout(0.0, 200.0, "m|5-1|6", 16.0, 0.0, "Arial", narrow);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_DOUBLE_EQ(m[0].y, 200.0);
    EXPECT_DOUBLE_EQ(m[1].y, 200.0 - 0.5 * 16.0);
    EXPECT_DOUBLE_EQ(m[1].font.height, 0.625 * 16.0);
    // The superscript's first cell begins where the "m" cell ends.
    EXPECT_NEAR(m[1].x + narrow("-", m[1].font) / 2.0, 0.833 * 16.0 + 0.333 * 0.625 * 16.0 / 2.0, 1e-9);
    EXPECT_TRUE(printed_text_layout(0.0, 0.0, "", 16.0, 0.0, "Arial", narrow).empty());
}

}  // namespace
}  // namespace kv
