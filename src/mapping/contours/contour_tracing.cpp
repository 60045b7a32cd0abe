/*
 * Joins rows of points into a triangulation and walks level lines through it from edge to edge,
 * leaving them in one process-wide store. TRINMI takes the first row and TRINUM the later ones, in
 * order, since each joins the last points of the surface. TRICN2 builds the edge tables and hands
 * over to TRICN3, which marks the crossed edges of one level at a time and starts walks on them.
 * FOLWCN does one walk, clearing marks as it goes so that its line is not started again, and
 * passes its points to KALVOR_DRAW to be stored, split and drawn.
 */
#include "mapping/contours/contour_tracing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/error_store.h"
#include "plot/primitives.h"

namespace kv {
namespace {

constexpr double ROOT3_HALF = 0.8660254037844386;
// Differences of the two values of an edge at or below this put its point
// in the middle of the edge.
constexpr double FLAT_EDGE = 1e-10;

constexpr std::size_t u(std::int32_t i) { return static_cast<std::size_t>(i); }

// The sides before and after side k (cyclically).
constexpr std::size_t previous_side(std::size_t k) { return k == 1 ? 3 : k - 1; }
constexpr std::size_t next_side(std::size_t k) { return k == 3 ? 1 : k + 1; }

// Packs a side into one key with its direction kept: (2, 3) and (3, 2) give different keys, which
// is how the two triangles beside an edge are told apart. The step through uint32 keeps a sign
// from spreading into the upper half.
std::uint64_t directed_key(std::int32_t from, std::int32_t to) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) | static_cast<std::uint32_t>(to);
}

// Edge numbering. A side (P, Q) of triangle i takes the number of the side
// (Q, P) of the first later triangle that has it (checked in the order
// side 3, 1, 2 of each triangle), found through a table of the directed
// sides in triangle order: the numbers of the search through every later
// triangle, without its quadratic cost.
void number_edges(const TriangulatedSurface& S, EdgeTables& E) {
    const int nt = S.TRIANGLE_COUNT;
    struct Place {
        std::int32_t triangle;
        std::size_t side;
    };
    // Triangles are entered in ascending order, so each list is sorted by triangle and the first
    // entry above i is the nearest later one.
    std::unordered_map<std::uint64_t, std::vector<Place>> sides;
    sides.reserve(u(3 * nt));
    for (int t = 1; t <= nt; ++t) {
        const Array1<std::int32_t, 3>& c = S.CORNER(u(t));
        for (const std::size_t k : {std::size_t{3}, std::size_t{1}, std::size_t{2}})
            sides[directed_key(c(next_side(k)), c(previous_side(k)))].push_back({t, k});
    }
    // Inner edges get provisional negative numbers until the boundary ones are counted.
    int boundary = 0, inner = 0;
    for (int i = 1; i <= nt; ++i) {
        const Array1<std::int32_t, 3>& c = S.CORNER(u(i));
        for (std::size_t k = 1; k <= 3; ++k) {
            // A side already numbered was matched from an earlier triangle; taking it again would
            // count its edge twice.
            if (E.SIDE_EDGE(u(i))(k) != 0) continue;
            const auto found = sides.find(directed_key(c(previous_side(k)), c(next_side(k))));
            const Place* match = nullptr;
            if (found != sides.end()) {
                for (const Place& p : found->second) {
                    if (p.triangle > i) {
                        match = &p;
                        break;
                    }
                }
            }
            if (match != nullptr) {
                ++inner;
                E.SIDE_EDGE(u(i))(k) = -inner;
                E.SIDE_EDGE(u(match->triangle))(match->side) = -inner;
            } else {
                E.SIDE_EDGE(u(i))(k) = ++boundary;
            }
        }
    }
    // Inner edges follow the boundary ones, in the order found.
    for (int t = 1; t <= nt; ++t)
        for (std::size_t k = 1; k <= 3; ++k) {
            std::int32_t& e = E.SIDE_EDGE(u(t))(k);
            // With 5 boundary edges, the provisional -1 becomes 5 + 1 = 6 and -2 becomes 7.
            // Boundary numbers thus stay the lowest, which FOLWCN uses to recognise the rim by
            // comparing with BOUNDARY_COUNT.
            if (e < 0) e = boundary - e;
        }
    E.BOUNDARY_COUNT = boundary;
    E.EDGE_COUNT = boundary + inner;
}

