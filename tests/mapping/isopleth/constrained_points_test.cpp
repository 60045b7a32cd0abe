// Boundary points of the Pb-Sn isopleth x(Sn) = 0.2 through the mapper's
// protocol (the registered diagram-point conversions, a free temperature,
// one phase held at zero amount), the boundary probe at the liquidus, on
// the bundled assessment and on the system data file that pbsn.mac saves.
// The boundaries are checked against the common tangents of the Gibbs
// energies written by hand and against the boundary finder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

using binary::BCT_PHASE;
using binary::common_tangent;
using binary::FCC_PHASE;
using binary::LIQUID_PHASE;
using binary::zero_between;

constexpr double X_SN = 0.2;
constexpr double T_LOW = 400.0, T_HIGH = 650.0;

double y_of(double t) { return (t - T_LOW) / (T_HIGH - T_LOW); }

/// The three boundaries of x(Sn) = 0.2 by hand: at T, the composition of
/// the liquid, of the fcc side of the liquid + fcc tangent, and of the fcc
/// side of the fcc + bct tangent, each 0.2 at its boundary.
double liquidus_x(double t) { return common_tangent(FCC_PHASE, LIQUID_PHASE, t, 0.1, 0.3).second; }
double solidus_x(double t) { return common_tangent(FCC_PHASE, LIQUID_PHASE, t, 0.2, 0.4).first; }
double solvus_x(double t) { return common_tangent(FCC_PHASE, BCT_PHASE, t, 0.2, 0.99).first; }

/// The phases as the system data file numbers them.
struct Phases {
    int liquid, fcc, bct;
};

class ConstrainedPoints : public IsoplethTest {
protected:
    /// The boundary where phase IZ is at zero amount, the temperature free,
    /// from T_START with the search direction DIRECTION; the temperature
    /// found, or NaN when the calculation failed.
    double boundary_point(int iz, double direction, double t_start) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.direction = direction;
        std::int32_t ierr = -1;
        SET_XY_CLASS(1, -1, 0.0, 1.0, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(calculation_conditions().TEMPERATURE_CLASS, -1);
        SET_ZERO_PH_FRACTION(1, iz, 0, direction, ierr);
        constrained_search().DIRECTION = direction;
        EXPECT_TRUE(XY_TO_QUANTITIES(X_SN, y_of(t_start)));
        // Stage 2 takes no setting of type 10: the point is stage 1's.
        const int stages = STAGES_REQUIRED();
        SET_STAGES_REQUIRED(1);
        SGMCC0();
        SET_STAGES_REQUIRED(stages);
        const int status = calculation_conditions().S1STATUS;
        SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
        SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
        constrained_search().DIRECTION = 0.0;
        if (status != 0 && status != 6) return std::nan("");
        // The point found, back in diagram coordinates.
        double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
        EXPECT_TRUE(QUANTITIES_TO_XY(x, y, xcut, ycut));
        EXPECT_NEAR(x, X_SN, 1e-12);
        const double t = calculation_conditions().CALC_TEMPERATURE;
        EXPECT_NEAR(y, y_of(t), 1e-12);
        return t;
    }

