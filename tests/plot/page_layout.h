// The layout check of a drawn page, from the plot layer's record of what it
// drew (the recorder's events, in device units): every text, measured by
// the plot layer's one measure of a text's extent (text_corners), lies on
// the page (the device area 1.3 x 1.0) and inside the box it stands in (the
// innermost closed rectangle drawn round its middle) with its end clear of
// the box's side, no two texts overlap,
// no line or filled area crosses a text, and no line is cut at the page's
// edge. Plot symbols drawn alone are data markers: they stand on their
// lines on purpose, and beside each other; the annotations of points
// (plot_point_label: UNDER_LINES in the record) may be crossed by lines.
// Beside these: the series of a page are told apart at 100 dpi
// (series_faults, by the plot file's line-style procedures), a wire mesh
// keeps its cells open and its pattern on every cell where meshes cross
// (mesh_faults), a PostScript
// page is a landscape drawing on an A4 sheet and an EPS page stands upright
// (orientation_faults), and a page drawn again after another drawing keeps
// the size of every text (leftover_size_faults).
//
//   const std::vector<kv::test::RecordedPage> pages = kv::test::record_pages(kv::plot_recorder().EVENTS);
//   for (const auto& page : pages) EXPECT_EQ(kv::test::layout_faults(page), std::vector<std::string>{});
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdlib>
#include <map>
#include <regex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/page_content.h"
#include "plot/plot_devices.h"
#include "plot/plot_recorder.h"
#include "plot/stroke_font.h"
#include "plot/text_markup.h"

namespace kv::test {

/// One page of a record: the events from the end of the page before to its
/// own end, and the plot file it went to (blank when none was open).
struct RecordedPage {
    std::string plot_file;
    std::vector<PlotEvent> events;
};

/// Closer than this (device units, about a quarter of a point) counts as touching, not crossing.
constexpr double LAYOUT_TOLERANCE = 0.0005;
/// A text in a box ends this much of its height short of the side it runs
/// towards: the PostScript page stretches the font's letters over the
/// text's cells, so the last letter's ink reaches the end of its cell, and
/// closer than this it touches the frame at 100 dpi (the first letter's
/// side bearing keeps its start clear).
constexpr double BOX_MARGIN = 0.25;

namespace layout_detail {

using Quad = TextBox;

struct Box {
    double x0, y0, x1, y1;
    bool holds(PlotPoint p, double tol = 0.0) const {
        return p.x >= x0 - tol && p.x <= x1 + tol && p.y >= y0 - tol && p.y <= y1 + tol;
    }
    double area() const { return (x1 - x0) * (y1 - y0); }
};

/// The closed axis-parallel rectangles among the drawn lines: four joined
/// lines in a row that end where they began.
inline std::vector<Box> drawn_boxes(const std::vector<PlotEvent>& all) {
    std::vector<PlotEvent> events;  // a change of line style does not part a box's sides
    for (const PlotEvent& e : all)
        if (e.kind != PlotEvent::Kind::STYLE) events.push_back(e);
    std::vector<Box> boxes;
    constexpr double same = 1e-4;
    auto near = [](PlotPoint a, PlotPoint b) { return std::fabs(a.x - b.x) < same && std::fabs(a.y - b.y) < same; };
    auto straight = [](const PlotEvent& e) {
        return std::fabs(e.points[0].x - e.points[1].x) < same || std::fabs(e.points[0].y - e.points[1].y) < same;
    };
    for (std::size_t k = 0; k + 3 < events.size(); ++k) {
        bool joined = true;
        for (std::size_t i = k; i < k + 4 && joined; ++i) {
            const PlotEvent& e = events[i];
            joined = e.kind == PlotEvent::Kind::LINE && straight(e) &&
                     (i == k || near(events[i - 1].points[1], e.points[0]));
        }
        if (!joined || !near(events[k + 3].points[1], events[k].points[0])) continue;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (std::size_t i = k; i < k + 4; ++i)
            for (const PlotPoint& p : events[i].points)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        if (x1 - x0 > same && y1 - y0 > same) boxes.push_back({x0, y0, x1, y1});
    }
    return boxes;
}

/// The distance from the end of a text (the corners CORNERS, the end the
/// side from lower right to upper right) to the side of BOX it runs
/// towards, for a text across the page; a large number for one at an angle.
inline double end_gap(const Quad& corners, const Box& box) {
    if (std::fabs(corners[0].y - corners[1].y) > 1e-6) return 1e300;
    const bool forwards = corners[1].x > corners[0].x;
    return forwards ? box.x1 - std::max(corners[1].x, corners[2].x) : std::min(corners[1].x, corners[2].x) - box.x0;
}

inline std::string point_text(PlotPoint p) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(4);
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

inline bool is_marker(const ParsedText& t) {
    if (t.segments.empty()) return false;
    for (const TextSegment& s : t.segments)
        if (!s.is_symbol) return false;
    return true;
}

}  // namespace layout_detail

/// The events of the record file LINES (plot_recorder_write).
inline std::vector<PlotEvent> parse_record(const std::vector<std::string>& lines) {
    std::vector<PlotEvent> events;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        PlotEvent e;
        auto read_points = [&](int n) {
            for (int k = 0; k < n; ++k) {
                PlotPoint p;
                in >> p.x >> p.y;
                e.points.push_back(p);
            }
        };
        auto quoted = [&line] {
            const std::size_t a = line.find('"'), b = line.rfind('"');
            return a != std::string::npos && b > a ? line.substr(a + 1, b - a - 1) : std::string();
        };
        if (word == "MOVE") {
            e.kind = PlotEvent::Kind::MOVE;
            read_points(1);
        } else if (word == "LINE") {
            e.kind = PlotEvent::Kind::LINE;
            read_points(2);
        } else if (word == "TEXT") {
            e.kind = PlotEvent::Kind::TEXT;
            read_points(1);
            std::string align;
            in >> e.height >> e.angle >> align;
            e.align = align == "CENTRE" ? TextAlign::CENTRE : align == "END" ? TextAlign::END : TextAlign::START;
            e.text = quoted();
            e.under_lines = line.ends_with("\" UNDER_LINES");
        } else if (word == "POLYGON") {
            e.kind = PlotEvent::Kind::POLYGON;
            int n = 0;
            in >> n;
            read_points(n);
        } else if (word == "STYLE") {
            e.kind = PlotEvent::Kind::STYLE;
            in >> e.style;
            std::string look;
            e.fine = in >> look && look == "FINE";
        } else if (word == "PAGE_END") {
            e.kind = PlotEvent::Kind::PAGE_END;
            e.text = quoted();
        } else {
            continue;  // fonts, PostScript lines: nothing of the layout
        }
        events.push_back(std::move(e));
    }
    return events;
}

