// The road of module 3 to a complete equilibrium: Pb-Sn defined from the
// bundled database, conditions set and computed through the real problem
// preparation and stages; the result checked physically (mass balance,
// G = sum n mu, equal potentials, no phase that could lower G) and against
// the common tangent of liquid and fcc found apart from the minimiser.
#include <cmath>
#include <string>
#include <vector>

#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_support.h"
#include "minimiser/problem_preparation.h"
#include "database/pbsn_functions.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/listing/property_differences.h"

using namespace kv;

namespace {

/// The independent checks of the minimiser's own tests, reached from here.
struct Checks : test::EquilibriumTest {
    using EquilibriumTest::common_tangent;
    using EquilibriumTest::expect_equilibrium;
    using EquilibriumTest::species_of;
    void TestBody() override {}
};

class EquilibriumRoad : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        reset_calculation_state();
    }

    /// The active phase of that name; 0 when none.
    static int active_phase(const std::string& name) {
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j)
            if (as.PHASE_NAME(static_cast<std::size_t>(j)).trimmed_str() == name) return j;
        return 0;
    }
    /// Mole fraction of the second species (Sn) in active phase J and the phase's amount.
    static std::pair<double, double> tin_and_amount(int j) {
        const ACTIVE_SYSTEM& as = active_system();
        const auto [first, count] = Checks::species_of(j);
        EXPECT_EQ(count, 2);
        const double pb = as.SPECIES_AMOUNT(static_cast<std::size_t>(first));
        const double sn = as.SPECIES_AMOUNT(static_cast<std::size_t>(first + 1));
        return {sn / (pb + sn), pb + sn};
    }
};

TEST_F(EquilibriumRoad, PbSnAt500KIsLiquidAndFccOnTheirCommonTangent) {
    const std::vector<std::string> lines =
        run(3, "Define System 'Pb,Sn' Source PBSN !\nSet Temperature 500 N(1) 0.7 N(2) 0.3 !\n"
            "Compute Stages_Required Stage_1_And_2 !");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(calculation_conditions().S1STATUS, 0);
    EXPECT_EQ(calculation_state().LAST_STAGE, 2);
    EXPECT_DOUBLE_EQ(calculation_conditions().CALC_TEMPERATURE, 500.0);
    const int liquid = active_phase("LIQUID"), fcc = active_phase("FCC_A1");
    ASSERT_GT(liquid, 0);
    ASSERT_GT(fcc, 0);
    // Component 1 is Pb in the data file the Define command wrote.
    ASSERT_EQ(system_definition().COMPONENT_NAME(1).trimmed_str(), "Pb");

    const auto [x_liquid, n_liquid] = tin_and_amount(liquid);
    const auto [x_fcc, n_fcc] = tin_and_amount(fcc);
    Checks::expect_equilibrium(liquid < fcc ? std::vector<int>{liquid, fcc} : std::vector<int>{fcc, liquid});

    // The tangent from the two-phase field's rough ends (Pb-rich fcc about
    // x(Sn) 0.25, the liquid about 0.5 at 227 C) independently of the result.
    double xl = 0.5, xf = 0.25;
    ASSERT_TRUE(Checks::common_tangent(liquid, fcc, xl, xf));
    EXPECT_NEAR(x_liquid, xl, 1e-6);
    EXPECT_NEAR(x_fcc, xf, 1e-6);
    // The published diagram at 227 C: the Pb-rich solidus near 21 at.% Sn,
    // the liquidus near 56 at.% Sn.
    EXPECT_GT(xf, 0.18);
    EXPECT_LT(xf, 0.24);
    EXPECT_GT(xl, 0.52);
    EXPECT_LT(xl, 0.60);
    // The lever rule over one mole of x(Sn) 0.3.
    EXPECT_NEAR(n_liquid, (0.3 - xf) / (xl - xf), 1e-6);
    EXPECT_NEAR(n_liquid + n_fcc, 1.0, 1e-9);
    (void)lines;
}

