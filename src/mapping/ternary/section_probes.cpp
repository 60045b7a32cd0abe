#include "mapping/ternary/section_probes.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr int INNER_DIVISIONS = 16;
constexpr int ROW_DIVISIONS = 40;
constexpr double ROWS[] = {0.005, 0.02};
constexpr double CORNER_STEPS[] = {0.006, 0.0125};
/// The slack of an end against a side of a strip or region: a fixed part
/// and a part of the side's segment (its chord of the curved boundary).
constexpr double END_SLACK = 0.004;
constexpr double CHORD_SHARE = 0.25;

double length(Fraction2 a, Fraction2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

double slack(Fraction2 a, Fraction2 b) { return END_SLACK + CHORD_SHARE * length(a, b); }

/// The probe's two ends in the order of PHASES (either assignment when
/// both are of one name); false when the names differ.
bool ends_of(const SectionProbe& p, const std::array<std::int32_t, 2>& phases, const SamePhase& same, bool swapped,
             Fraction2& a, Fraction2& b) {
    const std::size_t i = swapped ? 1 : 0, j = swapped ? 0 : 1;
    if (!same(p.phases[i], phases[0]) || !same(p.phases[j], phases[1])) return false;
    a = p.ends[i];
    b = p.ends[j];
    return true;
}

}  // namespace

std::vector<SectionProbe> section_probe_lattice() {
    // Row by row, each row taken from the end nearer the last point (a
    // serpentine), so that every point follows a near neighbour and its
    // equilibrium can start from that neighbour's.
    std::vector<std::vector<Fraction2>> rows;
    for (int i = 1; i < INNER_DIVISIONS; ++i) {
        rows.emplace_back();
        for (int j = 1; i + j < INNER_DIVISIONS; ++j)
            rows.back().push_back({static_cast<double>(i) / INNER_DIVISIONS, static_cast<double>(j) / INNER_DIVISIONS});
    }
    std::vector<double> along;
    for (double s : CORNER_STEPS) along.push_back(s);
    for (int k = 1; k < ROW_DIVISIONS; ++k) along.push_back(static_cast<double>(k) / ROW_DIVISIONS);
    for (auto s = std::rbegin(CORNER_STEPS); s != std::rend(CORNER_STEPS); ++s) along.push_back(1.0 - *s);
    // Row at d from the side without component c: that component d, the
    // other two share the rest, in the side's order.
    for (int c = 0; c < 3; ++c)
        for (double d : ROWS) {
            rows.emplace_back();
            for (double s : along) {
                double f[3] = {};
                f[c] = d;
                f[(c + 1) % 3] = (1.0 - d) * s;
                f[(c + 2) % 3] = (1.0 - d) * (1.0 - s);
                rows.back().push_back({f[0], f[1]});
            }
        }
    std::size_t count = 0;
    for (const std::vector<Fraction2>& row : rows) count += row.size();
    std::vector<SectionProbe> lattice;
    lattice.reserve(count);
    for (std::vector<Fraction2>& row : rows) {
        if (row.empty()) continue;
        if (!lattice.empty() && length(lattice.back().at, row.back()) < length(lattice.back().at, row.front()))
            std::reverse(row.begin(), row.end());
        for (Fraction2 at : row) {
            SectionProbe p;
            p.at = at;
            lattice.push_back(p);
        }
    }
    return lattice;
}

