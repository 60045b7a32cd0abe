// The variable-site models without (GFEF11) and with (GFEF12) a vacancy:
// a one-cation, one-anion phase against its closed form, the species limit
// of the older layout, the vacancy checks, the watched parameters of the
// newer layout, the values of a phase taking no part, and the older
// excess that waits for the two-sublattice sums.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "loaded_system_support.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

class VariableSite : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        set_conditions(1000.0, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
    /// A phase of model MODEL (older layout, code 2): one cation of charge 2
    /// and, for model 12, the vacancy beside ANIONS on sublattice 2.
    static std::string one_cation(int model, const std::vector<std::pair<std::string, double>>& anions,
                                  const std::vector<double>& g0) {
        std::vector<test::FileSpecies> species{{"CA+2", {1.0, 0.0}}};
        for (const auto& a : anions) species.push_back({a.first, {0.0, 1.0}});
        const int nspk = static_cast<int>(species.size());
        std::string b = "SALT\n" + phase_counts_line(nspk, model, 1) + "\n     1\n     2\n    2\n    1\n    " +
                        std::to_string(nspk - 1 + (model == 12 ? 1 : 0)) + "\n  2.0\n";
        for (const auto& a : anions) b += "  " + std::to_string(a.second) + "\n";
        for (double g : g0) b += " 1\n 298.15\n 1\n " + std::to_string(g) + "\n 3000.0\n";
        b += "    0 = BINARY FLAG\n";
        return test::mpi_text({{"CA", 0.04}, {"X", 0.03}}, species, 1, b);
    }
};

TEST_F(VariableSite, OneCationAndOneAnionIsHalfAnEndMemberPerMole) {
    ASSERT_TRUE(load(one_cation(11, {{"O-2", 2.0}}, {-200000.0})));
    only_phase(1);
    const test::Reals n{1.0, 1.0};
    const test::Evaluation e = evaluate(0, n, {0.5, 0.5}, {std::log(0.5), std::log(0.5)});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 0.5 * -200000.0 / (R * 1000.0), 1e-9);
    EXPECT_NEAR(e.g, -12.02717, 5e-6);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(e.xlogco[i], 1.0);
        EXPECT_NEAR(e.mu0[i] + std::log(0.5), e.mu[i], 1e-14);
    }
    // The same phase with a vacancy beside the anion (model 12) and no vacancy amount.
    SetUp();
    ASSERT_TRUE(load(one_cation(12, {{"O-2", 2.0}}, {-200000.0, -50000.0})));
    only_phase(1);
    const test::Evaluation v = evaluate(0, n, {0.5, 0.5}, {std::log(0.5), std::log(0.5)});
    ASSERT_EQ(v.gfail, 0);
    EXPECT_NEAR(v.g, 0.5 * -200000.0 / (R * 1000.0), 1e-9);
}

TEST_F(VariableSite, TheOlderLayoutHoldsNineteenSpecies) {
    ASSERT_TRUE(load(test::test_file("datafile/data/variable_site.mpi")));
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    shared_units().RESULTS_UNIT = test::LISTING;
    unit_capture_begin(test::LISTING);
    unit_capture_begin(command_state().SCREEN_UNIT);
    test::Reals a(20, 0.1), x(20), l(20), mu(20, 5.0), mu0(20, 5.0), co(20, 5.0);
    double g = 5.0;
    int code = 12;
    GFEF11(0, 20, 20, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
           test::out(co));
    const std::string listing = unit_capture_end(test::LISTING), screen = unit_capture_end(command_state().SCREEN_UNIT);
    EXPECT_EQ(listing, " FAIL IN GFEF11, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL\n");
    EXPECT_EQ(screen, listing);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    EXPECT_EQ(g, 5.0);
    EXPECT_EQ(mu[3], 5.0);
    EXPECT_EQ(code, 12);
}

