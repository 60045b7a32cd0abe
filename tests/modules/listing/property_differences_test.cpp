// Volumes, enthalpy and heat capacity by central differences of the Gibbs
// energy: against closed forms of a hand-made whole-system evaluation, and
// against the Gibbs-Helmholtz relation of a Redlich-Kister liquid evaluated
// through the model dispatcher; the evaluation state is left as found.
#include "modules/listing/property_differences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "models/loaded_system_support.h"
#include "models/model_state.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

// ---- a hand-made system: three phases of one species each -------------------
// G_j(T, P) = n_j (a_j + b_j T + c_j T ln T + d_j T^2 + v_j (P - 1e5) + k_j (P - 1e5)^2) in J;
// the third phase is not stable. H_j = n_j (a_j - c_j T - d_j T^2 + v_j dP + k_j dP^2), Cp_j = -n_j (c_j + 2 d_j T),
// V_j = n_j (v_j + 2 k_j (P - 1e5)).
struct Phase {
    double n, a, b, c, d, v, k;
};
const Phase PHASES[3] = {{2.0, -50000.0, 300.0, -40.0, -0.003, 7.1e-6, 0.0},
                         {0.5, -20000.0, 150.0, -25.0, 0.0, 0.0, 0.0},
                         {1.0, 1000.0, 10.0, -30.0, 0.0, 1.0e-5, 0.0}};

struct Recorder {
    std::vector<double> temperatures, pressures;
    std::vector<std::vector<double>> amounts;
    std::vector<int> second_in_play;  // SPECIES_IN_PLAY(2) at each evaluation
    int fail_at = 0;        // the evaluation (1-based) that fails; 0 none
    bool step_in_p = false;  // phase 1 gets a step at P0 (its difference never settles)
    double p_step_at = 0.0;
};
Recorder rec;

double phase_g(int j, double t, double p) {
    const Phase& f = PHASES[j - 1];
    const double dp = p - 1.0e5;
    double g = f.n * (f.a + f.b * t + f.c * t * std::log(t) + f.d * t * t + f.v * dp + f.k * dp * dp);
    if (j == 1 && rec.step_in_p && p > rec.p_step_at) g += 1.0;
    return g;
}

void hand_made(int& mode, const int& n, const double*, double& f, double* g, int*, const int&, double*,
               const int&) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    rec.temperatures.push_back(c.CALC_TEMPERATURE);
    rec.pressures.push_back(c.CALC_PRESSURE);
    if (static_cast<int>(rec.temperatures.size()) == rec.fail_at) {
        mode = -1;
        return;
    }
    const double rt = R * c.CALC_TEMPERATURE;
    f = 0.0;
    for (int j = 1; j <= 3; ++j) {
        active_system().PHASE_G(j) = phase_g(j, c.CALC_TEMPERATURE, c.CALC_PRESSURE) / rt;
        f += active_system().PHASE_G(j);
    }
    for (int i = 0; i < n; ++i) g[i] = 99.0;  // the gradient the evaluation leaves
}

class PropertyDifferences : public ::testing::Test {
protected:
    void SetUp() override {
        reset_active_system();
        reset_calculation_conditions();
        reset_stage1_state();
        INIT_ERROR();
        command_state().ERROR_CODE = 0;
        rec = Recorder{};
        ACTIVE_SYSTEM& a = active_system();
        a.NUMBER_OF_PHASES = 3;
        a.NUMBER_OF_SPECIES = 3;
        for (int j = 1; j <= 3; ++j) {
            a.PHASE_SPECIES_COUNT(j) = 1;
            a.SPECIES_AMOUNT(j) = PHASES[j - 1].n;
            a.PHASE_PRESENT(j) = j <= 2 ? 1 : 0;
            a.PHASE_G(j) = 0.125 * j;  // as the equilibrium left them
            stage1_data().GRADIENT(j) = -1.5 * j;
        }
        CALCULATION_CONDITIONS& c = calculation_conditions();
        SET_TEMPERATURE(1000.0);
        c.CALC_PRESSURE = 2.0e5;
        c.PRESSURE_VOLUME_SWITCH = KV_FALSE;
        c.CALC_GAS_VOLUME = 0.25;
        c.IERR = 3;
        c.S1STATUS = 6;
        a.PH_RESULT = 7.5;
        model_state().TEMP_LAST = 1000.0;
        set_system_evaluation(hand_made);
    }
    void TearDown() override { set_system_evaluation(nullptr); }

