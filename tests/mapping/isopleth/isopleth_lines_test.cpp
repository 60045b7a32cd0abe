// The lines of Cr-Fe-Nb isopleths (tests/minimiser/data/crfenb.mpi, x(Nb)
// fixed, x(Cr) along the axis either way, 800 to 1800 K) mapped by the
// driver as application 14 maps them, at 25, 50 and 100 steps: no step of a
// line leaps across the diagram, the BCC_A2 boundaries at 800 and 1000 K lie
// where cold single equilibria put them, and the LAVES_C14 + SIGMA field
// inside the SIGMA dome is drawn whole, both branches and its top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/library_accessors.h"
#include "mapping/isopleth/driver_run_support.h"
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
        reset_isopleth_mapping();
        install_layer_hooks();
        load_system("minimiser/data/crfenb.mpi", 800.0, {0.4, 0.6 - s.nb, s.nb}, 1);
        const Group fe{"FE_SIDE", {0.0, 1.0 - s.nb, s.nb}}, cr{"CR_SIDE", {1.0 - s.nb, 0.0, s.nb}};
        define_groups(s.cr_rising ? std::vector<Group>{fe, cr} : std::vector<Group>{cr, fe}, 1, 2, s.steps);
        stored_range(800.0, 1800.0);
        run_driver(14);
        std::vector<Curve> curves;
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        for (int c = 1; c <= m.icurvemax; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            if (m.zph(uc) <= 0) continue;  // the sticks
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
        return PHASE_STABLE(phase) == 1;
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

}  // namespace
}  // namespace kv::test
