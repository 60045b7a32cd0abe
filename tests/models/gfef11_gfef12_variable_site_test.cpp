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
        std::string b = "SALT\n" + phase_counts_line(nspk, model, 1) + "\n     5\n     2\n    2\n    1\n    " +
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

/// A phase of model 12 in the newer layout: CA+2, NA+1 on sublattice 1;
/// O-2, the neutral SIO2 and the vacancy on sublattice 2 (charges as
/// magnitudes). Each value is a +
/// b T; the interactions name an anion, the neutral and the vacancy as the
/// fixed constituent, mix an anion and the neutral, the neutral and the
/// vacancy, and two reciprocal pairs, the second half of the first with an
/// order in y_Ca - y_Na.
struct IonicLiquid {
    static constexpr double T = 1000.0;
    double g[6] = {-6.0e5 + 10.0 * T, -2.0e5 + 5.0 * T, -5.0e4 + 10.0 * T,   // CA: O, SIO2, VA
                   -3.0e5 + 10.0 * T, -1.5e5 + 5.0 * T, -2.0e4 + 10.0 * T};  // NA: O, SIO2, VA

    static std::string set(const std::vector<double>& l) {
        std::string s = "    " + std::to_string(l.size()) + "\n 'SSOL' = SOURCE\n 298.15\n    1\n";
        for (double v : l) s += " " + std::to_string(v) + "\n";
        return s + " 3000.0\n";
    }
    /// The block; FURTHER 0 ends it after the end members.
    std::string block(const std::string& name, int ordinal, bool further) const {
        static const char* const ends[6] = {"CA+2:O-2", "CA+2:SIO2", "CA+2:VA", "NA+1:O-2", "NA+1:SIO2", "NA+1:VA"};
        static const double b[6] = {10.0, 5.0, 10.0, 10.0, 5.0, 10.0};
        std::string s = name + "\n" + phase_counts_line(4, 12, ordinal) +
                        "\n     5\n    69\n    2\n    2\n    3\n  2.0\n  1.0\n  2.0\n  0.0\n    0\n    0\n";
        for (int k = 0; k < 6; ++k)
            s += " 'SSOL' = SOURCE OF UNARY DATA\n 1 T RANGES FOR " + std::string(ends[k]) + "\n 298.15\n 2\n " +
                 std::to_string(g[k] - b[k] * T) + "  " + std::to_string(b[k]) + "\n 3000.0\n";
        if (!further) return s + "    0 = FURTHER DATA\n";
        s += "    1 = FURTHER DATA\n    1 = BINARY TERMS\n";
        s += "    1    2    3\n" + set({-1.0e4, 2.0e3}) + "    1    2    4\n" + set({-8.0e3}) + "    1    2    5\n" +
             set({6.0e3}) + "    1    3    4\n" + set({-1.2e4}) + "    1    4    5\n" + set({4.0e3});
        s += "    0    0    0\n    0 = TERNARY\n    0 = QUATERNARY\n    1 = RECIPROCAL\n";
        s += "    1    2    3    5\n" + set({7.0e3}) + set({-2.0e3, 1.5e3}) + "    1    2    4    5\n" + set({3.0e3}) +
             set({-1.0e3});
        return s + "    0    0    0    0\n    0 = TERNARY RECIPROCAL\n";
    }
    std::string file(bool further) const {
        std::vector<test::FileSpecies> species;
        for (int p = 0; p < 2; ++p)
            for (const auto& s : std::vector<test::FileSpecies>{{"CA+2", {1.0, 0.0, 0.0, 0.0}},
                                                               {"NA+1", {0.0, 1.0, 0.0, 0.0}},
                                                               {"O-2", {0.0, 0.0, 0.0, 1.0}},
                                                               {"SIO2", {0.0, 0.0, 1.0, 2.0}}})
                species.push_back(s);
        // A second phase follows, so that its data stand after the first's.
        return test::mpi_text({{"CA", 0.04}, {"NA", 0.023}, {"SI", 0.028}, {"O", 0.016}}, species, 2,
                              block("LIQ", 1, further) + block("LIQ2", 2, false));
    }
    /// G / RT at the amounts N (Ca, Na, O, SiO2) from the model's definition:
    /// (M1 M2 / S1) G_m + sum a ln y over the constituents and the vacancy.
    double gibbs(const test::Reals& n, bool further) const {
        const double s1 = 2.0 * n[0] + n[1], s2 = 2.0 * n[2], m1 = n[0] + n[1];
        const double va = (s1 - s2) * m1 / s1, m2 = n[2] + n[3] + va, q = s1 / m1;
        const double ca = n[0] / m1, na = n[1] / m1, o = n[2] / m2, si = n[3] / m2, v = va / m2;
        double gm = ca * (o * g[0] + q * si * g[1] + q * v * g[2]) + na * (o * g[3] + q * si * g[4] + q * v * g[5]);
        if (further)
            gm += ca * na * o * (-1.0e4 + 2.0e3 * (ca - na)) + q * ca * na * si * -8.0e3 + q * ca * na * v * 6.0e3 +
                  ca * o * si * -1.2e4 + q * ca * si * v * 4.0e3 + ca * na * o * v * (7.0e3 - 2.0e3 + 1.5e3 * (ca - na)) +
                  q * ca * na * si * v * (3.0e3 - 1.0e3);
        const double amounts[5] = {n[0], n[1], n[2], n[3], va}, y[5] = {ca, na, o, si, v};
        double ideal = 0.0;
        for (int k = 0; k < 5; ++k)
            if (amounts[k] > 0.0) ideal += amounts[k] * std::log(y[k]);
        return m1 * m2 / s1 * gm / (R * T) + ideal;
    }
};

TEST_F(VariableSite, TheIonicLiquidTermsCarryQWhereTheirSecondSublatticeHasNoCharge) {
    const IonicLiquid liquid;
    for (bool further : {true, false}) {
        SCOPED_TRACE(further ? "interactions" : "no further data");
        SetUp();
        ASSERT_TRUE(load(liquid.file(further)));
        only_phase(1);
        // SiO2 present, then absent: its terms add nothing, and no derivatives
        // by the others go wrong.
        for (const test::Reals& n : {test::Reals{0.5, 0.4, 0.6, 0.3}, test::Reals{0.5, 0.4, 0.6, 0.0}}) {
            SCOPED_TRACE(n[3]);
            const test::Evaluation e = evaluate(0, n);
            ASSERT_EQ(e.gfail, 0);
            EXPECT_NEAR(e.g, liquid.gibbs(n, further), 1e-9 * std::fabs(e.g));
            const std::size_t varied = n[3] > 0.0 ? 4 : 3;
            for (std::size_t i = 0; i < varied; ++i) {
                test::Reals up = n, down = n;
                up[i] += 1e-6;
                down[i] -= 1e-6;
                const double fd = (evaluate(0, up).g - evaluate(0, down).g) / 2e-6;
                EXPECT_NEAR(e.mu[i], fd, 1e-6 * std::max(1.0, std::fabs(fd))) << i;
            }
        }
    }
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

}  // namespace
