// The Pitzer-type aqueous models 14 and 19 against the extended Debye-Hueckel
// limit of a 1:1 electrolyte without parameters (Pitzer 1991: ln gamma =
// f^gamma, phi = 1 - A_phi sqrt(I) / (1 + b sqrt(I))), and their requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/user_variables.h"
#include "loaded_system_support.h"
#include "models/water_properties.h"

using namespace kv;

namespace {

using test::Evaluation;
using test::Reals;
using test::replaced;

constexpr double R = 8.31451;
constexpr double M = 55.508435061791985;

class PitzerModels : public test::LoadedSystemTest {
protected:
    void prepare(const std::string& text, double t = 298.15, double p = 101325.0) {
        ASSERT_TRUE(load(text));
        only_phase(1);
        set_conditions(t, p);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
    /// XLOG of the molality scale: ln(n_s / n_1) for the solutes.
    static Reals molal_logs(const Reals& n) {
        Reals l(n.size(), 0.0);
        for (std::size_t s = 1; s < n.size(); ++s) l[s] = n[s] > 0.0 ? std::log(n[s] / n[0]) : 0.0;
        return l;
    }
    static std::string nacl() { return test::test_file("models/data/pitzer_nacl.mpi"); }
};

TEST_F(PitzerModels, AOneOneElectrolyteFollowsTheDebyeHueckelLimit) {
    prepare(nacl());
    // One kilogram of water, m = 0.1 of each ion: I = 0.1.
    const Reals n = {M, 0.1, 0.1};
    const Evaluation e = evaluate(0, n, {}, molal_logs(n));
    ASSERT_EQ(e.gfail, 0);
    const double a = DEBYE_HUCKEL_APHI(298.15, 101325.0);
    const double si = std::sqrt(0.1), d = 1.0 + 1.2 * si;
    const double fgamma = -a * (si / d + (2.0 / 1.2) * std::log(d));
    EXPECT_NEAR(-0.3915 * (si / d + (2.0 / 1.2) * std::log(d)), -0.2996571, 5e-8);
    const double rt = R * 298.15;
    EXPECT_NEAR(e.mu[1], -261905.0 / rt + std::log(0.1) + fgamma, 1e-12);
    EXPECT_NEAR(e.mu[2], -131228.0 / rt + std::log(0.1) + fgamma, 1e-12);
    const double phi = 1.0 - a * si / d;
    EXPECT_NEAR(e.mu[0], -237129.0 / rt - phi * 0.2 / M, 1e-12);
    // G = W mu_1^id + sum n mu^id + W / M D_G, D_G = -(4 A I / b) ln(1 + b sqrt I).
    const double ideal = M * (-237129.0 / rt - 0.2 / M) + 0.1 * (-261905.0 / rt + std::log(0.1)) +
                         0.1 * (-131228.0 / rt + std::log(0.1));
    EXPECT_NEAR(e.g, ideal - 4.0 * a * 0.1 / 1.2 * std::log(d), 1e-9);
    EXPECT_DOUBLE_EQ(e.xlogco[0], 0.0);
    EXPECT_DOUBLE_EQ(e.xlogco[1], 1.0);
    EXPECT_NEAR(e.mu0[1], e.mu[1] - std::log(0.1 / M), 1e-12);
    EXPECT_NEAR(GETNUM("APHI"), a, 1e-15);
}

// One molal NaCl with the published parameters (beta0 0.0765, beta1 0.2664,
// beta2 0, Cphi 0.00127): phi and ln gamma from the Pitzer formulas of a
// 1:1 electrolyte (b = 1.2, alpha = 2) worked here with the slope A_phi of
// the water form; phi is the measured 0.936, and the excess G of the
// evaluation is G = sum n mu (Euler's identity).
TEST_F(PitzerModels, OneMolalSodiumChlorideHasItsMeasuredOsmoticCoefficient) {
    const std::string sets = "    4 = SETS\n 'PITZ' = SOURCE OF BINARY DATA\n   273.150\n    1\n";
    prepare(replaced(nacl(), sets + "  0.0\n  0.0\n  0.0\n  0.0\n", sets + "  0.0765\n  0.2664\n  0.0\n  0.00127\n"));
    const double w = M;  // 1 kg of water with the file's molar masses: m = 1 mol/kg
    const Reals n = {w, 1.0, 1.0};
    const Evaluation e = evaluate(0, n, {}, molal_logs(n));
    ASSERT_EQ(e.gfail, 0);
    auto phi_of = [](double a) { return 1.0 - a / 2.2 + 0.0765 + 0.2664 * std::exp(-2.0) + 0.00127; };
    auto ln_gamma_of = [](double a) {
        return -a * (1.0 / 2.2 + (2.0 / 1.2) * std::log(2.2)) + 2.0 * 0.0765 +
               (2.0 * 0.2664 / 4.0) * (1.0 - std::exp(-2.0)) + 1.5 * 0.00127;
    };
    // The published slope 0.3915 gives the tabulated values.
    EXPECT_NEAR(phi_of(0.3915), 0.935869, 5e-7);
    EXPECT_NEAR(ln_gamma_of(0.3915), -0.422345, 5e-7);
    const double a = DEBYE_HUCKEL_APHI(298.15, 101325.0);
    const double phi = phi_of(a), ln_gamma = ln_gamma_of(a);
    EXPECT_NEAR(phi, 0.936, 1e-3);
    const double rt = R * 298.15;
    EXPECT_NEAR(e.mu[1], -261905.0 / rt + ln_gamma, 1e-12);
    EXPECT_NEAR(e.mu[2], -131228.0 / rt + ln_gamma, 1e-12);
    EXPECT_NEAR(e.mu[0], -237129.0 / rt - phi * 2.0 / w, 1e-12);
    // G = sum n mu.
    EXPECT_NEAR(e.g, w * e.mu[0] + e.mu[1] + e.mu[2], 1e-9 * std::fabs(e.g));
}

TEST_F(PitzerModels, NoSolutesOrNoSwitchNoExcess) {
    prepare(nacl());
    const double rt = R * 298.15;
    // All solutes absent: the water alone.
    Evaluation e = evaluate(0, {2.0, 0.0, 0.0}, {}, {0.0, 0.0, 0.0});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 2.0 * -237129.0 / rt, 1e-9);
    // Solutes without water: no molality, no excess; a finite ideal result.
    e = evaluate(0, {0.0, 0.1, 0.1}, {0.0, 0.5, 0.5}, {0.0, 0.0, 0.0});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_TRUE(std::isfinite(e.g));
    EXPECT_NEAR(e.mu[0], -237129.0 / rt, 1e-12);
    // Debye-Hueckel switch 0: the ideal molality-scale solution.
    prepare(replaced(nacl(), "    1 = DEBYE-HUCKEL", "    0 = DEBYE-HUCKEL"));
    const Reals n = {M, 0.1, 0.1};
    e = evaluate(0, n, {}, molal_logs(n));
    EXPECT_NEAR(e.mu[1], -261905.0 / rt + std::log(0.1), 1e-12);
    EXPECT_NEAR(e.mu[0], -237129.0 / rt - 0.2 / M, 1e-12);
}

TEST_F(PitzerModels, WaterAlone) {
    // A phase of one species reads no list: G = n_w G_1 / RT.
    const std::string block = "WATER\n" + phase_counts_line(1, 14, 1) +
                              "\n     6\n     6\n    1\n  0.0\n  0.5\n    1\n" +
                              " 'AQDB'\n   1\n   273.150\n   1\n -237129.0\n  600.0\n    0    0\n";
    prepare(test::mpi_text({{"H", 1.00794e-3}, {"O", 1.59994e-2}}, {{"H2O", {2.0, 1.0}}}, 1, block));
    const Evaluation e = evaluate(0, {3.0}, {1.0}, {0.0});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.g, 3.5 * -237129.0 / (R * 298.15), 1e-10);
    EXPECT_NEAR(e.mu[0], -237129.0 / (R * 298.15), 1e-12);
}

