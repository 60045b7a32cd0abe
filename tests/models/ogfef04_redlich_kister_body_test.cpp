/*
 * Drives OGFEF4 on a two-species phase whose data are written by hand into MODEL04, and compares
 * energies and potentials with written-out expressions and central differences. Each test fills
 * the lists and their counts in L1, then calls evaluate, which turns amounts into fractions and
 * logarithms and marks the outputs before the call. The temperature-dependent values and the room
 * they take in R2 stay in shared state between calls, so the order of the evaluate calls and the
 * setting of TEMP_LAST matter within a test.
 */
#include "models/ogfef04_redlich_kister_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "datafile/model_data.h"
#include "frame/file_units.h"
#include "interface/system_state.h"
#include "model_test_support.h"
#include "models/magnetic_terms.h"

namespace kv::test {
namespace {

// Writes VALUES to consecutive 1-based positions from FIRST on; other positions keep what they
// held.
template <typename Pool, typename T>
void put(Pool& pool, std::initializer_list<T> values, int first = 1) {
    int i = first;
    for (T v : values) pool(static_cast<std::size_t>(i++)) = v;
}

/// The phase is species 2 and 3 of a system of three; ordinal 1 of model 4.
class OlderRedlichKister : public ModelTest {
protected:
    // The base set-up comes first because it replaces the whole datafile state and would wipe
    // IPHASE_CUR. The 5 is the phase number that the watched list is matched against.
    void SetUp() override {
        ModelTest::SetUp();
        reset_model_data_store();
        reset_system_definition();
        shared_units().RESULTS_UNIT = LISTING;
        datafile_state().IPHASE_CUR = 5;
    }
    // The results unit is shared state that outlives the fixture, so it is put back to 0.
    void TearDown() override {
        shared_units().RESULTS_UNIT = 0;
        ModelTest::TearDown();
    }

