/*
 * Runs the stages of an edge scan on the one shared mapping state, with a Scan carrying the next
 * free entry and the caller's error code from stage to stage. begin comes first and finish last.
 * compute_pass must fill a pass before keep_primary, constrained_sweep or band_step can use it,
 * since they read its phase lists. Each constrained calculation sets its classes, solves, stores
 * its point while the result is still current, and resets the classes for the next one. Points and
 * sides are numbered from 1, the vectors of a Pass from 0.
 */
#include "mapping/isopleth/edge_scan_engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/label_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_phases.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv::edge_engine {

namespace {

// Converts without a check: a negative number would wrap to a huge index, so subtractions and
// range tests are done in int beforehand.
std::size_t u(int i) { return static_cast<std::size_t>(i); }

// With 21 steps the probe visits 1, 4, 7, 10, 13, 16 and 19.
constexpr int BAND_SAMPLE_EVERY = 3;
constexpr double SAME_POINT = 0.01;

// A phase met only inside the band: the sub-point and the side point.
struct BandPhase {
    // The active phase as met, not yet translated by zero_phase_for; the filters of the probe
    // compare this number.
    int phase;
    double x, y;
    // Step number counted from 1; it selects the band line on which the phase is searched later.
    int point;
};

// The classes of a constrained test on side S and its start point, from
// point N of the pass and the start point START.
void side_classes(Scan& sc, int s, const Pass& p, int n, int start, double line_inset, double& x, double& y) {
    // One coordinate comes from point N and the other from START, the end of the interval where
    // the test begins. Sides 3 (of a triangle) and 5 take both from START.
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
        // The line y = -x + (1 - line_inset): with an inset of 0.02, x = 0.3 gives y = 0.68.
        SET_XY_CLASS(-1, 2, -1.0, 1.0 - line_inset, sc.ierr);
    } else {
        // The line through (x_cut, 1) and (1, y_cut). For x_cut = 0.6 and y_cut = 0.8, a = -0.5
        // and b = 1.3, so x = 1 gives 0.8 and x = 0.6 gives 1. It needs x_cut different from 1, or
        // both divisions are by zero.
        const double a = -(1.0 - m.y_cut) / (1.0 - m.x_cut), b = (1.0 - m.x_cut * m.y_cut) / (1.0 - m.x_cut);
        if (m.y_cut < m.x_cut) SET_XY_CLASS(2, -1, a, b, sc.ierr);
        else SET_XY_CLASS(-1, 2, a, b, sc.ierr);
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

}  // namespace

bool holds(const Phases& p, int j) { return std::find(p.begin(), p.end(), j) != p.end(); }

void listing_line(const std::string& text) {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, text);
}

// ierr refers to the caller's variable, so clearing it here also discards whatever code an earlier
// step left there.
void reset_classes(Scan& sc) {
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, sc.ierr);
    SET_XY_CLASS(1, 1, 0.0, 1.0, sc.ierr);
    sc.ierr = 0;
}

// In the liquidus modes every phase therefore shares one entry of the table.
int zero_phase_for(int j) { return liquidus_boundary_mode() ? LIQUIDUS_BOUNDARY_PHASE : j; }

// The name of a new entry is provisional: with nextst = 4, phase 7 is written at 4, and if no
// point is stored the next new phase overwrites it there. The search starts at nextst - 1 and so
// never finds such a leftover name. After a start without RESTART it also finds entries of earlier
// scans, and points are added to those.
int entry_of(Scan& sc, int iz) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int ist = sc.nextst - 1; ist >= 1; --ist)
        if (m.izst(u(ist)) == iz) return ist;
    if (sc.nextst > ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) {
        if (!sc.entries_reported) {
            listing_line(" ***Mapping table full: 750 edge entries, a boundary point is dropped");
            SET_ERROR(EDGE_SCAN_REFUSED, "Edge scan: 750 edge entries, a boundary point is dropped");
        }
        sc.entries_reported = true;
        // store ignores entry 0, so a caller may go on with its calculation and needs no test of
        // its own.
        return 0;
    }
    m.izst(u(sc.nextst)) = iz;
    return sc.nextst;
}

