#include "mapping/isopleth/line_ends.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/record_format.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

double segment_distance(SectionPoint2 p, SectionPoint2 a, SectionPoint2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    const double t = l > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double line_distance(SectionPoint2 p, const std::vector<SectionPoint2>& line) {
    double d = line.empty() ? 1.0 : std::hypot(p.x - line[0].x, p.y - line[0].y);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, segment_distance(p, line[i], line[i + 1]));
    return d;
}

}  // namespace

std::vector<SectionPoint2> open_line_ends(const std::vector<std::vector<SectionPoint2>>& lines, double tol) {
    std::vector<SectionPoint2> open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        for (const SectionPoint2& end : {lines[i].front(), lines[i].back()}) {
            if (end.x <= tol || end.y <= tol || 1.0 - end.x - end.y <= tol) continue;
            bool met = false;
            for (std::size_t j = 0; j < lines.size() && !met; ++j) met = j != i && line_distance(end, lines[j]) <= tol;
            if (!met) open.push_back(end);
        }
    }
    return open;
}

std::vector<std::vector<SectionPoint2>> section_lines(double steps) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const double gap = steps >= 1.0 ? 4.0 / steps : 0.2;
    std::vector<std::vector<SectionPoint2>> lines;
    int line = 0, phase = 0;
    const int last = std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
    for (int c = 1; c <= last; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const int low = std::max(m.jpointmin(k), 1), high = std::min(m.jpointmax(k), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        if (high < low) continue;
        const SectionPoint2 first{m.xpoint(k, static_cast<std::size_t>(low)), m.tpoint(k, static_cast<std::size_t>(low))};
        const bool joined = !lines.empty() && m.line(k) == line && m.zph(k) == phase &&
                            std::fabs(first.x - lines.back().back().x) <= gap &&
                            std::fabs(first.y - lines.back().back().y) <= gap;
        if (!joined) lines.emplace_back();
        for (int p = low; p <= high; ++p)
            lines.back().push_back({m.xpoint(k, static_cast<std::size_t>(p)), m.tpoint(k, static_cast<std::size_t>(p))});
        line = m.line(k);
        phase = m.zph(k);
    }
    return lines;
}

namespace {

/// "x(<lower left>) .. x(<top>) .. x(<lower right>) .." of P.
std::string composition_text(SectionPoint2 p) {
    const std::string left = GETCHR("GROUP_LOWER_LEFT").trimmed_str(), top = GETCHR("GROUP_TOP").trimmed_str(),
                      right = GETCHR("GROUP_LOWER_RIGHT").trimmed_str();
    char text[200];
    std::snprintf(text, sizeof text, "x(%s) %.4f x(%s) %.4f x(%s) %.4f", left.c_str(), 1.0 - p.x - p.y, top.c_str(), p.y,
                  right.c_str(), p.x);
    return text;
}

}  // namespace

int report_open_section_lines() {
    const double steps = GETNUM("NUMBER_OF_STEPS");
    const std::vector<std::vector<SectionPoint2>> lines = section_lines(steps);
    const double tol = steps >= 1.0 ? 1.5 / steps : 0.03;
    const std::vector<SectionPoint2> open = open_line_ends(lines, tol);
    for (const SectionPoint2& p : open) mapper_report("A boundary line could not be closed: it ends at " + composition_text(p));
    return static_cast<int>(open.size());
}

}  // namespace kv

namespace kv {

namespace {

bool segments_cross(SectionPoint2 a, SectionPoint2 b, SectionPoint2 c, SectionPoint2 d) {
    const auto side = [](SectionPoint2 p, SectionPoint2 q, SectionPoint2 r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 <= 0.0 && d2 >= 0.0) || (d1 >= 0.0 && d2 <= 0.0)) && ((d3 <= 0.0 && d4 >= 0.0) || (d3 >= 0.0 && d4 <= 0.0));
}

bool crossed(SectionPoint2 a, SectionPoint2 b, const std::vector<std::vector<SectionPoint2>>& lines) {
    for (const std::vector<SectionPoint2>& line : lines)
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if (segments_cross(a, b, line[i], line[i + 1])) return true;
    return false;
}

constexpr int GRID_DIVISIONS = 20;
constexpr int REPORTED_AT_MOST = 10;

}  // namespace

std::vector<GridSegment> untraced_segments(const std::vector<std::vector<GridPoint>>& grid,
                                           const std::vector<std::vector<SectionPoint2>>& lines) {
    std::vector<GridSegment> untraced;
    const auto check = [&](const GridPoint& p, const GridPoint& q) {
        if (!p.solved || !q.solved || p.phases == q.phases || crossed(p.at, q.at, lines)) return;
        untraced.push_back({&p, &q});
    };
    // Row i, place j; neighbours along the row, the column and the third side.
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            if (j + 1 < grid[i].size()) check(grid[i][j], grid[i][j + 1]);
            if (i + 1 < grid.size() && j < grid[i + 1].size()) check(grid[i][j], grid[i + 1][j]);
            if (i + 1 < grid.size() && j >= 1 && j - 1 < grid[i + 1].size()) check(grid[i][j], grid[i + 1][j - 1]);
        }
    return untraced;
}

std::vector<SectionPoint2> untraced_boundaries(const std::vector<std::vector<GridPoint>>& grid,
                                               const std::vector<std::vector<SectionPoint2>>& lines) {
    std::vector<SectionPoint2> untraced;
    for (const GridSegment& g : untraced_segments(grid, lines))
        untraced.push_back({0.5 * (g.a->at.x + g.b->at.x), 0.5 * (g.a->at.y + g.b->at.y)});
    return untraced;
}

const std::vector<std::vector<GridPoint>>& section_grid() {
    std::vector<std::vector<GridPoint>>& grid = isopleth_mapping().section_grid;
    if (!grid.empty()) return grid;
    for (int i = 1; i < GRID_DIVISIONS - 1; ++i) {
        std::vector<GridPoint> row;
        for (int j = 1; i + j < GRID_DIVISIONS; ++j) {
            GridPoint p;
            p.at = {static_cast<double>(j) / GRID_DIVISIONS, static_cast<double>(i) / GRID_DIVISIONS};
            p.solved = unconstrained_point(p.at.x, p.at.y);
            for (int k = 1; p.solved && k <= ACT_NO_OF_PHASES(); ++k)
                if (PHASE_STABLE(k) == 1) p.phases.push_back(ACT_PHASE_NAME(k).trimmed_str());
            std::sort(p.phases.begin(), p.phases.end());
            p.phases.erase(std::unique(p.phases.begin(), p.phases.end()), p.phases.end());
            row.push_back(p);
        }
        grid.push_back(row);
    }
    return grid;
}

int report_untraced_section_boundaries() {
    const std::vector<SectionPoint2> untraced = untraced_boundaries(section_grid(), section_lines(GETNUM("NUMBER_OF_STEPS")));
    for (std::size_t k = 0; k < untraced.size() && k < static_cast<std::size_t>(REPORTED_AT_MOST); ++k)
        mapper_report("A phase boundary was not traced: it crosses the section near " + composition_text(untraced[k]));
    return static_cast<int>(untraced.size());
}

}  // namespace kv
