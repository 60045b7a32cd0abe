// Melting and transition points: the melting points of pure Pb and Sn and
// the congruent point of AB against the temperatures where their Gibbs
// energies cross by hand; the widening and halving of the interval, the
// status lines, failures and interrupts, through a scripted calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "mapping/binary/binary_run.h"
#include "mapping/binary/melting_points.h"
#include "mapping/binary/binary_calculation_support.h"
#include "minimiser/warm_step.h"

namespace kv::test::binary {
namespace {

struct Melting {
    float result = -1.0f, xa = -1.0f, xb = -1.0f;
};

class MeltingPoints : public BinaryTest {
protected:
    /// A calculation of the loaded system at T and X, so that the result
    /// phase list holds every phase.
    void result_list_at(float t, double x) {
        script = nullptr;
        point_at(t, x);
        ASSERT_EQ(calculation_conditions().S1STATUS % 6, 0);
        calls.clear();
    }
    Melting melt(const std::string& a, const std::string& b, float start, float step, int mode, int direction,
                 float x1 = 0.0f, float x2 = 0.0f) {
        Melting m;
        const BINARY_RUN& run = binary_run();
        TMELT(x1, x2, result_position(a), result_position(b), start, m.result, step, run.COMPOUND_PHASE,
              run.COMPOUND_COUNT, run.COMPOUND_COMPOSITION, m.xa, m.xb, 0, mode, direction);
        return m;
    }
};

TEST_F(MeltingPoints, PureComponentsMeltWhereTheirTwoGibbsEnergiesCross) {
    struct Case {
        const char* solid;
        float start, x1, x2;
        double hand, published;
        float x;
        int absent;
    } cases[] = {
        {"FCC_A1", 598.0f, 0.01f, 0.02f, pb_melting(), 600.65, 0.0f, 2},
        {"BCT_A5", 500.0f, 0.4f, 0.6f, sn_melting(), 505.06, 1.0f, 1},  // mean exactly 0.5: pure Sn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solid);
        load_pbsn(500.0, 0.3);
        result_list_at(500.0, 0.3);
        Settings before = settings();
        const Melting m = melt("LIQUID", c.solid, c.start, 2.0f, 2, 1, c.x1, c.x2);
        EXPECT_EQ(calculation_conditions().S1STATUS % 6, 0);
        EXPECT_NEAR(c.hand, c.published, 0.005);
        EXPECT_NEAR(m.result, c.hand, 0.01);
        EXPECT_EQ(m.xa, c.x);
        EXPECT_EQ(m.xb, c.x);
        // One phase at a time, the other component absent, at the pure component.
        ASSERT_FALSE(calls.empty());
        for (const Call& call : calls) {
            EXPECT_EQ(call.component_classes[static_cast<std::size_t>(c.absent - 1)], 0);
            EXPECT_EQ(call.amount_2, c.x);
            int classes = 0;
            for (int k : call.phase_classes) classes += k;
            EXPECT_EQ(classes, 1);
        }
        // The classes and the list as before; the temperature the last tried.
        const double last = calls.back().temperature;
        EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, last);
        EXPECT_NE(static_cast<float>(last), m.result);
        before.temperature = last;
        EXPECT_EQ(settings(), before);
        EXPECT_TRUE(switches_clear());
    }
}

TEST_F(MeltingPoints, ACompoundMeltsCongruentlyWhereHalfItsEnergyEqualsTheIdealMixing) {
    // 0.5 G(AB) = -R T ln 2 at T = 20000 / (8.473641671525058 + 2 R ln 2).
    const double congruent = 20000.0 / (8.473641671525058 + 2.0 * R * std::log(2.0));
    ASSERT_NEAR(congruent, 1000.0, 1e-9);
    struct Case {
        const char* what;
        float start;
        int unit;
        float compound, x;
    } cases[] = {
        {"mole fractions", 993.0f, MOLE_FRACTION_UNIT, 0.5f, 0.5f},
        // w(B) of AB with M(A) 0.01 and M(B) 0.02 kg/mol.
        {"mass fractions", 993.0f, MASS_FRACTION_UNIT, 2.0f / 3.0f, 2.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_ab(800.0, 0.3);
        result_list_at(800.0, 0.3);
        binary_run().COMPOSITION_UNIT = c.unit;
        binary_run().COMPOUND_COMPOSITION(1) = c.compound;
        const Settings before = settings();
        const Melting m = melt("IDEAL", "AB", c.start, 2.0f, 1, 1);
        EXPECT_NEAR(m.result, congruent, 0.01);
        EXPECT_NEAR(m.xa, c.x, 1e-6);
        EXPECT_NEAR(m.xb, c.x, 1e-6);
        for (const Call& call : calls) EXPECT_NEAR(call.amount_2, 0.5, 1e-7);
        Settings after = settings();
        after.temperature = before.temperature;
        EXPECT_EQ(after, before);
    }
}

TEST_F(MeltingPoints, EachPhaseStartsFromItsOwnLastResultAndTheMeltingPointStaysTheSame) {
    // The two phases alternate, each alone: a calculation starts from the
    // last result of its own phase. The point is the one found with every
    // calculation cold, and the crossing by hand.
    const double congruent = 20000.0 / (8.473641671525058 + 2.0 * R * std::log(2.0));
    struct Run {
        Melting m;
        long kept = 0;
        std::size_t calculations = 0;
    };
    const auto run = [&](WarmStepMode mode) {
        set_warm_step_mode(mode);
        load_ab(800.0, 0.3);
        result_list_at(800.0, 0.3);
        reset_warm_step();
        Run r;
        r.m = melt("IDEAL", "AB", 993.0f, 2.0f, 1, 1);
        r.kept = warm_step_state().KEPT_TRIALS;
        r.calculations = calls.size();
        return r;
    };
    const Run cold = run(WarmStepMode::OFF);
    const Run warm = run(WarmStepMode::ON);
    set_warm_step_mode(WarmStepMode::ON);
    EXPECT_EQ(cold.kept, 0);
    // The first calculation of each phase is cold, the ideal solution's
    // later ones keep their trial.
    EXPECT_GE(warm.kept, static_cast<long>(warm.calculations / 2) - 1);
    EXPECT_EQ(warm.calculations, cold.calculations);
    EXPECT_EQ(warm.m.result, cold.m.result);
    EXPECT_NEAR(warm.m.result, congruent, 0.01);
    EXPECT_EQ(warm.m.xa, cold.m.xa);
}

TEST_F(MeltingPoints, APhaseOfOnePointTakesStageTwoAloneAfterItsFirstCalculation) {
    // A pure component's phase of one species and a compound hold a single
    // point at every temperature: after its first calculation each starts
    // from its own last amounts with stage 2 alone (the robust code), and
    // G of every calculation is the one by hand. The ideal solution at the
    // compound's composition holds two free species and keeps both stages;
    // a result the warm step keeps (the compound's, of status 0) is taken
    // up by the warm step where it is on.
    const auto ideal = [](double t) { return -R * t * std::log(2.0); };
    const auto compound = [](double t) { return 0.5 * g_ab(t); };
    struct Phase {
        const char* name;
        double (*gibbs)(double);
        bool one_point, warm_keeps;
    };
    struct Case {
        const char* what;
        bool ab;
        Phase a, b;
        float start, x;  // x: the side of the pure component
        int mode;
        double melting;
    } cases[] = {
        {"Pb", false, {"LIQUID", pbsn::gpbliq, true, false}, {"FCC_A1", pbsn::ghserpb, true, false}, 598.0f, 0.1f, 2, pb_melting()},
        {"Sn", false, {"LIQUID", pbsn::gsnliq, true, false}, {"BCT_A5", pbsn::ghsersn, true, false}, 500.0f, 0.9f, 2, sn_melting()},
        {"AB", true, {"IDEAL", nullptr, false, true}, {"AB", nullptr, true, true}, 993.0f, 0.0f, 1,
         20000.0 / (8.473641671525058 + 2.0 * R * std::log(2.0))},
    };
    for (const WarmStepMode warm : {WarmStepMode::ON, WarmStepMode::OFF})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (warm == WarmStepMode::ON ? ", warm step on" : ", warm step off"));
            set_warm_step_mode(warm);
            if (c.ab) load_ab(800.0, 0.3);
            else load_pbsn(500.0, 0.3);
            result_list_at(c.ab ? 800.0f : 500.0f, 0.3);
            reset_warm_step();
            const Melting m = melt(c.a.name, c.b.name, c.start, 2.0f, c.mode, 1, c.x, c.x);
            EXPECT_NEAR(m.result, c.melting, 0.01);
            ASSERT_GE(calls.size(), 6u);
            for (const Phase& p : {c.a, c.b}) {
                SCOPED_TRACE(p.name);
                std::size_t seen = 0;
                for (const Call& call : calls) {
                    const auto on = std::find(call.phase_classes.begin(), call.phase_classes.end(), 1);
                    ASSERT_NE(on, call.phase_classes.end());
                    if (!(INIT_PHASE_NAME(static_cast<int>(on - call.phase_classes.begin()) + 1) == p.name)) continue;
                    const double g = c.ab ? (p.one_point ? compound : ideal)(call.temperature) : p.gibbs(call.temperature);
                    EXPECT_NEAR(call.gibbs, g, 1e-9 * std::fabs(g)) << call.temperature;
                    const bool alone = p.one_point && !(p.warm_keeps && warm == WarmStepMode::ON) && seen++ > 0;
                    EXPECT_EQ(call.stages, alone ? 4 : 0) << call.temperature;
                }
            }
            EXPECT_EQ(STAGES_REQUIRED(), 0);
            EXPECT_TRUE(switches_clear());
        }
    set_warm_step_mode(WarmStepMode::ON);
}

