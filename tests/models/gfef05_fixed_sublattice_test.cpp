// The fixed-sublattice model in its current and older layouts, read from
// one hand-written system data file (tests/models/data/
// fixed_sublattice_models.mpi) and evaluated through GFEF5: the molar Gibbs
// energy of each phase against the compound-energy formula written out here
// from the file's numbers, the reference energies, and the requests of the
// model-routine contract.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datafile/datafile_test_support.h"
#include "datafile/model_dimensions.h"
#include "model_test_support.h"
#include "models/magnetic_terms.h"
#include "models/model_routines.h"
#include "models/model_state.h"

namespace kv {
namespace {

using test::Reals;

constexpr double R = 8.31451;
constexpr double P0 = 101325.0;

/// A phase of the loaded file.
struct Phase {
    int k = 0, nspk = 0, niftk = 0, ifirst = 0, code = 0;
};

struct Result {
    double g = 0.0;
    Reals mu, mu0, xlogco;
    int gfail = 0;
};

double g_function(double a, double b, double c, double t) { return a + b * t + c * t * std::log(t); }

double ylny(double y) { return y > 0.0 ? y * std::log(y) : 0.0; }

/// R T ln(1 + beta) g(T / Tc), negative values converted as the magnetic term does.
double magnetic(double p, double t, double tc, double beta) {
    const double div = std::fabs(p - 0.28) < 0.001 ? 3.0 : 1.0;
    if (tc < 0.0) tc = -tc / div;
    if (beta < 0.0) beta = -beta / div;
    return R * t * std::log(1.0 + beta) * magnetic_function(p, t, tc).g;
}

/// The Murnaghan integral of V = A exp(a0 T) with kappa and n at p; the
/// incompressible form below p kappa n = LIMIT.
double integral(double a, double a0, double n, double kappa, double t, double p, double limit) {
    const double v = a * std::exp(a0 * t);
    if (p * kappa * n < limit) return v * p;
    return v * (std::pow(1.0 + n * kappa * p, (n - 1.0) / n) - 1.0) / ((n - 1.0) * kappa);
}

class FixedSublattice : public test::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        model_state() = MODEL_STATE{};
        reference_list() = REFERENCE_LIST{};
        tag_store().ASSESS_ON = KV_FALSE;
        ASSERT_EQ(load(test::fixture("fixed_sublattice_models.mpi")), 0) << error_text(1);
        set_conditions(1000.0, P0);
    }
    static void set_conditions(double t, double p) {
        SET_TEMPERATURE(t);
        calculation_conditions().CALC_PRESSURE = p;
    }
    static Phase phase(const std::string& name) {
        const SYSTEM_DEFINITION& sd = system_definition();
        Phase p;
        for (int k = 1; k <= sd.NUMBER_OF_PHASES; ++k)
            if (sd.PHASE_NAME(k) == name) {
                p.k = k;
                p.nspk = sd.PHASE_SPECIES_COUNT(k);
                p.niftk = sd.PHASE_MODEL_ORDINAL(k);
                p.ifirst = sd.PHASE_FIRST_SPECIES(k);
                p.code = sd.PHASE_DATA_FORMAT_TYPE(k);
            }
        return p;
    }
    /// GFEF5 on phase P at the amounts N (its species); FRESH: at a
    /// temperature other than that of the last pass.
    static Result evaluate(const Phase& p, const Reals& n, int iopt = 0, bool fresh = true) {
        const int nsys = system_definition().NUMBER_OF_SPECIES;
        Reals amount(static_cast<std::size_t>(nsys), 0.0), xfrac = amount, xlog = amount;
        Reals mu(amount.size(), -7.0), mu0 = mu, xlogco = mu;
        for (int s = 0; s < p.nspk; ++s) {
            const auto i = static_cast<std::size_t>(p.ifirst - 1 + s);
            amount[i] = n[static_cast<std::size_t>(s)];
            xlog[i] = 0.1 * (s + 1);
        }
        datafile_state().IPHASE_CUR = p.k;
        if (fresh) model_state().TEMP_LAST = TEMP_LAST_RESET;
        int code = p.code;
        Result r;
        r.g = -7.0;
        GFEF5(iopt, nsys, p.nspk, p.niftk, code, p.ifirst, test::out(amount), test::out(xfrac), test::out(xlog), r.g,
              test::out(mu), test::out(mu0), test::out(xlogco));
        r.gfail = datafile_state().GFAIL;
        for (int s = 0; s < p.nspk; ++s) {
            const auto i = static_cast<std::size_t>(p.ifirst - 1 + s);
            r.mu.push_back(mu[i]);
            r.mu0.push_back(mu0[i] - (mu[i] - xlog[i]));  // 0 when MU0 = MU - XLOG
            r.xlogco.push_back(xlogco[i]);
        }
        return r;
    }
};

