// The equilibrium at a point of an isothermal section: the Pb-Sn-Bi test
// system at 400 K, 1e5 Pa, stage 1 (phases 1 LIQUID, 2 BCT_A5, 3 FCC_A1),
// against the tie triangle and the Pb-Bi tie-line solved by hand from the
// Gibbs energies of the tdb file; the collection rules (threshold, one
// composition set, the three largest, mass fractions, failures) on a
// calculation entry that stands in for the minimiser.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/system_state.h"
#include "mapping/ternary/ternary_point.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/equilibrium_energies.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "plot/device_state.h"
#include "programs/program_runner.h"

namespace kv::test {
namespace {

using namespace pbsnbi;

constexpr double T = 400.0;

class TernaryPoint : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        reset_ternary_commons();
        load_system("minimiser/data/pbsnbi.mpi", T, {0.1, 0.8, 0.1}, 1);
        mod_graphics().DIAGRAM_TYPE = 2.0;
    }
    void TearDown() override {
        unit_test_hooks_clear();
        reset_ternary_commons();
        mod_graphics().DIAGRAM_TYPE = UNDEFINED_MARK;
        CalculationTest::TearDown();
    }
    /// TMCALC at the amounts (x1, x2, x3).
    void at(double x1, double x2, double x3) {
        SET_COMPONENT_AMOUNT(1, x1);
        SET_COMPONENT_AMOUNT(2, x2);
        SET_COMPONENT_AMOUNT(3, x3);
        command_state().ERROR_CODE = 0;
        TMCALC(nph, iph, x, mu);
    }
    std::int32_t nph = -1;
    Array1<std::int32_t, 3> iph{};
    PhaseFractions x{};
    Array1<double, 3> mu{};
};

TEST_F(TernaryPoint, TheTieTriangle) {
    const std::array<Fractions, 3> hand = hand_tie_triangle(T, {0.2341, 0.4508, 0.9868, 0.0049, 0.1531, 0.3122});
    at(0.1, 0.8, 0.1);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    ASSERT_EQ(nph, 3);
    for (std::size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(iph(k), static_cast<int>(k));
        const Fractions& h = hand[k - 1];
        EXPECT_NEAR(x(k, PB), h[S_PB], 1e-4) << k;
        EXPECT_NEAR(x(k, SN), h[S_SN], 1e-4) << k;
        EXPECT_NEAR(x(k, BI), h[S_BI], 1e-4) << k;
    }
    // The values of the corners.
    EXPECT_NEAR(x(1, 1), 0.3150, 1e-4);
    EXPECT_NEAR(x(2, 2), 0.9868, 1e-4);
    EXPECT_NEAR(x(3, 3), 0.3122, 1e-4);
    // The component potentials: those of the calculation, and by hand those
    // of the liquid at its corner.
    const Fractions m = hand_potentials(LIQUID, T, hand[0]);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(mu(static_cast<std::size_t>(j)), COMPONENT_GIBBS_ENERGY(j));
    EXPECT_NEAR(mu(PB), m[S_PB], 1.0);
    EXPECT_NEAR(mu(SN), m[S_SN], 1.0);
    EXPECT_NEAR(mu(BI), m[S_BI], 1.0);
    EXPECT_EQ(mod_graphics().DIAGRAM_TYPE, 2.0);
}

TEST_F(TernaryPoint, APbBiTieLine) {
    // The common tangent of FCC_A1 and LIQUID on the Pb-Bi side by hand:
    // equal potentials of Pb and Bi.
    const std::vector<double> v = hand_newton({0.41, 0.63}, [](const std::vector<double>& u) {
        const Fractions fcc = hand_potentials(FCC_A1, T, {u[0], 1.0 - u[0], 0.0});
        const Fractions liq = hand_potentials(LIQUID, T, {u[1], 1.0 - u[1], 0.0});
        return std::vector<double>{(fcc[S_PB] - liq[S_PB]) / (R * T), (fcc[S_BI] - liq[S_BI]) / (R * T)};
    });
    EXPECT_NEAR(v[0], 0.41227, 1e-5);
    EXPECT_NEAR(v[1], 0.63354, 1e-5);
    at(0.5, 0.0, 0.5);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    ASSERT_EQ(nph, 2);
    EXPECT_EQ(iph(1), LIQUID);
    EXPECT_EQ(iph(2), FCC_A1);
    EXPECT_NEAR(x(1, BI), v[1], 1e-4);
    EXPECT_NEAR(x(2, BI), v[0], 1e-4);
    EXPECT_NEAR(x(1, SN), 0.0, 1e-6);
}

