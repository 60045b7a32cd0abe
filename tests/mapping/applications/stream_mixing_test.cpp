// Mixing of streams (application 11) on the Pb-Sn assessment: the adiabatic
// temperature against the enthalpy balance computed here at the streams' and
// the mixture's states, the stream-number sequence and its error latch, the
// refusals; and the zero finder on functions with known zeros.
#include "mapping/applications/stream_mixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/applications/mixed_streams.h"
#include "minimiser/calculation_fixture.h"
#include "modules/listing/property_differences.h"
#include "modules/listing/single_value.h"

namespace kv::test {
namespace {

// ---- the zero finder --------------------------------------------------------

struct Search {
    std::int32_t code = 0;
    double x = 0.0, f = 0.0;
    int evaluations = 0;
};

Search find_zero(const std::function<double(double)>& fn, double lower = 298.15, double upper = 6000.0) {
    Search s;
    s.code = AD_INTERPOL_START;
    AD_INTERPOL(s.code, lower, upper, MIXING_T_TOLERANCE, s.x, s.f);
    while (s.code == AD_INTERPOL_EVALUATE && s.evaluations < 10000) {
        s.f = fn(s.x);
        ++s.evaluations;
        AD_INTERPOL(s.code, lower, upper, MIXING_T_TOLERANCE, s.x, s.f);
    }
    return s;
}

TEST(AdInterpol, FindsZerosOfSmoothAndSteppedFunctions) {
    struct Case {
        const char* name;
        std::function<double(double)> fn;
        double zero;
    };
    const std::vector<Case> cases = {
        {"linear", [](double x) { return x - 1000.0; }, 1000.0},
        {"exponential", [](double x) { return std::exp((x - 298.15) / 1000.0) - 3.0; }, 298.15 + 1000.0 * std::log(3.0)},
        {"falling cubic", [](double x) { return std::pow((2500.0 - x) / 1000.0, 3); }, 2500.0},
        // A jump of the sign at 1234.5 with no zero: the bracket closes on it.
        {"step", [](double x) { return x < 1234.5 ? -100.0 - 0.01 * x : 100.0 + 0.01 * x; }, 1234.5},
    };
    for (const Case& c : cases) {
        const Search s = find_zero(c.fn);
        EXPECT_EQ(s.code, AD_INTERPOL_DONE) << c.name;
        EXPECT_NEAR(s.x, c.zero, MIXING_T_TOLERANCE) << c.name;
        EXPECT_EQ(s.f, c.fn(s.x)) << c.name;
        EXPECT_LT(s.evaluations, 100) << c.name;
    }
}

// Ends given upside down ("FINAL T" below 298.15 K) still bracket the zero:
// it is searched, not an end handed back as the answer.
TEST(AdInterpol, EndsGivenUpsideDownAreSearched) {
    const Search s = find_zero([](double x) { return x - 250.0; }, 298.15, 200.0);
    EXPECT_EQ(s.code, AD_INTERPOL_DONE);
    EXPECT_NEAR(s.x, 250.0, MIXING_T_TOLERANCE);
    EXPECT_LT(std::abs(s.f), MIXING_T_TOLERANCE);
}

TEST(AdInterpol, SameSignsAndExactZeros) {
    // The same sign at both ends: code 3 after the two end values; a new
    // check of the stored ends (code below 0) says so again.
    Search s = find_zero([](double x) { return x + 1.0; });
    EXPECT_EQ(s.code, AD_INTERPOL_NO_SIGN_CHANGE);
    EXPECT_EQ(s.evaluations, 2);
    s.code = -1;
    AD_INTERPOL(s.code, 298.15, 6000.0, MIXING_T_TOLERANCE, s.x, s.f);
    EXPECT_EQ(s.code, AD_INTERPOL_NO_SIGN_CHANGE);

    // A zero at the lower end comes back at once with the value 0.
    s = find_zero([](double x) { return x - 298.15; });
    EXPECT_EQ(s.code, AD_INTERPOL_DONE);
    EXPECT_EQ(s.evaluations, 2);
    EXPECT_EQ(s.x, 298.15);
    EXPECT_EQ(s.f, 0.0);

    // An exact zero at an inner point ends the search at that point.
    std::vector<double> points;
    s = find_zero([&](double x) {
        points.push_back(x);
        return x < 900.0 ? x - 900.0 : (x > 1100.0 ? x - 1100.0 : 0.0);
    });
    EXPECT_EQ(s.code, AD_INTERPOL_DONE);
    EXPECT_EQ(s.f, 0.0);
    EXPECT_EQ(s.x, points.back());
    EXPECT_GE(s.x, 900.0);
    EXPECT_LE(s.x, 1100.0);
    EXPECT_EQ(s.evaluations, 3);  // both ends, then the secant point
}

// ---- application 11 on Pb-Sn --------------------------------------------------

/// HEAT3, failing at the temperature FAIL_AT (K) when it is set.
double heat_fail_at = 0.0;
void heat_failing_at(int mode, double& h, double& cp, double step, int& status) {
    HEAT3(mode, h, cp, step, status);
    if (heat_fail_at > 0.0 && std::abs(TEMPERATURE() - heat_fail_at) < 1e-9) status = 1;
}

class StreamMixing : public CalculationTest {
protected:
    std::string screen_, results_;

