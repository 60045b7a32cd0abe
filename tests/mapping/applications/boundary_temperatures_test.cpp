// Boundary temperatures on the Pb-Sn assessment (0.7 mol Pb, 0.3 mol Sn,
// 700 to 400 K): every listed boundary against equilibria just above and
// below it, the liquidus, solidus and ignored-phase kinds, the option step
// from the keyboard and from variables, the parameter failures and the
// status-1 retries.
#include "mapping/applications/boundary_temperatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/applications/pbsn_alloy_fixture.h"
#include "minimiser/phase_set_constraints.h"

namespace kv::test {
namespace {

constexpr int LIQUID = 1, FCC_A1 = 2, BCT_A5 = 3;
const char* const FAIL_TEXT = " ***FAIL, A variable is undefined or out of range";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

using PhaseSet = std::set<std::string>;

// The phases present at equilibrium at T.
PhaseSet equilibrium_at(double t) {
    SET_TEMPERATURE(t);
    COMPUTE_EQUILIBRIUM();
    PhaseSet s;
    for (int k = 1; k <= NUM_PHASES(3); ++k) s.insert(std::string(EQUIL_PHASE_NAME(k).trimmed()));
    return s;
}

// The listing of the results unit: the phase fields from the top and the
// boundary temperatures between them.
struct Listing {
    std::vector<PhaseSet> fields;
    std::vector<double> temperatures;
};
Listing parse(const std::string& results) {
    Listing l;
    bool in = false;
    for (const std::string& line : lines_of(results)) {
        if (has(line, "MAXIMUM TEMPERATURE =")) {
            in = true;
            continue;
        }
        if (has(line, "MINIMUM TEMPERATURE =")) break;
        if (!in) continue;
        if (line.rfind("---", 0) == 0) {
            l.temperatures.push_back(std::stod(line.substr(line.find_first_not_of('-'))));
            continue;
        }
        PhaseSet s;
        std::istringstream words(line);
        for (std::string w; words >> w;) s.insert(w);
        l.fields.push_back(s);
    }
    return l;
}

class BoundaryTemperatures : public PbSnAlloyTest {
protected:
    std::string screen_, results_;