namespace {

/// P less its nearest point on the segment A-B.
Fraction2 segment_offset(Fraction2 p, Fraction2 a, Fraction2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    const double t = l > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0.0;
    return {p.x - a.x - t * dx, p.y - a.y - t * dy};
}

/// segment_distance(P, A, B) <= LIMIT, the same decision: the squared
/// distance passes over what lies plainly beyond, and the distance itself
/// decides the rest.
bool segment_within(Fraction2 p, Fraction2 a, Fraction2 b, double limit) {
    const Fraction2 e = segment_offset(p, a, b);
    if (e.x * e.x + e.y * e.y > limit * limit * (1.0 + 1e-9)) return false;
    return std::hypot(e.x, e.y) <= limit;
}

/// The box of a polygon's corners. A point it excludes lies outside the
/// polygon by the even-odd test itself: no edge crosses its row (below
/// the lowest corner, or on or above the highest), or every crossing lies
/// on one side of it, an even number of them (the margin covers the
/// rounding of the crossing's abscissa).
struct Box {
    double low_x = HUGE_VAL, high_x = -HUGE_VAL, low_y = HUGE_VAL, high_y = -HUGE_VAL;
    void add(Fraction2 c) {
        low_x = std::min(low_x, c.x);
        high_x = std::max(high_x, c.x);
        low_y = std::min(low_y, c.y);
        high_y = std::max(high_y, c.y);
    }
    bool excludes(Fraction2 p) const {
        const double margin = 1e-9 * (1.0 + std::abs(low_x) + std::abs(high_x));
        return p.y < low_y || p.y >= high_y || p.x < low_x - margin || p.x > high_x + margin;
    }
};

template <typename Corners>
Box box_of(const Corners& c) {
    Box box;
    for (Fraction2 corner : c) box.add(corner);
    return box;
}

/// inside_beyond past its box: the even-odd test, then the edges' distances.
template <typename Corners>
inline bool polygon_beyond(const Corners& c, Fraction2 p, double band) {
    bool in = false;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        if ((c[i].y > p.y) != (c[j].y > p.y) && p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            in = !in;
    if (!in) return false;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        if (segment_within(p, c[j], c[i], band)) return false;
    return true;
}

std::size_t strip_count(const MappedSection::Region& r) {
    const std::size_t n = std::min(r.a.size(), r.b.size());
    return n > 0 ? n - 1 : 0;
}

/// The corners of strip I of R in the order the tests read them.
std::array<Fraction2, 4> strip_corners(const MappedSection::Region& r, std::size_t i) {
    return {r.a[i], r.b[i], r.b[i + 1], r.a[i + 1]};
}

/// The grid cell, along one axis of CELLS over [LOW, HIGH], of V: monotone
/// in V (each operation rounds monotonically), so a box's cells from its
/// low edge's to its high edge's hold every point the box holds.
std::size_t cell_of(double v, double low, double high, std::int32_t cells) {
    if (!(high > low)) return 0;
    const double t = (v - low) / (high - low) * cells;
    if (!(t >= 0.0)) return 0;
    return std::min(static_cast<std::size_t>(t), static_cast<std::size_t>(cells - 1));
}

/// The most cells along an axis of a region's grid.
constexpr std::int32_t GRID_LIMIT = 16;

/// The box of the points of a region, from A then B.
Box points_box(const MappedSection::Region& r) {
    Box b;
    for (Fraction2 c : r.a) b.add(c);
    for (Fraction2 c : r.b) b.add(c);
    return b;
}

/// The box of all the strips of a region: a point it excludes lies
/// inside none of them.
Box region_box(const MappedSection::Region& r) {
    if (!r.boxed) return points_box(r);
    Box b;
    b.low_x = r.low_x;
    b.high_x = r.high_x;
    b.low_y = r.low_y;
    b.high_y = r.high_y;
    return b;
}

}  // namespace

void box_region(MappedSection::Region& r) {
    const Box b = points_box(r);
    r.low_x = b.low_x;
    r.high_x = b.high_x;
    r.low_y = b.low_y;
    r.high_y = b.high_y;
    r.boxed = true;
    // Each strip's box, and the strips of each cell of a grid about as
    // many cells as strips: a probe reads the strips of its cell only.
    const std::size_t n = strip_count(r);
    r.strip_boxes.resize(n);
    r.cells = static_cast<std::int32_t>(
        std::clamp(std::ceil(std::sqrt(static_cast<double>(n))), 1.0, static_cast<double>(GRID_LIMIT)));
    const auto g = static_cast<std::size_t>(r.cells);
    std::vector<std::array<std::size_t, 4>> spans(n);
    std::vector<std::uint32_t> counts(g * g + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Box s = box_of(strip_corners(r, i));
        r.strip_boxes[i] = {s.low_x, s.high_x, s.low_y, s.high_y};
        // The cells of its box's edges, one more each way.
        const double margin = 1e-9 * (1.0 + std::abs(s.low_x) + std::abs(s.high_x));
        const std::size_t x0 = cell_of(s.low_x - margin, r.low_x, r.high_x, r.cells);
        const std::size_t x1 = cell_of(s.high_x + margin, r.low_x, r.high_x, r.cells);
        const std::size_t y0 = cell_of(s.low_y, r.low_y, r.high_y, r.cells);
        const std::size_t y1 = cell_of(s.high_y, r.low_y, r.high_y, r.cells);
        spans[i] = {x0 > 0 ? x0 - 1 : 0, std::min(x1 + 1, g - 1), y0 > 0 ? y0 - 1 : 0, std::min(y1 + 1, g - 1)};
        for (std::size_t y = spans[i][2]; y <= spans[i][3]; ++y)
            for (std::size_t x = spans[i][0]; x <= spans[i][1]; ++x) ++counts[y * g + x + 1];
    }
    for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
    r.cell_start = counts;
    r.cell_strips.resize(counts.back());
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t y = spans[i][2]; y <= spans[i][3]; ++y)
            for (std::size_t x = spans[i][0]; x <= spans[i][1]; ++x)
                r.cell_strips[counts[y * g + x]++] = static_cast<std::uint32_t>(i);
}

