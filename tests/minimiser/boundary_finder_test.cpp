// The phase-boundary finder on two systems: U, one component with ALPHA
// (G = 0) and BETA (G = 1000 - T J/mol), whose only boundary is 1000 K; and
// the Pb-Sn assessment at x(Sn) = 0.2, whose boundaries are checked against
// separate complete equilibria (presence of LIQUID by bisection, LIQUID's
// amount extrapolated to zero, half of the mass in LIQUID) and against a
// composition search at the midpoint of the FCC_A1 + LIQUID field.
#include "minimiser/boundary_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/composition_line_support.h"
#include "models/loaded_system_support.h"

namespace kv::test {
namespace {

constexpr int RESULTS = CALCULATION_RESULTS_UNIT;
constexpr double UNDEF = UNDEFINED_MARK;
// Initial (and active) phase numbers of the two systems.
constexpr int ALPHA = 1, BETA = 2;
constexpr int LIQUID = 1, FCC_A1 = 2, BCT_A5 = 3;
constexpr double X_SN = 0.2;
constexpr double M_PB = 0.2072, M_SN = 0.11871;  // kg/mol

struct Search {
    int ifail = -99, ierr = -99;
    double amount_start = -1.0, amount_end = -1.0;
};

class BoundaryFinder : public CalculationTest {
protected:
    void load_u() { load_system("minimiser/data/one_component_u.mpi", 1000.0, {1.0}); }
    void load_pbsn() { load_system("minimiser/data/pbsn.mpi", 600.0, {1.0 - X_SN, X_SN}); }

    static Search temperature_search(double t1, double t2, double step, int nbdy, int kliq = 0, double pcent = 0.0) {
        Search s;
        TRANSN(1, BOUNDARY_SEARCH_TEMPERATURE, t1, t2, step, nbdy, kliq, pcent, s.amount_start, s.amount_end, s.ifail,
               s.ierr);
        return s;
    }

    // The phases (numbering as loaded) of field K of the last search.
    static std::vector<int> field(int k) {
        std::vector<int> phases;
        for (int j = 1; j <= BOUNDARY_NO_OF_PHASES(k); ++j)
            phases.push_back(active_system().PHASE_ACT_TO_INIT(BOUNDARY_PHASE_NO(j, k)));
        return phases;
    }

