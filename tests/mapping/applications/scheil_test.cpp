// Scheil solidification on the Pb-Sn assessment (0.7 mol Pb, 0.3 mol Sn):
// the lever rule at every step from the listing, the solid masses, the end
// at the eutectic against a separate search for two boundaries, and the
// parameter failures.
#include "mapping/applications/scheil.h"

#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/applications/driving_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/pbsn_functions.h"
#include "frame/constants.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "mapping/applications/pbsn_alloy_fixture.h"
#include "modules/listing/property_differences.h"

namespace kv::test {
namespace {

constexpr int LIQUID = 1, BCT_A5 = 3;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
double number_after(const std::string& line, std::string_view head) {
    return std::stod(line.substr(line.find(head) + head.size()));
}

// Gibbs energies (J) of the assessment's phases by hand: the unary
// functions, ideal mixing and the Redlich-Kister terms of the data file
// (liquid L0 = 5125 + 1.46424 T, L1 = 293.82 times x(Pb) - x(Sn); fcc
// L0 = 5132.41 + 1.56312 T).
double mixing(double n_pb, double n_sn, double t, double g_pb, double g_sn, double excess) {
    const double n = n_pb + n_sn, x = n_pb / n, y = n_sn / n;
    return n * (x * g_pb + y * g_sn + GAS_CONSTANT_VALUE * t * (x * std::log(x) + y * std::log(y)) + x * y * excess);
}
double liquid_g(double n_pb, double n_sn, double t) {
    const double x = n_pb / (n_pb + n_sn), y = 1.0 - x;
    return mixing(n_pb, n_sn, t, pbsn::gpbliq(t), pbsn::gsnliq(t), 5125.0 + 1.46424 * t + 293.82 * (x - y));
}
double fcc_g(double n_pb, double n_sn, double t) {
    return mixing(n_pb, n_sn, t, pbsn::ghserpb(t), pbsn::gsnfcc(t), 5132.41 + 1.56312 * t);
}
// H = G - T dG/dT and Cp = -T d2G/dT2 by central differences.
template <class G>
double enthalpy_of(G g, double t) {
    constexpr double d = 1e-3;
    return g(t) - t * (g(t + d) - g(t - d)) / (2.0 * d);
}
template <class G>
double heat_capacity_of(G g, double t) {
    constexpr double d = 0.05;
    return -t * (g(t + d) - 2.0 * g(t) + g(t - d)) / (d * d);
}

class Scheil : public PbSnAlloyTest {
protected:
    std::filesystem::path old_dir_, dir_;
    std::string screen_, results_;

    void SetUp() override {
        PbSnAlloyTest::SetUp();
        old_dir_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("kv_scheil_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        user_variables() = USER_VARIABLES{};
        set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, HEAT3);
    }
    void TearDown() override {
        set_property_evaluators(nullptr, nullptr, nullptr);
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
        PbSnAlloyTest::TearDown();
    }
    void load_alloy() {
        load_pbsn_alloy();
        PUTNUM("BOUNDARIES", 1.0);
        PUTNUM("PERCENT SOLID", 2.0);
        PUTNUM("K LIQUID", LIQUID);
        PUTNUM("K STOP", BCT_A5);
        PUTNUM("FINAL PERCENT LOSS", 99.9);
        PUTNUM("MAXIMUM STEPS", 200.0);
    }
    void run() {
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        ITR2();
        results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
    }
    std::vector<std::string> result_file() const {
        std::ifstream in(dir_ / "solidfcn.txt");
        std::stringstream s;
        s << in.rdbuf();
        return lines_of(s.str());
    }
};

TEST_F(Scheil, UnsetStepsFailAfterTheVersionLine) {
    load_alloy();
    user_variables() = USER_VARIABLES{};
    PUTNUM("BOUNDARIES", 1.0);
    PUTNUM("PERCENT SOLID", 2.0);
    PUTNUM("K LIQUID", LIQUID);
    PUTNUM("K STOP", 0.0);
    PUTNUM("FINAL PERCENT LOSS", 99.9);
    run();
    EXPECT_NE(screen_.find(" Scheil, Version E March 13 1995"), std::string::npos);
    EXPECT_NE(screen_.find(" ***Fail, a macro variable is undefined"), std::string::npos);
    // The result file of an earlier run does not outlive a run that wrote nothing.
    { std::ofstream(dir_ / "solidfcn.txt") << " Solid in each step  2.00%\n"; }
    run();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "solidfcn.txt"));
    EXPECT_TRUE(result_file().empty());
    PUTNUM("MAXIMUM STEPS", 500.0);  // beyond the run's tables: refused
    run();
    EXPECT_NE(screen_.find("***Fail, the run allows at most 200 steps"), std::string::npos) << screen_;
    // No steps at all: the liquidus and the liquid region, then the stop line.
    PUTNUM("MAXIMUM STEPS", 0.0);
    run();
    EXPECT_NE(screen_.find("Liquid Region"), std::string::npos) << screen_;
    const std::vector<std::string> file = result_file();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), " Maximum Number of Steps (  0) reached");
}

