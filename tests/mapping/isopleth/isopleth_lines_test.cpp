// The lines of Cr-Fe-Nb isopleths (tests/minimiser/data/crfenb.mpi, x(Nb)
// fixed, x(Cr) along the axis either way, 800 to 1800 K) mapped by the
// driver as application 14 maps them, at 20 to 100 steps: no step of a
// line leaps across the diagram, the BCC_A2 boundaries at 800 and 1000 K lie
// where cold single equilibria put them, the LAVES_C14 + SIGMA field inside
// the SIGMA dome is drawn whole, both branches and its top, also at 20
// steps, and a boundary left out of the lines is found on the grid of
// single equilibria.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/text_file_test_support.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/library_accessors.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/driver_run_support.h"
#include "mapping/isopleth/interior_starts.h"
#include "mapping/isopleth/isopleth_setup.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/result_file_curves.h"
#include "mapping/isopleth/trace_lines.h"
#include "minimiser/calculation_state.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

using Point = std::pair<double, double>;

/// A mapped curve: its line, its phase, its two sides (sorted phase
/// numbers) and its points (diagram fractions).
struct Curve {
    int line = 0, phase = 0;
    std::vector<int> hi, lo;
    std::vector<Point> points;
};

/// An isopleth of the checks: x(Nb) and the direction of the axis.
struct Isopleth {
    double nb;
    bool cr_rising;
    int steps;
};

class IsoplethLines : public DriverRunTest {
protected:
    /// The isopleth mapped; its curves as the tables hold them.
    std::vector<Curve> mapped(const Isopleth& s) {
        const Group fe{"FE_SIDE", {0.0, 1.0 - s.nb, s.nb}}, cr{"CR_SIDE", {1.0 - s.nb, 0.0, s.nb}};
        return mapped_system("minimiser/data/crfenb.mpi", {0.4, 0.6 - s.nb, s.nb},
                             s.cr_rising ? std::vector<Group>{fe, cr} : std::vector<Group>{cr, fe}, s.steps, 800.0, 1800.0);
    }

    /// The isopleth of FILE (under tests/) from the first group to the
    /// second in STEPS steps, LOW to HIGH K, started from AMOUNTS at LOW.
    std::vector<Curve> mapped_system(const char* file, const std::vector<double>& amounts, const std::vector<Group>& groups,
                                     int steps, double low, double high) {
        reset_isopleth_mapping();
        install_layer_hooks();
        load_system(file, low, amounts, 1);
        define_groups(groups, 1, 2, steps);
        stored_range(low, high);
        run_driver(14);
        return tabled_curves();
    }

    /// The curves of the tables (the sticks left out).
    std::vector<Curve> tabled_curves() {
        std::vector<Curve> curves;
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        for (int c = 1; c <= m.icurvemax; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            if (m.zph(uc) <= 0) continue;  // the sticks
            if (m.jpointmax(uc) < m.jpointmin(uc)) continue;  // not written
            Curve k;
            k.line = m.line(uc);
            k.phase = m.zph(uc);
            for (int j = 1; j <= m.jhimax(uc); ++j) k.hi.push_back(m.iphhi(uc, static_cast<std::size_t>(j)));
            for (int j = 1; j <= m.jlomax(uc); ++j) k.lo.push_back(m.iphlo(uc, static_cast<std::size_t>(j)));
            std::sort(k.hi.begin(), k.hi.end());
            std::sort(k.lo.begin(), k.lo.end());
            for (int j = m.jpointmin(uc); j <= m.jpointmax(uc); ++j)
                k.points.emplace_back(m.xpoint(uc, static_cast<std::size_t>(j)), m.tpoint(uc, static_cast<std::size_t>(j)));
            curves.push_back(k);
        }
        dx_ = m.dx;
        dt_ = m.dt;
        return curves;
    }

