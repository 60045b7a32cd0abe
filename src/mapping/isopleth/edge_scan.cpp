#include "mapping/isopleth/edge_scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_phases.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

/// NEWISOEDGES, NEWISOEDGES3, NEWISOEDGES4.
enum class Kind { BORDER, BAND, INSET };

constexpr int BAND_SIDE_POINTS = 81;
constexpr int LEAST_INSET_POINTS = 21;
constexpr int BAND_SUB_POINTS = 30;
constexpr int BAND_SAMPLE_EVERY = 3;
constexpr int MAX_BAND_PHASES = 100;
constexpr double SAME_POINT = 0.01;

using Phases = std::vector<int>;

bool holds(const Phases& p, int j) { return std::find(p.begin(), p.end(), j) != p.end(); }

// The points of one pass along a side and the phases at each, with the
// phases lost towards the next point (up) and towards the one before
// (down); index n - 1 for point n.
struct Pass {
    std::vector<double> x, y;
    std::vector<Phases> phases, up, down;
    int size() const { return static_cast<int>(x.size()); }
    void add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
};

// A phase met only inside the band: the sub-point and the side point.
struct BandPhase {
    int phase;
    double x, y;
    int point;
};

// One call of a scan.
struct Scan {
    Kind kind;
    /// The inset of the scanned triangle (a, or a m).
    double inset = 0.0;
    /// Slots of an entry in use.
    int slots = 6;
    int nextst = 1;
    std::int32_t& ierr;
    bool entries_reported = false, band_reported = false;
};

void listing_line(const std::string& text) {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, text);
}

// The classes of an unconstrained point, no setting, ierr 0.
void reset_classes(Scan& sc) {
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, sc.ierr);
    SET_XY_CLASS(1, 1, 0.0, 1.0, sc.ierr);
    sc.ierr = 0;
}

// The phase held at zero for phase J: the special set in the liquidus modes.
int zero_phase_for(int j) { return liquidus_boundary_mode() ? LIQUIDUS_BOUNDARY_PHASE : j; }

// The entry of IZ: the last one with that phase, or a new one named at
// nextst; 0 when the table is full (one listing line a scan).
int entry_of(Scan& sc, int iz) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int ist = sc.nextst - 1; ist >= 1; --ist)
        if (m.izst(u(ist)) == iz) return ist;
    if (sc.nextst > ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) {
        if (!sc.entries_reported) listing_line(" ***Mapping table full: 750 edge entries, a boundary point is dropped");
        sc.entries_reported = true;
        return 0;
    }
    m.izst(u(sc.nextst)) = iz;
    return sc.nextst;
}

// Stores (X, Y) in entry IST: a new entry takes it in slot 1 with every
// other slot void; an entry held takes it in its first void slot unless a
// point held lies within 0.01 (NEWISOEDGES stores without that test).
void store(Scan& sc, int ist, double x, double y) {
    if (ist < 1) return;
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto e = u(ist);
    if (ist == sc.nextst) {
        m.xst(e, 1) = x;
        m.yst(e, 1) = y;
        for (int k = 2; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) m.xst(e, u(k)) = m.yst(e, u(k)) = VOID_EDGE_POINT;
        ++sc.nextst;
        return;
    }
    for (int k = 2; k <= sc.slots; ++k) {
        if (m.yst(e, u(k)) != VOID_EDGE_POINT) continue;
        if (sc.kind != Kind::BORDER)
            for (int i = 1; i < k; ++i)
                if (std::fabs(m.xst(e, u(i)) - x) + std::fabs(m.yst(e, u(i)) - y) <= SAME_POINT) return;
        m.xst(e, u(k)) = x;
        m.yst(e, u(k)) = y;
        return;
    }
}

// The diagram point of the last calculation.
void stored_result(Scan& sc, int ist) {
    double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
    if (QUANTITIES_TO_XY(x, y, xcut, ycut)) store(sc, ist, x, y);
}