TEST_F(Scheil, RunObeysTheLeverRuleAndEndsAtTheEutectic) {
    load_alloy();
    run();
    const std::vector<std::string> res = lines_of(results_);
    const std::vector<std::string> file = result_file();
    ASSERT_GE(file.size(), 8u);
    EXPECT_NE(file[2].find("BCT_A5"), std::string::npos);

    // Per step from the listing: m0, the liquid's and the solids' masses,
    // the liquid's Sn mass fraction.
    struct Step {
        double t = 0.0, m0 = 0.0, liquid = 0.0, solids = 0.0, w_sn = 0.0, solid_sn = 0.0;
        int phases = 0;
        double liquid_mol[2] = {0.0, 0.0}, total_mol[2] = {0.0, 0.0};  // Pb, Sn
    };
    std::vector<Step> steps;
    bool in_liquid = false;
    double sn_mass = 0.0;
    for (const std::string& l : res) {
        if (l.find("------------ Step No.") != std::string::npos) steps.emplace_back();
        if (steps.empty()) continue;
        Step& s = steps.back();
        if (l.find(" Temperature") == 0 && s.t == 0.0) s.t = number_after(l, " Temperature");
        if (l.find("Liquid Mass") != std::string::npos && l.find("Depleted") == std::string::npos)
            s.m0 = number_after(l, "Liquid Mass");
        if (l.find(" Number of phases present") == 0) s.phases = static_cast<int>(number_after(l, "present"));
        if (l.find(" Phase   ") == 0) in_liquid = l.find("LIQUID") != std::string::npos;
        if (in_liquid && l.find("SN ") == 0) sn_mass = std::stod(l.substr(5, 15));
        if (!in_liquid && l.find("SN ") == 0) s.solid_sn += std::stod(l.substr(5, 15));
        for (int c = 0; c < 2; ++c) {
            if (l.find(c == 0 ? "PB " : "SN ") != 0) continue;
            const double mol = std::stod(l.substr(20, 15));
            s.total_mol[c] += mol;
            if (in_liquid) s.liquid_mol[c] = mol;
        }
        if (l.find(" Phase mass ") == 0) {
            const double m = number_after(l, "Phase mass ");
            if (in_liquid) {
                s.liquid = m;
                s.w_sn = sn_mass / m;
            } else {
                s.solids += m;
            }
        }
    }
    ASSERT_GE(steps.size(), 3u);
    // The listed masses carry 8 digits; near the eutectic the phases listed
    // hold a few parts in a million less than the system (BCT_A5 below the
    // presence tolerance is not listed), hence 1e-5.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.phases == 0) continue;
        EXPECT_NEAR(s.m0, s.liquid + s.solids, 1e-5 * s.m0) << "step " << i + 1;
        if (s.phases == 2 && i + 2 < steps.size()) {
            EXPECT_NEAR((s.m0 - s.liquid) / s.m0, 0.02, 0.002) << "step " << i + 1;
        }
        // One solid: the lever rule on the Sn mass fractions of the starting
        // liquid, the liquid left and the solid. It holds to 1e-5 of the
        // fraction solidified except in the few steps above the eutectic
        // where BCT_A5 holds a few 1e-6 mol below its presence tolerance.
        if (s.phases == 2) {
            const double w0 = i == 0 ? 0.3 * 0.11871 / (0.3 * 0.11871 + 0.7 * 0.2072) : steps[i - 1].w_sn;
            const double ws = s.solid_sn / s.solids;
            EXPECT_NEAR((s.m0 - s.liquid) / s.m0, (w0 - s.w_sn) / (ws - s.w_sn), 1e-3 * (s.m0 - s.liquid) / s.m0)
                << "step " << i + 1;
        }
    }
    // Each component of the starting liquid is in the liquid or the solids,
    // up to a phase below the presence tolerance (1e-5 of the system's amount).
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].phases == 0) continue;
        const double system = i == 0 ? 1.0 : steps[i - 1].liquid_mol[0] + steps[i - 1].liquid_mol[1];
        for (int c = 0; c < 2; ++c) {
            const double start = i == 0 ? (c == 0 ? 0.7 : 0.3) : steps[i - 1].liquid_mol[c];
            EXPECT_NEAR(steps[i].total_mol[c], start, 1.1e-5 * system) << "step " << i + 1 << " component " << c + 1;
        }
    }
    // The last search meets the eutectic: BCT_A5 below it, no liquid left.
    const Step& last = steps.back();
    EXPECT_EQ(last.phases, 0);
    bool bct = false;
    for (int j = 1; j <= BOUNDARY_NO_OF_PHASES(2); ++j) bct = bct || BOUNDARY_PHASE_NO(j, 2) == BCT_A5;
    EXPECT_TRUE(bct);
    const Step& liquid_last = steps[steps.size() - 2];
    const Step& liquid_prev = steps[steps.size() - 3];

    // The eutectic of the starting alloy by a separate search for two
    // boundaries, its liquid by an equilibrium 0.01 K above it.
    load_alloy();
    double a1 = 700.0, a2 = 400.0, a3 = 0.01, a6 = 0.0, m0 = 0.0, m1 = 0.0;
    int nb = 2, kl = 0, status = 0, error = 0;
    COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, nb, kl, a6, m0, m1, status, error);
    ASSERT_EQ(error, 0);
    const double te = PHASE_BOUNDARY_TEMPERATURE(2);
    EXPECT_NEAR(last.t, te, 0.02);
    SET_TEMPERATURE(te + 0.01);
    COMPUTE_EQUILIBRIUM();
    const double we = COMPONENT_W_OF_PHASE(2, LIQUID, 2);
    EXPECT_LE(std::abs(liquid_last.w_sn - we), std::abs(liquid_last.w_sn - liquid_prev.w_sn) + 1e-4)
        << liquid_last.w_sn << " " << we;
}

