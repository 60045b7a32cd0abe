// The driving force of a phase on the Pb-Sn assessment: an absent fcc in the
// liquid at 700 K against the least height of fcc's own G(x), written out by
// hand, above the liquid's tangent plane; a phase already at its limit; a
// present phase bracketed from above; the refusals; the imposed value
// itself, and its end when a system data file is read.
#include "mapping/applications/driving_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "database/pbsn_functions.h"
#include "datafile/system_loader.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/library_accessors.h"
#include "interface/phase_quantities.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/equilibrium_energies.h"
#include "models/model_state.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

constexpr int LIQUID = 1, FCC_A1 = 2;  // of three phases, BCT_A5 the third
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

/// Every calculation of the entry: the shift in force (NONE while off) and,
/// after it, the amount (mol) of the watched phase and the system's G (J). The entry fails, as a
/// failed stage would, on call FAIL_AT.
struct Calls {
    int watched = 0;
    int fail_at = 0;
    std::vector<double> shift, amount, g;
};
Calls calls;

void counting_entry() {
    const MODEL_STATE& ms = model_state();
    calls.shift.push_back(is_true(ms.DF_ON) ? ms.DF_SHIFT : NONE);
    if (static_cast<int>(calls.shift.size()) == calls.fail_at) {
        calculation_conditions().S1STATUS = 1;
        calculation_conditions().IERR = 1;
        SET_ERROR(1, " stage failed");
    } else {
        run_calculation_entry();
    }
    calls.amount.push_back(calls.watched > 0 ? MOLES_OF_SPECIES_IN_PHASE(calls.watched, 1) : NONE);
    calls.g.push_back(SYSTEM_GIBBS_ENERGY());
}

/// J/mol: fcc Pb(1-x)Sn(x) per mole of atoms, from the assessment's unary
/// functions and its one Redlich-Kister term.
double g_fcc(double x, double t) {
    const double r = GAS_CONSTANT_VALUE;
    return (1.0 - x) * pbsn::ghserpb(t) + x * pbsn::gsnfcc(t) + r * t * (x * std::log(x) + (1.0 - x) * std::log(1.0 - x)) +
           x * (1.0 - x) * (5132.41 + 1.56312 * t);
}

/// J/mol: the least height of fcc's G(x) above the plane through MU_PB, MU_SN
/// (a scan over x, then a finer one around its least point).
double least_fcc_height(double t, double mu_pb, double mu_sn) {
    auto height = [&](double x) { return g_fcc(x, t) - (1.0 - x) * mu_pb - x * mu_sn; };
    double best_x = 0.5, best = height(best_x);
    for (double lo = 1e-6, hi = 1.0 - 1e-6, step = 1e-4; step > 1e-12; step *= 1e-3) {
        for (double x = lo; x <= hi; x += step)
            if (const double h = height(x); h < best) best = h, best_x = x;
        lo = std::max(1e-12, best_x - step);
        hi = std::min(1.0 - 1e-12, best_x + step);
    }
    return best;
}

class DrivingForce : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        calls = Calls{};
        model_state().DF_ON = KV_FALSE;
        model_state().DF_PHASE = 0;
        model_state().DF_SHIFT = 0.0;
        set_calculation_entry(counting_entry);
    }
    void TearDown() override {
        model_state().DF_ON = KV_FALSE;
        CalculationTest::TearDown();
    }
    /// 1 mol of Pb(1-x)Sn(x) at T (K).
    void load_alloy(double t, double x) { load_system("minimiser/data/pbsn.mpi", t, {1.0 - x, x}); }

    /// Sets the amounts on the liquid + fcc tie line at T so that fcc holds
    /// F mol of the 1 mol; true when the tie line was found.
    bool on_tie_line(double t, double f) {
        load_alloy(t, 0.3);
        COMPUTE_EQUILIBRIUM();
        const int liq = PHASE_INIT_TO_ACT(LIQUID), fcc = PHASE_INIT_TO_ACT(FCC_A1);
        if (liq <= 0 || fcc <= 0 || MOLES_OF_SPECIES_IN_PHASE(LIQUID, 1) <= 0.0 || MOLES_OF_SPECIES_IN_PHASE(FCC_A1, 1) <= 0.0)
            return false;
        const double xl = COMPONENT_X_OF_PHASE(2, liq, 2), xs = COMPONENT_X_OF_PHASE(2, fcc, 2);
        const double x = xl + f * (xs - xl);
        SET_COMPONENT_AMOUNT(1, 1.0 - x);
        SET_COMPONENT_AMOUNT(2, x);
        INIT_ERROR();
        calls = Calls{};
        return true;
    }
    /// Runs the search for PHASE, watching its amount.
    void search(int phase) {
        calls.watched = phase;
        CALC_DRIVING_FORCE(phase, df_, present_, absent_, status_);
    }
    double df_ = 0.0, present_ = 0.0, absent_ = 0.0;
    std::int32_t status_ = -7;
};

