// Phase-set keys, the branch stack and the geometry of the composition
// triangle of the liquidus projection.
#include "mapping/liquidus/liquidus_valleys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "plot/plot_test_support.h"
#include "plot/triangle_frame.h"

using namespace kv;

namespace {

// Checks the building blocks of the liquidus projection: packing phase numbers into one integer
// key, the sort beneath that packing, the stack of valleys still to be followed, and the geometry
// that places and classifies points in the composition triangle. CALCSET sorts through KB07AI
// before it packs, and SETS works on the resulting keys. The stack, the projection settings and
// the system definition are shared state, so tests that change them reset them. H is the height of
// an equilateral triangle of side 1, half the square root of 3.
constexpr double H = 0.8660254037844386;

// ------------------------------------------------------------ keys

TEST(ValleyKeys, CalcsetSortsAndPacksTwoDigitsAPhase) {
    struct Case {
        std::vector<std::int32_t> list, sorted;
        std::int32_t key;
        int status;
    };
    // Each phase takes two decimal digits in ascending order, so 12, 3, 5 gives 3 x 10000 + 5 x
    // 100 + 12 = 30512. A repeated phase is kept, not merged. When no key can be formed the list
    // stays unsorted and the key is 0.
    const Case cases[] = {
        {{12, 3, 5}, {3, 5, 12}, 30512, KEY_FORMED},
        {{7}, {7}, 7, KEY_FORMED},
        {{12, 3, 12}, {3, 12, 12}, 31212, KEY_FORMED},
        {{4, 3, 1, 2}, {1, 2, 3, 4}, 1020304, KEY_FORMED},
        {{99, 99, 99, 99}, {99, 99, 99, 99}, 99999999, KEY_FORMED},
        // Phase numbers of 100 or more, or a fifth phase, cannot be keyed.
        {{100, 1, 2}, {100, 1, 2}, 0, KEY_NOT_FORMED},
        {{0, 1, 2}, {0, 1, 2}, 0, KEY_NOT_FORMED},
        {{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}, 0, KEY_NOT_FORMED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<std::int32_t> list = c.list;
        // The start value -1 makes sure that a key of 0 was written by the call and not merely
        // left over.
        std::int32_t key = -1;
        EXPECT_EQ(CALCSET(key, list.data(), static_cast<std::int32_t>(list.size())), c.status);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(list, c.sorted);
    }
}

TEST(ValleyKeys, AnEmptyListGivesKeyZeroAndTheSortMessage) {
    unit_capture_begin(SCREEN);
    // The key starts at -1 so that the 0 below must come from the call, and the message arrives
    // from KB07AI, which is reached even for a count of 0.
    std::int32_t key = -1, none = 0;
    CALCSET(key, &none, 0);
    EXPECT_EQ(unit_capture_end(SCREEN), "\n\n\n" + std::string(20, ' ') + " ***KB07AI***NO NUMBERS TO BE SORTED ** \n");
    EXPECT_EQ(key, 0);
}

TEST(ValleyKeys, CalcsetIsTheSameInEveryOrder) {
    const std::pair<std::vector<std::int32_t>, std::int32_t> cases[] = {{{2, 5, 7}, 20507}, {{3, 12, 12}, 31212}};
    for (const auto& [sorted, code] : cases) {
        // The permutations start from the sorted order, because next_permutation returns false
        // only on wrapping back to it. The repeated 12 gives three distinct orders instead of six.
        std::vector<std::int32_t> phases = sorted;
        do {
            // CALCSET sorts in place, so it gets a copy. Sorting phases itself would throw it back
            // to the first order each time and the loop would not end.
            std::vector<std::int32_t> list = phases;
            std::int32_t key = 0;
            CALCSET(key, list.data(), 3);
            EXPECT_EQ(key, code);
            EXPECT_EQ(list, sorted);
        } while (std::next_permutation(phases.begin(), phases.end()));
    }
}

// The sort against a stable sort of (value, old position) pairs: short
// lists (insertion only) and long ones (split into segments), with ties.
TEST(IntegerSort, AscendingStableWithTheOldPositions) {
    std::vector<std::vector<std::int32_t>> lists = {
        {5, 3, 5, 1, 3, 9, 0, 5, -2, 3, 7, 7, 1, 5, 3, 2, 8, 5, 0, 3},  // 20 values, ties
        {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},                  // all equal
        {9, 8, 7, 6, 5, 4, 3, 2, 1},
    };
    std::vector<std::int32_t> many;
    std::uint32_t r = 12345;
    for (int k = 0; k < 500; ++k) {
        // A fixed seed and unsigned wraparound give the same 500 values in every run. Only 37
        // different values are possible, so ties are certain.
        r = r * 1103515245u + 12345u;
        many.push_back(static_cast<std::int32_t>((r >> 16) % 37));
    }
    lists.push_back(many);
    for (const std::vector<std::int32_t>& values : lists) {
        SCOPED_TRACE(values.size());
        std::vector<std::pair<std::int32_t, std::int32_t>> expected;
        for (std::size_t i = 0; i < values.size(); ++i)
            expected.emplace_back(values[i], static_cast<std::int32_t>(i + 1));
        // The comparison looks at the value alone, which leaves equal values in order of their old
        // positions. That is the order KB07AI must reproduce in its index.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::int32_t> sorted = values, index(values.size(), 0);
        KB07AI(sorted.data(), static_cast<std::int32_t>(sorted.size()), index.data());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(sorted[i], expected[i].first) << i;
            EXPECT_EQ(index[i], expected[i].second) << i;
            // Old positions count from 1, hence the subtraction. This ties the index to the
            // original list independently of the expected pairs.
            EXPECT_EQ(values[static_cast<std::size_t>(index[i] - 1)], sorted[i]) << i;
        }
        std::vector<std::int32_t> permutation = index;
        // Sorted, the index must read 1, 2, 3 and so on, which shows that no position is lost or
        // used twice.
        std::sort(permutation.begin(), permutation.end());
        for (std::size_t i = 0; i < permutation.size(); ++i) EXPECT_EQ(permutation[i], static_cast<std::int32_t>(i + 1));
    }
}

TEST(IntegerSort, OneValueStaysAndNoneWritesTheMessage) {
    std::int32_t value = 42, index = 0;
    KB07AI(&value, 1, &index);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(index, 1);
    unit_capture_begin(SCREEN);
    // The marker -5 and the old value 42 must both survive, since an empty sort writes its message
    // and touches neither array.
    index = -5;
    KB07AI(&value, 0, &index);
    EXPECT_EQ(unit_capture_end(SCREEN), "\n\n\n" + std::string(20, ' ') + " ***KB07AI***NO NUMBERS TO BE SORTED ** \n");
    EXPECT_EQ(value, 42);
    EXPECT_EQ(index, -5);
}

TEST(ValleyKeys, PhaseCountsAndDecoding) {
    EXPECT_EQ(key_phase_count(7), 1);
    EXPECT_EQ(key_phase_count(99), 1);
    // The count rises with each further pair of digits: 99 is still one phase, and 100 already
    // needs a second group. A key of 0 holds no phase.
    EXPECT_EQ(key_phase_count(100), 2);
    EXPECT_EQ(key_phase_count(9999), 2);
    EXPECT_EQ(key_phase_count(10101), 3);
    EXPECT_EQ(key_phase_count(999999), 3);
    EXPECT_EQ(key_phase_count(1020304), 4);
    EXPECT_EQ(key_phase_count(0), 0);
    // Single-digit phases read back, and a missing leading group is 0.
    std::int32_t p[4] = {};
    key_phases(10203, 3, p);
    EXPECT_EQ((std::vector<std::int32_t>(p, p + 3)), (std::vector<std::int32_t>{1, 2, 3}));
    key_phases(1020304, 4, p);
    EXPECT_EQ((std::vector<std::int32_t>(p, p + 4)), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Groups are taken from the right, so asking for four phases of a three-phase key fills the
    // first place with 0 and leaves 3, 5, 12 behind it.
    key_phases(30512, 4, p);
    EXPECT_EQ((std::vector<std::int32_t>(p, p + 4)), (std::vector<std::int32_t>{0, 3, 5, 12}));
}

TEST(ValleyKeys, SetsMeetingAtAnInvariantPoint) {
    // L = 1, A = 2, B = 3, C = 4: the valley L + A + B, past the point A + B + C.
    ValleyKeys keys{};
    keys(1) = 10203;
    keys(2) = 20304;
    std::int32_t invariant = 0, last = 0, other = 0;
    // The two keys together hold phases 1 to 4, which become the invariant 1020304. The new phase
    // 4 paired with the liquid and each solid in turn gives 10204 and 10304, the two further
    // valleys leaving the point.
    SETS(1, keys, invariant, last, other);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(keys(3), 10204);
    EXPECT_EQ(keys(4), 10304);
    EXPECT_EQ(invariant, 1020304);
    EXPECT_EQ(other, 2);

    // The usual case: one solid kept, one new (L + A + C found past the point).
    keys(2) = 10204;
    SETS(1, keys, invariant, last, other);
    EXPECT_EQ(last, 4);
    // The set found past the point is already one of the two new valleys, so it appears again as
    // key 3.
    EXPECT_EQ(keys(3), keys(2));
    EXPECT_EQ(keys(4), 10304);
    EXPECT_EQ(invariant, 1020304);
    EXPECT_EQ(other, 2);

    // No new set (the solids of the valley alone): nothing is written.
    keys(2) = 203;
    // Phases 2 and 3 both belong to the valley already, so no fourth phase exists and last falls
    // back to 2. The markers of -1 show that the other outputs are left alone.
    invariant = other = -1;
    SETS(1, keys, invariant, last, other);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(invariant, -1);
    EXPECT_EQ(other, -1);
}

// ------------------------------------------------------------ branch stack

class BranchStack : public ::testing::Test {
protected:
    // The stack lives in one shared object, so each test has to start and end with it reset. The
    // teardown also clears the hooks that the screen captures use.
    void SetUp() override { reset_mod_itr16(); }
    void TearDown() override {
        reset_mod_itr16();
        unit_test_hooks_clear();
    }
    /// The branch record of valley KEY at temperature T.
    static void record(float key, float t = 490.0f) {
        // Value 1 is the key and value 8 the temperature, the two that the tests vary most. Keys
        // are held as floats, and three-phase keys of at most six digits are exact there.
        const float values[MOD_ITR16::BRANCH_VALUES] = {key, 0.3f, 0.3f, 1.0f, 0.0f, 0.0f, 1.0f, t, 0.5f, 0.0f, 0.0f};
        for (std::size_t j = 1; j <= MOD_ITR16::BRANCH_VALUES; ++j) mod_itr16().BRANCH(j) = values[j - 1];
    }
    static void push() { MHRSTACK(1); }
    // A pop copies the stored record over the current BRANCH, so anything in it that has not been
    // pushed is lost.
    static float pop() {
        MHRSTACK(-1);
        return mod_itr16().BRANCH(1);
    }
    static const MOD_ITR16& m() { return mod_itr16(); }
};

TEST_F(BranchStack, ARecordIsStoredOnceEvenAfterItWasTaken) {
    record(10203);
    push();
    push();
    EXPECT_EQ(m().STACK_TOTAL, 1);
    EXPECT_EQ(m().STACK_LIVE, 1);
    EXPECT_EQ(pop(), 10203.0f);
    EXPECT_EQ(m().STACK_LIVE, 0);
    EXPECT_EQ(m().STACK_FLAG(1), 0.0f);
    // Taking a record clears its live flag but keeps its slot. The repeated push still finds it
    // there, which keeps a valley that was already followed from being followed again.
    push();
    EXPECT_EQ(m().STACK_TOTAL, 1);
    EXPECT_EQ(m().STACK_LIVE, 0);
}

TEST_F(BranchStack, ValuesMatchWithinOnePercentAndZerosWithinAThousandth) {
    // Value V stored as STORED, pushed again as PUSHED: relative to a value
    // that is not 0, absolute where the value pushed is 0.
    struct Case {
        std::size_t value;
        float stored, pushed;
        bool same;
    };
    // The comparison is not symmetric. A stored 0.0005 matches a pushed 0 by the absolute limit,
    // but a stored 0 does not match a pushed 0.0005, because the difference is then the whole of
    // the pushed value.
    const Case cases[] = {
        {2, 0.3f, 0.3f * 1.005f, true},  {2, 0.3f, 0.3f * 1.02f, false},  {8, 490.0f, 490.0f * 0.995f, true},
        {8, 490.0f, 490.0f * 0.98f, false}, {10, 0.0005f, 0.0f, true},     {10, 0.002f, 0.0f, false},
        {10, 0.0f, 0.0005f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.stored << " " << c.pushed);
        reset_mod_itr16();
        record(10203);
        mod_itr16().BRANCH(c.value) = c.stored;
        push();
        mod_itr16().BRANCH(c.value) = c.pushed;
        // The question has to be asked before the push, since a new record would be stored by it
        // and then always be found.
        EXPECT_EQ(branch_record_stored(), c.same);
        push();
        EXPECT_EQ(m().STACK_TOTAL, c.same ? 1 : 2);
    }
}

TEST_F(BranchStack, PopsTakeTheLastLiveSlot) {
    // Valleys at 300, 400 and 500 K (keys within 1 % of each other).
    const float valleys[3][2] = {{10203.0f, 300.0f}, {10204.0f, 400.0f}, {10304.0f, 500.0f}};
    for (const auto& v : valleys) {
        record(v[0], v[1]);
        push();
    }
    EXPECT_EQ(pop(), 10304.0f);
    EXPECT_EQ(pop(), 10204.0f);
    // The new record goes into a fourth slot and does not reuse one of the two already taken.
    // After it is popped, the search passes back over those two to the first valley.
    record(20304, 600.0f);
    push();
    EXPECT_EQ(pop(), 20304.0f);
    EXPECT_EQ(pop(), 10203.0f);
    // Nothing live: the record and the counts stay.
    EXPECT_EQ(pop(), 10203.0f);
    EXPECT_EQ(m().BRANCH(8), 300.0f);
    EXPECT_EQ(m().STACK_TOTAL, 4);
    EXPECT_EQ(m().STACK_LIVE, 0);
}

TEST_F(BranchStack, BadDirectionsAndAFullStackChangeNothing) {
    record(10203);
    unit_capture_begin(SCREEN);
    MHRSTACK(0);
    EXPECT_EQ(unit_capture_end(SCREEN), " Error in call to Stack, abs(irw).ne.1\n");
    EXPECT_EQ(m().STACK_TOTAL, 0);

    for (int k = 1; k <= MOD_ITR16::MAX_BRANCHES; ++k) {
        // The temperature grows by 3 percent each time, beyond the 1 percent match, so the same
        // key fills every slot without being taken for a duplicate.
        record(10203, 100.0f * std::pow(1.03f, static_cast<float>(k)));
        push();
    }
    ASSERT_EQ(m().STACK_TOTAL, MOD_ITR16::MAX_BRANCHES);
    // The first stored temperature is 103, so 50 is a new record and really meets the full stack
    // instead of being dropped as already known.
    record(10203, 50.0f);
    unit_capture_begin(SCREEN);
    push();
    EXPECT_EQ(unit_capture_end(SCREEN), " Branch stack full: the valley is not stored\n");
    EXPECT_EQ(m().STACK_TOTAL, MOD_ITR16::MAX_BRANCHES);
    EXPECT_EQ(m().STACK_LIVE, MOD_ITR16::MAX_BRANCHES);
}

TEST(LiquidusProjectionRun, TheResetGivesTheDefaults) {
    MOD_ITR16& m = mod_itr16();
    // Several fields are first moved away from their defaults, so that the checks after the reset
    // cannot pass on untouched values.
    m.SMALLEST_STEP = 1.0;
    m.PASS_LIMIT = 3;
    m.SADDLE_COUNT = 4;
    m.INVARIANT_COUNT = 5;
    m.STACK_TOTAL = m.STACK_LIVE = 6;
    m.BRANCH(9) = 1.0f;
    reset_mod_itr16();
    EXPECT_EQ(m.EDGE_TOLERANCE, 0.0005f);
    EXPECT_EQ(m.SADDLE_TOLERANCE, 0.02f);
    EXPECT_EQ(m.COINCIDENCE_TOLERANCE, 0.01f);
    EXPECT_EQ(m.SMALLEST_STEP, 1e-6);
    // The step factor is the square root of 10, so two changes of step make one power of ten.
    EXPECT_DOUBLE_EQ(m.STEP_FACTOR * m.STEP_FACTOR, 10.0);
    EXPECT_EQ(m.PASS_LIMIT, 50);
    EXPECT_EQ(m.DEBUG, 0);
    EXPECT_EQ(m.POLYMORPHS, 1);
    EXPECT_EQ(m.SADDLE_COUNT + m.INVARIANT_COUNT + m.STACK_TOTAL + m.STACK_LIVE, 0);
    EXPECT_EQ(m.BRANCH(9), 0.0f);
}

// ------------------------------------------------------------ triangle geometry

Array1<float, 4> four(float a, float b, float c, float d) {
    Array1<float, 4> v{};
    v(1) = a;
    v(2) = b;
    v(3) = c;
    v(4) = d;
    return v;
}

TEST(TriangleGeometry, BarycentricCoordinates) {
    struct Case {
        const char* what;
        Array1<float, 4> x, y;
        float l1, l2, l3;
    };
    // Points 1 to 3 are the corners and point 4 is the one to be expressed. For (2, 0) the weights
    // are -1, 2 and 0, since 2 x 1 gives the x of 2, and a negative weight marks a point outside.
    // Corners on one line have no unique weights, and the fixed result 0.8, 0.8, -0.6 is expected
    // for them.
    const Case cases[] = {
        {"point 1", four(0, 4, 1, 0), four(0, 1, 3, 0), 1, 0, 0},
        {"centroid", four(0, 3, 0, 1), four(0, 0, 3, 1), 1.0f / 3, 1.0f / 3, 1.0f / 3},
        {"collinear", four(0, 1, 2, 5), four(0, 1, 2, 7), 0.8f, 0.8f, -0.6f},
        {"outside", four(0, 1, 0, 2), four(0, 0, 1, 0), -1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array1<float, 3> l{};
        PROP3(c.x, c.y, l);
        EXPECT_NEAR(l(1), c.l1, 1e-6);
        EXPECT_NEAR(l(2), c.l2, 1e-6);
        EXPECT_NEAR(l(3), c.l3, 1e-6);
    }
    // The weights give point 4 back.
    const Array1<float, 4> x = four(12, 112, 62, 40), y = four(12, 12, 98.6f, 70);
    Array1<float, 3> l{};
    PROP3(x, y, l);
    EXPECT_NEAR(l(1) * x(1) + l(2) * x(2) + l(3) * x(3), 40.0, 1e-4);
    EXPECT_NEAR(l(1) * y(1) + l(2) * y(2) + l(3) * y(3), 70.0, 1e-4);
    EXPECT_NEAR(l(1) + l(2) + l(3), 1.0, 1e-6);
}

TEST(TriangleGeometry, AcrossTheTieLineOfTheSolids) {
    struct Case {
        const char* what;
        double x[3], y[3];
        int liquid;
        double x5, y10;
    };
    // The liquid is mirrored across the line through the two solids, and the centroid of the new
    // triangle is returned. In the first case that is x = 1.0 / 3 and y = 0.4 / 3.
    const Case cases[] = {
        // Solids on y = 0.2: the liquid at (0.3, 0.4) mirrors to (0.3, 0.0).
        {"horizontal", {0.3, 0.1, 0.6}, {0.4, 0.2, 0.2}, 1, (0.3 + 0.1 + 0.6) / 3, (0.0 + 0.2 + 0.2) / 3},
        // Solids on x = 0.5: (0.2, 0.3) mirrors to (0.8, 0.3).
        {"vertical", {0.5, 0.5, 0.2}, {0.1, 0.7, 0.3}, 3, (0.5 + 0.5 + 0.8) / 3, (0.1 + 0.7 + 0.3) / 3},
        // Solids on y = x: (0.2, 0.6) mirrors to (0.6, 0.2).
        {"sloped", {0.0, 0.2, 1.0}, {0.0, 0.6, 1.0}, 2, (0.0 + 0.6 + 1.0) / 3, (0.0 + 0.2 + 1.0) / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array1<double, 10> p{};
        for (std::size_t i = 1; i <= 3; ++i) {
            // The x values occupy places 1 to 3 and the y values places 6 to 8. The result goes to
            // 5 and 10, while 4 and 9 must stay untouched.
            p(i) = c.x[i - 1];
            p(i + 5) = c.y[i - 1];
        }
        ACROSS(p, c.liquid);
        EXPECT_NEAR(p(5), c.x5, 1e-15);
        EXPECT_NEAR(p(10), c.y10, 1e-15);
        EXPECT_EQ(p(4), 0.0);
        EXPECT_EQ(p(9), 0.0);
    }
    EXPECT_NEAR(cases[0].x5, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(cases[0].y10, 0.4 / 3.0, 1e-15);
}

TEST(TriangleGeometry, PositionsInMoleAndMassFractions) {
    SYSTEM_DEFINITION& sd = system_definition();
    sd.NUMBER_OF_COMPONENTS = 3;
    const float x = 0.2f, y = 0.3f;
    float mx = 0, my = 0, X = 0, Y = 0;
    CNVRT(x, y, mx, my);
    // The x axis of the drawing runs against the first fraction: 112 - 100 x 0.35 = 77, and the
    // height is 12 + 25.98 = 37.98.
    EXPECT_NEAR(mx, 112 - 100 * (0.2 + 0.3 / 2), 1e-4);
    EXPECT_NEAR(my, 12 + 86.60254 * 0.3, 1e-4);
    // Flag 0 keeps mole fractions, so the result must equal that of CNVRT exactly and not just
    // closely.
    MCNVRT(0, x, y, X, Y);
    EXPECT_EQ(X, mx);
    EXPECT_EQ(Y, my);
    // Equal molar masses: the mole fractions.
    for (std::size_t c = 1; c <= 3; ++c) sd.COMPONENT_MOLAR_MASS(c) = 0.05;
    MCNVRT(1, x, y, X, Y);
    EXPECT_NEAR(X, mx, 1e-4);
    EXPECT_NEAR(Y, my, 1e-4);
    // 10, 20 and 30 g/mol: the mass fractions 0.002 / 0.023 and 0.006 / 0.023.
    sd.COMPONENT_MOLAR_MASS(1) = 0.01;
    sd.COMPONENT_MOLAR_MASS(2) = 0.02;
    sd.COMPONENT_MOLAR_MASS(3) = 0.03;
    MCNVRT(1, x, y, X, Y);
    const double a = 0.002 / 0.023, b = 0.006 / 0.023;
    EXPECT_NEAR(X, 112 - 100 * (a + b / 2), 1e-4);
    EXPECT_NEAR(Y, 12 + 100 * H * b, 1e-4);
    EXPECT_EQ(x, 0.2f);  // the inputs stay
    // The molar masses and the component count are shared with the rest of the program and must
    // not reach later tests.
    reset_system_definition();
}

TEST(TriangleGeometry, InvariantKindsAndValleyDirections) {
    struct Case {
        const char* what;
        float l1, l2, l3;
        int kind, d12, d13, d23;
    };
    // The kind is one more than the number of negative weights: none gives 1, one gives 2, two
    // give 3. The collinear weights from PROP3 therefore count as kind 2. A weight of exactly 0
    // keeps kind 1 but not the directions of a eutectic, so the directions cannot be derived from
    // the kind alone.
    const Case cases[] = {
        // Inside the triangle of the solids: every valley rises from the point.
        {"eutectic", 0.3f, 0.3f, 0.4f, 1, 1, 1, 1},
        // Beyond the side of solids 1 and 2: that valley goes down.
        {"transition reaction", 0.6f, 0.6f, -0.2f, 2, -1, 1, 1},
        // In the corner region of solid 1: one valley rises.
        {"peritectic", 1.4f, -0.2f, -0.2f, 3, -1, -1, 1},
        {"degenerate triangle", 0.8f, 0.8f, -0.6f, 2, -1, 1, 1},
        {"on a side (0 is not negative)", 0.5f, 0.5f, 0.0f, 1, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array1<float, 3> l{};
        l(1) = c.l1;
        l(2) = c.l2;
        l(3) = c.l3;
        Array1<int, 3> d{};
        EXPECT_EQ(invariant_kind(l, d), c.kind);
        EXPECT_EQ(d(1), c.d12);
        EXPECT_EQ(d(2), c.d13);
        EXPECT_EQ(d(3), c.d23);
    }
}

class CursorComposition : public kv::test::PlotTest {};

TEST_F(CursorComposition, TheCompositionAtThePickSumsToOne) {
    // The page, the plotting space and the map have to be set before a pick, because the cursor
    // position is given in the map's units.
    PAPER();
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
    // The terminal check is replaced by one that answers yes, and the picks come from the fed
    // text, each line holding a key and a position.
    set_keyboard_terminal_check([] { return true; });
    unit_feed_input(KEYBOARD, "K 62 40.8675\nQ 5 5\n");
    char key = ' ';
    Array1<float, 3> c{};
    GETCOM(key, c);
    EXPECT_EQ(key, 'K');
    // The first pick is the centroid: x = (12 + 112 + 62) / 3 = 62 and y = 12 + 86.6025 / 3 =
    // 40.8675.
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_NEAR(c(i), 1.0 / 3.0, 1e-5);
    // Outside the triangle, below its left corner: the lower-left fraction above 1.
    GETCOM(key, c);
    EXPECT_EQ(key, 'Q');
    // For the pick at (5, 5) the second fraction is -7 / 86.6 = -0.081 and the first 1.07 + 0.040
    // = 1.110. Neither is clamped to the range 0 to 1, and the third, about -0.030, still closes
    // the sum to 1.
    EXPECT_NEAR(c(2), (5.0 - 12.0) / (100 * H), 1e-5);
    EXPECT_NEAR(c(1), (112.0 - 5.0) / 100.0 - c(2) / 2, 1e-5);
    EXPECT_LT(c(2), 0.0f);
    EXPECT_FLOAT_EQ(c(1) + c(2) + c(3), 1.0f);
}

}  // namespace