/// EVENTS cut into pages at their ends; a page on which nothing was drawn
/// is left out, and what was drawn after the last end is a page of its own
/// with no plot file.
inline std::vector<RecordedPage> record_pages(const std::vector<PlotEvent>& events) {
    std::vector<RecordedPage> pages;
    RecordedPage page;
    auto drawn = [](const RecordedPage& p) {
        return std::any_of(p.events.begin(), p.events.end(), [](const PlotEvent& e) {
            return e.kind == PlotEvent::Kind::LINE || e.kind == PlotEvent::Kind::TEXT ||
                   e.kind == PlotEvent::Kind::POLYGON;
        });
    };
    for (const PlotEvent& e : events) {
        if (e.kind == PlotEvent::Kind::PAGE_END) {
            page.plot_file = e.text;
            if (drawn(page)) pages.push_back(page);
            page = RecordedPage{};
        } else {
            page.events.push_back(e);
        }
    }
    if (drawn(page)) pages.push_back(page);
    return pages;
}

/// The layout faults of PAGE, one line each; none on a page laid out right.
inline std::vector<std::string> layout_faults(const RecordedPage& page) {
    using namespace layout_detail;
    struct Placed {
        std::string text;
        Quad corners;
        double height = 0.0;
        std::optional<Quad> inner;  // shrunk by the tolerance
        bool marker = false;
        bool under_lines = false;  // a point's annotation: lines may cross it
    };
    std::vector<Placed> texts;
    for (const PlotEvent& e : page.events) {
        if (e.kind != PlotEvent::Kind::TEXT) continue;
        const ParsedText parsed = parse_plot_text(e.text);
        if (text_extent(parsed).empty) continue;
        Placed t{e.text, text_corners(parsed, e.points[0], e.height, e.angle), e.height, std::nullopt, is_marker(parsed),
                 e.under_lines};
        t.inner = inset_text_box(t.corners, LAYOUT_TOLERANCE);
        texts.push_back(t);
    }
    std::vector<std::string> faults;
    const std::vector<Box> boxes = drawn_boxes(page.events);
    const Box device{0.0, 0.0, DEVICE_WIDTH, DEVICE_HEIGHT};
    for (const Placed& t : texts) {
        const std::string name = "\"" + t.text + "\" at " + point_text(t.corners[0]);
        if (!std::all_of(t.corners.begin(), t.corners.end(), [&](PlotPoint c) { return device.holds(c, LAYOUT_TOLERANCE); }))
            faults.push_back("text " + name + " runs off the page");
        // Its box: the smallest drawn rectangle round the middle of the text.
        const PlotPoint mid{(t.corners[0].x + t.corners[2].x) / 2.0, (t.corners[0].y + t.corners[2].y) / 2.0};
        const Box* own = nullptr;
        for (const Box& b : boxes)
            if (b.holds(mid) && (own == nullptr || b.area() < own->area())) own = &b;
        if (own != nullptr &&
            !std::all_of(t.corners.begin(), t.corners.end(), [&](PlotPoint c) { return own->holds(c, LAYOUT_TOLERANCE); }))
            faults.push_back("text " + name + " runs out of its box " + point_text({own->x0, own->y0}) + "-" +
                             point_text({own->x1, own->y1}));
        else if (own != nullptr && !t.marker && end_gap(t.corners, *own) < BOX_MARGIN * t.height)
            faults.push_back("text " + name + " touches its box " + point_text({own->x0, own->y0}) + "-" +
                             point_text({own->x1, own->y1}) + " with its end");
    }
    // A line cut at the edge of the device area ran off the page.
    for (const PlotEvent& e : page.events) {
        if (e.kind != PlotEvent::Kind::LINE) continue;
        const bool cut = std::any_of(e.points.begin(), e.points.end(), [](PlotPoint p) {
            constexpr double edge = 1e-6;
            return p.x < edge || p.y < edge || p.x > DEVICE_WIDTH - edge || p.y > DEVICE_HEIGHT - edge;
        });
        if (cut) {
            faults.push_back("line " + point_text(e.points[0]) + "-" + point_text(e.points[1]) + " runs off the page");
            break;
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].inner) continue;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (!texts[j].inner || (texts[i].marker && texts[j].marker)) continue;
            if (boxes_overlap(*texts[i].inner, *texts[j].inner))
                faults.push_back("texts \"" + texts[i].text + "\" and \"" + texts[j].text + "\" overlap at " +
                                 point_text(texts[j].corners[0]));
        }
    }
    for (const Placed& t : texts) {
        if (!t.inner) continue;
        const std::string name = "\"" + t.text + "\" at " + point_text(t.corners[0]);
        int crossings = 0;
        std::string first;
        for (const PlotEvent& e : page.events) {
            if (t.marker || t.under_lines) break;
            if (e.kind == PlotEvent::Kind::LINE && line_crosses_box(e.points[0], e.points[1], *t.inner)) {
                if (crossings++ == 0) first = point_text(e.points[0]) + "-" + point_text(e.points[1]);
            }
        }
        if (crossings > 0)
            faults.push_back("text " + name + " crossed by " + std::to_string(crossings) + " line(s), first " + first);
        for (const PlotEvent& e : page.events) {
            if (t.under_lines) break;
            if (e.kind == PlotEvent::Kind::POLYGON && fill_covers_box(e.points, *t.inner)) {
                faults.push_back("text " + name + " covered by a filled area");
                break;
            }
        }
    }
    return faults;
}