    static void expect_state_as_before() {
        const ACTIVE_SYSTEM& a = active_system();
        const CALCULATION_CONDITIONS& c = calculation_conditions();
        EXPECT_EQ(c.CALC_TEMPERATURE, 1000.0);
        EXPECT_EQ(c.CALC_PRESSURE, 2.0e5);
        EXPECT_EQ(c.PRESSURE_VOLUME_SWITCH, KV_FALSE);
        EXPECT_EQ(c.CALC_GAS_VOLUME, 0.25);
        EXPECT_EQ(c.IERR, 3);
        EXPECT_EQ(c.S1STATUS, 6);
        EXPECT_EQ(a.PH_RESULT, 7.5);
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(a.PHASE_G(j), 0.125 * j);
            EXPECT_EQ(a.SPECIES_AMOUNT(j), PHASES[j - 1].n);
            EXPECT_EQ(stage1_data().GRADIENT(j), -1.5 * j);
        }
        EXPECT_EQ(model_state().TEMP_LAST, -1000.0);
    }
};

double enthalpy(int j, double t) {
    const Phase& f = PHASES[j - 1];
    const double dp = 2.0e5 - 1.0e5;  // at the pressure of the fixture
    return f.n * (f.a - f.c * t - f.d * t * t + f.v * dp + f.k * dp * dp);
}
double heat_capacity(int j, double t) {
    const Phase& f = PHASES[j - 1];
    return -f.n * (f.c + 2.0 * f.d * t);
}

// The enthalpy agrees to 1e-6 relative. The heat capacity is a second
// difference over 0.01 K of G / RT: a rounding of one unit in the last place
// of G / RT (about 4e-15 at |G / RT| = 20) moves it by about 5e-4 J/K, so it
// agrees to 1e-5 relative, not better.
TEST_F(PropertyDifferences, Heat3AgainstTheClosedForms) {
    double h = 0.0, cp = 0.0;
    int status = 5;
    HEAT3(1, h, cp, 0.01, status);
    EXPECT_EQ(status, 0);
    const double t = 1000.0;
    const double want_h = enthalpy(1, t) + enthalpy(2, t) + enthalpy(3, t);
    const double want_cp = heat_capacity(1, t) + heat_capacity(2, t) + heat_capacity(3, t);
    EXPECT_NEAR(h, want_h, 1e-6 * std::fabs(want_h));
    EXPECT_NEAR(cp, want_cp, 1e-5 * std::fabs(want_cp));
    // T - dT, T + dT, T, in this order; the state as it was.
    ASSERT_EQ(rec.temperatures.size(), 3u);
    EXPECT_DOUBLE_EQ(rec.temperatures[0], 999.99);
    EXPECT_DOUBLE_EQ(rec.temperatures[1], 1000.01);
    EXPECT_DOUBLE_EQ(rec.temperatures[2], 1000.0);
    expect_state_as_before();
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(PropertyDifferences, Heat3TakesEveryTemperatureOfTheListAndKeepsTheLast) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_TEMPERATURES = 2;
    c.TEMPERATURE_LIST(2) = 1500.0;
    double h = 0.0, cp = 0.0;
    int status = 0;
    HEAT3(1, h, cp, 0.01, status);
    EXPECT_EQ(rec.temperatures.size(), 6u);
    const double want = enthalpy(1, 1500.0) + enthalpy(2, 1500.0) + enthalpy(3, 1500.0);
    EXPECT_NEAR(h, want, 1e-6 * std::fabs(want));
    expect_state_as_before();
}

