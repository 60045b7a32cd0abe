// Constrained equilibria through the whole calculation: ideal solutions of
// A-B and A-B-C (pure-species Gibbs energies 0 at 1000 K, so a(i) = x(i) by
// hand) with free component amounts searched by the zero finder and by the
// polytope search, and the Pb-Sn assessment at x(Sn) = 0.2 with the
// temperature free and LIQUID just present, checked against the boundary
// finder; the failures, the interrupt and the isopleth mode; the Pb-Sn
// isopleth point at x(Sn) = 0.262039 with BCT_A5 at zero amount, checked
// against the solvus found by bisection on unconstrained equilibria; three
// points of the Pb-Sn-Bi section at 400 K, checked the same way.
#include "minimiser/obey_constraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/active_state.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/bracket_interpolation.h"
#include "minimiser/stage1_entry.h"
#include "minimiser/stage2.h"
#include "minimiser/zero_finder.h"
#include "minimiser/stage1_fixture.h"
#include "minimiser/calculation_fixture.h"
#include "models/loaded_system_support.h"

namespace kv::test {
namespace {

constexpr int A = 1, B = 2, C = 3;
constexpr int LIQUID = 1;
constexpr double X_SN = 0.2;
const char* const FAILED_TEXT = "Failed to find sufficient accuracy in obeying   constraint";
const char* const INEXACT_TEXT = "May not be full accuracy in obeying   constraint";

class ObeyConstraints : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        constrained_search().DIAGRAM_POINT = KV_FALSE;
    }
    void TearDown() override {
        constrained_search().DIAGRAM_POINT = KV_FALSE;
        CalculationTest::TearDown();
    }
    // Stage 2 takes no settings of types 6 and above, so the calculations
    // under such settings are of the files' default stage, stage 1.
    void load_system(const char* file, double t, const std::vector<double>& amounts) {
        CalculationTest::load_system(file, t, amounts, 1);
    }
    // Setting I: TYPE on INDEX with VALUE.
    static void setting(int i, int type, int index, double value) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.NUMBER_OF_EQUILIBRIUM_SETTINGS = std::max(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, i);
        c.EQSET_TYPE(i) = type;
        c.EQSET_INDEX(i) = index;
        c.EQSET_VALUE(i) = value;
    }
    static int failure() { return calculation_conditions().S1STATUS; }
    static int inform() { return calculation_conditions().IERR; }
    static double amount(int i) { return system_definition().COMPONENT_AMOUNT[static_cast<std::size_t>(i)]; }
    static double activity(int i) { return active_system().COMPONENT_ACTIVITY(static_cast<std::size_t>(i)); }
    static bool has_entry(int code, std::string_view text) {
        const ERROR_STORE& e = error_store();
        for (int i = 1; i <= e.ENTRY_COUNT; ++i)
            if (e.ENTRY_CODE(i) == code && e.ENTRY_TEXT(i).trimmed() == text) return true;
        return false;
    }
    static bool usable() { return failure() == 0 || failure() == 6; }
    // B free from 1 mol with a(B) = 0.25 asked for, stage 1 alone: the
    // calculation prepares the problem and fills the search's data.
    void prepare_free_b_search() {
        load_system("minimiser/data/ideal_ab.mpi", 1000.0, {1.0, 1.0});
        SET_INIT_COMPONENT_CLASS(B, -1);
        setting(1, 13, -B, 0.25);
        SET_STAGES_REQUIRED(1);
        SGMCC0();
    }
    // A result code 6 comes with its warning, a 0 without.
    static void expect_usable_with_its_warning() {
        std::string all;
        for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
            all += std::to_string(error_store().ENTRY_CODE(i)) + error_store().ENTRY_TEXT(i).trimmed_str() + "|";
        ASSERT_TRUE(usable()) << failure() << " " << inform() << " " << all;
        EXPECT_EQ(has_entry(-CONSTRAINED_STAGE1_CODE, INEXACT_TEXT), failure() == 6);
        EXPECT_FALSE(has_entry(CONSTRAINED_STAGE1_CODE, FAILED_TEXT));
    }
};