    static int phase_named(const char* name) {
        for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j)
            if (ACT_PHASE_NAME(j).trimmed() == name) return j;
        return 0;
    }

    /// PHASE is present in the cold equilibrium of both stages at the
    /// diagram point (X, Y): started from the program's own point, not from
    /// anything the mapper computed.
    static bool present_cold(int phase, double x, double y) {
        const std::vector<int> stable = stable_cold(x, y);
        return std::find(stable.begin(), stable.end(), phase) != stable.end();
    }

    /// The phases stable in the cold equilibrium of both stages at (X, Y),
    /// in order.
    static std::vector<int> stable_cold(double x, double y) {
        std::int32_t ierr = 0;
        SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
        SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
        EXPECT_TRUE(XY_TO_QUANTITIES(x, y));
        calculation_state().PRVSOL = KV_FALSE;
        const int stages = STAGES_REQUIRED();
        SET_STAGES_REQUIRED(0);
        SGMCC0();
        SET_STAGES_REQUIRED(stages);
        const int status = calculation_conditions().S1STATUS;
        EXPECT_TRUE(status == 0 || status == 6) << x << " " << y;
        std::vector<int> stable;
        for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j)
            if (PHASE_STABLE(j) == 1) stable.push_back(j);
        return stable;
    }

    /// Where PHASE appears or vanishes along the level Y between X0 and
    /// X1, by cold equilibria 0.01 apart, each change bisected to 1e-5.
    static std::vector<double> cold_boundaries(int phase, double y, double x0, double x1) {
        std::vector<double> found;
        double a = x0;
        bool pa = present_cold(phase, a, y);
        for (double b = x0 + 0.01; b <= x1 + 1e-9; b += 0.01) {
            const bool pb = present_cold(phase, b, y);
            if (pb != pa) {
                double lo = b - 0.01, hi = b;
                while (hi - lo > 1e-5) {
                    const double mid = (lo + hi) / 2.0;
                    (present_cold(phase, mid, y) == pa ? lo : hi) = mid;
                }
                found.push_back((lo + hi) / 2.0);
            }
            a = b;
            pa = pb;
        }
        return found;
    }

    /// Where the lines of PHASE (their curves joined in order) cross the
    /// level Y, or end on it.
    static std::vector<double> mapped_crossings(const std::vector<Curve>& curves, int phase, double y) {
        std::vector<double> xs;
        for (const auto& [line, points] : lines_of_phase(curves, phase)) {
            for (std::size_t k = 0; k < points.size(); ++k) {
                const Point& p = points[k];
                if (p.second == y) xs.push_back(p.first);
                if (k + 1 == points.size()) continue;
                const Point& q = points[k + 1];
                if ((p.second - y) * (q.second - y) < 0.0)
                    xs.push_back(p.first + (q.first - p.first) * (y - p.second) / (q.second - p.second));
            }
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    /// The lines of PHASE: each line's points in the order traced.
    static std::vector<std::pair<int, std::vector<Point>>> lines_of_phase(const std::vector<Curve>& curves, int phase) {
        std::vector<std::pair<int, std::vector<Point>>> lines;
        for (const Curve& c : curves) {
            if (phase != 0 && c.phase != phase) continue;
            if (lines.empty() || lines.back().first != c.line) lines.push_back({c.line, {}});
            lines.back().second.insert(lines.back().second.end(), c.points.begin(), c.points.end());
        }
        return lines;
    }

    /// No step of a line is longer than 2.5 steps in x or in y (a point of
    /// the line is at most 1.5 steps away in its free coordinate, 3 for a
    /// candidate of too large a slope).
    void expect_no_leap(const std::vector<Curve>& curves) const {
        ASSERT_GT(curves.size(), 20u);
        int steps = 0;
        for (const auto& [line, points] : lines_of_phase(curves, 0))
            for (std::size_t k = 0; k + 1 < points.size(); ++k, ++steps) {
                const Point &p = points[k], &q = points[k + 1];
                const double along = std::max(std::fabs(q.first - p.first) / dx_, std::fabs(q.second - p.second) / dt_);
                EXPECT_LE(along, 2.5) << "line " << line << ": (" << p.first << ", " << p.second << ") to (" << q.first
                                      << ", " << q.second << ")";
            }
        EXPECT_GT(steps, 150);
    }

    /// No line holds more than one point (after its first, which the two
    /// halves of a line share) within a tenth of a step of a curve of an
    /// earlier line of its boundary (zero phase and sides, either way
    /// round): a line that reaches a line drawn before ends where it meets
    /// it.
    void expect_no_retraced_line(const std::vector<Curve>& curves) const {
        // The distance of P from the piece A-B, in steps.
        const auto distance = [&](const Point& p, const Point& a, const Point& b) {
            const double px = p.first / dx_, py = p.second / dt_, ax = a.first / dx_, ay = a.second / dt_;
            const double ux = b.first / dx_ - ax, uy = b.second / dt_ - ay, l = ux * ux + uy * uy;
            const double t = l > 0.0 ? std::clamp(((px - ax) * ux + (py - ay) * uy) / l, 0.0, 1.0) : 0.0;
            return std::hypot(px - ax - t * ux, py - ay - t * uy);
        };
        const auto same_boundary = [](const Curve& c, const Curve& d) {
            return d.phase == c.phase && ((d.hi == c.hi && d.lo == c.lo) || (d.hi == c.lo && d.lo == c.hi));
        };
        std::map<int, int> on_earlier;
        std::map<int, std::vector<bool>> on_own;
        std::map<int, bool> first_seen;
        // Each line's points so far in the order traced, with their curves
        // and their distance along the line (steps).
        struct Traced {
            Point at;
            const Curve* curve;
            double along;
        };
        std::map<int, std::vector<Traced>> traced;
        for (const Curve& c : curves)
            for (const Point& p : c.points) {
                std::vector<Traced>& own = traced[c.line];
                const double along = own.empty() ? 0.0
                                                 : own.back().along + std::hypot((p.first - own.back().at.first) / dx_,
                                                                                 (p.second - own.back().at.second) / dt_);
                // On its own pieces of its boundary two steps or more back.
                bool on_itself = false;
                for (std::size_t j = 0; j + 1 < own.size() && along - own[j + 1].along >= 2.0 && !on_itself; ++j)
                    on_itself = same_boundary(c, *own[j + 1].curve) && distance(p, own[j].at, own[j + 1].at) <= 0.1;
                on_own[c.line].push_back(on_itself);
                own.push_back({p, &c, along});
                if (!first_seen[c.line]) {
                    first_seen[c.line] = true;
                    continue;
                }
                bool on = false;
                for (const Curve& d : curves) {
                    if (on || d.line >= c.line || !same_boundary(c, d)) continue;
                    for (std::size_t j = 0; j < d.points.size() && !on; ++j)
                        on = distance(p, d.points[j], d.points[std::min(j + 1, d.points.size() - 1)]) <= 0.1;
                }
                on_earlier[c.line] += on ? 1 : 0;
            }
        for (const auto& [line, points] : on_earlier) EXPECT_LE(points, 1) << "line " << line;
        // A line that comes round onto its own beginning ends there: of
        // its last points, only the one where it meets itself lies on it.
        for (const auto& [line, on] : on_own) {
            std::size_t tail = 0;
            while (tail < on.size() && on[on.size() - 1 - tail]) ++tail;
            EXPECT_LE(tail, 1u) << "line " << line << " ends along itself";
        }
    }

    double dx_ = 0.0, dt_ = 0.0;
};

TEST_F(IsoplethLines, NoStepOfALineLeapsAcrossTheDiagram) {
    // At 25 steps the line of the LAVES_C14 + SIGMA field stepped from
    // 1050 K to the liquidus at 1779.8 K, and the other way's too. The
    // isopleth of x(Nb) = 0.05 with x(Cr) rising is checked with its field.
    for (const Isopleth& s : {Isopleth{0.05, false, 25}, Isopleth{0.05, false, 50}, Isopleth{0.02, true, 25}}) {
        SCOPED_TRACE("x(Nb) " + std::to_string(s.nb) + (s.cr_rising ? ", Cr rising, " : ", Cr falling, ") +
                     std::to_string(s.steps) + " steps");
        expect_no_leap(mapped(s));
    }
}

TEST_F(IsoplethLines, TheLavesSigmaFieldIsWholeAtEveryNumberOfSteps) {
    // Inside the SIGMA dome of x(Nb) = 0.05 a LAVES_C14 + SIGMA field lies
    // between two BCC_A2 branches that meet at its top near 1102 K. At 50
    // and 25 steps the left branch was lost: the line's first point
    // probed with the direction of the line before it, gave up, and its
    // next point lay on the right branch.
    for (const int n : {25, 50, 100}) {
        SCOPED_TRACE(std::to_string(n) + " steps");
        const std::vector<Curve> curves = mapped({0.05, true, n});
        // At 50 steps the line stepped from (x(Cr) 0.3947, 1100 K) to the
        // liquidus at 1753.9 K.
        expect_no_leap(curves);
        const int bcc = phase_named("BCC_A2"), laves = phase_named("LAVES_C14"), sigma = phase_named("SIGMA");
        ASSERT_TRUE(bcc != 0 && laves != 0 && sigma != 0);
        // The boundaries at 800 and 1000 K: the mapped ones where the cold
        // equilibria put them, within a quarter of a step in x.
        for (const double y : {0.0, 0.2}) {
            const std::vector<double> cold = cold_boundaries(bcc, y, 0.3, 0.6);
            ASSERT_EQ(cold.size(), 2u) << y;
            std::vector<double> traced = mapped_crossings(curves, bcc, y);
            traced.erase(std::remove_if(traced.begin(), traced.end(), [](double x) { return x < 0.3 || x > 0.6; }),
                         traced.end());
            ASSERT_EQ(traced.size(), 2u) << y;
            for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(traced[k], cold[k], 0.25 * dx_) << y;
        }
        // The field's two sides, and its line over the top: one line from
        // the 800 K edge to the 800 K edge.
        std::vector<int> inside{laves, sigma}, outside{laves, sigma, bcc};
        std::sort(inside.begin(), inside.end());
        std::sort(outside.begin(), outside.end());
        std::vector<Point> field;
        int line = 0;
        for (const Curve& c : curves) {
            const bool sides = (c.hi == inside && c.lo == outside) || (c.hi == outside && c.lo == inside);
            if (c.phase != bcc || !sides) continue;
            if (line == 0) line = c.line;
            EXPECT_EQ(c.line, line);
            field.insert(field.end(), c.points.begin(), c.points.end());
        }
        ASSERT_GT(field.size(), 6u);
        EXPECT_EQ(field.front().second, 0.0);
        EXPECT_EQ(field.back().second, 0.0);
        const Point top = *std::max_element(field.begin(), field.end(),
                                            [](const Point& a, const Point& b) { return a.second < b.second; });
        // Above 1100 K, and 1 K above it BCC_A2 is back: the top of the field.
        EXPECT_GT(top.second, 0.3);
        EXPECT_FALSE(present_cold(bcc, top.first, top.second - 0.001));
        EXPECT_TRUE(present_cold(bcc, top.first, top.second + 0.001));
    }
}

TEST_F(IsoplethLines, TheLavesSigmaFieldIsDrawnAtTwentySteps) {
    // x(Nb) = 0.02: at 20 steps the LAVES_C14 + SIGMA field inside the
    // SIGMA dome was one point at 800 K; the grid of single equilibria
    // finds it.
    const std::vector<Curve> curves = mapped({0.02, true, 20});
    const int bcc = phase_named("BCC_A2");
    ASSERT_NE(bcc, 0);
    // At 1000 K the field between its two BCC_A2 boundaries, where cold
    // single equilibria bisect them, within a quarter of a step.
    const std::vector<double> cold = cold_boundaries(bcc, 0.2, 0.38, 0.52);
    ASSERT_EQ(cold.size(), 2u);
    EXPECT_GT(cold[1] - cold[0], 0.03);
    std::vector<double> traced = mapped_crossings(curves, bcc, 0.2);
    traced.erase(std::remove_if(traced.begin(), traced.end(), [](double x) { return x < 0.38 || x > 0.52; }), traced.end());
    ASSERT_EQ(traced.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(traced[k], cold[k], 0.25 * dx_);
}

TEST_F(IsoplethLines, AMissingBoundaryIsStartedFromTheGrid) {
    // x(Nb) = 0.05 at 25 steps: a run drew the right branch of the
    // LAVES_C14 + SIGMA field from 1075 K up only, open at 1000 and 800 K.
    // Its curves below 1075 K taken out of the tables, the interior starts
    // find it on the diagram's grid of single equilibria and trace it again.
    std::vector<Curve> curves = mapped({0.05, true, 25});
    const int bcc = phase_named("BCC_A2");
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // The right branch: x above 0.42 (x(Cr) 0.40) and below 1075 K; a
    // curve with a point there goes (the one that comes down the branch
    // from the field's top begins above 1075 K).
    int removed = 0;
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        if (m.zph(uc) != bcc || m.jpointmax(uc) < 1) continue;
        bool right = false;
        for (int j = std::max(m.jpointmin(uc), 1); j <= m.jpointmax(uc); ++j) {
            const auto uj = static_cast<std::size_t>(j);
            right = right || (m.xpoint(uc, uj) > 0.42 && m.xpoint(uc, uj) < 0.5 && m.tpoint(uc, uj) < 0.275);
        }
        if (!right) continue;
        m.jpointmax(uc) = 0;
        ++removed;
    }
    ASSERT_GT(removed, 0);
    for (const double y : {0.0, 0.2}) {
        std::vector<double> traced = mapped_crossings(tabled_curves(), bcc, y);
        EXPECT_EQ(std::count_if(traced.begin(), traced.end(), [](double x) { return x > 0.42 && x < 0.5; }), 0) << y;
    }
    // The interior starts and their lines, as the driver follows them.
    for (int start = 0; start < 50; ++start) {
        std::int32_t status = 0, ist = 0, j = 0;
        NEWNEWISOPART6(0, status, ist, j);
        if (status != NEW_START_ENTRY) break;
        std::int32_t first = 0, iz = 0;
        float x = 0.0f, y = 0.0f;
        NEWISOFIRSTPOINT(ist, j, 2, first, x, y, iz);
        if (first != LINE_STARTED) continue;
        int last = 0;
        follow_isopleth_line([&](int status) { last = status; });
        if (last != NEXT_LINE_ENDED_INSIDE) continue;
        // Its other half from its start, as the driver follows it.
        std::int32_t restart = 0;
        NEWISORESTARTPOINT(restart, x, y);
        if (restart != LINE_RESTARTED) continue;
        m.closure_skip = KV_TRUE;
        follow_isopleth_line();
    }
    curves = tabled_curves();
    for (const double y : {0.0, 0.2}) {
        const std::vector<double> cold = cold_boundaries(bcc, y, 0.3, 0.6);
        ASSERT_EQ(cold.size(), 2u) << y;
        std::vector<double> traced = mapped_crossings(curves, bcc, y);
        traced.erase(std::remove_if(traced.begin(), traced.end(), [](double x) { return x < 0.42 || x > 0.5; }), traced.end());
        ASSERT_FALSE(traced.empty()) << y;
        EXPECT_NEAR(traced.front(), cold[1], 0.25 * dx_) << y;
    }
}

TEST_F(IsoplethLines, ALineRoundAGroupOfSmallFieldsIsWrittenOnce) {
    // Al-Mg-Si at x(Si) = 0.10 and 0.05: round the ALMG_UPSILON fields near
    // x(Mg) 0.5 and 700 to 722 K the curves hold a point or two each (the
    // node refinement adds the rest), the closure test from the third
    // point of a curve on never ran, and at 20 steps two lines wrote 169
    // and 138 curves that repeated their points up to 18 times, until the
    // pass limit ended them with a curve of no point; at 70 steps the whole
    // file had 116 curves. Then a line that went round its field through
    // its first point still had its other half go round it again the other
    // way, and lines the grid started beside a coarse line's chord went on
    // along that line after they met it: at 20 steps 109 and 128 curves
    // against 99 and 108 at 70. The file a reader gets: every curve record
    // holds a point, none is written twice, no point of a boundary (zero
    // phase and sides) more than twice (the start two halves of a line
    // share), no line runs on along a line drawn before of its boundary
    // beyond the point where it meets it, and the coarse run writes no more
    // curves than the fine one. At x(Si) 0.08 and 20 steps the ALMG_UPSILON
    // line came round through its first point and went on along its own
    // first curves for four more, and a line the grid started between two
    // nodes of the ALMG_BETA line met that line at its first step and went
    // on along it: 104 curves against 100 at 70 steps. No line ends
    // along its own first points either.
    struct Cut {
        double si;
        std::vector<double> start;
    };
    for (const Cut& cut : {Cut{0.10, {0.6, 0.3, 0.1}}, Cut{0.05, {0.6, 0.35, 0.05}}, Cut{0.08, {0.6, 0.32, 0.08}}}) {
        const Group al{"AL", {1.0 - cut.si, 0.0, cut.si}}, mg{"MG", {0.0, 1.0 - cut.si, cut.si}};
        std::map<int, std::size_t> records;
        for (const int steps : {20, 70}) {
            SCOPED_TRACE("x(Si) " + std::to_string(cut.si) + ", " + std::to_string(steps) + " steps");
            const std::vector<Curve> tabled = mapped_system("mapping/data/almgsi.mpi", cut.start, {al, mg}, steps, 600.0, 1200.0);
            expect_no_retraced_line(tabled);
            const std::vector<FileCurve> file = file_curves(lines_of(read_file("def.iso")));
            ASSERT_GT(file.size(), 50u);
            records[steps] = file.size();
            using Key = std::tuple<std::string, std::vector<int>, std::vector<int>>;
            const auto sides = [](const FileCurve& c) {
                std::vector<int> a = c.hi, b = c.lo;
                if (b < a) std::swap(a, b);
                return Key{c.phase, a, b};
            };
            std::map<std::tuple<Key, long, long>, int> written;
            for (std::size_t k = 0; k < file.size(); ++k) {
                const FileCurve& c = file[k];
                EXPECT_FALSE(c.points.empty()) << "curve " << k + 1;
                for (std::size_t i = 0; i < k; ++i) {
                    const FileCurve& d = file[i];
                    if (sides(c) != sides(d) || c.points.size() != d.points.size()) continue;
                    bool same = true;
                    for (std::size_t p = 0; p < c.points.size() && same; ++p)
                        same = std::fabs(c.points[p].first - d.points[p].first) < 1e-4 &&
                               std::fabs(c.points[p].second - d.points[p].second) < 1e-4;
                    EXPECT_FALSE(same) << "curve " << k + 1 << " repeats curve " << i + 1;
                }
                for (const Point& p : c.points)
                    ++written[{sides(c), std::lround(p.first * 1e4), std::lround(p.second * 1e4)}];
            }
            int most = 0;
            for (const auto& [point, times] : written) most = std::max(most, times);
            EXPECT_LE(most, 2);
        }
        EXPECT_LE(records[20], records[70]) << "x(Si) " << cut.si;
    }
}

TEST_F(IsoplethLines, ABoundaryUpToALineOfThreePhasesIsDrawnWhole) {
    // Al-Mg-Si at 20 steps: the AL12MG17 boundary rises at nearly fixed
    // x(Mg) from 600 K to the line of three phases near 673 K. A chord that
    // passes a node is not judged at its middle; taken unprobed, a chord
    // of 1.4 steps from 638 K leapt past the node onto another boundary of
    // the phase 0.07 along, and the boundary below the node was left to
    // one-point curves of the grid. Each level crosses it once, where cold
    // single equilibria put it.
    struct Cut {
        double si, mg_start, x0, x1;
    };
    for (const Cut& cut : {Cut{0.10, 0.3, 0.50, 0.55}, Cut{0.05, 0.35, 0.43, 0.48}}) {
        SCOPED_TRACE("x(Si) " + std::to_string(cut.si));
        const Group al{"AL", {1.0 - cut.si, 0.0, cut.si}}, mg{"MG", {0.0, 1.0 - cut.si, cut.si}};
        const std::vector<Curve> curves =
            mapped_system("mapping/data/almgsi.mpi", {0.6, cut.mg_start, cut.si}, {al, mg}, 20, 600.0, 1200.0);
        const int al12mg17 = phase_named("AL12MG17");
        ASSERT_GT(al12mg17, 0);
        for (const double y : {0.04, 0.08, 0.10}) {
            const std::vector<double> cold = cold_boundaries(al12mg17, y, cut.x0, cut.x1);
            ASSERT_EQ(cold.size(), 1u) << y;
            std::vector<double> traced = mapped_crossings(curves, al12mg17, y);
            traced.erase(std::remove_if(traced.begin(), traced.end(),
                                        [&](double x) { return x < cut.x0 || x > cut.x1; }),
                         traced.end());
            ASSERT_EQ(traced.size(), 1u) << y;
            EXPECT_NEAR(traced.front(), cold.front(), 0.25 * dx_) << y;
        }
    }
}

TEST_F(IsoplethLines, ALineThatClosesBesideItsNodeKeepsTheChordToIt) {
    // Al-Mg-Si at x(Si) = 0.10 and 70 steps: the ALMG_DZETA liquidus rises
    // to a node near x(Mg) 0.59 and 724 K, where the line, come round, met
    // the first point of its other half a tenth of a step away. The curve
    // begun at the node was emptied as a point written before, and with it
    // went the chord from the liquidus to the node: the level just below
    // the node crossed no line of the phase.
    const Group al{"AL", {0.9, 0.0, 0.1}}, mg{"MG", {0.0, 0.9, 0.1}};
    const std::vector<Curve> curves = mapped_system("mapping/data/almgsi.mpi", {0.6, 0.3, 0.1}, {al, mg}, 70, 600.0, 1200.0);
    const int dzeta = phase_named("ALMG_DZETA");
    ASSERT_GT(dzeta, 0);
    const double y = 0.2075;
    const std::vector<double> cold = cold_boundaries(dzeta, y, 0.57, 0.60);
    ASSERT_EQ(cold.size(), 1u);
    std::vector<double> traced = mapped_crossings(curves, dzeta, y);
    traced.erase(std::remove_if(traced.begin(), traced.end(), [](double x) { return x < 0.57 || x > 0.60; }), traced.end());
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NEAR(traced.front(), cold.front(), 0.25 * dx_);
}

TEST_F(IsoplethLines, TheNodeOfACornerIsFoundOnTheBoundaryTheLineFollows) {
    // Al-Mg-Si at x(Si) = 0.10 and 35 steps: the ALMG_DZETA line runs along
    // the line of four phases at 673 K (scaled 0.121) to its corner at
    // x(Mg) 0.52 and turns up the boundary against FCC_A1. The step past the
    // corner found that boundary a step higher, and the node's first extra
    // point, searched at the chord's middle x, came out on the other line of
    // four phases of the field at 700 K (0.166): the corner was never drawn,
    // and the levels below the new point crossed the chord instead of the
    // boundary. The line then came round to its start, so no other half
    // drew what it had left out. Each level crosses the boundary once,
    // where cold single equilibria put it.
    const Group al{"AL", {0.9, 0.0, 0.1}}, mg{"MG", {0.0, 0.9, 0.1}};
    const std::vector<Curve> curves = mapped_system("mapping/data/almgsi.mpi", {0.6, 0.3, 0.1}, {al, mg}, 35, 600.0, 1200.0);
    const int dzeta = phase_named("ALMG_DZETA");
    ASSERT_GT(dzeta, 0);
    const double x0 = 0.51, x1 = 0.535;
    for (const double y : {0.125, 0.14, 0.155}) {
        const std::vector<double> cold = cold_boundaries(dzeta, y, x0, x1);
        ASSERT_EQ(cold.size(), 1u) << y;
        std::vector<double> traced = mapped_crossings(curves, dzeta, y);
        traced.erase(std::remove_if(traced.begin(), traced.end(), [&](double x) { return x < x0 || x > x1; }), traced.end());
        ASSERT_EQ(traced.size(), 1u) << y;
        EXPECT_NEAR(traced.front(), cold.front(), 0.25 * dx_) << y;
    }
}

TEST_F(IsoplethLines, ACoarseIsoplethWritesNoMoreCurvesThanAFineOne) {
    // x(Nb) = 0.05, x(Cr) rising: at 20 steps the file held more curve
    // records than at 70 (36 and 35), the chords of the coarse lines cutting
    // the bends of the boundaries and the grid of single equilibria starting
    // lines beside them.
    std::map<int, std::size_t> records;
    for (const int steps : {20, 70}) {
        mapped({0.05, true, steps});
        records[steps] = file_curves(lines_of(read_file("def.iso"))).size();
    }
    EXPECT_GT(records[70], 20u);
    EXPECT_LE(records[20], records[70]);
}

TEST_F(IsoplethLines, ACoarseLineWritesNoMoreRecordsPerBoundaryPieceThanAFineOne) {
    // x(Nb) = 0.10, x(Cr) rising: at 20 steps the BCC_A2 line over the
    // LAVES_C14 + SIGMA field near x(Cr) 0.37 and the SIGMA line over the
    // dome wrote a piece of one boundary as three records or more where 70
    // steps wrote it as one or two: the node refinement split a curve at
    // each extra point whose chords bent sharply, though the point read the
    // sides of the curve it was split off. A piece: consecutive curves of a
    // line with the same zero phase and the same sides either way round,
    // its sides those single equilibria find on either side of its middle
    // point. The records beyond one per piece come from changes of the
    // roles; the coarse line has no more of them than the fine one.
    std::map<int, int> extra;
    for (const int steps : {20, 70}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        const std::vector<Curve> curves = mapped({0.10, true, steps});
        ASSERT_GT(curves.size(), 20u);
        std::vector<std::vector<const Curve*>> pieces;
        for (std::size_t k = 0; k < curves.size(); ++k) {
            const Curve& c = curves[k];
            const bool same = k > 0 && curves[k - 1].line == c.line && curves[k - 1].phase == c.phase &&
                              ((curves[k - 1].hi == c.hi && curves[k - 1].lo == c.lo) ||
                               (curves[k - 1].hi == c.lo && curves[k - 1].lo == c.hi));
            if (!same) pieces.emplace_back();
            pieces.back().push_back(&c);
        }
        int judged = 0;
        for (const auto& piece : pieces) {
            extra[steps] += static_cast<int>(piece.size()) - 1;
            std::vector<Point> points;
            for (const Curve* c : piece) points.insert(points.end(), c->points.begin(), c->points.end());
            const Curve& c = *piece.front();
            std::vector<int> both;
            std::set_symmetric_difference(c.hi.begin(), c.hi.end(), c.lo.begin(), c.lo.end(), std::back_inserter(both));
            // Pieces of a boundary of the zero phase against one set of
            // phases, long enough to have a middle.
            if (points.size() < 5 || both != std::vector<int>{c.phase}) continue;
            const std::size_t mid = points.size() / 2;
            const Point &p = points[mid], &a = points[mid - 1], &b = points[mid + 1];
            // Across the piece at its middle point, a hundredth of a step each way.
            const double tx = (b.first - a.first) / dx_, ty = (b.second - a.second) / dt_, l = std::hypot(tx, ty);
            ASSERT_GT(l, 0.0);
            const double ox = -ty / l * 0.01 * dx_, oy = tx / l * 0.01 * dt_;
            const std::vector<int> one = stable_cold(p.first + ox, p.second + oy), other = stable_cold(p.first - ox, p.second - oy);
            EXPECT_TRUE((one == c.hi && other == c.lo) || (one == c.lo && other == c.hi))
                << "line " << c.line << " at (" << p.first << ", " << p.second << "): " << testing::PrintToString(one) << " | "
                << testing::PrintToString(other);
            ++judged;
        }
        EXPECT_GT(judged, 8);
    }
    EXPECT_LE(extra[20], extra[70]) << "records beyond one per piece at 20 and 70 steps";
}

TEST_F(IsoplethLines, BothBoundariesOfANarrowCompoundReachItsMaximum) {
    // Cu-Mg from x(Mg) 0 to 1, 700 to 1400 K: the CU2MG field, under 0.01
    // wide, melts congruently near x 0.334 and 1070 K between two LIQUID
    // boundaries. At 50 steps the Mg-rich one stopped at 1034.5 K and a
    // segment at 1017 K crossed the field to the Cu-rich one; at 100 steps
    // stray rungs crossed it. Each end of a drawn segment of LIQUID is put
    // on its boundary by cold single equilibria beside it (LIQUID on the
    // Cu side only: the Cu-rich boundary; on the Mg side only: the Mg-rich
    // one); a segment joins the two only over the top, within a step of
    // the field's maximum, which both reach within a step.
    const double low = 700.0, range = 700.0, delta = 0.0004;
    const Group cu{"CU", {1.0, 0.0}}, mg{"MG", {0.0, 1.0}};
    double top = 0.0, top_x = 0.0;
    for (const int steps : {20, 35, 50, 100}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        const std::vector<Curve> curves = mapped_system("mapping/data/cumg.mpi", {0.8, 0.2}, {cu, mg}, steps, low, 1400.0);
        const int liquid = phase_named("LIQUID"), compound = phase_named("CU2MG");
        ASSERT_TRUE(liquid != 0 && compound != 0);
        if (top == 0.0) {
            // The maximum: the highest temperature at which a point of x
            // 0.331 to 0.337 (0.0005 apart) holds CU2MG alone (the one
            // phase present), bisected to 0.1 K.
            const auto below_top = [&](double y) {
                for (double x = 0.331; x <= 0.337 + 1e-9; x += 0.0005) {
                    if (!present_cold(compound, x, y)) continue;
                    int present = 0;
                    for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j) present += PHASE_STABLE(j) == 1 ? 1 : 0;
                    if (present == 1) return top_x = x, true;
                }
                return false;
            };
            double under = (1050.0 - low) / range, over = (1090.0 - low) / range;
            ASSERT_TRUE(below_top(under));
            ASSERT_FALSE(below_top(over));
            while ((over - under) * range > 0.1) {
                const double mid = 0.5 * (under + over);
                (below_top(mid) ? under : over) = mid;
            }
            ASSERT_TRUE(below_top(under));
            top = under;
            EXPECT_NEAR(top * range + low, 1070.0, 2.0);
        }
        const double step = dt_;
        // The boundary of a point of the field's LIQUID lines above 1000 K:
        // -1 the Cu-rich one, +1 the Mg-rich one, 0 none; within a step of
        // the top, where the two meet, by the side of the top it lies on.
        struct Place {
            int boundary = 0;
            bool near_top = false;
        };
        const auto place = [&](const Point& p) {
            Place at;
            if (p.first < 0.32 || p.first > 0.35 || p.second < (1000.0 - low) / range) return at;
            at.near_top = p.second > top - step;
            if (at.near_top) {
                at.boundary = p.first < top_x ? -1 : 1;
                return at;
            }
            const bool cu_side = present_cold(liquid, p.first - delta, p.second);
            const bool mg_side = present_cold(liquid, p.first + delta, p.second);
            EXPECT_NE(cu_side, mg_side) << "(" << p.first << ", " << p.second * range + low << " K) is on no boundary";
            at.boundary = cu_side && !mg_side ? -1 : mg_side && !cu_side ? 1 : 0;
            return at;
        };
        // The segments as the replot draws them: a curve continues the one
        // before of its line and phase within two steps of its end.
        const double gap = steps > 20 ? 2.0 / steps : 0.1;
        double highest[2] = {0.0, 0.0};
        const Curve* before = nullptr;
        for (const Curve& c : curves) {
            if (c.phase != liquid) continue;
            std::vector<Point> drawn = c.points;
            if (before != nullptr && before->line == c.line) {
                const Point& end = before->points.back();
                if (std::fabs(end.first - drawn.front().first) <= gap && std::fabs(end.second - drawn.front().second) <= gap)
                    drawn.insert(drawn.begin(), end);
            }
            before = &c;
            Place previous;
            for (std::size_t k = 0; k < drawn.size(); ++k) {
                const Place here = place(drawn[k]);
                if (here.boundary != 0) highest[here.boundary > 0] = std::max(highest[here.boundary > 0], drawn[k].second);
                const bool across = k > 0 && here.boundary * previous.boundary < 0 && !here.near_top && !previous.near_top;
                EXPECT_FALSE(across) << "line " << c.line << " crosses the field from (" << drawn[k - 1].first << ", "
                                     << drawn[k - 1].second * range + low << " K) to (" << drawn[k].first << ", "
                                     << drawn[k].second * range + low << " K)";
                previous = here;
            }
        }
        for (const double h : highest) EXPECT_GT(h, top - step) << "the top at " << top * range + low << " K";
    }
}

