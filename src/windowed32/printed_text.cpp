#include "windowed32/printed_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plot/stroke_font.h"
#include "plot/text_markup.h"

namespace kv {
namespace {

/// A printer font no smaller than this part of its measured size: a text
/// that would need less keeps it and may run long.
constexpr double LEAST_FIT = 0.5;

double segment_scale(const TextSegment& s) { return s.level == 0 ? 1.0 : SCRIPT_SCALE; }
double segment_rise(const TextSegment& s) {
    return s.level > 0 ? SUPERSCRIPT_RISE : (s.level < 0 ? -SUBSCRIPT_DROP : 0.0);
}

/// The printer font of segment S at character height HEIGHT (pixels).
WinFont segment_font(const TextSegment& s, double height, double angle, const std::string& font_name) {
    WinFont f;
    f.name = s.font == TextFont::SYMBOL ? "Symbol" : font_name;
    f.height = height * segment_scale(s);
    // The cell width the layer scales (8 of a 20-pixel cell).
    f.width = 0.4 * f.height;
    f.angle = angle;
    f.italic = s.italic;
    f.underline = s.underline;
    return f;
}

/// Where the text's pen starts, in character heights from its point.
double pen_start(const ParsedText& t) {
    const double width = stroke_text_width(t);
    if (t.align == TextAlign::CENTRE) return -width / 2.0;
    if (t.align == TextAlign::END) return -width;
    if (t.align == TextAlign::START && t.marker_first && !t.segments.empty())
        return -segment_advance(t.segments.front()) / 2.0;
    return 0.0;
}

/// The printer's width of the visible characters at FIT of the size, and
/// the layout's, in pixels.
void widths(const PrinterTextWidth& width, const ParsedText& t, double height, double angle,
            const std::string& font_name, double fit, double& printer, double& measured) {
    printer = measured = 0.0;
    for (const TextSegment& s : t.segments) {
        measured += segment_advance(s) * height;
        const WinFont f = segment_font(s, height * fit, angle, font_name);
        for (const char c : s.text) printer += width(std::string(1, c), f);
    }
}

}  // namespace

std::vector<PrintedGlyph> printed_text_layout(double x, double y, std::string_view text, double height, double angle,
                                              const std::string& font_name, const PrinterTextWidth& width) {
    std::vector<PrintedGlyph> glyphs;
    const ParsedText t = parse_plot_text(text);
    if (t.segments.empty() || !(height > 0.0) || !std::isfinite(height)) return glyphs;
    // The size at which the printer's widths stay within the measured ones
    // (the layer's fonts come in whole sizes: a few tries).
    double fit = 1.0;
    for (int k = 0; k < 4; ++k) {
        double printer = 0.0, measured = 0.0;
        widths(width, t, height, angle, font_name, fit, printer, measured);
        if (printer <= measured || fit <= LEAST_FIT) break;
        fit = std::max(LEAST_FIT, fit * measured / printer * (k == 0 ? 1.0 : 0.97));
    }
    // Along the text and up across it, in pixels (y grows downwards).
    const double a = angle * std::numbers::pi / 180.0;
    const double ax = std::cos(a), ay = -std::sin(a), ux = -std::sin(a), uy = -std::cos(a);
    double pen = pen_start(t);
    // The text's measured extent along its base line: no glyph leaves it.
    const double left = pen * height, right = (pen + stroke_text_width(t)) * height;
    for (const TextSegment& s : t.segments) {
        const WinFont f = segment_font(s, height * fit, angle, font_name);
        const double rise = segment_rise(s) * height;
        const double scale = segment_scale(s);
        for (const char c : s.is_symbol ? s.text.substr(0, 1) : s.text) {
            const double cell = (s.is_symbol ? segment_advance(s) : character_advance(c) * scale) * height;
            const std::string glyph(1, c);
            // Centred in its cell, as the plot file centres its font's
            // characters, and within the text's extent.
            const double w = width(glyph, f);
            const double along = std::clamp(pen * height + (cell - w) / 2.0, left, std::max(left, right - w));
            if (c != ' ') glyphs.push_back({glyph, x + along * ax + rise * ux, y + along * ay + rise * uy, f});
            pen += cell / height;
        }
    }
    return glyphs;
}

void draw_printed_text(WindowLayer& ui, std::int32_t region, double x, double y, std::string_view text, double height,
                       double angle, const std::string& font_name) {
    const PrinterTextWidth width = [&ui](std::string_view s, const WinFont& f) { return ui.text_width(s, f); };
    for (const PrintedGlyph& g : printed_text_layout(x, y, text, height, angle, font_name, width))
        ui.draw_text(region, {static_cast<std::int32_t>(std::lround(g.x)), static_cast<std::int32_t>(std::lround(g.y))},
                     g.glyph, g.font);
}

}  // namespace kv