// The ends of every edge and the triangles on its two sides.
void fill_edge_tables(const TriangulatedSurface& S, EdgeTables& E) {
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
        const Array1<std::int32_t, 3>& c = S.CORNER(u(t));
        const Array1<std::int32_t, 3>& side_edge = E.SIDE_EDGE(u(t));
        for (std::size_t k = 1; k <= 3; ++k) {
            EdgeTables::Edge& edge = E.EDGE(u(side_edge(k)));
            // Edge numbers start at 1, so a PREVIOUS of 0 means the slot is free. The triangle met
            // first takes side 1, a later one side 2; a boundary edge keeps side 2 empty at this
            // stage.
            const std::size_t slot = edge.SIDE(1).PREVIOUS == 0 ? 1 : 2;
            edge.SIDE(slot).PREVIOUS = side_edge(previous_side(k));
            edge.SIDE(slot).NEXT = side_edge(next_side(k));
            // The ends follow the turning sense of the triangle on side 1. TRICN3 relies on this
            // pairing of end order and side when it swaps both together.
            if (slot == 1) {
                edge.END1 = c(next_side(k));
                edge.END2 = c(previous_side(k));
            }
        }
    }
}

// The ordinary test is half open and needs z1 to be the higher end: at level 5, ends 5 and 3
// cross, but 7 and 5 or 5 and 5 do not. Corners are thereby sorted into two groups, so a triangle
// has either two crossed edges or none, even when the level goes exactly through a corner. The
// region test sorts them likewise, into corners on the level and the rest.
bool crosses(bool integer_regions, double z1, double z2, double level) {
    if (integer_regions) return (z1 == level) != (z2 == level);
    return z1 >= level && level > z2;
}

}  // namespace

CONTOUR_POINT_STORE& contour_point_store() {
    // Built at the first call and kept for the whole run, so points and COUNT carry over from one
    // tracing to the next until a caller resets COUNT.
    static CONTOUR_POINT_STORE store;
    return store;
}

void TRIXY(const double& A, const double& B, double& X, double& Y) {
    // The fractions a = 1, b = 0 give (0, 0); a = 0, b = 1 gives the apex (0.5, 0.866); both 0
    // give the lower right corner (1, 0).
    X = 1.0 - A - B / 2.0;
    Y = B * ROOT3_HALF;
}

int TRINMI(TriangulatedSurface& S, const SurfaceRow& ROW) {
    // Tested before the first append, so a row goes in whole or not at all. A negative count is
    // also answered with SURFACE_FULL.
    if (ROW.COUNT < 0 || S.POINT_COUNT + ROW.COUNT > TriangulatedSurface::MAX_POINTS) return SURFACE_FULL;
    for (int k = 1; k <= ROW.COUNT; ++k) {
        const std::size_t p = u(++S.POINT_COUNT);
        TRIXY(ROW.A(u(k)), ROW.B(u(k)), S.X(p), S.Y(p));
        S.Z(p) = ROW.Z(u(k));
        S.C(p) = ROW.C(u(k));
    }
    return SURFACE_ROW_ADDED;
}

int TRINUM(TriangulatedSurface& S, std::int32_t PREVIOUS_COUNT, const SurfaceRow& ROW) {
    const int e = PREVIOUS_COUNT, n = ROW.COUNT;
    int added = 0;
    // The triangle count is worked out beforehand so that capacity can be tested before anything
    // changes. From 3 points to 4 it is 2 * 4 - 3 = 5, from 4 to 3 it is 2 * 3 - 1 = 5, and from 4
    // to 4 it is 6.
    if (n == e + 1) {
        added = 2 * n - 3;
    } else if (n == e - 1) {
        added = 2 * n - 1;
    } else if (n == e) {
        added = 2 * n - 2;
    } else {
        return SURFACE_ROWS_DO_NOT_JOIN;
    }
    if (e < 1 || e > S.POINT_COUNT) return SURFACE_ROWS_DO_NOT_JOIN;
    // An empty row after a row of one point gives added = -1, which is raised to 0 here.
    if (S.TRIANGLE_COUNT + std::max(added, 0) > TriangulatedSurface::MAX_TRIANGLES) return SURFACE_FULL;
    // Must be taken before TRINMI, which moves POINT_COUNT on past the new row.
    const int first_previous = S.POINT_COUNT - e + 1;
    if (const int status = TRINMI(S, ROW); status != SURFACE_ROW_ADDED) return status;
    const int first_new = first_previous + e;
    auto p = [&](int k) { return first_previous + k - 1; };
    auto q = [&](int k) { return first_new + k - 1; };
    // The corner order passed in matters: neighbouring triangles must run along their common side
    // in opposite directions, as (p(k-1), q(k), p(k)) and (p(k), q(k), q(k+1)) do on q(k)-p(k).
    // Otherwise number_edges finds no match and takes the side for a boundary.
    auto triangle = [&](int a, int b, int c) {
        Array1<std::int32_t, 3>& t = S.CORNER(u(++S.TRIANGLE_COUNT));
        t(1) = a;
        t(2) = b;
        t(3) = c;
    };
    if (n == e + 1) {
        for (int k = 1; k <= n - 1; ++k) {
            if (k == 1) {
                triangle(p(1), q(1), q(2));
            } else {
                triangle(p(k - 1), q(k), p(k));
                triangle(p(k), q(k), q(k + 1));
            }
        }
    } else {
        for (int k = 1; k <= n; ++k) {
            if (k >= 2) triangle(p(k), q(k - 1), q(k));
            if (n == e - 1 || k < n) triangle(p(k), q(k), p(k + 1));
        }
    }
    return SURFACE_ROW_ADDED;
}