// A fixed at 1 mol, B free from 1 mol, a(B) = 0.25: n(B) / (1 + n(B)) =
// 0.25, so n(B) = 1/3 mol, after the complete calculation.
TEST_F(ObeyConstraints, OneFreeAmountMeetsAnActivity) {
    load_system("minimiser/data/ideal_ab.mpi", 1000.0, {1.0, 1.0});
    SET_INIT_COMPONENT_CLASS(B, -1);
    setting(1, 13, -B, 0.25);
    SGMCC0();
    expect_usable_with_its_warning();
    EXPECT_NEAR(amount(B), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(amount(A), 1.0, 1e-15);
    EXPECT_NEAR(activity(B), 0.25, 1e-6);
    EXPECT_NEAR(activity(A), 0.75, 1e-6);
}

// A the balance of a total of 2 mol, B free, C fixed at 0.6 mol, a(B) =
// 0.2: n(B) = 0.4 mol, and A takes the rest, 2 - 0.4 - 0.6 = 1.0 mol.
TEST_F(ObeyConstraints, TheBalanceComponentTakesTheRest) {
    load_system("minimiser/data/ideal_abc.mpi", 1000.0, {1.0, 0.5, 0.6});
    SET_COMPONENT_AMOUNT(0, 2.0);
    SET_INIT_COMPONENT_CLASS(A, 2);
    SET_INIT_COMPONENT_CLASS(B, -1);
    setting(1, 13, -B, 0.2);
    SGMCC0();
    expect_usable_with_its_warning();
    EXPECT_NEAR(amount(B), 0.4, 1e-6);
    EXPECT_NEAR(amount(A), 1.0, 1e-6);
    EXPECT_NEAR(amount(C), 0.6, 1e-15);
    EXPECT_NEAR(activity(B), 0.2, 1e-6);
    EXPECT_NEAR(activity(C), 0.3, 1e-6);
}

// The same with B free from 1.6 mol, more than C leaves of the total (1.4
// of 2 mol, or 18 g of a required 36 g, molar masses 10, 20 and 30 g/mol):
// the balance A would start negative, so the search starts from the
// composition of the feasibility set-up, scaled to what C leaves.
TEST_F(ObeyConstraints, AStartOutsideTheTotalStartsFromAFeasibleComposition) {
    struct Case {
        const char* what;
        bool mass;
        double required, left;  // mol or kg; what C leaves
        double b_unit;          // of the start (mol or kg per mol)
    };
    for (const Case c : {Case{"amount", false, 2.0, 1.4, 1.0}, Case{"mass", true, 0.036, 0.018, 0.02}}) {
        SCOPED_TRACE(c.what);
        load_system("minimiser/data/ideal_abc.mpi", 1000.0, {1.0, 1.6, 0.6});
        SYSTEM_DEFINITION& sd = system_definition();
        sd.COMPONENT_AMOUNT[0] = c.mass ? UNDEFINED_VALUE() : c.required;
        sd.COMPONENT_MASS[0] = c.mass ? c.required : UNDEFINED_VALUE();
        SET_INIT_COMPONENT_CLASS(A, 2);
        SET_INIT_COMPONENT_CLASS(B, -1);
        setting(1, 13, -B, 0.2);
        SGMCC0();
        expect_usable_with_its_warning();
        const double start = constrained_search().OFFSET(1);
        EXPECT_GE(start, 0.0);
        EXPECT_LE(start * c.b_unit, c.left + 1e-15);
        EXPECT_NEAR(amount(B), 0.4, 1e-6);
        EXPECT_NEAR(amount(A), 1.0, 1e-5);
        EXPECT_NEAR(amount(C), 0.6, 1e-15);
        EXPECT_NEAR(activity(B), 0.2, 1e-6);
    }
}

// Two free amounts from outside the total, by the polytope search.
TEST_F(ObeyConstraints, TwoFreeAmountsFromOutsideTheTotal) {
    load_system("minimiser/data/ideal_abc.mpi", 1000.0, {1.0, 1.6, 1.0});
    system_definition().COMPONENT_AMOUNT[0] = 2.0;
    SET_INIT_COMPONENT_CLASS(A, 2);
    SET_INIT_COMPONENT_CLASS(B, -1);
    SET_INIT_COMPONENT_CLASS(C, -1);
    setting(1, 13, -B, 0.2);
    setting(2, 13, -C, 0.3);
    SGMCC0();
    ASSERT_EQ(failure(), 0) << inform();
    EXPECT_LE(constrained_search().OFFSET(1) + constrained_search().OFFSET(2), 2.0 + 1e-15);
    EXPECT_NEAR(amount(B), 0.4, 1e-3);
    EXPECT_NEAR(amount(C), 0.6, 1e-3);
    EXPECT_NEAR(amount(A), 1.0, 1e-3);
}

// A fixed at 1 mol, B and C free from 1 mol each, a(B) = 0.2 and a(C) =
// 0.3 through the polytope search: x(A) = 0.5, so n = 2 mol, n(B) = 0.4
// and n(C) = 0.6 mol.
TEST_F(ObeyConstraints, TwoFreeAmountsByThePolytopeSearch) {
    load_system("minimiser/data/ideal_abc.mpi", 1000.0, {1.0, 1.0, 1.0});
    SET_INIT_COMPONENT_CLASS(B, -1);
    SET_INIT_COMPONENT_CLASS(C, -1);
    setting(1, 13, -B, 0.2);
    setting(2, 13, -C, 0.3);
    SGMCC0();
    ASSERT_EQ(failure(), 0) << inform();
    EXPECT_NEAR(amount(B), 0.4, 0.4e-3);
    EXPECT_NEAR(amount(C), 0.6, 0.6e-3);
    EXPECT_EQ(amount(A), 1.0);
    // The objective at the point found: the squared relative residuals.
    const double rb = std::log(activity(B) / 0.2) / std::log(0.2), rc = std::log(activity(C) / 0.3) / std::log(0.3);
    EXPECT_LE(rb * rb + rc * rc, 1e-5);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

// The polytope call-backs: the constraint is the row of the search's data;
// a failed trial is -3, so that -2 keeps meaning the user's interrupt.
TEST_F(ObeyConstraints, ThePolytopeCallBacks) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    cs.ROW(1) = 2.0;
    cs.ROW(2) = -0.5;
    const double xc[2] = {1.5, 4.0};
    double cval[2] = {9.0, 9.0};
    CPOLYT_CON1(2, 2, xc, cval);
    EXPECT_EQ(cval[0], 1.0);
    EXPECT_EQ(cval[1], 9.0);
    CPOLYT_CON1(0, 1, xc, cval);
    EXPECT_EQ(cval[0], 0.0);

    prepare_free_b_search();
    ASSERT_TRUE(usable());
    int iflag = 99;
    double g = 0.0;
    const double v0[1] = {0.0};  // n(B) back at 1 mol: a(B) = 0.5
    CPOLYT_FUN1(iflag, 1, v0, g);
    EXPECT_EQ(iflag, 0);
    const double r = std::log(0.5 / 0.25) / std::log(0.25);
    EXPECT_NEAR(g, r * r, 1e-6);
    // A trial refused before its stage 1 (a negative amount) has F = 1e20
    // with the code 0 for the polytope search, and is a failed evaluation
    // for the zero finder.
    const double refused[1] = {-3.0};
    CPOLYT_FUN1(iflag, 1, refused, g);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(g, 1.0e20);
    double res = 0.0;
    int present[2] = {0, 0};
    UNIZERO_FUN(refused[0], res, 0, present, iflag);
    EXPECT_EQ(iflag, -1);
    EXPECT_EQ(res, UNDEFINED_VALUE());
    // A trial whose stage 1 fails: -3; one interrupted by the user: -2.
    set_stage1_iteration_for_tests(fake_iteration);
    fake_stage1() = FakeStage1{};
    fake_stage1().status = 1;
    CPOLYT_FUN1(iflag, 1, v0, g);
    EXPECT_EQ(iflag, CPOLYT_TRIAL_FAILED);
    EXPECT_FALSE(is_true(constrained_search().TRIAL_INTERRUPTED));
    fake_stage1().result = [] { calculation_conditions().IERR = -2; };
    CPOLYT_FUN1(iflag, 1, v0, g);
    EXPECT_EQ(iflag, -2);
    EXPECT_TRUE(is_true(constrained_search().TRIAL_INTERRUPTED));
    set_stage1_iteration_for_tests(nullptr);
}

// The adapters of the two minimisers give CPOLYT_FUN1's value and code for
// the same point; their work arrays and the gradient are left alone. The
// linear constraint with a = (1, 1) at (0.2, 0.3) is 0.5.
TEST_F(ObeyConstraints, TheMinimisersAdaptersAreThePolytopeObjective) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    cs.ROW(1) = 1.0;
    cs.ROW(2) = 1.0;
    const double xa[2] = {0.2, 0.3};
    double cval[1] = {0.0};
    CPOLYT_CON1(2, 1, xa, cval);
    EXPECT_DOUBLE_EQ(cval[0], 0.5);

    prepare_free_b_search();
    ASSERT_TRUE(usable());
    int iw[2] = {5, 6};
    double w[2] = {7.0, 8.0}, gradient[1] = {9.0};
    auto compare = [&](double v) {
        SCOPED_TRACE(v);
        const double x[1] = {v};
        int code = 99, code_polytope = 99, code_obey = 99;
        double g = -1.0, g_polytope = -2.0, g_obey = -3.0, g_unifun = -4.0;
        CPOLYT_FUN1(code, 1, x, g);
        SFUNUPOLYT(code_polytope, 1, x, g_polytope, iw, 2, w, 2);
        SFUNOBEY(code_obey, 1, x, g_obey, gradient, iw, 2, w, 2);
        UNIFUN_FUN1(v, g_unifun);
        EXPECT_EQ(code_polytope, code);
        EXPECT_EQ(code_obey, code);
        EXPECT_EQ(g_polytope, g);
        EXPECT_EQ(g_obey, g);
        EXPECT_EQ(g_unifun, g);
        return code;
    };
    EXPECT_EQ(compare(0.0), 0);   // n(B) = 1 mol
    EXPECT_EQ(compare(0.5), 0);
    EXPECT_EQ(compare(-3.0), 0);  // refused before its stage 1: F = 1e20
    set_stage1_iteration_for_tests(fake_iteration);
    fake_stage1() = FakeStage1{};
    fake_stage1().status = 1;
    EXPECT_EQ(compare(0.0), CPOLYT_TRIAL_FAILED);
    set_stage1_iteration_for_tests(nullptr);
    EXPECT_EQ(iw[0], 5);
    EXPECT_EQ(w[1], 8.0);
    EXPECT_EQ(gradient[0], 9.0);
}