// An unconstrained equilibrium at (X, Y): the active phases present, in
// phase order (none when it failed); timed and counted when COUNTED.
Phases phases_at(Scan& sc, double x, double y, bool counted) {
    isopleth_mapping().direction = 0.0;
    reset_classes(sc);
    Phases out;
    if (!XY_TO_QUANTITIES(x, y)) return out;
    if (!mapper_calculation(counted ? UNCONSTRAINED : 0, false)) return out;
    const int n = std::clamp(ACT_NO_OF_PHASES(), 0, ACTIVE_SYSTEM::MAX_PHASES);
    for (int j = 1; j <= n; ++j)
        if (PHASE_STABLE(j) == 1) out.push_back(j);
    return out;
}

void compute_pass(Scan& sc, Pass& p) {
    const int n = p.size();
    p.phases.assign(u(n), {});
    for (int i = 0; i < n; ++i) p.phases[u(i)] = phases_at(sc, p.x[u(i)], p.y[u(i)], true);
    // Step 7.
    p.up.assign(u(n), {});
    p.down.assign(u(n), {});
    for (int i = 0; i + 1 < n; ++i) {
        const Phases &a = p.phases[u(i)], &b = p.phases[u(i + 1)];
        for (const int j : a)
            if (!holds(b, j)) p.up[u(i)].push_back(j);
        for (const int j : b)
            if (!holds(a, j)) p.down[u(i + 1)].push_back(j);
    }
}

// The primary pass of side S goes to the edge-point list S of the mapping
// state, which NEWISOCLASS_EDGES reads.
void keep_primary(int s, const Pass& p) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.edge_point_count(u(s)) = p.size();
    for (int i = 0; i < p.size(); ++i) {
        const auto n = u(i + 1);
        m.edge_x(n, u(s)) = p.x[u(i)];
        m.edge_y(n, u(s)) = p.y[u(i)];
        const Phases& ph = p.phases[u(i)];
        const int count = std::min(static_cast<int>(ph.size()), ISOPLETH_MAPPING::MAX_SIDE_PHASES);
        m.edge_phase_count(n, u(s)) = count;
        for (int k = 1; k <= count; ++k) m.edge_phases(u(k), n, u(s)) = ph[u(k - 1)];
    }
}

double fraction(int n, int count) { return count > 1 ? static_cast<double>(n - 1) / (count - 1) : 0.0; }

// The points of side S of the inset triangle (inset D), of the true
// border (NEWISOEDGES), or of the true edges of the band (OUTER).
Pass layout_inset(int s, int count, double d) {
    Pass p;
    for (int n = 1; n <= count; ++n) {
        const double t = fraction(n, count), w = (1.0 - 3.0 * d) * t;
        if (s == 1) p.add(d, d + w);
        else if (s == 2) p.add(d + w, d);
        else p.add(d + w, 1.0 - 2.0 * d - w);
    }
    return p;
}

Pass layout_outer(int s, int count) {
    Pass p;
    for (int n = 1; n <= count; ++n) {
        const double v = n == 1 ? 0.01 : n == count ? 0.99 : 0.01 + 0.98 * fraction(n, count);
        if (s == 1) p.add(0.0, v);
        else if (s == 2) p.add(v, 0.0);
        else p.add(v, 1.0 - v);
    }
    return p;
}

