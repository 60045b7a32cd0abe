#include "models/unary_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv::test {
namespace {

using UnaryTerms = ModelTest;

/// (a..f) = (-10000, 120, -24, -0.002, 1e-7, 50000) over 298.15 .. 6000 K.
const Ints ONE_RANGE_COUNTS = {1, 6};
const Reals ONE_RANGE_COEFS = {298.15, -10000.0, 120.0, -24.0, -0.002, 1e-7, 50000.0, 6000.0};

double hand_g(double t) { return -10000.0 + 120.0 * t - 24.0 * t * std::log(t) - 0.002 * t * t + 1e-7 * t * t * t + 50000.0 / t; }

/// GUN2 over the records of COUNTS and COEFS at T; returns the status.
int run_gun2(const Ints& counts, const Reals& coefs, int n, double t, Reals& values, int capacity = 100,
             int* pc = nullptr, int* cc = nullptr, int* vc = nullptr) {
    int p1 = 1, p2 = 1, p3 = 1, status = -1;
    GUN2(1, 0, LISTING, n, 100, 100, capacity, t, p1, p2, p3, ints(counts), reals(coefs), out(values), status);
    if (pc) *pc = p1;
    if (cc) *cc = p2;
    if (vc) *vc = p3;
    return status;
}

TEST_F(UnaryTerms, OneRangeAgreesWithTheHandFormulaAndItsTemperatureDerivative) {
    Reals v(4, 0.0);
    EXPECT_EQ(run_gun2(ONE_RANGE_COUNTS, ONE_RANGE_COEFS, 1, 1000.0, v), 0);
    EXPECT_NEAR(v[0], -57636.1267, 1e-4);
    EXPECT_EQ(run_gun2(ONE_RANGE_COUNTS, ONE_RANGE_COEFS, 1, 298.15, v), 0);
    EXPECT_NEAR(v[0], -14999.1587, 1e-4);
    // dG/dT = b + c (ln T + 1) + 2 d T + 3 e T^2 - f / T^2 against central differences of GUN2.
    for (double t : {400.0, 1000.0, 3000.0}) {
        SCOPED_TRACE(t);
        auto g = [&](double x) {
            Reals w(1, 0.0);
            run_gun2(ONE_RANGE_COUNTS, ONE_RANGE_COEFS, 1, x, w);
            return w[0];
        };
        const double analytic = 120.0 - 24.0 * (std::log(t) + 1.0) - 0.004 * t + 3e-7 * t * t - 50000.0 / (t * t);
        EXPECT_NEAR(central(g, t, 1e-3), analytic, 1e-5 * std::fabs(analytic) + 1e-6);
        EXPECT_NEAR(g(t), hand_g(t), 1e-8 * std::fabs(hand_g(t)));
    }
}

TEST_F(UnaryTerms, RangeChoiceAtLimitsAndTheOneKelvinAllowance) {
    // Two ranges: 300..500 (constant 1) and 500..800 (constant 2).
    const Ints counts = {2, 1, 1};
    const Reals coefs = {300.0, 1.0, 500.0, 2.0, 800.0};
    struct Case {
        double t;
        double value;
        int status;
    };
    const Case cases[] = {{500.0, 2.0, 0},   {499.9, 1.0, 0},   {800.0, 2.0, 0},  {800.999, 2.0, 0},
                          {801.0, 2.0, 101}, {299.5, 1.0, 0},   {299.0, 1.0, 101}, {290.0, 1.0, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        INIT_ERROR();
        Reals v(1, 0.0);
        int pc = 0, cc = 0, vc = 0;
        EXPECT_EQ(run_gun2(counts, coefs, 1, c.t, v, 100, &pc, &cc, &vc), c.status);
        EXPECT_DOUBLE_EQ(v[0], c.value);
        EXPECT_EQ(warning_count(100, " Unary data"), c.status == 0 ? 0 : 1);
        EXPECT_EQ(pc, 4);
        EXPECT_EQ(cc, 6);
        EXPECT_EQ(vc, 2);
    }
}

TEST_F(UnaryTerms, PowerPairsZeroTermsAndCursorsOverRunsOfRecords) {
    // Record 1: one range of 8 terms (six, then T^2 pairs (2, 1e-3), (-1, 100)).
    // Record 2: a range of 0 terms then a range of 1 term.
    const Ints counts = {1, 8, 2, 0, 1};
    const Reals coefs = {100.0, 1.0, 2.0, 0.0, 0.0, 0.0, 0.0, 2.0, 1e-3, -1.0, 100.0, 2000.0,
                         100.0, 600.0, 7.0, 2000.0};
    Reals v(3, 0.0);
    int pc = 0, cc = 0, vc = 0;
    set_conditions(500.0, 101325.0);
    EXPECT_EQ(run_gun2(counts, coefs, 2, 500.0, v, 100, &pc, &cc, &vc), 0);
    EXPECT_NEAR(v[0], 1.0 + 2.0 * 500.0 + 1e-3 * 500.0 * 500.0 + 100.0 / 500.0, 1e-9);
    EXPECT_DOUBLE_EQ(v[1], 0.0);  // 500 K lies in the range of 0 terms
    EXPECT_EQ(pc, 6);
    EXPECT_EQ(cc, 17);
    EXPECT_EQ(vc, 3);
    EXPECT_EQ(run_gun2(counts, coefs, 2, 700.0, v), 0);
    EXPECT_DOUBLE_EQ(v[1], 7.0);
}

TEST_F(UnaryTerms, OutOfRangeRecordsWarnOncePerRecordFromTheFirstOn) {
    // Three one-range records; the second does not reach 1000 K.
    const Ints counts = {1, 1, 1, 1, 1, 1};
    const Reals coefs = {300.0, 1.0, 2000.0, 300.0, 2.0, 900.0, 300.0, 3.0, 2000.0};
    Reals v(3, 0.0);
    EXPECT_EQ(run_gun2(counts, coefs, 3, 1000.0, v), 102);
    EXPECT_EQ(warning_count(100, " Unary data"), 2);
    EXPECT_EQ(v, (Reals{1.0, 2.0, 3.0}));
    // Two records with the first out of range: counted twice, status 101.
    INIT_ERROR();
    const Ints c2 = {1, 1, 1, 1};
    const Reals k2 = {300.0, 1.0, 900.0, 300.0, 2.0, 2000.0};
    EXPECT_EQ(run_gun2(c2, k2, 2, 1000.0, v), 101);
    EXPECT_EQ(warning_count(100, " Unary data"), 2);
}

TEST_F(UnaryTerms, FailuresStopTheCall) {
    Reals v(2, -5.0);
    int pc = 0, cc = 0, vc = 0;
    // Nothing to do.
    EXPECT_EQ(run_gun2(ONE_RANGE_COUNTS, ONE_RANGE_COEFS, 0, 1000.0, v, 100, &pc, &cc, &vc), 0);
    EXPECT_EQ(pc + cc + vc, 3);
    // The value cursor already past the capacity.
    int p1 = 1, p2 = 1, p3 = 2, status = 0;
    GUN2(1, 0, LISTING, 1, 10, 10, 1, 1000.0, p1, p2, p3, ints(ONE_RANGE_COUNTS), reals(ONE_RANGE_COEFS), out(v), status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(p3, 2);
    EXPECT_DOUBLE_EQ(v[1], -5.0);
    // No range, and a temperature that compares with nothing.
    EXPECT_EQ(run_gun2({0}, {300.0}, 1, 1000.0, v, 100, &pc), 2);
    EXPECT_EQ(pc, 2);
    EXPECT_EQ(run_gun2(ONE_RANGE_COUNTS, ONE_RANGE_COEFS, 1, std::nan(""), v), 2);
}

TEST_F(UnaryTerms, TheTraceHasItsHeading) {
    unit_capture_begin(LISTING);
    Reals v(1, 0.0);
    int p1 = 1, p2 = 1, p3 = 1, status = 0;
    GUN2(1, 2, LISTING, 1, 10, 10, 1, 1000.0, p1, p2, p3, ints(ONE_RANGE_COUNTS), reals(ONE_RANGE_COEFS), out(v), status);
    const std::string text = unit_capture_end(LISTING);
    EXPECT_EQ(text.rfind("    Unary data, coeffs evaluated at temperature = ", 0), 0u) << text;
}

/// GUN3 over one record with the magnetic and pressure pairs of the readers.
struct Gun3Run {
    Ints counts, tc_flags, moment_flags, pv_counts;
    Reals coefs, tc, moment, pv;
    Reals values = Reals(4, 0.0);
    int pos_counts = 1, pos_coefs = 1, pos_out = 1, pos_tcf = 1, pos_mof = 1, pos_tc = 1, pos_mo = 1, pos_pvc = 1,
        pos_pv = 1;
    int status = -1;
    void run(int n, int magnetic, int pressure, double t_argument = 1.0) {
        GUN3(1, 0, LISTING, n, 0, 0, static_cast<int>(values.size()), t_argument, pos_counts, pos_coefs, pos_out,
             ints(counts), reals(coefs), out(values), status, 0, 0, 0, 0, pos_tcf, pos_mof, pos_tc, pos_mo,
             ints(tc_flags), ints(moment_flags), out(tc), out(moment), magnetic, 0, 0, pos_pvc, pos_pv,
             ints(pv_counts), out(pv), pressure);
    }
};

TEST_F(UnaryTerms, Gun3ReadsTheSharedTemperatureAndTheLogarithmExponent) {
    Gun3Run r;
    r.counts = {1, 8};
    // c1 + c2 T, then (9999, 3): 3 ln T, and (0.5, 2): 2 T^0.5.
    r.coefs = {300.0, 10.0, 1.0, 0.0, 0.0, 0.0, 0.0, 9999.0, 3.0, 0.5, 2.0, 3000.0};
    r.run(1, 0, 0, /*T argument, not read*/ 1.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.values[0], 10.0 + 1000.0 + 3.0 * std::log(1000.0) + 2.0 * std::sqrt(1000.0), 1e-9);
    // GUN2 reads the same exponent as ln T (the Cp-H-S reader's q / T term);
    // an exponent just outside the band is a power.
    Reals v(1, 0.0);
    run_gun2(r.counts, r.coefs, 1, 1000.0, v);
    EXPECT_NEAR(v[0], r.values[0], 1e-9);
    Reals near = r.coefs;
    near[7] = 9999.2;
    run_gun2(r.counts, near, 1, 1000.0, v);
    EXPECT_TRUE(std::isinf(v[0]));
}

TEST_F(UnaryTerms, Gun3RefreshesTheWorkingSlotsWithTheIncrements) {
    // Two records of two ranges each (1 and 2 terms), magnetic and with pressure terms.
    Gun3Run r;
    r.counts = {2, 1, 2, 2, 1, 2};
    r.coefs = {300.0, 1.0, 700.0, 2.0, 3.0, 3000.0, 300.0, 4.0, 700.0, 5.0, 6.0, 3000.0};
    r.tc_flags = {1, 0};
    r.moment_flags = {0, 1};
    r.tc = {1043.0, 0.0};
    r.moment = {2.22, 0.0};
    r.pv_counts = {2, 0};
    r.pv = {7e-6, 0.0, 3e-5, 0.0};
    // Increments for the 3 + 3 coefficients, then 1043, then the two pressure values, then 2.22.
    TAGGED_PARAMETER_STORE& tags = tag_store();
    tags.ASSESS_ON = KV_TRUE;
    tags.TAG_COUNT = 5;
    const double shifts[] = {0.1, 0.2, 0.3, 10.0, 1e-6, 2e-6, 0.4, 0.5, 0.6, 0.01};
    for (int k = 0; k < 10; ++k) tags.TAG_SHIFT(5 + k) = shifts[k];
    r.run(2, 1, 1);
    EXPECT_EQ(r.status, 0);
    // T = 1000 K is in range 2 of each record; the increments of range 1 are passed over.
    EXPECT_NEAR(r.values[0], (2.0 + 0.2) + (3.0 + 0.3) * 1000.0, 1e-9);
    EXPECT_NEAR(r.values[1], (5.0 + 0.5) + (6.0 + 0.6) * 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.tc[1], 1043.0 + 10.0);
    EXPECT_DOUBLE_EQ(r.pv[1], 7e-6 + 1e-6);
    EXPECT_DOUBLE_EQ(r.pv[3], 3e-5 + 2e-6);
    EXPECT_DOUBLE_EQ(r.moment[1], 2.22 + 0.01);
    EXPECT_EQ(tags.TAG_COUNT, 15);
    EXPECT_EQ(r.pos_tc, 3);
    EXPECT_EQ(r.pos_mo, 3);
    EXPECT_EQ(r.pos_pv, 5);
    EXPECT_EQ(r.pos_pvc, 3);
    // Without the assessment the working slots take the stored values and TAG_COUNT stays.
    tags.ASSESS_ON = KV_FALSE;
    Gun3Run again = r;
    again.pos_counts = again.pos_coefs = again.pos_out = again.pos_tcf = again.pos_mof = again.pos_tc =
        again.pos_mo = again.pos_pvc = again.pos_pv = 1;
    again.run(2, 1, 1);
    EXPECT_DOUBLE_EQ(again.tc[1], 1043.0);
    EXPECT_DOUBLE_EQ(again.values[0], 3002.0);
    EXPECT_EQ(tags.TAG_COUNT, 15);
}

TEST_F(UnaryTerms, Gun3StatusesAndWarnings) {
    Gun3Run r;
    r.counts = {1, 1, 1, 1, 1, 1};
    r.coefs = {300.0, 1.0, 2000.0, 300.0, 2.0, 900.0, 300.0, 3.0, 2000.0};
    r.run(3, 0, 0);
    EXPECT_EQ(r.status, 102);
    EXPECT_EQ(warning_count(100, " Unary data"), 2);
    Gun3Run full = r;
    full.values = Reals(1, 0.0);
    full.pos_counts = full.pos_coefs = full.pos_out = 1;
    full.run(2, 0, 0);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.pos_out, 2);
}

TEST_F(UnaryTerms, Gun3ViscRefreshesTheViscosityPairs) {
    const Ints counts = {1, 1};
    const Reals coefs = {300.0, 5.0, 3000.0};
    Reals values(1, 0.0), none;
    Reals a = {1.5, 0.0}, b = {2.0, 0.0}, e = {3000.0, 0.0}, f = {4.0, 0.0};
    for (int sw : {2, 1}) {
        SCOPED_TRACE(sw);
        int pc = 1, cc = 1, oc = 1, status = -1, pa = 1, pb = 1, pe = 1, pf = 1;
        int mag[4] = {1, 1, 1, 1}, pv[2] = {1, 1};
        b[1] = 0.0;
        GUN3VISC(1, 0, LISTING, 1, 0, 0, 1, 0.0, pc, cc, oc, ints(counts), reals(coefs), out(values), status, 0, 0, 0,
                 0, mag[0], mag[1], mag[2], mag[3], ints({}), ints({}), out(none), out(none), 0, 0, 0, pv[0], pv[1],
                 ints({}), out(none), 0, 0, 0, 0, 0, pa, pb, pe, pf, out(a), out(b), out(e), out(f), sw);
        EXPECT_EQ(status, 0);
        EXPECT_DOUBLE_EQ(a[1], 1.5);
        EXPECT_DOUBLE_EQ(b[1], sw == 2 ? 2.0 * std::log(1000.0) : 0.0);
        EXPECT_DOUBLE_EQ(e[1], 3.0);
        EXPECT_DOUBLE_EQ(f[1], 4.0);
        EXPECT_EQ(pb, sw == 2 ? 3 : 1);
    }
}

/// GUN11PROP over one record of two ranges, 300..500 K (one term, 1) and
/// 500..800 K (eight terms: 2 + 0.01 T, then 3 ln T by the exponent 9999 and
/// 1e-6 T^2), with two property records: a viscosity record of two values
/// and a record of another code, which stores nothing more.
struct Gun11Run {
    Ints counts = {2, 1, 8};
    Reals coefs = {300.0, 1.0, 500.0, 2.0, 0.01, 0.0, 0.0, 0.0, 0.0, 9999.0, 3.0, 2.0, 1e-6, 800.0};
    Ints props = {100, 2, 7};
    Reals prop_values = {0.5, 0.0, 1.5, 0.0};
    Reals values = Reals(1, 0.0);
    int pos_counts = 1, pos_coefs = 1, pos_out = 1, pos_props = 1, pos_prop_values = 1;
    int status = -1;
    /// At the shared temperature (T is passed for form).
    void run(double t) {
        int none[6] = {1, 1, 1, 1, 1, 1};
        Reals empty;
        GUN11PROP(1, 0, LISTING, 1, 0, 0, 1, t, pos_counts, pos_coefs, pos_out, ints(counts), reals(coefs),
                  out(values), status, 0, 0, 0, 0, none[0], none[1], none[2], none[3], ints({}), ints({}), out(empty),
                  out(empty), 0, 0, 0, none[4], none[5], ints({}), out(empty), 0, 0, 0, pos_props, pos_prop_values,
                  ints(props), out(prop_values), 2);
    }
};

TEST_F(UnaryTerms, Gun11PropRangesTermsAndPropertyRecords) {
    auto upper = [](double t) { return 2.0 + 0.01 * t + 3.0 * std::log(t) + 1e-6 * t * t; };
    struct Case {
        double t, value;
        int status;
    };
    // At 500 K the upper range; at its last limit and 0.5 K below the first
    // no mark; 2 K below the first status 101 and the warning.
    const Case cases[] = {{500.0, upper(500.0), 0}, {800.0, upper(800.0), 0}, {299.5, 1.0, 0}, {298.0, 1.0, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        INIT_ERROR();
        set_conditions(c.t, 101325.0);
        Gun11Run r;
        r.run(c.t);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NEAR(r.values[0], c.value, 1e-12 * std::fabs(c.value));
        EXPECT_EQ(warning_count(100, " Unary data"), c.status == 0 ? 0 : 1);
        EXPECT_EQ(r.pos_coefs, 15);  // the eight terms take ten coefficients
        EXPECT_EQ(r.pos_counts, 4);
        EXPECT_EQ(r.prop_values[1], 0.5);
        EXPECT_EQ(r.prop_values[3], 1.5);
        EXPECT_EQ(r.pos_props, 4);
        EXPECT_EQ(r.pos_prop_values, 5);
        EXPECT_EQ(tag_store().TAG_COUNT, 1);  // no assessment: the increment position stays
    }
    // The assessment: the one increment of the range passed over, eight
    // for the range in use (six base terms, then one per pair), two for the
    // property values.
    TAGGED_PARAMETER_STORE& tags = tag_store();
    tags.ASSESS_ON = KV_TRUE;
    tags.TAG_COUNT = 3;
    const double shifts[] = {100.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.25, 0.0, 0.1, 0.2};
    for (int k = 0; k < 11; ++k) tags.TAG_SHIFT(3 + k) = shifts[k];
    set_conditions(600.0, 101325.0);
    Gun11Run r;
    r.run(600.0);
    EXPECT_NEAR(r.values[0], upper(600.0) + 0.5 + 0.25 * std::log(600.0), 1e-9);
    EXPECT_DOUBLE_EQ(r.prop_values[1], 0.6);
    EXPECT_DOUBLE_EQ(r.prop_values[3], 1.7);
    EXPECT_EQ(tags.TAG_COUNT, 14);
}

}  // namespace
}  // namespace kv::test