// Constraints in force with nothing free (a type-10 setting skips the count
// of free items): a failed search, error 124.
TEST_F(ObeyConstraints, NothingFreeIsAFailedSearch) {
    load_system("minimiser/data/ideal_ab.mpi", 1000.0, {1.0, 1.0});
    setting(1, 10, -1, 0.0);
    SGMCC0();
    EXPECT_EQ(failure(), 2);
    EXPECT_EQ(inform(), OBEY_NO_FREE_INPUT);
    EXPECT_TRUE(has_entry(CONSTRAINED_STAGE1_CODE, FAILED_TEXT));
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
}

// The isopleth flag: a free component amount switches it off for good and
// the general branch runs; with two constraints and no free amount the
// isopleth branch refuses (code 1), conditions unchanged.
TEST_F(ObeyConstraints, TheIsoplethFlag) {
    load_system("minimiser/data/ideal_ab.mpi", 1000.0, {1.0, 1.0});
    SET_INIT_COMPONENT_CLASS(B, -1);
    setting(1, 13, -B, 0.25);
    constrained_search().DIAGRAM_POINT = KV_TRUE;
    SGMCC0();
    EXPECT_TRUE(usable());
    EXPECT_NEAR(amount(B), 1.0 / 3.0, 1e-6);
    EXPECT_FALSE(is_true(constrained_search().DIAGRAM_POINT));

    load_system("minimiser/data/ideal_ab.mpi", 1000.0, {1.0, 1.0});
    calculation_conditions().TEMPERATURE_CLASS = -1;
    option_switches().CONSTRAINTS_NEW = KV_TRUE;
    setting(1, 10, -1, 0.0);
    setting(2, 13, -B, 0.25);
    constrained_search().DIAGRAM_POINT = KV_TRUE;
    SGMCC0();
    option_switches().CONSTRAINTS_NEW = KV_FALSE;
    EXPECT_EQ(failure(), 1);
    EXPECT_TRUE(has_entry(CONSTRAINED_STAGE1_CODE, FAILED_TEXT));
    EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, 1000.0);
    EXPECT_EQ(amount(B), 1.0);
}