TEST_F(FixedSublattice, TheEndMemberSumOfTwoSublattices) {
    // {FE, NI} : {CR, MO}, one site each, y = (0.6, 0.4 | 0.25, 0.75);
    // end members FE:CR -1000, FE:MO -2000, NI:CR -3000, NI:MO -4000 J/mol:
    // G_ref = 0.15 (-1000) + 0.45 (-2000) + 0.1 (-3000) + 0.3 (-4000) = -2550 J/mol.
    const Phase p = phase("CEF_SIMPLE");
    const double t = 1000.0, rt = R * t;
    const Result r = evaluate(p, {0.6, 0.4, 0.25, 0.75});
    ASSERT_EQ(r.gfail, 0);
    // Two moles on two sites: one formula unit.
    const double config = rt * (ylny(0.6) + ylny(0.4) + ylny(0.25) + ylny(0.75));
    EXPECT_NEAR(r.g * rt - config, -2550.0, 1e-9);
    // mu_FE = G_m + dG_m/dy_FE - sum over its sublattice of y dG_m/dy (per
    // formula unit of two sites, per mole of FE on its sublattice, over 2).
    const double gm = config - 2550.0;
    const double d_fe = rt * (std::log(0.6) - ylny(0.6) - ylny(0.4)) + (0.25 * -1000.0 + 0.75 * -2000.0) -
                        (0.6 * (0.25 * -1000.0 + 0.75 * -2000.0) + 0.4 * (0.25 * -3000.0 + 0.75 * -4000.0));
    EXPECT_NEAR(r.mu[0] * rt, (gm + 2.0 * d_fe) / 2.0, 1e-9);
}

/// One row of the layout table: a phase, its conditions, the amounts of its
/// species, its site numbers and its molar Gibbs energy (per formula unit)
/// written out from the file's data at the site fractions.
struct Row {
    const char* name;
    double t, p;
    Reals n;
    double sites;
    std::function<double(const Reals& y, double t, double p)> gm;
};

/// Site fractions of the amounts N on sublattices of the sizes given.
Reals site_fractions(const Reals& n, const std::vector<int>& sizes) {
    Reals y(n.size());
    std::size_t at = 0;
    for (int s : sizes) {
        double sum = 0.0;
        for (int k = 0; k < s; ++k) sum += n[at + static_cast<std::size_t>(k)];
        for (int k = 0; k < s; ++k) y[at + static_cast<std::size_t>(k)] = n[at + static_cast<std::size_t>(k)] / sum;
        at += static_cast<std::size_t>(s);
    }
    return y;
}

