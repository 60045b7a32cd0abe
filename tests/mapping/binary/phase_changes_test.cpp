// Phase changes during tracing: how a pair changed, the next point along a
// boundary and the order of a gap pair (tables of cases), and the bracket of
// the Pb-Sn eutectic against the three-phase equilibrium worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/binary/binary_run.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/phase_changes.h"
#include "mapping/binary/binary_calculation_support.h"

namespace kv::test::binary {
namespace {

// Checks the steps a binary trace takes where its phase pair changes, first as tables of isolated
// cases and then on the Pb-Sn eutectic. PMATCH, DISTEP and XMISC are called with hand-made pairs,
// so their expected values can be worked out on paper. The eutectic tests take two tie lines above
// the reaction (P, then B) and one below it (A), and let PHTRAN narrow the gap between B and A.
// They run either real equilibria or scripted results, and read the recorded calls to see which
// trials were made. Output variables start at values no correct result has, so an untouched output
// shows.
constexpr auto pair = phase_pair;
constexpr auto xs = compositions;
PairNames names(const char* a, const char* b) {
    PairNames n;
    n(1) = a;
    n(2) = b;
    return n;
}

using PhaseChanges = BinaryTest;

TEST_F(PhaseChanges, PmatchNamesTheNewAndTheVanishedPhase) {
    // The result list: two sets of ALPHA, LIQUID, BETA, GAMMA.
    write_result({{{"ALPHA", 1, 0}, {"ALPHA", 1, 0}, {"LIQUID", 1, 0}, {"BETA", 1, 0}, {"GAMMA", 1, 0}}});
    struct Case {
        // The current pair is given by result-list numbers alone, so its names come from the list
        // written above; the reference brings its own names because its numbers may be out of
        // date.
        const char* what;
        PhasePair now, ref;
        PairNames ref_names;
        CompositionPair x, y;
        // code is the position in the current pair of the new phase, 0 for an unchanged set and -1
        // when nothing is shared; side is the position in the reference pair of the vanished
        // phase. In the first case ALPHA was at 0.8, so the set at 0.7 continues it, the one at
        // 0.2 is new (code 1) and LIQUID, second in the reference, is gone (side 2).
        int code, side;
    } cases[] = {
        {"ALPHA#2 continues ALPHA at the larger x, ALPHA#1 is new, LIQUID vanished", pair(1, 2), pair(1, 3),
         names("ALPHA", "LIQUID"), xs(0.2f, 0.7f), xs(0.8f, 0.3f), 1, 2},
        {"ALPHA#1 continues ALPHA", pair(1, 2), pair(1, 3), names("ALPHA", "LIQUID"), xs(0.7f, 0.2f), xs(0.8f, 0.3f), 2, 2},
        {"the same set, ascending", pair(1, 3), pair(1, 3), names("ALPHA", "LIQUID"), xs(0.7f, 0.2f), xs(0.8f, 0.3f), 0, -9},
        {"the same set, descending reference", pair(1, 3), pair(3, 1), names("LIQUID", "ALPHA"), xs(0.7f, 0.2f),
         xs(0.3f, 0.8f), 0, -9},
        {"no phase shared", pair(4, 5), pair(1, 3), names("ALPHA", "LIQUID"), xs(0.2f, 0.7f), xs(0.8f, 0.3f), -1, -9},
        {"BETA replaces LIQUID", pair(1, 4), pair(1, 3), names("ALPHA", "LIQUID"), xs(0.8f, 0.3f), xs(0.8f, 0.3f), 2, 2},
        {"BETA replaces ALPHA", pair(3, 4), pair(1, 3), names("ALPHA", "LIQUID"), xs(0.3f, 0.5f), xs(0.8f, 0.3f), 2, 1},
        {"ALPHA replaces GAMMA", pair(1, 3), pair(3, 5), names("LIQUID", "GAMMA"), xs(0.8f, 0.3f), xs(0.3f, 0.9f), 1, 2},
        {"BETA replaces LIQUID before GAMMA", pair(4, 5), pair(3, 5), names("LIQUID", "GAMMA"), xs(0.5f, 0.9f),
         xs(0.3f, 0.9f), 1, 1},
        {"of a reference gap, the set on the survivor's side stays", pair(1, 3), pair(1, 2), names("ALPHA", "ALPHA"),
         xs(0.75f, 0.4f), xs(0.2f, 0.7f), 2, 1},
        {"of a reference gap, the other set stays", pair(1, 3), pair(1, 2), names("ALPHA", "ALPHA"), xs(0.15f, 0.4f),
         xs(0.2f, 0.7f), 2, 2},
        // The reference numbers name other phases in the list now (a reduced
        // system renumbered it): the gap is told by the names given.
        {"a reference gap renumbered since", pair(1, 3), pair(4, 5), names("ALPHA", "ALPHA"), xs(0.75f, 0.4f),
         xs(0.2f, 0.7f), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The -9 is also an expected value: with code 0 or -1 no phase was replaced, and side must
        // be left as it was.
        std::int32_t code = -9, side = -9;
        PMATCH(c.now, c.ref, c.ref_names, code, side, c.x, c.y);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(side, c.side);
    }
}

// The step runs from the midpoint of the earlier tie line through that of the latest one and
// beyond it, with temperature measured in units of the range width so that it can be combined with
// composition. In the second case the midpoints are 0.0 and 0.6 and the temperatures 300 and 620
// in a range of 400: the distance is hypot(0.6, 0.8) = 1, the step 400/400 = 1, and the new point
// 0.6 + 0.6 = 1.2 at 620 + 320 = 940. The composition is not clamped to 1.
TEST_F(PhaseChanges, DistepStepsOnAlongTheLineThroughTwoTieLines) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    struct Case {
        const char* what;
        double start, end;
        // l is the latest tie line and e the earlier one. Only their midpoints count, so the same
        // ends in reverse order at one temperature are coincident points.
        CompositionPair l, e;
        float tl, te, h;
        bool formed;
        float x, t;
    } cases[] = {
        {"straight up, one range beyond", 300, 700, xs(0.4f, 0.6f), xs(0.4f, 0.6f), 700, 300, 400, true, 0.5f, 1100},
        {"one unit apart, a whole range beyond", 300, 700, xs(0.5f, 0.7f), xs(0.0f, 0.0f), 620, 300, 400, true, 1.2f, 940},
        {"5 K down", 300, 700, xs(0.3f, 0.5f), xs(0.3f, 0.5f), 490, 500, 5, true, 0.4f, 485},
        {"in a range given high to low", 700, 300, xs(0.4f, 0.6f), xs(0.4f, 0.6f), 500, 490, 40, true, 0.5f, 540},
        {"coincident points", 300, 700, xs(0.4f, 0.6f), xs(0.6f, 0.4f), 500, 500, 5, false, -1, -1},
        {"a range of no width", 500, 500, xs(0.4f, 0.6f), xs(0.4f, 0.6f), 500, 490, 5, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cc.RANGE_START = c.start;
        cc.RANGE_END = c.end;
        // When no step can be formed, both outputs must keep this -1.
        float x = -1, t = -1;
        EXPECT_EQ(DISTEP(c.l, c.e, c.tl, c.te, c.h, x, t), c.formed);
        EXPECT_NEAR(x, c.x, 1e-5);
        EXPECT_NEAR(t, c.t, 1e-3);
    }
}

TEST_F(PhaseChanges, XmiscKeepsTheOrderOfAGapPairAtItsReference) {
    struct Case {
        const char* what;
        // The names of the pairs at A and at B, and those of the pair being ordered. Compositions
        // are exchanged only if the target is a gap that A or B also has: B's gap has the smaller
        // value first, so 0.65, 0.25 becomes 0.25, 0.65.
        PairNames a, b, target;
        CompositionPair x;
        float first, second;
    } cases[] = {
        {"a gap at B", names("ALPHA", "LIQUID"), names("ALPHA", "ALPHA"), names("ALPHA", "ALPHA"), xs(0.65f, 0.25f),
         0.25f, 0.65f},
        {"a gap at A", names("ALPHA", "ALPHA"), names("ALPHA", "LIQUID"), names("ALPHA", "ALPHA"), xs(0.25f, 0.65f),
         0.65f, 0.25f},
        {"already in B's order", names("ALPHA", "LIQUID"), names("ALPHA", "ALPHA"), names("ALPHA", "ALPHA"),
         xs(0.3f, 0.6f), 0.3f, 0.6f},
        {"no gap in the target", names("ALPHA", "ALPHA"), names("ALPHA", "ALPHA"), names("ALPHA", "LIQUID"),
         xs(0.65f, 0.25f), 0.65f, 0.25f},
        {"a gap of another phase", names("ALPHA", "ALPHA"), names("ALPHA", "ALPHA"), names("BETA", "BETA"),
         xs(0.65f, 0.25f), 0.65f, 0.25f},
    };
    // A's gap has the larger composition first, B's the smaller.
    const CompositionPair xa = xs(0.8f, 0.3f), xb = xs(0.2f, 0.7f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // XMISC reorders its argument in place, so it works on a copy of the constant case.
        CompositionPair x = c.x;
        XMISC(xa, xb, x, c.a, c.b, c.target);
        // Exact comparison holds because the values are only exchanged, not recalculated.
        EXPECT_EQ(x(1), c.first);
        EXPECT_EQ(x(2), c.second);
    }
}

// Supplies real Pb-Sn tie lines around the eutectic, with the temperature range that DISTEP needs
// as its scale.
class EutecticBracket : public BinaryTest {
protected:
    /// The tie line at T through the overall composition X.
    static Point tie_line(float t, double x) {
        const Point p = point_at(t, x);
        // An ASSERT cannot be used in a function that returns a value, so a wrong phase count is
        // recorded and the test goes on.
        EXPECT_EQ(p.count, 2);
        return p;
    }
    void SetUp() override {
        BinaryTest::SetUp();
        load_pbsn(460.0, 0.5);
        calculation_conditions().RANGE_START = 300.0;
        calculation_conditions().RANGE_END = 700.0;
    }
};

TEST_F(EutecticBracket, BothFormsCloseOnTheThreePhaseEquilibrium) {
    const Eutectic hand = pbsn_eutectic();
    // The hand calculation is pinned first, since everything below is measured against it.
    ASSERT_NEAR(hand.t, 454.562, 5e-4);
    ASSERT_NEAR(hand.liquid, 0.7373, 1e-4);
    ASSERT_NEAR(hand.fcc, 0.2632, 1e-4);
    ASSERT_NEAR(hand.bct, 0.9755, 1e-4);
    for (const bool along : {true, false}) {
        SCOPED_TRACE(along ? "along the boundary" : "in temperature");
        // Loaded afresh so that the second form does not start from the state the first one left.
        load_pbsn(460.0, 0.5);
        const Point p = tie_line(462.0f, 0.5);
        const Point b = tie_line(460.0f, 0.5);
        EXPECT_EQ(ACT_PHASE_NAME(b.phases(1)), "LIQUID");
        EXPECT_EQ(ACT_PHASE_NAME(b.phases(2)), "FCC_A1");
        // common_tangent gives FCC_A1 first, while the tie line at B has LIQUID first.
        const auto [x_fcc, x_liquid] = common_tangent(FCC_PHASE, LIQUID_PHASE, 460.0, 0.26, 0.72);
        EXPECT_NEAR(b.x(1), x_liquid, 2e-6);
        EXPECT_NEAR(b.x(2), x_fcc, 2e-6);
        // A: the step of 10 K from B, as the trace takes it.
        const float s = 10.0f;
        // The temperature form places A straight below B, 10 K down at the same composition; the
        // form along the boundary replaces both values through DISTEP.
        float x = 0.5f, t = 450.0f;
        if (along) {
            ASSERT_TRUE(DISTEP(b.x, p.x, b.t, p.t, s, x, t));
        }
        const Point a = tie_line(t, x);
        EXPECT_EQ(ACT_PHASE_NAME(a.phases(1)), "BCT_A5");
        EXPECT_EQ(ACT_PHASE_NAME(a.phases(2)), "FCC_A1");

        // Taken after the three tie lines, so that the comparison and the call count below cover
        // PHTRAN alone.
        const Settings before = settings();
        calls.clear();
        float tb = 0, ta = 0;
        CompositionPair xb, xa;
        std::int32_t failure = -1;
        PHTRAN(a.x, a.phases, a.t, b.x, p.x, b.phases, b.t, p.t, tb, ta, -1, xb, xa, along, s,
               binary_run().COMPOUND_COMPOSITION, 0, failure);
        EXPECT_EQ(failure, 0);
        EXPECT_EQ(calculation_conditions().S1STATUS % 6, 0);
        EXPECT_LT(std::abs(tb - ta), 0.01f);
        // The two ends must enclose the reaction temperature, not merely lie near it: B keeps its
        // pair above, A its pair below.
        EXPECT_GT(tb, hand.t);
        EXPECT_LT(ta, hand.t);
        EXPECT_NEAR(tb, hand.t, 0.01);
        EXPECT_NEAR(ta, hand.t, 0.01);
        // Each side keeps the phase order of its own pair; FCC_A1, which both share, is second in
        // both.
        EXPECT_NEAR(xb(1), hand.liquid, 5e-4);
        EXPECT_NEAR(xb(2), hand.fcc, 5e-4);
        EXPECT_NEAR(xa(1), hand.bct, 5e-4);
        EXPECT_NEAR(xa(2), hand.fcc, 5e-4);
        // Ten halvings bring 10 K to 10/1024 = 0.0098 K, the first width below 0.01 K; nine would
        // leave 0.0195 K. The limit allows one trial more.
        EXPECT_LE(calls.size(), 11u);
        // Only the three phases of the two pairs, which are all of Pb-Sn.
        for (const Call& c : calls) EXPECT_EQ(c.phase_classes, (std::vector<int>{1, 1, 1}));
        EXPECT_EQ(settings(), before);
        EXPECT_TRUE(switches_clear());
        // The amounts are those of the last trial.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(COMPONENT_AMOUNT(2), calls.back().amount_2);
    }
}

TEST_F(EutecticBracket, TrialsOfOnePhaseOrThatFailEndTheLocation) {
    // The tie lines are calculated before any script is set, so they are real equilibria.
    const Point p = tie_line(462.0f, 0.5);
    const Point b = tie_line(460.0f, 0.5);
    const Point a = tie_line(450.0f, 0.5);
    struct Case {
        const char* what;
        ScriptedResult trial;
        // The two ways of ending are reported apart: a single-phase trial sets failure and leaves
        // the status 0, while a failed calculation leaves failure 0 and shows only in S1STATUS. An
        // interrupt sets neither.
        int failure, status;
    } cases[] = {
        {"one phase", {{{"LIQUID", 0.5, 0.5}, {"BCT_A5", 0, 0, false}, {"FCC_A1", 0, 0, false}}}, 1, 0},
        {"a failed calculation", {{}, 1, 5}, 0, 1},
        {"an interrupt", {{{"LIQUID", 0.5, 0.5}, {"BCT_A5", 0.1, 0.9}, {"FCC_A1", 0.7, 0.3}}, 0, -2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Settings before = settings();
        calls.clear();
        script = [&](const Call&) { return c.trial; };
        float tb = 0, ta = 0;
        CompositionPair xb, xa;
        std::int32_t failure = -1;
        PHTRAN(a.x, a.phases, a.t, b.x, p.x, b.phases, b.t, p.t, tb, ta, -1, xb, xa, false, 10.0f,
               binary_run().COMPOUND_COMPOSITION, 0, failure);
        // The first trial ends the location, so the bracket is still the full interval from B to
        // A.
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(calculation_conditions().S1STATUS, c.status);
        EXPECT_EQ(tb, b.t);
        EXPECT_EQ(ta, a.t);
        EXPECT_EQ(settings(), before);
    }
}

// With P equal to B there is no direction for a step, so the trials halve the temperature at fixed
// composition. Each scripted result has A's pair, which moves A's end up: (460 + 450)/2 = 455,
// then (460 + 455)/2 = 457.5.
TEST_F(EutecticBracket, CoincidentPointsAlongTheBoundaryTakeTheTemperatureForm) {
    const Point b = tie_line(460.0f, 0.5);
    const Point a = tie_line(450.0f, 0.5);
    script = [](const Call&) {
        return ScriptedResult{{{"LIQUID", 0, 0, false}, {"BCT_A5", 0.1, 0.9}, {"FCC_A1", 0.7, 0.3}}};
    };
    calls.clear();
    float tb = 0, ta = 0;
    CompositionPair xb, xa;
    std::int32_t failure = -1;
    // P is B itself: no line to step along.
    PHTRAN(a.x, a.phases, a.t, b.x, b.x, b.phases, b.t, b.t, tb, ta, -1, xb, xa, true, 10.0f,
           binary_run().COMPOUND_COMPOSITION, 0, failure);
    EXPECT_EQ(failure, 0);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_NEAR(calls[0].temperature, 455.0, 1e-4);
    EXPECT_NEAR(calls[1].temperature, 457.5, 1e-4);
    for (const Call& c : calls) EXPECT_EQ(c.amount_2, 0.5);
}

TEST_F(EutecticBracket, TrialsStepOverCompoundsAndAllOnASideKeepTheOther) {
    const Point p = tie_line(462.0f, 0.5);
    const Point b = tie_line(460.0f, 0.5);
    const Point a = tie_line(450.0f, 0.5);
    // Every trial lies on A's side: B's bracket stays B, A's closes on TB.
    script = [](const Call&) {
        return ScriptedResult{{{"LIQUID", 0, 0, false}, {"BCT_A5", 0.1, 0.9}, {"FCC_A1", 0.7, 0.3}}};
    };
    // The overall composition 0.5 is a compound's; moved by a tenth of B's
    // width it meets the second compound and moves again.
    const float width = std::abs(b.x(1) - b.x(2));
    CompoundCompositions compounds;
    compounds(1) = 0.5;
    // Placed 0.0005 beyond the first shifted composition, so it is met without being equal and a
    // second shift is needed: 0.5, then 0.5 + width/10, then 0.5 + 2 width/10.
    compounds(2) = 0.5 + width / 10.0f + 0.0005;
    calls.clear();
    float tb = 0, ta = 0;
    CompositionPair xb, xa;
    std::int32_t failure = -1;
    PHTRAN(a.x, a.phases, a.t, b.x, p.x, b.phases, b.t, p.t, tb, ta, -1, xb, xa, false, 10.0f, compounds, 2, failure);
    EXPECT_EQ(failure, 0);
    // Halving towards B: 5 K, 2.5 K, ... from it, closed at 10/1024 K.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_NEAR(calls[0].amount_2, 0.5 + 2.0 * width / 10.0f, 1e-6);
    // The shift changes both amounts, which must still add up to 1 mol.
    EXPECT_DOUBLE_EQ(calls[0].amount_1, 1.0 - calls[0].amount_2);
    EXPECT_NEAR(calls[0].temperature, 455.0, 1e-4);
    EXPECT_NEAR(calls[1].temperature, 457.5, 1e-4);
    // No trial showed B's pair, so B's temperature and compositions come back exactly as given.
    EXPECT_EQ(tb, b.t);
    EXPECT_EQ(xb(1), b.x(1));
    EXPECT_EQ(xb(2), b.x(2));
    EXPECT_NEAR(ta, 460.0 - 10.0 / 1024.0, 1e-4);
    // A's side takes its compositions from the scripted trials, 0.9 for BCT_A5 and 0.3 for FCC_A1,
    // not from the tie line passed in.
    EXPECT_NEAR(xa(1), 0.9f, 1e-6);
    EXPECT_NEAR(xa(2), 0.3f, 1e-6);
}

}  // namespace
}  // namespace kv::test::binary
