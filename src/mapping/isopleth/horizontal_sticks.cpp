/*
 * Finds the places where a traced isopleth needs a horizontal two-point curve and adds it to the
 * curve table. NEWISOHORSTICKS drives the work: it collects the candidates first, then for each
 * one searches the y of the kink, finds the stick's left and right ends at that y and appends the
 * curve. Curves and points come from the 1-based tables of the shared isopleth_mapping(), with
 * small helpers keeping the ranges inside them. Both search routines run icurve of that state as
 * their loop variable, so its value on entry is lost.
 */
#include "mapping/isopleth/horizontal_sticks.h"

#include <algorithm>
#include <cmath>

#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/stick_searches.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

int held_curves() { return std::clamp(isopleth_mapping().icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES); }

// The first and last point of curve C within the point table.
int first_point(int c) { return std::max(1, isopleth_mapping().jpointmin(u(c))); }
int last_point(int c) { return std::min(isopleth_mapping().jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); }

// Gives 0 for a phase number outside the active system, so a stray entry in a side list never
// becomes the shared phase, which needs a copy number above 0.
int misc(int phase) {
    const ACTIVE_SYSTEM& as = active_system();
    return phase >= 1 && phase <= as.NUMBER_OF_PHASES && phase <= ACTIVE_SYSTEM::MAX_PHASES
               ? as.MISC_COPY_NUMBER(u(phase))
               : 0;
}

// The equilibrium at (X, Y) has PHASE present.
bool present(int phase) { return PHASE_STABLE(phase) == 1; }

// Steps 1.3 and 1.4 for curve C: the shared and the differing phase, or false.
bool phase_pair(int c, int& shared, int& differing) {
    // With the high side {1, 4}, the low side {1} and phase 1 of copy number 2, phase 1 is marked
    // on both sides and becomes shared; 4 is the one unmarked entry and becomes differing. {1, 4}
    // against {1, 5} leaves two unmarked entries and fails.
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto uc = u(c);
    const int nh = std::clamp(m.jhimax(uc), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    const int nl = std::clamp(m.jlomax(uc), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
    bool hi_marked[ISOPLETH_MAPPING::MAX_SIDE_PHASES + 1] = {};
    bool lo_marked[ISOPLETH_MAPPING::MAX_SIDE_PHASES + 1] = {};
    shared = 0;
    for (int i = 1; i <= nh; ++i)
        for (int k = 1; k <= nl; ++k) {
            if (m.iphhi(uc, u(i)) != m.iphlo(uc, u(k))) continue;
            hi_marked[i] = lo_marked[k] = true;
            if (misc(m.iphhi(uc, u(i))) > 0) shared = m.iphhi(uc, u(i));
        }
    if (shared == 0) return false;
    int unmarked = 0;
    for (int i = 1; i <= nh; ++i)
        if (!hi_marked[i]) ++unmarked, differing = m.iphhi(uc, u(i));
    for (int k = 1; k <= nl; ++k)
        if (!lo_marked[k]) ++unmarked, differing = m.iphlo(uc, u(k));
    return unmarked == 1 && misc(differing) <= 1;
}

void listing(const char* text) {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, text);
}

}  // namespace

void NEWISOHORSTICKPOSS(StickCandidateReals& X, StickCandidateReals& YSTART, StickCandidateReals& YLIMIT,
                        StickCandidatePhases& SHARED, StickCandidatePhases& DIFFERING, std::int32_t& N) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    Array1<std::int32_t, MAX_HORIZONTAL_STICK_CANDIDATES> from{};
    N = 0;
    bool dropped = false;
    for (m.icurve = 1; m.icurve <= held_curves(); ++m.icurve) {
        const int c = m.icurve;
        const auto uc = u(c);
        const int j0 = first_point(c), j1 = last_point(c);
        if (!(j1 - j0 > 3) || !(std::abs(m.xpoint(uc, u(j1)) - m.xpoint(uc, u(j0))) >= 0.003)) continue;
        const double xmid = 0.5 * (m.xpoint(uc, u(j0)) + m.xpoint(uc, u(j1)));
        int jm = j0;
        // The point nearest to halfway in x is taken, not the middle index: x values 0.10, 0.12,
        // 0.14, 0.30, 0.50 give xmid 0.30 and the fourth point, where the middle index is the
        // third.
        double nearest = 10.0;
        for (int j = j0; j <= j1; ++j)
            if (std::abs(m.xpoint(uc, u(j)) - xmid) < nearest) nearest = std::abs(m.xpoint(uc, u(j)) - xmid), jm = j;
        int shared = 0, differing = 0;
        if (!phase_pair(c, shared, differing)) continue;
        const double x = m.xpoint(uc, u(jm)), y = m.tpoint(uc, u(jm));
        // present() is asked about the equilibrium just calculated, so each probe must run before
        // its phase tests. For a middle at y 0.50 the probes lie at 0.51 and 0.49, and a probe
        // that returns false drops the candidate.
        if (!stick_point_equilibrium(x, y + 0.01) || !present(shared) || present(differing)) continue;
        if (!stick_point_equilibrium(x, y - 0.01) || !present(shared) || !present(differing)) continue;
        if (N >= MAX_HORIZONTAL_STICK_CANDIDATES) {
            if (!dropped) listing(" ***Horizontal sticks: more than 100 candidates, the rest are dropped");
            dropped = true;
            continue;
        }
        const auto n = u(++N);
        X(n) = x;
        YSTART(n) = y;
        SHARED(n) = shared;
        DIFFERING(n) = differing;
        from(n) = c;
    }
    for (int k = 1; k <= N; ++k) {
        const auto uk = u(k);
        double limit = 0.0;
        for (int c = 1; c <= held_curves(); ++c) {
            if (c == from(uk)) continue;
            for (int j = first_point(c); j < last_point(c); ++j) {
                const double xa = m.xpoint(u(c), u(j)), xb = m.xpoint(u(c), u(j + 1));
                // The half-open test counts a vertex at X once where x rises through it. The
                // height is the mean of the segment's end values, not an interpolation at X: ends
                // at y 0.20 and 0.30 give 0.25 wherever X lies between them.
                if (!(xa < X(uk) && X(uk) <= xb)) continue;
                const double mid = 0.5 * (m.tpoint(u(c), u(j)) + m.tpoint(u(c), u(j + 1)));
                if (mid > limit && mid < YSTART(uk)) limit = mid;
            }
        }
        YLIMIT(uk) = limit;
    }
}