std::vector<Row> rows() {
    std::vector<Row> r;
    // Current layout: {FE, NI, CR} two sites : {CR, MO} three sites, with
    // magnetic and pressure terms, binaries, ternaries of kind 4 and 1 and
    // a reciprocal term.
    r.push_back({"CEF_FULL", 1000.0, 1.0e8, {0.9, 0.6, 0.5, 1.2, 1.8}, 5.0, [](const Reals& v, double t, double p) {
                     const Reals y = site_fractions(v, {3, 2});
                     const double fe = y[0], ni = y[1], cr1 = y[2], cr2 = y[3], mo = y[4];
                     const double s1[3] = {fe, ni, cr1}, s2[2] = {cr2, mo};
                     const double g[3][2] = {
                         {t < 800.0 ? g_function(-8000.0, 2.0, -0.5, t) : g_function(-8500.0, 2.5, -0.5, t),
                          g_function(-12000.0, 3.0, -0.3, t)},
                         {g_function(-9000.0, 1.5, -0.4, t), g_function(-15000.0, 2.5, 0.0, t)},
                         {g_function(-5000.0, 1.0, -0.2, t), g_function(-11000.0, 0.5, -0.1, t)}};
                     double gref = 0.0;
                     for (int i = 0; i < 3; ++i)
                         for (int j = 0; j < 2; ++j) gref += s1[i] * s2[j] * g[i][j];
                     const double ex = fe * ni * cr2 * (-20000.0 + 5.0 * t + 3000.0 * (fe - ni)) +
                                       ni * cr1 * mo * -7000.0 + fe * cr2 * mo * 4000.0 +
                                       fe * ni * cr1 * cr2 * (6000.0 * fe - 2000.0 * ni + 1500.0 * cr1) +
                                       fe * ni * cr1 * mo * (-9000.0 + 4.0 * t) + fe * ni * cr2 * mo * 5000.0;
                     const double config =
                         R * t * (2.0 * (ylny(fe) + ylny(ni) + ylny(cr1)) + 3.0 * (ylny(cr2) + ylny(mo)));
                     const double tc = 1000.0 * fe * cr2 + 800.0 * fe * mo - 300.0 * cr1 * cr2 - 200.0 * fe * ni * cr2 +
                                       150.0 * fe * cr2 * mo + 50.0 * fe * ni * cr1 * cr2 + 25.0 * fe * ni * cr2 * mo;
                     const double beta = 2.2 * fe * cr2 + 0.6 * ni * cr2 + 0.3 * fe * ni * cr2;
                     // Pressure sums: A, a0, n and K0 of every end member (NI:MO only A).
                     const double pv[3][2][4] = {{{7.1e-6, 3.0e-5, 4.0, 6.0e-12}, {9.0e-6, 2.0e-5, 5.0, 4.0e-12}},
                                                 {{6.6e-6, 4.0e-5, 4.5, 5.0e-12}, {8.0e-6, 0.0, 0.0, 0.0}},
                                                 {{7.2e-6, 2.5e-5, 4.2, 5.5e-12}, {7.5e-6, 2.0e-5, 4.0, 5.0e-12}}};
                     double c[4] = {};
                     for (int i = 0; i < 3; ++i)
                         for (int j = 0; j < 2; ++j)
                             for (int q = 0; q < 4; ++q) c[q] += s1[i] * s2[j] * pv[i][j][q];
                     c[0] += 1.0e-7 * fe * ni * cr2 - 2.0e-7 * fe * cr2 * mo;
                     const double gp = integral(c[0], c[1], c[2], c[3], t, p, 1e-6) -
                                       integral(c[0], c[1], c[2], c[3], t, P0, 1e-6);
                     return config + gref + ex + magnetic(0.28, t, tc, beta) + gp;
                 }});
    // Older layout 5: constants of the magnetic terms in the main pools, a
    // reciprocal term; {FE, NI} one site : {CR, MO} three sites.
    r.push_back({"OLD_FORM5", 1000.0, P0, {0.7, 0.3, 1.2, 1.8}, 4.0, [](const Reals& v, double t, double) {
                     const Reals y = site_fractions(v, {2, 2});
                     const double fe = y[0], ni = y[1], cr = y[2], mo = y[3];
                     const double gref = fe * cr * (-1.1e4 + t) + fe * mo * (-2.1e4 + 2.0 * t) +
                                         ni * cr * (-3.1e4 + 1.5 * t) + ni * mo * (-4.1e4 + 0.5 * t);
                     const double ex = fe * ni * cr * (-1.0e4 + 3.0 * t + 2000.0 * (fe - ni)) + fe * ni * mo * -6000.0 +
                                       cr * mo * fe * -3000.0 + fe * ni * cr * mo * 2500.0;
                     const double tc = 500.0 * fe * cr + 300.0 * ni * cr + 100.0 * ni * mo - 100.0 * fe * ni * cr +
                                       50.0 * cr * mo * ni;
                     const double beta = 2.0 * fe * cr + 0.5 * ni * cr;
                     const double config = R * t * (ylny(fe) + ylny(ni) + 3.0 * (ylny(cr) + ylny(mo)));
                     return config + gref + ex + magnetic(0.28, t, tc, beta);
                 }});
    // Older layout 7: the magnetic and pressure pools, binaries with limits.
    r.push_back({"OLD_FORM7", 1000.0, 1.0e8, {0.7, 0.3, 1.2, 1.8}, 4.0, [](const Reals& v, double t, double p) {
                     const Reals y = site_fractions(v, {2, 2});
                     const double fe = y[0], ni = y[1], cr = y[2], mo = y[3];
                     const double gref = fe * cr * (-1.2e4 + t) + fe * mo * (-2.2e4 + 2.0 * t) +
                                         ni * cr * (-3.2e4 + 1.5 * t) + ni * mo * (-4.2e4 + 0.5 * t);
                     const double ex = fe * ni * cr * (-9000.0 + 4000.0 * (fe - ni)) + fe * ni * mo * (-5000.0 + t) +
                                       cr * mo * ni * -2500.0 + fe * ni * cr * mo * (1500.0 - t);
                     const double tc = 900.0 * fe * cr + 400.0 * ni * cr - 150.0 * fe * ni * cr + 60.0 * cr * mo * ni;
                     const double beta = 1.8 * fe * cr + 0.7 * ni * mo + 0.2 * fe * ni * cr;
                     const double a = 7.0e-6 * fe * cr + 8.0e-6 * fe * mo + 6.0e-6 * ni * cr + 1.5e-7 * fe * ni * cr -
                                      1.0e-7 * fe * ni * mo + 5.0e-8 * cr * mo * ni;
                     const double a0 = 3.0e-5 * fe * cr + 4.0e-5 * ni * cr;
                     const double config = R * t * (ylny(fe) + ylny(ni) + 3.0 * (ylny(cr) + ylny(mo)));
                     return config + gref + ex + magnetic(0.4, t, tc, beta) + integral(a, a0, 0.0, 0.0, t, p, 1e-4);
                 }});
    // Older layout 8: three constituents on the first sublattice (a ternary
    // of three sets with one magnetic value), one on the second.
    r.push_back({"OLD_FORM8", 1000.0, 1.0e8, {0.5, 0.3, 0.2, 1.0}, 2.0, [](const Reals& v, double t, double p) {
                     const Reals y = site_fractions(v, {3, 1});
                     const double fe = y[0], ni = y[1], cr = y[2];
                     const double gref = fe * (-1.3e4 + t) + ni * (-2.3e4 + 2.0 * t) + cr * (-3.3e4 + 1.5 * t);
                     const double ex = fe * ni * -8000.0 + ni * cr * (-4000.0 + 2000.0 * (ni - cr)) +
                                       fe * ni * cr * (-6000.0 * fe + 1000.0 * ni + 2000.0 * cr);
                     const double tc = 1000.0 * fe - 400.0 * cr - 120.0 * fe * ni + 75.0 * fe * ni * cr;
                     const double beta = 2.0 * fe + 0.4 * ni * cr;
                     const double a = 7.0e-6 * fe + 6.5e-6 * ni + 7.5e-6 * cr + 2.0e-7 * fe * ni - 1.0e-7 * ni * cr;
                     const double a0 = 3.0e-5 * fe + 2.0e-5 * ni;
                     const double config = R * t * (ylny(fe) + ylny(ni) + ylny(cr));
                     return config + gref + ex + magnetic(0.28, t, tc, beta) + integral(a, a0, 0.0, 0.0, t, p, 1e-4);
                 }});
    return r;
}

