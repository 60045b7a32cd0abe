// The values the model routines keep for a temperature across calculations:
// a new problem at an unchanged state takes them as they stand (the
// reference energies included), while every change of what they rest on
// (a parameter set by the assessment, by a read of a system, a phase that
// takes part again, another reference) evaluates them anew. Values against
// hand expressions and finite differences.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "assessment/parameter_mapping.h"
#include "datafile/model_data.h"
#include "datafile/reader_tables.h"
#include "loaded_system_support.h"
#include "models/model_dispatch.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

/// What the problem preparation does to the models before a calculation.
void new_problem() { model_state().TEMP_LAST = TEMP_LAST_RESET; }

class KeptValues : public test::LoadedSystemTest {
public:
    ::testing::AssertionResult read_system(const std::string& text) { return load(text); }

protected:
    void TearDown() override {
        TAGGED_PARAMETER_STORE& tags = tag_store();
        for (int b = 1; b <= tags.NUMBER_OF_TAGS; ++b) tags.TAG_SHIFT(static_cast<std::size_t>(b)) = 0.0;
        tags.ASSESS_ON = KV_FALSE;
        LoadedSystemTest::TearDown();
    }
    void load_file(const std::string& path) { ASSERT_TRUE(load(test::test_file(path))); }
};

// The Pb-Sn liquid's L0 constant (5125 J, tag 50) raised by 1000 J between
// two calculations at 600 K, by each writer: G rises by 1000 x(1 - x) per
// mole and mu_Pb, mu_Sn by 1000 x_Sn^2, 1000 x_Pb^2 (over R T).
TEST_F(KeptValues, AParameterChangedAtTheSameTemperatureGivesTheNewValue) {
    constexpr int L0_CONSTANT = 50;
    const double t = 600.0, x = 0.3;
    const test::Reals n{x, 1.0 - x};
    struct Writer {
        const char* name;
        std::function<void(KeptValues&)> write;
        bool new_problem;  // whether a problem is prepared between the two
    };
    const Writer writers[] = {
        {"the assessment's addition",
         [](KeptValues&) { set_addition(L0_CONSTANT, 1000.0); },
         false},
        {"the additions put back after a read",
         [](KeptValues&) {
             parameter_additions().VALUE(L0_CONSTANT) = 1000.0;
             install_additions();
         },
         true},
        {"an increment written without a word, in a new problem",
         [](KeptValues&) { tag_store().TAG_SHIFT(L0_CONSTANT) = 1000.0; },
         true},
        {"a new system read with the other coefficient",
         [](KeptValues& f) {
             std::string text = test::test_file("models/data/pbsn_liquid.mpi");
             const std::string was = "  5.12500000000E+03  1.46424000000E+00";
             const std::size_t at = text.find(was);
             ASSERT_NE(at, std::string::npos);
             text.replace(at, was.size(), "  6.12500000000E+03  1.46424000000E+00");
             ASSERT_TRUE(f.read_system(text));
             build_active_system();
             tag_store().ASSESS_ON = KV_TRUE;
         },
         false},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        load_file("models/data/pbsn_liquid.mpi");
        build_active_system();
        tag_store().ASSESS_ON = KV_TRUE;
        set_conditions(t, 101325.0);
        const test::Evaluation before = evaluate(0, n);
        // The next calculation at the same state keeps the values.
        new_problem();
        const test::Evaluation again = evaluate(0, n);
        EXPECT_EQ(again.g, before.g);
        EXPECT_EQ(model_state().TEMP_LAST, t);
        w.write(*this);
        if (w.new_problem) new_problem();
        const test::Evaluation after = evaluate(0, n);
        const double rt = R * t;
        EXPECT_NEAR(after.g - before.g, 1000.0 * x * (1.0 - x) / rt, 1e-12);
        EXPECT_NEAR(after.mu[0] - before.mu[0], 1000.0 * (1.0 - x) * (1.0 - x) / rt, 1e-12);
        EXPECT_NEAR(after.mu[1] - before.mu[1], 1000.0 * x * x / rt, 1e-12);
        TearDown();
        SetUp();
    }
}

