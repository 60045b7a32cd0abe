#include "mapping/isopleth/stick_extension.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv {

namespace {

/// Neighbouring points of a stick differ by less than this in x, and so do
/// two sticks of one group.
constexpr double SAME_X = 0.001;
/// The side tests lie this far left and right of the stick.
constexpr double SIDE_OFFSET = 0.01;
/// A boundary point must lie above (upward) or below (downward) the end
/// less this to qualify.
constexpr double BELOW_END = 0.01;
/// An extension shorter than this is not appended.
constexpr double LEAST_EXTENSION = 0.001;
/// Ends within this of the top (bottom) edge are not extended up (down).
constexpr double EDGE = 0.001;
constexpr double NONE_FOUND = 1.0e10;
/// Point type of both points of an extension in a triangular section.
constexpr int EXTENSION_POINT_TYPE = 70;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

struct Candidate {
    int curve = 0;
    double x = 0.0;
    bool used = false;
};

struct Stick {
    int curve = 0;
    double x = 0.0, t = 0.0;
};

/// The t of the nearest boundary point found for one common phase.
struct Nearest {
    bool found = false;
    double t = 0.0;
};

class Extension {
public:
    Extension(bool upward, const char* name) : up_(upward), name_(name) {}

    std::int32_t run() {
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        std::int32_t added = 0;
        if (candidates())
            for (const Stick& s : chosen()) {
                const int result = extend(s);
                if (result > 0) added = 1;
                if (result < 0) break;
            }
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        return added;
    }

private:
    ISOPLETH_MAPPING& m_ = isopleth_mapping();
    bool up_;
    const char* name_;
    std::vector<Candidate> cands_;

    double x(int c, int j) const { return m_.xpoint(u(c), u(j)); }
    double t(int c, int j) const { return m_.tpoint(u(c), u(j)); }
    int last_point(int c) const { return std::min(m_.jpointmax(u(c)), ISOPLETH_MAPPING::MAX_CURVE_POINTS); }
    /// The end of curve C a stick is extended from.
    double end_of(int c) const {
        const double a = t(c, m_.jpointmin(u(c))), b = t(c, last_point(c));
        return up_ ? std::max(a, b) : std::min(a, b);
    }
    void full(const char* what) const {
        SET_ERROR(STICK_TABLE_FULL, std::string(name_) + ": " + what + ", no further stick is extended");
    }

    // Curves of three or more points whose middle three share one x and
    // span more than half an x step in y; false when the list is full.
    bool candidates() {
        const int curves = std::clamp(m_.icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES);
        for (int c = 1; c <= curves; ++c) {
            const int j0 = m_.jpointmin(u(c)), j1 = last_point(c);
            if (j0 < 1 || j1 < j0 + 2) continue;
            const int mid = (j0 + j1) / 2;
            m_.jpoint = mid;
            if (!(std::abs(x(c, mid - 1) - x(c, mid)) < SAME_X && std::abs(x(c, mid) - x(c, mid + 1)) < SAME_X &&
                  std::abs(t(c, mid - 1) - t(c, mid + 1)) > 0.5 * m_.dx))
                continue;
            if (static_cast<int>(cands_.size()) == STICK_WORK_ENTRIES) {
                full("more than 100 stick candidates");
                return false;
            }
            cands_.push_back({c, x(c, mid)});
        }
        m_.icurve = curves + 1;
        return true;
    }

    // One stick a group of candidates within SAME_X of its first: the one
    // with the farthest end (the earlier on a tie).
    std::vector<Stick> chosen() {
        std::vector<Stick> out;
        for (std::size_t i = 0; i < cands_.size(); ++i) {
            if (cands_[i].used) continue;
            cands_[i].used = true;
            std::size_t best = i;
            double end = end_of(cands_[i].curve);
            for (std::size_t j = i + 1; j < cands_.size(); ++j) {
                if (cands_[j].used || !(std::abs(cands_[j].x - cands_[i].x) < SAME_X)) continue;
                cands_[j].used = true;
                const double e = end_of(cands_[j].curve);
                if (up_ ? e > end : e < end) best = j, end = e;
            }
            out.push_back({cands_[best].curve, cands_[best].x, end});
        }
        return out;
    }

    // No zero-fraction setting, both axes given.
    static void plain_conditions() {
        std::int32_t ierr = 0;
        SET_ZERO_PH_FRACTION(1, 0, 0, 1.0, ierr);
        SET_XY_CLASS(1, 1, 0.0, 0.0, ierr);
    }

    // Only the initial phases INITIAL take part, with plain conditions.
    static void stick_phases(const std::vector<int>& initial) {
        const int np = std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES);
        for (int k = 1; k <= np; ++k) SET_INIT_PHASE_CLASS(k, 0);
        for (const int k : initial)
            if (k >= 1 && k <= np) SET_INIT_PHASE_CLASS(k, 1);
        mark_phase_map_stale();
        plain_conditions();
    }

    // An equilibrium at (X, Y): 0 solved with status 0, 6 solved with
    // status 6, -1 not solved (also before the start-up, which records 9000).
    static int compute(double xv, double yv) {
        if (!XY_TO_QUANTITIES(xv, yv)) return -1;
        if (!mapper_calculation(0, false)) return -1;
        return calculation_conditions().S1STATUS;
    }