class LeadTin : public ObeyConstraints {
protected:
    void load_pbsn() { load_system("minimiser/data/pbsn.mpi", 600.0, {1.0 - X_SN, X_SN}); }
    // Temperature free from 600 K, LIQUID (copy 1) just present.
    static void liquid_just_present() {
        calculation_conditions().TEMPERATURE_CLASS = -1;
        setting(1, 10, -LIQUID, 0.0);
    }
};

// The temperature at which LIQUID is just present agrees with the boundary
// finder's solidus to the accuracy of both (0.01 K each).
TEST_F(LeadTin, LiquidJustPresentIsTheSolidus) {
    load_pbsn();
    double t1 = 700.0, t2 = 300.0, step = 0.01, a = 0.0, b = 0.0;
    int nbdy = 0, kliq = 0, ifail = -1, ierr = -1;
    double pcent = 0.0;
    TRANSN(1, BOUNDARY_SEARCH_TEMPERATURE, t1, t2, step, nbdy, kliq, pcent, a, b, ifail, ierr);
    ASSERT_EQ(number_of_phase_fields(), 4);
    const double solidus = PHASE_BOUNDARY_TEMPERATURE(2);  // below it LIQUID is absent

    load_pbsn();
    liquid_just_present();
    SGMCC0();
    expect_usable_with_its_warning();
    EXPECT_NEAR(calculation_conditions().CALC_TEMPERATURE, solidus, 0.02);
    EXPECT_NE(active_system().PHASE_PRESENT(LIQUID), 0);
    EXPECT_EQ(error_store().ENTRY_COUNT, failure() == 6 ? 1 : 0);  // nothing of the trials
}