std::size_t strip_inside(const MappedSection::Region& r, Fraction2 p, double band, std::size_t from) {
    const std::size_t n = strip_count(r);
    const auto g = static_cast<std::size_t>(std::max(r.cells, 0));
    if (!r.boxed || g == 0 || r.strip_boxes.size() != n || r.cell_start.size() != g * g + 1) {
        for (std::size_t i = from; i < n; ++i)
            if (inside_beyond(strip_corners(r, i), p, band)) return i;
        return NO_STRIP;
    }
    const std::size_t k = cell_of(p.y, r.low_y, r.high_y, r.cells) * g + cell_of(p.x, r.low_x, r.high_x, r.cells);
    for (std::size_t at = r.cell_start[k]; at < r.cell_start[k + 1]; ++at) {
        const std::size_t i = r.cell_strips[at];
        if (i < from) continue;
        const std::array<double, 4>& e = r.strip_boxes[i];
        Box box;
        box.low_x = e[0];
        box.high_x = e[1];
        box.low_y = e[2];
        box.high_y = e[3];
        if (!box.excludes(p) && polygon_beyond(strip_corners(r, i), p, band)) return i;
    }
    return NO_STRIP;
}

double segment_distance(Fraction2 p, Fraction2 a, Fraction2 b) {
    const Fraction2 e = segment_offset(p, a, b);
    return std::hypot(e.x, e.y);
}

bool inside_beyond(std::span<const Fraction2> c, Fraction2 p, double band) {
    return !box_of(c).excludes(p) && polygon_beyond(c, p, band);
}

bool inside_beyond(const std::array<Fraction2, 3>& c, Fraction2 p, double band) {
    return !box_of(c).excludes(p) && polygon_beyond(c, p, band);
}

bool inside_beyond(const std::array<Fraction2, 4>& c, Fraction2 p, double band) {
    return !box_of(c).excludes(p) && polygon_beyond(c, p, band);
}

bool strip_holds(const TieStrip& s, const SectionProbe& p, const SamePhase& same) {
    if (!p.computed || !p.ok) return true;
    if (!inside_beyond(std::array{s.a1, s.b1, s.b2, s.a2}, p.at, PROBE_EDGE_BAND)) return true;
    return strip_holds_inside(s, p, same);
}