// The liquid-region points above the liquidus carry the liquid's own H and
// Cp; the first step's H is that of the remaining liquid plus the solid
// recorded, each alone at Tb - 0.001 K, and its Cp the difference quotient.
TEST_F(Scheil, EnthalpiesAreThoseOfTheLiquidAndTheRecordedSolids) {
    load_alloy();
    PUTNUM("MAXIMUM STEPS", 1.0);
    // The liquidus as the run finds it: the same search on the same state.
    SET_PRINT_LEVEL(-3);
    SET_TEMPERATURE(300.0);
    INITIALISE_VUVUZODEDI();
    double a1 = 700.0, a2 = 400.0, a3 = 0.01, a6 = 0.1, m0 = 0.0, m1 = 0.0;
    int nb = 1, kl = LIQUID, status = 0, error = 0;
    COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, nb, kl, a6, m0, m1, status, error);
    ASSERT_EQ(error, 0);
    const double liquidus = PHASE_BOUNDARY_TEMPERATURE(1);
    ASSERT_NEAR(liquidus, 542.5, 0.5);
    run();

    std::vector<double> h, cp;
    for (const std::string& l : result_file()) {
        if (l.find("Temperature = ") != 0) continue;
        EXPECT_NEAR(std::stod(l.substr(14, 6)), liquidus + 2.0 * (4 - static_cast<double>(h.size())), 0.051) << l;
        h.push_back(number_after(l, " H = "));
        cp.push_back(number_after(l, " Cp = "));
    }
    ASSERT_EQ(h.size(), 5u);
    const auto liquid = [](double t) { return liquid_g(0.7, 0.3, t); };
    for (int k = 4; k >= 1; --k) {
        const double t = liquidus + 2.0 * k, want_h = enthalpy_of(liquid, t), want_cp = heat_capacity_of(liquid, t);
        const std::size_t i = static_cast<std::size_t>(4 - k);
        EXPECT_NEAR(h[i], want_h, 1e-6 * std::abs(want_h)) << "T = " << t;
        EXPECT_NEAR(cp[i], want_cp, 1e-3 * std::abs(want_cp)) << "T = " << t;
    }

    // Step 1: the liquid left is the system after the run; the solid's
    // amounts come from its block in the listing.
    const double t1 = PHASE_BOUNDARY_TEMPERATURE(1) - 0.001;
    const double l_pb = COMPONENT_AMOUNT(1), l_sn = COMPONENT_AMOUNT(2);
    double s_pb = 0.0, s_sn = 0.0;
    bool in_solid = false;
    for (const std::string& l : lines_of(results_)) {
        if (l.find(" Phase   ") == 0) in_solid = l.find("FCC_A1") != std::string::npos;
        if (in_solid && l.find("PB ") == 0) s_pb = std::stod(l.substr(20, 15));
        if (in_solid && l.find("SN ") == 0) s_sn = std::stod(l.substr(20, 15));
    }
    ASSERT_GT(s_pb, 0.0);
    ASSERT_GT(s_sn, 0.0);
    EXPECT_NEAR(l_pb + s_pb, 0.7, 1e-6);
    EXPECT_NEAR(l_sn + s_sn, 0.3, 1e-6);
    const double want = enthalpy_of([&](double t) { return liquid_g(l_pb, l_sn, t); }, t1) +
                        enthalpy_of([&](double t) { return fcc_g(s_pb, s_sn, t); }, t1);
    const double step_h = GETNUM("TOTAL_H");
    EXPECT_NEAR(step_h, want, 1e-6 * std::abs(want));
    EXPECT_NEAR(GETNUM("TOTAL_CP"), (h[4] - step_h) / (liquidus - PHASE_BOUNDARY_TEMPERATURE(1)),
                1e-4 * std::abs(GETNUM("TOTAL_CP")));

    // Step 3: the solids of all three steps count, each at the step's Tb - 0.001 K.
    load_alloy();
    PUTNUM("MAXIMUM STEPS", 3.0);
    run();
    const double t3 = PHASE_BOUNDARY_TEMPERATURE(1) - 0.001;
    double want3 = enthalpy_of([&](double t) { return liquid_g(COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), t); }, t3);
    int solids = 0;
    in_solid = false;
    for (const std::string& l : lines_of(results_)) {
        if (l.find(" Phase   ") == 0) in_solid = l.find("FCC_A1") != std::string::npos;
        if (in_solid && l.find("PB ") == 0) s_pb = std::stod(l.substr(20, 15));
        if (in_solid && l.find("SN ") == 0) {
            s_sn = std::stod(l.substr(20, 15));
            want3 += enthalpy_of([&](double t) { return fcc_g(s_pb, s_sn, t); }, t3);
            ++solids;
        }
    }
    EXPECT_EQ(solids, 3);
    EXPECT_NEAR(GETNUM("TOTAL_H"), want3, 1e-6 * std::abs(want3));
}