/// How a PostScript line style looks: its dash pattern (points, on and off
/// in turn), its line width (points) and whether it sets a colour.
struct LineLook {
    std::vector<double> dashes;
    double width = 1.0;
    bool colour = false;
};

/// The line-style procedures S1 to S6 of a PostScript plot file's text, or
/// with PREFIX 'F' those of the styles' fine looks, F1 to F6 (the lines of
/// a wire mesh).
inline std::map<int, LineLook> postscript_line_styles(const std::string& postscript, char prefix = 'S') {
    std::map<int, LineLook> styles;
    double base = 1.0;
    std::smatch m;
    if (std::regex_search(postscript, m, std::regex(R"(/KVlw ([0-9.]+) def)"))) base = std::stod(m[1]);
    const std::regex proc("/" + std::string(1, prefix) + R"(([1-6]) \{ \[([^\]]*)\] 0 setdash([^}]*)\} def)");
    for (auto it = std::sregex_iterator(postscript.begin(), postscript.end(), proc); it != std::sregex_iterator(); ++it) {
        LineLook look;
        std::istringstream dashes((*it)[2].str());
        for (double d; dashes >> d;) look.dashes.push_back(d);
        const std::string rest = (*it)[3];
        look.colour = rest.find("setrgbcolor") != std::string::npos;
        look.width = base;
        std::smatch w;
        if (std::regex_search(rest, w, std::regex(R"(KVlw ([0-9.]+) mul setlinewidth)"))) look.width = base * std::stod(w[1]);
        styles[std::stoi((*it)[1])] = look;
    }
    return styles;
}