TEST_F(PitzerModels, RequestsAndFailures) {
    prepare(nacl());
    // IOPT 3 multiplies the fractions by the molality factor; IOPT 5 gives the unary values.
    Reals a = {M, 0.1, 0.1}, x = {0.5, 0.25, 0.25}, l(3, 0.0), mu(3, 0.0), mu0(3, 0.0), co(3, 0.0);
    double g = 0.0;
    int code = 6;
    GFEF14(3, 3, 3, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
           test::out(co));
    EXPECT_DOUBLE_EQ(x[1], 0.25 * M);
    EXPECT_NEAR(evaluate(5, {M, 0.1, 0.1}).mu[2], -131228.0, 1e-9);
    // An excess without charges fails; the water properties below 182.89 K too.
    std::string t = replaced(nacl(), "    1 = CHARGED SPECIES\n  0.0 = CHARGE\n  1.0\n -1.0\n", "    0 = NONE\n");
    const std::size_t from = t.find("    2    3\n    4 = SETS"), to = t.find("    0    0 = NO MORE");
    t.replace(from, to - from, "");
    prepare(t);
    Evaluation e = evaluate(0, {M, 0.1, 0.1}, {}, molal_logs({M, 0.1, 0.1}));
    EXPECT_EQ(e.gfail, 1);
    prepare(nacl(), 150.0);
    e = evaluate(0, {M, 0.1, 0.1}, {}, molal_logs({M, 0.1, 0.1}));
    EXPECT_EQ(e.gfail, 1);
    EXPECT_TRUE(std::isfinite(e.g));
}

TEST_F(PitzerModels, TheModifiedFormWithoutParameters) {
    prepare(
        replaced(replaced(nacl(), "     3   14    1\n", "     3   19    1\n"), "  0.0 = AMOUNT OF WATER ADDED\n", ""));
    const Reals n = {10.0, 0.05, 0.05};
    const Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0);
    const double tot = 10.1, x1 = 10.0 / tot, xs = 0.05 / tot;
    const double a = DEBYE_HUCKEL_APHI(298.15, 101325.0);
    const double i = M * xs, si = std::sqrt(i), d = 1.0 + 1.2 * si;
    const double fgamma = -a * (si / d + (2.0 / 1.2) * std::log(d));
    const double phi = 1.0 + 2.0 * (-a * i * si / d) / (2.0 * M * xs);
    const double rt = R * 298.15;
    EXPECT_NEAR(e.mu[0], -237129.0 / rt + std::log(x1) + (1.0 - phi) * (1.0 - x1), 1e-12);
    EXPECT_NEAR(e.mu[1], std::log(M) - 261905.0 / rt + std::log(xs) + fgamma + (1.0 - phi) * (1.0 - x1), 1e-12);
    EXPECT_DOUBLE_EQ(e.xlogco[0], 1.0);
    // IOPT 3 leaves the fractions.
    Reals am = n, x = {x1, xs, xs}, l(3, 0.0), mu(3, 0.0), mu0(3, 0.0), co(3, 0.0);
    double g = 0.0;
    int code = 6;
    GFEF19(3, 3, 3, 1, code, 1, test::out(am), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
           test::out(co));
    EXPECT_DOUBLE_EQ(x[1], xs);
}

}  // namespace
