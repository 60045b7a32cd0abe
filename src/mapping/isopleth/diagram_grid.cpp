#include "mapping/isopleth/diagram_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>

#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/replot.h"
#include "minimiser/calculation_state.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

/// The grid is at least this fine; finer only as far as a curve's points
/// reach across the diagram.
constexpr int LEAST_DIVISIONS = 50;
constexpr int REPORTED_AT_MOST = 10;

ISOPLETH_MAPPING& mp() { return isopleth_mapping(); }

bool triangle() { return mp().triangle_shape == 1; }

std::string phase_name(int k) { return ACT_PHASE_NAME(k).trimmed_str(); }

std::vector<std::string> names_of(const std::vector<int>& phases) {
    std::vector<std::string> names;
    for (const int k : phases)
        if (k >= 1 && k <= ACT_NO_OF_PHASES()) names.push_back(phase_name(k));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The point lies beyond the cut line of a square section.
bool beyond_cut(double x, double y) {
    const ISOPLETH_MAPPING& m = mp();
    if (!is_true(m.corner_cut) || m.x_cut >= 1.0) return false;
    const double a = -(1.0 - m.y_cut) / (1.0 - m.x_cut), b = (1.0 - m.x_cut * m.y_cut) / (1.0 - m.x_cut);
    return y > a * x + b - m.sprobmin;
}

// The species amounts of the last calculation.
std::vector<float> species_amounts() {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<float> a(static_cast<std::size_t>(std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES)));
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(as.SPECIES_AMOUNT(i + 1));
    return a;
}

// The equilibrium at BEST's point from START (the program's own start point
// when empty) taken into BEST when BEST has none yet or it is lower by more
// than LOWER_BY (J).
void take_lower(GridPoint& best, const std::vector<double>& start, double lower_by) {
    if (!unconstrained_point_from(best.at.x, best.at.y, start)) return;
    const double g = system_gibbs_energy();
    if (best.solved && !(g < best.gibbs_energy - lower_by)) return;
    best.solved = true;
    best.gibbs_energy = g;
    std::vector<int> present;
    for (int k = 1; k <= ACT_NO_OF_PHASES(); ++k)
        if (PHASE_STABLE(k) == 1) present.push_back(k);
    best.phases = names_of(present);
    best.amounts = species_amounts();
}

// The starts from the neighbours of BEST whose phases differ from its own.
void take_lower_from(GridPoint& best, const std::vector<const GridPoint*>& beside, double lower_by) {
    for (const GridPoint* p : beside)
        if (p != nullptr && p->solved && !p->amounts.empty() && (!best.solved || p->phases != best.phases))
            take_lower(best, std::vector<double>(p->amounts.begin(), p->amounts.end()), lower_by);
}

// A change of a grid point by a start from a neighbour after the first
// sweep must lower its Gibbs energy by more than this share: equal
// equilibria found two ways do not take turns.
constexpr double RELATIVE_GAIN = 1e-7;
constexpr int GRID_SWEEPS = 4;

// The neighbours of grid point (I, J) along its row, its column and, on a
// triangle, the third side.
std::vector<const GridPoint*> neighbours(const std::vector<std::vector<GridPoint>>& grid, std::size_t i, std::size_t j) {
    std::vector<const GridPoint*> around;
    const auto at = [&](long r, long c) {
        if (r < 0 || c < 0 || r >= static_cast<long>(grid.size())) return;
        const std::vector<GridPoint>& row = grid[static_cast<std::size_t>(r)];
        if (c < static_cast<long>(row.size())) around.push_back(&row[static_cast<std::size_t>(c)]);
    };
    const long r = static_cast<long>(i), c = static_cast<long>(j);
    at(r, c - 1);
    at(r, c + 1);
    at(r - 1, c);
    at(r + 1, c);
    if (triangle()) {
        at(r + 1, c - 1);
        at(r - 1, c + 1);
    }
    return around;
}

}  // namespace

GridPoint grid_equilibrium(double x, double y, const std::vector<const GridPoint*>& beside) {
    GridPoint best;
    best.at = {x, y};
    take_lower(best, {}, 0.0);
    // A start from a neighbour of the same phases finds them again: only one
    // of other phases can find a phase the program's own start missed.
    take_lower_from(best, beside, 0.0);
    return best;
}