bool strip_holds_inside(const TieStrip& s, const SectionProbe& p, const SamePhase& same) {
    if (!p.computed || !p.ok) return true;
    const double slack_a = slack(s.a1, s.a2), slack_b = slack(s.b1, s.b2);
    if (p.nph == 1)
        return segment_within(p.at, s.a1, s.a2, slack_a) || segment_within(p.at, s.b1, s.b2, slack_b);
    if (p.nph != 2) return false;
    for (bool swapped : {false, true}) {
        Fraction2 a, b;
        if (ends_of(p, s.phases, same, swapped, a, b) && segment_within(a, s.a1, s.a2, slack_a) &&
            segment_within(b, s.b1, s.b2, slack_b))
            return true;
    }
    return false;
}

double strip_place(const TieStrip& s, Fraction2 p, double reach) {
    // cross(B(T) - A(T), P - A(T)) = 0, a quadratic C2 T^2 + C1 T + C0.
    const auto cross = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
    const double d0x = s.b1.x - s.a1.x, d0y = s.b1.y - s.a1.y;
    const double ddx = (s.b2.x - s.a2.x) - d0x, ddy = (s.b2.y - s.a2.y) - d0y;
    const double dax = s.a2.x - s.a1.x, day = s.a2.y - s.a1.y;
    const double e0x = p.x - s.a1.x, e0y = p.y - s.a1.y;
    const double c0 = cross(d0x, d0y, e0x, e0y);
    const double c1 = cross(ddx, ddy, e0x, e0y) - cross(d0x, d0y, dax, day);
    const double c2 = -cross(ddx, ddy, dax, day);
    constexpr double SLACK = 1e-9;
    const auto within = [reach](double t) { return t >= -SLACK && t <= reach + SLACK; };
    double roots[2] = {-1.0, -1.0};
    if (std::fabs(c2) <= 1e-12 * (std::fabs(c1) + std::fabs(c0))) {
        if (c1 != 0.0) roots[0] = -c0 / c1;
    } else {
        const double disc = c1 * c1 - 4.0 * c2 * c0;
        if (disc < 0.0) return -1.0;
        const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
        roots[0] = q / c2;
        if (q != 0.0) roots[1] = c0 / q;
    }
    // A strip folded over itself could give two: the one nearer the middle
    // of the range.
    double best = -1.0;
    const double middle = 0.5 * reach;
    for (double t : roots)
        if (std::isfinite(t) && within(t) && (best < 0.0 || std::fabs(t - middle) < std::fabs(best - middle))) best = t;
    return best < 0.0 ? -1.0 : std::clamp(best, 0.0, reach);
}

bool amounts_between(std::span<const std::int32_t> layout, std::span<const double> first,
                     std::span<const double> second, double t, std::span<double> out, double reach) {
    std::size_t species = 0;
    for (std::int32_t n : layout) {
        if (n < 0) return false;
        species += static_cast<std::size_t>(n);
    }
    if (species != first.size() || species != second.size() || species != out.size() || !(t >= 0.0 && t <= reach))
        return false;
    const auto sum = [](std::span<const double> v, std::size_t from, std::size_t to, double& total) {
        total = 0.0;
        for (std::size_t i = from; i < to; ++i) {
            if (!(v[i] >= 0.0)) return false;
            total += v[i];
        }
        return true;
    };
    for (bool change : {false, true}) {
        std::size_t from = 0;
        for (std::int32_t n : layout) {
            const std::size_t to = from + static_cast<std::size_t>(n);
            double s1 = 0.0, s2 = 0.0;
            if (!sum(first, from, to, s1) || !sum(second, from, to, s2) || ((s1 > 0.0) != (s2 > 0.0))) return false;
            const double size = (1.0 - t) * s1 + t * s2;
            // Between the two nothing falls below 0; beyond the second a
            // size or a share may.
            if (t > 1.0 && s1 > 0.0) {
                if (!(size > 0.0)) return false;
                for (std::size_t i = from; i < to; ++i)
                    if ((1.0 - t) * first[i] / s1 + t * second[i] / s2 < 0.0) return false;
            }
            for (std::size_t i = from; i < to && change; ++i)
                out[i] = s1 > 0.0 ? size * ((1.0 - t) * first[i] / s1 + t * second[i] / s2) : 0.0;
            from = to;
        }
    }
    return true;
}