TEST_F(EquilibriumRoad, AReferenceStateSetByClassifyShiftsThePotentialByItsGibbsEnergy) {
    const std::string setup = "Define System 'Pb,Sn' Source PBSN !\nSet Temperature 500 N(1) 0.7 N(2) 0.3 !\n";
    const std::string compute = "Compute Stages_Required Stage_1_And_2 !";
    run(3, setup + compute);
    ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    ASSERT_EQ(system_definition().COMPONENT_NAME(1).trimmed_str(), "Pb");
    const double mu_pb = active_system().REFERENCE_PARTIAL_GIBBS(1);
    const double mu_sn = active_system().REFERENCE_PARTIAL_GIBBS(2);
    // Pb referred to pure liquid Pb (a phase), then to one mole of Pb at
    // equilibrium (fcc at 500 K, the element's own function); Sn untouched.
    const struct {
        const char* setting;
        double g_reference;
    } cases[] = {{"Classify Reference(Pb) LIQUID Cancel\n", test::pbsn::gpbliq(500.0)},
                 {"Classify Reference(Pb) -1000 Cancel\n", test::pbsn::ghserpb(500.0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        run(3, setup + c.setting + compute);
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_NEAR(active_system().REFERENCE_PARTIAL_GIBBS(1), mu_pb - c.g_reference, 1e-3);
        EXPECT_NEAR(active_system().REFERENCE_PARTIAL_GIBBS(2), mu_sn, 1e-3);
    }
}

TEST_F(EquilibriumRoad, TheEnthalpiesAndHeatCapacityAtTheEquilibriumAmountsAreThoseOfTheHandFunctions) {
    // At the amounts found (frozen), H = G - T dG/dT and Cp = -T d2G/dT2 of
    // the hand-written unary functions; the interactions are a + b T, so they
    // add their a to H and nothing to Cp, and ideal mixing adds to neither.
    run(3, "Define System 'Pb,Sn' Source PBSN !\nSet Temperature 500 N(1) 0.7 N(2) 0.3 !\n"
        "Compute Stages_Required Stage_1_And_2 !");
    ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    const int liquid = active_phase("LIQUID"), fcc = active_phase("FCC_A1");
    ASSERT_GT(liquid, 0);
    ASSERT_GT(fcc, 0);
    const double t = 500.0, dt = 0.1;
    auto h_of = [&](double (*g)(double)) { return g(t) - t * (g(t + dt) - g(t - dt)) / (2.0 * dt); };
    auto cp_of = [&](double (*g)(double)) { return -t * (g(t + dt) - 2.0 * g(t) + g(t - dt)) / (dt * dt); };
    auto amounts = [](int j) {
        const auto [first, count] = Checks::species_of(j);
        EXPECT_EQ(count, 2);
        return std::pair{active_system().SPECIES_AMOUNT(static_cast<std::size_t>(first)),
                         active_system().SPECIES_AMOUNT(static_cast<std::size_t>(first + 1))};
    };
    const auto [pb_l, sn_l] = amounts(liquid);
    const auto [pb_f, sn_f] = amounts(fcc);
    const double n_l = pb_l + sn_l, n_f = pb_f + sn_f;
    const double xl = pb_l / n_l, yl = sn_l / n_l, xf = pb_f / n_f, yf = sn_f / n_f;
    const double h_liquid = pb_l * h_of(test::pbsn::gpbliq) + sn_l * h_of(test::pbsn::gsnliq) +
                            n_l * xl * yl * (5125.0 + 293.82 * (xl - yl));
    const double h_fcc = pb_f * h_of(test::pbsn::ghserpb) + sn_f * h_of(test::pbsn::gsnfcc) + n_f * xf * yf * 5132.41;
    const double want_cp = pb_l * cp_of(test::pbsn::gpbliq) + sn_l * cp_of(test::pbsn::gsnliq) +
                           pb_f * cp_of(test::pbsn::ghserpb) + sn_f * cp_of(test::pbsn::gsnfcc);
    double h = 0.0, cp = 0.0, phases[ACTIVE_SYSTEM::MAX_PHASES] = {};
    KV_ENTHALPY_BITS(h, phases, cp);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_NEAR(phases[liquid - 1], h_liquid, 1e-3);
    EXPECT_NEAR(phases[fcc - 1], h_fcc, 1e-3);
    EXPECT_NEAR(h, h_liquid + h_fcc, 2e-3);
    EXPECT_GT(want_cp, 20.0);
    EXPECT_NEAR(cp, want_cp, 1e-3 * want_cp);
    EXPECT_DOUBLE_EQ(calculation_conditions().CALC_TEMPERATURE, t);
}

}  // namespace