// The user's interrupt during the search reaches the caller: failure code
// 2 with the inform value -2, and no report of the search.
TEST_F(LeadTin, AnInterruptEndsTheSearch) {
    load_pbsn();
    liquid_just_present();
    command_state().ABORT_FLAG = KV_TRUE;
    SGMCC0();
    EXPECT_EQ(failure(), 2);
    EXPECT_EQ(inform(), -2);
    EXPECT_FALSE(has_entry(CONSTRAINED_STAGE1_CODE, FAILED_TEXT));
    // The free temperature is back at its start.
    EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, 600.0);
}

// The state between two end states: alpha weights the first; a phase whose
// species are all at most 1e-6 mol is absent and adds nothing to the
// component amounts; the mole fractions follow the new amounts.
TEST_F(LeadTin, TheSpeciationBetweenTwoStates) {
    load_pbsn();
    SET_TEMPERATURE(500.0);
    SGMCC0();  // the active system of the calculation
    ASSERT_TRUE(usable());
    // LIQUID (Pb, Sn), FCC_A1 (Pb, Sn), BCT_A5 (Pb, Sn).
    const double ya[6] = {0.5, 0.1, 0.3, 0.1, 0.0, 0.0};
    const double yb[6] = {0.1, 0.3, 0.2, 0.2, 1e-7, 2e-7};
    const ACTIVE_SYSTEM& as = active_system();
    struct Case {
        double alpha;
        std::vector<double> y;
        std::vector<int> present;
        double pb, sn;
    };
    const Case cases[] = {
        {1.0, {0.5, 0.1, 0.3, 0.1, 0.0, 0.0}, {1, 1, 0}, 0.8, 0.2},
        {0.0, {0.1, 0.3, 0.2, 0.2, 1e-7, 2e-7}, {1, 1, 0}, 0.3, 0.5},
        {0.5, {0.3, 0.2, 0.25, 0.15, 0.5e-7, 1e-7}, {1, 1, 0}, 0.55, 0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        INTERPOLATE_SPECIATION(6, ya, yb, c.alpha);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_DOUBLE_EQ(as.SPECIES_AMOUNT(i), c.y[static_cast<std::size_t>(i - 1)]) << i;
            EXPECT_EQ(stage1_data().XLAGR(i), 999.0);
        }
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(as.PHASE_PRESENT(j), c.present[static_cast<std::size_t>(j - 1)]) << j;
        EXPECT_NEAR(as.ROW_AMOUNT_FOUND(1), c.pb, 1e-15);
        EXPECT_NEAR(as.ROW_AMOUNT_FOUND(2), c.sn, 1e-15);
        EXPECT_DOUBLE_EQ(as.SPECIES_MOLE_FRACTION(2), c.y[1] / (c.y[0] + c.y[1]));
        EXPECT_EQ(datafile_state().GFAIL, 0);
    }
    // With alpha 1 the first state exactly, whatever the second.
    const double odd[6] = {1.0 / 3.0, 0.7, 0.1, 0.2, 0.3, 0.4};
    INTERPOLATE_SPECIATION(6, odd, yb, 1.0);
    EXPECT_EQ(as.SPECIES_AMOUNT(1), 1.0 / 3.0);
    EXPECT_EQ(as.PHASE_PRESENT(3), 1);
}