namespace layout_detail {

/// Pixels per point at 100 dpi.
constexpr double PIXELS_PER_POINT_AT_100_DPI = 100.0 / 72.0;

/// What a line style shows at 100 dpi, drawn with round caps (each dash
/// grows by the width, each gap shrinks by it): a solid line (no gap of a
/// pixel), dots (every dash no longer than twice the width), dashes (one
/// dash a period) or a dash pattern of several marks a period.
enum class LineKind { SOLID, DOTS, DASHES, DASH_DOTS };

inline LineKind kind_at_100_dpi(const LineLook& look) {
    const double px = PIXELS_PER_POINT_AT_100_DPI;
    bool gap = false, all_dots = true;
    int marks = 0;
    for (std::size_t k = 0; k + 1 < look.dashes.size(); k += 2) {
        if ((look.dashes[k + 1] - look.width) * px >= 1.0) gap = true;
        ++marks;
        if (look.dashes[k] + look.width > 2.0 * look.width + 1e-9) all_dots = false;
    }
    if (!gap) return LineKind::SOLID;
    if (all_dots) return LineKind::DOTS;
    return marks == 1 ? LineKind::DASHES : LineKind::DASH_DOTS;
}

inline std::string look_text(int style, const LineLook& look, bool fine = false) {
    std::ostringstream s;
    s << (fine ? "F" : "S") << style << " [";
    for (std::size_t k = 0; k < look.dashes.size(); ++k) s << (k ? " " : "") << look.dashes[k];
    s << "] width " << look.width << " pt";
    return s.str();
}

/// A line style as drawn: its number and whether in its fine look.
struct DrawnLook {
    int style = 1;
    bool fine = false;
    auto operator<=>(const DrawnLook&) const = default;
};

/// The segments of PAGE by the look each was drawn in (device units).
inline std::map<DrawnLook, std::vector<std::array<PlotPoint, 2>>> lines_by_look(const RecordedPage& page) {
    std::map<DrawnLook, std::vector<std::array<PlotPoint, 2>>> lines;
    DrawnLook look;
    for (const PlotEvent& e : page.events) {
        if (e.kind == PlotEvent::Kind::STYLE) look = {e.style, e.fine};
        if (e.kind == PlotEvent::Kind::LINE) lines[look].push_back({e.points[0], e.points[1]});
    }
    return lines;
}

/// The procedure of LOOK among STYLES and FINE_STYLES; none when the file has none.
inline const LineLook* procedure_of(const DrawnLook& look, const std::map<int, LineLook>& styles,
                                    const std::map<int, LineLook>& fine_styles) {
    const std::map<int, LineLook>& from = look.fine ? fine_styles : styles;
    const auto it = from.find(look.style);
    return it == from.end() ? nullptr : &it->second;
}

}  // namespace layout_detail

