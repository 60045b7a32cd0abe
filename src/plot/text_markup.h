// The plot-text markup: a text is cut into segments of one style. A bar
// "|" takes the next character as a code:
//   "|I" (leading) centres the text on its point, "|J" (leading) ends it there;
//   "|5" ... "|6" superscript, "|7" ... "|8" subscript (both at 0.625 size);
//   "|2" + letter + "|1" the plot symbol of that letter ("@", "A" to "R");
//   "|3" plot font, "|4" symbol (Greek) font; "|9"/"|D" underline on/off;
//   "|G"/"|H" italic on/off.
// Any other code is dropped with its bar; a bar at the end is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

/// Where the text stands against its point.
enum class TextAlign { START, CENTRE, END };

/// Fonts of a text segment.
enum class TextFont { PLOT, SYMBOL };

/// One run of characters of one style, or one plot symbol.
struct TextSegment {
    bool is_symbol = false;
    /// The characters (text), or the symbol letter (is_symbol).
    std::string text;
    /// +1 superscript, -1 subscript, 0 baseline.
    int level = 0;
    TextFont font = TextFont::PLOT;
    bool underline = false;
    bool italic = false;
};

struct ParsedText {
    TextAlign align = TextAlign::START;
    std::vector<TextSegment> segments;
    /// True when the text begins with a plot symbol: the symbol is then
    /// centred on the point (a data marker).
    bool marker_first = false;
};

/// Size factor of superscripts and subscripts.
constexpr double SCRIPT_SCALE = 0.625;

/// True for the letters that name a plot symbol ("@", "A" to "R").
bool is_symbol_letter(char c);

/// Cuts TEXT into its segments by the markup.
ParsedText parse_plot_text(std::string_view text);

/// The visible characters of TEXT without the markup (symbols left out).
std::string plain_plot_text(std::string_view text);

}  // namespace kv