void TRICN2(bool INTEGER_REGIONS, const TriangulatedSurface& S, std::span<const double> LEVELS, EdgeTables& EDGES) {
    // Both table builders read 0 as not yet filled, so leftovers from an earlier surface would be
    // taken for numbered sides and occupied slots.
    EDGES = EdgeTables{};
    contour_point_store().FULL_WARNED = KV_FALSE;
    number_edges(S, EDGES);
    fill_edge_tables(S, EDGES);
    TRICN3(INTEGER_REGIONS, S, LEVELS, EDGES);
}

void TRICN3(bool INTEGER_REGIONS, const TriangulatedSurface& S, std::span<const double> LEVELS, EdgeTables& EDGES) {
    for (int e = 1; e <= EDGES.EDGE_COUNT; ++e) {
        EdgeTables::Edge& edge = EDGES.EDGE(u(e));
        // Ends and sides are swapped together, so the triangle on side 1 still runs from END1 to
        // END2. With a common turning sense, a walk that enters by side 1 then leaves over an edge
        // whose side 1 lies ahead, with the higher ground on the same hand throughout.
        if (S.Z(u(edge.END2)) > S.Z(u(edge.END1))) {
            std::swap(edge.END1, edge.END2);
            std::swap(edge.SIDE(1), edge.SIDE(2));
        }
    }
    for (const double level : LEVELS) {
        for (int e = 1; e <= EDGES.EDGE_COUNT; ++e) {
            EdgeTables::Edge& edge = EDGES.EDGE(u(e));
            // All marks of a level are set before any walk, because a walk looks ahead at the
            // marks of other edges and clears them.
            edge.CROSSING = crosses(INTEGER_REGIONS, S.Z(u(edge.END1)), S.Z(u(edge.END2)), level);
        }
        for (int e = 1; e <= EDGES.EDGE_COUNT; ++e) {
            const EdgeTables::Edge& edge = EDGES.EDGE(u(e));
            if (!edge.CROSSING) continue;
            // In the ordinary mode an open line has side 1 filled at one end and empty at the
            // other. Skipping the empty one loses nothing: the line is walked from its other end,
            // also a boundary edge and so reached before the inner ones. Region numbers give no
            // such direction, so there the walk may enter by side 2.
            const bool side1 = edge.SIDE(1).PREVIOUS != 0;
            if (side1) {
                FOLWCN(1, INTEGER_REGIONS, e, S, EDGES, level);
            } else if (INTEGER_REGIONS) {
                FOLWCN(2, INTEGER_REGIONS, e, S, EDGES, level);
            }
        }
    }
}