    // One single equilibrium at T, of stage 1 (the finder's trials) or
    // complete (stages 1 and 2); true when it succeeded.
    static bool equilibrium(double t, bool complete = false) {
        SET_TEMPERATURE(t);
        calculation_conditions().PRINT_LEVEL = -2;
        SET_STAGES_REQUIRED(complete ? 0 : 1);
        SGMCC0();
        SET_STAGES_REQUIRED(0);
        return calculation_conditions().S1STATUS == 0 || calculation_conditions().S1STATUS == 6;
    }
    // The mass (kg) of active phase J in the last result.
    static double phase_mass(int j) {
        const ACTIVE_SYSTEM& as = active_system();
        int first = 1;
        for (int k = 1; k < j; ++k) first += as.PHASE_SPECIES_COUNT(k);
        double mass = 0.0;
        if (as.PHASE_PRESENT(j) == 0) return 0.0;
        for (int s = first; s < first + as.PHASE_SPECIES_COUNT(j); ++s)
            for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c)
                mass += as.SPECIES_AMOUNT(s) * as.STOICHIOMETRY(s, c) * as.COMPONENT_MOLAR_MASS(c);
        return mass;
    }
    static bool liquid_at(double t) {
        EXPECT_TRUE(equilibrium(t)) << t;
        return active_system().PHASE_PRESENT(LIQUID) != 0;
    }
    // Where LIQUID disappears between LO (absent) and HI (present), to 1e-4 K.
    static double liquid_edge(double lo, double hi) {
        while (hi - lo > 1e-4) {
            const double mid = 0.5 * (lo + hi);
            (liquid_at(mid) ? hi : lo) = mid;
        }
        return 0.5 * (lo + hi);
    }
    // The error-store entries of CODE with TEXT.
    static bool has_entry(int code, std::string_view text) {
        const ERROR_STORE& e = error_store();
        for (int i = 1; i <= e.ENTRY_COUNT; ++i)
            if (e.ENTRY_CODE(i) == code && e.ENTRY_TEXT(i).trimmed() == text) return true;
        return false;
    }
    // What RUN writes to the results file at output level LEVEL (the screen
    // on, its lines taken away).
    template <typename Run>
    static std::string traced(int level, Run run) {
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        calculation_conditions().PRINT_LEVEL = level;
        const int screen = calculation_conditions().CALC_SCREEN_UNIT;
        unit_capture_begin(screen);
        unit_capture_begin(RESULTS);
        run();
        const std::string out = unit_capture_end(RESULTS);
        unit_capture_end(screen);
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        calculation_conditions().PRINT_LEVEL = -2;
        return out;
    }
    // Nothing is listed after a search.
    static void expect_no_listing() {
        unit_capture_begin(RESULTS);
        VUVUZODEDI_WRITE_RESULTS(0, true, false);
        EXPECT_EQ(unit_capture_end(RESULTS), "");
    }
};

TEST_F(BoundaryFinder, OneComponentBoundaryAtItsTransitionTemperature) {
    load_u();
    Search s = temperature_search(2000.0, 300.0, 1.0, 0);
    EXPECT_EQ(s.ifail, 2);
    EXPECT_EQ(s.ierr, 0);
    ASSERT_EQ(number_of_phase_fields(), 2);
    EXPECT_EQ(field(1), std::vector<int>{BETA});
    EXPECT_EQ(field(2), std::vector<int>{ALPHA});
    // G(BETA) = G(ALPHA) at 1000 K: the boundary is the nearest ALPHA point.
    EXPECT_GE(PHASE_BOUNDARY_TEMPERATURE(1), 999.0 - 1e-7);
    EXPECT_LE(PHASE_BOUNDARY_TEMPERATURE(1), 1000.0);
    EXPECT_EQ(PHASE_BOUNDARY_TEMPERATURE(2), UNDEF);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    expect_no_listing();

    s = temperature_search(2000.0, 300.0, 1.0, 1);
    EXPECT_EQ(s.ifail, 0);
    EXPECT_EQ(number_of_phase_fields(), 2);
    // An accuracy above 20 K, or none, is taken as 1 K.
    for (double step : {25.0, UNDEF}) {
        s = temperature_search(300.0, 2000.0, step, 0);
        EXPECT_EQ(s.ifail, 2);
        EXPECT_GE(PHASE_BOUNDARY_TEMPERATURE(1), 999.0 - 1e-7) << step;
        EXPECT_LE(PHASE_BOUNDARY_TEMPERATURE(1), 1000.0) << step;
    }
}

TEST_F(BoundaryFinder, TraceOfAFieldWithoutBoundary) {
    load_u();
    SET_INIT_PHASE_CLASS(BETA, 0);
    for (int nbdy : {0, 1}) {
        INIT_ERROR();
        const std::string out = traced(0, [&] {
            const Search s = temperature_search(1000.0, 600.0, 1.0, nbdy);
            EXPECT_EQ(s.ifail, 2);
        });
        for (const char* line : {" Maximum temperature 1000.000\n", " Maximum error in boundary temperature    1.000\n",
                                 " Area  1\n", " Minimum temperature =   600.00\n"})
            EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
        if (nbdy == 1) {
            ASSERT_EQ(error_store().ENTRY_COUNT, 1);
            EXPECT_TRUE(has_entry(-BOUNDARY_NONE_FOUND_CODE, " No boundary found above minimum temperature"));
        } else {
            EXPECT_EQ(error_store().ENTRY_COUNT, 0);
        }
        expect_no_listing();
    }
}

TEST_F(BoundaryFinder, SearchTypesOutsideOneToFourAreRefused) {
    load_u();
    tolerance_settings().RESIZE_FACTOR = 100.0;
    for (int type : {0, 5}) {
        INIT_ERROR();
        Search s;
        TRANSN(1, type, 2000.0, 300.0, 1.0, 0, 0, 0.0, s.amount_start, s.amount_end, s.ifail, s.ierr);
        EXPECT_EQ(s.ifail, 5);
        EXPECT_EQ(s.ierr, 1);
        EXPECT_TRUE(has_entry(BOUNDARY_INPUT_CODE, " INQSTP VALUE NOT ALLOWED"));
        EXPECT_EQ(boundary_finder_state().BOUNDARY_STAGE1_COUNT, 0);
        EXPECT_EQ(UNDEFINED(calculation_state().RESIZE_FACTOR), KV_TRUE);
        EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 1.0);
    }
}