    void SetUp() override {
        CalculationTest::SetUp();
        user_variables() = USER_VARIABLES{};
        mixed_streams_work() = MIXED_STREAMS_WORK{};
        set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, HEAT3);
        load_system("minimiser/data/pbsn.mpi", 700.0, {0.7, 0.3});
    }
    void TearDown() override {
        set_property_evaluators(nullptr, nullptr, nullptr);
        CalculationTest::TearDown();
    }
    /// One call of the application for stream NUMBER with the amounts (mol,
    /// the undefined value for unset) at T.
    void stream(int number, double t, const std::vector<double>& amounts) {
        for (std::size_t i = 0; i < amounts.size(); ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i) + 1, amounts[i]);
        SET_TEMPERATURE(t);
        call(number);
    }
    void call(int number) {
        PUTNUM("STREAM NO", number);
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        ITR11();
        results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
    }
    bool on_screen(std::string_view text) const { return screen_.find(text) != std::string::npos; }
    bool in_results(std::string_view text) const { return results_.find(text) != std::string::npos; }
    /// Enthalpy (J) and heat capacity (J/K) of the equilibrium at T with the amounts.
    static double enthalpy(double t, const std::vector<double>& amounts, double* cp = nullptr) {
        for (std::size_t i = 0; i < amounts.size(); ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i) + 1, amounts[i]);
        SET_TEMPERATURE(t);
        COMPUTE_EQUILIBRIUM();
        if (cp) *cp = SYSTEM_CP();
        return SYSTEM_ENTHALPY();
    }
};

TEST_F(StreamMixing, OneStreamGivesBackItsTemperature) {
    PUTNUM("NO OF STREAMS", 2.0);  // fewer defined than expected: no warning
    PUTNUM("FINAL T", 1500.0);
    stream(1, 700.0, {0.7, 0.3});
    EXPECT_TRUE(on_screen("Stream   1   Initial temperature =   700.00")) << screen_;
    EXPECT_TRUE(in_results("Equilibrium species          Moles"));
    EXPECT_TRUE(is_true(UNDEFINED(GETNUM("STREAM NO"))));
    EXPECT_TRUE(is_true(UNDEFINED(COMPONENT_AMOUNT(1))));  // the next stream starts clean
    call(99);
    EXPECT_FALSE(on_screen("WARNING"));
    EXPECT_TRUE(on_screen("Successful interpolation"));
    EXPECT_TRUE(in_results("Iterations to find Delta H = 0"));
    EXPECT_NEAR(TEMPERATURE(), 700.0, MIXING_T_TOLERANCE);
    EXPECT_TRUE(on_screen(" Adiabatic Temperature =   700.0")) << screen_;
    // The listed Gibbs energy of the mixture is the sum of n mu (to its 0.1 J).
    const std::string head = " Gibbs energy = ";
    const double g = std::stod(screen_.substr(screen_.find(head) + head.size(), 12));
    EXPECT_NEAR(g, 0.7 * PARTIAL_SYSTEM_GIBBS_ENERGY(1) + 0.3 * PARTIAL_SYSTEM_GIBBS_ENERGY(2), 0.051);
    EXPECT_TRUE(is_true(UNDEFINED(GETNUM("ERROR"))));
}

