// The lines of an isopleth traced as the driver traces them: the border
// scanned, each edge entry started and followed to its end.
#pragma once

#include <cstdint>
#include <functional>

#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/next_point.h"

namespace kv::test {

/// Calls the next-point step until the line ends (at most 400 calls);
/// AFTER sees every status.
inline void follow_isopleth_line(const std::function<void(int status)>& after = {}) {
    int mode = 1;
    for (int i = 0; i < 400; ++i) {
        std::int32_t status = -1, ierr = -1;
        float x = 0.0f, y = 0.0f;
        NEWISONEXTPOINT(0, 0, mode, status, x, y, ierr);
        if (after) after(status);
        if (status == NEXT_LINE_ENDED || status == NEXT_LINE_ENDED_INSIDE) return;
        mode = status == NEXT_ROLES_SWAPPED ? 2 : 1;
    }
}

/// Scans the border and follows the line of every entry from its first
/// point (every point of it when EVERY_POINT); the entries found.
inline int trace_edge_lines(bool every_point, const std::function<void(int status)>& after = {}) {
    std::int32_t n = -1, side = 0;
    NEWISOEDGES(n, side);
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= (every_point ? ISOPLETH_MAPPING::EDGE_ENTRY_POINTS : 1); ++k) {
            if (m.yst(static_cast<std::size_t>(i), static_cast<std::size_t>(k)) == VOID_EDGE_POINT) continue;
            std::int32_t status = -1, iz = 0;
            float x = 0.0f, y = 0.0f;
            NEWISOFIRSTPOINT(i, k, 1, status, x, y, iz);
            if (status == LINE_STARTED) follow_isopleth_line(after);
        }
    return n;
}

}  // namespace kv::test