TEST_F(BoundaryFinder, LeadTinBoundariesAgreeWithSingleEquilibria) {
    load_pbsn();
    constexpr double STEP = 0.01;
    Search s = temperature_search(700.0, 300.0, STEP, 0);
    EXPECT_EQ(s.ifail, 2);
    EXPECT_EQ(s.ierr, 0);
    ASSERT_EQ(number_of_phase_fields(), 4);
    EXPECT_EQ(field(1), std::vector<int>{LIQUID});
    EXPECT_EQ(field(2), (std::vector<int>{LIQUID, FCC_A1}));
    EXPECT_EQ(field(3), std::vector<int>{FCC_A1});
    EXPECT_EQ(field(4), (std::vector<int>{FCC_A1, BCT_A5}));
    expect_no_listing();
    const double liquidus = PHASE_BOUNDARY_TEMPERATURE(1), solidus = PHASE_BOUNDARY_TEMPERATURE(2);
    const double solvus = PHASE_BOUNDARY_TEMPERATURE(3);
    EXPECT_GT(liquidus, solidus);
    EXPECT_GT(solidus, solvus);

    // The solidus: LIQUID's presence by bisection of complete equilibria.
    const double edge = liquid_edge(300.0, 700.0);  // stage-1 equilibria
    EXPECT_GE(edge, solidus - 1e-4);
    EXPECT_LE(edge, solidus + STEP + 1e-7 + 1e-4);
    EXPECT_FALSE(liquid_at(solidus));
    // LIQUID's amount just above, extrapolated linearly to zero; and the
    // same from complete equilibria further up, where stage 2 keeps LIQUID.
    auto zero_of_liquid = [&](double d1, double d2, bool complete) {
        EXPECT_TRUE(equilibrium(solidus + d1, complete));
        const double m1 = phase_mass(LIQUID);
        EXPECT_TRUE(equilibrium(solidus + d2, complete));
        const double m2 = phase_mass(LIQUID);
        EXPECT_GT(m1, 0.0);
        return solidus + d1 - m1 * (d2 - d1) / (m2 - m1);
    };
    for (const double zero : {zero_of_liquid(0.1, 0.2, false), zero_of_liquid(0.5, 1.0, true)}) {
        EXPECT_GE(zero, solidus - STEP);
        EXPECT_LE(zero, solidus + 2.0 * STEP + 1e-7);
    }

    // Two boundaries wanted: three fields.
    s = temperature_search(700.0, 300.0, STEP, 2);
    EXPECT_EQ(s.ifail, 0);
    EXPECT_EQ(number_of_phase_fields(), 3);
    EXPECT_NEAR(PHASE_BOUNDARY_TEMPERATURE(2), solidus, STEP + 1e-7);
}

TEST_F(BoundaryFinder, HalfOfTheLiquidGone) {
    load_pbsn();
    constexpr double STEP = 0.01;
    const Search s = temperature_search(700.0, 300.0, STEP, 1, LIQUID, 50.0);
    EXPECT_EQ(s.ifail, 0);
    const double total = (1.0 - X_SN) * M_PB + X_SN * M_SN;
    EXPECT_NEAR(s.amount_start, total, 1e-9);
    EXPECT_NEAR(s.amount_start, 0.189502, 1e-6);
    const double t = PHASE_BOUNDARY_TEMPERATURE(1);
    EXPECT_LE(s.amount_end, s.amount_start / 2.0);
    for (const bool complete : {false, true}) {
        ASSERT_TRUE(equilibrium(t, complete));
        EXPECT_LE(phase_mass(LIQUID), total / 2.0 + 1e-6);
        ASSERT_TRUE(equilibrium(t + STEP + 1e-7, complete));
        EXPECT_GT(phase_mass(LIQUID), total / 2.0 - 1e-6);
    }

    // FCC_A1 is not alone at 300 K (BCT_A5 is there too).
    INIT_ERROR();
    const Search f = temperature_search(300.0, 299.0, STEP, 1, FCC_A1, 0.0);
    EXPECT_EQ(f.ifail, 1);
    EXPECT_TRUE(has_entry(BOUNDARY_INPUT_CODE, " Phase number KLIQ not unique at maximum temperature"));
}