/// The faults of the series of PAGE drawn with the line styles STYLES (the
/// plot file's procedures) and, for a mesh's lines, their fine looks
/// FINE_STYLES: two styles that draw lines on the page and cannot be told
/// apart at 100 dpi, neither by their kind of pattern (solid, dots, dashes,
/// dash-dots) nor by a weight half a pixel apart; a style that sets a
/// colour when COLOUR (the colour setting) is off. One style drawn in both
/// its looks is one series.
inline std::vector<std::string> series_faults(const RecordedPage& page, const std::map<int, LineLook>& styles,
                                              bool colour = false, const std::map<int, LineLook>& fine_styles = {}) {
    using namespace layout_detail;
    std::vector<DrawnLook> used;
    for (const auto& [look, lines] : lines_by_look(page)) used.push_back(look);
    std::vector<std::string> faults;
    for (const DrawnLook& u : used) {
        const LineLook* look = procedure_of(u, styles, fine_styles);
        if (look == nullptr)
            faults.push_back(std::string("line style ") + (u.fine ? "F" : "S") + std::to_string(u.style) + " has no procedure");
        else if (look->colour && !colour)
            faults.push_back("line style " + look_text(u.style, *look, u.fine) + " sets a colour with the colour setting off");
    }
    if (colour) return faults;  // colours tell the series apart
    for (std::size_t i = 0; i < used.size(); ++i)
        for (std::size_t j = i + 1; j < used.size(); ++j) {
            const LineLook *a = procedure_of(used[i], styles, fine_styles), *b = procedure_of(used[j], styles, fine_styles);
            if (a == nullptr || b == nullptr || used[i].style == used[j].style) continue;
            const bool weight = std::fabs(a->width - b->width) * PIXELS_PER_POINT_AT_100_DPI >= 0.5;
            if (kind_at_100_dpi(*a) == kind_at_100_dpi(*b) && !weight)
                faults.push_back("line styles " + look_text(used[i].style, *a, used[i].fine) + " and " +
                                 look_text(used[j].style, *b, used[j].fine) + " look alike at 100 dpi");
        }
    return faults;
}

/// Points per device unit on a PostScript page.
constexpr double POINTS_PER_DEVICE_UNIT = 540.0;
/// A look draws a wire mesh on a page where at least this many points are
/// grid nodes of it: four or more of its segments end there (a curve's
/// points join two, a boundary's junction three).
constexpr int MESH_NODES = 20;
/// A mesh's lines are at most this part of its cells' width, so that they
/// ink at most a quarter of a cell (two sides' worth) and a mesh drawn over
/// another leaves its cells open.
constexpr double MESH_WIDTH_PER_CELL = 1.0 / 8.0;

/// The faults of the wire meshes of PAGE, drawn with the procedures STYLES
/// and FINE_STYLES (as series_faults): a mesh whose lines are too heavy for
/// its cells (the median length of its segments that meet at its nodes),
/// and, with COLOUR off, one whose dash pattern is longer than a cell, so
/// that an edge shows only a piece of it. Meshes drawn over each other
/// then merge into one lattice where they cross, whatever their key shows.
inline std::vector<std::string> mesh_faults(const RecordedPage& page, const std::map<int, LineLook>& styles,
                                            const std::map<int, LineLook>& fine_styles = {}, bool colour = false) {
    using namespace layout_detail;
    std::vector<std::string> faults;
    for (const auto& [drawn, lines] : lines_by_look(page)) {
        const LineLook* look = procedure_of(drawn, styles, fine_styles);
        if (look == nullptr) continue;  // series_faults reports it
        // The grid nodes: points joined to four or more others (on a grid of
        // 1e-4 device units; a segment of no length or drawn again counts once).
        using Node = std::pair<long long, long long>;
        const auto node = [](PlotPoint p) { return Node{std::llround(p.x * 1e4), std::llround(p.y * 1e4)}; };
        std::map<Node, std::set<Node>> joined;
        for (const auto& l : lines) {
            const Node a = node(l[0]), b = node(l[1]);
            if (a == b) continue;
            joined[a].insert(b);
            joined[b].insert(a);
        }
        const auto grid_node = [&](const Node& n) { return joined[n].size() >= 4; };
        int nodes = 0;
        for (const auto& [at, others] : joined) nodes += others.size() >= 4 ? 1 : 0;
        if (nodes < MESH_NODES) continue;
        std::vector<double> edges;
        for (const auto& l : lines)
            if (node(l[0]) != node(l[1]) && (grid_node(node(l[0])) || grid_node(node(l[1]))))
                edges.push_back(std::hypot(l[1].x - l[0].x, l[1].y - l[0].y) * POINTS_PER_DEVICE_UNIT);
        std::nth_element(edges.begin(), edges.begin() + static_cast<long>(edges.size() / 2), edges.end());
        const double cell = edges[edges.size() / 2];
        std::ostringstream where;
        where.precision(3);
        where << "the mesh in " << look_text(drawn.style, *look, drawn.fine) << " on cells of " << cell << " pt";
        if (look->width > MESH_WIDTH_PER_CELL * cell)
            faults.push_back(where.str() + ": its lines ink more than a quarter of a cell");
        double period = 0.0;
        for (const double d : look->dashes) period += d;
        if (!colour && period > cell) faults.push_back(where.str() + ": its pattern is longer than a cell");
    }
    return faults;
}