bool undefined(double x) { return is_true(UNDEFINED(x)); }

TEST_F(DrivingForce, AbsentFccInTheLiquidIsMinusItsHeightAboveTheTangentPlane) {
    const double t = 700.0;
    load_alloy(t, 0.3);
    COMPUTE_EQUILIBRIUM();
    ASSERT_EQ(EQUIL_NO_OF_PHASES(), 1);
    ASSERT_EQ(MOLES_OF_SPECIES_IN_PHASE(FCC_A1, 1), 0.0);
    const double mu_pb = COMPONENT_GIBBS_ENERGY(1), mu_sn = COMPONENT_GIBBS_ENERGY(2);
    const double g = 0.7 * mu_pb + 0.3 * mu_sn;  // G = sum n mu for the one liquid
    ASSERT_NEAR(SYSTEM_GIBBS_ENERGY(), g, 1e-6 * std::fabs(g));
    const double height = least_fcc_height(t, mu_pb, mu_sn);
    ASSERT_GT(height, 0.0);

    calls = Calls{};
    search(FCC_A1);
    EXPECT_EQ(status_, 0);
    EXPECT_NEAR(df_, -height, 5.0);
    // The first calculation has no shift, the second the negative first step;
    // the shift doubles until fcc appears.
    ASSERT_GE(calls.shift.size(), 3u);
    EXPECT_TRUE(std::isnan(calls.shift[0]));
    EXPECT_NEAR(calls.shift[1], -std::fabs(g) / 200.0, 1e-9 * std::fabs(g));
    for (std::size_t k = 2; k < calls.shift.size() && calls.amount[k - 1] < DRIVING_FORCE_LOWER_AMOUNT; ++k)
        EXPECT_DOUBLE_EQ(calls.shift[k], 2.0 * calls.shift[k - 1]);
    // The bracket: present more negative than absent, the result between.
    ASSERT_FALSE(undefined(present_));
    ASSERT_FALSE(undefined(absent_));
    EXPECT_LT(present_, absent_);
    EXPECT_LE(present_, df_);
    EXPECT_LE(df_, absent_);
    EXPECT_LE(calls.shift.size(), 1u + DRIVING_FORCE_MAX_CALCULATIONS);
    // Left behind: the shift off with its phase and last value, the previous
    // solution as the starting point.
    EXPECT_FALSE(is_true(model_state().DF_ON));
    EXPECT_EQ(model_state().DF_PHASE, FCC_A1);
    EXPECT_EQ(model_state().DF_SHIFT, calls.shift.back());
    EXPECT_EQ(system_definition().INIT_POINT_OPTION, 2);
}

// An imposed shift counts in the notional activity of the phase it shifts
// even while stage 2 holds that phase aside: the liquid's potentials are
// those of the plain equilibrium (fcc stays absent), fcc's height above
// their plane falls by the shift.
TEST_F(DrivingForce, TheImposedShiftCountsInTheNotionalActivityOfAnAbsentPhase) {
    const double t = 700.0, rt = GAS_CONSTANT_VALUE * t, shift = -500.0;
    load_alloy(t, 0.3);
    COMPUTE_EQUILIBRIUM();
    const double height = least_fcc_height(t, COMPONENT_GIBBS_ENERGY(1), COMPONENT_GIBBS_ENERGY(2));
    ASSERT_GT(height + shift, 0.0);  // fcc stays absent under the shift
    const auto notional = [] {
        const ACTIVE_SYSTEM& as = active_system();
        const int fcc = PHASE_INIT_TO_ACT(FCC_A1);
        int first = 1;
        for (int k = 1; k < fcc; ++k) first += as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        double a = -1.0;
        PHASE_NOTIONAL_ACTIVITY(fcc, first, as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(fcc)), a);
        return a;
    };
    EXPECT_NEAR(notional(), std::exp(-height / rt), 1e-6);

    std::int32_t status = -1;
    IMPOSE_DRIVING_FORCE(FCC_A1, shift, status);
    ASSERT_EQ(status, 0);
    COMPUTE_EQUILIBRIUM();
    ASSERT_EQ(MOLES_OF_SPECIES_IN_PHASE(FCC_A1, 1), 0.0);
    EXPECT_NEAR(notional(), std::exp(-(height + shift) / rt), 1e-6);
}

