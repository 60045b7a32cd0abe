#include "mapping/isopleth/line_ends.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/record_format.h"
#include "frame/user_variables.h"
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

int report_open_section_lines() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    // Each curve a polyline: the next curve of its line starts at its end.
    std::vector<std::vector<SectionPoint2>> lines;
    const int last = std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
    for (int c = 1; c <= last; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const int low = std::max(m.jpointmin(k), 1), high = std::min(m.jpointmax(k), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        if (high < low) continue;
        std::vector<SectionPoint2> curve;
        for (int p = low; p <= high; ++p)
            curve.push_back({m.xpoint(k, static_cast<std::size_t>(p)), m.tpoint(k, static_cast<std::size_t>(p))});
        lines.push_back(std::move(curve));
    }
    const double steps = GETNUM("NUMBER_OF_STEPS");
    const double tol = steps >= 1.0 ? 1.5 / steps : 0.03;
    const std::vector<SectionPoint2> open = open_line_ends(lines, tol);
    const std::string left = GETCHR("GROUP_LOWER_LEFT").trimmed_str(), top = GETCHR("GROUP_TOP").trimmed_str(),
                      right = GETCHR("GROUP_LOWER_RIGHT").trimmed_str();
    for (const SectionPoint2& p : open) {
        char text[200];
        std::snprintf(text, sizeof text, "A boundary line could not be closed: it ends at x(%s) %.4f x(%s) %.4f x(%s) %.4f",
                      left.c_str(), 1.0 - p.x - p.y, top.c_str(), p.y, right.c_str(), p.x);
        mapper_report(text);
    }
    return static_cast<int>(open.size());
}

}  // namespace kv