TEST_F(PropertyDifferences, AFailedEvaluationEndsHeat3WithWhatWasFormed) {
    struct Case {
        int fail_at;
        bool h_written;
    };
    for (const Case k : {Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(k.fail_at);
        SetUp();
        rec.fail_at = k.fail_at;
        double h = 11.0, cp = 22.0;
        int status = 0;
        HEAT3(1, h, cp, 0.01, status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(command_state().ERROR_CODE, -1);
        EXPECT_EQ(h != 11.0, k.h_written);
        EXPECT_EQ(cp, 22.0);
        expect_state_as_before();
    }
}

// ---- HEAT: the equilibrium state and the initial state -----------------------

/// The Gibbs energy of one mole of the species of phase J, its potential.
double potential(int j, double t, double p) { return phase_g(j, t, p) / PHASES[j - 1].n; }

/// Each species its own phase with its potential: G / RT = sum y_i mu_i / RT,
/// the gradient mu_i / RT.
void potentials(int& mode, const int& n, const double* y, double& f, double* g, int*, const int&, double*,
                const int&) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    rec.temperatures.push_back(c.CALC_TEMPERATURE);
    rec.pressures.push_back(c.CALC_PRESSURE);
    rec.amounts.emplace_back(y, y + n);
    rec.second_in_play.push_back(active_system().SPECIES_IN_PLAY(2));
    if (static_cast<int>(rec.temperatures.size()) == rec.fail_at) {
        mode = -1;
        return;
    }
    const double rt = R * c.CALC_TEMPERATURE;
    f = 0.0;
    for (int i = 1; i <= n; ++i) {
        g[i - 1] = potential(i, c.CALC_TEMPERATURE, c.CALC_PRESSURE) / rt;
        f += y[i - 1] * g[i - 1];
    }
}

class StateEnthalpy : public PropertyDifferences {
protected:
    void SetUp() override {
        PropertyDifferences::SetUp();
        CALCULATION_CONDITIONS& c = calculation_conditions();
        // The conditions' pressure is 2e5 Pa, the switch true (no gas volume).
        c.PRESSURE_LIST(1) = 2.0e5;
        c.GAS_VOLUME_LIST(1) = UNDEFINED_MARK;
        // Four phases of one species as read, the second absent: active
        // species 1, 2, 3 are species 1, 3, 4 as read.
        reset_system_definition();
        SYSTEM_DEFINITION& s = system_definition();
        s.NUMBER_OF_PHASES = 4;
        s.NUMBER_OF_SPECIES = 4;
        for (int p = 1; p <= 4; ++p) {
            s.PHASE_FIRST_SPECIES(p) = p;
            s.PHASE_SPECIES_COUNT(p) = 1;
        }
        ACTIVE_SYSTEM& a = active_system();
        const int read_as[] = {1, 3, 4};
        for (int j = 1; j <= 3; ++j) {
            a.PHASE_ACT_TO_INIT(j) = read_as[j - 1];
            a.SPECIES_USABLE(j) = 1;
            a.SPECIES_IN_PLAY(j) = 1;
        }
        // The calculation took phase 2 out.
        a.SPECIES_IN_PLAY(2) = 0;
        // The input list: 0.5 mol of species 3, 2 mol of species 4, 7 mol of the absent species 2.
        c.SUBSTANCE_INPUT_COUNT = 3;
        const int species[] = {3, 4, 2};
        const double amounts[] = {0.5, 2.0, 7.0};
        for (int e = 1; e <= 3; ++e) {
            c.SUBSTANCE_INPUT_SPECIES(e) = species[e - 1];
            c.SUBSTANCE_INPUT_AMOUNT(e) = amounts[e - 1];
        }
    }
    void TearDown() override {
        reset_system_definition();
        PropertyDifferences::TearDown();
    }
    /// The molar enthalpy of the species of phase J at 2e5 Pa.
    static double molar_enthalpy(int j, double t) { return enthalpy(j, t) / PHASES[j - 1].n; }
};

// The central difference over d = 0.0005 T = 0.5 K is off by d^2 (a / T^2 -
// c / (3 T)) per mole of each species (G = a + b T + c T ln T + d T^2), at
// most 0.02 J here.
TEST_F(StateEnthalpy, TheEquilibriumStateAtItsAmounts) {
    double h = 123.0;
    int mode = 0;
    HEAT(1, h, mode);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_NEAR(h, enthalpy(1, 1000.0) + enthalpy(2, 1000.0) + enthalpy(3, 1000.0), 0.05);
    // At T - 0.0005 T, T + 0.0005 T and T, at the pressure of the conditions.
    ASSERT_EQ(rec.temperatures.size(), 3u);
    EXPECT_DOUBLE_EQ(rec.temperatures[0], 999.5);
    EXPECT_DOUBLE_EQ(rec.temperatures[1], 1000.5);
    EXPECT_DOUBLE_EQ(rec.temperatures[2], 1000.0);
    for (const double p : rec.pressures) EXPECT_EQ(p, 2.0e5);
    expect_state_as_before();
}

TEST_F(StateEnthalpy, TheInitialStateOfTheListedSpecies) {
    set_system_evaluation(potentials);
    double h = 123.0;
    int mode = 0;
    HEAT(0, h, mode);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_NEAR(h, 0.5 * molar_enthalpy(2, 1000.0) + 2.0 * molar_enthalpy(3, 1000.0), 0.05);
    // 1e-6 mol of the unlisted species, the listed amounts, every usable species in play.
    ASSERT_EQ(rec.amounts.size(), 3u);
    for (const auto& y : rec.amounts) EXPECT_EQ(y, (std::vector<double>{1.0e-6, 0.5, 2.0}));
    for (const int play : rec.second_in_play) EXPECT_EQ(play, 1);
    EXPECT_EQ(active_system().SPECIES_IN_PLAY(2), 0);
    expect_state_as_before();
}

TEST_F(StateEnthalpy, AFailedEvaluationLeavesTheEnthalpyUnwrittenAndTheStateAsItWas) {
    for (const int state : {0, 1}) {
        for (const int fail_at : {1, 2}) {
            SCOPED_TRACE(std::to_string(state) + " " + std::to_string(fail_at));
            rec = Recorder{};
            rec.fail_at = fail_at;
            if (state == 0) set_system_evaluation(potentials);
            double h = 123.0;
            int mode = 0;
            HEAT(state, h, mode);
            EXPECT_EQ(h, 123.0);
            EXPECT_EQ(command_state().ERROR_CODE, -1);
            EXPECT_EQ(active_system().SPECIES_IN_PLAY(2), 0);
            expect_state_as_before();
        }
    }
    // No temperature: nothing is evaluated.
    rec = Recorder{};
    calculation_conditions().TEMPERATURE_LIST(1) = UNDEFINED_MARK;
    double h = 123.0;
    int mode = 0;
    HEAT(1, h, mode);
    EXPECT_EQ(h, 123.0);
    EXPECT_EQ(command_state().ERROR_CODE, -1);
    EXPECT_TRUE(rec.temperatures.empty());
}

TEST_F(PropertyDifferences, EnthalpyBitsGivesEveryPhaseAndTheHeatCapacity) {
    double h = 0.0, cp = 0.0;
    double phases[ACTIVE_SYSTEM::MAX_PHASES] = {};
    command_state().ERROR_CODE = 7;
    KV_ENTHALPY_BITS(h, phases, cp);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    double want_h = 0.0, want_cp = 0.0;
    for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(phases[j - 1], enthalpy(j, 1000.0), 1e-6 * std::fabs(enthalpy(j, 1000.0))) << j;
        want_h += enthalpy(j, 1000.0);
        want_cp += heat_capacity(j, 1000.0);
    }
    EXPECT_NEAR(h, want_h, 1e-6 * std::fabs(want_h));
    EXPECT_NEAR(cp, want_cp, 1e-5 * std::fabs(want_cp));
    expect_state_as_before();

    // Through the interface: PHASE_ENTHALPY and SYSTEM_ENTHALPY.
    set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, HEAT3);
    EXPECT_NEAR(PHASE_ENTHALPY(2), enthalpy(2, 1000.0), 1e-6 * std::fabs(enthalpy(2, 1000.0)));
    EXPECT_NEAR(SYSTEM_ENTHALPY(), want_h, 1e-6 * std::fabs(want_h));
    set_property_evaluators(nullptr, nullptr, nullptr);

    SetUp();
    rec.fail_at = 2;
    h = cp = 1.0;
    phases[0] = 5.0;
    KV_ENTHALPY_BITS(h, phases, cp);
    EXPECT_EQ(command_state().ERROR_CODE, -1);
    EXPECT_EQ(h, UNDEFINED_MARK);
    EXPECT_EQ(cp, UNDEFINED_MARK);
    EXPECT_EQ(phases[0], UNDEFINED_MARK);
    expect_state_as_before();
}

