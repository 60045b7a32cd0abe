// Temperature steps of the systems the benchmark steps, each point a
// complete equilibrium, computed with the warm step on and off: the same
// phase sets at every point, the phases' amounts within 1e-6 mol and G
// within 1e-6 of its size. The B2 binary also against its hand solution:
// at x = 0.5 its bcc (Co,Fe)1(Co,Fe)1 has G = G0 - 8314 eta^2 + R T sum
// y ln y with y = (1 +- eta) / 2 on the two sublattices, stationary where
// eta = tanh(eta Tc / T), Tc = 8314 / R, and below Tc the ordered root is
// the lower one. A symmetric binary whose ordering is first order, heated
// and cooled through its transition, against the least of its G(eta) by
// hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

constexpr double R = 8.31451;

struct StepCase {
    const char* name;
    const char* file;
    std::vector<double> amounts;  // mol, by component
    double first, last, step;     // K
    /// The most points whose warm trial falls back to stages 1 and 2: a
    /// phase that comes in is brought in warm, replacing the smallest
    /// present phase where it must (an ordering phase above its ordering
    /// keeps the trial too).
    long most_fallen_back = 0;
};

/// One point: its status, G, and each phase's present flag and amount.
struct Point {
    int status = -1;
    double g = 0.0;
    double error = 0.0;  // the estimated relative error of the species amounts
    std::vector<int> present;
    std::vector<double> amount;
    std::vector<double> fractions;  // the species' mole fractions in their phase
};

class WarmStepSteps : public CalculationTest {
protected:
    static Point compute_at(double t) {
        SET_TEMPERATURE(t);
        INIT_ERROR();
        SGMCC0();
        Point p;
        const ACTIVE_SYSTEM& as = active_system();
        p.status = calculation_conditions().S1STATUS;
        p.g = as.REFERENCE_GIBBS_TOTAL;
        p.error = as.ERRREL;
        phase_amounts(p.present, p.amount);
        for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) p.fractions.push_back(as.SPECIES_MOLE_FRACTION(s));
        return p;
    }

    /// The step of C with the warm step in mode M.
    std::vector<Point> step(const StepCase& c, WarmStepMode m) {
        load_system(c.file, c.first, c.amounts);
        set_warm_step_mode(m);
        reset_warm_step();
        std::vector<Point> points;
        const int n = static_cast<int>(std::lround((c.last - c.first) / c.step));
        for (int i = 0; i <= n; ++i) points.push_back(compute_at(c.first + c.step * i));
        return points;
    }
};

TEST_F(WarmStepSteps, EveryPointHasTheSamePhasesWithAndWithoutTheWarmStep) {
    const StepCase cases[] = {
        {"Pb-Sn", "minimiser/data/pbsn.mpi", {0.8, 0.2}, 300.0, 700.0, 1.0, 0},
        {"Cr-Fe-Nb", "minimiser/data/crfenb.mpi", {0.1, 0.88, 0.02}, 800.0, 1800.0, 1.0, 0},
        {"B2 binary", "mapping/data/ordering_ab.mpi", {0.5, 0.5}, 300.0, 1300.0, 2.0, 0},
        {"Cr-Fe-Nb-Re", "minimiser/data/crfenbre.mpi", {0.1, 0.8, 0.05, 0.05}, 900.0, 1900.0, 2.0, 0},
        // At 958 K the trial from 956 K loses two phases, and finds three
        // below the plane of its result.
        {"Cr-Cu-Fe-Mg-Nb", "minimiser/data/crcufemgnb.mpi", {0.1, 0.05, 0.78, 0.05, 0.02}, 600.0, 1600.0, 2.0, 1},
    };
    const WarmStepMode mode = warm_step_mode();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> cold = step(c, WarmStepMode::OFF);
        const std::vector<Point> warm = step(c, WarmStepMode::ON);
        const long kept = warm_step_state().KEPT_TRIALS, fallen = warm_step_state().FALLEN_BACK;
        set_warm_step_mode(mode);
        ASSERT_EQ(cold.size(), warm.size());
        int changes = 0;
        for (std::size_t i = 0; i < cold.size(); ++i) {
            SCOPED_TRACE(c.first + c.step * static_cast<double>(i));
            // Status 6: the result holds, at less than the usual accuracy.
            ASSERT_TRUE(cold[i].status == 0 || cold[i].status == 6) << cold[i].status;
            ASSERT_TRUE(warm[i].status == 0 || warm[i].status == 6) << warm[i].status;
            ASSERT_EQ(warm[i].present, cold[i].present);
            if (i > 0 && cold[i].present != cold[i - 1].present) ++changes;
            // A result holds its amounts to its own estimated error, beyond
            // 1e-6 where it says so (the cold Cr-Fe-Nb point at 1158 K, stage
            // 2 after stage 1, to 1.8e-5; its warm trial to 1e-6).
            for (std::size_t k = 0; k < cold[i].amount.size(); ++k) {
                double error = 0.0;
                for (const Point* p : {&cold[i], &warm[i]})
                    if (p->error > 1e-6 && p->error < 1.0) error += p->error * p->amount[k];
                EXPECT_NEAR(warm[i].amount[k], cold[i].amount[k], 1e-6 + error) << k + 1;
            }
            EXPECT_NEAR(warm[i].g, cold[i].g, 1e-6 * std::fabs(cold[i].g));
        }
        // The warm step is taken at most points; the phases change on the way
        // (the B2 binary keeps its one bcc and orders).
        EXPECT_GE(kept, static_cast<long>(cold.size()) / 2);
        EXPECT_LE(fallen, c.most_fallen_back);
        if (std::string(c.name) != "B2 binary") {
            EXPECT_GE(changes, 1);
        }
    }
}