void store(Scan& sc, int ist, double x, double y) {
    if (ist < 1) return;
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto e = u(ist);
    // Equality with nextst is what marks an entry as new. Storing the first point advances nextst,
    // so a second point sent with the same IST is appended instead of overwriting the first.
    if (ist == sc.nextst) {
        m.xst(e, 1) = x;
        m.yst(e, 1) = y;
        // Voids the slots up to the full length of an entry, beyond sc.slots too, because readers
        // of the table recognise a free slot by this value alone.
        for (int k = 2; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) m.xst(e, u(k)) = m.yst(e, u(k)) = VOID_EDGE_POINT;
        ++sc.nextst;
        return;
    }
    // Slots fill in order, so the first void one has only held points before it. When none is void
    // the point is dropped without a message.
    for (int k = 2; k <= sc.slots; ++k) {
        if (m.yst(e, u(k)) != VOID_EDGE_POINT) continue;
        // The distance is the sum of both differences: 0.004 + 0.005 drops the point, 0.006 +
        // 0.006 keeps it.
        if (sc.kind != Kind::BORDER)
            for (int i = 1; i < k; ++i)
                if (std::fabs(m.xst(e, u(i)) - x) + std::fabs(m.yst(e, u(i)) - y) <= SAME_POINT) return;
        m.xst(e, u(k)) = x;
        m.yst(e, u(k)) = y;
        return;
    }
}

// Reads the quantities of the latest calculation, so it must run before another calculation or a
// change of the system replaces them.
void stored_result(Scan& sc, int ist) {
    double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
    if (QUANTITIES_TO_XY(x, y, xcut, ycut)) store(sc, ist, x, y);
}

// The crossing of the step from point N to N + 1 of P lies on that step,
// give or take one step's length. A solved point farther off is not that
// crossing (a constrained search can report success where the phase is on
// no boundary) and is not kept: a line started there begins off its
// boundary.
void stored_crossing(Scan& sc, int ist, const Pass& p, int n) {
    double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
    if (!QUANTITIES_TO_XY(x, y, xcut, ycut)) return;
    const double x1 = p.x[u(n - 1)], x2 = p.x[u(n)], y1 = p.y[u(n - 1)], y2 = p.y[u(n)];
    // The larger of the two differences is the margin on both axes. A step from x = 0.10 to 0.15
    // at y = 0.02 accepts x from 0.05 to 0.20 and y from -0.03 to 0.07; without it, a step along
    // one axis would leave no margin on the other.
    const double d = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
    const auto within = [d](double v, double a, double b) { return v >= std::min(a, b) - d && v <= std::max(a, b) + d; };
    if (within(x, x1, x2) && within(y, y1, y2)) store(sc, ist, x, y);
}

// The direction and classes of an earlier constrained test are cleared first, or they would still
// bind this calculation. A failure returns an empty list, which callers cannot tell from a point
// without stable phases.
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
    p.up.assign(u(n), {});
    p.down.assign(u(n), {});
    // With phases {1, 3} at point 4 and {3, 5} at point 5, up[3] becomes {1} and down[4] becomes
    // {5}. The last up and the first down stay empty.
    for (int i = 0; i + 1 < n; ++i) {
        const Phases &a = p.phases[u(i)], &b = p.phases[u(i + 1)];
        for (const int j : a)
            if (!holds(b, j)) p.up[u(i)].push_back(j);
        for (const int j : b)
            if (!holds(a, j)) p.down[u(i + 1)].push_back(j);
    }
}