    /// Every boundary of x(Sn) = 0.2 by the constrained point from 10 K above
    /// and below it, against the boundary finder (1e-4 K) and the hand values
    /// (a stage-1 point and the free coordinate's tolerance of 1e-4, 0.025 K).
    void expect_the_boundaries(const Phases& p) {
        double upper = 700.0, lower = 300.0, accuracy = 1e-4, pcent = 0.0, a7 = 0.0, a8 = 0.0;
        int wanted = 3, kliq = 0, status = -1, error = -1;
        ASSERT_TRUE(XY_TO_QUANTITIES(X_SN, y_of(upper)));
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, kliq, pcent, a7, a8, status, error);
        ASSERT_EQ(error, 0);
        ASSERT_EQ(number_of_phase_fields(), 4);
        struct Case {
            const char* name;
            int iz;
            double direction;  // the side of IZ: -1 above, +1 below the line
            double (*hand)(double t);
            int finder;
        };
        const Case cases[] = {
            {"liquidus: FCC_A1 at zero", p.fcc, 1.0, liquidus_x, 1},
            {"solidus: LIQUID at zero", p.liquid, -1.0, solidus_x, 2},
            {"solvus: BCT_A5 at zero", p.bct, 1.0, solvus_x, 3},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const double finder = PHASE_BOUNDARY_TEMPERATURE(c.finder);
            const double hand = zero_between([&](double t) { return c.hand(t) - X_SN; }, finder - 5.0, finder + 5.0);
            EXPECT_NEAR(finder, hand, 0.03);
            for (const double offset : {10.0, -10.0}) {
                SCOPED_TRACE(offset);
                const double t = boundary_point(c.iz, c.direction, finder + offset);
                EXPECT_NEAR(t, finder, 0.05);
                EXPECT_NEAR(t, hand, 0.06);
            }
        }
    }

    /// The probe at the liquidus of x(Sn) = 0.2: LIQUID alone above, with
    /// FCC_A1 below, the phase on the low side.
    void expect_the_liquidus_probe(const Phases& p) {
        const double liquidus = zero_between([](double t) { return liquidus_x(t) - X_SN; }, 540.0, 580.0);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.icurve = m.icurvemax = m.kline = 1;
        m.line(1) = 1;
        m.jpoint = 1;
        m.xpoint(1, 1) = X_SN;
        m.tpoint(1, 1) = y_of(liquidus);
        m.iz = p.fcc;
        m.xfree = KV_FALSE;
        m.direction = 0.0;
        std::int32_t status = -1;
        NEWNEWISOPART10(status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(m.jhinew, 1);
        EXPECT_EQ(m.iphhinew(1), p.liquid);
        ASSERT_EQ(m.jlonew, 2);
        EXPECT_EQ(m.iphlonew(1), std::min(p.liquid, p.fcc));
        EXPECT_EQ(m.iphlonew(2), std::max(p.liquid, p.fcc));
        EXPECT_EQ(m.ichange, 6);
        EXPECT_EQ(m.direction, 1.0);
        EXPECT_FALSE(is_true(m.tietriangle));
        EXPECT_FALSE(is_true(m.iznone) || is_true(m.izboth));
        // The trial point is left at the point; the low side's amounts start
        // what follows: the whole system, 1 mol, with a little FCC_A1.
        EXPECT_EQ(m.xptnew, X_SN);
        EXPECT_EQ(m.tptnew, y_of(liquidus));
        const int n = m.start_value_count(START_AMOUNTS);
        ASSERT_EQ(n, ACT_NO_OF_SPECIES());
        double total = 0.0;
        for (int i = 1; i <= n; ++i) total += m.start_values(static_cast<std::size_t>(i), START_AMOUNTS);
        EXPECT_NEAR(total, 1.0, 1e-9);
        // The masses of the phases of a side add up to the system's.
        const double system_mass = (1.0 - X_SN) * COMPONENT_MOLAR_MASS(1) + X_SN * COMPONENT_MOLAR_MASS(2);
        EXPECT_NEAR(m.newmass(1), system_mass, 1e-12);
        EXPECT_NEAR(m.mass(1) + m.mass(2), system_mass, 1e-12);
        EXPECT_EQ(m.calculation_count(UNCONSTRAINED), 3);
    }
};

TEST_F(ConstrainedPoints, TheBoundariesOfTheAssessment) {
    pbsn_isopleth();
    expect_the_boundaries({1, 2, 3});
}

TEST_F(ConstrainedPoints, TheProbeAtTheLiquidusOfTheAssessment) {
    pbsn_isopleth();
    expect_the_liquidus_probe({1, 2, 3});
}

// The same through every hook the shell registers, on the data file of
// the bundled macro (FCC_A1 is phase 3 there).
TEST_F(ConstrainedPoints, TheBoundariesAndProbeOfTheBundledMacrosSystem) {
    install_layer_hooks();
    pbsn_isopleth(T_LOW, T_HIGH, binary::pbsn_datafile());
    ASSERT_EQ(INIT_PHASE_NAME(3).trimmed(), "FCC_A1");
    const Phases p{1, 3, 2};
    ASSERT_EQ(INIT_PHASE_NAME(p.bct).trimmed(), "BCT_A5");
    expect_the_boundaries(p);
    expect_the_liquidus_probe(p);
}

// Before the start-up no calculation runs: every try of the probe records
// 9000 once and fails, so it gives up after 30 with one entry of count 30.
TEST_F(ConstrainedPoints, AProbeBeforeTheStartUpGivesUp) {
    pbsn_isopleth();
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.icurve = m.icurvemax = m.kline = 1;
    m.jpoint = 1;
    m.xpoint(1, 1) = X_SN;
    m.tpoint(1, 1) = 0.64;
    m.iz = 2;
    command_state().INITIALISED_FLAG = KV_FALSE;
    std::int32_t status = -1;
    NEWNEWISOPART10(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{9000, 30}}));
    EXPECT_EQ(m.calculation_count(UNCONSTRAINED), 0);
}

}  // namespace
}  // namespace kv::test
