/*
 * Cuts marked-up plot text into runs of one style in a single pass from left to right. Plain
 * characters gather in a style record; a code stores the gathered run and lets later characters
 * gather under the changed style. Symbols become segments of their own. The plain form joins the
 * runs of that same pass, so both agree on what is markup.
 */
#include "plot/text_markup.h"

#include <cctype>

#include "frame/units_dates.h"

namespace kv {
namespace {

/// Segment kinds of GET_SEG_TYPE.
constexpr int SEG_SUBSCRIPT = 2;
constexpr int SEG_SUPERSCRIPT = 3;
constexpr int SEG_ITALIC = 4;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

bool is_symbol_letter(char c) { return c == '@' || (c >= 'A' && c <= 'R'); }

ParsedText parse_plot_text(std::string_view text) {
    ParsedText out;
    std::size_t i = 0;
    if (text.size() >= 2 && text[0] == '|') {
        const char c = upper(text[1]);
        if (c == 'I') out.align = TextAlign::CENTRE;
        if (c == 'J') out.align = TextAlign::END;
        // Only here do these codes align; further on they match no case and are dropped.
        if (c == 'I' || c == 'J') i = 2;
    }
    TextSegment style;  // the style in force; its text collects characters
    // Stores a run only when it has characters, so codes in a row leave no empty segments; the
    // style stays in force.
    auto close_run = [&] {
        if (!style.text.empty()) out.segments.push_back(style);
        style.text.clear();
    };
    while (i < text.size()) {
        const char ch = text[i];
        if (ch != '|') {
            style.text.push_back(ch);
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;  // a bar at the end
        const char code = upper(text[i + 1]);
        i += 2;
        if (code == '2') {
            // A symbol: the letter, then "|1" (taken when present).
            if (i >= text.size()) break;
            const char given = text[i];
            const char letter = upper(given);
            ++i;
            // In "|2A|1x" the index goes from 3 to 5, so "x" comes next.
            if (i + 1 < text.size() && text[i] == '|' && text[i + 1] == '1') i += 2;
            if (!is_symbol_letter(letter)) {
                // A character that names no symbol stays as ordinary text in its given case and
                // joins the current run.
                style.text.push_back(given);
                continue;
            }
            close_run();
            TextSegment sym = style;
            sym.is_symbol = true;
            sym.text = std::string(1, letter);
            // Must be tested before the push, which makes the list non-empty.
            if (out.segments.empty()) out.marker_first = true;
            out.segments.push_back(sym);
            continue;
        }
        TextSegment next = style;
        next.text.clear();
        switch (GET_SEG_TYPE(code)) {
            case SEG_SUPERSCRIPT: next.level = 1; break;
            case SEG_SUBSCRIPT: next.level = -1; break;
            case SEG_ITALIC: next.italic = true; break;
            default:
                switch (code) {
                    case '6':
                    case '8': next.level = 0; break;
                    case '3': next.font = TextFont::PLOT; break;
                    case '4': next.font = TextFont::SYMBOL; break;
                    case '9': next.underline = true; break;
                    case 'D': next.underline = false; break;
                    case 'H': next.italic = false; break;
                    default: break;  // "|1" alone and unknown codes
                }
        }
        close_run();
        style = next;
    }
    close_run();
    return out;
}

std::string plain_plot_text(std::string_view text) {
    std::string s;
    for (const TextSegment& seg : parse_plot_text(text).segments)
        if (!seg.is_symbol) s += seg.text;
    return s;
}

}  // namespace kv