void keep_primary(int s, const Pass& p) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.edge_point_count(u(s)) = p.size();
    for (int i = 0; i < p.size(); ++i) {
        const auto n = u(i + 1);
        m.edge_x(n, u(s)) = p.x[u(i)];
        m.edge_y(n, u(s)) = p.y[u(i)];
        const Phases& ph = p.phases[u(i)];
        // The state holds at most MAX_SIDE_PHASES per point while the Pass keeps its full list, so
        // the two can differ at a crowded point.
        const int count = std::min(static_cast<int>(ph.size()), ISOPLETH_MAPPING::MAX_SIDE_PHASES);
        m.edge_phase_count(n, u(s)) = count;
        for (int k = 1; k <= count; ++k) m.edge_phases(u(k), n, u(s)) = ph[u(k - 1)];
    }
}

// Point 6 of 21 gives 5 / 20 = 0.25; the first point gives 0 and the last exactly 1.
double fraction(int n, int count) { return count > 1 ? static_cast<double>(n - 1) / (count - 1) : 0.0; }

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
            // Each test starts at the point where its phase is present. For {1, 3} at point 4 and
            // {3, 5} at point 5, phase 1 is tested with +1 from point 4 and phase 5 with -1 from
            // point 5.
            for (const int q : p.up[u(n - 1)]) tests.push_back({q, 1.0, n});
            for (const int q : p.down[u(n)]) tests.push_back({q, -1.0, n + 1});
        } else {
            // Only the presence of any special phase matters here, so an interval gives at most
            // one test. It starts at point N in either direction.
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
            // The call with phase 0 clears the phase held before, so that t.iz alone is held at
            // zero.
            SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, sc.ierr);
            SET_ZERO_PH_FRACTION(1, t.iz, 0, t.direction, sc.ierr);
            sc.ierr = 0;
            double x = 0.0, y = 0.0;
            side_classes(sc, s, p, n, t.start, line_inset, x, y);
            if (XY_TO_QUANTITIES(x, y)) {
                // The pass's own phases too: the outer sweep of a section has
                // other phases than the inset points (BCC_A2 of Cr-Fe-Nb at the
                // Fe-Nb edge, absent at the inset), and a boundary of one of
                // them was never found there. The primary sweeps read the same
                // lists as the state's.
                std::vector<int> also = p.phases[u(n - 1)];
                // A phase present at both points enters the list twice: {1, 3} and {3, 5} give 1,
                // 3, 3, 5.
                also.insert(also.end(), p.phases[u(n)].begin(), p.phases[u(n)].end());
                NEWISOCLASS_EDGES(s, n, also);
                // The crossing is read before the restore that follows, while the result of the
                // reduced system is still in place. The restore runs after a failed calculation as
                // well, or the next test would begin on a reduced system.
                if (mapper_calculation(REDUCED_CONSTRAINED, true)) stored_crossing(sc, ist, p, n);
                KALVOR_RESTORE_SYSTEM_CLASS_EXT();
            }
            reset_classes(sc);
        }
    }
}

namespace {

// One constrained calculation across the band for IZ on the band line of
// step P, started at AT or at the line's own start; true when it solved
// (the point is then stored in entry IST).
bool band_calculation(Scan& sc, const BandLine& line, int p, int n, int iz, int ist, double direction, const double* at,
                      bool counted) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.direction = direction;
    reset_classes(sc);
    SET_ZERO_PH_FRACTION(1, iz, 0, direction, sc.ierr);
    double la = 0.0, lb = 0.0, x = 0.0, y = 0.0;
    bool solved = false;
    if (line(p, n, la, lb, x, y)) {
        SET_XY_CLASS(-1, 2, la, lb, sc.ierr);
        // AT replaces only the starting point; the line searched is still that of step P.
        if (at != nullptr) x = at[0], y = at[1];
        if (XY_TO_QUANTITIES(x, y)) {
            // The returned value reports the calculation alone. It is true even when store then
            // drops the point as too close to one held or for want of a slot.
            solved = mapper_calculation(counted ? REDUCED_CONSTRAINED : 0, true);
            if (solved) stored_result(sc, ist);
        }
    }
    reset_classes(sc);
    return solved;
}

}  // namespace