TEST_F(Scheil, CutRunLeavesTheSolidMassInTheNamedSolids) {
    load_alloy();
    PUTNUM("MAXIMUM STEPS", 10.0);
    PUTNUM("K STOP", 0.0);
    run();
    const std::vector<std::string> file = result_file();
    ASSERT_GE(file.size(), 3u);
    EXPECT_EQ(file[2].substr(file[2].size() - 4), "NONE");
    EXPECT_NE(file.back().find("Maximum Number of Steps ( 10) reached"), std::string::npos) << file.back();
    double sum = 0.0;
    for (int k = 1; k <= 9; ++k) sum += GETNUM("MASS SOLID " + std::to_string(k));
    EXPECT_GT(sum, 0.0);
    EXPECT_NEAR(GETNUM("SOLID MASS"), sum, 1e-9);
    // and M0 less the liquid left by the last step, from the listing.
    double m0 = 0.0, m1 = 0.0;
    for (const std::string& l : lines_of(results_)) {
        if (l.find("Original Liquid Mass") != std::string::npos) m0 = number_after(l, "Original Liquid Mass");
        if (l.find("Depleted Liquid Mass") != std::string::npos) m1 = number_after(l, "Depleted Liquid Mass");
    }
    EXPECT_NEAR(m0, 0.7 * 0.2072 + 0.3 * 0.11871, 1e-9);
    EXPECT_NEAR(GETNUM("SOLID MASS"), m0 - m1, 1e-12);
    EXPECT_EQ(GETCHR("NAME SOLID 1").trimmed(), "FCC_A1");
}