TEST_F(TernaryPoint, AFailedPointKeepsItsResultsAndReportsAtLowPrintLevels) {
    at(0.1, 0.8, 0.1);
    ASSERT_EQ(nph, 3);
    const PhaseFractions before = x;
    // The print level in force is the calculation's own (-2 while the
    // screen output is off).
    const LOGICAL screen = command_state().SCREEN_OUTPUT_ON;
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    unit_capture_begin(calculation_conditions().CALC_SCREEN_UNIT);
    for (const int level : {0, -2}) {
        SCOPED_TRACE(level);
        calculation_conditions().PRINT_LEVEL = level;
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        // A negative amount: the calculation refuses the point.
        at(0.5, -0.2, 0.7);
        const std::vector<std::string> lines = lines_of(unit_capture_end(CALCULATION_RESULTS_UNIT));
        EXPECT_NE(command_state().ERROR_CODE, 0);
        EXPECT_EQ(nph, 3);
        EXPECT_EQ(x(2, 2), before(2, 2));
        for (std::size_t j = 1; j <= 3; ++j) EXPECT_EQ(mu(j), UNDEFINED_MARK);
        EXPECT_EQ(mod_graphics().DIAGRAM_TYPE, 2.0);
        if (level == 0) {
            EXPECT_TRUE(lines.empty()) << lines[0];
        } else {
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_EQ(lines[0], " Failed at point with component mole amounts");
            EXPECT_EQ(lines[1], " 0.5 -0.2 0.7");
            EXPECT_EQ(lines[2].rfind(" Inform value = ", 0), 0u) << lines[2];
            EXPECT_EQ(lines[3], " ");
        }
    }
    command_state().SCREEN_OUTPUT_ON = screen;
}

