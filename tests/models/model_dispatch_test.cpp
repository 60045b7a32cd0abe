// The dispatchers: miscibility-gap copies, phases switched off, the stored
// phase energies, the driving-force shift, a failing phase, the seams of
// the models not built, the model numbers outside 1..22 and a pass over a
// part of the phases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>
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

/// The vectors of one whole-system pass over the active species.
struct PassVectors {
    test::Reals a, x, l, mu, mu0, co;
    double g = 0.0;
    explicit PassVectors(const test::Reals& amounts, double before = 0.0)
        : a(amounts), x(amounts.size()), l(amounts.size()), mu(amounts.size(), before),
          mu0(amounts.size(), before), co(amounts.size(), before) {
        const ACTIVE_SYSTEM& as = active_system();
        std::size_t first = 0;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
            const auto m = static_cast<std::size_t>(as.PHASE_SPECIES_COUNT(j));
            double sum = 0.0;
            for (std::size_t s = 0; s < m; ++s) sum += a[first + s];
            for (std::size_t s = 0; s < m; ++s) {
                x[first + s] = a[first + s] / sum;
                l[first + s] = std::log(x[first + s]);
            }
            first += m;
        }
    }
    /// The pass over the entries MARKS marks (null: GFECL); true when whole.
    bool run(int iopt, const std::vector<std::int32_t>* marks) {
        const int n = static_cast<int>(a.size());
        if (marks == nullptr) {
            GFECL(iopt, n, test::out(a), test::out(x), test::out(l), g, test::out(mu), test::out(mu0), test::out(co));
            return true;
        }
        return evaluate_marked_phases(marks->data(), iopt, n, test::out(a), test::out(x), test::out(l), g,
                                      test::out(mu), test::out(mu0), test::out(co));
    }
};

TEST_F(Dispatch, APassOverPartOfThePhasesCompletesToTheWholePass) {
    // Two liquid copies (species 1-2, 3-4) and the fcc (5-8).
    system_definition().PHASE_CLASS(1) = -1;
    ASSERT_EQ(build_active_system(), 8);
    ACTIVE_SYSTEM& as = active_system();
    const test::Reals before{0.3, 0.7, 0.6, 0.4, 0.1, 0.2, 0.3, 0.4};
    const test::Reals now{0.2, 0.8, 0.45, 0.55, 0.4, 0.1, 0.2, 0.3};
    const int first[] = {0, 0, 2, 4, 8};  // the species before each entry
    const double sentinel = 7.0;
    struct Case {
        std::vector<std::int32_t> marks;
        int iopt;
        bool in_play;  // the first phase's copies in play
    };
    const Case cases[] = {{{1, 0, 1}, 2, true}, {{0, 1, 0}, 2, true}, {{0, 0, 1}, 1, true},
                          {{1, 1, 1}, 2, true}, {{0, 0, 0}, 2, true}, {{1, 0, 0}, 1, true},
                          {{0, 0, 1}, 2, false}, {{0, 0, 0}, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.marks[0] << c.marks[1] << c.marks[2] << " IOPT " << c.iopt
                                          << (c.in_play ? "" : " liquid out of play"));
        as.PHASE_IN_PLAY(1) = as.PHASE_IN_PLAY(2) = c.in_play ? 1 : 0;
        set_conditions(1000.0, 101325.0);
        PassVectors whole(now);
        whole.run(c.iopt, nullptr);
        double stored[4] = {};
        for (int j = 1; j <= 3; ++j) stored[j] = as.PHASE_G(j);
        // The entries left out were evaluated last at other amounts; the
        // caller holds other values for them.
        PassVectors last(before);
        last.run(2, nullptr);
        double kept[4] = {};
        for (int j = 1; j <= 3; ++j) kept[j] = as.PHASE_G(j);
        PassVectors part(now, sentinel);
        // True when no phase in play was left out.
        const bool all = c.marks[2] != 0 && (!c.in_play || (c.marks[0] != 0 && c.marks[1] != 0));
        EXPECT_EQ(part.run(c.iopt, &c.marks), all);
        double total = 0.0;
        for (int j = 1; j <= 3; ++j) {
            const bool marked = c.marks[static_cast<std::size_t>(j - 1)] != 0;
            const bool played = j == 3 || c.in_play;
            if (played) total += marked ? stored[j] : kept[j];
            for (int i = first[j]; i < first[j + 1]; ++i) {
                const auto u = static_cast<std::size_t>(i);
                // Evaluated or out of play: the whole pass's values (0 out of
                // play); left out: the caller's.
                EXPECT_EQ(part.mu[u], !played || marked ? whole.mu[u] : sentinel) << "species " << i + 1;
                EXPECT_EQ(part.mu0[u], !played || marked ? whole.mu0[u] : sentinel) << "species " << i + 1;
                EXPECT_EQ(part.co[u], !played || marked ? whole.co[u] : sentinel) << "species " << i + 1;
            }
            // An entry left out stores the energy of its last evaluation (IOPT 2).
            if (c.iopt != 1 && played) {
                EXPECT_EQ(as.PHASE_G(j), marked ? stored[j] : kept[j]) << j;
            }
        }
        if (c.iopt != 1) {
            EXPECT_EQ(part.g, total);
        }
        // The complement at the same amounts completes the whole pass, to the bit.
        std::vector<std::int32_t> rest;
        for (const std::int32_t m : c.marks) rest.push_back(m == 0 ? 1 : 0);
        const bool rest_all = rest[2] != 0 && (!c.in_play || (rest[0] != 0 && rest[1] != 0));
        EXPECT_EQ(part.run(c.iopt, &rest), rest_all);
        EXPECT_EQ(part.g, whole.g);
        EXPECT_EQ(part.mu, whole.mu);
        EXPECT_EQ(part.mu0, whole.mu0);
        EXPECT_EQ(part.co, whole.co);
        if (c.iopt != 1) {
            for (int j = 1; j <= 3; ++j) {
                if (j == 3 || c.in_play) {
                    EXPECT_EQ(as.PHASE_G(j), stored[j]) << j;
                }
            }
        }
    }
    as.PHASE_IN_PLAY(1) = as.PHASE_IN_PLAY(2) = 1;
    // A pass at another temperature, a request of G alone (0) and a pass
    // with a property switch on evaluate every phase whatever the marks.
    enum class Whole { TEMPERATURE, REQUEST, PROPERTY };
    for (const Whole w : {Whole::TEMPERATURE, Whole::REQUEST, Whole::PROPERTY}) {
        SCOPED_TRACE(static_cast<int>(w));
        set_conditions(1000.0, 101325.0);
        PassVectors last(before);
        last.run(2, nullptr);
        if (w == Whole::TEMPERATURE) set_conditions(1100.0, 101325.0);
        if (w == Whole::PROPERTY) model_state().VISC_ON = KV_TRUE;
        const int iopt = w == Whole::REQUEST ? 0 : 2;
        const std::vector<std::int32_t> none{0, 0, 0};
        PassVectors part(now, sentinel);
        EXPECT_TRUE(part.run(iopt, &none));
        PassVectors whole(now);
        whole.run(iopt, nullptr);
        model_state().VISC_ON = KV_FALSE;
        EXPECT_EQ(part.g, whole.g);
        EXPECT_EQ(part.mu, whole.mu);
        EXPECT_EQ(part.mu0, whole.mu0);
    }
}
}  // namespace