// 3e-5 mol of fcc on the liquid + fcc tie line at 500 K: at its limit already.
TEST_F(DrivingForce, APhaseAtItsLimitNeedsNoImposedCalculation) {
    ASSERT_TRUE(on_tie_line(500.0, 3e-5));
    search(FCC_A1);
    ASSERT_EQ(calls.amount.size(), 1u);
    EXPECT_GE(calls.amount[0], DRIVING_FORCE_LOWER_AMOUNT);
    EXPECT_LE(calls.amount[0], DRIVING_FORCE_UPPER_AMOUNT);
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(df_, 0.0);
    EXPECT_EQ(present_, 0.0);
    EXPECT_TRUE(undefined(absent_));
    EXPECT_FALSE(is_true(model_state().DF_ON));
}

// A present phase: the first step is positive and the present bound starts
// at 0. With 1e-3 mol of fcc on the tie line the first step removes it, so
// the next value is halfway to 0; the 1 mol liquid at 700 K instead doubles
// until it disappears. Every value after the first change of state lies
// inside the bracket, which narrows to the convergence limit; the two bounds
// imposed again give a present and an absent phase.
TEST_F(DrivingForce, APresentPhaseIsBracketedFromAbove) {
    struct Case {
        const char* name;
        double t;
        double fcc_fraction;  // 0: the liquid alloy, x(Sn) 0.3
        int phase;
    };
    for (const Case& c : {Case{"fcc on the tie line", 500.0, 1e-3, FCC_A1}, Case{"liquid", 700.0, 0.0, LIQUID}}) {
        SCOPED_TRACE(c.name);
        if (c.fcc_fraction > 0.0) {
            ASSERT_TRUE(on_tie_line(c.t, c.fcc_fraction));
        } else {
            load_alloy(c.t, 0.3);
            calls = Calls{};
        }
        search(c.phase);
        EXPECT_EQ(status_, 0);
        ASSERT_GE(calls.shift.size(), 3u);
        ASSERT_GT(calls.amount[0], DRIVING_FORCE_UPPER_AMOUNT);
        EXPECT_NEAR(calls.shift[1], std::fabs(calls.g[0]) / 200.0, 1e-12 * std::fabs(calls.g[0]));
        double present = 0.0, absent = NONE;
        for (std::size_t k = 1; k < calls.shift.size(); ++k) {
            const double v = calls.shift[k];
            ASSERT_FALSE(std::isnan(v));
            if (std::isnan(absent)) {
                EXPECT_DOUBLE_EQ(v, k == 1 ? v : 2.0 * calls.shift[k - 1]);
            } else {
                EXPECT_GT(v, present);
                EXPECT_LT(v, absent);
            }
            if (calls.amount[k] > DRIVING_FORCE_UPPER_AMOUNT) present = v;
            else if (calls.amount[k] < DRIVING_FORCE_LOWER_AMOUNT) absent = v;
        }
        if (c.phase == FCC_A1) {
            EXPECT_LT(calls.amount[1], DRIVING_FORCE_LOWER_AMOUNT);
            EXPECT_DOUBLE_EQ(calls.shift[2], calls.shift[1] / 2.0);
        } else {
            EXPECT_GT(calls.amount[1], DRIVING_FORCE_UPPER_AMOUNT);
        }
        ASSERT_FALSE(undefined(present_));
        ASSERT_FALSE(undefined(absent_));
        EXPECT_EQ(present_, present);
        EXPECT_EQ(absent_, absent);
        EXPECT_GE(present_, 0.0);
        EXPECT_LT(present_, absent_);
        const double last = calls.amount.back();
        if (last > DRIVING_FORCE_UPPER_AMOUNT || last < DRIVING_FORCE_LOWER_AMOUNT) {
            EXPECT_LT(absent_ - present_, DRIVING_FORCE_CONVERGENCE);
        }

        // The bounds imposed directly.
        std::int32_t status = -1;
        for (const double v : {present_, absent_}) {
            IMPOSE_DRIVING_FORCE(c.phase, v, status);
            ASSERT_EQ(status, 0);
            COMPUTE_EQUILIBRIUM();
            const double n = MOLES_OF_SPECIES_IN_PHASE(c.phase, 1);
            if (v == present_) {
                EXPECT_GT(n, DRIVING_FORCE_UPPER_AMOUNT);
            } else {
                EXPECT_LT(n, DRIVING_FORCE_LOWER_AMOUNT);
            }
        }
        model_state().DF_ON = KV_FALSE;
    }
}

