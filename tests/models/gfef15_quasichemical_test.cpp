// Model 15, the quasichemical phase of pairs: both forms against their hand
// values (the pair form with magnetic, pressure and viscosity terms that its
// pair functions also carry), the unary values of IOPT 5, the region of an
// absent phase, the guards of the data, and the term lists of GBIN5.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "loaded_system_support.h"
#include "models/model_routines.h"
#include "models/quasichemical_terms.h"
#include "models/unary_terms.h"

using namespace kv;

namespace {

using test::Reals;

constexpr double R = 8.31451;

class QuasichemicalModel : public test::LoadedSystemTest {
protected:
    void TearDown() override {
        model_state().VISC_ON = KV_FALSE;
        LoadedSystemTest::TearDown();
    }
    /// Loads TEXT with phase NAME alone taking part; its number.
    int load_only(const std::string& text, const std::string& name) {
        EXPECT_TRUE(load(text));
        const int k = phase_named(name);
        EXPECT_GT(k, 0);
        only_phase(k);
        set_conditions(1000.0, 1.0e8);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
        return k;
    }
};

/// A reference-form phase of components A and B: coordination number ZC,
/// factors 1, unary values 0, and the pair block PAIR.
std::string reference_binary(double zc, const std::string& pair) {
    const std::string unary = " 1\n   298.150\n   1\n 0.0\n  6000.000\n";
    const std::string block = "REF\n" + phase_counts_line(3, 15, 1) + "\n" + phase_value_line(5) + "\n" +
                              phase_value_line(15) + "\n    0\n    2\n " + std::to_string(zc) + "\n 1.0\n 'GA'\n" +
                              unary + " 1.0\n 'GB'\n" + unary + pair;
    return test::mpi_text({{"A", 0.01}, {"B", 0.02}}, {{"A2", {2, 0}}, {"B2", {0, 2}}, {"AB", {1, 1}}}, 1, block);
}

TEST_F(QuasichemicalModel, PairFormIsItsHandValue) {
    load_only(test::test_file("models/data/quasichemical.mpi"), "PAIR_VISC");
    model_state().VISC_ON = KV_TRUE;
    const Reals n = {0.3, 0.5, 0.4};
    const test::Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    const double t = 1000.0, rt = R * t;
    // Coordination numbers 6: the component amounts and fractions.
    const double n1 = (2 * 0.3 + 0.4) / 6.0, n2 = (2 * 0.5 + 0.4) / 6.0, s = n1 + n2;
    const double x1 = n1 / s, x2 = n2 / s;
    const double ntot = 1.2, y1 = 1.0, y2 = 1.4;
    const double conf = 0.3 * std::log(0.3 * ntot / std::pow(y1 / 2, 2)) +
                        0.5 * std::log(0.5 * ntot / std::pow(y2 / 2, 2)) +
                        0.4 * std::log(0.4 * ntot / (2 * (y1 / 2) * (y2 / 2)));
    // The component solution: reference, excess, magnetic (Tc and beta of A
    // only, the pair function's critical temperature takes no part) and
    // pressure terms (the pair function's volume takes no part).
    const double tc = x1 * 900.0, beta = x1 * 1.8;
    const double gmag = rt * std::log(1.0 + beta) * test::magnetic_g(t / tc, 0.4);
    const double gpv = (x1 * 7.0e-6 + x2 * 8.0e-6) * (1.0e8 - PSTD);
    const double g = x1 * -10000.0 + x2 * -12000.0 + x1 * x2 * -3000.0 + gmag + gpv;
    const double expected = rt * conf + 0.4 * -8000.0 / 2 + s * g + rt * (n1 * std::log(x1) + n2 * std::log(x2));
    EXPECT_NEAR(e.g, expected / rt, 1e-9);
    for (std::size_t k = 0; k < n.size(); ++k) {
        EXPECT_EQ(e.mu0[k], e.mu[k]);
        EXPECT_EQ(e.xlogco[k], 1.0);
    }
    // The viscosity of the components: weights N_i / F_i.
    const double v = n1 / 1.0 + n2 / 2.0, p1 = n1 / v, p2 = n2 / (2.0 * v);
    const double se = p1 * 2000.0 / t + p2 * 2500.0 / t, sa = p1 * -3.0 + p2 * -3.2;
    EXPECT_NEAR(model_state().PHASE_VISC(1), std::exp(se) * std::pow(10.0, sa), 1e-12);
}

TEST_F(QuasichemicalModel, UnaryValuesAreTheFirstValuesOfTheRegion) {
    load_only(test::test_file("models/data/quasichemical.mpi"), "PAIR_VISC");
    const test::Evaluation e = evaluate(IOPT_UNARY_VALUES, {0.3, 0.5, 0.4});
    ASSERT_EQ(e.gfail, 0);
    EXPECT_NEAR(e.mu[0], -8000.0, 1e-9);
    EXPECT_NEAR(e.mu[1], 0.0, 1e-9);
    EXPECT_NEAR(e.mu[2], 0.0, 1e-9);
}

TEST_F(QuasichemicalModel, ReferenceFormIsItsHandValue) {
    // Pair (1,2) of form 0: P = -20000 + 3000 X, X = Y_1 / (2 Ntot); a
    // binary phase stores no ternary flag and reads none.
    const std::string pair = "    2\n 'P'\n   298.150\n   1\n -20000.0\n 1.0\n 3000.0\n  6000.000\n";
    load_only(reference_binary(2.0, pair), "REF");
    const Reals n = {0.2, 0.5, 0.3};
    const test::Evaluation e = evaluate(0, n);
    ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    const double rt = R * 1000.0, zc = 2.0;
    const double ntot = 1.0, y1 = 0.7, y2 = 1.3, xi1 = y1 / zc, xi2 = y2 / zc, v = xi1 + xi2;
    const double p = -20000.0 + 3000.0 * y1 / (2 * ntot);
    double g = 0.0;
    for (double a : n) g += a * std::log(a);
    g += ntot * std::log(4 * ntot) - 2 * 0.2 * std::log(y1) - 2 * 0.5 * std::log(y2);
    g += xi1 * std::log(xi1) + xi2 * std::log(xi2) - v * std::log(v);
    g += 0.3 * p / (zc * rt) - 0.3 * std::log(2 * y1 * y2);
    EXPECT_NEAR(e.g, g, 1e-12);
    double sum = 0.0;
    for (std::size_t k = 0; k < n.size(); ++k) {
        sum += n[k] * e.mu[k];
        EXPECT_NEAR(e.mu0[k], e.mu[k] - std::log(n[k] / ntot), 1e-12);
    }
    EXPECT_NEAR(sum, e.g, 1e-12);
}

TEST_F(QuasichemicalModel, AbsentPairsAndAnEmptyPhaseStayFinite) {
    for (const char* name : {"PAIR_LIQ", "REF_LIQ"}) {
        SCOPED_TRACE(name);
        SetUp();
        load_only(test::test_file("models/data/quasichemical.mpi"), name);
        for (const Reals& n : {Reals{0.4, 0.3, 0.2, 0.0, 0.1, 0.0}, Reals(6, 0.0)}) {
            const test::Evaluation e = evaluate(0, n);
            ASSERT_EQ(e.gfail, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
            EXPECT_TRUE(std::isfinite(e.g));
            for (double m : e.mu) EXPECT_TRUE(std::isfinite(m));
        }
    }
}

TEST_F(QuasichemicalModel, ANonPositiveCoordinationNumberFails) {
    load_only(reference_binary(0.0, "    0\n"), "REF");
    const test::Evaluation e = evaluate(0, {0.2, 0.5, 0.3});
    EXPECT_EQ(e.gfail, 1);
}

TEST_F(QuasichemicalModel, AnAbsentPhaseOnlyEndsItsRegion) {
    ASSERT_TRUE(load(test::test_file("models/data/quasichemical.mpi")));
    const int k = phase_named("REF_LIQ");
    const int q = system_definition().PHASE_MODEL_ORDINAL(k);
    set_conditions(1000.0, 1.0e8);
    MODEL15_DATA& d = model_data_store().MODEL15;
    d.L1(4, static_cast<std::size_t>(q - 1)) = 40;
    d.L1(4, static_cast<std::size_t>(q)) = 999;
    datafile_state().IPHASE_CUR = k;
    model_state().TEMP_LAST = TEMP_LAST_RESET;
    std::array<double, 6> a{}, x{}, l{}, mu{}, mu0{}, co{};
    auto v = [](std::array<double, 6>& w) { return SpeciesVector{w.data(), 6}; };
    int form = 15;
    double g = 0.0;
    GFEF15(IOPT_NOT_TAKING_PART, 6, 6, q, form, 1, v(a), v(x), v(l), g, v(mu), v(mu0), v(co));
    EXPECT_EQ(datafile_state().GFAIL, 0);
    EXPECT_EQ(d.L1(4, static_cast<std::size_t>(q)), 40);
    EXPECT_EQ(form, 5);
}

// ---------------------------------------------------------------------------
// GBIN5.

struct TermList {
    std::array<std::int32_t, 4> terms{};
    std::array<std::int32_t, 4> counts{};
    std::array<double, 32> coefs{};
    std::array<double, 16> out{};
    int pt = 1, pc = 1, pr = 1, po = 1, status = -1;
    void run(int bmode, double t, int capacity = 16) {
        GBIN5(bmode, 0, 0, 4, 4, 32, capacity, t, pt, pc, pr, po, {terms.data(), 4}, {counts.data(), 4},
              {coefs.data(), 32}, {out.data(), 16}, status);
    }
};

TEST(GBIN5, PowersStandBetweenTheFunctions) {
    // Two functions of 7 coefficients: a + b T .. with one pair (e, c): for
    // e = 9999 c ln T, else c T^e; a power between them.
    TermList l;
    l.terms[0] = 2;
    l.counts[0] = 7;
    const double f1[] = {100.0, 1.0, 0.0, 0.0, 0.0, 0.0, 9999.0, 2.0};
    const double f2[] = {-50.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 1.0e-3};
    int p = 0;
    l.coefs[static_cast<std::size_t>(p++)] = 298.15;
    for (double c : f1) l.coefs[static_cast<std::size_t>(p++)] = c;
    l.coefs[static_cast<std::size_t>(p++)] = 1.5;
    for (double c : f2) l.coefs[static_cast<std::size_t>(p++)] = c;
    l.coefs[static_cast<std::size_t>(p++)] = 2000.0;
    l.run(0, 1000.0);
    EXPECT_EQ(l.status, 0);
    EXPECT_NEAR(l.out[0], 100.0 + 1000.0 + 2.0 * std::log(1000.0), 1e-9);
    EXPECT_EQ(l.out[1], 1.5);
    EXPECT_NEAR(l.out[2], -50.0 + 1.0e-3 * 1000.0 * 1000.0, 1e-9);
    EXPECT_EQ(l.po, 4);
    EXPECT_EQ(l.pr, p + 1);
    EXPECT_EQ(l.pt, 2);
    EXPECT_EQ(l.pc, 2);
    // Beyond the upper limit by more than 1 K: the same values, status 100.
    TermList m = l;
    m.pt = m.pc = m.pr = m.po = 1;
    m.run(0, 2001.5);
    EXPECT_EQ(m.status, 100);
    m.pt = m.pc = m.pr = m.po = 1;
    m.run(0, 2000.9);
    EXPECT_EQ(m.status, 0);
}

TEST(GBIN5, LeadingPowerCountAndCapacity) {
    TermList l;
    l.terms[0] = 1;
    l.counts[0] = 1;
    l.coefs = {};
    l.coefs[0] = 298.15;
    l.coefs[1] = 2.0;
    l.coefs[2] = -700.0;
    l.coefs[3] = 3000.0;
    l.run(10, 1000.0);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.out[0], 2.0);
    EXPECT_EQ(l.out[1], -700.0);
    // No room for the value: status 1, nothing stored for it.
    TermList c = l;
    c.out = {};
    c.pt = c.pc = c.pr = c.po = 1;
    c.run(10, 1000.0, 1);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out[1], 0.0);
    // A count of 0 reads nothing more.
    TermList z;
    z.run(0, 1000.0);
    EXPECT_EQ(z.status, 0);
    EXPECT_EQ(z.pt, 2);
    EXPECT_EQ(z.pc, 1);
    EXPECT_EQ(z.pr, 1);
    EXPECT_EQ(z.po, 1);
}

}  // namespace