// The points of side S of NEWISOEDGES (none for a side without them).
Pass layout_border(int s) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const bool triangle = m.triangle_shape != 0;
    const double xc = m.x_cut, yc = m.y_cut;
    const auto shortened = [](double v) {
        const int n = static_cast<int>(v);
        return n < 2 ? 0 : std::min(n, MAX_SIDE_POINTS);
    };
    int count = MAX_SIDE_POINTS;
    if (s == 3 && !triangle) count = shortened(100.0 * yc);
    else if (s == 4) count = shortened(100.0 * xc);
    else if (s == 5) count = shortened(50.0 * ((1.0 - yc) * (1.0 - yc) + (1.0 - xc) * (1.0 - xc)));
    else if (s < 1 || s > 5) count = 0;
    Pass p;
    for (int n = 1; n <= count; ++n) {
        const double t = std::clamp(fraction(n, count), 0.0, 1.0);
        switch (s) {
            case 1: p.add(0.0, t); break;
            case 2: p.add(t, 0.0); break;
            case 3: triangle ? p.add(t, 1.0 - t) : p.add(1.0, t * yc); break;
            case 4: p.add(t * xc, 1.0); break;
            default:
                if (yc > xc) {
                    const double x = xc + (1.0 - xc) * t;
                    p.add(x, (x * (yc - 1.0) + 1.0 - xc * yc) / (1.0 - xc));
                } else {
                    const double y = yc + (1.0 - yc) * t;
                    p.add((y * (xc - 1.0) + 1.0 - xc * yc) / (1.0 - yc), y);
                }
        }
    }
    return p;
}

// The classes of a constrained test on side S and its start point, from
// point N of the pass and the start point START. LINE_INSET: the distance
// of the scanned hypotenuse from x + y = 1.
void side_classes(Scan& sc, int s, const Pass& p, int n, int start, double line_inset, double& x, double& y) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const bool triangle = m.triangle_shape != 0;
    x = p.x[u(start - 1)];
    y = p.y[u(start - 1)];
    if (s == 1 || (s == 3 && !triangle)) {
        SET_XY_CLASS(1, -1, 0.0, 1.0, sc.ierr);
        x = p.x[u(n - 1)];
    } else if (s == 2 || s == 4) {
        SET_XY_CLASS(-1, 1, 0.0, 1.0, sc.ierr);
        y = p.y[u(n - 1)];
    } else if (s == 3) {
        SET_XY_CLASS(-1, 2, -1.0, 1.0 - line_inset, sc.ierr);
    } else {
        const double a = -(1.0 - m.y_cut) / (1.0 - m.x_cut), b = (1.0 - m.x_cut * m.y_cut) / (1.0 - m.x_cut);
        if (m.y_cut < m.x_cut) SET_XY_CLASS(2, -1, a, b, sc.ierr);
        else SET_XY_CLASS(-1, 2, a, b, sc.ierr);
    }
}

// Step 14 (and 15 on the outer pass): the constrained tests of every
// interval of side S whose phase sets differ.
void constrained_sweep(Scan& sc, int s, const Pass& p, double line_inset) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const bool liquidus = liquidus_boundary_mode(), misc = is_true(liquidus_phase_sets().LM);
    if (liquidus && misc && sc.kind != Kind::INSET && s != 1 && s != 3) return;
    const auto special_at = [&](int n) {
        const Phases& ph = p.phases[u(n - 1)];
        return std::any_of(ph.begin(), ph.end(), special_phase);
    };
    struct Test {
        int iz;
        double direction;
        int start;
    };
    for (int n = 1; n < p.size(); ++n) {
        std::vector<Test> tests;
        if (!liquidus) {
            for (const int q : p.up[u(n - 1)]) tests.push_back({q, 1.0, n});
            for (const int q : p.down[u(n)]) tests.push_back({q, -1.0, n + 1});
        } else {
            const bool here = special_at(n), next = special_at(n + 1);
            if (here == next || (misc && sc.kind != Kind::INSET && !here)) continue;
            tests.push_back({LIQUIDUS_BOUNDARY_PHASE, here ? 1.0 : -1.0, n});
        }
        if (tests.empty()) continue;
        SET_XY_CLASS(1, 1, 0.0, 1.0, sc.ierr);
        for (const Test& t : tests) {
            m.iz = t.iz;
            const int ist = entry_of(sc, t.iz);
            m.direction = t.direction;
            SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, sc.ierr);
            SET_ZERO_PH_FRACTION(1, t.iz, 0, t.direction, sc.ierr);
            sc.ierr = 0;
            double x = 0.0, y = 0.0;
            side_classes(sc, s, p, n, t.start, line_inset, x, y);
            if (XY_TO_QUANTITIES(x, y)) {
                NEWISOCLASS_EDGES(s, n);
                if (mapper_calculation(REDUCED_CONSTRAINED, true)) stored_result(sc, ist);
                KALVOR_RESTORE_SYSTEM_CLASS_EXT();
            }
            reset_classes(sc);
        }
    }
}

