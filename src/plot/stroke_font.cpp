/*
 * Turns parsed text into polylines and measures it, using built-in tables of line-drawn characters
 * and symbols. decode unpacks the digit strings into strokes, while a separate table of advances
 * spaces the characters, so shapes are fitted into cells they do not determine. Measuring and
 * drawing share text_start, segment_scale, segment_rise and segment_advance, which keeps boxes and
 * strokes in step. Lengths stay in character heights relative to the point until the last step,
 * which scales them by the height, rotates them by an angle in degrees and moves them to the
 * point. No state is kept between calls.
 */
#include "plot/stroke_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kv {
namespace {

// Glyphs on a grid of 8 units to the character height: x 0..4, y given as
// y + 2 (0 the descender line, 2 the baseline, 6 the x-height, 8 the cap
// height). Polylines are separated by blanks; each is a run of digit pairs.
constexpr double GLYPH_UNIT = 1.0 / 8.0;
constexpr int GLYPH_BASELINE = 2;

// Indexed by character code minus 32, as ADVANCES is, so position alone ties an entry to its
// character. An entry dropped in the middle still compiles, but shifts the later glyphs by one and
// leaves the last one blank.
constexpr std::array<std::string_view, 95> GLYPHS = {
    "",                                          // blank
    "2824 2223",                                 // !
    "1817 3837",                                 // "
    "1712 3732 0545 0343",                       // #
    "473818070615354443321203 2129",             // $
    "0248 1817 3332",                            // %
    "4205071828370403123245",                    // &
    "2827",                                      // '
    "38262432",                                  // (
    "18262412",                                  // )
    "2327 0644 0446",                            // *
    "2327 0545",                                 // +
    "232211",                                    // ,
    "0545",                                      // -
    "2223",                                      // .
    "0248",                                      // /
    "183847433212030718",                        // 0
    "1728 2822 1232",                            // 1
    "07183847460242",                            // 2
    "07183847463515 354443321203",               // 3
    "380444 3832",                               // 4
    "480806364543321203",                        // 5
    "4738180703123243443505",                    // 6
    "084812",                                    // 7
    "183847463515060718 1504031232434435",       // 8
    "463515060718384743321203",                  // 9
    "2625 2322",                                 // :
    "2625 232211",                               // ;
    "470543",                                    // <
    "0646 0444",                                 // =
    "074503",                                    // >
    "07183847462524 2322",                       // ?
    "35252434 3443321203071838474645",           // @
    "022842 1535",                               // A
    "02083847463505 3544433202",                 // B
    "4738180703123243",                          // C
    "02082846442202",                            // D
    "48080242 0535",                             // E
    "480802 0535",                               // F
    "47381807031232434525",                      // G
    "0208 4248 0545",                            // H
    "1838 2822 1232",                            // I
    "4843321203",                                // J
    "0208 4804 2542",                            // K
    "080242",                                    // L
    "0208254842",                                // M
    "02084248",                                  // N
    "183847433212030718",                        // O
    "02083847463505",                            // P
    "183847433212030718 2442",                   // Q
    "02083847463505 3542",                       // R
    "473818070615354443321203",                  // S
    "0848 2822",                                 // T
    "080312324348",                              // U
    "082248",                                    // V
    "0812253248",                                // W
    "0842 0248",                                 // X
    "0825 4825 2522",                            // Y
    "08480242",                                  // Z
    "38282232",                                  // [
    "0842",                                      // backslash
    "18282212",                                  // ]
    "062846",                                    // ^
    "0141",                                      // _
    "1827",                                      // `
    "16364542 441403123243",                     // a
    "0802 0516364543321203",                     // b
    "4536160503123243",                          // c
    "4842 4536160503123243",                     // d
    "04444536160503123243",                      // e
    "22273848 1636",                             // f
    "4641301001 4536160504133344",               // g
    "0802 0516364542",                           // h
    "2622 2728",                                 // i
    "3631201001 3738",                           // j
    "0802 4604 2542",                            // k
    "18282332",                                  // l
    "0602 05162522 25364542",                    // m
    "0602 0516364542",                           // n
    "163645433212030516",                        // o
    "0600 0516364543321203",                     // p
    "4640 4536160503123243",                     // q
    "0602 04263645",                             // r
    "45361605143443321203",                      // s
    "28233242 1636",                             // t
    "0603123243 4642",                           // u
    "062246",                                    // v
    "0612243246",                                // w
    "0642 0246",                                 // x
    "0623 4610",                                 // y
    "06460242",                                  // z
    "38272615242332",                            // {
    "2921",                                      // |
    "18272635242312",                            // }
    "05163546",                                  // ~
};

// Symbols on a grid of 0..8 across their width, 4 the centre.
constexpr std::string_view OCTAGON = "206082866828060220";
// The last pair repeats the first because decode does not close a run by itself; without it the
// outline would lack one side.
constexpr std::string_view SQUARE = "0080880800";
constexpr std::string_view PLUS = "4048 0484";
constexpr std::string_view CROSS = "0088 0880";

// One plot symbol, built by overlaying up to three codes. Parts an entry does not fill are empty
// views, which decode to no strokes.
struct SymbolShape {
    char letter;
    std::array<std::string_view, 3> parts;
};
constexpr std::array<SymbolShape, 19> SYMBOLS = {{
    {'@', {"3353553533"}},              // dot
    {'A', {SQUARE}},                    // square
    {'B', {OCTAGON}},                   // circle
    {'C', {"01814801"}},                // triangle up
    {'D', {"07874007"}},                // triangle down
    {'E', {CROSS}},                     // cross: the point marker
    {'F', {PLUS}},                      // plus
    {'G', {"4084480440"}},              // diamond
    {'H', {CROSS, PLUS}},               // star
    {'I', {"0888008008"}},              // hourglass
    {'J', {"0008808800"}},              // bow tie
    {'K', {SQUARE, CROSS}},             // square with cross
    {'L', {OCTAGON, PLUS}},             // circle with plus
    {'M', {"80880480"}},                // triangle left
    {'N', {SQUARE, PLUS}},              // square with plus
    {'O', {"00088400"}},                // triangle right
    {'P', {"325263655636252332"}},      // small circle
    {'Q', {"4048 2060 2868"}},          // upright bar
    {'R', {"0484 0206 8286"}},          // level bar
}};

/// Appends the polylines of the digit-pair code CODE, each point mapped by F.
template <typename F>
void decode(std::string_view code, F&& map, std::vector<Polyline>& out) {
    Polyline line;
    // A run with fewer than two points has no line to draw and is dropped, which also covers the
    // empty run left by a repeated blank.
    auto flush = [&] {
        if (line.size() >= 2) out.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < code.size();) {
        if (code[i] == ' ') {
            flush();
            ++i;
            continue;
        }
        // A last digit without a partner is ignored; the points already read are still flushed
        // below.
        if (i + 1 >= code.size()) break;
        // For "!" the run 2824 gives (2,8) and (2,4), which glyph_strokes maps to (0.25, 0.75) and
        // (0.25, 0.25).
        line.push_back(map(code[i] - '0', code[i + 1] - '0'));
        i += 2;
    }
    flush();
}

// Script size does not compound: levels 1 and 2 or -1 and -2 are all drawn at SCRIPT_SCALE.
double segment_scale(const TextSegment& s) { return s.level == 0 ? 1.0 : SCRIPT_SCALE; }

// Baseline shift in full-size character heights, not reduced by segment_scale. Only the sign of
// the level counts, so deeper levels share the same shift.
double segment_rise(const TextSegment& s) {
    return s.level > 0 ? SUPERSCRIPT_RISE : (s.level < 0 ? -SUBSCRIPT_DROP : 0.0);
}

/// Helvetica's advance widths of the printable characters " " to "~", in
/// thousandths of the font size (the quotes are those of its standard
/// encoding, quoteright and quoteleft).
constexpr std::array<int, 95> ADVANCES = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @A-O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P-Z [\]^_
    222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `a-o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p-z {|}~
};
/// Advance of a byte outside the printable range, in thousandths.
constexpr int OTHER_ADVANCE = 556;
/// Share of a cell that a glyph may fill; the rest parts it from its neighbours.
constexpr double GLYPH_FILL = 0.8;

double segment_width(const TextSegment& s) { return segment_advance(s); }

/// Horizontal extent of the strokes of glyph C, in character heights; false for a blank.
bool glyph_span(char c, double& x0, double& x1) {
    // The first point seeds x0 and x1, so the caller's values do not matter; for a glyph without
    // strokes they are left untouched.
    bool any = false;
    for (const Polyline& line : glyph_strokes(c))
        for (const PlotPoint& p : line) {
            x0 = any ? std::min(x0, p.x) : p.x;
            x1 = any ? std::max(x1, p.x) : p.x;
            any = true;
        }
    return any;
}

/// Where the pen starts against the point, in character heights.
double text_start(const ParsedText& text, double width) {
    if (text.align == TextAlign::CENTRE) return -width / 2.0;
    if (text.align == TextAlign::END) return -width;
    // Moves the start back by half the first segment, so that a leading marker has its centre, not
    // its left edge, on the point. The text after it then begins half a marker width to the right.
    if (text.align == TextAlign::START && text.marker_first && !text.segments.empty())
        return -segment_width(text.segments.front()) / 2.0;
    return 0.0;
}

}  // namespace

// Works per byte, giving 0.667 for "A". Codes below 32 and above 126 take OTHER_ADVANCE although
// glyph_strokes has nothing to draw for them, so they leave a gap.
double character_advance(char c) {
    const int index = static_cast<unsigned char>(c) - 32;
    if (index < 0 || index >= static_cast<int>(ADVANCES.size())) return OTHER_ADVANCE / 1000.0;
    return ADVANCES[static_cast<std::size_t>(index)] / 1000.0;
}

double segment_advance(const TextSegment& s) {
    const double scale = segment_scale(s);
    if (s.is_symbol) return SYMBOL_ADVANCE * scale;
    double w = 0.0;
    for (const char c : s.text) w += character_advance(c);
    return w * scale;
}

// Strokes at full size with the baseline at y = 0, neither centred in their cell nor narrowed;
// layout_stroke_text does both. Blanks and bytes outside the table give an empty list.
std::vector<Polyline> glyph_strokes(char c) {
    std::vector<Polyline> out;
    const int index = static_cast<unsigned char>(c) - 32;
    if (index < 0 || index >= static_cast<int>(GLYPHS.size())) return out;
    decode(GLYPHS[static_cast<std::size_t>(index)],
           [](int gx, int gy) { return PlotPoint{gx * GLYPH_UNIT, (gy - GLYPH_BASELINE) * GLYPH_UNIT}; }, out);
    return out;
}

// Strokes centred on the origin within -0.5 to 0.5, so a caller scales them by the full symbol
// size. Letters match by case, and an unknown one gives an empty list while its segment still
// takes SYMBOL_ADVANCE.
std::vector<Polyline> symbol_strokes(char letter) {
    std::vector<Polyline> out;
    for (const SymbolShape& s : SYMBOLS) {
        if (s.letter != letter) continue;
        for (std::string_view part : s.parts)
            decode(part, [](int gx, int gy) { return PlotPoint{(gx - 4) / 8.0, (gy - 4) / 8.0}; }, out);
    }
    return out;
}

// Sum of advances in character heights, leading and trailing blanks included; these therefore
// shift centred and end-aligned text.
double stroke_text_width(const ParsedText& text) {
    double w = 0.0;
    for (const TextSegment& s : text.segments) w += segment_width(s);
    return w;
}

// Bounding box before rotation, in character heights from the point. It walks the segments with
// the same pen steps as layout_stroke_text, so a change to the spacing must be made in both.
// Underlines do not enter the box.
TextExtent text_extent(const ParsedText& text) {
    TextExtent e;
    double pen = text_start(text, stroke_text_width(text));
    auto cover = [&e](double x0, double x1, double y0, double y1) {
        if (e.empty) {
            e = {x0, x1, y0, y1, false};
            return;
        }
        e.left = std::min(e.left, x0);
        e.right = std::max(e.right, x1);
        e.bottom = std::min(e.bottom, y0);
        e.top = std::max(e.top, y1);
    };
    for (const TextSegment& s : text.segments) {
        const double scale = segment_scale(s);
        const double rise = segment_rise(s);
        if (s.is_symbol) {
            const double half = SYMBOL_SIZE * scale / 2.0;
            const double centre = pen + SYMBOL_ADVANCE * scale / 2.0;
            cover(centre - half, centre + half, rise - half, rise + half);
        } else {
            // Slanted strokes lean right by an amount growing with height, so the right edge is
            // widened by the lean at the top of the cell.
            const double slant = s.italic ? ITALIC_SLANT * CELL_HEIGHT * scale : 0.0;
            double x0 = pen;
            for (const char c : s.text) {
                const double cell = character_advance(c) * scale;
                // Whole cells are covered, not the strokes themselves. A blank moves x0 on without
                // covering anything, so outer blanks do not widen the box.
                if (c != ' ') cover(x0, x0 + cell + slant, rise - CELL_DEPTH * scale, rise + CELL_HEIGHT * scale);
                x0 += cell;
            }
        }
        pen += segment_width(s);
    }
    return e;
}

// Corners run from bottom left through bottom right and top right to top left, as seen before
// rotation. Text with nothing to cover collapses to four copies of the point. The mapping must
// stay equal to the one in layout_stroke_text, or the box would part from the strokes.
std::array<PlotPoint, 4> text_corners(const ParsedText& text, PlotPoint at, double height, double angle) {
    const TextExtent e = text_extent(text);
    if (e.empty) return {at, at, at, at};
    const double a = angle * std::numbers::pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    auto place = [&](double lx, double ly) {
        return PlotPoint{at.x + height * (lx * ca - ly * sa), at.y + height * (lx * sa + ly * ca)};
    };
    return {place(e.left, e.bottom), place(e.right, e.bottom), place(e.right, e.top), place(e.left, e.top)};
}

std::vector<Polyline> layout_stroke_text(const ParsedText& text, double x, double y, double height,
                                         double angle) {
    std::vector<Polyline> out;
    const double start = text_start(text, stroke_text_width(text));

    const double a = angle * std::numbers::pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    // Local coordinates are in character heights from the point.
    auto place = [&](double lx, double ly) {
        return PlotPoint{x + height * (lx * ca - ly * sa), y + height * (lx * sa + ly * ca)};
    };

    double pen = start;
    for (const TextSegment& s : text.segments) {
        const double scale = segment_scale(s);
        const double rise = segment_rise(s);
        const double w = segment_width(s);
        // STRETCH narrows a glyph across (1 leaves it as drawn).
        auto add = [&](const std::vector<Polyline>& strokes, double ox, double oy, double size, double stretch) {
            for (const Polyline& line : strokes) {
                Polyline placed;
                for (const PlotPoint& p : line) {
                    const double gy = p.y * size;
                    // The lean follows the height above the segment's own baseline, so points on
                    // that baseline stay put, and it is added after the narrowing so that the
                    // slope is the same for all glyphs.
                    const double gx = p.x * size * stretch + (s.italic ? ITALIC_SLANT * gy : 0.0);
                    placed.push_back(place(ox + gx, oy + gy));
                }
                out.push_back(placed);
            }
        };
        if (s.is_symbol) {
            // Symbol strokes are centred on their origin, hence the half advance. With a leading
            // marker the pen starts at -w/2, which puts the centre exactly on the point.
            add(symbol_strokes(s.text[0]), pen + w / 2.0, rise, SYMBOL_SIZE * scale, 1.0);
        } else {
            // Hides the parameter x within this branch; place was defined earlier and still refers
            // to the parameter, the point's abscissa.
            double x = pen;
            for (const char c : s.text) {
                const double cell = character_advance(c) * scale;
                double g0 = 0.0, g1 = 0.0;
                if (glyph_span(c, g0, g1)) {
                    const double width = (g1 - g0) * scale;
                    // An "a" is 0.5 wide in a cell of 0.556, of which 0.4448 may be filled, so it
                    // is narrowed by 0.8896. A purely vertical glyph such as "i" has width 0 and
                    // takes the other branch, which avoids dividing by zero.
                    const double stretch = width > GLYPH_FILL * cell ? GLYPH_FILL * cell / width : 1.0;
                    // The glyph centred in its cell.
                    add(glyph_strokes(c), x + (cell - width * stretch) / 2.0 - g0 * scale * stretch, rise, scale,
                        stretch);
                }
                // Moves by the cell, not the drawn width, so the characters add up to the segment
                // width used for the pen and the alignment.
                x += cell;
            }
        }
        // Runs under the full segment, blanks included, and follows its rise; the depth is not
        // reduced for scripts.
        if (s.underline) out.push_back({place(pen, rise - UNDERLINE_DEPTH), place(pen + w, rise - UNDERLINE_DEPTH)});
        pen += w;
    }
    return out;
}

}  // namespace kv
