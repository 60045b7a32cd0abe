// The system enthalpy and heat capacity of one mole of a pure substance,
// G = a + bT + cT ln T + dT^2 + eT^3 + f/T, through the registered
// differences of the listings: H = a - cT - dT^2 - 2eT^3 + 2f/T and
// Cp = -c - 2dT - 6eT^2 - 2f/T^2 at 1000 K, the state left as found.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_totals.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "modules/listing/property_differences.h"

namespace kv {
namespace {

constexpr double R = 8.31451;
constexpr double A = -10000.0, B = 120.0, C = -24.0, D = -0.002, E = 1e-7, F = 50000.0;
bool failing = false;

void pure(int& mode, const int&, const double* y, double& f, double* g, int*, const int&, double*, const int&) {
    if (failing) {
        mode = -1;
        return;
    }
    const double t = calculation_conditions().CALC_TEMPERATURE;
    const double gm = A + B * t + C * t * std::log(t) + D * t * t + E * t * t * t + F / t;
    f = y[0] * gm / (R * t);
    g[0] = gm / (R * t);
}

TEST(SystemHeat, PureSubstanceEnthalpyAndHeatCapacityAtThousandKelvin) {
    reset_active_system();
    reset_calculation_conditions();
    reset_stage1_state();
    INIT_ERROR();
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_PHASES = 1;
    a.NUMBER_OF_SPECIES = 1;
    a.PHASE_SPECIES_COUNT(1) = 1;
    a.PHASE_PRESENT(1) = 1;
    a.SPECIES_AMOUNT(1) = 1.0;
    stage1_data().GRADIENT(1) = -3.25;
    SET_TEMPERATURE(1000.0);
    set_system_evaluation(pure);
    set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, HEAT3);
    const double t = 1000.0;
    const double h = A - C * t - D * t * t - 2 * E * t * t * t + 2 * F / t;
    const double cp = -C - 2 * D * t - 6 * E * t * t - 2 * F / (t * t);
    ASSERT_NEAR(h, 15900.0, 1e-9);
    ASSERT_NEAR(cp, 27.3, 1e-9);
    EXPECT_NEAR(SYSTEM_ENTHALPY(), h, 1e-6 * std::abs(h));
    EXPECT_NEAR(SYSTEM_CP(), cp, 1e-3 * cp);
    EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, 1000.0);
    EXPECT_EQ(a.SPECIES_AMOUNT(1), 1.0);
    EXPECT_EQ(stage1_data().GRADIENT(1), -3.25);
    // A failed evaluation gives the undefined value, never the last numbers.
    failing = true;
    EXPECT_EQ(SYSTEM_ENTHALPY(), UNDEFINED_MARK);
    EXPECT_EQ(SYSTEM_CP(), UNDEFINED_MARK);
    failing = false;
    set_system_evaluation(nullptr);
    set_property_evaluators(nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace kv