namespace {

bool segments_cross(SectionPoint2 a, SectionPoint2 b, SectionPoint2 c, SectionPoint2 d) {
    const auto side = [](SectionPoint2 p, SectionPoint2 q, SectionPoint2 r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 <= 0.0 && d2 >= 0.0) || (d1 >= 0.0 && d2 <= 0.0)) && ((d3 <= 0.0 && d4 >= 0.0) || (d3 >= 0.0 && d4 <= 0.0));
}

bool is_side(const std::vector<std::string>& phases, const DrawnCurve& c) { return phases == c.high || phases == c.low; }

/// The drawn curves' pieces by the cells of the grid they pass through, so
/// that a test near a grid point reads only the pieces beside it. A curve
/// of one point is a piece from the point to itself.
class DrawnIndex {
public:
    DrawnIndex(const std::vector<DrawnCurve>& curves, int divisions) : curves_(curves), n_(divisions) {
        for (std::size_t k = 0; k < curves.size(); ++k) {
            const std::vector<SectionPoint2>& p = curves[k].points;
            for (std::size_t i = 0; i == 0 || i + 1 < p.size(); ++i) {
                const SectionPoint2 a = p[i], b = p[std::min(i + 1, p.size() - 1)];
                for (int cx = cell(std::min(a.x, b.x)); cx <= cell(std::max(a.x, b.x)); ++cx)
                    for (int cy = cell(std::min(a.y, b.y)); cy <= cell(std::max(a.y, b.y)); ++cy)
                        cells_[key(cx, cy)].push_back({k, i});
            }
        }
    }

    /// A piece of a curve (or a stick) that TEST accepts, within DISTANCE
    /// of P, or crossing P-Q when Q is given.
    template <typename Test>
    bool any_piece(SectionPoint2 p, SectionPoint2 q, double distance, const Test& test) const {
        const int x0 = cell(std::min(p.x, q.x) - distance), x1 = cell(std::max(p.x, q.x) + distance);
        const int y0 = cell(std::min(p.y, q.y) - distance), y1 = cell(std::max(p.y, q.y) + distance);
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy) {
                const auto at = cells_.find(key(cx, cy));
                if (at == cells_.end()) continue;
                for (const auto& [k, i] : at->second) {
                    const std::vector<SectionPoint2>& pts = curves_[k].points;
                    if (test(curves_[k], pts[i], pts[std::min(i + 1, pts.size() - 1)])) return true;
                }
            }
        return false;
    }

private:
    int cell(double v) const { return static_cast<int>(std::floor(std::clamp(v, -1.0, 2.0) * n_)); }
    static long key(int cx, int cy) { return static_cast<long>(cx + 1000) * 100000L + (cy + 1000); }

    const std::vector<DrawnCurve>& curves_;
    int n_;
    std::map<long, std::vector<std::pair<std::size_t, std::size_t>>> cells_;
};

/// Where the drawn curves cross the grid's rows (y fixed) and columns (x
/// fixed): per row or column value, the crossings (position along it,
/// curve) in order.
using Crossings = std::map<double, std::vector<std::pair<double, std::size_t>>>;

void add_crossings(Crossings& rows, Crossings& columns, const std::vector<DrawnCurve>& curves) {
    const auto across = [](Crossings& lines, double a, double b, double along_a, double along_b, std::size_t k) {
        if (a == b) return;
        for (auto at = lines.lower_bound(std::min(a, b)); at != lines.end() && at->first <= std::max(a, b); ++at)
            at->second.emplace_back(along_a + (along_b - along_a) * (at->first - a) / (b - a), k);
    };
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const std::vector<SectionPoint2>& p = curves[k].points;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            across(rows, p[i].y, p[i + 1].y, p[i].x, p[i + 1].x, k);
            across(columns, p[i].x, p[i + 1].x, p[i].y, p[i + 1].y, k);
        }
    }
    for (Crossings* c : {&rows, &columns})
        for (auto& [value, list] : *c) std::sort(list.begin(), list.end());
}