// The Pb-Sn isopleth at x(Sn) = 0.262039, just below the eutectic: FCC_A1
// + BCT_A5 below the BCT_A5 solvus, FCC_A1 alone above it. The diagram's y
// is (T - 400 K) / 250 K, its x the fixed composition.
constexpr double X_SOLVUS = 0.262039;
constexpr int BCT = 3;

void solvus_line_to_conditions(double, double y) {
    SET_INIT_COMPONENT_AMOUNT(1, 1.0 - X_SOLVUS);
    SET_INIT_COMPONENT_AMOUNT(2, X_SOLVUS);
    active_system().ROW_AMOUNT(1) = 1.0 - X_SOLVUS;
    active_system().ROW_AMOUNT(2) = X_SOLVUS;
    SET_TEMPERATURE(400.0 + 250.0 * y);
}
void conditions_to_solvus_line(double& x, double& y, double& xcut, double& ycut) {
    x = X_SOLVUS;
    y = (calculation_conditions().CALC_TEMPERATURE - 400.0) / 250.0;
    xcut = ycut = 1.0;
}

class SolvusPoint : public LeadTin {
protected:
    void TearDown() override {
        set_xy_to_quantities(nullptr);
        set_quantities_to_xy(nullptr);
        constrained_search().DIRECTION = 0.0;
        LeadTin::TearDown();
    }
    // Loaded at T with no setting in force, the search off.
    void load_at(double t, int stages) {
        CalculationTest::load_system("minimiser/data/pbsn.mpi", t, {1.0 - X_SOLVUS, X_SOLVUS}, stages);
        calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
        calculation_conditions().TEMPERATURE_CLASS = 1;
        constrained_search().DIAGRAM_POINT = KV_FALSE;
    }
    // The complete unconstrained equilibrium at T holds BCT_A5.
    bool bct_present(double t) {
        load_at(t, 0);
        SGMCC0();
        EXPECT_TRUE(usable()) << t;
        return active_system().PHASE_PRESENT(BCT) != 0;
    }
    // The solvus by bisection on BCT_A5's presence, to 1e-4 K.
    double solvus() {
        double present = 440.0, absent = 454.3;
        EXPECT_TRUE(bct_present(present));
        EXPECT_FALSE(bct_present(absent));
        while (absent - present > 1e-4) {
            const double mid = 0.5 * (present + absent);
            (bct_present(mid) ? present : absent) = mid;
        }
        return 0.5 * (present + absent);
    }
    // The mapper's point: from START K (warm: after an unconstrained stage
    // 1 there), BCT_A5 at zero amount with T free on the line, stage 1
    // alone, searched in DIRECTION, starting from the amounts in the species.
    void constrained_point(double start, bool warm, double direction) {
        load_at(start, 1);
        if (warm) SGMCC0();
        set_xy_to_quantities(solvus_line_to_conditions);
        set_quantities_to_xy(conditions_to_solvus_line);
        system_definition().INIT_POINT_OPTION = 2;
        calculation_conditions().TEMPERATURE_CLASS = -1;
        setting(1, 10, -BCT, 1.0);
        CONSTRAINED_SEARCH& cs = constrained_search();
        cs.DIAGRAM_POINT = KV_TRUE;
        cs.JXCLAS = 1;
        cs.JYCLAS = -1;
        cs.SLOPE = 0.0;
        cs.INTERCEPT = 1.0;
        cs.DIRECTION = direction;
        SGMCC0();
        cs.DIRECTION = 0.0;
    }
};