// Below 1 % solid per step with a coarse accuracy the run asks whether to
// go on: "Q" from the keyboard ends it (the result file closed, empty), an
// empty reply goes on; with an accuracy of 0.01 K nothing is asked.
TEST_F(Scheil, LowPercentageAsksWhetherToGoOn) {
    load_alloy();
    PUTNUM("PERCENT SOLID", 0.5);
    PUTNUM("MAXIMUM STEPS", 1.0);
    calculation_conditions().RANGE_TOLERANCE = 0.05;
    unit_feed_input(KEYBOARD, "Q\n");
    run();
    unit_feed_end(KEYBOARD);
    EXPECT_NE(screen_.find("Press q to quit, RETURN to continue"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find(" Currently PCENT =  0.50; ACC =   0.50E-01"), std::string::npos) << screen_;
    EXPECT_EQ(screen_.find("Liquid Region"), std::string::npos) << screen_;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "solidfcn.txt"));
    EXPECT_TRUE(result_file().empty());

    unit_feed_input(KEYBOARD, "\n");
    run();
    unit_feed_end(KEYBOARD);
    EXPECT_NE(screen_.find("Press q to quit"), std::string::npos);
    EXPECT_NE(screen_.find("Liquid Region"), std::string::npos);

    calculation_conditions().RANGE_TOLERANCE = 0.01;
    run();
    EXPECT_EQ(screen_.find("Press q to quit"), std::string::npos);
    EXPECT_NE(screen_.find("Liquid Region"), std::string::npos);
}

// A finder that never finds the liquid alone (status 1), recording the
// upper limits it was given.
std::vector<double> g_uppers;
void not_alone_finder(int, int, double t1, double t2, double, int, int, double, double& a7, double& a8, int& ifail,
                      int& ierr) {
    g_uppers.push_back(std::max(t1, t2));
    a7 = a8 = 0.0;
    ierr = 0;
    ifail = 1;
}

// Status 1 raises the upper limit by 50 K and searches again until it would
// have risen 5000 K; the run then ends with the two-line message.
TEST_F(Scheil, StatusOneRetriesStopBeforeTheLimitHasRisen5000K) {
    load_alloy();
    set_boundary_finder(not_alone_finder);
    g_uppers.clear();
    run();
    ASSERT_EQ(g_uppers.size(), 100u);
    for (std::size_t i = 0; i < g_uppers.size(); ++i) EXPECT_EQ(g_uppers[i], 700.0 + 50.0 * static_cast<double>(i));
    for (const std::string* out : {&screen_, &results_})
        EXPECT_NE(out->find(" ***FAIL, CANNOT FIND TEMPERATURE FOR WHICH\n PHASE(K LIQUID) IS PRESENT ALONE\n"),
                  std::string::npos)
            << *out;
    EXPECT_EQ(screen_.find("Liquid Region"), std::string::npos);
}

// A search that returns without running (the program not started up) ends
// the run; its error is in the error store.
TEST_F(Scheil, ASearchThatNeverRanEndsTheRun) {
    load_alloy();
    command_state().INITIALISED_FLAG = KV_FALSE;
    run();
    command_state().INITIALISED_FLAG = KV_TRUE;
    EXPECT_EQ(screen_.find("Liquid Region"), std::string::npos) << screen_;
    EXPECT_EQ(screen_.find("Temperature = "), std::string::npos);
}

TEST(ScheilMass, SolidMassesAccumulateOnlyForSolidsOneToNine) {
    user_variables() = USER_VARIABLES{};
    for (int k = 1; k <= 9; ++k) PUTNUM("MASS SOLID " + std::to_string(k), 0.0);
    SETMASS(3, 0.25);
    SETMASS(3, 0.5);
    SETMASS(9, 1.0);
    EXPECT_EQ(GETNUM("MASS SOLID 3"), 0.75);
    EXPECT_EQ(GETNUM("MASS SOLID 9"), 1.0);
    const int count = user_variables().COUNT;
    SETMASS(0, 1.0);
    SETMASS(10, 1.0);
    EXPECT_EQ(user_variables().COUNT, count);
    EXPECT_EQ(GETNUM("MASS SOLID 10"), -1234567.0);
}

TEST(ScheilMass, ApplicationTwoIsRegistered) {
    register_single_calculation_applications();
    EXPECT_EQ(application_row(2).entry, &ITR2);
    EXPECT_EQ(application_row(33).entry, &ITR33);
    EXPECT_EQ(application_row(1).entry, nullptr);  // the stored isopleth is not in this folder
    clear_applications();
}

}  // namespace
}  // namespace kv::test