namespace {

/// The distance of P from the polyline SIDE and the slack of its nearest segment.
bool near_side(const std::vector<Fraction2>& side, Fraction2 p) {
    for (std::size_t i = 0; i + 1 < side.size(); ++i)
        if (segment_within(p, side[i], side[i + 1], slack(side[i], side[i + 1]))) return true;
    return side.size() == 1 && length(p, side[0]) <= END_SLACK;
}

constexpr double CORNER_SLACK = 0.01;

/// The probe's three phases are the triangle's, each at a corner of its phase.
bool same_triangle(const MappedSection::Triangle& t, const SectionProbe& p, const SamePhase& same) {
    std::array<bool, 3> used{};
    for (std::size_t k = 0; k < 3; ++k) {
        bool found = false;
        for (std::size_t m = 0; m < 3 && !found; ++m)
            if (!used[m] && same(p.phases[k], t.phases[m]) && length(p.ends[k], t.corners[m]) <= CORNER_SLACK)
                used[m] = found = true;
        if (!found) return false;
    }
    return true;
}

}  // namespace

bool mapped_over(const MappedSection& map, Fraction2 p) {
    for (const MappedSection::Triangle& t : map.triangles)
        if (inside_beyond(t.corners, p, PROBE_EDGE_BAND)) return true;
    for (const MappedSection::Region& r : map.regions)
        if (!region_box(r).excludes(p) && strip_inside(r, p, PROBE_EDGE_BAND) != NO_STRIP) return true;
    return false;
}

ExpectedPhases expected_phases(const MappedSection& map, Fraction2 p) {
    ExpectedPhases e;
    for (const MappedSection::Triangle& t : map.triangles)
        if (inside_beyond(t.corners, p, 0.0)) {
            e.count = 3;
            e.phases = t.phases;
            return e;
        }
    double nearest = 0.0;
    const auto side = [&](const std::vector<Fraction2>& line, std::int32_t phase) {
        const auto take = [&](double d) {
            if (e.count == 0 || d < nearest) {
                e = {1, {phase, 0, 0}};
                nearest = d;
            }
        };
        if (line.size() == 1) take(length(p, line[0]));
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            // Plainly farther than the nearest so far: not taken either way.
            const Fraction2 o = segment_offset(p, line[i], line[i + 1]);
            if (e.count != 0 && o.x * o.x + o.y * o.y > nearest * nearest * (1.0 + 1e-9)) continue;
            take(std::hypot(o.x, o.y));
        }
    };
    for (const MappedSection::Region& r : map.regions)
        if (!region_box(r).excludes(p) && strip_inside(r, p, 0.0) != NO_STRIP) {
            e.count = 2;
            e.phases = {r.phases[0], r.phases[1], 0};
            return e;
        }
    for (const MappedSection::Region& r : map.regions) {
        // A region whose box lies plainly farther than the nearest side so
        // far holds no nearer side (the margins cover the rounding of the
        // sides' distances).
        if (e.count != 0) {
            const Box b = region_box(r);
            const double dx = std::max({b.low_x - p.x, 0.0, p.x - b.high_x});
            const double dy = std::max({b.low_y - p.y, 0.0, p.y - b.high_y});
            const double reach = nearest * (1.0 + 1e-9) + 1e-12;
            if (dx * dx + dy * dy > reach * reach) continue;
        }
        side(r.a, r.phases[0]);
        side(r.b, r.phases[1]);
    }
    return e;
}