// The chemical potentials of these phases against central differences, G =
// sum n mu and Gibbs-Duhem: the model-5 rows of model_consistency_test.cpp.
TEST_F(FixedSublattice, EveryLayoutGivesTheCompoundEnergyFormula) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        const Phase p = phase(row.name);
        ASSERT_GT(p.k, 0);
        ASSERT_EQ(p.nspk, static_cast<int>(row.n.size()));
        set_conditions(row.t, row.p);
        const double rt = R * row.t;
        const Result r = evaluate(p, row.n);
        ASSERT_EQ(r.gfail, 0);
        double total = 0.0;
        for (double v : row.n) total += v;
        // GPH = (N / A) G_m / (R T).
        const double want = row.gm(row.n, row.t, row.p);
        EXPECT_NEAR(r.g * rt * row.sites / total, want, 1e-9 * std::fabs(want));
        for (std::size_t i = 0; i < row.n.size(); ++i) {
            EXPECT_EQ(r.mu0[i], 0.0) << "MU0 = MU - XLOG, species " << i + 1;
            EXPECT_EQ(r.xlogco[i], 1.0);
        }
    }
}

TEST_F(FixedSublattice, ReferenceEnergiesOfEndMembers) {
    const double t = 900.0, p = 1.0e8;
    set_conditions(t, p);
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 3;
    // Iron on the one sublattice of CEF_ONE: with its magnetic and pressure
    // terms (a phase of one sublattice sets its end member's fraction too).
    refs.REF_PHASE(1) = phase("CEF_ONE").k;
    refs.REF_SPECIES(1) = 1;
    refs.REF_NU(1) = 1.0;
    // End member 6 of CEF_FULL, n = (3, 2): constituent 3 of sublattice 1
    // and 2 of sublattice 2 (CR:MO), five sites.
    refs.REF_PHASE(2) = phase("CEF_FULL").k;
    refs.REF_SPECIES(2) = 6;
    refs.REF_NU(2) = 5.0;
    // End member 3 of an older-layout phase (NI:CR): its energy alone, REF_G2 kept.
    refs.REF_PHASE(3) = phase("OLD_FORM5").k;
    refs.REF_SPECIES(3) = 3;
    refs.REF_NU(3) = 1.0;
    refs.REF_G2(3) = 99.0;
    // Taking part or not, the evaluation at a new temperature writes them.
    const Result one = evaluate(phase("CEF_ONE"), {0.5, 0.5}, 100);
    EXPECT_EQ(one.g, -7.0);
    EXPECT_EQ(one.mu[0], -7.0);
    evaluate(phase("CEF_FULL"), {0.9, 0.6, 0.5, 1.2, 1.8});
    evaluate(phase("OLD_FORM5"), {0.7, 0.3, 1.2, 1.8}, 100);
    const double fe = -1000.0 - 5.0 * t + magnetic(0.4, t, 1043.0, 2.22) + 7.0e-6 * std::exp(3.0e-5 * t) * (p - P0);
    EXPECT_NEAR(refs.REF_G(1), fe, 1e-9 * std::fabs(fe));
    EXPECT_EQ(refs.REF_G2(1), refs.REF_G(1));
    const double crmo = g_function(-11000.0, 0.5, -0.1, t) + integral(7.5e-6, 2.0e-5, 4.0, 5.0e-12, t, p, 1e-6) -
                        integral(7.5e-6, 2.0e-5, 4.0, 5.0e-12, t, P0, 1e-6);
    EXPECT_NEAR(refs.REF_G(2), crmo / 5.0, 1e-9 * std::fabs(crmo));
    EXPECT_EQ(refs.REF_G2(2), refs.REF_G(2));
    EXPECT_NEAR(refs.REF_G(3), -3.1e4 + 1.5 * t, 1e-9);
    EXPECT_EQ(refs.REF_G2(3), 99.0);
}