// Cu-Ni liquid and Cu-Ni-Fe-Co fcc: a phase out of play and back (its
// values leave the value space while it is out, and the fcc phase's move
// down), and the reference energies of each calculation (cleared first, as
// each calculation does).
TEST_F(KeptValues, ThePhasesInPlayAndTheReferenceEnergiesOfEachCalculation) {
    load_file("datafile/data/redlich_kister.mpi");
    const int liquid = phase_named("LIQUID"), fcc = phase_named("FCC_A1");
    const test::Reals n{0.4, 0.6, 0.1, 0.2, 0.3, 0.4};
    auto both_in_play = [&] {
        system_definition().PHASE_CLASS(liquid) = 1;
        system_definition().PHASE_CLASS(fcc) = 1;
        build_active_system();
    };
    // The two phases at 1250 K evaluated from nothing kept.
    set_conditions(1250.0, 101325.0);
    both_in_play();
    const test::Evaluation cold = evaluate(0, n);
    // The liquid out of play at 1200 K, then at 1250 K, and both again.
    set_conditions(1200.0, 101325.0);
    only_phase(fcc);
    new_problem();
    evaluate(0, {0.1, 0.2, 0.3, 0.4});
    set_conditions(1250.0, 101325.0);
    new_problem();
    evaluate(0, {0.1, 0.2, 0.3, 0.4});
    both_in_play();
    new_problem();
    const test::Evaluation back = evaluate(0, n);
    EXPECT_EQ(back.g, cold.g);
    for (std::size_t i = 0; i < n.size(); ++i) EXPECT_EQ(back.mu[i], cold.mu[i]) << i;

    // Component 1 (Cu) referred to the liquid's Cu, by hand at 1200 K.
    const double t = 1200.0, lt = std::log(t);
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 1;
    refs.REF_PHASE(1) = liquid;
    refs.REF_SPECIES(1) = 1;
    set_conditions(t, 101325.0);
    new_problem();
    const double g = evaluate(0, n).g;
    const double cu = 11730.0 + 120.1 * t - 24.0 * t * lt - 0.002 * t * t;
    EXPECT_NEAR(refs.REF_G(1), cu, 1e-8);
    set_reference_energy(1, 0.0);
    new_problem();
    EXPECT_EQ(evaluate(0, n).g, g);
    EXPECT_NEAR(refs.REF_G(1), cu, 1e-8);
    // The liquid out of play still gives it.
    only_phase(fcc);
    set_reference_energy(1, 0.0);
    new_problem();
    evaluate(0, {0.1, 0.2, 0.3, 0.4});
    EXPECT_NEAR(refs.REF_G(1), cu, 1e-8);
    // Another reference species: the liquid's Ni (11000 + 100 T - 20 T ln T
    // between 600 and 1728 K).
    refs.REF_SPECIES(1) = 2;
    new_problem();
    evaluate(0, {0.1, 0.2, 0.3, 0.4});
    EXPECT_NEAR(refs.REF_G(1), 11000.0 + 100.0 * t - 20.0 * t * lt, 1e-8);
}

// After a calculation that took the values as they stood, G is the sum of
// n mu and each mu the derivative of G by the amounts (central differences).
TEST_F(KeptValues, GAndItsDerivativesFromKeptValues) {
    load_file("datafile/data/redlich_kister.mpi");
    set_conditions(1150.0, 101325.0);
    build_active_system();
    const test::Reals n{0.4, 0.6, 0.1, 0.2, 0.3, 0.4};
    evaluate(0, n);
    new_problem();
    const test::Evaluation e = evaluate(0, n);
    ASSERT_EQ(model_state().TEMP_LAST, 1150.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < n.size(); ++i) sum += n[i] * e.mu[i];
    EXPECT_NEAR(sum, e.g, 1e-10 * std::fabs(e.g));
    const double h = 1e-6;
    for (std::size_t i = 0; i < n.size(); ++i) {
        test::Reals up = n, down = n;
        up[i] += h;
        down[i] -= h;
        new_problem();
        const double gu = evaluate(0, up).g;
        new_problem();
        const double gd = evaluate(0, down).g;
        EXPECT_NEAR((gu - gd) / (2.0 * h), e.mu[i], 1e-6) << i;
    }
}

}  // namespace