// Every start, cold or warm, in both directions that take the phase going
// down, meets the solvus within twice the search's tolerance on the diagram
// (1e-4 of 250 K); a trial that missed BCT_A5 below it once gave successes
// at 430.8, 443.5 K and others.
TEST_F(SolvusPoint, TheBoundaryFromEveryStart) {
    const double t_solvus = solvus();
    EXPECT_GT(t_solvus, 453.5);
    EXPECT_LT(t_solvus, 454.5);
    for (const bool warm : {false, true})
        for (const double direction : {0.0, 1.0})
            for (const double start : {440.0, 450.0, 453.0, 453.479, 455.0, 460.0}) {
                SCOPED_TRACE(testing::Message() << "start " << start << " warm " << warm << " direction " << direction);
                constrained_point(start, warm, direction);
                EXPECT_EQ(failure(), 0) << inform();
                EXPECT_NEAR(calculation_conditions().CALC_TEMPERATURE, t_solvus, 0.05);
            }
    // From the point on the solvus, the opposite direction (the phase
    // appearing going up) has no boundary in 400..650 K: the search's
    // bracket at 400 K with BCT_A5 at both ends is no success.
    for (const double start : {440.0, 455.0}) {
        SCOPED_TRACE(start);
        constrained_point(start, false, 0.0);
        ASSERT_EQ(failure(), 0);
        constrained_search().DIRECTION = -1.0;
        SGMCC0();
        constrained_search().DIRECTION = 0.0;
        EXPECT_EQ(failure(), 2);
        EXPECT_EQ(inform(), OBEY_NOT_A_BOUNDARY);
        EXPECT_TRUE(has_entry(CONSTRAINED_STAGE1_CODE, FAILED_TEXT));
    }
}

// The Pb-Sn-Bi section at 400 K (the system data file written from the
// bundled example database): x = x(Bi), y = x(Sn), x(Pb) = 1 - x - y.
double section_x = 0.0, section_y = 0.0;

void section_to_conditions(double x, double y) {
    section_x = x;
    section_y = y;
    const double amounts[3] = {1.0 - x - y, y, x};
    for (int i = 1; i <= 3; ++i) {
        SET_INIT_COMPONENT_AMOUNT(i, amounts[i - 1]);
        active_system().ROW_AMOUNT(static_cast<std::size_t>(i)) = amounts[i - 1];
    }
}
void conditions_to_section(double& x, double& y, double& xcut, double& ycut) {
    x = section_x;
    y = section_y;
    xcut = ycut = 0.0;
}

class SectionPoint : public ObeyConstraints {
protected:
    void TearDown() override {
        set_xy_to_quantities(nullptr);
        set_quantities_to_xy(nullptr);
        constrained_search() = CONSTRAINED_SEARCH{};
        ObeyConstraints::TearDown();
    }
    void load_at(double x, double y, int stages) {
        CalculationTest::load_system("minimiser/data/pbsnbi_section.mpi", 400.0, {1.0 - x - y, y, x}, stages);
        calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
        constrained_search().DIAGRAM_POINT = KV_FALSE;
        section_x = x;
        section_y = y;
    }
    static int phase(const char* name) {
        for (int j = 1; j <= active_system().NUMBER_OF_PHASES; ++j)
            if (ACT_PHASE_NAME(j).trimmed() == name) return j;
        return 0;
    }
    // The complete unconstrained equilibrium at (X, Y) holds PHASE.
    bool present(const char* name, double x, double y) {
        load_at(x, y, 0);
        SGMCC0();
        EXPECT_TRUE(usable()) << x << " " << y;
        return active_system().PHASE_PRESENT(static_cast<std::size_t>(phase(name))) != 0;
    }
    double boundary(const char* name, bool x_free, double fixed, double present_at, double absent_at);
    // The mapper's point: NAME held at zero amount, the coordinate X_FREE
    // (x, else y) free from START on the line of the other one at FIXED,
    // searched over 0..1 or, CUT, up to the side x + y = 1, in DIRECTION
    // (warm: after an unconstrained stage 1 at the start), stage 1 alone,
    // from the amounts in the species.
    void constrained_point(const char* name, bool x_free, double fixed, double start, double direction, bool warm,
                           bool cut) {
        const double x = x_free ? start : fixed, y = x_free ? fixed : start;
        load_at(x, y, 1);
        if (warm) SGMCC0();
        set_xy_to_quantities(section_to_conditions);
        set_quantities_to_xy(conditions_to_section);
        system_definition().INIT_POINT_OPTION = 2;
        setting(1, 10, -phase(name), 1.0);
        CONSTRAINED_SEARCH& cs = constrained_search();
        cs.DIAGRAM_POINT = KV_TRUE;
        cs.JXCLAS = x_free ? -1 : 1;
        cs.JYCLAS = x_free ? 1 : -1;
        cs.SECTION_LIMIT_MODE = cut ? 1 : 0;
        cs.SLOPE = cut ? -1.0 : 0.0;
        cs.INTERCEPT = 1.0;
        cs.DIRECTION = direction;
        SGMCC0();
        cs.DIRECTION = 0.0;
    }
};