TEST_F(StreamMixing, TwoLiquidStreamsMeetAtTheEnthalpyBalance) {
    const double h1 = enthalpy(700.0, {0.7, 0.3});
    const double h2 = enthalpy(900.0, {0.7, 0.3});
    PUTNUM("NO OF STREAMS", 1.0);  // more defined than expected: a warning
    PUTNUM("FINAL T", 1500.0);
    stream(1, 700.0, {0.7, 0.3});
    stream(2, 900.0, {0.7, 0.3});
    // A long component name shows its first 19 characters, the number after.
    const FText<40> sn = system_definition().COMPONENT_NAME(2);
    system_definition().COMPONENT_NAME(2) = FText<40>("SN_UNDER_A_NAME_OF_THIRTY_SIX_LETTERS");
    call(99);
    system_definition().COMPONENT_NAME(2) = sn;
    EXPECT_TRUE(in_results("\nSN_UNDER_A_NAME_OF_ 6.00000E-01\n")) << results_;
    EXPECT_TRUE(on_screen("WARNING: **************************************"));
    EXPECT_TRUE(on_screen(" 1 input streams expected but  2 streams defined"));
    EXPECT_FALSE(in_results("WARNING"));
    EXPECT_TRUE(in_results("PB" + std::string(18, ' ') + "1.40000E+00")) << results_;  // the number from column 20
    const double tad = TEMPERATURE();
    ASSERT_GT(tad, 700.0);
    ASSERT_LT(tad, 900.0);
    double cp = 0.0;
    const double h = enthalpy(tad, {1.4, 0.6}, &cp);
    EXPECT_GT(cp, 0.0);
    EXPECT_LE(std::abs(h - h1 - h2), cp * MIXING_T_TOLERANCE) << h << " " << h1 + h2;
    EXPECT_NEAR(mixed_streams_work().ENTHALPY_TOTAL, h1 + h2, 1e-6 * std::abs(h1 + h2));
}

TEST_F(StreamMixing, UnsetNormalComponentCountsZero) {
    // Pure Pb and pure Sn, both liquid at 700 K, mixed: the heat of mixing
    // sets the adiabatic temperature.
    const double h1 = enthalpy(700.0, {0.7, 0.0});
    const double h2 = enthalpy(700.0, {0.0, 0.3});
    PUTNUM("NO OF STREAMS", 2.0);
    stream(1, 700.0, {0.7, UNDEFINED_VALUE()});
    stream(2, 700.0, {UNDEFINED_VALUE(), 0.3});
    EXPECT_EQ(mixed_streams_work().COMPONENT_TOTAL(1), 0.7);
    EXPECT_EQ(mixed_streams_work().COMPONENT_TOTAL(2), 0.3);
    EXPECT_NEAR(mixed_streams_work().ENTHALPY_TOTAL, h1 + h2, 1e-6 * std::abs(h1 + h2));
    call(99);  // "FINAL T" unset: up to 6000 K
    const double tad = TEMPERATURE();
    double cp = 0.0;
    const double h = enthalpy(tad, {0.7, 0.3}, &cp);
    EXPECT_LE(std::abs(h - h1 - h2), cp * MIXING_T_TOLERANCE) << tad;
}

TEST_F(StreamMixing, MixtureAtTheEutecticReportsTheEnthalpyStep) {
    // Solid at 400 K and part-liquid at 510 K: the summed enthalpy lies in
    // the jump of the mixture's enthalpy at the eutectic, which a separate
    // search for two boundaries finds.
    const double h1 = enthalpy(400.0, {0.7, 0.3});
    const double h2 = enthalpy(510.0, {0.7, 0.3});
    PUTNUM("NO OF STREAMS", 2.0);
    PUTNUM("FINAL T", 1500.0);
    stream(1, 400.0, {0.7, 0.3});
    stream(2, 510.0, {0.7, 0.3});
    call(99);
    const double tad = TEMPERATURE();
    for (const std::string* out : {&screen_, &results_}) {
        EXPECT_NE(out->find("Reaction enthalpy has a step change of approximately"), std::string::npos) << *out;
        EXPECT_NE(out->find("adiabatic temperature, probably due to a phase change in a product or excess "),
                  std::string::npos);
        EXPECT_NE(out->find("% of the higher temperature\nphase is present"), std::string::npos);
    }
    const std::string head = "Zero enthalpy occurs when approximately ";
    const double fraction = std::stod(screen_.substr(screen_.find(head) + head.size(), 8));
    EXPECT_GT(fraction, 0.0);
    EXPECT_LT(fraction, 100.0);
    EXPECT_LT(enthalpy(tad - MIXING_T_TOLERANCE, {1.4, 0.6}), h1 + h2);
    EXPECT_GT(enthalpy(tad + MIXING_T_TOLERANCE, {1.4, 0.6}), h1 + h2);

    SET_COMPONENT_AMOUNT(1, 0.7);
    SET_COMPONENT_AMOUNT(2, 0.3);
    double upper = 700.0, lower = 400.0, acc = 0.01, percent = 0.0, m0 = 0.0, m1 = 0.0;
    int boundaries = 2, liquid = 0, status = 0, error = 0;
    COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, acc, boundaries, liquid, percent, m0, m1, status, error);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(tad, PHASE_BOUNDARY_TEMPERATURE(2), MIXING_T_TOLERANCE + 0.01);
}