// A failed equilibrium ends the search: status 1, with what it had.
TEST_F(DrivingForce, AFailedEquilibriumEndsTheSearch) {
    for (const int fail_at : {1, 3}) {
        SCOPED_TRACE(fail_at);
        load_alloy(700.0, 0.3);
        calls = Calls{};
        calls.fail_at = fail_at;
        search(FCC_A1);
        EXPECT_EQ(status_, 1);
        EXPECT_EQ(static_cast<int>(calls.shift.size()), fail_at);
        EXPECT_TRUE(is_true(TEST_ERROR(1)));
        EXPECT_FALSE(is_true(model_state().DF_ON));
        if (fail_at == 1) {
            EXPECT_TRUE(undefined(df_));
        } else {
            EXPECT_EQ(df_, calls.shift.back());  // the value of the failed step
            ASSERT_LT(calls.amount[1], DRIVING_FORCE_LOWER_AMOUNT);
            EXPECT_EQ(absent_, calls.shift[1]);
            EXPECT_TRUE(undefined(present_));
        }
    }
}

// A phase that cannot take part is refused before any calculation.
TEST_F(DrivingForce, APhaseWithNoActiveEntryGivesStatusOneBeforeAnyCalculation) {
    struct Case {
        int phase;
        bool absent_class;
        int code;
    };
    for (const Case& c : {Case{0, false, BAD_PHASE_STATUS}, Case{-1, false, BAD_PHASE_STATUS},
                          Case{4, false, BAD_PHASE_STATUS}, Case{FCC_A1, true, ABSENT_PHASE_STATUS}}) {
        SCOPED_TRACE(c.phase);
        load_alloy(700.0, 0.3);
        if (c.absent_class) {
            COMPUTE_EQUILIBRIUM();  // a current phase map, then the class
            SET_PHASE_CLASS(c.phase, 0);
        }
        calls = Calls{};
        model_state().DF_SHIFT = 12.5;
        search(c.phase);
        EXPECT_EQ(status_, 1);
        EXPECT_TRUE(calls.shift.empty());
        EXPECT_TRUE(is_true(TEST_ERROR(c.code)));
        EXPECT_TRUE(undefined(df_));
        EXPECT_TRUE(undefined(present_));
        EXPECT_TRUE(undefined(absent_));
        EXPECT_FALSE(is_true(model_state().DF_ON));
        EXPECT_EQ(model_state().DF_SHIFT, 12.5);
    }
}