    struct Result {
        double g = 0.0;
        Reals mu, nonideal, mix;
        int form = 0;
    };
    /// OGFEF4 with the phase amounts N (system entries 2, 3), the logarithms of their fractions.
    static Result evaluate(int mode, int form, const Reals& n, int ordinal = 1) {
        // The 9.0 belongs to the species outside the phase. It is left out of the total, so the
        // fractions of the phase sum to 1.
        Reals amounts = {9.0, n[0], n[1]};
        const double total = n[0] + n[1];
        Reals x = {0.0, n[0] / total, n[1] / total};
        Reals logs = {0.0, std::log(x[1]), std::log(x[2])};
        Result r;
        // -7 marks an output as untouched; the tests look for it where a mode or a species must
        // not be written.
        r.mu = r.nonideal = r.mix = Reals(3, -7.0);
        r.g = -7.0;
        // The form is passed as a variable that the call may rewrite: 14 comes back as 4 and 10 as
        // 0.
        r.form = form;
        OGFEF4(mode, 3, 2, ordinal, r.form, 2, out(amounts), out(x), out(logs), r.g, out(r.mu), out(r.nonideal),
               out(r.mix));
        return r;
    }
    /// Chemical potentials by central differences of PHASE_G over the amounts.
    static Reals potentials(int form, const Reals& n) {
        // The energy is that of the given amounts, not per mole, so its gradient is the potentials
        // directly, in units of RT.
        return gradient([&](const Reals& a) { return evaluate(0, form, a).g; }, n, 1e-6);
    }
    /// The Redlich-Kister phase of forms 4 and up: unary records of two
    /// species, one binary of two records with limits, no magnetic data.
    static void fill_form4() {
        MODEL04_DATA& d = model_data_store().MODEL04;
        put(d.I1, {2});
        put(d.I2, {1, 2, 1, 1, 2});
        // Each record is a lower limit, its coefficients and an upper limit. At 1000 K the first
        // species gives -1000 - 10 * 1000 = -11000 and the second -3000; the binary gives L0 =
        // -20000 + 5 * 1000 = -15000 and L1 = 1000.
        put(d.R1, {298.15, -1000.0, -10.0, 3000.0, 298.15, -3000.0, 3000.0, 298.15, -20000.0, 5.0, 1000.0, 0.0,
                   3000.0});
        put(d.IT, {0});
        // Entries 1 to 3 are the filled lengths of I1, I2 and R1. Entry 5 is the length of R1 in
        // front of any magnetic values, here all of it. Entry 4, the room used in R2, is left to
        // the evaluation.
        d.L1(1, 1) = 1;
        d.L1(2, 1) = 5;
        d.L1(3, 1) = 13;
        d.L1(5, 1) = 13;
        d.LM(1, 1) = 1;
    }
};

TEST_F(OlderRedlichKister, BinaryPhaseOfTheRangedForms) {
    fill_form4();
    const double rt = RGAS * 1000.0;
    const Result r = evaluate(0, 14, {0.3, 0.7});
    EXPECT_EQ(r.form, 4);
    EXPECT_EQ(datafile_state().GFAIL, 0);
    // g = (-11000, -3000), L0 = -15000, L1 = 1000 at 1000 K.
    const double gex = 0.21 * (-15000.0 + 1000.0 * -0.4);
    EXPECT_NEAR(r.g * rt, 0.3 * -11000.0 + 0.7 * -3000.0 + gex + rt * (0.3 * std::log(0.3) + 0.7 * std::log(0.7)),
                1e-8);
    // The excess part is x2^2 (L0 + L1 (3 x1 - x2)) = 0.49 * -14800 = -7252. With -1512 for the
    // other species, 0.3 * -7252 + 0.7 * -1512 gives back the -3234 of gex.
    EXPECT_NEAR(r.mu[1] * rt, -11000.0 + 0.49 * (-15000.0 + 1000.0 * (0.9 - 0.7)) + rt * std::log(0.3), 1e-8);
    EXPECT_NEAR(r.mu[2] * rt, -3000.0 + 0.09 * (-15000.0 - 1000.0 * (2.1 - 0.3)) + rt * std::log(0.7), 1e-8);
    EXPECT_DOUBLE_EQ(r.mu[0], -7.0);
    EXPECT_DOUBLE_EQ(r.mix[1], 1.0);
    EXPECT_NEAR(r.nonideal[2], r.mu[2] - std::log(0.7), 1e-12);
    // Four values stand in R2: two unary ones, then L0 and L1, which puts L0 in position 3.
    EXPECT_EQ(model_data_store().MODEL04.L1(4, 1), 4);
    EXPECT_DOUBLE_EQ(model_data_store().MODEL04.R2(3), -15000.0);
    // G = sum n mu, and mu the derivative of G.
    EXPECT_NEAR(r.g, 0.3 * r.mu[1] + 0.7 * r.mu[2], 1e-10);
    const Reals fd = potentials(4, {0.3, 0.7});
    EXPECT_NEAR(r.mu[1], fd[0], 1e-6);
    EXPECT_NEAR(r.mu[2], fd[1], 1e-6);
}

TEST_F(OlderRedlichKister, ValuesAtTheTemperatureAreKeptUntilItChanges) {
    fill_form4();
    const Result first = evaluate(0, 4, {0.5, 0.5});
    // The test sets TEMP_LAST itself to declare the values in R2 current. The coefficient changed
    // next therefore has no effect on the mode 0 result.
    model_state().TEMP_LAST = 1000.0;
    model_data_store().MODEL04.R1(2) = -5000.0;  // c1 of species 1
    EXPECT_DOUBLE_EQ(evaluate(0, 4, {0.5, 0.5}).g, first.g);
    // Mode 5 evaluates whatever the temperature and returns the unary values in J/mol.
    const Result unary = evaluate(5, 4, {0.5, 0.5});
    // Here the new coefficient does count: -5000 - 10 * 1000 = -15000.
    EXPECT_DOUBLE_EQ(unary.mu[1], -15000.0);
    EXPECT_DOUBLE_EQ(unary.mu[2], -3000.0);
    EXPECT_DOUBLE_EQ(unary.g, -7.0);
    // Mode 3 returns at once.
    datafile_state().GFAIL = 1;
    // GFAIL was set to 1 beforehand, so the 0 found afterwards shows that even this early return
    // clears it.
    EXPECT_DOUBLE_EQ(evaluate(3, 4, {0.5, 0.5}).g, -7.0);
    EXPECT_EQ(datafile_state().GFAIL, 0);
}

TEST_F(OlderRedlichKister, FormZeroUsesItsConstantsAlsoInModeFive) {
    // The constants stand in R2; there are no coefficients to evaluate.
    MODEL04_DATA& d = model_data_store().MODEL04;
    put(d.I1, {0, 0});
    put(d.R2, {-4000.0, -6000.0});
    d.L1(1, 1) = 2;
    // The two constants already occupy R2, so the room used is set by hand, and the evaluation
    // must leave it at 2.
    d.L1(4, 1) = 2;
    const Result unary = evaluate(5, 0, {0.5, 0.5});
    EXPECT_DOUBLE_EQ(unary.mu[1], -4000.0);
    EXPECT_DOUBLE_EQ(unary.mu[2], -6000.0);
    EXPECT_EQ(d.L1(4, 1), 2);
    const Result r = evaluate(0, 10, {0.5, 0.5});
    EXPECT_EQ(r.form, 0);
    EXPECT_NEAR(r.g, -5000.0 / (RGAS * 1000.0) + std::log(0.5), 1e-12);
}

TEST_F(OlderRedlichKister, OffsetsOnlyCallsAndTheWatchedList) {
    fill_form4();
    MODEL04_DATA& d = model_data_store().MODEL04;
    // A value that no evaluation would give, so that the 0 below must come from the call.
    d.L1(4, 1) = 99;
    EXPECT_DOUBLE_EQ(evaluate(100, 4, {0.5, 0.5}).g, -7.0);
    EXPECT_EQ(d.L1(4, 1), 0);  // the phase takes no room
    WATCH_LIST& w = model_state().WATCHED;
    w.COUNT = 1;
    w.PHASE(1) = 5;
    // Position 3 is L0. Because the current phase is on the list, mode 100 now evaluates the
    // values and takes room for all four, though it still leaves the energy alone.
    w.POSITION(1) = 3;
    EXPECT_DOUBLE_EQ(evaluate(100, 4, {0.5, 0.5}).g, -7.0);
    EXPECT_EQ(d.L1(4, 1), 4);
    EXPECT_DOUBLE_EQ(w.VALUE_1(1), -15000.0);
    EXPECT_DOUBLE_EQ(w.VALUE_2(1), -15000.0);
}

TEST_F(OlderRedlichKister, FormOneWithTheOlderBinaryTerms) {
    MODEL04_DATA& d = model_data_store().MODEL04;
    put(d.I1, {1, 0});
    put(d.I2, {2, 1, 1});
    // This form has no temperature limits; I2 gives just the number of coefficients of each
    // record, 2, 1 and 1. At 1000 K the values are -11000, -3000 and -12000.
    put(d.R1, {-1000.0, -10.0, -3000.0, -12000.0});
    d.L1(1, 1) = 2;
    d.L1(2, 1) = 3;
    d.L1(3, 1) = 4;
    d.L1(5, 1) = 4;
    const double rt = RGAS * 1000.0;
    const Result r = evaluate(0, 1, {0.25, 0.75});
    EXPECT_EQ(d.L1(4, 1), 3);
    const double ideal = rt * (0.25 * std::log(0.25) + 0.75 * std::log(0.75));
    EXPECT_NEAR(r.g * rt, 0.25 * -11000.0 + 0.75 * -3000.0 - 12000.0 * 0.25 * 0.75 + ideal, 1e-8);
    EXPECT_NEAR(r.mu[1] * rt, -11000.0 - 12000.0 * 0.75 * 0.75 + rt * std::log(0.25), 1e-8);
    const Reals fd = potentials(1, {0.25, 0.75});
    EXPECT_NEAR(r.mu[2], fd[1], 1e-6);
}

TEST_F(OlderRedlichKister, FormTwoWithTheOlderMagneticData) {
    MODEL04_DATA& d = model_data_store().MODEL04;
    // Unary records (I2, R1), no binary or ternary data, then the magnetic
    // block: switch, factor, Tc and beta per species, no pair or triple terms.
    put(d.I1, {0, 0, 1, 0, 0, 0, 0});
    put(d.I2, {1, 1, 1, 1});
    put(d.R1, {298.15, -1000.0, 3000.0, 298.15, -2000.0, 3000.0, 0.4, 1043.0, 500.0, 2.22, 0.5});
    d.L1(1, 1) = 7;
    d.L1(2, 1) = 4;
    d.L1(3, 1) = 11;
    // Six unary entries stand in front of the magnetic values in R1, which begin at position 7
    // with the factor 0.4.
    d.L1(5, 1) = 6;
    const Reals n = {0.6, 0.4};
    const double t = 1000.0, rt = RGAS * t;
    const Result r = evaluate(0, 2, n);
    // Tc is 825.8 K and beta 1.532, so 1000 K lies above Tc.
    const double tc = 0.6 * 1043.0 + 0.4 * 500.0, beta = 0.6 * 2.22 + 0.4 * 0.5;
    const double want = (0.6 * -1000.0 + 0.4 * -2000.0) / rt + 0.6 * std::log(0.6) + 0.4 * std::log(0.4) +
                        std::log1p(beta) * magnetic_function(0.4, t, tc).g;
    EXPECT_NEAR(r.g, want, 1e-12);
    EXPECT_NEAR(r.g, n[0] * r.mu[1] + n[1] * r.mu[2], 1e-12);
    const Reals fd = potentials(2, n);
    EXPECT_NEAR(r.mu[1], fd[0], 1e-7);
    EXPECT_NEAR(r.mu[2], fd[1], 1e-7);
}

TEST_F(OlderRedlichKister, FormSixAddsThePressureTerm) {
    fill_form4();
    MODEL04_DATA& d = model_data_store().MODEL04;
    put(d.IPV, {1, 1, 1, 0});
    put(d.RPV, {1e-5, 2e-5});
    d.LPV(1, 1) = 4;
    d.LPV(2, 1) = 2;
    set_conditions(1000.0, 1e8);
    const Reals n = {0.3, 0.7};
    const Result r6 = evaluate(0, 6, n);
    // Clears TEMP_LAST with the rest of the model state, so form 4 does not start from values kept
    // by form 6.
    model_state() = MODEL_STATE{};
    const Result r4 = evaluate(0, 4, n);
    // The volumes mix to 1.7e-5, which times 1e8 Pa is 1700 J/mol. The full pressure counts; no
    // reference pressure is subtracted.
    EXPECT_NEAR((r6.g - r4.g) * RGAS * 1000.0, (0.3 * 1e-5 + 0.7 * 2e-5) * 1e8, 1e-9);
    const Reals fd = potentials(6, n);
    EXPECT_NEAR(r6.mu[1], fd[0], 1e-6);
    EXPECT_NEAR(r6.mu[2], fd[1], 1e-6);
}

TEST_F(OlderRedlichKister, FailuresAndTheDataSpaceReport) {
    MODEL04_DATA& d = model_data_store().MODEL04;
    unit_capture_begin(LISTING);
    // A unary record without a range.
    put(d.I2, {0});
    evaluate(0, 4, {0.5, 0.5});
    EXPECT_EQ(datafile_state().GFAIL, 1);
    // The values of ordinal 2 start at the last slot of R2: one fits.
    fill_form4();
    d.L1(4, 1) = 23999;
    d.L1(1, 2) = 1;
    d.L1(2, 2) = 5;
    d.L1(3, 2) = 13;
    d.L1(5, 2) = 13;
    // The counts of ordinal 1 tell where ordinal 2 begins. With its list lengths at zero, ordinal
    // 2 reads the data of fill_form4 from position 1, while its four values would need R2 from
    // 24000 to 24003.
    for (int e = 1; e <= 5; ++e) {
        d.L1(e, 1) = e == 4 ? 23999 : 0;
    }
    evaluate(0, 4, {0.5, 0.5}, 2);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    // One capture spans both failing calls, so the messages are searched for anywhere in the text.
    std::string text = unit_capture_end(LISTING);
    EXPECT_NE(text.find(" ***FAIL IN GFEF4, TEMPERATURE NOT IN ALLOWED RANGE\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" FAIL IN GFEF4, ARRAY SIZE IN  R-K  MODEL TOO SMALL\n"), std::string::npos) << text;
    // The report at print level 1.
    reset_model_data_store();
    // The store was just emptied, so the room used starts from nothing again and the report shows
    // 4 in its fourth column.
    fill_form4();
    system_definition().DEFAULT_PRINT_LEVEL = 1;
    unit_capture_begin(LISTING);
    evaluate(0, 4, {0.5, 0.5});
    text = unit_capture_end(LISTING);
    // rfind with position 0 matches at the start alone, so the report has to open with these
    // lines.
    EXPECT_EQ(text.rfind(" Redlich-Kister model, data space used so far\n Number of phases of this type so far 1\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("      IDI14       IDI24       IDR14       IDR24       IDL14\n 1 5 13 4 5\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace kv::test