// Compares the passes index by index, so point i of OUTER must lie across the band from point i of
// PRIM; surplus points of the longer pass are ignored.
std::vector<Phases> band_differences(const Pass& prim, const Pass& outer) {
    const int n = std::min(prim.size(), outer.size());
    std::vector<Phases> band(u(n));
    for (int i = 0; i < n; ++i) {
        for (const int j : prim.phases[u(i)])
            if (!holds(outer.phases[u(i)], j)) band[u(i)].push_back(j);
        for (const int j : outer.phases[u(i)])
            if (!holds(prim.phases[u(i)], j)) band[u(i)].push_back(j);
    }
    return band;
}

std::vector<BandRuns> band_runs(const Pass& prim, const std::vector<Phases>& band, int phases) {
    const int n = static_cast<int>(band.size());
    const int np = std::clamp(phases, 0, ACTIVE_SYSTEM::MAX_PHASES);
    std::vector<BandRuns> runs(u(np + 1));
    // Starts and ends are filled separately, each in the first slot still 0. They pair up because
    // steps are visited in rising order and a run ends before the next begins. A fifth run finds
    // no slot and is ignored.
    const auto first_free = [](BandRuns& r, int BandRun::*field) -> BandRun* {
        for (BandRun& k : r)
            if (k.*field == 0) return &k;
        return nullptr;
    };
    for (int p = 1; p <= n; ++p)
        for (const int j : band[u(p - 1)]) {
            if (j < 1 || j > np) continue;
            BandRuns& r = runs[u(j)];
            // A phase in the band at steps 1 to 3 and at step 7 of 10 gives the runs 1-3 and 7-7;
            // the second, a single step, is not searched.
            if (p == 1) r[0].start = 1;
            if (p > 1 && p < n && !holds(band[u(p - 2)], j))
                if (BandRun* k = first_free(r, &BandRun::start)) k->start = p;
            if (p < n && !holds(band[u(p)], j))
                if (BandRun* k = first_free(r, &BandRun::end)) k->end = p;
            // A run reaching the last step has no later step to close it, so it ends here. The
            // start test above stops before N, so a phase standing at N alone also takes its start
            // here.
            if (p == n)
                if (BandRun* k = first_free(r, &BandRun::end)) {
                    k->end = n;
                    if (k->start == 0) k->start = n;
                }
        }
    // An end where the phase also changes along PRIM is left to the
    // crossing search of PRIM; the ends at the first and last step never are.
    const int np_prim = prim.size();
    // For a run from 4 to 9, the end test looks at the interval 9-10 and the start test at 3-4. up
    // and down are both consulted, since the phase may appear or vanish along PRIM.
    const auto lost_at = [&](int j, int e, int b) {
        const bool end_crosses =
            e >= 2 && e <= np_prim - 1 && (holds(prim.up[u(e - 1)], j) || holds(prim.down[u(e)], j));
        const bool start_crosses =
            b >= 2 && b <= np_prim - 1 && (holds(prim.down[u(b - 1)], j) || holds(prim.up[u(b - 2)], j));
        return end_crosses || start_crosses;
    };
    // A change at one end closes the whole run, so its other end is not searched either.
    for (int j = 1; j <= np; ++j)
        for (BandRun& r : runs[u(j)])
            if (lost_at(j, r.end, r.start)) r.open = false;
    return runs;
}

