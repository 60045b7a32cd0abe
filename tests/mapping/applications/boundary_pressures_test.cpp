// Application 12 on one component U with three pure phases whose molar
// volumes differ (G in J/mol, P in Pa, V constant so G = G0(T) + V P):
//   ALPHA  G = 1e-5 P,  BETA  G = 1000 - T + 5e-6 P,  GAMMA  G = 3000 - 2 T + 2e-6 P.
// At 900 K ALPHA and BETA are equal at P1 = 100 / 5e-6 = 2e7 Pa and BETA and
// GAMMA at P2 = 1100 / 3e-6 = 3.6667e8 Pa: ALPHA below P1, BETA between,
// GAMMA above P2. The boundaries found, on the pressure and on its
// logarithm, are checked against these and against equilibria either side;
// then the failures, the retries and the finder's output units.
#include "mapping/applications/boundary_pressures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "minimiser/calculation_fixture.h"

namespace kv::test {
namespace {

constexpr int ALPHA = 1, BETA = 2, GAMMA = 3;
constexpr double T = 900.0;
constexpr double P1 = 100.0 / 5e-6;   // ALPHA = BETA
constexpr double P2 = 1100.0 / 3e-6;  // BETA = GAMMA
constexpr const char* FAIL_UNSET = "  ***FAIL, A VARIABLE IS UNDEFINED";
constexpr const char* FAIL_TYPE = "  ***FAIL, INQSTP SHOULD BE 3 OR 4";
constexpr const char* FAIL_ALONE_1 = " ***FAIL, CANNOT FIND PRESSURE FOR WHICH";
constexpr const char* FAIL_ALONE_2 = " PHASE(K LIQUID) IS PRESENT ALONE";

// The hand-written Gibbs energies of the fixture.
double gibbs(int phase, double p) {
    switch (phase) {
        case ALPHA: return 1e-5 * p;
        case BETA: return 1000.0 - T + 5e-6 * p;
        default: return 3000.0 - 2.0 * T + 2e-6 * p;
    }
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
bool has_line(const std::string& text, const std::string& line) {
    for (const std::string& l : lines_of(text))
        if (l == line) return true;
    return false;
}

class BoundaryPressures : public CalculationTest {
protected:
    std::string screen_, results_;

    void SetUp() override {
        CalculationTest::SetUp();
        user_variables() = USER_VARIABLES{};
        load_system("mapping/data/one_component_volumes.mpi", T, {1.0});
        FINDER_PRINT_LEVEL() = -1;
    }
    void TearDown() override {
        user_variables() = USER_VARIABLES{};
        CalculationTest::TearDown();
    }
    // The variables of a plain boundary search of TYPE over [PMAX, PMIN].
    void set(int type, double pmax, double pmin, double acc, int boundaries = 1) {
        PUTNUM("INQSTP", type);
        PUTNUM("BOUNDARIES", boundaries);
        PUTNUM("PERCENT IN", 0.0);
        PUTNUM("K LIQUID", 0.0);
        PUTNUM("P MAX", pmax);
        PUTNUM("P MIN", pmin);
        PUTNUM("P ACC", acc);
    }
    void run() {
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        ITR12();
        results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
    }
    // The phase alone at equilibrium at pressure P (Pa); 0 when not one.
    int stable_phase(double p) {
        SET_PRESSURE(p);
        COMPUTE_EQUILIBRIUM();
        if (EQUIL_NO_OF_PHASES() != 1) return 0;
        return active_system().PHASE_ACT_TO_INIT(PHASE_PRESENT_AT_EQUILIBRIUM(1));
    }
    // The phase of least hand-written G at pressure P.
    static int lowest_phase(double p) {
        int best = ALPHA;
        for (int ph : {BETA, GAMMA})
            if (gibbs(ph, p) < gibbs(best, p)) best = ph;
        return best;
    }
    // The values of the listing's boundary lines ("----...value unit") on the screen.
    std::vector<double> listed_values() const {
        std::vector<double> v;
        for (const std::string& l : lines_of(screen_))
            if (l.rfind("---------------------------------------------", 0) == 0 && l.find("MUM") == std::string::npos)
                v.push_back(std::stod(l.substr(45)));
        return v;
    }
};

TEST_F(BoundaryPressures, BothSearchTypesFindTheCrossingOfTheTwoPhasesWithinTheAccuracy) {
    struct Case {
        int type;
        double pmax, pmin, acc, expected;
        const char* unit;
    };
    // P MAX below P MIN: the two are swapped.
    for (const Case& c : {Case{3, 1e7, 3e7, 100.0, P1, " Pa"}, Case{4, 7.0, 7.5, 1e-4, std::log10(P1), " log(P/Pa)"}}) {
        SCOPED_TRACE(c.type);
        set(c.type, c.pmax, c.pmin, c.acc);
        run();
        ASSERT_EQ(BOUNDARY_NO_OF_PHASES(1), 1) << screen_;
        EXPECT_EQ(active_system().PHASE_ACT_TO_INIT(BOUNDARY_PHASE_NO(1, 1)), BETA);
        EXPECT_EQ(active_system().PHASE_ACT_TO_INIT(BOUNDARY_PHASE_NO(1, 2)), ALPHA);
        const double found = c.type == 3 ? PHASE_BOUNDARY_PRESSURE(1) : PHASE_BOUNDARY_LOG_PRESSURE(1);
        EXPECT_NEAR(found, c.expected, c.acc);
        // The listing: two fields, one boundary, on both units.
        const std::vector<double> listed = listed_values();
        ASSERT_EQ(listed.size(), 1u) << screen_;
        EXPECT_NEAR(listed[0], found, 1e-6 * std::fabs(found));
        EXPECT_NE(screen_.find(c.unit), std::string::npos);
        EXPECT_NE(results_.find("--------------------------------------"), std::string::npos);
        EXPECT_NE(results_.find(" Phase boundary pressures and phase names"), std::string::npos);
        EXPECT_NE(results_.find(c.type == 3 ? "MAXIMUM PRESSURE" : "MAXIMUM LOG PRESSURE"), std::string::npos);
        EXPECT_NE(screen_.find(" BETA      "), std::string::npos);
        // Pressures in Pa have more digits than the fields: widened, never asterisks.
        EXPECT_EQ(results_.find("**"), std::string::npos) << results_;
        // The pressure is left at the maximum of the range.
        EXPECT_DOUBLE_EQ(SYSTEM_PRESSURE(), c.type == 3 ? 3e7 : std::pow(10.0, 7.5));

        // Either side of the boundary the stable phase is the one of lower G.
        const double p = c.type == 3 ? found : std::pow(10.0, found);
        const double d = c.type == 3 ? 3.0 * c.acc : p * (std::pow(10.0, 3.0 * c.acc) - 1.0);
        for (double q : {p - d, p + d}) {
            EXPECT_EQ(stable_phase(q), lowest_phase(q)) << q;
        }
        EXPECT_EQ(lowest_phase(p - d), ALPHA);
        EXPECT_EQ(lowest_phase(p + d), BETA);
    }
}

TEST_F(BoundaryPressures, BoundariesOneListsTwoFieldsAndTwoListsThree) {
    set(4, 9.0, 7.0, 1e-4, 1);
    run();
    std::vector<double> listed = listed_values();
    ASSERT_EQ(listed.size(), 1u) << screen_;
    EXPECT_NEAR(listed[0], std::log10(P2), 1e-4);
    EXPECT_NE(screen_.find(" GAMMA"), std::string::npos);
    EXPECT_EQ(screen_.find(" ALPHA"), std::string::npos) << screen_;

    set(4, 9.0, 7.0, 1e-4, 2);
    run();
    listed = listed_values();
    ASSERT_EQ(listed.size(), 2u) << screen_;
    EXPECT_NEAR(listed[0], std::log10(P2), 1e-4);
    EXPECT_NEAR(listed[1], std::log10(P1), 1e-4);
    const std::size_t g = screen_.find(" GAMMA"), b = screen_.find(" BETA"), a = screen_.find(" ALPHA");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(g, b);
    EXPECT_LT(b, a);
}

TEST_F(BoundaryPressures, BadTypeAndUnsetVariablesAreRefusedOnBothUnits) {
    // The search type: unset, 5, and a real too large for an integer.
    for (double type : {UNDEFINED_MARK, 5.0, 3.0e10}) {
        set(3, 3e7, 1e7, 100.0);
        if (type == UNDEFINED_MARK) user_variables() = USER_VARIABLES{};
        else PUTNUM("INQSTP", type);
        run();
        EXPECT_TRUE(has_line(screen_, FAIL_TYPE)) << type << screen_;
        EXPECT_TRUE(has_line(results_, FAIL_TYPE)) << type;
    }
    // Through the dispatcher, as a macro runs it.
    register_single_calculation_applications();
    set(5, 3e7, 1e7, 100.0);
    PUTNUM("APPLICATION_CODE", 12.0);
    unit_capture_begin(SCREEN);
    unit_capture_begin(CALCULATION_RESULTS_UNIT);
    APPLIC();
    results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
    screen_ = unit_capture_end(SCREEN);
    clear_applications();
    EXPECT_TRUE(has_line(screen_, FAIL_TYPE)) << screen_;
    EXPECT_TRUE(has_line(results_, FAIL_TYPE));

    // Each required variable unset in turn (P ACC too), and integers out of range.
    struct Case {
        const char* name;
        double value;
    };
    for (const Case& c : {Case{"BOUNDARIES", UNDEFINED_MARK}, Case{"PERCENT IN", UNDEFINED_MARK},
                          Case{"K LIQUID", UNDEFINED_MARK}, Case{"P MAX", UNDEFINED_MARK},
                          Case{"P MIN", UNDEFINED_MARK}, Case{"P ACC", UNDEFINED_MARK},
                          Case{"BOUNDARIES", 1e12}, Case{"K LIQUID", -5e9}}) {
        SCOPED_TRACE(c.name);
        set(3, 3e7, 1e7, 100.0);
        PUTNUM(c.name, c.value);
        INITIALISE_BOUNDARY_SET();
        run();
        EXPECT_TRUE(has_line(screen_, FAIL_UNSET)) << screen_;
        EXPECT_TRUE(has_line(results_, FAIL_UNSET));
        EXPECT_EQ(BOUNDARY_NO_OF_PHASES(1), 0);  // no search ran
    }
}

TEST_F(BoundaryPressures, RetriesStopWithTheirMessage) {
    // Type 3, range 2e6 Pa: step 1e5, doubled above 5000 at the first raise.
    set(3, 3e7, 1e7, 100.0);
    PUTNUM("K LIQUID", ALPHA);  // BETA is stable at the maximum
    run();
    EXPECT_TRUE(has_line(screen_, FAIL_ALONE_1)) << screen_;
    EXPECT_TRUE(has_line(screen_, FAIL_ALONE_2));
    EXPECT_TRUE(has_line(results_, FAIL_ALONE_1));
    EXPECT_TRUE(has_line(results_, FAIL_ALONE_2));
    EXPECT_DOUBLE_EQ(boundary_set_store().PRESSURE_HIGH_END, 3e7);  // one search only

    // Type 4, step 0.01: the doubling raises the limit past 10^308 long before
    // the step reaches 5000; the retries stop while 10^limit is finite.
    set(4, 7.4, 7.2, 1e-3);
    PUTNUM("K LIQUID", ALPHA);
    run();
    EXPECT_TRUE(has_line(screen_, FAIL_ALONE_1)) << screen_;
    EXPECT_TRUE(has_line(results_, FAIL_ALONE_2));
    const double last_upper = boundary_set_store().PRESSURE_HIGH_END;
    EXPECT_TRUE(std::isfinite(std::pow(10.0, last_upper))) << last_upper;
    EXPECT_GT(last_upper, 100.0);  // it did retry

    // Equal limits: the raise is 0 and would never end.
    set(3, 1e7, 1e7, 100.0);
    PUTNUM("K LIQUID", BETA);
    run();
    EXPECT_TRUE(has_line(screen_, FAIL_ALONE_1)) << screen_;
}

TEST_F(BoundaryPressures, FinderListingGoesToTheApplicationsUnits) {
    // The calculation's own screen unit elsewhere: the finder's trace still
    // reaches the screen unit the application set, and the results listing.
    calculation_conditions().CALC_SCREEN_UNIT = 77;
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;  // else the search lowers the print level to -2
    set(4, 7.5, 7.0, 1e-3);
    calculation_conditions().PRINT_LEVEL = 1;  // the search derives the finder's level from it
    FINDER_PRINT_LEVEL() = 1;
    SET_COMPONENT_AMOUNT(1, 2.0);
    system_definition().COMPONENT_MASS[1] = 0.0;
    run();
    calculation_conditions().CALC_SCREEN_UNIT = 6;
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    EXPECT_EQ(boundary_finder_state().OUTPUT_RESULTS_UNIT, CALCULATION_RESULTS_UNIT);
    EXPECT_EQ(boundary_finder_state().OUTPUT_SCREEN_UNIT, SCREEN);
    EXPECT_NE(screen_.find(" Boundary log(pressure)"), std::string::npos) << screen_;
    EXPECT_NE(results_.find(" Boundary log(pressure)"), std::string::npos);
    // The component listing: amount and the mass recomputed from it.
    EXPECT_TRUE(has_line(screen_, "  Component moles and masses")) << screen_;
    EXPECT_NE(results_.find(" Number of phase boundaries requested   1"), std::string::npos);
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_MASS[1], 2.0 * COMPONENT_MOLAR_MASS(1));

    // Finder print level below 0: no component listing, masses left alone.
    system_definition().COMPONENT_MASS[1] = 0.0;
    calculation_conditions().PRINT_LEVEL = -2;
    FINDER_PRINT_LEVEL() = -1;
    run();
    EXPECT_EQ(screen_.find(" Component moles and masses"), std::string::npos);
    EXPECT_EQ(system_definition().COMPONENT_MASS[1], 0.0);
}

// A search that returns without running (the program not started up) ends
// the run quietly: no listing of boundaries it did not find.
TEST_F(BoundaryPressures, ASearchThatNeverRanEndsTheRun) {
    set(3, 3e7, 1e7, 100.0);
    command_state().INITIALISED_FLAG = KV_FALSE;
    run();
    command_state().INITIALISED_FLAG = KV_TRUE;
    EXPECT_EQ(screen_.find("MAXIMUM PRESSURE"), std::string::npos) << screen_;
    EXPECT_EQ(results_.find("Phase boundary pressures"), std::string::npos) << results_;
}

// A range end that is no pressure (10 to the log end overflows, or an end
// that is not finite) is refused like an unset one, before any search.
TEST_F(BoundaryPressures, AnEndThatIsNoPressureIsRefused) {
    for (const auto& [type, pmax] : {std::pair{4, 400.0}, std::pair{3, HUGE_VAL}}) {
        SCOPED_TRACE(type);
        set(type, pmax, 7.0, 1e-3);
        INITIALISE_BOUNDARY_SET();
        run();
        EXPECT_TRUE(has_line(screen_, FAIL_UNSET)) << screen_;
        EXPECT_TRUE(has_line(results_, FAIL_UNSET));
        EXPECT_EQ(BOUNDARY_NO_OF_PHASES(1), 0);  // no search ran
    }
}

TEST(BoundaryPressuresRegistration, ApplicationTwelveIsRegistered) {
    register_single_calculation_applications();
    EXPECT_EQ(application_row(12).entry, &ITR12);
    clear_applications();
}

}  // namespace
}  // namespace kv::test
