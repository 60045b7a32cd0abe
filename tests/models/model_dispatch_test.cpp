// The dispatchers: miscibility-gap copies, phases switched off, the stored
// phase energies, the driving-force shift, a failing phase, the seams of
// the models not built and the model numbers outside 1..22.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "frame/error_store.h"
#include "loaded_system_support.h"
#include "models/model_dispatch.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double R = 8.31451;

class Dispatch : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("datafile/data/redlich_kister.mpi")));
        set_conditions(1000.0, 101325.0);
    }
    /// G / RT of the liquid alone at (A, B).
    double liquid(double a, double b) {
        SYSTEM_DEFINITION& sd = system_definition();
        const int keep1 = sd.PHASE_CLASS(1), keep2 = sd.PHASE_CLASS(2);
        only_phase(1);
        const double g = evaluate(0, {a, b}).g;
        sd.PHASE_CLASS(1) = keep1;
        sd.PHASE_CLASS(2) = keep2;
        build_active_system();
        return g;
    }
};

TEST_F(Dispatch, MiscibilityGapCopiesEachOverTheirOwnSlice) {
    struct Case {
        int cls, copies;
    };
    for (const Case c : {Case{-3, 4}, Case{-12, 3}, Case{-1, 2}, Case{-11, 2}}) {
        SCOPED_TRACE(c.cls);
        system_definition().PHASE_CLASS(1) = c.cls;
        system_definition().PHASE_CLASS(2) = 1;
        ASSERT_EQ(build_active_system(), 2 * c.copies + 4);
        test::Reals n;
        for (int k = 1; k <= c.copies; ++k) n.insert(n.end(), {0.1 * k, 1.0 - 0.1 * k});
        n.insert(n.end(), {0.1, 0.2, 0.3, 0.4});
        const test::Evaluation e = evaluate(0, n);
        double sum = 0.0;
        for (int k = 1; k <= c.copies + 1; ++k) sum += active_system().PHASE_G(k);
        EXPECT_NEAR(e.g, sum, 1e-12);
        for (int k = 1; k <= c.copies; ++k) {
            EXPECT_NEAR(active_system().PHASE_G(k), liquid(0.1 * k, 1.0 - 0.1 * k), 1e-12) << k;
            EXPECT_NEAR(e.mu[static_cast<std::size_t>(2 * k - 1)] - e.mu0[static_cast<std::size_t>(2 * k - 1)],
                        std::log(1.0 - 0.1 * k), 1e-12);
        }
    }
}

TEST_F(Dispatch, StoredPhaseEnergiesAndPhasesSwitchedOff) {
    system_definition().PHASE_CLASS(1) = -1;
    build_active_system();
    ACTIVE_SYSTEM& as = active_system();
    const test::Reals n{0.3, 0.7, 0.6, 0.4, 0.1, 0.2, 0.3, 0.4};
    evaluate(0, n);
    const double first = as.PHASE_G(1);
    // IOPT 1 stores nothing; IOPT 2 does.
    evaluate(1, {0.5, 0.5, 0.6, 0.4, 0.1, 0.2, 0.3, 0.4});
    EXPECT_EQ(as.PHASE_G(1), first);
    evaluate(2, {0.5, 0.5, 0.6, 0.4, 0.1, 0.2, 0.3, 0.4});
    EXPECT_NEAR(as.PHASE_G(1), liquid(0.5, 0.5), 1e-12);
    // The first copy switched off: the phase's copies are all left out, the
    // following phase keeps its entry and its slice.
    const double fcc = as.PHASE_G(3);
    as.PHASE_IN_PLAY(1) = 0;
    const test::Evaluation e = evaluate(0, n);
    EXPECT_EQ(as.PHASE_G(1), 0.0);
    EXPECT_EQ(as.PHASE_G(2), 0.0);
    EXPECT_NEAR(as.PHASE_G(3), fcc, 1e-12);
    EXPECT_NEAR(e.g, fcc, 1e-12);
    EXPECT_EQ(e.mu[0], 0.0);
}

TEST_F(Dispatch, TheDrivingForceShiftReachesEveryCopy) {
    system_definition().PHASE_CLASS(1) = -1;
    build_active_system();
    const test::Reals n{0.3, 0.7, 0.6, 0.4, 0.1, 0.2, 0.3, 0.4};
    const test::Evaluation plain = evaluate(0, n);
    MODEL_STATE& ms = model_state();
    ms.DF_ON = KV_TRUE;
    ms.DF_PHASE = 1;
    ms.DF_SHIFT = 2000.0;
    const test::Evaluation shifted = evaluate(0, n);
    const double s = 2000.0 / (R * 1000.0);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(shifted.mu[i], plain.mu[i] + s, 1e-12);
        EXPECT_NEAR(shifted.mu0[i], plain.mu0[i] + s, 1e-12);
    }
    EXPECT_EQ(shifted.mu[4], plain.mu[4]);
    EXPECT_NEAR(shifted.g, plain.g + 2.0 * s, 1e-12);
}