    // Steps 4 to 9 for stick S: 1 a curve appended, 0 none, -1 the curve
    // table is full.
    int extend(const Stick& s) {
        KALVOR_RESTORE_SYSTEM_CLASS_EXT();
        m_.xp = s.x;
        if (up_ ? s.t > 1.0 - EDGE : s.t < EDGE) return 0;
        // The phases on both sides of the stick, once per matching pair.
        const auto c = u(s.curve);
        const int nh = std::clamp(m_.jhimax(c), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
        const int nl = std::clamp(m_.jlomax(c), 0, ISOPLETH_MAPPING::MAX_SIDE_PHASES);
        std::vector<int> alpha;
        for (int h = 1; h <= nh; ++h)
            for (int l = 1; l <= nl; ++l)
                if (m_.iphhi(c, u(h)) == m_.iphlo(c, u(l))) {
                    if (static_cast<int>(alpha.size()) == STICK_WORK_ENTRIES) {
                        full("more than 100 common phases");
                        return -1;
                    }
                    alpha.push_back(m_.iphhi(c, u(h)));
                }
        const int na = static_cast<int>(alpha.size());
        if (na == 0 || (nh == nl && nl == na)) return 0;
        std::vector<int> initial;
        for (const int p : alpha) {
            int set = 0;
            initial.push_back(initial_phase_of_active(p, set));
        }
        // Side tests: a stick whose common phases alone reach equilibrium
        // beside it (status 0) has nothing to carry on.
        stick_phases(initial);
        if (s.x <= 1.0 - EDGE && compute(std::min(1.0, s.x + SIDE_OFFSET), s.t) == 0) return 0;
        if (s.x >= EDGE && compute(std::max(0.0, s.x - SIDE_OFFSET), s.t) == 0) return 0;
        // The nearest boundary point of each common phase beyond the end.
        std::vector<Nearest> near(alpha.size());
        const int curves = std::clamp(m_.icurvemax, 0, ISOPLETH_MAPPING::MAX_CURVES);
        for (std::size_t q = 0; q < alpha.size(); ++q) {
            double best = NONE_FOUND;
            for (int b = 1; b <= curves; ++b) {
                if (m_.zph(u(b)) != alpha[q]) continue;
                for (int j = std::max(1, m_.jpointmin(u(b))); j <= last_point(b); ++j) {
                    const double d = std::abs(x(b, j) - s.x);
                    const bool beyond = up_ ? t(b, j) > s.t - BELOW_END : t(b, j) < s.t - BELOW_END;
                    if (!(d < 2.0 * m_.dx) || !(d < best) || !beyond) continue;
                    best = d;
                    near[q] = {true, t(b, j)};
                }
            }
        }
        double tend = up_ ? NONE_FOUND : -NONE_FOUND;
        int phase = 0;
        for (std::size_t q = 0; q < alpha.size(); ++q)
            if (near[q].found && (up_ ? near[q].t < tend : near[q].t > tend)) tend = near[q].t, phase = alpha[q];
        bool to_edge = false;
        if (phase == 0) {
            // Half-way to the edge: a common phase still present there
            // carries the stick to the edge. A calculation that did not
            // solve leaves no result to read, so nothing is carried.
            KALVOR_RESTORE_SYSTEM_CLASS_EXT();
            plain_conditions();
            if (compute(s.x, up_ ? s.t + 0.5 * (1.0 - s.t) : 0.5 * s.t) < 0) return 0;
            for (const int p : alpha) to_edge = to_edge || PHASE_STABLE(p) == 1;
            if (!to_edge) return 0;
            tend = up_ ? 1.0 : 0.0;
            phase = alpha.front();
        }
        if (!to_edge && !(std::abs(tend - s.t) > LEAST_EXTENSION)) return 0;
        if (m_.icurvemax >= ISOPLETH_MAPPING::MAX_CURVES) {
            full("the curve table is full (750 curves)");
            return -1;
        }
        const auto n = u(++m_.icurvemax);
        m_.line(n) = m_.line(n - 1) + 1;
        m_.zph(n) = -phase;
        m_.jpointmin(n) = 1;
        m_.jpointmax(n) = 2;
        m_.jhimax(n) = m_.jlomax(n) = 1;
        m_.iphhi(n, 1) = m_.iphlo(n, 1) = 0;
        m_.izhi(n) = m_.izlo(n) = KV_FALSE;
        m_.x_stepped(n) = KV_FALSE;
        m_.xpoint(n, 1) = m_.xpoint(n, 2) = s.x;
        m_.tpoint(n, 1) = s.t;
        m_.tpoint(n, 2) = tend;
        if (m_.triangle_shape == 1) m_.pointtype(n, 1) = m_.pointtype(n, 2) = EXTENSION_POINT_TYPE;
        return 1;
    }
};

}  // namespace

void NEWISOSTICKS2(int DUMMY, std::int32_t& ADDED) {
    (void)DUMMY;
    ADDED = Extension(true, "NEWISOSTICKS2").run();
}

void NEWISOSTICKS4(int DUMMY, std::int32_t& ADDED) {
    (void)DUMMY;
    ADDED = Extension(false, "NEWISOSTICKS4").run();
}

}  // namespace kv