TEST_F(MeltingPoints, EqualEnergiesAtAPointEndTheSearchThere) {
    // From 990 K the far end lies at 1000 K, where the energies are equal.
    load_ab(800.0, 0.3);
    result_list_at(800.0, 0.3);
    const Melting m = melt("IDEAL", "AB", 990.0f, 2.0f, 1, 1);
    EXPECT_EQ(m.result, 1000.0f);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].temperature, 1000.0);
}

/// A scripted system: the result list of Pb-Sn, G of LIQUID 0 and of the
/// other phase (T - CROSSING) J, calculated alone as TMELT does.
ScriptedResult crossing_at(const Call& call, double crossing, int status = 0, int inform = 0) {
    const bool liquid = call.phase_classes[0] == 1;
    return {{{"LIQUID", 1.0, 0.0}, {"BCT_A5", 0.0, 0.0, false}, {"FCC_A1", 0.0, 0.0, false}},
            status,
            inform,
            liquid ? 0.0 : call.temperature - crossing};
}

TEST_F(MeltingPoints, TheFirstIntervalIsThreeStepsWideAndAtLeastTenKelvin) {
    struct Case {
        float step, crossing;
        float result;
        std::size_t calls;
        double second_point;
    } cases[] = {
        {70.0f, 650.0f, 600.0f, 0, 0.0},   // 210 K: more than 200 K, no calculation
        {1.0f, 605.0f, 605.0f, 6, 610.0},  // 3 K widened to 10 K; equal at its middle
        {5.0f, 600.0f, 600.0f, 2, 0.0},    // equal energies at the start
        {5.0f, 611.3f, 611.3f, 0, 615.0},  // 15 K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        load_pbsn(500.0, 0.3);
        result_list_at(500.0, 0.3);
        const Settings before = settings();
        script = [&](const Call& call) { return crossing_at(call, c.crossing); };
        const Melting m = melt("LIQUID", "FCC_A1", 600.0f, c.step, 2, 1);
        EXPECT_NEAR(m.result, c.result, 0.01);
        if (c.calls) {
            EXPECT_EQ(calls.size(), c.calls);
        }
        if (c.second_point > 0.0) {
            ASSERT_GE(calls.size(), 3u);
            EXPECT_EQ(calls[2].temperature, c.second_point);
        }
        if (calls.empty()) {
            EXPECT_EQ(settings(), before);
        }
    }
}