void FOLWCN(std::int32_t SIDE, bool INTEGER_REGIONS, std::int32_t START, const TriangulatedSurface& S,
            EdgeTables& EDGES, double LEVEL) {
    const int nb = EDGES.BOUNDARY_COUNT;
    const bool boundary = START <= nb;
    bool first = true;
    std::int32_t edge = START, side = SIDE;
    // The edge before, for the inside of a triangle with three region numbers.
    std::int32_t before_end1 = 0, before_end2 = 0;
    double before_other = 0.0;
    while (true) {
        EdgeTables::Edge& here = EDGES.EDGE(u(edge));
        const std::int32_t r1 = here.END1, r2 = here.END2;
        const double z1 = S.Z(u(r1)), z2 = S.Z(u(r2));
        // The end off the level; in the ordinary mode this is the higher end, unless that lies
        // exactly on the level.
        const double other = z1 != LEVEL ? z1 : z2;
        const double c1 = S.C(u(r1)), c2 = S.C(u(r2));
        const double x1 = S.X(u(r1)), y1 = S.Y(u(r1)), x2 = S.X(u(r2)), y2 = S.Y(u(r2));

        if (INTEGER_REGIONS && !first) {
            const double w1 = S.Z(u(before_end1)), w2 = S.Z(u(before_end2));
            const bool same_pair = (z1 == w1 && z2 == w2) || (z1 == w2 && z2 == w1);
            // A change of value pair means that the triangle just crossed holds three different
            // numbers, with the shared corner on the level.
            if (!same_pair) {
                // S shared by both edges, A the other end of the edge before, B of this one.
                const bool r1_shared = r1 == before_end1 || r1 == before_end2;
                const std::int32_t s = r1_shared ? r1 : r2, b = r1_shared ? r2 : r1;
                const std::int32_t a = before_end1 == s ? before_end2 : before_end1;
                const double sx = S.X(u(s)), sy = S.Y(u(s)), ax = S.X(u(a)), ay = S.Y(u(a));
                const double bx = S.X(u(b)), by = S.Y(u(b));
                const double cx = (sx + ax + bx) / 3.0, cy = (sy + ay + by) / 3.0;
                auto inner = [&](double x, double y, double value) {
                    KALVOR_DRAW(x, y, LEVEL, value, boundary, false, false, x1, y1, x2, y2, true, c1, c2);
                };
                // The border bends through the centroid, which is stored twice, once with each
                // neighbouring value, so that the stretches on either side both reach it. For s =
                // (0, 0), a = (1, 0), b = (0, 1) the points are (0.4, 0.2), (1/3, 1/3) twice and
                // (0.2, 0.4).
                inner(0.2 * (2.0 * sx + 2.0 * ax + bx), 0.2 * (2.0 * sy + 2.0 * ay + by), before_other);
                inner(cx, cy, before_other);
                inner(cx, cy, other);
                inner(0.2 * (2.0 * sx + 2.0 * bx + ax), 0.2 * (2.0 * sy + 2.0 * by + ay), other);
            }
        }

        // t counts from end 2: for z1 = 8, z2 = 4 and level 5 it is 0.25, a quarter of the way
        // towards end 1. Region borders take the midpoint.
        const double t = !INTEGER_REGIONS && std::fabs(z1 - z2) > FLAT_EDGE ? (LEVEL - z2) / (z1 - z2) : 0.5;
        const double px = x2 + t * (x1 - x2), py = y2 + t * (y1 - y2);

        // A line that starts inside keeps its start edge crossing, to find it again.
        if (!first || boundary) here.CROSSING = false;
        bool last = !first && (boundary ? edge <= nb : edge == START);

        // The next edge: in the triangle on this side, its previous edge
        // when that is crossed, else its next one. No triangle there, or no
        // crossed edge in it, ends the line here.
        std::int32_t next = 0, next_side_of = 0;
        if (!last) {
            const EdgeTables::Side& into = here.SIDE(u(side));
            if (into.PREVIOUS != 0) next = EDGES.EDGE(u(into.PREVIOUS)).CROSSING ? into.PREVIOUS : into.NEXT;
            if (next == 0 || !EDGES.EDGE(u(next)).CROSSING) {
                last = true;
            } else {
                const EdgeTables::Side& back = EDGES.EDGE(u(next)).SIDE(1);
                // If side 1 of the next edge lists the edge just left, the walk arrived from that
                // side and must go on into side 2; otherwise it would turn back into the same
                // triangle.
                next_side_of = back.PREVIOUS == edge || back.NEXT == edge ? 2 : 1;
            }
        }

        KALVOR_DRAW(px, py, LEVEL, other, boundary, first, last, x1, y1, x2, y2, INTEGER_REGIONS, c1, c2);
        if (last) return;
        before_end1 = r1;
        before_end2 = r2;
        before_other = other;
        first = false;
        edge = next;
        side = next_side_of;
    }
}