TEST_F(PropertyDifferences, VolumesOfTheStablePhasesFromThePressureDerivative) {
    double v = 0.0, phases[ACTIVE_SYSTEM::MAX_PHASES] = {};
    KV_VOLUME_BITS(v, phases);
    const double v1 = PHASES[0].n * PHASES[0].v;
    // The difference of two energies of about 1e5 J at a step of 3.6 Pa: 1e-7 relative.
    EXPECT_NEAR(phases[0], v1, 1e-6 * v1);
    EXPECT_EQ(phases[1], 0.0);  // no pressure dependence: 0 from the first pass
    EXPECT_EQ(phases[2], UNDEFINED_MARK);  // not stable
    EXPECT_NEAR(v, v1, 1e-6 * v1);
    // Seven passes of two evaluations, steps 9e-7 P0 .. 0.9 P0, and one at P0.
    ASSERT_EQ(rec.pressures.size(), 15u);
    EXPECT_DOUBLE_EQ(rec.pressures[0], 2.0e5 - 9.0e-7 * 2.0e5);
    EXPECT_DOUBLE_EQ(rec.pressures[13], 2.0e5 + 0.9 * 2.0e5);
    EXPECT_EQ(rec.pressures[14], 2.0e5);
    expect_state_as_before();
}

TEST_F(PropertyDifferences, APhaseThatNeverSettlesLeavesTheSystemVolumeUndefined) {
    rec.step_in_p = true;
    rec.p_step_at = 2.0e5;
    rec.fail_at = 1;  // the first lower evaluation fails: that pass is lost, nothing else
    double v = 0.0, phases[ACTIVE_SYSTEM::MAX_PHASES] = {};
    KV_VOLUME_BITS(v, phases);
    EXPECT_EQ(phases[0], UNDEFINED_MARK);
    EXPECT_EQ(phases[1], 0.0);
    EXPECT_EQ(v, UNDEFINED_MARK);
    EXPECT_EQ(rec.pressures.size(), 14u);
    expect_state_as_before();
}