// The line y = A x + B across the band of side S at point P of N, and the
// point halfway across it; false where the line would stand upright.
bool band_line(int s, int p, int n, double a, double& la, double& lb, double& x, double& y) {
    const double t = fraction(p, n), h = 0.01 + 0.98 * t;
    const double w = (0.01 - 3.0 * a) * t + a - 0.01;
    if (s == 1) {
        la = w / a;
        lb = h;
        x = a / 2.0;
        y = la * a / 2.0 + h;
        return true;
    }
    if (s == 2) {
        if (w == 0.0) return false;
        la = a / w;
        lb = -h * la;
        x = h + a / (2.0 * la);
        y = a / 2.0;
        return true;
    }
    const double den = a - h + (1.0 - 3.0 * a) * t;
    if (den == 0.0) return false;
    la = (h - 2.0 * a - (1.0 - 3.0 * a) * t) / den;
    if (la == -1.0) return false;
    lb = 1.0 - (1.0 + la) * h;
    x = h - a / (2.0 * (1.0 + la));
    y = 1.0 - a / 2.0 - x;
    return true;
}

// One constrained calculation across the band for IZ at (X, Y) on the line
// of point P; true when it solved (the point is then stored).
bool band_calculation(Scan& sc, int s, int p, int n, int iz, int ist, double direction, const double* at, bool counted) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.direction = direction;
    reset_classes(sc);
    SET_ZERO_PH_FRACTION(1, iz, 0, direction, sc.ierr);
    double la = 0.0, lb = 0.0, x = 0.0, y = 0.0;
    bool solved = false;
    if (band_line(s, p, n, sc.inset, la, lb, x, y)) {
        SET_XY_CLASS(-1, 2, la, lb, sc.ierr);
        if (at != nullptr) x = at[0], y = at[1];
        if (XY_TO_QUANTITIES(x, y)) {
            solved = mapper_calculation(counted ? REDUCED_CONSTRAINED : 0, true);
            if (solved) stored_result(sc, ist);
        }
    }
    reset_classes(sc);
    return solved;
}

