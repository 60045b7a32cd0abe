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
    const double steps = GETNUM("NUMBER_OF_STEPS");
    // The curves as the replot draws them: a curve of the line and phase
    // of the one before continues it when it begins within the replot's
    // gap (four times the side over the steps).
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
