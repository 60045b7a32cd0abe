// The contours family: contour lines on triangular sections, driven by applications 15, 19, 21, 28 and 29.
//
// Contour lines on a triangulated surface of a triangular section. Points
// come in rows (a row of a surface grid, one per line of the section); the
// rows are joined into strips of triangles, every triangle side becomes an
// edge, and level by level the lines on which the linearly interpolated
// surface takes the level are followed from edge to edge, drawn raw and kept
// in the contour point store, from which the smoothing redraws them.
//
// Two kinds of value: continuous values (ordinary mode: a crossing point is
// interpolated along its edge) and region numbers (integer-region mode: the
// line of level h is the border of region h, drawn through edge midpoints
// and through the inside of a triangle whose three corners carry three
// numbers).
//
// Coordinates are those of the unit triangle: x = 1 - a - b/2,
// y = 0.8660254037844386 b for the fractions a (lower-left corner) and b
// (apex); the plot position is (100 x + 12, 100 y + 12).
#pragma once

#include <cstdint>
#include <span>

#include "frame/arrays.h"
#include "frame/constants.h"

namespace kv {

// ---------------------------------------------------------------- the store

/// Line codes of the stored points; CONTOUR_BOUNDARY_LINE is added to every
/// point of a line that starts on the boundary of the triangulation.
constexpr std::int32_t CONTOUR_INNER_POINT = 0;
constexpr std::int32_t CONTOUR_FIRST_POINT = 1;
constexpr std::int32_t CONTOUR_LAST_POINT = 2;
constexpr std::int32_t CONTOUR_BOUNDARY_LINE = 10;

/// Warning recorded once per tracing when the store is full.
constexpr int CONTOUR_STORE_FULL = 8150;

/// One traced point.
struct ContourPoint {
    double X = 0.0, Y = 0.0;  // unit-triangle coordinates
    double LEVEL = 0.0;       // the level of its line
    std::int32_t CODE = 0;    // CONTOUR_..._POINT, plus CONTOUR_BOUNDARY_LINE
    double OTHER = 0.0;       // the value of the crossed edge's end that is not on the level
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;  // the crossed edge's ends 1 and 2
};

/// The contour point store: the lines of one surface run, read by the
/// smoothing and the splitting of contour lines.
struct CONTOUR_POINT_STORE {
    static constexpr int MAX_POINTS = 10000;
    /// The next free position; the caller sets it to 1 before tracing.
    std::int32_t COUNT = 1;
    GrowArray1<ContourPoint, MAX_POINTS> POINT;
    /// Set by the caller: points are stored but not drawn.
    LOGICAL NO_DRAW = KV_FALSE;
    /// Split state of the line in hand (reset at its first point).
    LOGICAL SPLIT_DONE = KV_FALSE;
    LOGICAL MIXED_EDGE = KV_FALSE;
    double LAST_UNIFORM = 0.0;
    /// The store was found full during the tracing in hand.
    LOGICAL FULL_WARNED = KV_FALSE;
};

/// The one process-wide contour point store.
CONTOUR_POINT_STORE& contour_point_store();

// ------------------------------------------------------ the triangulated surface

/// Surface points in reading order, row after row, and the triangles that
/// join the rows, each listed with its corners in the same turning sense
/// (two triangles that share an edge list its points in opposite orders).
struct TriangulatedSurface {
    static constexpr int MAX_POINTS = 21000;
    static constexpr int MAX_TRIANGLES = 42000;
    std::int32_t POINT_COUNT = 0;
    /// Unit-triangle coordinates, the contoured value Z, the carried value C.
    GrowArray1<double, MAX_POINTS> X, Y, Z, C;
    std::int32_t TRIANGLE_COUNT = 0;
    GrowArray1<Array1<std::int32_t, 3>, MAX_TRIANGLES> CORNER;
};

/// One row of surface points as read: the fractions a and b, the contoured
/// value z and the carried value c of each of its COUNT points.
struct SurfaceRow {
    std::int32_t COUNT = 0;
    GrowArray1<double, TriangulatedSurface::MAX_POINTS> A, B, Z, C;
};

/// Results of TRINMI and TRINUM.
constexpr int SURFACE_ROW_ADDED = 0;
/// The row's point count differs from the previous row's by more than one.
constexpr int SURFACE_ROWS_DO_NOT_JOIN = 1;
/// The points or triangles would pass the capacities.
constexpr int SURFACE_FULL = 2;

/// The unit-triangle position (X, Y) of the fractions A (lower-left corner)
/// and B (apex).
void TRIXY(const double& A, const double& B, double& X, double& Y);

/// Appends the first row's points to S.
int TRINMI(TriangulatedSurface& S, const SurfaceRow& ROW);

/// Appends a further row's points to S and the triangles between it and the
/// previous row of PREVIOUS_COUNT points (the last ones of S): with p and n
/// the points of the previous and the new row, for a row one longer
/// (p1 n1 n2), then (p(k-1) nk pk) and (pk nk n(k+1)); one shorter (pk n(k-1)
/// nk) from k = 2 and (pk nk p(k+1)); as long (pk n(k-1) nk) from k = 2 and
/// (pk nk p(k+1)) below the last k. Any other difference, or a surface that
/// would pass its capacities, adds nothing.
int TRINUM(TriangulatedSurface& S, std::int32_t PREVIOUS_COUNT, const SurfaceRow& ROW);

// ------------------------------------------------------------------ tracing

/// The edges of a triangulation. Side k of a triangle is the edge opposite
/// its corner k, from corner k + 1 to corner k - 1 (cyclically). The
/// boundary edges (of one triangle only) are numbered 1..BOUNDARY_COUNT, the
/// inner ones BOUNDARY_COUNT + 1..EDGE_COUNT in the order found.
struct EdgeTables {
    static constexpr int MAX_EDGES = 63000;
    /// The triangle on one side of an edge, as the two other edges of it.
    struct Side {
        std::int32_t PREVIOUS = 0, NEXT = 0;  // 0: no triangle on this side
    };
    struct Edge {
        std::int32_t END1 = 0, END2 = 0;
        Array1<Side, 2> SIDE{};
        bool CROSSING = false;
    };
    std::int32_t BOUNDARY_COUNT = 0;
    std::int32_t EDGE_COUNT = 0;
    /// The edge number of each side of each triangle.
    GrowArray1<Array1<std::int32_t, 3>, TriangulatedSurface::MAX_TRIANGLES> SIDE_EDGE;
    GrowArray1<Edge, MAX_EDGES> EDGE;
};

/// Numbers the edges of S and fills their tables (IDNTFY: a side takes the
/// number of the same side, run the other way, of the first later triangle
/// that has it, else a boundary number), then traces every level of LEVELS
/// in their order (TRICN3), drawing the lines and filling the contour point
/// store. INTEGER_REGIONS selects the integer-region mode.
void TRICN2(bool INTEGER_REGIONS, const TriangulatedSurface& S, std::span<const double> LEVELS, EdgeTables& EDGES);

/// Orients every edge so that Z(END1) >= Z(END2) and traces the levels:
/// a line starts on each crossing edge (boundary edges first) that a line
/// has not passed yet; in the ordinary mode only on an edge whose side 1
/// holds a triangle.
void TRICN3(bool INTEGER_REGIONS, const TriangulatedSurface& S, std::span<const double> LEVELS, EdgeTables& EDGES);

/// Follows one line of LEVEL from edge START into its side SIDE (1 or 2)
/// until it reaches the boundary (a line that starts there) or its start
/// edge again (a line that starts inside), or an edge with no triangle to
/// enter; each point goes to KALVOR_DRAW.
void FOLWCN(std::int32_t SIDE, bool INTEGER_REGIONS, std::int32_t START, const TriangulatedSurface& S,
            EdgeTables& EDGES, double LEVEL);

/// Stores one point at the store's COUNT and draws it (a move for the
/// first point of a line, a line otherwise) unless NO_DRAW is set. In the
/// ordinary mode a line is split where the carried values C1, C2 of its
/// edges' ends change: at a turn of x after an edge with two carried values,
/// or one point back when the first edge of one value follows such edges.
/// A point beyond the store's capacity is neither stored nor drawn (one
/// warning CONTOUR_STORE_FULL per tracing).
void KALVOR_DRAW(const double& X, const double& Y, const double& LEVEL, const double& OTHER, bool BOUNDARY, bool FIRST,
                 bool LAST, const double& X1, const double& Y1, const double& X2, const double& Y2, bool INTEGER_REGIONS,
                 const double& C1, const double& C2);

}  // namespace kv