TEST_F(IsoplethLines, TheGridTakesTheEquilibriumOfLeastGibbsEnergy) {
    // x(Nb) = 0.05 at 810 K and x(Cr) 0.4655: the program's own start
    // finds LAVES_C14 + SIGMA, BCC_A2 left out, where a start from the
    // equilibrium at 800 K and x(Cr) 0.437 (which holds BCC_A2) finds the
    // three phases 40 J lower. The grid's equilibrium is the lower.
    reset_isopleth_mapping();
    install_layer_hooks();
    load_system("minimiser/data/crfenb.mpi", 800.0, {0.4, 0.55, 0.05}, 1);
    define_groups({{"FE_SIDE", {0.0, 0.95, 0.05}}, {"CR_SIDE", {0.95, 0.0, 0.05}}}, 1, 2, 50);
    stored_range(800.0, 1800.0);
    ASSERT_TRUE(NEWISOSETUP_X_T());
    std::int32_t ierr = -1;
    NEWISOSETUP(ierr);
    ASSERT_EQ(ierr, 0);
    const auto holds = [](const GridPoint& p, const char* name) {
        return std::find(p.phases.begin(), p.phases.end(), name) != p.phases.end();
    };
    const GridPoint beside = grid_equilibrium(0.46, 0.0, {});
    ASSERT_TRUE(beside.solved);
    ASSERT_TRUE(holds(beside, "BCC_A2"));
    const GridPoint own = grid_equilibrium(0.49, 0.01, {});
    ASSERT_TRUE(own.solved);
    EXPECT_FALSE(holds(own, "BCC_A2"));
    // The start from BESIDE by itself, independently of the grid's choice.
    ASSERT_TRUE(unconstrained_point_from(0.49, 0.01, std::vector<double>(beside.amounts.begin(), beside.amounts.end())));
    const double warm = system_gibbs_energy();
    const GridPoint best = grid_equilibrium(0.49, 0.01, {&beside});
    ASSERT_TRUE(best.solved);
    EXPECT_TRUE(holds(best, "BCC_A2"));
    EXPECT_TRUE(holds(best, "LAVES_C14") && holds(best, "SIGMA"));
    EXPECT_LT(warm, own.gibbs_energy - 10.0);
    EXPECT_NEAR(best.gibbs_energy, warm, 1e-6 * std::fabs(warm));
}