// Steps 8 to 13 on side S: the outer pass, the runs of the band where a
// boundary lies between the two passes, and the phases met only inside it.
void band_work(Scan& sc, int s, const Pass& prim, Pass& outer) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int n = prim.size();
    // 8.
    outer = layout_outer(s, n);
    compute_pass(sc, outer);
    // 9.
    std::vector<Phases> band(u(n));
    for (int i = 0; i < n; ++i) {
        for (const int j : prim.phases[u(i)])
            if (!holds(outer.phases[u(i)], j)) band[u(i)].push_back(j);
        for (const int j : outer.phases[u(i)])
            if (!holds(prim.phases[u(i)], j)) band[u(i)].push_back(j);
    }
    // 10.
    struct Run {
        int start = 0, end = 0;
        bool open = true;
    };
    const int np = std::clamp(ACT_NO_OF_PHASES(), 0, ACTIVE_SYSTEM::MAX_PHASES);
    std::vector<std::array<Run, 4>> runs(u(np + 1));
    const auto first_free = [](std::array<Run, 4>& r, int Run::*field) -> Run* {
        for (Run& k : r)
            if (k.*field == 0) return &k;
        return nullptr;
    };
    for (int p = 1; p <= n; ++p)
        for (const int j : band[u(p - 1)]) {
            if (j < 1 || j > np) continue;
            std::array<Run, 4>& r = runs[u(j)];
            if (p == 1) r[0].start = 1;
            if (p > 1 && p < n && !holds(band[u(p - 2)], j))
                if (Run* k = first_free(r, &Run::start)) k->start = p;
            if (p < n && !holds(band[u(p)], j))
                if (Run* k = first_free(r, &Run::end)) k->end = p;
            if (p == n)
                if (Run* k = first_free(r, &Run::end)) {
                    k->end = n;
                    if (k->start == 0) k->start = n;
                }
        }
    const auto lost_at = [&](int j, int e, int b) {
        const bool end_crosses = e >= 2 && e <= n - 1 && (holds(prim.up[u(e - 1)], j) || holds(prim.down[u(e)], j));
        const bool start_crosses = b >= 2 && b <= n - 1 && (holds(prim.down[u(b - 1)], j) || holds(prim.up[u(b - 2)], j));
        return end_crosses || start_crosses;
    };
    // 11.
    for (int j = 1; j <= np; ++j)
        for (Run& r : runs[u(j)]) {
            if (lost_at(j, r.end, r.start)) r.open = false;
            if (!r.open || r.start == 0 || r.start == r.end) continue;
            const int iz = zero_phase_for(j);
            for (const int p : {r.start, r.end}) {
                if (p < 1) continue;
                m.iz = iz;
                const int ist = entry_of(sc, iz);
                band_calculation(sc, s, p, n, iz, ist, 0.0, nullptr, true);
            }
        }
    // 12.
    std::vector<BandPhase> extra;
    for (int p = 1; p <= n; p += BAND_SAMPLE_EVERY) {
        const auto i = u(p - 1);
        for (int k = 1; k <= BAND_SUB_POINTS; ++k) {
            const double f = static_cast<double>(k - 1) / (BAND_SUB_POINTS - 1);
            const double x = prim.x[i] + f * (outer.x[i] - prim.x[i]), y = prim.y[i] + f * (outer.y[i] - prim.y[i]);
            for (const int q : phases_at(sc, x, y, false)) {
                if (holds(prim.phases[i], q) || holds(outer.phases[i], q)) continue;
                if (std::any_of(extra.begin(), extra.end(), [q](const BandPhase& b) { return b.phase == q; })) continue;
                if (static_cast<int>(extra.size()) >= MAX_BAND_PHASES) {
                    if (!sc.band_reported) listing_line(" ***Mapping table full: 100 band phases, a phase is dropped");
                    sc.band_reported = true;
                    continue;
                }
                extra.push_back({q, x, y, p});
            }
        }
    }
    // 13.
    for (const BandPhase& b : extra) {
        const int iz = zero_phase_for(b.phase);
        m.iz = iz;
        const int ist = entry_of(sc, iz);
        const double at[2] = {b.x, b.y};
        for (const double direction : {1.0, -1.0})
            if (!band_calculation(sc, s, b.point, n, iz, ist, direction, at, false)) break;
    }
}

void write_summary() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const int unit = RESULTS_FILE();
    if (unit <= 0) return;
    const auto pair = [&](MappingStatistic k, const char* cpu_text) {
        unit_write_line(unit, write_list({"Number of ...", static_cast<int>(m.calculation_count(u(k)))}));
        unit_write_line(unit, write_list({cpu_text, m.calculation_time(u(k))}));
    };
    pair(UNCONSTRAINED, "CPU time for unconstrained compute round edges");
    pair(REDUCED_CONSTRAINED, "CPU time for constrained compute round edges");
}

void reset_statistics() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int k = 1; k <= 3; ++k) {
        m.calculation_count(u(k)) = 0;
        m.calculation_time(u(k)) = 0.0;
    }
}

