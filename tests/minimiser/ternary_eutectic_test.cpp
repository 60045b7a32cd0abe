// Complete equilibria of the ternary eutectic of
// tests/mapping/data/ternary_eutectic.mpi at and around its invariant
// temperature, against the solution by hand: an ideal LIQUID of A, B, C
// (pure-species Gibbs energies 0) and the pure solids A_S, B_S, C_S with
// G = -10000 + 10 T, -10000 + (100/9) T and -10000 + 12.5 T J/mol. A liquid
// saturated with the solid of component i holds x_i = exp(G_i / RT); the
// eutectic Te is where the three saturated fractions add up to 1. Below Te
// the three solids hold everything; above it, at the centroid of the
// eutectic liquid and two solids, the liquid and those two solids, with the
// amounts by the lever rule. Within a microkelvin of Te the solid that a
// complete calculation adds has its driving force at the rounding level of
// stage 1, and the liquid must give way to it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"

namespace kv::test {
namespace {

constexpr double R = 8.31451;
constexpr int LIQUID = 1;
/// The solid of component i is phase SOLID + i (i = 0, 1, 2 for A, B, C).
constexpr int SOLID = 2;
constexpr double SLOPE[3] = {10.0, 100.0 / 9.0, 12.5};

double solid_gibbs(int i, double t) { return -10000.0 + SLOPE[i] * t; }
/// The fraction of component i in a liquid saturated with its solid.
double saturated(int i, double t) { return std::exp(solid_gibbs(i, t) / (R * t)); }

/// Te: the root of the sum of the saturated fractions less 1, by bisection.
double eutectic_temperature() {
    double lo = 400.0, hi = 600.0;
    for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (lo + hi);
        (saturated(0, m) + saturated(1, m) + saturated(2, m) > 1.0 ? hi : lo) = m;
    }
    return 0.5 * (lo + hi);
}

using Triple = std::array<double, 3>;

/// The equilibrium by hand at T of the composition Z, which lies at the
/// centroid of the eutectic liquid and the solids I and J.
struct HandEquilibrium {
    std::vector<int> phases;  // as loaded
    std::array<double, 5> amount{};
    Triple liquid{}, mu{};
    double g = 0.0;
};

HandEquilibrium by_hand(double t, const Triple& z, int i, int j) {
    HandEquilibrium h;
    const int k = 3 - i - j;
    if (saturated(0, t) + saturated(1, t) + saturated(2, t) < 1.0) {
        // Below Te: no liquid can be saturated with all three solids.
        for (int c = 0; c < 3; ++c) {
            h.phases.push_back(SOLID + c);
            h.amount[static_cast<std::size_t>(SOLID + c)] = z[static_cast<std::size_t>(c)];
            h.mu[static_cast<std::size_t>(c)] = solid_gibbs(c, t);
        }
    } else {
        const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j), uk = static_cast<std::size_t>(k);
        h.liquid[ui] = saturated(i, t);
        h.liquid[uj] = saturated(j, t);
        h.liquid[uk] = 1.0 - h.liquid[ui] - h.liquid[uj];
        const double n = z[uk] / h.liquid[uk];
        h.phases = {LIQUID, SOLID + std::min(i, j), SOLID + std::max(i, j)};
        h.amount[LIQUID] = n;
        h.amount[static_cast<std::size_t>(SOLID + i)] = z[ui] - n * h.liquid[ui];
        h.amount[static_cast<std::size_t>(SOLID + j)] = z[uj] - n * h.liquid[uj];
        h.mu[ui] = solid_gibbs(i, t);
        h.mu[uj] = solid_gibbs(j, t);
        h.mu[uk] = R * t * std::log(h.liquid[uk]);
    }
    for (int c = 0; c < 3; ++c) h.g += z[static_cast<std::size_t>(c)] * h.mu[static_cast<std::size_t>(c)];
    return h;
}