TEST_F(BoundaryFinder, CompositionSearchMeetsTheTemperatureSearch) {
    load_pbsn();
    Search s = temperature_search(700.0, 300.0, 0.01, 2);
    ASSERT_EQ(s.ifail, 0);
    const double t0 = 0.5 * (PHASE_BOUNDARY_TEMPERATURE(1) + PHASE_BOUNDARY_TEMPERATURE(2));
    // Groups pure Pb -> pure Sn.
    pure_component_line();
    double xb = 0.0;
    for (const int level : {-2, 0}) {
        SET_TEMPERATURE(t0);
        SET_COMPONENT_AMOUNT(1, 1.0 - X_SN);
        SET_COMPONENT_AMOUNT(2, X_SN);
        traced(level, [&] {
            double a1 = 0.001, a2 = X_SN, a3 = 1e-6, a6 = 0.0;
            int a4 = 0, a5 = 0;
            COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, s.amount_start, s.amount_end, s.ifail, s.ierr);
        });
        EXPECT_EQ(s.ifail, 2);
        ASSERT_EQ(number_of_phase_fields(), 2);
        EXPECT_EQ(field(1), std::vector<int>{FCC_A1});
        EXPECT_EQ(field(2), (std::vector<int>{LIQUID, FCC_A1}));
        xb = PHASE_BOUNDARY_COMPOSITION(1);
        EXPECT_GT(xb, 0.001);
        EXPECT_LT(xb, X_SN);
        // The end group's amounts at every output level.
        EXPECT_EQ(COMPONENT_AMOUNT(1), 0.0) << level;
        EXPECT_EQ(COMPONENT_AMOUNT(2), 1.0) << level;
        expect_no_listing();
    }
    // At x_b the solidus lies at T0.
    SET_COMPONENT_AMOUNT(1, 1.0 - xb);
    SET_COMPONENT_AMOUNT(2, xb);
    s = temperature_search(700.0, 300.0, 0.01, 2);
    ASSERT_EQ(s.ifail, 0);
    EXPECT_NEAR(PHASE_BOUNDARY_TEMPERATURE(2), t0, 0.02);
}