void band_step(Scan& sc, const Pass& prim, const Pass& outer, const BandForm& form) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const int n = std::min(prim.size(), outer.size());
    const std::vector<BandRuns> runs = band_runs(prim, band_differences(prim, outer), ACT_NO_OF_PHASES());
    // The ends of every run searched.
    for (int j = 1; j < static_cast<int>(runs.size()); ++j)
        for (const BandRun& r : runs[u(j)]) {
            if (!r.searched()) continue;
            const int iz = zero_phase_for(j);
            for (const int p : {r.start, r.end}) {
                if (p < 1) continue;
                m.iz = iz;
                const int ist = entry_of(sc, iz);
                band_calculation(sc, form.line, p, n, iz, ist, 0.0, nullptr, true);
            }
        }
    // The probe: at every third step from the inner to the outer point.
    std::vector<BandPhase> hidden;
    // Consecutive sub-points run from PRIM (f = 0) to OUTER (f = 1), and the first one where a
    // phase is met becomes its start.
    for (int p = 1; p <= n; p += BAND_SAMPLE_EVERY) {
        const auto i = u(p - 1);
        for (int k = 1; k <= form.sub_points; ++k) {
            const double f = fraction(k, form.sub_points);
            const double x = prim.x[i] + f * (outer.x[i] - prim.x[i]), y = prim.y[i] + f * (outer.y[i] - prim.y[i]);
            for (const int q : phases_at(sc, x, y, false)) {
                if (holds(prim.phases[i], q) || holds(outer.phases[i], q)) continue;
                if (std::any_of(hidden.begin(), hidden.end(), [q](const BandPhase& b) { return b.phase == q; })) continue;
                if (static_cast<int>(hidden.size()) >= form.max_phases) {
                    if (!sc.band_reported) listing_line(form.full_text);
                    sc.band_reported = true;
                    // Probing goes on after the list is full, but nothing more is added; the
                    // message appears once a scan, not once a side.
                    continue;
                }
                hidden.push_back({q, x, y, p});
            }
        }
    }
    // The hidden phases, from where they were met: +1, then -1 unless that failed.
    for (const BandPhase& b : hidden) {
        const int iz = zero_phase_for(b.phase);
        m.iz = iz;
        const int ist = entry_of(sc, iz);
        const double at[2] = {b.x, b.y};
        // The entry was looked up once for both directions, so the second point joins the one
        // stored by the first.
        for (const double direction : {1.0, -1.0})
            if (!band_calculation(sc, form.line, b.point, n, iz, ist, direction, at, false)) break;
    }
}

void begin(Scan& sc, bool restart) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.direction = 0.0;
    m.reduced_phases = KV_TRUE;
    m.edge_scan_start_time = GET_CPU_TIME();
    // With istmax = 12 and no RESTART, new entries begin at 13. The clamp keeps a bad istmax from
    // placing nextst outside the table; a full table gives 751, which entry_of refuses.
    sc.nextst = restart ? 1 : std::clamp(m.istmax, 0, ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) + 1;
    for (int s = 1; s <= ISOPLETH_MAPPING::EDGE_POINT_LISTS; ++s) m.edge_point_count(u(s)) = 0;
    reset_statistics();
    // The interior starts that follow the edge lines begin afresh.
    m.missed_phase_passes = 20;
    m.one_way = KV_FALSE;
    m.check_candidates = KV_TRUE;
    clear_label_records();
}

void finish(Scan& sc, std::int32_t& nfound) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // A name left at nextst without a point falls outside the count and so is no entry.
    m.istmax = sc.nextst - 1;
    nfound = m.istmax;
    // The summary must be written before the statistics are zeroed, or its records would show only
    // zeros.
    write_summary();
    reset_statistics();
    SET_XY_CLASS(1, 1, 0.0, 1.0, sc.ierr);
    sc.ierr = 0;
}

// sides(0, 3) gives 1, 2, 3. A single SIDE is passed through without being compared with LAST, so
// the caller must give one that exists.
std::vector<int> sides(int side, int last) {
    std::vector<int> out;
    if (side == 0)
        for (int s = 1; s <= last; ++s) out.push_back(s);
    else out.push_back(side);
    return out;
}


}  // namespace kv::edge_engine