// The enthalpy above the step cannot be had: no step is reported from it,
// and the result is listed all the same.
TEST_F(StreamMixing, AStepWithoutItsEnthalpyIsNotReported) {
    PUTNUM("NO OF STREAMS", 2.0);
    PUTNUM("FINAL T", 1500.0);
    const auto mix = [&] {
        stream(1, 400.0, {0.7, 0.3});
        stream(2, 510.0, {0.7, 0.3});
        call(99);
        return TEMPERATURE();
    };
    const double tad = mix();
    ASSERT_TRUE(on_screen("Reaction enthalpy has a step change of approximately"));
    heat_fail_at = tad + MIXING_T_TOLERANCE;
    set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, heat_failing_at);
    EXPECT_NEAR(mix(), tad, 1e-9);
    heat_fail_at = 0.0;
    for (const std::string* out : {&screen_, &results_}) {
        EXPECT_EQ(out->find("Reaction enthalpy has a step change"), std::string::npos) << *out;
        EXPECT_NE(out->find(" *** Fail, no enthalpy of the mixture at "), std::string::npos) << *out;
        EXPECT_NE(out->find(" Adiabatic Temperature = "), std::string::npos);
    }
}

TEST_F(StreamMixing, NoSignChangeUpToFinalTWidensTheSearch) {
    PUTNUM("NO OF STREAMS", 1.0);
    PUTNUM("FINAL T", 650.0);
    stream(1, 700.0, {0.7, 0.3});
    call(99);
    EXPECT_TRUE(on_screen("Error return from AD_INTERPOL, temperature extended to maximum possible")) << screen_;
    EXPECT_NEAR(TEMPERATURE(), 700.0, MIXING_T_TOLERANCE);

    // A stream hotter than the widened search: the second message, no result.
    stream(1, 25000.0, {0.7, 0.3});
    call(99);
    EXPECT_TRUE(on_screen("Error return from AD_INTERPOL, temperature extended to maximum possible")) << screen_;
    EXPECT_TRUE(on_screen("Error return from AD_INTERPOL, no change of sign over whole temperature range"));
    EXPECT_FALSE(on_screen("Adiabatic Temperature"));
    EXPECT_FALSE(in_results("Successful interpolation"));
    EXPECT_TRUE(is_true(UNDEFINED(GETNUM("ERROR"))));
}

TEST_F(StreamMixing, StreamsOutOfSequenceSetTheLatch) {
    PUTNUM("NO OF STREAMS", 2.0);
    stream(1, 700.0, {0.7, 0.3});
    stream(3, 700.0, {0.7, 0.3});
    EXPECT_TRUE(on_screen(" ****** Error - STREAM NOs must increase by 1"));
    EXPECT_TRUE(in_results("****** Error - STREAM NOs must increase by 1"));
    EXPECT_TRUE(on_screen(" *** Fail, a macro variable is unset or in error"));
    EXPECT_TRUE(in_results(" *** Fail, a macro variable is unset or in error"));
    EXPECT_EQ(GETNUM("ERROR"), 1.0);
    // With the latch set the next call does nothing, not even read its number.
    stream(2, 700.0, {0.7, 0.3});
    EXPECT_TRUE(screen_.empty()) << screen_;
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(GETNUM("STREAM NO"), 2.0);
}