TEST_F(FixedSublattice, RequestsOfTheContract) {
    const Phase simple = phase("CEF_SIMPLE"), full = phase("CEF_FULL");
    const Reals n = {0.6, 0.4, 0.25, 0.75};
    // 3 and 4 (with or without the mark): nothing but GFAIL := 0.
    for (int iopt : {3, 4, 103, 104}) {
        SCOPED_TRACE(iopt);
        datafile_state().GFAIL = 1;
        const Result r = evaluate(simple, n, iopt);
        EXPECT_EQ(r.gfail, 0);
        EXPECT_EQ(r.g, -7.0);
        EXPECT_EQ(r.mu[0], -7.0);
    }
    // 5: no evaluation, MU 0.
    const Result five = evaluate(simple, n, 5, false);
    EXPECT_EQ(five.mu, Reals(4, 0.0));
    EXPECT_EQ(five.g, -7.0);
    // The layout code loses 10 in the caller's copy (here without amounts).
    int code = simple.code;
    Reals a(23, 0.0), v(23, 0.0);
    datafile_state().IPHASE_CUR = simple.k;
    double g = 0.0;
    GFEF5(0, 23, 4, simple.niftk, code, simple.ifirst, test::out(a), test::out(v), test::out(v), g, test::out(v),
          test::out(v), test::out(v));
    EXPECT_EQ(code, 9);
    // A phase without amount: GPH as it was, MU 0, MU0 and XLOGCO not written.
    const Result none = evaluate(simple, {0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(none.g, -7.0);
    EXPECT_EQ(none.mu, Reals(4, 0.0));
    EXPECT_EQ(none.xlogco, Reals(4, -7.0));
    // Not taking part, holding no reference: an empty block at a new
    // temperature, nothing at the temperature of the last pass.
    MODEL05_DATA& m = model_data_store().MODEL05;
    evaluate(full, {0.9, 0.6, 0.5, 1.2, 1.8});
    EXPECT_GT(m.L1(4, 2), m.L1(4, 1));
    const Result absent = evaluate(full, {0.9, 0.6, 0.5, 1.2, 1.8}, 100);
    EXPECT_EQ(m.L1(4, 2), m.L1(4, 1));
    EXPECT_EQ(absent.g, -7.0);
    EXPECT_EQ(absent.mu[0], -7.0);
}

TEST_F(FixedSublattice, ValuesAtTheTemperatureAreCachedUntilItChanges) {
    const Phase simple = phase("CEF_SIMPLE");
    const Reals n = {0.6, 0.4, 0.25, 0.75};
    system_definition().DEFAULT_PRINT_LEVEL = 1;
    interactive();
    const Result first = evaluate(simple, n);
    const std::string report = listing();
    screen();
    EXPECT_NE(report.find(" Sublattice (fixed) model, data space used so far"), std::string::npos);
    EXPECT_NE(report.find("      IDI15       IDI25       IDR15       IDR25       IDL15"), std::string::npos);
    EXPECT_NE(report.find("        IDIPV5       IDRPV5       IDLPV5"), std::string::npos);
    // Another first coefficient of FE:CR: the same result until the temperature changes.
    MODEL05_DATA& m = model_data_store().MODEL05;
    double& c1 = m.R1(m.L1(3, 0) + 2 + 2);  // after the two site numbers and the lower limit
    ASSERT_EQ(c1, -1000.0);
    c1 = -1500.0;
    model_state().TEMP_LAST = model_temperature();
    interactive();
    const Result cached = evaluate(simple, n, 0, false);
    EXPECT_EQ(listing(), "");
    screen();
    EXPECT_EQ(cached.g, first.g);
    const Result fresh = evaluate(simple, n);
    EXPECT_NEAR((fresh.g - first.g) * R * 1000.0, 0.15 * -500.0, 1e-9);
}

TEST_F(FixedSublattice, AFullValueSpaceFailsTheEvaluation) {
    const Phase full = phase("CEF_FULL");
    MODEL05_DATA& m = model_data_store().MODEL05;
    m.L1(4, 1) = IDR25 - 2;
    interactive();
    const Result r = evaluate(full, {0.9, 0.6, 0.5, 1.2, 1.8});
    EXPECT_EQ(r.gfail, 1);
    EXPECT_NE(listing().find(" FAIL IN GFEF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"), std::string::npos);
    EXPECT_NE(screen().find(" FAIL IN GFEF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"), std::string::npos);
    EXPECT_EQ(m.L1(4, 2), 0);
}

TEST_F(FixedSublattice, TheEchoOfTheValuesAndTheRangeWarnings) {
    // Print level 2: each section's line and every index record.
    system_definition().DEFAULT_PRINT_LEVEL = 2;
    interactive();
    evaluate(phase("CEF_FULL"), {0.9, 0.6, 0.5, 1.2, 1.8});
    const std::string echo = listing();
    screen();
    EXPECT_NE(echo.find(" Binary data, coeffs evaluated at temperature =  1000.000"), std::string::npos);
    EXPECT_NE(echo.find(" Reciprocal data, coeffs evaluated at temperature =  1000.000"), std::string::npos);
    EXPECT_NE(echo.find("\n    1    2    4\n"), std::string::npos);
    EXPECT_EQ(echo.find("Quaternary data"), std::string::npos);
    // Above the older records' ranges: the values are used, with the warnings.
    system_definition().DEFAULT_PRINT_LEVEL = 0;
    set_conditions(7000.0, P0);
    interactive();
    const Result seven = evaluate(phase("OLD_FORM7"), {0.7, 0.3, 1.2, 1.8});
    const Result eight = evaluate(phase("OLD_FORM8"), {0.5, 0.3, 0.2, 1.0});
    const std::string warnings = listing();
    screen();
    EXPECT_EQ(seven.gfail, 0);
    EXPECT_EQ(eight.gfail, 0);
    EXPECT_NE(warnings.find(" ***WARNING, at least one sublattice substance\n evaluated outside temperature range"),
              std::string::npos);
    EXPECT_NE(warnings.find(" ***WARNING, at least one sublattice binary\n is out of temperature range"),
              std::string::npos);
    EXPECT_NE(warnings.find(" ***WARNING, at least one sublattice ternary\n is out of temperature range"),
              std::string::npos);
}

}  // namespace
}  // namespace kv