TEST_F(MeltingPoints, ACrossingBeyondTheFirstIntervalWidensItByOneStep) {
    load_pbsn(500.0, 0.3);
    result_list_at(500.0, 0.3);
    // Downwards from 600 K with base step 5: 15 K, then 20 K (each pass from the start).
    script = [](const Call& call) { return crossing_at(call, 582.0); };
    const Melting m = melt("LIQUID", "FCC_A1", 600.0f, 5.0f, 2, -1);
    EXPECT_NEAR(m.result, 582.0f, 0.01);
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls[2].temperature, 585.0);
    EXPECT_EQ(calls[4].temperature, 600.0);
    EXPECT_EQ(calls[6].temperature, 580.0);
}

TEST_F(MeltingPoints, StatusLinesAndFailures) {
    struct Case {
        const char* what;
        int level, status, inform;
        std::size_t lines;
        const char* first;
    } cases[] = {
        {"quiet success", -3, 0, 0, 0, nullptr},
        {"reported success", -2, 0, 0, 9, "  OK at point with temperature ="},
        {"failure at any level", -3, 1, 3, 7, "  Failed at point with temperature ="},
        {"interrupt", -2, 0, -2, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_pbsn(500.0, 0.3);
        result_list_at(500.0, 0.3);
        const Settings before = settings();
        calculation_conditions().PRINT_LEVEL = c.level;
        script = [&](const Call& call) { return crossing_at(call, 700.0, c.status, c.inform); };
        capture_listing();
        const Melting m = melt("LIQUID", "FCC_A1", 600.0f, 2.0f, 2, 1);
        const std::vector<std::string> lines = listing_lines();
        const bool failed = c.status != 0 || c.inform == -2;
        // The search runs on past the first point only without a failure.
        if (failed) {
            EXPECT_EQ(calls.size(), 1u);
            EXPECT_EQ(m.result, -1.0f);
            EXPECT_EQ(lines.size(), c.lines);
        } else {
            EXPECT_EQ(lines.size(), c.lines * calls.size());
        }
        if (c.first) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0].rfind(c.first, 0), 0u) << lines[0];
            EXPECT_EQ(lines[1], "  component mole amounts");
            EXPECT_EQ(lines[3], "  Phase classifications");
            EXPECT_EQ(lines[4], " 1 0 0");
        }
        Settings after = settings();
        after.temperature = before.temperature;
        EXPECT_EQ(after, before);
        EXPECT_TRUE(switches_clear());
        calculation_conditions().PRINT_LEVEL = -2;
    }
}

TEST_F(MeltingPoints, APhaseNameOutsideTheSystemEndsThePassWithoutACalculation) {
    load_pbsn(500.0, 0.3);
    result_list_at(500.0, 0.3);
    active_system().PHASE_NAME(2) = "NOT_A_PHASE";
    const Settings before = settings();
    const Melting m = melt("LIQUID", "NOT_A_PHASE", 600.0f, 2.0f, 2, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(calculation_conditions().S1STATUS, 1);
    EXPECT_EQ(m.result, -1.0f);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), MELTING_PHASE_NOT_IN_SYSTEM);
    EXPECT_NE(error_store().ENTRY_TEXT(1).str().find("argument 4"), std::string::npos);
    EXPECT_EQ(settings(), before);
}

}  // namespace
}  // namespace kv::test::binary
