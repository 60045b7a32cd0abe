// The LAVES_C14 + SIGMA field inside the SIGMA dome of Cr-Fe-Nb at x(Nb)
// 0.05 as the isopleth's result file draws it, at numbers of steps and
// directions of the axis no other test maps: narrow at its bottom (0.005 of
// x(Cr) at 800 K) and near its top (1102 K), it is bounded by two BCC_A2
// lines of the same sides, and every level through it is to cross exactly
// those two, where single equilibria put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "interface/calculation_entry.h"
#include "interface/library_accessors.h"
#include "mapping/isopleth/driver_run_support.h"
#include "mapping/isopleth/result_file_curves.h"
#include "minimiser/calculation_state.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

constexpr double NB = 0.05;

class NarrowFieldBoundaries : public DriverRunTest {
protected:
    /// BCC_A2 in the equilibrium of x(Cr) XCR at T K, from the program's
    /// own start (nothing the mapper computed).
    static bool bcc_at(double xcr, double t) {
        SET_TEMPERATURE(t);
        SET_COMPONENT_AMOUNT(1, xcr);
        SET_COMPONENT_AMOUNT(2, 1.0 - NB - xcr);
        SET_COMPONENT_AMOUNT(3, NB);
        calculation_state().PRVSOL = KV_FALSE;
        SGMCC0();
        for (int k = 1; k <= ACT_NO_OF_PHASES(); ++k)
            if (ACT_PHASE_NAME(k).trimmed() == "BCC_A2") return PHASE_STABLE(k) == 1;
        return false;
    }

    /// The x(Cr) between 0.36 and 0.47 at which BCC_A2 appears or vanishes at
    /// T K: a scan 0.005 apart, each change halved to 1e-5.
    static std::vector<double> bcc_boundaries(double t) {
        std::vector<double> found;
        bool before = bcc_at(0.36, t);
        for (double x = 0.365; x < 0.4701; x += 0.005) {
            const bool now = bcc_at(x, t);
            if (now == before) continue;
            double a = x - 0.005, b = x;
            while (b - a > 1e-5) ((bcc_at(0.5 * (a + b), t) == before) ? a : b) = 0.5 * (a + b);
            found.push_back(0.5 * (a + b));
            before = now;
        }
        return found;
    }

    /// The x(Cr) at which the BCC_A2 lines of def.iso (each line's points in
    /// the order stored) cross the level T or end on it, between 0.36 and
    /// 0.47. The axis runs from x(Cr) 0 when CR_RISING, else from 1 - x(Nb).
    static std::vector<double> drawn_crossings(double t, bool cr_rising) {
        std::vector<std::pair<int, Polyline>> lines;
        for (const FileCurve& c : file_curves(kvtest::lines_of(kvtest::read_file("def.iso")))) {
            if (c.phase != "BCC_A2") continue;
            if (lines.empty() || lines.back().first != c.line) lines.push_back({c.line, {}});
            lines.back().second.insert(lines.back().second.end(), c.points.begin(), c.points.end());
        }
        const double y = (t - 800.0) / 1000.0;
        std::vector<double> xs;
        for (const auto& [line, p] : lines)
            for (std::size_t k = 0; k < p.size(); ++k) {
                if (p[k].second == y) xs.push_back(p[k].first);
                if (k > 0 && (p[k - 1].second - y) * (p[k].second - y) < 0.0)
                    xs.push_back(p[k - 1].first +
                                 (p[k].first - p[k - 1].first) * (y - p[k - 1].second) / (p[k].second - p[k - 1].second));
            }
        std::vector<double> xcr;
        for (const double x : xs) {
            const double v = (1.0 - NB) * (cr_rising ? x : 1.0 - x);
            if (v > 0.36 && v < 0.47) xcr.push_back(v);
        }
        return xcr;
    }
};

TEST_F(NarrowFieldBoundaries, EveryLevelCrossesTheFieldOnItsTwoBoundaries) {
    // The two boundaries at each level, from single equilibria before any
    // mapping: at 800 K 0.005 apart, at 1082 K 20 K below the field's top.
    install_layer_hooks();
    load_system("minimiser/data/crfenb.mpi", 800.0, {0.4, 1.0 - NB - 0.4, NB}, 0);
    std::vector<std::pair<double, std::vector<double>>> levels;
    for (const double t : {800.0, 850.0, 900.0, 950.0, 1000.0, 1030.0, 1060.0, 1082.0}) {
        levels.push_back({t, bcc_boundaries(t)});
        ASSERT_EQ(levels.back().second.size(), 2u) << t;
    }
    struct Case {
        int steps;
        bool cr_rising;
    };
    const Group fe{"FE_SIDE", {0.0, 1.0 - NB, NB}}, cr{"CR_SIDE", {1.0 - NB, 0.0, NB}};
    for (const Case& c : {Case{20, false}, Case{15, true}}) {
        SCOPED_TRACE(std::to_string(c.steps) + (c.cr_rising ? " steps, x(Cr) rising" : " steps, x(Cr) falling"));
        reset_isopleth_mapping();
        install_layer_hooks();
        load_system("minimiser/data/crfenb.mpi", 800.0, {0.4, 1.0 - NB - 0.4, NB}, 1);
        define_groups(c.cr_rising ? std::vector<Group>{fe, cr} : std::vector<Group>{cr, fe}, 1, 2, c.steps);
        stored_range(800.0, 1800.0);
        run_driver(14);
        for (const auto& [t, cold] : levels) {
            // A quarter of a step, and less than half the field's width.
            const double tolerance = std::min(0.25 * (1.0 - NB) / c.steps, 0.4 * (cold[1] - cold[0]));
            const std::vector<double> drawn = drawn_crossings(t, c.cr_rising);
            for (const double b : cold)
                EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](double x) { return std::fabs(x - b) <= tolerance; }))
                    << "no boundary drawn at x(Cr) " << b << ", " << t << " K";
            for (const double x : drawn)
                EXPECT_TRUE(std::fabs(x - cold[0]) <= tolerance || std::fabs(x - cold[1]) <= tolerance)
                    << "a line crosses the field at x(Cr) " << x << ", " << t << " K";
        }
    }
}

}  // namespace
}  // namespace kv::test
