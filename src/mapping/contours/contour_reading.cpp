/*
 * Turns the point and level sections of a surface file into traced contour lines. KALVOR_PRCNT
 * reads the counts and the first point, then calls KALVOR_TRIRD for one row at a time and joins
 * that row to the surface before the next call overwrites it. A row ends when a record of the next
 * one turns up or the total is reached, so the record read ahead and the running count pass from
 * call to call. The levels follow on the same unit, and tracing starts after both sections have
 * been read.
 */
#include "mapping/contours/contour_reading.h"

#include <string_view>
#include <vector>

#include "frame/list_directed.h"
#include "mapping/liquidus/liquidus_file.h"

namespace kv {
namespace {

constexpr std::string_view TOO_LARGE =
    " ***FAIL, the .liq file holds more than 21000 points, 42000 triangles or 220 levels";
constexpr std::string_view ROWS_DO_NOT_JOIN = " ***FAIL, the point rows of the .liq file do not join into triangles";

constexpr std::size_t u(std::int32_t i) { return static_cast<std::size_t>(i); }

bool read_numbers(int unit, const ReadTargets& targets) { return read_list(unit, targets).status == READ_OK; }

// The row number, a, b, the value and the identifying number; the text at
// the end of the line is not read.
bool read_point(int unit, std::int32_t mode, SurfaceRecord& r) {
    double value = 0.0, number = 0.0;
    if (!read_numbers(unit, {r.ROW, r.A, r.B, value, number})) return false;
    // The mode decides which number is contoured: a line with value 1450 and number 2 gives Z 1450
    // and C 2 in mode 0, but Z 2 and C 1450 in other modes.
    r.Z = mode == 0 ? value : number;
    r.C = mode == 0 ? number : value;
    return true;
}

void append(SurfaceRow& row, const SurfaceRecord& r) {
    // Counts from 1 and checks no capacity; KALVOR_TRIRD does that before it appends a further
    // point.
    const std::size_t k = u(++row.COUNT);
    row.A(k) = r.A;
    row.B(k) = r.B;
    row.Z(k) = r.Z;
    row.C(k) = r.C;
}

// Points without a value (0) take the values of their neighbour.
void fill_missing(SurfaceRow& row) {
    const int n = row.COUNT;
    if (n < 1) return;
    auto take = [&](int to, int from) {
        row.Z(u(to)) = row.Z(u(from));
        row.C(u(to)) = row.C(u(from));
    };
    // Z and C are copied together so that they stay a pair. Going forward, 5 0 0 7 becomes 5 5 5
    // 7; going back, 0 4 0 7 becomes 4 4 7 7. A row with 0 at both ends keeps its gaps, inner ones
    // included.
    if (row.Z(1) != 0.0) {
        for (int k = 2; k <= n; ++k)
            if (row.Z(u(k)) == 0.0) take(k, k - 1);
    } else if (row.Z(u(n)) != 0.0) {
        for (int k = n - 1; k >= 1; --k)
            if (row.Z(u(k)) == 0.0) take(k, k + 1);
    }
}

int fail(int status) {
    diagram_message(status == CONTOUR_FILE_TOO_LARGE      ? TOO_LARGE
                    : status == CONTOUR_ROWS_DO_NOT_JOIN ? ROWS_DO_NOT_JOIN
                                                          : LIQUIDUS_FILE_READ_FAILURE);
    return status;
}

// The levels of items 23 to 26.
int read_levels(int unit, std::int32_t mode, std::vector<double>& levels) {
    std::int32_t n = 0;
    auto read_values = [&](std::int32_t count, bool keep) {
        for (int k = 1; k <= count; ++k) {
            double v = 0.0;
            if (!read_numbers(unit, {v})) return false;
            if (keep) levels.push_back(v);
        }
        return true;
    };
    if (!read_numbers(unit, {n})) return CONTOUR_FILE_UNREADABLE;
    if (mode != 0) {
        // The value levels are passed over; the count of the list follows.
        if (n < 0 || !read_values(n, false) || !read_numbers(unit, {n})) return CONTOUR_FILE_UNREADABLE;
    }
    if (n < 0) return CONTOUR_FILE_UNREADABLE;
    if (n > CONTOUR_MAX_LEVELS) return CONTOUR_FILE_TOO_LARGE;
    if (mode == 10) {
        // The regions are numbered from 1 without gaps: a count of 3 gives the levels 1, 2 and 3,
        // and no list is read.
        for (int k = 1; k <= n; ++k) levels.push_back(k);
        return CONTOURS_TRACED;
    }
    return read_values(n, true) ? CONTOURS_TRACED : CONTOUR_FILE_UNREADABLE;
}

}  // namespace

int KALVOR_TRIRD(int UNIT, std::int32_t MODE, std::int32_t TOTAL, std::int32_t& READ_COUNT, SurfaceRecord& RECORD,
                 SurfaceRow& ROW, bool& END) {
    ROW.COUNT = 0;
    append(ROW, RECORD);
    const std::int32_t row = RECORD.ROW;
    END = false;
    while (true) {
        // Tested before the read, since what follows the last point on the unit is the level
        // section.
        if (READ_COUNT >= TOTAL) {
            END = true;
            break;
        }
        SurfaceRecord next;
        if (!read_point(UNIT, MODE, next)) return CONTOUR_FILE_UNREADABLE;
        ++READ_COUNT;
        if (next.ROW != row) {
            // This record is counted already. If it is also the last one, END stays false here,
            // and the next call appends it and sets END without reading.
            RECORD = next;
            break;
        }
        if (ROW.COUNT >= TriangulatedSurface::MAX_POINTS) return CONTOUR_FILE_TOO_LARGE;
        append(ROW, next);
    }
    fill_missing(ROW);
    return CONTOURS_TRACED;
}

int KALVOR_PRCNT(const std::int32_t& UNIT, const std::int32_t& MODE) {
    std::int32_t total = 0, rows = 0;
    if (!read_numbers(UNIT, {total}) || !read_numbers(UNIT, {rows})) return fail(CONTOUR_FILE_UNREADABLE);
    if (total > TriangulatedSurface::MAX_POINTS) return fail(CONTOUR_FILE_TOO_LARGE);

    TriangulatedSurface surface;
    if (total >= 1 && rows >= 1) {
        SurfaceRecord record;
        if (!read_point(UNIT, MODE, record)) return fail(CONTOUR_FILE_UNREADABLE);
        std::int32_t read = 1;
        bool end = false;
        SurfaceRow row;
        for (int r = 1; r <= rows; ++r) {
            // The records ended before the rows the file names.
            if (end) return fail(CONTOUR_ROWS_DO_NOT_JOIN);
            // Taken before the call, which resets the row; TRINUM gets the length of the row
            // before along with the new row.
            const std::int32_t previous = row.COUNT;
            if (const int status = KALVOR_TRIRD(UNIT, MODE, total, read, record, row, end); status != CONTOURS_TRACED)
                return fail(status);
            const int added = r == 1 ? TRINMI(surface, row) : TRINUM(surface, previous, row);
            if (added == SURFACE_ROWS_DO_NOT_JOIN) return fail(CONTOUR_ROWS_DO_NOT_JOIN);
            if (added == SURFACE_FULL) return fail(CONTOUR_FILE_TOO_LARGE);
        }
        // More records than the rows the file names.
        if (!end) return fail(CONTOUR_ROWS_DO_NOT_JOIN);
    }

    std::vector<double> levels;
    if (const int status = read_levels(UNIT, MODE, levels); status != CONTOURS_TRACED) return fail(status);
    EdgeTables edges;
    TRICN2(MODE != 0, surface, levels, edges);
    return CONTOURS_TRACED;
}

}  // namespace kv