    void SetUp() override {
        PbSnAlloyTest::SetUp();
        user_variables() = USER_VARIABLES{};
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        command_state().BATCH_MODE = KV_FALSE;
        // The listings of a front end: without screen output the
        // calculation lowers the print level for good.
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        register_single_calculation_applications();
        load_pbsn_alloy();
        calculation_conditions().PRINT_LEVEL = 0;
        PUTNUM("APPLICATION_CODE", 5.0);
        PUTNUM("BOUNDARIES", 2.0);
        PUTNUM("PERCENT IN", 0.0);
        PUTNUM("K LIQUID", 0.0);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        clear_applications();
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        command_state().BATCH_MODE = KV_FALSE;
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        PbSnAlloyTest::TearDown();
    }
    // Application 5 through the dispatcher, as a macro runs it.
    void run(std::string_view keyboard = "") {
        run_application(keyboard, screen_, results_);
    }
    // The option step alone, with KEYBOARD as the keyboard's answers.
    bool options(std::string_view keyboard, std::int32_t& kind, bool& ignored) {
        unit_feed_input(KEYBOARD, keyboard);
        unit_capture_begin(SCREEN);
        const bool ok = OPTIONS(kind, ignored);
        screen_ = unit_capture_end(SCREEN);
        unit_feed_end(KEYBOARD);
        return ok;
    }
    // The listed boundaries, each against equilibria 0.02 K above and below.
    void expect_fields_around_boundaries(const Listing& l) {
        ASSERT_EQ(l.fields.size(), l.temperatures.size() + 1) << results_;
        for (std::size_t i = 0; i < l.temperatures.size(); ++i) {
            SCOPED_TRACE("boundary " + std::to_string(i + 1) + " at " + std::to_string(l.temperatures[i]));
            EXPECT_EQ(equilibrium_at(l.temperatures[i] + 0.02), l.fields[i]);
            EXPECT_EQ(equilibrium_at(l.temperatures[i] - 0.02), l.fields[i + 1]);
        }
    }
};

TEST_F(BoundaryTemperatures, TwoBoundariesSeparateTheListedFields) {
    run();
    // The run leaves the temperature at the upper end of the range.
    EXPECT_EQ(TEMPERATURE(), 700.0);
    EXPECT_TRUE(has(screen_, " Number of phase boundaries requested   2")) << screen_;
    EXPECT_TRUE(has(results_, " Phase boundary temperatures and phase names"));
    EXPECT_TRUE(has(results_, "-------------- MAXIMUM TEMPERATURE =    700.000 K --------------"));
    EXPECT_TRUE(has(results_, "-------------- MINIMUM TEMPERATURE =    400.000 K --------------"));
    const Listing l = parse(results_);
    ASSERT_EQ(l.temperatures.size(), 2u) << results_;
    EXPECT_EQ(l.fields[0], (PhaseSet{"LIQUID"}));
    EXPECT_EQ(l.fields[1], (PhaseSet{"LIQUID", "FCC_A1"}));
    EXPECT_GT(l.temperatures[0], l.temperatures[1]);
    expect_fields_around_boundaries(l);
    // The screen has its own dashes (45) and the field in 10.3.
    const std::string dashes(45, '-');
    EXPECT_TRUE(has(screen_, dashes + write_record("(F10.3)", {l.temperatures[0]}) + " K")) << screen_;
}

TEST_F(BoundaryTemperatures, LiquidusSolidusAndIgnoredKindsReachTheFinder) {
    // The plain search: the liquidus, then where the liquid has gone.
    run();
    const Listing plain = parse(results_);
    ASSERT_EQ(plain.temperatures.size(), 2u);

    PUTNUM("BOUNDARIES", 1.0);
    PUTNUM("HIGH_PRECISION", 1.0);
    PUTNUM("Defn_Method", 2.0);
    PUTCHR("Liq_Phs_Nos", "1");
    struct Case {
        const char* name;
        int kind;
        const char* ignored;  // nullptr: unset
        const char* request;
        double plain_boundary;  // the plain search's boundary it must meet
    };
    const Case cases[] = {
        {"liquidus", KIND_LIQUIDUS, nullptr, " Liquidus boundary requested", plain.temperatures[0]},
        {"solidus", KIND_SOLIDUS, nullptr, " Solidus boundary requested", plain.temperatures[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PUTNUM("liq_solidus", c.kind);
        run();
        EXPECT_TRUE(has(screen_, c.request)) << screen_;
        EXPECT_TRUE(has(screen_, " Phases of type gas or liquid are:"));
        EXPECT_FALSE(has(screen_, " Number of phase boundaries requested"));
        EXPECT_FALSE(has(screen_, " Phases to be ignored boundary-wise are:"));
        const Listing l = parse(results_);
        ASSERT_EQ(l.temperatures.size(), 1u) << results_;
        EXPECT_NEAR(l.temperatures[0], c.plain_boundary, 0.02);
        // Seven decimals with HIGH_PRECISION.
        EXPECT_TRUE(has(results_, write_record("(F14.7)", {l.temperatures[0]}) + " K")) << results_;
        // The first field listed is the one at the upper end; the one below
        // the boundary is what an equilibrium there shows.
        EXPECT_EQ(l.fields[0], (PhaseSet{"LIQUID"}));
        const PhaseSet above = equilibrium_at(l.temperatures[0] + 0.02);
        const PhaseSet below = equilibrium_at(l.temperatures[0] - 0.02);
        EXPECT_EQ(below, l.fields[1]);
        if (c.kind == KIND_LIQUIDUS) {
            EXPECT_EQ(above, (PhaseSet{"LIQUID"}));
            EXPECT_EQ(below, (PhaseSet{"LIQUID", "FCC_A1"}));
        } else {
            EXPECT_TRUE(above.count("LIQUID"));
            EXPECT_FALSE(below.count("LIQUID"));
        }
    }

    // FCC_A1 ignored: the liquidus is where BCT_A5 forms, below the plain liquidus.
    PUTNUM("liq_solidus", KIND_LIQUIDUS);
    PUTCHR("Ign_Phs_Nos", "2");
    run();
    EXPECT_TRUE(has(screen_, " Phases to be ignored boundary-wise are:\n FCC_A1")) << screen_;
    const Listing l = parse(results_);
    ASSERT_EQ(l.temperatures.size(), 1u) << results_;
    EXPECT_LT(l.temperatures[0], plain.temperatures[0] - 1.0);
    EXPECT_FALSE(equilibrium_at(l.temperatures[0] + 0.02).count("BCT_A5"));
    EXPECT_EQ(equilibrium_at(l.temperatures[0] - 0.02), l.fields[1]);
    EXPECT_TRUE(l.fields[1].count("BCT_A5"));
}

TEST_F(BoundaryTemperatures, ParameterFailuresEndTheRunBeforeAnySearch) {
    struct Case {
        const char* name;
        const char* variable;
        double value;  // a number, or with TEXT the text
        const char* text;
    };
    const Case cases[] = {
        {"a liquid share without a liquid", "PERCENT IN", 1.0, nullptr},
        {"percentage above 100", "PERCENT IN", 100.5, nullptr},
        {"negative percentage", "PERCENT IN", -0.5, nullptr},
        {"boundaries beyond an integer", "BOUNDARIES", 1e30, nullptr},
        {"boundaries unset", "BOUNDARIES", -1234567.0, nullptr},
        {"liquid beyond the phases", "K LIQUID", 4.0, nullptr},
        {"kind beyond 3", "liq_solidus", 4.0, nullptr},
        {"liquid list unset", "Liq_Phs_Nos", 0.0, "undefined"},
        {"liquid list beyond the phases", "Liq_Phs_Nos", 0.0, "1+99"},
        {"a piece that is no number", "Liq_Phs_Nos", 0.0, "1+x"},
        {"a quoted piece", "Liq_Phs_Nos", 0.0, "'1'"},
        {"ignored list with phase 0", "Ign_Phs_Nos", 0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_variables() = USER_VARIABLES{};
        PUTNUM("APPLICATION_CODE", 5.0);
        PUTNUM("BOUNDARIES", 2.0);
        PUTNUM("PERCENT IN", 0.0);
        PUTNUM("K LIQUID", 0.0);
        PUTNUM("Defn_Method", 2.0);
        PUTNUM("liq_solidus", 1.0);
        if (std::string_view(c.variable) != "Liq_Phs_Nos") PUTCHR("Liq_Phs_Nos", "1");
        if (c.text == nullptr) PUTNUM(c.variable, c.value);
        else if (std::string_view(c.text) != "undefined") PUTCHR(c.variable, c.text);
        command_state().ERROR_CODE = 0;
        run();
        EXPECT_TRUE(has(screen_, FAIL_TEXT)) << screen_;
        EXPECT_TRUE(has(results_, FAIL_TEXT));
        EXPECT_FALSE(has(results_, "MAXIMUM TEMPERATURE")) << results_;
        // A phase list's failure names the list before the failure line.
        const std::string_view variable(c.variable);
        const char* own = variable == "Ign_Phs_Nos"  ? " ign_phs_nos wrong"
                          : variable != "Liq_Phs_Nos" ? nullptr
                          : c.text == std::string_view("undefined") ? " liq_phs_nos undefined"
                                                                     : " liq_phs_nos wrong";
        if (own != nullptr) {
            EXPECT_LT(results_.find(own), results_.find(FAIL_TEXT)) << results_;
            EXPECT_LT(screen_.find(own), screen_.find(FAIL_TEXT)) << screen_;
        }
        EXPECT_EQ(command_state().ERROR_CODE, 0);
    }
    // A liquid named and no share of it: accepted.
    user_variables() = USER_VARIABLES{};
    PUTNUM("APPLICATION_CODE", 5.0);
    PUTNUM("BOUNDARIES", 1.0);
    PUTNUM("PERCENT IN", 0.5);
    PUTNUM("K LIQUID", LIQUID);
    run();
    EXPECT_FALSE(has(screen_, FAIL_TEXT)) << screen_;
    EXPECT_FALSE(has(screen_, " Number of phase boundaries requested"));
    EXPECT_TRUE(has(results_, "Temperature at which a percentage of the liquid phase has disappeared"));
    EXPECT_TRUE(has(results_, "Percentage =      0.500"));
    EXPECT_EQ(parse(results_).temperatures.size(), 1u) << results_;
}

TEST_F(BoundaryTemperatures, OptionsFromVariables) {
    std::int32_t kind = -1;
    bool ignored = true;
    // Unset: every boundary, the switches cleared, nothing asked.
    liquidus_phase_sets().L = KV_TRUE;
    liquidus_phase_sets().BOUNDARIES = KV_TRUE;
    ASSERT_TRUE(options("", kind, ignored));
    EXPECT_EQ(kind, KIND_ALL_BOUNDARIES);
    EXPECT_FALSE(ignored);
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    EXPECT_FALSE(is_true(s.L) || is_true(s.LM) || is_true(s.S) || is_true(s.BOUNDARIES));
    EXPECT_EQ(screen_, "");

    PUTNUM("Defn_Method", 2.0);
    PUTNUM("liq_solidus", 0.0);
    PUTCHR("Liq_Phs_Nos", "1+3");
    ASSERT_TRUE(options("", kind, ignored));
    EXPECT_EQ(kind, KIND_LIQUIDUS_ABOVE_GAP);
    EXPECT_TRUE(is_true(s.LM));
    EXPECT_FALSE(is_true(s.L) || is_true(s.S));
    EXPECT_EQ(s.KIND_INIT(LIQUID), PHASE_KIND_LIQUID);
    EXPECT_EQ(s.KIND_INIT(FCC_A1), PHASE_KIND_SOLID);
    EXPECT_EQ(s.KIND_INIT(BCT_A5), PHASE_KIND_LIQUID);
    EXPECT_FALSE(ignored);

    PUTNUM("liq_solidus", 2.0);
    PUTCHR("Ign_Phs_Nos", "3");
    ASSERT_TRUE(options("", kind, ignored));
    EXPECT_TRUE(is_true(s.S));
    EXPECT_FALSE(is_true(s.L) || is_true(s.LM));
    EXPECT_EQ(s.KIND_INIT(BCT_A5), PHASE_KIND_IGNORED);
    EXPECT_TRUE(ignored);

    // Kind 3 from the variables reads no list.
    PUTNUM("liq_solidus", 3.0);
    PUTCHR("Liq_Phs_Nos", "1+99");
    EXPECT_TRUE(options("", kind, ignored));
    EXPECT_EQ(kind, KIND_ALL_BOUNDARIES);
}

TEST_F(BoundaryTemperatures, OptionsFromTheKeyboard) {
    std::int32_t kind = -1;
    bool ignored = true;
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    const auto count = [](const std::string& text, std::string_view part) {
        std::size_t n = 0;
        for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
        return n;
    };
    PUTNUM("Defn_Method", 1.0);

    // 7 asks again; 3 asks no phase kinds.
    ASSERT_TRUE(options("7\n3\n", kind, ignored));
    EXPECT_EQ(kind, KIND_ALL_BOUNDARIES);
    EXPECT_EQ(count(screen_, " Type 1 if liquidus required"), 2u);
    EXPECT_FALSE(has(screen_, " For each phase"));

    // A reply that is no integer asks again too; a phase answer outside 0..2
    // asks that phase again; 0 names an ignored phase.
    ASSERT_TRUE(options("x\n1\n1\n5\n2\n0\n", kind, ignored));
    EXPECT_EQ(kind, KIND_LIQUIDUS);
    EXPECT_TRUE(is_true(s.L));
    EXPECT_EQ(count(screen_, " Type 1 if liquidus required"), 2u);
    EXPECT_EQ(count(screen_, " Input value must be 0,1 or 2, try again"), 1u);
    EXPECT_EQ(count(screen_, "FCC_A1"), 2u);
    EXPECT_EQ(s.KIND_INIT(LIQUID), 1);
    EXPECT_EQ(s.KIND_INIT(FCC_A1), 2);
    EXPECT_EQ(s.KIND_INIT(BCT_A5), 0);
    EXPECT_TRUE(ignored);

    // The input ends: no answer, a failure and no loop.
    EXPECT_FALSE(options("", kind, ignored));
    EXPECT_FALSE(options("1\n1\n", kind, ignored));
    EXPECT_FALSE(options("1\n1\n7\n", kind, ignored));

    // Batch mode: one read for every phase, taken as read; no ignored list.
    command_state().BATCH_MODE = KV_TRUE;
    ASSERT_TRUE(options("2\n1 2 0\n", kind, ignored));
    EXPECT_TRUE(is_true(s.S));
    EXPECT_TRUE(has(screen_, " For each phase not classified absent, type 0,1 or 2"));
    EXPECT_EQ(s.KIND_INIT(LIQUID), 1);
    EXPECT_EQ(s.KIND_INIT(FCC_A1), 2);
    EXPECT_EQ(s.KIND_INIT(BCT_A5), 0);
    EXPECT_FALSE(ignored);
    EXPECT_FALSE(options("2\n1 2\n", kind, ignored));
    // A kind outside 0..2 in the list is refused, with its line.
    EXPECT_FALSE(options("2\n1 2 3\n", kind, ignored));
    EXPECT_TRUE(has(screen_, " liq_phs_nos wrong")) << screen_;

    // Through the application: the failure message ends the run.
    command_state().BATCH_MODE = KV_FALSE;
    run("1\n1\n");
    EXPECT_TRUE(has(screen_, FAIL_TEXT)) << screen_;
    EXPECT_FALSE(has(results_, "MAXIMUM TEMPERATURE"));
}

// A finder that finds the liquid never alone (status 1) until its call
// number reaches GIVE_UP_AFTER; it records the upper limits it was given.
std::vector<double> g_uppers;
int g_alone_from = 0;
int g_print_level = 0, g_finder_level = 0;
void not_alone_finder(int, int, double t1, double t2, double, int, int, double, double& a7, double& a8, int& ifail,
                      int& ierr) {
    g_uppers.push_back(std::max(t1, t2));
    g_print_level = PRINT_LEVEL();
    g_finder_level = FINDER_PRINT_LEVEL();
    a7 = a8 = 0.0;
    ierr = 0;
    ifail = static_cast<int>(g_uppers.size()) >= g_alone_from ? 2 : 1;
}

TEST_F(BoundaryTemperatures, StatusOneRaisesTheUpperLimitUntilTheStepReaches5000) {
    set_boundary_finder(not_alone_finder);
    PUTNUM("K LIQUID", LIQUID);
    g_uppers.clear();
    g_alone_from = 1000;
    run();
    const std::vector<double> want{700, 750, 850, 1050, 1450, 2250, 3850};
    EXPECT_EQ(g_uppers, want);
    for (const std::string* out : {&screen_, &results_}) {
        EXPECT_TRUE(has(*out, " ***FAIL, CANNOT FIND TEMPERATURE FOR WHICH\n PHASE(K LIQUID) IS PRESENT ALONE")) << *out;
        EXPECT_FALSE(has(*out, "MAXIMUM TEMPERATURE"));
    }
    // Alone at the third search: the listing follows, with the range's own upper end.
    g_uppers.clear();
    g_alone_from = 3;
    run();
    EXPECT_EQ(g_uppers.size(), 3u);
    EXPECT_FALSE(has(screen_, "CANNOT FIND"));
    EXPECT_TRUE(has(results_, "MAXIMUM TEMPERATURE =    700.000 K")) << results_;
    // The request is written before every search.
    const std::vector<std::string> lines = lines_of(screen_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " Component moles       masses"), 3);
    // No phase field stored: the listing stops at the first.
    EXPECT_TRUE(parse(results_).fields.empty()) << results_;
    // The finder at print level 0 searches at -1, both put back afterwards.
    EXPECT_EQ(g_print_level, -1);
    EXPECT_EQ(g_finder_level, -1);
    EXPECT_EQ(PRINT_LEVEL(), 0);
    EXPECT_EQ(FINDER_PRINT_LEVEL(), 0);
    // Below print level 0 no request is written.
    calculation_conditions().PRINT_LEVEL = -2;
    g_uppers.clear();
    g_alone_from = 1;
    run();
    EXPECT_EQ(g_print_level, -2);
    EXPECT_FALSE(has(screen_, " Component moles")) << screen_;
    EXPECT_TRUE(has(results_, "MINIMUM TEMPERATURE =    400.000 K"));
}

TEST(BoundaryTemperaturesRegistration, ApplicationFiveIsRegistered) {
    register_single_calculation_applications();
    EXPECT_EQ(application_row(5).entry, &ITR5);
    clear_applications();
}

}  // namespace
}  // namespace kv::test
