#include "mapping/isopleth/line_ends.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/record_format.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

/// A line's own pieces close its end from this many tolerances along it:
/// nearer ones are the end's own neighbourhood.
constexpr double OWN_LINE_AWAY = 3.0;

double line_distance(SectionPoint2 p, const std::vector<SectionPoint2>& line) {
    double d = line.empty() ? 1.0 : std::hypot(p.x - line[0].x, p.y - line[0].y);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, segment_distance(p, line[i], line[i + 1]));
    return d;
}

// The distance of the end of LINE (its first point, or its last when
// BACK) from the pieces of the line that lie farther along it than AWAY: a
// line that comes back onto itself (a loop of a phase's zero line round the
// field where the phase is present) is closed there.
double own_distance(const std::vector<SectionPoint2>& line, bool back, double away) {
    const std::size_t n = line.size();
    const auto at = [&](std::size_t k) { return back ? line[n - 1 - k] : line[k]; };
    const SectionPoint2 end = at(0);
    double along = 0.0, d = 1.0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const SectionPoint2 a = at(k), b = at(k + 1);
        const double length = std::hypot(b.x - a.x, b.y - a.y), before = along;
        along += length;
        if (along <= away) continue;
        // Only the part of the piece beyond AWAY.
        const double t = before < away ? (away - before) / length : 0.0;
        d = std::min(d, segment_distance(end, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, b));
    }
    return d;
}

}  // namespace

std::vector<SectionPoint2> open_line_ends(const std::vector<std::vector<SectionPoint2>>& lines, double tol) {
    std::vector<SectionPoint2> open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        for (const bool back : {false, true}) {
            const SectionPoint2 end = back ? lines[i].back() : lines[i].front();
            if (end.x <= tol || end.y <= tol || 1.0 - end.x - end.y <= tol) continue;
            bool met = own_distance(lines[i], back, OWN_LINE_AWAY * tol) <= tol;
            for (std::size_t j = 0; j < lines.size() && !met; ++j) met = j != i && line_distance(end, lines[j]) <= tol;
            if (!met) open.push_back(end);
        }
    }
    return open;
}

std::vector<std::vector<SectionPoint2>> section_lines() {
    std::vector<std::vector<SectionPoint2>> lines;
    for (const DrawnCurve& c : drawn_curves()) {
        if (!c.joined || lines.empty()) lines.emplace_back();
        lines.back().insert(lines.back().end(), c.points.begin() + (c.joined ? 1 : 0), c.points.end());
    }
    return lines;
}

std::string section_composition_text(SectionPoint2 p) {
    const std::string left = GETCHR("GROUP_LOWER_LEFT").trimmed_str(), top = GETCHR("GROUP_TOP").trimmed_str(),
                      right = GETCHR("GROUP_LOWER_RIGHT").trimmed_str();
    char text[200];
    std::snprintf(text, sizeof text, "x(%s) %.4f x(%s) %.4f x(%s) %.4f", left.c_str(), 1.0 - p.x - p.y, top.c_str(), p.y,
                  right.c_str(), p.x);
    return text;
}

int report_open_section_lines() {
    const double steps = GETNUM("NUMBER_OF_STEPS");
    const std::vector<std::vector<SectionPoint2>> lines = section_lines();
    const double tol = steps >= 1.0 ? 1.5 / steps : 0.03;
    const std::vector<SectionPoint2> open = open_line_ends(lines, tol);
    for (const SectionPoint2& p : open) mapper_report("A boundary line could not be closed: it ends at " + section_composition_text(p));
    return static_cast<int>(open.size());
}

}  // namespace kv