TEST_F(IsoplethLines, TheLowestRowOfTheGridTakesAPhaseFromTheRowAbove) {
    // x(Nb) = 0.05 at 35 steps (50 steps use the same grid): in the grid's
    // lowest row (810 K) from x(Cr) 0.43 to 0.47 the program's own start
    // left BCC_A2 out, and so did the starts from the points before each
    // in the row (the same set); the row above holds BCC_A2. The run named
    // a boundary "not traced" near x 0.49-0.50 at 810-820 K, where the grid
    // start came out on the drawn BCC_A2 branch.
    mapped({0.05, true, 35});
    EXPECT_EQ(report_untraced_boundaries(), 0);
    const std::vector<std::vector<GridPoint>>& grid = diagram_grid();
    ASSERT_EQ(grid.size(), 50u);
    const GridPoint &p = grid[0][24], &above = grid[1][24];
    ASSERT_NEAR(p.at.x, 0.49, 1e-12);
    ASSERT_NEAR(p.at.y, 0.01, 1e-12);
    ASSERT_TRUE(p.solved && above.solved);
    EXPECT_EQ(p.phases, (std::vector<std::string>{"BCC_A2", "LAVES_C14", "SIGMA"}));
    // Its Gibbs energy is that of the start from the point above, computed
    // here on its own, and below what the program's own start finds.
    ASSERT_TRUE(unconstrained_point_from(0.49, 0.01, std::vector<double>(above.amounts.begin(), above.amounts.end())));
    const double warm = system_gibbs_energy();
    ASSERT_TRUE(unconstrained_point_from(0.49, 0.01, {}));
    const double cold = system_gibbs_energy();
    EXPECT_LT(warm, cold - 10.0);
    EXPECT_NEAR(p.gibbs_energy, warm, 1e-6 * std::fabs(warm));
}

}  // namespace
}  // namespace kv::test
