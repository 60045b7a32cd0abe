// PostScript (hard copy 4) and encapsulated PostScript (hard copy 5) on the
// plot file. A page starts at the first drawing into a fresh plot file with
// the prolog; FRAME ends it ("showpage" and the trailer).
//
// Layout: one device unit is 540 points, so the device area is 702 x 540
// points, drawn 4 points in from the edges of its box of 710 x 548. The EPS
// bounding box is that box and drawing is clipped to it. The PostScript page
// is A4 in landscape with the box centred on it; PS_X_OFFSET and PS_Y_OFFSET
// move the drawing that many points towards the page's lower left corner
// (letter paper sets 50, which keeps it on the shorter page).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "frame/banner.h"
#include "frame/record_format.h"
#include "plot/device_state.h"
#include "plot/line_styles.h"
#include "plot/plot_devices.h"
#include "plot/plot_file.h"
#include "plot/stroke_font.h"

namespace kv::device_detail {
namespace {

constexpr double POINTS_PER_UNIT = 540.0;
constexpr double MARGIN = 4.0;
constexpr int BOX_WIDTH = 710;   // 1.3 * 540 + 2 * MARGIN
constexpr int BOX_HEIGHT = 548;  // 540 + 2 * MARGIN
constexpr int A4_SHORT = 595;
constexpr int A4_LONG = 842;
/// Segments in one path before it is stroked.
constexpr int MAX_PATH_SEGMENTS = 400;
/// Line width in points per unit of PS_LINE_THICKNESS.
constexpr double POINTS_PER_THICKNESS = 0.5;

PLOT_OUTPUT_STATE::PostScript& ps() { return plot_output_state().ps; }
bool eps() { return device_state().HARDCOPY_DEVICE == DEVICE_EPS; }

void emit(std::string_view line) { write_plot_record(line); }

/// Beyond this (points) a coordinate lies so far off the page that no
/// PostScript reader need take it; an element with such a point is left out.
constexpr double FAR_OFF_PAGE = 1.0e7;

/// The one number form of the file. Every caller passes a finite value
/// (the elements check their points first); anything else is written 0,
/// so that no "nan" or "inf" ever reaches the file.
std::string fixed(double v, int decimals) {
    // Half a unit of the last digit, for the decimals the file writes.
    static const std::array<double, 4> HALF_UNIT = {0.5, 0.5 * std::pow(10.0, -1), 0.5 * std::pow(10.0, -2),
                                                   0.5 * std::pow(10.0, -3)};
    const double half = decimals >= 0 && decimals < static_cast<int>(HALF_UNIT.size())
                            ? HALF_UNIT[static_cast<std::size_t>(decimals)]
                            : 0.5 * std::pow(10.0, -decimals);
    if (!std::isfinite(v) || std::fabs(v) < half) v = 0.0;
    return fixed_text(v, decimals);
}

/// A point the file can hold: finite and not far off the page.
bool drawable(PlotPoint p) {
    const auto near = [](double v) { return std::isfinite(v) && std::fabs(v * POINTS_PER_UNIT) <= FAR_OFF_PAGE; };
    return near(p.x) && near(p.y);
}

/// The point in points, and the operator OP after it when one is given:
/// the line of a path element, built in one text.
std::string xy(PlotPoint p, std::string_view op = {}) {
    std::string s = fixed(p.x * POINTS_PER_UNIT, 2);
    s += ' ';
    s += fixed(p.y * POINTS_PER_UNIT, 2);
    s += op;
    return s;
}

/// A PostScript string literal: "(", ")" and "\" escaped, other bytes
/// outside the printable range as octal escapes.
std::string ps_string(std::string_view text) {
    std::string s = "(";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 32 || u > 126) {
            s += '\\';
            s += static_cast<char>('0' + ((u >> 6) & 7));
            s += static_cast<char>('0' + ((u >> 3) & 7));
            s += static_cast<char>('0' + (u & 7));
        } else {
            s += c;
        }
    }
    return s + ")";
}

/// The line-style procedures: S1..S6 the looks of line_style_look (in the
/// prolog), F1..F6 their fine looks (defined on the page before their first
/// use, so a page without a mesh is as it was), or with PS_COLOUR_ON solid
/// lines in six colours at the line width (S) and at a fine width (F).
std::string dash_array(const LineStyleLook& look) {
    std::string a = "[";
    for (int k = 0; k < look.dash_count; ++k) a += (k ? " " : "") + fixed(look.dashes[k], 1);
    return a + "]";
}