// A result whose only shortcoming is its error estimate (a basic species of
// a trace amount: the Cr-Cu-Fe-Mg-Nb point at 600 K, stage 2 after stage 1,
// status 6) is a converged equilibrium: the next points start warm from it
// and give the cold road's phases and amounts.
TEST_F(WarmStepSteps, AResultShortOnlyInItsErrorEstimateStartsTheNextPointWarm) {
    const StepCase c{"Cr-Cu-Fe-Mg-Nb", "minimiser/data/crcufemgnb.mpi", {0.1, 0.05, 0.78, 0.05, 0.02}, 600.0, 610.0,
                     2.0};
    const WarmStepMode mode = warm_step_mode();
    const std::vector<Point> cold = step(c, WarmStepMode::OFF);
    const std::vector<Point> warm = step(c, WarmStepMode::ON);
    const long kept = warm_step_state().KEPT_TRIALS, fallen = warm_step_state().FALLEN_BACK;
    set_warm_step_mode(mode);
    ASSERT_EQ(cold.size(), warm.size());
    // The first point is cold either way and short only in its estimate.
    ASSERT_EQ(warm.front().status, 6);
    ASSERT_GE(warm.front().error, 1e-4);
    EXPECT_EQ(kept, static_cast<long>(warm.size()) - 1);
    EXPECT_EQ(fallen, 0);
    for (std::size_t i = 0; i < cold.size(); ++i) {
        SCOPED_TRACE(c.first + c.step * static_cast<double>(i));
        ASSERT_TRUE(warm[i].status == 0 || warm[i].status == 6) << warm[i].status;
        ASSERT_EQ(warm[i].present, cold[i].present);
        for (std::size_t k = 0; k < cold[i].amount.size(); ++k)
            EXPECT_NEAR(warm[i].amount[k], cold[i].amount[k], 1e-6) << k + 1;
        EXPECT_NEAR(warm[i].g, cold[i].g, 1e-6 * std::fabs(cold[i].g));
    }
}

