// Curves written straight into the mapper's tables, for the rules that
// read them.
#pragma once

#include <utility>
#include <vector>

#include "frame/constants.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv::test {

/// A curve of the tables: its line, phase, side lists, stepped variable
/// and points.
struct CurveRow {
    int line, zph;
    std::vector<int> hi, lo;
    bool x_stepped;
    std::vector<std::pair<double, double>> points;
};

/// Appends ROWS to the curve tables (their side phases marked as on a
/// line); the last becomes the current curve.
inline void add_curves(const std::vector<CurveRow>& rows) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (const CurveRow& s : rows) {
        const auto c = static_cast<std::size_t>(++m.icurvemax);
        m.line(c) = s.line;
        m.zph(c) = s.zph;
        m.jhimax(c) = static_cast<int>(s.hi.size());
        m.jlomax(c) = static_cast<int>(s.lo.size());
        for (std::size_t k = 0; k < s.hi.size(); ++k) m.iphhi(c, k + 1) = s.hi[k];
        for (std::size_t k = 0; k < s.lo.size(); ++k) m.iphlo(c, k + 1) = s.lo[k];
        for (const int p : s.hi) m.phase_on_line(static_cast<std::size_t>(p)) = KV_TRUE;
        for (const int p : s.lo) m.phase_on_line(static_cast<std::size_t>(p)) = KV_TRUE;
        m.x_stepped(c) = to_logical(s.x_stepped);
        m.jpointmin(c) = 1;
        m.jpointmax(c) = static_cast<int>(s.points.size());
        for (std::size_t j = 0; j < s.points.size(); ++j) {
            m.xpoint(c, j + 1) = s.points[j].first;
            m.tpoint(c, j + 1) = s.points[j].second;
        }
    }
    m.icurve = m.icurvemax;
}

}  // namespace kv::test