/// The width of a fine colour line, a factor of the line width.
constexpr double FINE_COLOUR_WEIGHT = 0.6;

void emit_styles(bool fine) {
    static const char* const COLOURS[6] = {"0 0 0", "0.85 0 0", "0 0.6 0", "0 0 0.85", "0.8 0.5 0", "0.6 0 0.7"};
    const bool colour = is_true(device_state().PS_COLOUR_ON);
    for (int k = 0; k < 6; ++k) {
        std::string proc = std::string(fine ? "/F" : "/S") + std::to_string(k + 1) + " { ";
        if (colour) {
            proc += "[] 0 setdash " + std::string(COLOURS[k]) + " setrgbcolor KVlw" +
                    (fine ? " " + fixed(FINE_COLOUR_WEIGHT, 2) + " mul" : std::string()) + " setlinewidth";
        } else {
            const LineStyleLook& look = line_style_look(k + 1, fine);
            proc += dash_array(look) + " 0 setdash KVlw " + fixed(look.weight, 2) + " mul setlinewidth";
        }
        emit(proc + " } def");
    }
}

/// The line that selects STYLE in the look in force; the first fine one of
/// a page defines the fine procedures before it.
void emit_style(int style) {
    if (mod_graphics().FINE_LINES && !ps().fine_styles) {
        emit_styles(true);
        ps().fine_styles = true;
    }
    emit((mod_graphics().FINE_LINES ? "F" : "S") + std::to_string(style));
}

/// The plot symbols as procedures drawing in a box of width 1 about the origin.
void emit_symbols() {
    emit("/KVsyms [");
    const std::string letters = "@ABCDEFGHIJKLMNOPQR";
    for (const char c : letters) {
        std::string proc = "{";
        for (const Polyline& line : symbol_strokes(c)) {
            for (std::size_t k = 0; k < line.size(); ++k)
                proc += " " + fixed(line[k].x, 3) + " " + fixed(line[k].y, 3) + (k == 0 ? " moveto" : " lineto");
        }
        emit(proc + " }");
    }
    emit("] def");
}