TEST_F(DrivingForce, ImposeSetsTheShiftAndPhaseZeroChangesNothing) {
    MODEL_STATE& ms = model_state();
    std::int32_t status = -1;
    IMPOSE_DRIVING_FORCE(FCC_A1, -750.0, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(is_true(ms.DF_ON));
    EXPECT_EQ(ms.DF_PHASE, FCC_A1);
    EXPECT_EQ(ms.DF_SHIFT, -750.0);
    status = -1;
    IMPOSE_DRIVING_FORCE(0, 300.0, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(is_true(ms.DF_ON));
    EXPECT_EQ(ms.DF_PHASE, FCC_A1);
    EXPECT_EQ(ms.DF_SHIFT, -750.0);
    ms.DF_ON = KV_FALSE;
    IMPOSE_DRIVING_FORCE(0, 300.0, status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(is_true(ms.DF_ON));
}

// Reading a system data file switches an imposed driving force off (through
// the resets the start-up registers with the reader).
TEST_F(DrivingForce, LoadingASystemSwitchesTheImposedDrivingForceOff) {
    std::int32_t status = -1;
    IMPOSE_DRIVING_FORCE(FCC_A1, -750.0, status);
    ASSERT_TRUE(is_true(model_state().DF_ON));
    clear_load_resets();
    install_layer_hooks();
    set_calculation_entry(counting_entry);
    load_alloy(700.0, 0.3);
    clear_load_resets();
    EXPECT_FALSE(is_true(model_state().DF_ON));
}

// Application 33 on Pb-Sn at 500 K, x(Sn) 0.3 (liquid and fcc): the shift
// that brings BCT_A5 in agrees with a bisection on complete equilibria with
// the shift imposed by hand; the present fcc takes a shift of the other
// sign; the listing says what was found and the caller's settings return.
TEST_F(DrivingForce, ApplicationThirtyThreeListsTheShiftOfANamedPhase) {
    constexpr int BCT_A5 = 3;
    load_alloy(500.0, 0.3);
    SET_PRINT_LEVEL(-2);
    SET_INIT_POINT_OPTION(1);
    // The bisection: BCT_A5 absent at 0, present at a shift of -2000 J/mol.
    const auto present_under = [&](double shift) {
        std::int32_t status = 1;
        IMPOSE_DRIVING_FORCE(BCT_A5, shift, status);
        COMPUTE_EQUILIBRIUM();
        model_state().DF_ON = KV_FALSE;
        return MOLES_OF_SPECIES_IN_PHASE(BCT_A5, 1) > 0.0;
    };
    double absent = 0.0, present = -2000.0;
    ASSERT_FALSE(present_under(absent));
    ASSERT_TRUE(present_under(present));
    while (absent - present > 1e-3) {
        const double m = 0.5 * (absent + present);
        (present_under(m) ? present : absent) = m;
    }

    user_variables() = USER_VARIABLES{};
    PUTCHR("PHASE_NAME", "BCT_A5");
    INIT_ERROR();
    unit_capture_begin(SCREEN);
    ITR33();
    const std::string out = unit_capture_end(SCREEN);
    const double df = GETNUM("DRIVING_FORCE");
    EXPECT_NEAR(df, 0.5 * (absent + present), 0.1) << out;
    EXPECT_EQ(GETNUM("DRIVING_FORCE_STATUS"), 0.0);
    for (const char* line : {" Driving force of phase BCT_A5", " Without a shift the phase is absent",
                             " The search has converged"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_NE(out.find(write_record("(F16.3)", {df})), std::string::npos) << out;
    EXPECT_EQ(PRINT_LEVEL(), -2);
    EXPECT_EQ(INIT_POINT_OPTION(), 1);

    // The present fcc is pushed out by a positive shift.
    PUTCHR("PHASE_NAME", "FCC_A1");
    unit_capture_begin(SCREEN);
    ITR33();
    const std::string fcc = unit_capture_end(SCREEN);
    EXPECT_GT(GETNUM("DRIVING_FORCE"), 0.0);
    EXPECT_NE(fcc.find(" Without a shift the phase is present"), std::string::npos) << fcc;
}

// A name that is no phase of the system is refused before any calculation;
// a name not set is asked for on the screen and kept.
TEST_F(DrivingForce, ApplicationThirtyThreeRefusesAnUnknownPhase) {
    load_alloy(500.0, 0.3);
    user_variables() = USER_VARIABLES{};
    PUTCHR("PHASE_NAME", "HCP_A3");
    INIT_ERROR();
    unit_capture_begin(SCREEN);
    ITR33();
    EXPECT_EQ(unit_capture_end(SCREEN), " ***FAIL, HCP_A3 is not a phase of the system\n");
    EXPECT_TRUE(calls.shift.empty());
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), BAD_PHASE_STATUS);
    EXPECT_TRUE(is_true(UNDEFINED(GETNUM("DRIVING_FORCE"))));

    user_variables() = USER_VARIABLES{};
    unit_feed_input(KEYBOARD, "  NOSUCH\n");
    unit_capture_begin(SCREEN);
    ITR33();
    const std::string out = unit_capture_end(SCREEN);
    unit_feed_end(KEYBOARD);
    EXPECT_EQ(out, " Name of the phase ?  ***FAIL, NOSUCH is not a phase of the system\n");
    EXPECT_EQ(GETCHR("PHASE_NAME").trimmed(), "NOSUCH");
}

}  // namespace
}  // namespace kv::test