TEST_F(StreamMixing, UnsetOrUnusableVariablesFail) {
    const auto fails = [&](const char* what) {
        EXPECT_TRUE(on_screen(" *** Fail, a macro variable is unset or in error")) << what;
        EXPECT_EQ(GETNUM("ERROR"), 1.0) << what;
        PUTNUM("ERROR", UNDEFINED_VALUE());
    };
    stream(1, 700.0, {0.7, 0.3});  // "NO OF STREAMS" unset
    fails("no of streams");
    PUTNUM("NO OF STREAMS", 1.0);
    PUTNUM("STREAM NO", UNDEFINED_VALUE());
    unit_capture_begin(SCREEN);
    ITR11();  // "STREAM NO" unset
    screen_ = unit_capture_end(SCREEN);
    fails("stream no");
    // A number beyond the integers is not truncated into one.
    PUTNUM("STREAM NO", 1e12);
    unit_capture_begin(SCREEN);
    ITR11();
    screen_ = unit_capture_end(SCREEN);
    fails("huge stream number");
    EXPECT_EQ(mixed_streams_work().STREAM_COUNT, 0);
}

TEST_F(StreamMixing, RefusesMoreThanTenComponentsAndUndefinedEnthalpy) {
    PUTNUM("NO OF STREAMS", 1.0);
    system_definition().NUMBER_OF_COMPONENTS = 11;
    call(1);
    system_definition().NUMBER_OF_COMPONENTS = 2;
    EXPECT_TRUE(on_screen(" *** Fail, streams of at most 10 components can be mixed")) << screen_;
    EXPECT_TRUE(in_results(" *** Fail, streams of at most 10 components can be mixed"));
    EXPECT_EQ(GETNUM("ERROR"), 1.0);
    EXPECT_EQ(mixed_streams_work().STREAM_COUNT, 0);

    // An enthalpy that cannot be evaluated is not added as a number.
    PUTNUM("ERROR", UNDEFINED_VALUE());
    set_property_evaluators(nullptr, nullptr, nullptr);
    stream(1, 700.0, {0.7, 0.3});
    EXPECT_TRUE(on_screen(" *** Fail, no enthalpy for stream   1 at its temperature")) << screen_;
    EXPECT_EQ(GETNUM("ERROR"), 1.0);
    EXPECT_EQ(mixed_streams_work().ENTHALPY_TOTAL, 0.0);
}

// A stream refused for its enthalpy adds nothing and keeps the sequence:
// once the latch is cleared the same stream is defined again, and the
// totals hold each stream once.
TEST_F(StreamMixing, AStreamRefusedForItsEnthalpyCanBeDefinedAgain) {
    const double h1 = enthalpy(700.0, {0.7, 0.3});
    const double h2 = enthalpy(900.0, {0.7, 0.3});
    PUTNUM("NO OF STREAMS", 2.0);
    stream(1, 700.0, {0.7, 0.3});
    set_property_evaluators(nullptr, nullptr, nullptr);
    stream(2, 900.0, {0.7, 0.3});
    set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, HEAT3);
    ASSERT_EQ(GETNUM("ERROR"), 1.0);
    EXPECT_EQ(mixed_streams_work().COMPONENT_TOTAL(1), 0.7);
    EXPECT_EQ(mixed_streams_work().COMPONENT_TOTAL(2), 0.3);

    PUTNUM("ERROR", UNDEFINED_VALUE());
    stream(2, 900.0, {0.7, 0.3});
    EXPECT_FALSE(on_screen("STREAM NOs must increase by 1")) << screen_;
    EXPECT_TRUE(is_true(UNDEFINED(GETNUM("ERROR"))));
    EXPECT_EQ(mixed_streams_work().STREAM_COUNT, 2);
    EXPECT_NEAR(mixed_streams_work().COMPONENT_TOTAL(1), 1.4, 1e-15);
    EXPECT_NEAR(mixed_streams_work().COMPONENT_TOTAL(2), 0.6, 1e-15);
    EXPECT_NEAR(mixed_streams_work().ENTHALPY_TOTAL, h1 + h2, 1e-6 * std::abs(h1 + h2));
}

TEST(StreamMixingApplication, IsRegisteredAsApplicationEleven) {
    register_single_calculation_applications();
    EXPECT_EQ(application_row(11).entry, &ITR11);
    clear_applications();
}

}  // namespace
}  // namespace kv::test
