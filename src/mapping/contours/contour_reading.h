// Contours of the points of a surface result file (".liq"): its point and
// level sections are read from a unit that stands after the file's header,
// every point is placed on the unit triangle, consecutive rows are joined
// into triangles, and the lines of the levels are traced into the contour
// point store (contour_tracing.h).
#pragma once

#include <cstdint>

#include "mapping/contours/contour_tracing.h"

namespace kv {

/// One point record as read: the row number, the fractions a (lower-left
/// corner) and b (apex), the contoured value Z and the carried value C
/// (mode 0: the value and the identifying number; other modes the other
/// way round).
struct SurfaceRecord {
    std::int32_t ROW = 0;
    double A = 0.0, B = 0.0, Z = 0.0, C = 0.0;
};

/// Results of KALVOR_TRIRD and KALVOR_PRCNT.
constexpr int CONTOURS_TRACED = 0;
/// A read failed or met the end of the file.
constexpr int CONTOUR_FILE_UNREADABLE = 1;
/// More than 21000 points (or points in a row), 42000 triangles or 220 levels.
constexpr int CONTOUR_FILE_TOO_LARGE = 2;
/// Rows that do not join into triangles, or fewer rows than the file says.
constexpr int CONTOUR_ROWS_DO_NOT_JOIN = 3;

constexpr int CONTOUR_MAX_LEVELS = 220;

/// Reads one row: RECORD holds its first record (read already); records
/// follow while READ_COUNT is below TOTAL and their row number is the
/// row's. On return ROW holds the row with every contoured value 0 filled
/// (from the point before when the row's first value is not 0, else from
/// the point after when its last one is not 0), RECORD the first record of
/// the next row (read ahead), and END tells that all TOTAL records are read.
int KALVOR_TRIRD(int UNIT, std::int32_t MODE, std::int32_t TOTAL, std::int32_t& READ_COUNT, SurfaceRecord& RECORD,
                 SurfaceRow& ROW, bool& END);

/// Reads items 20 to 26 of a surface file from UNIT and traces its lines
/// (TRICN2) into the contour point store, whose count the caller sets.
/// MODE 0: contours of the values at the levels of items 23 and 24; 10:
/// the borders of the regions 1 to n (n of item 25) of the identifying
/// numbers; any other: the borders of the regions whose numbers lead the n
/// lines of item 26. A failed read, a file beyond the capacities or rows
/// that do not join write one message line (results listing, then screen),
/// and nothing is traced.
int KALVOR_PRCNT(const std::int32_t& UNIT, const std::int32_t& MODE);

}  // namespace kv