TEST_F(TernaryPoint, OnTheDataFileAUserMakes) {
    // The bundled load file loaded by kv_load_database, and "Access" writing
    // the data file of 'Pb,Sn,Bi' from it, as a user makes them.
    namespace fs = std::filesystem;
    const kvtest::TempFolder cwd;
    const fs::path examples = fs::path(KV_TEST_DATA) / "../../../data/examples";
    const kvtest::RunResult loaded =
        kvtest::run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                            {(examples / "pbsnbi.loa").string(), "pbsnbi", "Pb-Sn-Bi test system"}, cwd.path(), {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", "pbsnbi\n");
    write_file(cwd.path() / "access.mac",
               "Access\nDefine System 'Pb,Sn,Bi' Source PBSNBI Output_Data_File 'pbsnbi.mpi' Save\n"
               "Write_Data_File\nReturn\nExit\n");
    const kvtest::RunResult access = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"access.mac"},
                                                         cwd.path(), {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_EQ(access.status, 0) << access.out;
    load_system_text(read_file(cwd.path() / "pbsnbi.mpi"), T, {0.1, 0.8, 0.1}, 1);

    const std::array<Fractions, 3> hand = hand_tie_triangle(T, {0.2341, 0.4508, 0.9868, 0.0049, 0.1531, 0.3122});
    at(0.1, 0.8, 0.1);
    ASSERT_EQ(nph, 3);
    for (std::size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(iph(k), static_cast<int>(k));
        EXPECT_NEAR(x(k, PB), hand[k - 1][S_PB], 1e-4) << k;
        EXPECT_NEAR(x(k, BI), hand[k - 1][S_BI], 1e-4) << k;
    }
    at(0.5, 0.0, 0.5);
    ASSERT_EQ(nph, 2);
    EXPECT_NEAR(x(1, BI), 0.63354, 1e-4);
    EXPECT_NEAR(x(2, BI), 0.41227, 1e-4);
    EXPECT_EQ(mod_graphics().DIAGRAM_TYPE, 2.0);
}

// ---- the collection rules on a stand-in calculation ----------------------

/// One phase of the stand-in result: its name, amount and fractions.
struct FakePhase {
    const char* name;
    double amount;
    std::array<double, 3> x;
    bool stable = true;
};
std::vector<FakePhase>& fake_phases() {
    static std::vector<FakePhase> p;
    return p;
}
std::array<double, 3>& amounts_seen() {
    static std::array<double, 3> a{};
    return a;
}
/// A result of one species per component in every phase.
void fake_entry() {
    for (int j = 1; j <= 3; ++j) amounts_seen()[static_cast<std::size_t>(j - 1)] = COMPONENT_AMOUNT(j);
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 3;
    a.NUMBER_OF_PHASES = static_cast<int>(fake_phases().size());
    a.NUMBER_OF_SPECIES = 3 * a.NUMBER_OF_PHASES;
    for (int p = 1; p <= a.NUMBER_OF_PHASES; ++p) {
        const FakePhase& f = fake_phases()[static_cast<std::size_t>(p - 1)];
        const auto up = static_cast<std::size_t>(p);
        a.PHASE_NAME(up) = f.name;
        a.PHASE_SPECIES_COUNT(up) = 3;
        a.PHASE_PRESENT(up) = f.stable ? 1 : 0;
        for (std::size_t c = 1; c <= 3; ++c) {
            const std::size_t s = 3 * (up - 1) + c;
            for (std::size_t k = 1; k <= 3; ++k) a.STOICHIOMETRY(s, k) = k == c ? 1.0 : 0.0;
            a.SPECIES_AMOUNT(s) = f.amount * f.x[c - 1];
        }
    }
    command_state().ERROR_CODE = 0;
}

class TernaryPointCollection : public TernaryPoint {
protected:
    void SetUp() override {
        TernaryPoint::SetUp();
        set_calculation_entry(fake_entry);
    }
    void TearDown() override {
        fake_phases().clear();
        set_calculation_entry(run_calculation_entry);
        TernaryPoint::TearDown();
    }
};

TEST_F(TernaryPointCollection, TheThresholdAndOneEntryPerCompositionSet) {
    struct Case {
        std::vector<FakePhase> phases;
        std::vector<int> reported;
    };
    const std::array<double, 3> a{0.2, 0.3, 0.5}, near{0.20009, 0.29991, 0.5}, apart{0.2002, 0.2998, 0.5};
    const std::vector<Case> cases = {
        {{{"LIQUID", 0.0001, a}, {"FCC_A1", 0.0000999, a}, {"BCT_A5", 1.0, a}}, {1, 3}},
        {{{"FCC_A1", 0.5, a}, {"FCC_A1", 0.5, near}}, {1}},
        {{{"FCC_A1", 0.5, a}, {"FCC_A1", 0.5, apart}}, {1, 2}},
        {{{"FCC_A1", 0.5, a}, {"LIQUID", 0.5, near}}, {1, 2}},
        {{{"FCC_A1", 0.5, a, false}, {"LIQUID", 0.00005, a}}, {}},
    };
    for (const Case& c : cases) {
        fake_phases() = c.phases;
        iph(1) = 99;
        at(0.2, 0.3, 0.5);
        ASSERT_EQ(nph, static_cast<int>(c.reported.size()));
        for (std::size_t k = 0; k < c.reported.size(); ++k) EXPECT_EQ(iph(k + 1), c.reported[k]);
        if (c.reported.empty()) {
            EXPECT_EQ(iph(1), 99);
        }
    }
    // The fractions of a reported phase.
    fake_phases() = {{"LIQUID", 2.0, {0.1, 0.6, 0.3}}};
    at(0.1, 0.6, 0.3);
    EXPECT_FLOAT_EQ(x(1, 1), 0.1f);
    EXPECT_FLOAT_EQ(x(1, 2), 0.6f);
    EXPECT_FLOAT_EQ(x(1, 3), 0.3f);
}

TEST_F(TernaryPointCollection, TheThreeLargestInPhaseOrder) {
    const std::array<double, 3> a{0.2, 0.3, 0.5};
    // Phases 1, 3, 5, 7 of 0.1, 0.2, 0.2, 0.5 mol: 7, then 3 (the earlier of
    // the tie), then 5.
    fake_phases() = {{"A", 0.1, a}, {"B", 0.0, a, false}, {"C", 0.2, a}, {"D", 0.0, a, false},
                     {"E", 0.2, a},  {"F", 0.0, a, false}, {"G", 0.5, a}};
    at(0.2, 0.3, 0.5);
    ASSERT_EQ(nph, 3);
    EXPECT_EQ(iph(1), 3);
    EXPECT_EQ(iph(2), 5);
    EXPECT_EQ(iph(3), 7);
    // Eight stable phases: still the three largest of all.
    fake_phases() = {{"A", 0.1, a}, {"B", 0.2, a}, {"C", 0.3, a}, {"D", 0.4, a},
                     {"E", 0.9, a}, {"F", 0.5, a}, {"G", 0.6, a}, {"H", 0.05, a}};
    at(0.2, 0.3, 0.5);
    ASSERT_EQ(nph, 3);
    EXPECT_EQ(iph(1), 5);
    EXPECT_EQ(iph(2), 6);
    EXPECT_EQ(iph(3), 7);
}

TEST_F(TernaryPointCollection, MassFractionsBecomeMoleFractionsInPlace) {
    TERNARY_COMMONS& t = ternary_commons();
    t.MASS_FRACTION_SWITCH = 1;
    t.WEIGHT_FACTORS(1) = 1.0;
    t.WEIGHT_FACTORS(2) = 2.0;
    t.WEIGHT_FACTORS(3) = 4.0;
    fake_phases() = {{"LIQUID", 1.0, {0.5, 0.25, 0.25}}};
    at(0.5, 0.25, 0.25);
    // n = 0.5, 0.125, 0.0625 of the sum 0.6875.
    const double expected[3] = {0.5 / 0.6875, 0.125 / 0.6875, 0.0625 / 0.6875};
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(amounts_seen()[static_cast<std::size_t>(j)], expected[j], 1e-6);
        EXPECT_NEAR(COMPONENT_AMOUNT(j + 1), expected[j], 1e-6);
    }
    EXPECT_NEAR(COMPONENT_AMOUNT(1), 0.727273, 1e-6);
    EXPECT_NEAR(COMPONENT_AMOUNT(3), 0.090909, 1e-6);
}

}  // namespace
}  // namespace kv::test