void KALVOR_DRAW(const double& X, const double& Y, const double& LEVEL, const double& OTHER, bool BOUNDARY, bool FIRST,
                 bool LAST, const double& X1, const double& Y1, const double& X2, const double& Y2, bool INTEGER_REGIONS,
                 const double& C1, const double& C2) {
    CONTOUR_POINT_STORE& s = contour_point_store();
    if (FIRST) {
        s.SPLIT_DONE = KV_FALSE;
        s.MIXED_EDGE = KV_FALSE;
        s.LAST_UNIFORM = 0.0;
    }
    if (s.COUNT < 1) s.COUNT = 1;
    const int n = s.COUNT;
    // COUNT may stand at 10001, one past the last position, and stays there while further points
    // are dropped.
    if (n > CONTOUR_POINT_STORE::MAX_POINTS) {
        if (!is_true(s.FULL_WARNED))
            SET_WARNING(CONTOUR_STORE_FULL,
                        "Contour point store full: 10000 points; further contour points are neither stored nor drawn");
        s.FULL_WARNED = KV_TRUE;
        return;
    }
    const std::int32_t line = BOUNDARY ? CONTOUR_BOUNDARY_LINE : 0;
    // A point that is both first and last gets the first code. Adding 10 for a boundary line gives
    // 11, 10 and 12 for first, inner and last.
    s.POINT(u(n)) = ContourPoint{X, Y, LEVEL, (FIRST ? CONTOUR_FIRST_POINT : LAST ? CONTOUR_LAST_POINT : CONTOUR_INNER_POINT) + line,
                     OTHER, X1, Y1, X2, Y2};

    const bool uniform = C1 == C2;
    int used = 1;
    // A split needs a second position for the copied point; without it the line simply runs on
    // unsplit.
    const bool room = n + 1 <= CONTOUR_POINT_STORE::MAX_POINTS;
    if (!INTEGER_REGIONS && n != 1 && !FIRST && !LAST) {
        const std::int32_t before = s.POINT(u(n - 1)).CODE;
        if (!uniform && (before == CONTOUR_INNER_POINT || before == CONTOUR_INNER_POINT + CONTOUR_BOUNDARY_LINE)) {
            s.MIXED_EDGE = KV_TRUE;
            if (n >= 3 && room) {
                const double xa = s.POINT(u(n - 2)).X, xb = s.POINT(u(n - 1)).X, xc = s.POINT(u(n)).X;
                // True when the point before is a turn in x: 0.5, 0.4, 0.45 turns back at 0.4, and
                // the split falls on the point at 0.45. SPLIT_DONE is not asked here, so a later
                // turn can split the line again.
                if ((xc > xb && xb < xa) || (xc < xb && xb > xa)) {
                    // Split at this point: the line ends here and a new one starts on its copy.
                    s.SPLIT_DONE = KV_TRUE;
                    s.POINT(u(n)).CODE = CONTOUR_LAST_POINT + line;
                    ContourPoint copy = s.POINT(u(n));
                    copy.CODE = CONTOUR_FIRST_POINT + line;
                    s.POINT(u(n + 1)) = copy;
                    used = 2;
                }
            }
        } else if (uniform && C1 != s.LAST_UNIFORM && is_true(s.MIXED_EDGE) && !is_true(s.SPLIT_DONE) && room) {
            // Split at the point before: it ends the line, its copy starts the next.
            s.SPLIT_DONE = KV_TRUE;
            s.POINT(u(n - 1)).CODE = CONTOUR_LAST_POINT + line;
            // The current point is saved first because its position is overwritten. With n = 7,
            // point 6 ends the old line, 7 becomes its copy with a first code, 8 takes the current
            // point, and COUNT goes to 9.
            ContourPoint current = s.POINT(u(n));
            current.CODE = CONTOUR_INNER_POINT + line;
            s.POINT(u(n)) = s.POINT(u(n - 1));
            s.POINT(u(n)).CODE = CONTOUR_FIRST_POINT + line;
            s.POINT(u(n + 1)) = current;
            used = 2;
        }
    }
    // An edge with one carried value ends the mixed stretch, so the next such stretch can be split
    // afresh.
    if (uniform) {
        s.SPLIT_DONE = KV_FALSE;
        s.MIXED_EDGE = KV_FALSE;
    }
    s.COUNT = n + used;
    // Drawing ignores splits: the copy lies on the same spot, so the raw line continues unbroken
    // and only the store shows the cut.
    if (!is_true(s.NO_DRAW)) {
        const float px = static_cast<float>(100.0 * X + 12.0), py = static_cast<float>(100.0 * Y + 12.0);
        if (FIRST) {
            POSITN(px, py);
        } else {
            JOIN(px, py);
        }
    }
    // Set last, since the split test above compares C1 with the value of the previous uniform
    // edge.
    if (uniform) s.LAST_UNIFORM = C1;
}

}  // namespace kv