TEST_F(Dispatch, AFailingPhaseStopsThePass) {
    // The third of the five iron phases has a record without ranges.
    ASSERT_TRUE(load(test::test_file("datafile/data/pure_range_forms.mpi")));
    build_active_system();
    MODEL01_DATA& d = model_data_store().MODEL01;
    d.I2(d.L1(2, 2) + 1) = 0;
    set_conditions(800.0, 101325.0);
    model_state().TEMP_LAST = 600.0;
    const test::Evaluation e = evaluate(0, {1.0, 1.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(e.gfail, 1);
    EXPECT_NEAR(e.g, active_system().PHASE_G(1) + active_system().PHASE_G(2), 1e-12);
    EXPECT_NE(active_system().PHASE_G(1), 0.0);
    EXPECT_EQ(model_state().TEMP_LAST, 600.0);
}

TEST_F(Dispatch, ModelsNotBuiltFailHonestly) {
    // A phase whose model has no routine yet (its number changed to 13 after the load).
    ASSERT_TRUE(load(test::test_file("datafile/data/fixed_sublattice.mpi")));
    system_definition().PHASE_MODEL_NUMBER(1) = 13;
    build_active_system();
    INIT_ERROR();
    test::Reals n(static_cast<std::size_t>(active_system().NUMBER_OF_SPECIES), 0.5);
    const test::Evaluation e = evaluate(0, n);
    EXPECT_EQ(e.gfail, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9100);
    EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed_str(), "GFEF13: the model-13 Gibbs-energy routine is not available in this build");
    // The models whose routines are still seams.
    for (int model : {13, 15, 16, 21}) {
        INIT_ERROR();
        test::Reals a{1.0}, x{1.0}, l{0.0}, mu{3.0}, mu0{3.0}, co{3.0};
        double g = 3.0;
        int code = 0;
        GFECLC(0, 1, 1, model, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
               test::out(co));
        EXPECT_EQ(datafile_state().GFAIL, 1) << model;
        EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed_str(),
                  "GFEF" + std::to_string(model) + ": the model-" + std::to_string(model) +
                      " Gibbs-energy routine is not available in this build");
        EXPECT_EQ(g, 3.0);
        EXPECT_EQ(mu[0], 3.0);
    }
}

TEST_F(Dispatch, AModelNumberOutsideTheTableIsEvaluatedAsModelOne) {
    ASSERT_TRUE(load(test::test_file("datafile/data/pure_phases.mpi")));
    set_conditions(900.0, 101325.0);
    auto run = [&](int model) {
        test::Reals a{2.0}, x{1.0}, l{0.0}, mu(1), mu0(1), co(1);
        double g = 0.0;
        int code = 12;
        datafile_state().IPHASE_CUR = 1;
        model_state().TEMP_LAST = TEMP_LAST_RESET;
        GFECLC(0, 1, 1, model, 1, code, 1, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0),
               test::out(co));
        return g;
    };
    const double g1 = run(1);
    EXPECT_NE(g1, 0.0);
    for (int model : {0, 23, 99, -4}) EXPECT_EQ(run(model), g1) << model;
}

TEST_F(Dispatch, ThePhaseNamesOfATracedPass) {
    build_active_system();
    system_definition().DEFAULT_PRINT_LEVEL = 2;
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    shared_units().RESULTS_UNIT = test::LISTING;
    unit_capture_begin(test::LISTING);
    evaluate(0, {0.3, 0.7, 0.1, 0.2, 0.3, 0.4});
    evaluate(0, {0.3, 0.7, 0.1, 0.2, 0.3, 0.4});
    const std::string listing = unit_capture_end(test::LISTING);
    system_definition().DEFAULT_PRINT_LEVEL = 0;
    const std::string name = " Phase name LIQUID";
    const std::size_t at = listing.find(name);
    ASSERT_NE(at, std::string::npos) << listing;
    EXPECT_EQ(listing.find(name, at + 1), std::string::npos);  // not at the unchanged temperature
    EXPECT_NE(listing.find(" Phase name FCC_A1"), std::string::npos);
}

}  // namespace