void NEWISOHORSTICKXENDS(double X, double Y, double& XEND1, double& XEND2) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    XEND1 = XEND2 = -1.0;
    const auto left = [&](double xv) {
        if (XEND1 == -1.0 || XEND1 < xv) XEND1 = xv;
    };
    const auto right = [&](double xv) {
        if (XEND2 == -1.0 || XEND2 > xv) XEND2 = xv;
    };
    for (m.icurve = 1; m.icurve <= held_curves(); ++m.icurve) {
        const auto uc = u(m.icurve);
        const int j0 = first_point(m.icurve), j1 = last_point(m.icurve);
        if (!(j1 - j0 > 2)) continue;
        // At least four points are needed to get here, so jm has a neighbour on both sides: points
        // 1 to 4 give jm 2.
        const auto jm = u((j0 + j1) / 2);
        const auto y = [&](std::size_t j) { return m.tpoint(uc, j); };
        if (!(std::abs(y(jm - 1) - y(jm)) < 1.0e-4 && std::abs(y(jm) - y(jm + 1)) < 1.0e-4 && std::abs(y(jm) - Y) < 1.0e-4))
            continue;
        const double xa = std::min(m.xpoint(uc, u(j0)), m.xpoint(uc, u(j1)));
        const double xb = std::max(m.xpoint(uc, u(j0)), m.xpoint(uc, u(j1)));
        if (X < xa) right(xa);
        else left(xb);
    }
    for (m.icurve = 1; m.icurve <= held_curves(); ++m.icurve) {
        const auto uc = u(m.icurve);
        for (int j = first_point(m.icurve); j < last_point(m.icurve); ++j) {
            const double ya = m.tpoint(uc, u(j)), yb = m.tpoint(uc, u(j + 1));
            // The first point of a segment may lie on Y but the last may not, so a curve passing
            // through Y at a vertex is met once: y values 0.4, 0.5, 0.6 with Y 0.5 count only the
            // second segment. Flat segments never count.
            if (!((ya >= Y && Y > yb) || (ya <= Y && Y < yb))) continue;
            const double xc = m.xpoint(uc, u(j));
            if (xc < X) left(xc);
            else right(xc);
        }
    }
    if (XEND1 == -1.0) XEND1 = 0.0;
    if (XEND2 == -1.0) XEND2 = 1.0;
}

void NEWISOHORSTICKS(std::int32_t& ADDED) {
    ADDED = 0;
    StickCandidateReals x{}, ystart{}, ylimit{};
    StickCandidatePhases shared{}, differing{};
    std::int32_t n = 0;
    // The candidates are complete before the first append, so a new stick is never a candidate,
    // while NEWISOHORSTICKXENDS reads the curve table as it has grown by then.
    NEWISOHORSTICKPOSS(x, ystart, ylimit, shared, differing, n);
    for (int k = 1; k <= n; ++k) {
        const auto uk = u(k);
        if (isopleth_mapping().icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) {
            report_full_table("750 curves");
            return;
        }
        std::int32_t species = 0, status = -1;
        double y = 0.0;
        NEWISOHORSTICKT3(shared(uk), species, x(uk), ystart(uk), ylimit(uk), y, status);
        if (status != STICK_Y_FOUND) continue;
        double xend1 = 0.0, xend2 = 0.0;
        NEWISOHORSTICKXENDS(x(uk), y, xend1, xend2);
        if (!append_stick(differing(uk), xend2, y, xend1, y)) return;
        ADDED = 1;
    }
}

}  // namespace kv