// Steps 1 to 4.
void begin(Scan& sc, bool restart) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.direction = 0.0;
    m.reduced_phases = KV_TRUE;
    m.edge_scan_start_time = GET_CPU_TIME();
    sc.nextst = restart ? 1 : std::clamp(m.istmax, 0, ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) + 1;
    for (int s = 1; s <= ISOPLETH_MAPPING::EDGE_POINT_LISTS; ++s) m.edge_point_count(u(s)) = 0;
    reset_statistics();
    // The interior starts that follow the edge lines begin afresh.
    m.missed_phase_passes = 20;
    m.one_way = KV_FALSE;
    m.check_candidates = KV_TRUE;
    m.labels.count.fill(0);
    m.labels.group = 1;
}

// Steps 16, 18 and 19.
void finish(Scan& sc, std::int32_t& nfound) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.istmax = sc.nextst - 1;
    nfound = m.istmax;
    write_summary();
    reset_statistics();
    SET_XY_CLASS(1, 1, 0.0, 1.0, sc.ierr);
    sc.ierr = 0;
}

// Sides 1 to LAST, or SIDE alone.
std::vector<int> sides(int side, int last) {
    std::vector<int> out;
    if (side == 0)
        for (int s = 1; s <= last; ++s) out.push_back(s);
    else out.push_back(side);
    return out;
}

// NEWISOEDGES3 and NEWISOEDGES4: the inset triangle of N points a side.
void inset_scan(Scan& sc, int side, int count) {
    const bool band = sc.kind == Kind::BAND && isopleth_mapping().triangle_shape != 0;
    for (const int s : sides(side, 3)) {
        if (s < 1 || s > 3) continue;
        Pass prim = layout_inset(s, count, sc.inset);
        compute_pass(sc, prim);
        keep_primary(s, prim);
        Pass outer;
        if (band) band_work(sc, s, prim, outer);
        constrained_sweep(sc, s, prim, sc.inset);
        if (band) constrained_sweep(sc, s, outer, 0.0);
    }
}

}  // namespace

void NEWISOEDGES(std::int32_t& NFOUND, std::int32_t& SIDE) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const int side = SIDE;
    Scan sc{Kind::BORDER, 0.0, 6, 1, SIDE};
    begin(sc, true);
    const int last = is_true(m.corner_cut) ? 5 : m.triangle_shape != 0 ? 3 : 4;
    for (const int s : sides(side, last)) {
        Pass p = layout_border(s);
        if (p.size() == 0) continue;
        compute_pass(sc, p);
        keep_primary(s, p);
        constrained_sweep(sc, s, p, 0.0);
    }
    finish(sc, NFOUND);
}

void NEWISOEDGES3(std::int32_t& NFOUND, double A, int SIDE, std::int32_t& IERR) {
    Scan sc{Kind::BAND, A, 15, 1, IERR};
    begin(sc, true);
    inset_scan(sc, SIDE, BAND_SIDE_POINTS);
    finish(sc, NFOUND);
}

void NEWISOEDGES4(bool RESTART, std::int32_t& NFOUND, double A, double M, int SIDE, std::int32_t& IERR) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    Scan sc{Kind::INSET, A * M, 25, 1, IERR};
    begin(sc, RESTART);
    std::int32_t steps = 0;
    if (m.triangle_shape != 0) {
        if (!user_variable_integer("NUMBER_OF_STEPS", steps)) steps = 0;
    } else {
        steps = NO_OF_GROUP_STEPS();
    }
    int count = std::max(LEAST_INSET_POINTS, static_cast<int>(steps));
    if (count > MAX_SIDE_POINTS) {
        listing_line(" ***Edge scan: " + std::to_string(count) + " points a side asked, 100 taken");
        count = MAX_SIDE_POINTS;
    }
    inset_scan(sc, SIDE, count);
    finish(sc, NFOUND);
}

}  // namespace kv