class TernaryEutectic : public CalculationTest {
protected:
    /// The calculation at T; its present phases (as loaded), their amounts
    /// and compositions from the result accessors, the potentials and G.
    struct Result {
        std::vector<int> phases;
        std::array<double, 5> amount{};
        std::array<Triple, 5> x{};
        Triple mu{};
        double g = 0.0;
    };
    static Result compute(double t) {
        SET_TEMPERATURE(t);
        INIT_ERROR();
        SGMCC0();
        Result r;
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            if (as.PHASE_PRESENT(j) == 0) continue;
            const int p = as.PHASE_ACT_TO_INIT(j);
            r.phases.push_back(p);
            r.amount[static_cast<std::size_t>(p)] = MOLES_OF_COMPONENTS_IN_PHASE(j, 2);
            for (int c = 1; c <= 3; ++c)
                r.x[static_cast<std::size_t>(p)][static_cast<std::size_t>(c - 1)] = COMPONENT_X_OF_PHASE(c, j, 2);
        }
        for (int c = 1; c <= 3; ++c) r.mu[static_cast<std::size_t>(c - 1)] = as.REFERENCE_PARTIAL_GIBBS(c);
        r.g = as.REFERENCE_GIBBS_TOTAL;
        return r;
    }
    /// What every complete result holds: no failure, stage 2 last, every
    /// present phase with an amount and a composition, G = sum n mu.
    static void expect_sound(const Result& r, const Triple& z) {
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_EQ(calculation_state().LAST_STAGE, 2);
        EXPECT_EQ(error_store().ENTRY_COUNT, 0);
        for (const int p : r.phases) {
            SCOPED_TRACE(p);
            EXPECT_GT(r.amount[static_cast<std::size_t>(p)], 0.0);
            double sum = 0.0;
            for (const double x : r.x[static_cast<std::size_t>(p)]) {
                EXPECT_TRUE(std::isfinite(x));
                sum += x;
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
        }
        EXPECT_NEAR(z[0] * r.mu[0] + z[1] * r.mu[1] + z[2] * r.mu[2], r.g, 1e-9 * std::fabs(r.g));
    }
};

TEST_F(TernaryEutectic, AroundTheInvariantTheCompleteEquilibriumIsTheOneByHand) {
    const double te = eutectic_temperature();
    ASSERT_NEAR(te, 490.16596, 1e-5);
    const Triple eutectic{saturated(0, te), saturated(1, te), saturated(2, te)};
    // The valleys: the eutectic liquid with two solids.
    const std::array<std::array<int, 2>, 3> valleys{{{0, 1}, {0, 2}, {1, 2}}};
    // A sequence, so that each calculation follows another: a microkelvin
    // and a millikelvin on each side, the temperature the fault was seen at
    // (1.03 microkelvin below Te) and back up.
    const double steps[] = {1e-3, 1e-6, -1e-6, -1e-3, 490.165955785 - te, 1e-6};
    for (const auto& [i, j] : valleys) {
        SCOPED_TRACE(testing::Message() << "valley of solids " << i << " and " << j);
        Triple z{};
        for (int c = 0; c < 3; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            z[uc] = (eutectic[uc] + (c == i ? 1.0 : 0.0) + (c == j ? 1.0 : 0.0)) / 3.0;
        }
        load_system("mapping/data/ternary_eutectic.mpi", te + steps[0], {z[0], z[1], z[2]});
        for (const double dt : steps) {
            SCOPED_TRACE(dt);
            const double t = te + dt;
            const Result r = compute(t);
            const HandEquilibrium h = by_hand(t, z, i, j);
            expect_sound(r, z);
            EXPECT_EQ(r.phases, h.phases);
            for (const int p : h.phases) {
                const auto up = static_cast<std::size_t>(p);
                EXPECT_NEAR(r.amount[up], h.amount[up], 1e-9) << p;
            }
            for (int c = 0; c < 3; ++c) {
                const auto uc = static_cast<std::size_t>(c);
                EXPECT_NEAR(r.mu[uc], h.mu[uc], 1e-9 * std::fabs(h.mu[uc]));
                // A solid's composition is its stoichiometry.
                for (const int p : r.phases) {
                    if (p == LIQUID) continue;
                    EXPECT_EQ(r.x[static_cast<std::size_t>(p)][uc], p == SOLID + c ? 1.0 : 0.0);
                }
                if (h.amount[LIQUID] > 0.0) {
                    EXPECT_NEAR(r.x[LIQUID][uc], h.liquid[uc], 1e-10);
                }
            }
            EXPECT_NEAR(r.g, h.g, 1e-10 * std::fabs(h.g));
        }
    }
}

TEST_F(TernaryEutectic, AtTheInvariantTheLiquidMayStayWithTheThreeSolids) {
    // At Te itself the four phases coexist and their amounts are not fixed:
    // any of them is sound if G, the potentials and the mass balance are those by hand.
    const double te = eutectic_temperature();
    const Triple z{(saturated(0, te) + 1.0) / 3.0, (saturated(1, te) + 1.0) / 3.0, saturated(2, te) / 3.0};
    load_system("mapping/data/ternary_eutectic.mpi", te, {z[0], z[1], z[2]});
    const Result r = compute(te);
    expect_sound(r, z);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.mu[static_cast<std::size_t>(c)], solid_gibbs(c, te), 1e-9 * 6000.0);
    Triple held{};
    for (const int p : r.phases) {
        const auto up = static_cast<std::size_t>(p);
        for (std::size_t c = 0; c < 3; ++c) held[c] += r.amount[up] * r.x[up][c];
    }
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(held[c], z[c], 1e-12);
}

}  // namespace
}  // namespace kv::test