// A composition search that is refused or ends with a failure gives back
// the amounts and masses the caller set, so that the conditions as set
// compute again to the same result: groups never set (every trial refused
// for its undefined amounts), a preparation refused at the first trial,
// and an interrupt; with and without the resize setting.
TEST_F(BoundaryFinder, AFailedCompositionSearchKeepsTheCallersAmounts) {
    struct Case {
        const char* name;
        bool groups, interrupt, no_phases;
        double resize;
    };
    const Case cases[] = {
        {"groups never set", false, false, false, UNDEF},
        {"groups never set, resized", false, false, false, 100.0},
        {"interrupted", true, true, false, UNDEF},
        {"no phase to prepare", true, false, true, 100.0},
    };
    for (const Case& k : cases) {
        load_pbsn();
        tolerance_settings().RESIZE_FACTOR = k.resize;
        SET_TEMPERATURE(500.0);
        SET_COMPONENT_AMOUNT(1, 0.3);
        SET_COMPONENT_AMOUNT(2, 0.7);
        ASSERT_TRUE(equilibrium(500.0, true)) << k.name;
        const double g = stage2_data().GSYS;
        const SYSTEM_DEFINITION before = system_definition();
        if (k.groups) pure_component_line();
        if (k.no_phases)
            for (int p : {LIQUID, FCC_A1, BCT_A5}) SET_INIT_PHASE_CLASS(p, 0);
        INIT_ERROR();
        command_state().ABORT_FLAG = k.interrupt ? KV_TRUE : KV_FALSE;
        Search s;
        double a1 = 0.1, a2 = 0.9, a3 = 0.001, a6 = 0.0;
        int a4 = 0, a5 = 0;
        COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, s.amount_start, s.amount_end, s.ifail, s.ierr);
        command_state().ABORT_FLAG = KV_FALSE;
        EXPECT_TRUE(s.ifail != 0 || s.ierr != 0 || NUMBER_OF_ERRORS() > 0) << k.name;
        const SYSTEM_DEFINITION& after = system_definition();
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(after.COMPONENT_AMOUNT[c], before.COMPONENT_AMOUNT[c]) << k.name << " " << c;
            EXPECT_EQ(after.COMPONENT_MASS[c], before.COMPONENT_MASS[c]) << k.name << " " << c;
        }
        EXPECT_EQ(UNDEFINED(calculation_state().RESIZE_FACTOR), KV_TRUE) << k.name;
        if (k.no_phases)
            for (int p : {LIQUID, FCC_A1, BCT_A5}) SET_INIT_PHASE_CLASS(p, 1);
        INIT_ERROR();
        EXPECT_TRUE(equilibrium(500.0, true)) << k.name;
        EXPECT_EQ(NUMBER_OF_ERRORS(), 0) << k.name;
        EXPECT_NEAR(stage2_data().GSYS, g, 1e-9 * std::fabs(g)) << k.name;
    }
}

TEST_F(BoundaryFinder, BudgetAndInterruptEndTheSearch) {
    // One field from 1e6 K down, no phase approaching a change: steps of at
    // most 200 K use up the 1000 trials long before 300 K.
    load_u();
    SET_INIT_PHASE_CLASS(BETA, 0);
    Search s = temperature_search(1e6, 300.0, 1.0, 0);
    EXPECT_EQ(s.ifail, 3);
    EXPECT_EQ(s.ierr, 1);
    EXPECT_TRUE(has_entry(BOUNDARY_BUDGET_CODE, " More than 1000 calls of Stage1"));
    EXPECT_LE(boundary_finder_state().BOUNDARY_STAGE1_COUNT, 1002);
    EXPECT_GE(boundary_finder_state().BOUNDARY_STAGE1_COUNT, 1000);
    expect_no_listing();

    // A negative accuracy is used as it is: the search still ends, within the budget.
    load_pbsn();
    s = temperature_search(700.0, 300.0, -1.0, 0);
    EXPECT_EQ(s.ifail, 2);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_LE(boundary_finder_state().BOUNDARY_STAGE1_COUNT, 1002);

    INIT_ERROR();
    command_state().ABORT_FLAG = KV_TRUE;
    const Search a = temperature_search(700.0, 300.0, 0.01, 0);
    EXPECT_EQ(a.ifail, 4);
    EXPECT_EQ(a.ierr, -2);
    EXPECT_TRUE(has_entry(BOUNDARY_ABORT_CODE, " User abort"));
    EXPECT_EQ(boundary_finder_state().BOUNDARY_STAGE1_COUNT, 1);
    EXPECT_EQ(command_state().ABORT_FLAG, KV_FALSE);
}

TEST_F(BoundaryFinder, ResizingIsUndoneAfterTheSearch) {
    load_pbsn();
    tolerance_settings().RESIZE_FACTOR = 100.0;
    const Search s = temperature_search(700.0, 300.0, 0.01, 1);
    EXPECT_EQ(s.ifail, 0);
    EXPECT_EQ(UNDEFINED(calculation_state().RESIZE_FACTOR), KV_TRUE);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 1.0 - X_SN);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(2), X_SN);
    // The liquidus of the resized system is that of one mole.
    const double resized = PHASE_BOUNDARY_TEMPERATURE(1);
    tolerance_settings().RESIZE_FACTOR = UNDEF;
    temperature_search(700.0, 300.0, 0.01, 1);
    EXPECT_NEAR(PHASE_BOUNDARY_TEMPERATURE(1), resized, 0.01 + 1e-7);
}