void emit_prolog() {
    const DEVICE_STATE& d = device_state();
    const int u0 = (A4_LONG - BOX_WIDTH) / 2 - d.PS_X_OFFSET;
    const int v0 = (A4_SHORT - BOX_HEIGHT) / 2 - d.PS_Y_OFFSET;
    if (eps()) {
        emit("%!PS-Adobe-3.0 EPSF-3.0");
        emit("%%BoundingBox: 0 0 " + std::to_string(BOX_WIDTH) + " " + std::to_string(BOX_HEIGHT));
    } else {
        emit("%!PS-Adobe-3.0");
        // The box on the landscape page, in page coordinates.
        emit("%%BoundingBox: " + std::to_string(A4_SHORT - v0 - BOX_HEIGHT) + " " + std::to_string(u0) + " " +
             std::to_string(A4_SHORT - v0) + " " + std::to_string(u0 + BOX_WIDTH));
        emit("%%Orientation: Landscape");
    }
    emit("%%Creator: KALVOR " + std::string(VERSION_NUMBER_TEXT));
    emit("%%Pages: 1");
    emit("%%DocumentNeededResources: font Helvetica Helvetica-Oblique Symbol");
    emit("%%EndComments");
    emit("%%BeginProlog");
    emit("/KVdict 64 dict def");
    emit("KVdict begin");
    emit("/m { moveto } bind def");
    emit("/l { lineto } bind def");
    emit("/s { stroke } bind def");
    emit("/KVlw " + fixed(d.PS_LINE_THICKNESS * POINTS_PER_THICKNESS, 3) + " def");
    emit_styles(false);
    emit_symbols();
    // Texts are arrays of segments: [(text) font scale rise underline width] or,
    // for a symbol, [index scale rise]; font 0 Helvetica, 1 Symbol,
    // 2 Helvetica-Oblique; KVh is the character height in points.
    emit("/KVfonts [ /Helvetica /Symbol /Helvetica-Oblique /Symbol ] def");
    emit("/KVh 12 def");
    emit("/KVsel { KVh mul exch KVfonts exch get findfont exch scalefont setfont } bind def");
    // A text segment is shown across the width the plot layer measures for
    // it (its last item, in character heights), so that every device and
    // every layout check agree on the room a text takes.
    emit("/KVsw { dup length 3 eq { 1 get KVh mul } { 5 get KVh mul } ifelse } bind def");
    emit("/KVseg { /KVs exch def KVs length 3 eq {");
    emit("  currentpoint /KVy exch def /KVx exch def");
    emit("  gsave KVx KVs 1 get KVh mul 2 div add KVy KVs 2 get KVh mul add translate");
    emit("  KVs 1 get KVh mul 0.8 mul dup scale KVlw KVs 1 get KVh mul 0.8 mul div setlinewidth");
    emit("  [] 0 setdash newpath KVsyms KVs 0 get get exec stroke grestore");
    emit("  KVx KVs 1 get KVh mul add KVy moveto");
    emit("} {");
    emit("  KVs 1 get KVs 2 get KVsel 0 KVs 3 get KVh mul rmoveto");
    emit("  currentpoint /KVy exch def /KVx exch def /KVx2 KVx KVs 5 get KVh mul add def");
    emit("  KVs 0 get dup stringwidth pop dup 0 gt");
    emit("  { gsave KVx KVy translate KVx2 KVx sub exch div 1 scale 0 0 moveto show grestore } { pop pop } ifelse");
    emit("  KVs 4 get 1 eq {");
    emit("    gsave newpath KVx KVy KVh 0.15 mul sub moveto KVx2 KVy KVh 0.15 mul sub lineto stroke grestore } if");
    emit("  KVx2 KVy moveto 0 KVs 3 get KVh mul neg rmoveto } ifelse } bind def");
    emit("/KVT { /KVa exch def /KVg exch def /KVw 0 def KVg { KVsw KVw add /KVw exch def } forall");
    emit("  KVa 1 eq { KVw -2 div } { KVa 2 eq { KVw neg } {");
    emit("  KVa 3 eq { KVg 0 get KVsw -2 div } { 0 } ifelse } ifelse } ifelse");
    emit("  0 moveto KVg { KVseg } forall } bind def");
    emit("end");
    emit("%%EndProlog");
    emit("%%Page: 1 1");
    emit("KVdict begin");
    emit("gsave");
    if (eps()) {
        emit("0 0 " + std::to_string(BOX_WIDTH) + " " + std::to_string(BOX_HEIGHT) + " rectclip");
    } else {
        emit(std::to_string(A4_SHORT) + " 0 translate 90 rotate " + std::to_string(u0) + " " + std::to_string(v0) +
             " translate");
    }
    emit(fixed(MARGIN, 1) + " " + fixed(MARGIN, 1) + " translate");
    emit("1 setlinecap 1 setlinejoin KVlw setlinewidth");
    emit_style(mod_graphics().LINE_STYLE);
}

/// Opens the page when this plot file has none; false without a plot file.
bool begin() {
    const DEVICE_STATE& d = device_state();
    if (d.PLOT_UNIT <= 0) return false;
    PLOT_OUTPUT_STATE::PostScript& p = ps();
    const std::string_view file = d.PLOT_FILE_NAME.trimmed();
    if (p.page_open && p.file == file) return true;
    p = PLOT_OUTPUT_STATE::PostScript{};
    p.page_open = true;
    p.file = std::string(file);
    emit_prolog();
    return true;
}

void stroke_path() {
    PLOT_OUTPUT_STATE::PostScript& p = ps();
    if (p.segments > 0) emit("s");
    p.segments = 0;
    p.has_point = false;
}

void font_line(double height) {
    const double points = height * POINTS_PER_UNIT;
    PLOT_OUTPUT_STATE::PostScript& p = ps();
    if (std::fabs(points - p.font_points) < 0.005) return;
    p.font_points = points;
    emit("/Helvetica findfont " + fixed(points, 2) + " scalefont setfont");
}

int font_index(const TextSegment& s) {
    if (s.font == TextFont::SYMBOL) return 1;
    return s.italic ? 2 : 0;
}

}  // namespace

bool postscript_active() {
    const DEVICE_STATE& d = device_state();
    return (d.HARDCOPY_DEVICE == DEVICE_POSTSCRIPT || d.HARDCOPY_DEVICE == DEVICE_EPS) && d.PLOT_UNIT > 0;
}