// The boundary of NAME on the line through the free coordinate between
// PRESENT and ABSENT (the phase there or not by unconstrained equilibria),
// by bisection to 1e-5; the other coordinate FIXED.
double SectionPoint::boundary(const char* name, bool x_free, double fixed, double present_at, double absent_at) {
    const auto at = [&](double v) { return x_free ? present(name, v, fixed) : present(name, fixed, v); };
    EXPECT_TRUE(at(present_at));
    EXPECT_FALSE(at(absent_at));
    while (std::fabs(present_at - absent_at) > 1e-5) {
        const double mid = 0.5 * (present_at + absent_at);
        (at(mid) ? present_at : absent_at) = mid;
    }
    return 0.5 * (present_at + absent_at);
}

// Points of the section's tie triangle and BCT_A5 solvus where the mapper's
// search claimed a boundary that was none (LIQUID at x(Bi) 0.2704 on x(Sn)
// = 0.2, its trial holding LIQUID where BCT_A5 was left out, a fault the
// mapped section shows; BCT_A5 at x(Bi) 0.08, the start x(Sn) 0.15822
// returned, both ends holding it) or failed where one was (BCT_A5 at x(Bi)
// 0.18, its trials leaving the phase out above the solvus; -1 searched
// before and after +1, whose state the next search starts from). The
// LIQUID boundary is the tie triangle's side through the hand corners FCC_A1
// (0.3122, 0.1531) and BCT_A5 (0.0049, 0.9868): 0.29491. From every start, cold or warm, searched without a direction or
// in the one in which the phase appears (-1), the point is the boundary
// found by bisection on unconstrained equilibria; in the other direction a
// success must be a boundary too (the phase on one side only, 0.004 away).
TEST_F(SectionPoint, TheBoundaryOrAFailure) {
    struct Case {
        const char* name;
        bool x_free;
        double fixed, present_at, absent_at;
        std::vector<double> starts;
    };
    const Case cases[] = {
        {"LIQUID", true, 0.2, 0.2980, 0.2898, {0.29796, 0.2980, 0.2960}},
        {"BCT_A5", false, 0.18, 0.16, 0.15, {0.15822, 0.1582156}},
        {"BCT_A5", false, 0.08, 0.16, 0.15, {0.15822, 0.1582156}},
    };
    for (const Case& c : cases) {
        const double line = boundary(c.name, c.x_free, c.fixed, c.present_at, c.absent_at);
        if (c.x_free) {
            EXPECT_NEAR(line, 0.29491, 0.001);
        }
        for (const double start : c.starts)
            for (const bool cut : {false, true})
                for (const bool warm : {false, true})
                    for (const double direction : {0.0, -1.0, 1.0, -1.0}) {
                        SCOPED_TRACE(testing::Message()
                                     << c.name << " at " << c.fixed << " from " << start << " warm " << warm
                                     << " direction " << direction << " cut " << cut << ", boundary " << line);
                        constrained_point(c.name, c.x_free, c.fixed, start, direction, warm, cut);
                        const CONSTRAINED_SEARCH& cs = constrained_search();
                        const double found = c.x_free ? cs.XP : cs.YP;
                        if (direction <= 0.0) {
                            EXPECT_TRUE(usable()) << failure() << " " << inform();
                            EXPECT_NEAR(found, line, 3e-4);
                        } else if (usable()) {
                            int on = 0, off = 0;
                            for (const double d : {-0.004, 0.004})
                                (c.x_free ? present(c.name, found + d, c.fixed) : present(c.name, c.fixed, found + d))
                                    ? ++on
                                    : ++off;
                            EXPECT_TRUE(on == 1 && off == 1) << found;
                        }
                    }
    }
}

}  // namespace
}  // namespace kv::test