TEST_F(BoundaryFinder, TrialConditionsFromTheSearchCoordinate) {
    load_pbsn();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    SHELL1();
    ASSERT_EQ(c.IERR, 0);
    std::vector<double> ind(4, -1.0);
    SHELL2(false, ind.data(), 1, BOUNDARY_SEARCH_PRESSURE, 1500.0, 2e5, 1e5);
    EXPECT_DOUBLE_EQ(c.CALC_PRESSURE, 1.5e5);
    SHELL2(false, ind.data(), 1, BOUNDARY_SEARCH_LOG_PRESSURE, 1500.0, 6.0, 5.0);
    EXPECT_DOUBLE_EQ(c.CALC_PRESSURE, std::pow(10.0, 5.5));
    // 600 K, all liquid: LIQUID's indicator is 1 + its mass, the others'
    // their notional activities.
    EXPECT_NEAR(ind[LIQUID], 1.0 + (1.0 - X_SN) * M_PB + X_SN * M_SN, 1e-9);
    for (int j : {FCC_A1, BCT_A5}) {
        EXPECT_GE(ind[static_cast<std::size_t>(j)], 0.0);
        EXPECT_LT(ind[static_cast<std::size_t>(j)], 1.0);
    }
    ASSERT_EQ(f.PRESENT_PHASE_COUNT, 1);
    EXPECT_EQ(f.PRESENT_PHASE_LIST(1), LIQUID);
    EXPECT_NEAR(f.PHASE_FRACTIONS(1, 2), X_SN, 1e-9);
    EXPECT_NEAR(f.PHASE_FRACTIONS(1, 3), ind[LIQUID] - 1.0, 1e-12);

    // Type 1 at both ends of the line; an absent component gets 0.
    c.NUMBER_OF_GROUPS = 2;
    const double groups[2][2] = {{0.7, 0.3}, {0.1, 0.9}};
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 2; ++k) SET_GROUP_COMPOSITION(g, k, groups[g - 1][k - 1]);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
    SHELL2(true, ind.data(), 3, BOUNDARY_SEARCH_COMPOSITION, 2000.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 0.7);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(2), 0.3);
    EXPECT_NEAR(f.BOUNDARY_PHASE_FRACTIONS(1, 2, 3), 0.3, 1e-9);
    SHELL2(false, ind.data(), 1, BOUNDARY_SEARCH_COMPOSITION, 1000.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 0.1);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(2), 0.9);
    SET_INIT_COMPONENT_CLASS(2, 0);
    SHELL2(false, ind.data(), 1, BOUNDARY_SEARCH_COMPOSITION, 1500.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 0.4);
    EXPECT_EQ(COMPONENT_AMOUNT(2), 0.0);
}

TEST_F(BoundaryFinder, PressureSearchAccuracyInScaledUnits) {
    load_u();
    Search s;
    const std::string out = traced(0, [&] {
        TRANSN(1, BOUNDARY_SEARCH_PRESSURE, 1e5, 2e5, 1000.0, 0, 0, 0.0, s.amount_start, s.amount_end, s.ifail, s.ierr);
    });
    EXPECT_EQ(s.ifail, 2);
    // 1000 Pa over 1e5 Pa: 10 units of the scaled coordinate, 1000 Pa back.
    EXPECT_NE(out.find(" Maximum pressure  2.00000000000000E+05"), std::string::npos) << out;
    EXPECT_NE(out.find(" Maximum error in boundary pressure  1.00000000000000E+03"), std::string::npos) << out;
    EXPECT_DOUBLE_EQ(boundary_set_store().PRESSURE_HIGH_END, 2e5);
    EXPECT_DOUBLE_EQ(boundary_set_store().PRESSURE_LOW_END, 1e5);
    // Equal limits: no division by zero, no boundary.
    TRANSN(1, BOUNDARY_SEARCH_LOG_PRESSURE, 5.0, 5.0, 0.1, 0, 0, 0.0, s.amount_start, s.amount_end, s.ifail, s.ierr);
    EXPECT_EQ(s.ifail, 2);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_DOUBLE_EQ(calculation_conditions().CALC_PRESSURE, 1e5);
}

}  // namespace
}  // namespace kv::test