TEST_F(VariableSite, TheVacancyMustStayPositive) {
    ASSERT_TRUE(load(one_cation(12, {{"O-2", 2.0}}, {-200000.0, -50000.0})));
    only_phase(1);
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    shared_units().RESULTS_UNIT = test::LISTING;
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        calculation_conditions().MESSAGE_LEVEL = level;
        unit_capture_begin(test::LISTING);
        const test::Evaluation e = evaluate(0, {1.0, 1.5});  // S2 = 3 against S1 = 2
        const std::string got = unit_capture_end(test::LISTING);
        EXPECT_EQ(e.gfail, 1);
        EXPECT_EQ(e.g, 0.0);
        EXPECT_EQ(e.mu[0], 0.0);
        EXPECT_EQ(got.find(" ***FAIL, ionic liquid model, vacancy amount not positive\n Vacancy amount"), 0u) << got;
        EXPECT_EQ(got.find(" SUM1,SUM2") != std::string::npos, level >= 2);
    }
    // Slightly above the balance: a warning at level 2, then the vacancy 1e-12.
    unit_capture_begin(test::LISTING);
    const test::Evaluation w = evaluate(0, {1.0, 1.0 + 1e-7});
    const std::string got = unit_capture_end(test::LISTING);
    EXPECT_EQ(w.gfail, 0);
    EXPECT_TRUE(std::isfinite(w.g));
    EXPECT_NE(got.find(" ***WARN, ionic liquid model, vacancy amount not positive\n SUM1,SUM2,Vacancy amount"),
              std::string::npos);
    calculation_conditions().MESSAGE_LEVEL = 0;
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    // Only the anion (no cation, no vacancy) or only the cation: finite values.
    const test::Evaluation anion = evaluate(0, {0.0, 1.0});
    EXPECT_EQ(anion.gfail, 0);
    EXPECT_TRUE(std::isfinite(anion.g));
    EXPECT_TRUE(std::isfinite(anion.mu[0]));
    const test::Evaluation cation = evaluate(0, {1.0, 0.0});
    EXPECT_EQ(cation.gfail, 0);
    EXPECT_TRUE(std::isfinite(cation.g));
}

TEST_F(VariableSite, WatchedValuesAndPhasesTakingNoPart) {
    ASSERT_TRUE(load(test::test_file("datafile/data/variable_site.mpi")));
    const int newer = phase_named("ION11B");
    WATCH_LIST& wl = model_state().WATCHED;
    wl.COUNT = 1;
    wl.PHASE(1) = newer;
    wl.POSITION(1) = 2;
    // Everything takes no part: the watched newer phase still evaluates its values.
    for (int p = 1; p <= system_definition().NUMBER_OF_PHASES; ++p) system_definition().PHASE_CLASS(p) = 0;
    system_definition().PHASE_CLASS(phase_named("ION9")) = 1;
    build_active_system();
    const test::Evaluation e = evaluate(0, {0.3, 0.2, 0.4});
    ASSERT_EQ(e.gfail, 0);
    const MODEL11_DATA& d = model_data_store().MODEL11;
    EXPECT_EQ(d.L1(4, 1), 0);  // the older phase books no values
    EXPECT_NEAR(wl.VALUE_1(1), -2.0e6 + 10.0 * 1000.0, 1e-9);
    EXPECT_EQ(wl.VALUE_2(1), wl.VALUE_1(1));
    EXPECT_EQ(d.R2(2), wl.VALUE_1(1));
    EXPECT_GT(d.L1(4, 2), 4);
}

TEST_F(VariableSite, DataSpaceReportsAtPrintLevelOne) {
    ASSERT_TRUE(load(test::test_file("datafile/data/variable_site.mpi")));
    system_definition().DEFAULT_PRINT_LEVEL = 1;
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    shared_units().RESULTS_UNIT = test::LISTING;
    only_phase(phase_named("ION12"));
    unit_capture_begin(test::LISTING);
    ASSERT_EQ(evaluate(0, {0.3, 0.2, 0.3, 0.2}).gfail, 0);
    const std::string got = unit_capture_end(test::LISTING);
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    // ION12 (older, 6 end members and one reciprocal value) and ION12B (newer, absent: no values).
    for (const char* line : {" 2 sublattice model, variable site (with vacancy)\n data space used so far\n"
                             " Number of phases of this type so far 1\n",
                             "     IDI112      IDI212      IDR112      IDR212      IDL112\n 9 13 29 7 5\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(got.find(line), std::string::npos) << got;
    }
    EXPECT_EQ(got.find("Sublattice (variable) model"), std::string::npos);
    // The newer phase taking part reports its three rows.
    only_phase(phase_named("ION12B"));
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    unit_capture_begin(test::LISTING);
    ASSERT_EQ(evaluate(0, {0.3, 0.2, 0.35}).gfail, 0);
    const std::string newer = unit_capture_end(test::LISTING);
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    EXPECT_NE(newer.find(" Sublattice (variable) model, data space used so far\n Number of phases of this type so far 2\n"),
              std::string::npos)
        << newer;
    EXPECT_NE(newer.find("      IDRT12      IDRB12      IDIT12      IDIB12      IDLM12\n"), std::string::npos);
    EXPECT_NE(newer.find("        IDIPV12      IDRPV12      IDLPV12\n 1 0 4\n"), std::string::npos);
}

TEST_F(VariableSite, TheOlderExcessWaitsForTheTwoSublatticeSums) {
    ASSERT_TRUE(load(test::test_file("datafile/data/variable_site.mpi")));
    only_phase(phase_named("ION11"));
    const test::Evaluation e = evaluate(0, {0.3, 0.2, 0.3, 0.1});
    EXPECT_EQ(e.gfail, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9100);
    EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed_str(),
              "GBTSV3: the two-sublattice excess sums are not available in this build");
}

}  // namespace