TEST_F(WarmStepSteps, TheB2BinaryIsOrderedAsByHandAtEveryPoint) {
    const StepCase c{"B2 binary", "mapping/data/ordering_ab.mpi", {0.5, 0.5}, 300.0, 1300.0, 2.0};
    const double tc = 8314.0 / R;
    const WarmStepMode mode = warm_step_mode();
    for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
        const std::vector<Point> points = step(c, m);
        set_warm_step_mode(mode);
        const ACTIVE_SYSTEM& as = active_system();
        int bcc = 0, first = 1;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k)
            if (as.PHASE_NAME(k).trimmed_str() == "BCC_B2") bcc = k;
        ASSERT_GT(bcc, 0);
        first = 1;
        for (int k = 1; k < bcc; ++k) first += as.PHASE_SPECIES_COUNT(k);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double t = c.first + c.step * static_cast<double>(i);
            SCOPED_TRACE(t);
            SCOPED_TRACE(m == WarmStepMode::ON ? "warm" : "cold");
            ASSERT_EQ(points[i].present[static_cast<std::size_t>(bcc - 1)], 1);
            // eta = tanh(eta Tc / T) by fixed-point iteration from 1; 0 above Tc.
            double eta = 0.0;
            if (t < tc) {
                eta = 1.0;
                for (int it = 0; it < 100000; ++it) eta = std::tanh(eta * tc / t);
            }
            // Co on the two sublattices (species first, first + 1 on the first).
            const double y1 = points[i].fractions[static_cast<std::size_t>(first - 1)];
            const double y2 = points[i].fractions[static_cast<std::size_t>(first + 1)];
            const double found = std::fabs(y1 - y2);
            // Within 2 K below Tc the ordered state lies less than 1e-5 R T
            // below the disordered one and eta changes fastest.
            EXPECT_NEAR(found, eta, t < tc - 2.0 || t > tc ? 1e-4 : 2e-2);
        }
    }
}

/// The ordering of tests/minimiser/data/ordering_first.tdb at x = 0.5 (its
/// head): G(eta) - G(0) per formula unit, and the eta of its least value
/// at T (0: the disordered state), by a scan of eta and a bisection of
/// dG / d eta about the scan's least value.
double first_order_g(double eta, double t) {
    return -8314.51 * eta * eta - 4000.0 * std::pow(eta, 4) +
           R * t * ((1.0 + eta) * std::log(1.0 + eta) + (1.0 - eta) * std::log(1.0 - eta));
}
double first_order_eta(double t) {
    const auto slope = [t](double e) {
        return -2.0 * 8314.51 * e - 16000.0 * e * e * e + R * t * std::log((1.0 + e) / (1.0 - e));
    };
    double best = 0.0, least = 0.0;
    for (int i = 1; i < 10000; ++i) {
        const double e = i * 1e-4;
        if (first_order_g(e, t) < least) {
            least = first_order_g(e, t);
            best = e;
        }
    }
    if (best == 0.0) return 0.0;
    double lo = best - 1e-4, hi = std::min(best + 1e-4, 1.0 - 1e-12);
    for (int it = 0; it < 100; ++it) {
        const double mid = 0.5 * (lo + hi);
        (slope(mid) < 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TEST_F(WarmStepSteps, AFirstOrderOrderingTakesTheLowerStateHeatedAndCooled) {
    // The transition by hand: G(eta) of the ordered least value meets G(0).
    double lo = 1100.0, hi = 1180.0;
    for (int it = 0; it < 60; ++it) {
        const double mid = 0.5 * (lo + hi);
        const double eta = first_order_eta(mid);
        (eta > 0.0 && first_order_g(eta, mid) < 0.0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(lo, 1140.78, 0.01);
    // Heated, the ordered state stays a least value up to about 1185 K, and
    // cooled, the disordered one down to 1000 K: each lies above the other
    // state there.
    const StepCase cases[] = {
        {"heated", "minimiser/data/ordering_first.mpi", {0.5, 0.5}, 1040.0, 1240.0, 4.0},
        {"cooled", "minimiser/data/ordering_first.mpi", {0.5, 0.5}, 1240.0, 1040.0, -4.0},
    };
    const WarmStepMode mode = warm_step_mode();
    for (const StepCase& c : cases)
        for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(m == WarmStepMode::ON ? "warm" : "cold");
            const std::vector<Point> points = step(c, m);
            set_warm_step_mode(mode);
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double t = c.first + c.step * static_cast<double>(i);
                SCOPED_TRACE(t);
                ASSERT_TRUE(points[i].status == 0 || points[i].status == 6) << points[i].status;
                // Co on the two sublattices (species 1 and 3).
                const double found = std::fabs(points[i].fractions[0] - points[i].fractions[2]);
                EXPECT_NEAR(found, first_order_eta(t), 1e-4);
            }
        }
}

}  // namespace
}  // namespace kv::test