/// The faults of a plot file's page orientation: a PostScript page is a
/// landscape drawing on an upright A4 sheet (595 x 842 points), marked
/// "%%Orientation: Landscape", its bounding box on the sheet taller than
/// wide; an EPS page stands upright, its box wider than tall and no
/// landscape mark.
inline std::vector<std::string> orientation_faults(const std::string& postscript) {
    std::vector<std::string> faults;
    std::smatch m;
    if (!std::regex_search(postscript, m, std::regex(R"(%%BoundingBox: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+))")))
        return {"the page has no bounding box"};
    const int x0 = std::stoi(m[1]), y0 = std::stoi(m[2]), x1 = std::stoi(m[3]), y1 = std::stoi(m[4]);
    const bool landscape_mark = postscript.find("\n%%Orientation: Landscape\n") != std::string::npos;
    if (postscript.starts_with("%!PS-Adobe-3.0 EPSF")) {
        if (landscape_mark) faults.push_back("the EPS page is marked landscape");
        if (!(x1 - x0 > y1 - y0)) faults.push_back("the EPS page's box " + std::string(m[0]) + " is not upright");
    } else {
        if (!landscape_mark) faults.push_back("the PostScript page is not marked \"%%Orientation: Landscape\"");
        if (x0 < 0 || y0 < 0 || x1 > 595 || y1 > 842) faults.push_back("the box " + std::string(m[0]) + " leaves the A4 sheet");
        if (!(y1 - y0 > x1 - x0))
            faults.push_back("the box " + std::string(m[0]) + " is no landscape drawing on the upright sheet");
    }
    return faults;
}

/// The faults of a page drawn twice, A and B, after different earlier
/// drawings: the pages hold different numbers of texts, or a text stands
/// at another size in the one than in the other (a size left over from
/// before). Texts are paired in the order drawn; their words may differ
/// (a clock stamp, a folder).
inline std::vector<std::string> leftover_size_faults(const RecordedPage& a, const RecordedPage& b) {
    using namespace layout_detail;
    std::vector<const PlotEvent*> ta, tb;
    for (const PlotEvent& e : a.events)
        if (e.kind == PlotEvent::Kind::TEXT) ta.push_back(&e);
    for (const PlotEvent& e : b.events)
        if (e.kind == PlotEvent::Kind::TEXT) tb.push_back(&e);
    if (ta.size() != tb.size())
        return {"the page holds " + std::to_string(ta.size()) + " texts once and " + std::to_string(tb.size()) + " again"};
    std::vector<std::string> faults;
    for (std::size_t k = 0; k < ta.size(); ++k) {
        if (std::fabs(ta[k]->height - tb[k]->height) > 1e-6) {
            std::ostringstream s;
            s << "text \"" << ta[k]->text << "\" at " << point_text(ta[k]->points[0])
              << " takes the size left by an earlier drawing: " << ta[k]->height << " once, " << tb[k]->height
              << " again";
            faults.push_back(s.str());
        }
    }
    return faults;
}

}  // namespace kv::test