TEST_F(PropertyDifferences, AnUndefinedPressureGivesUndefinedVolumesWithoutAnEvaluation) {
    calculation_conditions().CALC_PRESSURE = UNDEFINED_MARK;
    double v = 0.0, phases[ACTIVE_SYSTEM::MAX_PHASES] = {};
    KV_VOLUME_BITS(v, phases);
    EXPECT_EQ(v, UNDEFINED_MARK);
    EXPECT_EQ(phases[0], UNDEFINED_MARK);
    EXPECT_TRUE(rec.pressures.empty());
    EXPECT_EQ(calculation_conditions().PRESSURE_VOLUME_SWITCH, KV_FALSE);
    EXPECT_EQ(model_state().TEMP_LAST, 1000.0);
}

// ---- through the model dispatcher ------------------------------------------

// The whole-system evaluation as the minimiser gives it, for phases of mole
// fractions: G / RT through GFECL at the working temperature and pressure.
void through_gfecl(int& mode, const int& n, const double* y, double& f, double* g, int*, const int&, double*,
                   const int&) {
    static std::vector<double> amount, x, l, mu0, xlogco;
    amount.assign(y, y + n);
    x.assign(n, 0.0);
    l.assign(n, 0.0);
    mu0.assign(n, 0.0);
    xlogco.assign(n, 0.0);
    const ACTIVE_SYSTEM& a = active_system();
    int first = 0;
    for (int j = 1; j <= a.NUMBER_OF_PHASES; ++j) {
        const int m = a.PHASE_SPECIES_COUNT(j);
        double sum = 0.0;
        for (int s = 0; s < m; ++s) sum += amount[first + s];
        for (int s = 0; s < m; ++s) {
            x[first + s] = amount[first + s] / sum;
            l[first + s] = std::log(x[first + s]);
        }
        first += m;
    }
    SpeciesVector grad{g, n};
    GFECL(mode, n, test::out(amount), test::out(x), test::out(l), f, grad, test::out(mu0), test::out(xlogco));
    if (datafile_state().GFAIL != 0) mode = -1;
}