bool contains_phases(const SectionProbe& probe, const ExpectedPhases& e, const SamePhase& same) {
    if (!probe.computed || !probe.ok || probe.nph < e.count) return false;
    std::array<bool, 3> used{};
    for (std::size_t k = 0; k < static_cast<std::size_t>(e.count); ++k) {
        bool found = false;
        for (std::size_t m = 0; m < static_cast<std::size_t>(probe.nph) && !found; ++m)
            if (!used[m] && same(probe.phases[m], e.phases[k])) used[m] = found = true;
        if (!found) return false;
    }
    return true;
}

bool holds_phases(const SectionProbe& probe, const ExpectedPhases& e, const SamePhase& same) {
    return probe.nph == e.count && contains_phases(probe, e, same);
}

bool narrow_to_phases(std::span<const std::int32_t> layout, const ExpectedPhases& e, const SamePhase& same,
                      std::span<double> amounts, std::span<double> also) {
    std::size_t species = 0;
    for (std::int32_t n : layout) {
        if (n < 0) return false;
        species += static_cast<std::size_t>(n);
    }
    if (e.count < 1 || e.count > 3 || species != amounts.size() || (!also.empty() && also.size() != species))
        return false;
    const auto held = [&](std::size_t i) { return amounts[i] > 0.0 || (!also.empty() && also[i] > 0.0); };
    std::array<bool, 3> found{};
    bool dropped = false;
    for (bool change : {false, true}) {
        std::size_t first = 0;
        for (std::size_t k = 0; k < layout.size(); ++k) {
            const std::size_t end = first + static_cast<std::size_t>(layout[k]);
            bool holds = false;
            for (std::size_t i = first; i < end && !holds; ++i) holds = held(i);
            bool wanted = false;
            for (std::size_t m = 0; m < static_cast<std::size_t>(e.count) && holds; ++m)
                if (same(static_cast<std::int32_t>(k + 1), e.phases[m])) wanted = found[m] = true;
            if (holds && !wanted) {
                dropped = true;
                for (std::size_t i = first; i < end && change; ++i) {
                    amounts[i] = 0.0;
                    if (!also.empty()) also[i] = 0.0;
                }
            }
            first = end;
        }
        if (!change && (!dropped || !std::all_of(found.begin(), found.begin() + e.count, [](bool f) { return f; })))
            return false;
    }
    return true;
}

bool section_holds(const MappedSection& map, const SectionProbe& p, const SamePhase& same) {
    if (!p.computed || !p.ok) return true;
    bool inside_any = false;
    for (const MappedSection::Triangle& t : map.triangles) {
        if (!inside_beyond(t.corners, p.at, PROBE_EDGE_BAND)) continue;
        if (p.nph != 3 || !same_triangle(t, p, same)) return false;
        inside_any = true;
    }
    for (const MappedSection::Region& r : map.regions) {
        if (region_box(r).excludes(p.at)) continue;
        for (std::size_t i = strip_inside(r, p.at, PROBE_EDGE_BAND); i != NO_STRIP;
             i = strip_inside(r, p.at, PROBE_EDGE_BAND, i + 1)) {
            const TieStrip s{r.phases, r.a[i], r.b[i], r.a[i + 1], r.b[i + 1]};
            if (!strip_holds_inside(s, p, same)) return false;
            inside_any = true;
        }
    }
    if (inside_any || p.nph == 1) return true;
    if (p.nph == 3) {
        for (const MappedSection::Triangle& t : map.triangles)
            if (same_triangle(t, p, same)) return true;
        return false;
    }
    for (const MappedSection::Region& r : map.regions)
        for (bool swapped : {false, true}) {
            Fraction2 a, b;
            if (ends_of(p, r.phases, same, swapped, a, b) && near_side(r.a, a) && near_side(r.b, b)) return true;
        }
    return false;
}

}  // namespace kv