void ps_move(PlotPoint p) {
    if (!drawable(p) || !begin()) return;
    PLOT_OUTPUT_STATE::PostScript& s = ps();
    if (s.has_point && s.last.x == p.x && s.last.y == p.y) return;
    emit(xy(p, " m"));
    s.has_point = true;
    s.last = p;
}

void ps_line(PlotPoint a, PlotPoint b) {
    if (!begin()) return;
    PLOT_OUTPUT_STATE::PostScript& s = ps();
    if (!drawable(a) || !drawable(b)) {
        s.has_point = false;  // the next line starts afresh
        return;
    }
    if (!s.has_point || s.last.x != a.x || s.last.y != a.y) emit(xy(a, " m"));
    emit(xy(b, " l"));
    s.has_point = true;
    s.last = b;
    if (++s.segments >= MAX_PATH_SEGMENTS) {
        stroke_path();
        emit(xy(b, " m"));
        s.has_point = true;
    }
}

void ps_text(const PlacedText& t) {
    if (!drawable(t.anchor) || !std::isfinite(t.angle) || !std::isfinite(t.height) ||
        std::fabs(t.height * POINTS_PER_UNIT) > FAR_OFF_PAGE || !begin() || t.parsed.segments.empty())
        return;
    stroke_path();
    font_line(t.height);
    std::string segs = "[";
    for (const TextSegment& s : t.parsed.segments) {
        const double scale = s.level == 0 ? 1.0 : SCRIPT_SCALE;
        const double rise = s.level > 0 ? SUPERSCRIPT_RISE : (s.level < 0 ? -SUBSCRIPT_DROP : 0.0);
        if (s.is_symbol) {
            const std::size_t index = std::string_view("@ABCDEFGHIJKLMNOPQR").find(s.text[0]);
            segs += " [" + std::to_string(index) + " " + fixed(scale, 3) + " " + fixed(rise, 3) + "]";
        } else {
            segs += " [" + ps_string(s.text) + " " + std::to_string(font_index(s)) + " " + fixed(scale, 3) + " " +
                    fixed(rise, 3) + (s.underline ? " 1 " : " 0 ") + fixed(segment_advance(s), 4) + "]";
        }
    }
    int align = 0;
    if (t.parsed.align == TextAlign::CENTRE) align = 1;
    if (t.parsed.align == TextAlign::END) align = 2;
    if (t.parsed.align == TextAlign::START && t.parsed.marker_first) align = 3;
    emit("gsave " + xy(t.anchor) + " translate " + fixed(t.angle, 3) + " rotate /KVh " +
         fixed(t.height * POINTS_PER_UNIT, 2) + " def");
    emit(segs + " ] " + std::to_string(align) + " KVT grestore");
}

void ps_polygon(const std::vector<PlotPoint>& c) {
    if (c.empty() || !std::all_of(c.begin(), c.end(), drawable) || !begin()) return;
    stroke_path();
    emit("newpath " + xy(c[0]) + " m");
    for (std::size_t k = 1; k < c.size(); ++k) emit(xy(c[k], " l"));
    emit("closepath fill");
}

void ps_style(int style) {
    if (!ps().page_open || !postscript_active()) return;  // a new page takes the style in force
    stroke_path();
    emit_style(style);
}

void ps_font(double height) {
    if (!ps().page_open || !postscript_active()) return;
    font_line(height);
}

void ps_raw(std::string_view line) {
    if (!begin()) return;
    // A "stroke" of the caller strokes the open path; before any other
    // line the open path is stroked first.
    if (trim_right(line) == "stroke") {
        ps().segments = 0;
        ps().has_point = false;
    } else {
        stroke_path();
    }
    emit(line);
}

void ps_end_page() {
    PLOT_OUTPUT_STATE::PostScript& p = ps();
    if (!p.page_open) return;
    const DEVICE_STATE& d = device_state();
    if (d.PLOT_UNIT > 0 && p.file == d.PLOT_FILE_NAME.trimmed_str()) {
        stroke_path();
        emit("grestore end");
        emit("showpage");
        emit("%%Trailer");
        emit("%%EOF");
    }
    p = PLOT_OUTPUT_STATE::PostScript{};
}

}  // namespace kv::device_detail