class DispatcherDifferences : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        test::LoadedSystemTest::SetUp();
        reset_stage1_state();
        set_system_evaluation(through_gfecl);
    }
    void TearDown() override {
        set_system_evaluation(nullptr);
        test::LoadedSystemTest::TearDown();
    }
};

TEST_F(DispatcherDifferences, TheEnthalpyOfALiquidIsGMinusTdGdT) {
    // redlich_kister.mpi, LIQUID at 1000 K: G_Cu = 11730 + 120.1 T - 24 T ln T
    // - 0.002 T^2, G_Ni = 11000 + 100 T - 20 T ln T, L0 = -11000 + 1.5 T +
    // 0.25 T ln T, L1 = -2000 + 0.5 T; H = G - T dG/dT term by term:
    // H_Cu = 11730 + 24 T + 0.002 T^2, H_Ni = 11000 + 20 T, H_L0 = -11000 -
    // 0.25 T, H_L1 = -2000, ideal mixing none; Cp = dH/dT. Through the
    // stand-in and through the minimiser's own evaluation, which takes only
    // the species in play of a phase of known kind, flagged here as the
    // problem preparation flags them.
    ASSERT_TRUE(load(test::test_file("datafile/data/redlich_kister.mpi")));
    only_phase(phase_named("LIQUID"));
    ACTIVE_SYSTEM& a = active_system();
    a.SPECIES_AMOUNT(1) = 0.3;
    a.SPECIES_AMOUNT(2) = 0.7;
    a.SPECIES_IN_PLAY(1) = a.SPECIES_IN_PLAY(2) = 1;
    a.PHASE_TYPE_CODE(1) = 3;  // a solution of mole fractions
    a.PHASE_PRESENT(1) = 1;
    const double t = 1000.0, x = 0.3, y = 0.7;
    set_conditions(t, 101325.0);
    calculation_conditions().TEMPERATURE_LIST(1) = t;
    calculation_conditions().NUMBER_OF_TEMPERATURES = 1;
    const double h_cu = 11730.0 + 24.0 * t + 0.002 * t * t, h_ni = 11000.0 + 20.0 * t;
    const double want_h = x * h_cu + y * h_ni + x * y * (-11000.0 - 0.25 * t - 2000.0 * (x - y));
    const double want_cp = x * (24.0 + 0.004 * t) + y * 20.0 + x * y * (-0.25);
    for (const SystemEvaluation evaluation : {SystemEvaluation{through_gfecl}, SystemEvaluation{nullptr}}) {
        SCOPED_TRACE(evaluation == nullptr ? "real objective" : "stand-in");
        set_system_evaluation(evaluation);
        double h = 0.0, cp = 0.0;
        int status = 0;
        HEAT3(1, h, cp, 0.01, status);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(h, want_h, 1e-6 * std::fabs(want_h));
        EXPECT_NEAR(cp, want_cp, 1e-5 * std::fabs(want_cp));
        double phases[ACTIVE_SYSTEM::MAX_PHASES] = {};
        KV_ENTHALPY_BITS(h, phases, cp);
        EXPECT_NEAR(h, want_h, 1e-6 * std::fabs(want_h));
        EXPECT_NEAR(phases[0], want_h, 1e-6 * std::fabs(want_h));
        EXPECT_NEAR(cp, want_cp, 1e-5 * std::fabs(want_cp));
        EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, t);
    }
    set_system_evaluation(through_gfecl);
    // A model without pressure terms: the volume is 0.
    double v = 1.0, volumes[ACTIVE_SYSTEM::MAX_PHASES] = {};
    KV_VOLUME_BITS(v, volumes);
    EXPECT_EQ(volumes[0], 0.0);
    EXPECT_EQ(v, 0.0);
}

}  // namespace