/// The curves met first from V along a crossing list, either way.
void first_met(const std::vector<std::pair<double, std::size_t>>& list, double v, std::vector<std::size_t>& met) {
    const auto at = std::lower_bound(list.begin(), list.end(), std::pair<double, std::size_t>{v, 0});
    if (at != list.end()) met.push_back(at->second);
    if (at != list.begin()) met.push_back(std::prev(at)->second);
}

}  // namespace

double segment_distance(SectionPoint2 p, SectionPoint2 a, SectionPoint2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    const double t = l > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

std::string diagram_point_text(SectionPoint2 p) {
    const ISOPLETH_MAPPING& m = mp();
    if (triangle()) return section_composition_text(p);
    const double y = m.y_low + (m.y_high - m.y_low) * p.y;
    const int kind = m.axis_type(2);
    const char* axis = kind == AXIS_TEMPERATURE ? "T" : kind == AXIS_PRESSURE ? "P" : kind == AXIS_LOG_PRESSURE ? "log10 P" : "y";
    const char* unit = kind == AXIS_TEMPERATURE ? " K" : kind == AXIS_PRESSURE ? " Pa" : "";
    char text[240];
    std::snprintf(text, sizeof text, "x %.4f from %s to %s, %s %.6g%s", p.x, m.start_group_name.trimmed_str().c_str(),
                  m.end_group_name.trimmed_str().c_str(), axis, y, unit);
    return text;
}

int grid_divisions() { return std::clamp(mapping_steps(), LEAST_DIVISIONS, ISOPLETH_MAPPING::MAX_CURVE_POINTS); }

const std::vector<std::vector<GridPoint>>& diagram_grid() {
    std::vector<std::vector<GridPoint>>& grid = mp().diagram_grid;
    if (!grid.empty()) return grid;
    const int n = grid_divisions();
    const double h = 1.0 / n;
    for (int i = 0; i < n; ++i) {
        std::vector<GridPoint> row;
        const std::vector<GridPoint>* below = grid.empty() ? nullptr : &grid.back();
        const double y = (i + (triangle() ? 1.0 / 3.0 : 0.5)) * h;
        for (int j = 0; triangle() ? i + j < n : j < n; ++j) {
            const double x = (j + (triangle() ? 1.0 / 3.0 : 0.5)) * h;
            if (!triangle() && beyond_cut(x, y)) break;
            const GridPoint* left = row.empty() ? nullptr : &row.back();
            const auto uj = static_cast<std::size_t>(j);
            const GridPoint* under = below != nullptr && uj < below->size() ? &(*below)[uj] : nullptr;
            row.push_back(grid_equilibrium(x, y, {left, under}));
        }
        if (!row.empty()) grid.push_back(std::move(row));
    }
    // The first sweep starts a point from the points before it in its row
    // and below it only: a row whose own starts all miss a phase (BCC_A2 on
    // Cr-Fe-Nb at x(Nb) 0.05 and 810 K, the lowest row) never took it from
    // the row above. Sweeps the other way and back start each point of a
    // phase set unlike a neighbour's from every neighbour, after the first
    // of them only where the point or a neighbour changed since, until none
    // changes.
    std::set<const GridPoint*> changed;
    for (int sweep = 1; sweep <= GRID_SWEEPS; ++sweep) {
        std::set<const GridPoint*> now;
        const bool back = sweep % 2 == 1;
        for (std::size_t a = 0; a < grid.size(); ++a) {
            const std::size_t i = back ? grid.size() - 1 - a : a;
            for (std::size_t b = 0; b < grid[i].size(); ++b) {
                const std::size_t j = back ? grid[i].size() - 1 - b : b;
                GridPoint& p = grid[i][j];
                const std::vector<const GridPoint*> around = neighbours(grid, i, j);
                const auto moved = [&](const GridPoint* q) { return changed.count(q) != 0 || now.count(q) != 0; };
                if (sweep > 1 && !moved(&p) && std::none_of(around.begin(), around.end(), moved)) continue;
                const bool solved = p.solved;
                const double before = p.gibbs_energy;
                take_lower_from(p, around, RELATIVE_GAIN * std::fabs(before));
                if (p.solved != solved || p.gibbs_energy != before) now.insert(&p);
            }
        }
        if (now.empty()) break;
        changed = std::move(now);
    }
    return grid;
}

std::vector<DrawnCurve> drawn_curves() {
    const ISOPLETH_MAPPING& m = mp();
    const double gap = triangle() ? gap_limit(true, false) / 100.0 : gap_limit(false, false);
    std::vector<DrawnCurve> curves;
    const int last = std::min(m.icurvemax, ISOPLETH_MAPPING::MAX_CURVES);
    for (int c = 1; c <= last; ++c) {
        const auto k = u(c);
        const int low = std::max(m.jpointmin(k), 1), high = std::min(m.jpointmax(k), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        if (high < low) continue;
        DrawnCurve d;
        d.line = m.line(k);
        d.phase = m.zph(k) >= 1 && m.zph(k) <= ACT_NO_OF_PHASES() ? phase_name(m.zph(k)) : "";
        std::vector<int> hi, lo;
        for (int j = 1; j <= std::clamp(m.jhimax(k), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++j) hi.push_back(m.iphhi(k, u(j)));
        for (int j = 1; j <= std::clamp(m.jlomax(k), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++j) lo.push_back(m.iphlo(k, u(j)));
        d.high = names_of(hi);
        d.low = names_of(lo);
        const SectionPoint2 first{m.xpoint(k, u(low)), m.tpoint(k, u(low))};
        if (!curves.empty() && curves.back().line == d.line && curves.back().phase == d.phase) {
            const SectionPoint2 end = curves.back().points.back();
            if (std::fabs(first.x - end.x) <= gap && std::fabs(first.y - end.y) <= gap) {
                d.joined = true;
                d.points.push_back(end);
            }
        }
        for (int p = low; p <= high; ++p) d.points.push_back({m.xpoint(k, u(p)), m.tpoint(k, u(p))});
        curves.push_back(std::move(d));
    }
    return curves;
}

std::vector<UntracedBoundary> untraced_segments(const std::vector<std::vector<GridPoint>>& grid,
                                                const std::vector<DrawnCurve>& curves, double near, bool third_side) {
    std::vector<UntracedBoundary> untraced;
    const DrawnIndex index(curves, grid_divisions());
    const auto check = [&](const GridPoint& p, const GridPoint& q) {
        if (!p.solved || !q.solved || p.phases == q.phases) return;
        std::vector<std::string> differ;
        std::set_symmetric_difference(p.phases.begin(), p.phases.end(), q.phases.begin(), q.phases.end(),
                                      std::back_inserter(differ));
        for (const std::string& name : differ) {
            const bool traced = index.any_piece(p.at, q.at, near, [&](const DrawnCurve& c, SectionPoint2 a, SectionPoint2 b) {
                if (!c.phase.empty() && c.phase != name) return false;
                if (segments_cross(p.at, q.at, a, b)) return true;
                return !c.phase.empty() && (segment_distance(p.at, a, b) < near || segment_distance(q.at, a, b) < near);
            });
            if (!traced) untraced.push_back({{&p, &q}, name});
        }
    };
    // Row i, place j; neighbours along the row, the column and the third side.
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            if (j + 1 < grid[i].size()) check(grid[i][j], grid[i][j + 1]);
            if (i + 1 < grid.size() && j < grid[i + 1].size()) check(grid[i][j], grid[i + 1][j]);
            if (third_side && i + 1 < grid.size() && j >= 1 && j - 1 < grid[i + 1].size())
                check(grid[i][j], grid[i + 1][j - 1]);
        }
    return untraced;
}

std::vector<const GridPoint*> unbounded_points(const std::vector<std::vector<GridPoint>>& grid,
                                               const std::vector<DrawnCurve>& curves, double near) {
    Crossings rows, columns;
    for (const std::vector<GridPoint>& row : grid)
        for (const GridPoint& p : row) {
            rows[p.at.y];
            columns[p.at.x];
        }
    add_crossings(rows, columns, curves);
    const DrawnIndex index(curves, grid_divisions());
    std::vector<const GridPoint*> unbounded;
    for (const std::vector<GridPoint>& row : grid)
        for (const GridPoint& p : row) {
            if (!p.solved || p.phases.empty()) continue;
            std::vector<std::size_t> met;
            first_met(rows[p.at.y], p.at.x, met);
            first_met(columns[p.at.x], p.at.y, met);
            bool bounded = false;
            for (const std::size_t k : met) bounded = bounded || is_side(p.phases, curves[k]);
            if (!bounded)
                bounded = index.any_piece(p.at, p.at, near, [&](const DrawnCurve& c, SectionPoint2 a, SectionPoint2 b) {
                    return is_side(p.phases, c) && segment_distance(p.at, a, b) < near;
                });
            if (!bounded) unbounded.push_back(&p);
        }
    return unbounded;
}

double grid_start_near() { return 0.25 * std::min(1.0 / grid_divisions(), mp().dx); }

std::size_t grid_misses(int without) {
    std::vector<DrawnCurve> curves = drawn_curves();
    if (without != 0)
        curves.erase(std::remove_if(curves.begin(), curves.end(), [&](const DrawnCurve& c) { return c.line == without; }),
                     curves.end());
    return grid_misses_of(curves);
}

std::size_t grid_misses_of(const std::vector<DrawnCurve>& curves) {
    const std::vector<std::vector<GridPoint>>& grid = diagram_grid();
    const double near = grid_start_near();
    return untraced_segments(grid, curves, near, triangle()).size() + unbounded_points(grid, curves, near).size();
}

bool nearest_change(const std::vector<std::vector<GridPoint>>& grid, const GridPoint& p, GridSegment& change) {
    // P's row and place.
    std::size_t pi = grid.size(), pj = 0;
    for (std::size_t i = 0; i < grid.size() && pi == grid.size(); ++i)
        for (std::size_t j = 0; j < grid[i].size(); ++j)
            if (&grid[i][j] == &p) {
                pi = i;
                pj = j;
                break;
            }
    if (pi == grid.size()) return false;
    std::size_t best = 0;
    const auto walk = [&](int di, int dj) {
        const GridPoint* before = &p;
        for (std::size_t n = 1;; ++n) {
            const long i = static_cast<long>(pi) + di * static_cast<long>(n);
            const long j = static_cast<long>(pj) + dj * static_cast<long>(n);
            if (i < 0 || j < 0 || i >= static_cast<long>(grid.size()) ||
                j >= static_cast<long>(grid[static_cast<std::size_t>(i)].size()))
                return;
            const GridPoint& q = grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (!q.solved) return;
            if (q.phases != p.phases) {
                if (best == 0 || n < best) {
                    best = n;
                    change = {before, &q};
                }
                return;
            }
            before = &q;
        }
    };
    walk(0, 1);
    walk(0, -1);
    walk(1, 0);
    walk(-1, 0);
    return best != 0;
}

int report_untraced_boundaries() {
    const ISOPLETH_MAPPING& m = mp();
    // Named where no line of the phase passes within a step: what the
    // drawing leaves out, not a boundary drawn a little off its place.
    const double near = m.dx;
    const std::vector<UntracedBoundary> untraced = untraced_segments(diagram_grid(), drawn_curves(), near, triangle());
    // One line a segment, whatever number of its phases it misses.
    std::vector<SectionPoint2> places;
    for (std::size_t k = 0; k < untraced.size(); ++k) {
        if (k > 0 && untraced[k].segment.a == untraced[k - 1].segment.a && untraced[k].segment.b == untraced[k - 1].segment.b)
            continue;
        places.push_back({0.5 * (untraced[k].segment.a->at.x + untraced[k].segment.b->at.x),
                          0.5 * (untraced[k].segment.a->at.y + untraced[k].segment.b->at.y)});
    }
    for (std::size_t k = 0; k < places.size() && k < static_cast<std::size_t>(REPORTED_AT_MOST); ++k)
        mapper_report(std::string("A phase boundary was not traced: it crosses the ") + (triangle() ? "section" : "isopleth") +
                      " near " + diagram_point_text(places[k]));
    return static_cast<int>(places.size());
}

}  // namespace kv
