// The starts of a section's calculations narrowed to the phases expected
// at the point, and the test of a probe's phases against the expected ones.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mapping/ternary/section_probes.h"

namespace kv::test {
namespace {

SectionProbe probe(std::vector<std::int32_t> phases) {
    SectionProbe p;
    p.computed = p.ok = true;
    p.nph = static_cast<std::int32_t>(phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k) p.phases[k] = phases[k];
    return p;
}

// Phases 1 and 2 are two composition sets of one phase (FCC#1, FCC#2),
// phase 3 another (LIQUID), phase 4 a third (BCC).
bool named_alike(std::int32_t p, std::int32_t q) {
    const auto name = [](std::int32_t k) { return k == 1 || k == 2 ? 1 : k; };
    return p >= 1 && q >= 1 && name(p) == name(q);
}

TEST(SectionProbeStarts, APhaseSetIsHeldExactlyOrWithinALargerOne) {
    struct Case {
        std::vector<std::int32_t> probe;
        ExpectedPhases expected;
        bool contains, holds;
    };
    const Case cases[] = {
        {{3, 4}, {2, {4, 3, 0}}, true, true},      // any order
        {{3, 4, 1}, {2, {4, 3, 0}}, true, false},  // within a tie-triangle
        {{3}, {2, {3, 4, 0}}, false, false},       // one short
        {{3, 4}, {1, {3, 0, 0}}, true, false},
        {{2, 3}, {2, {1, 3, 0}}, true, true},      // a composition set by its name
        {{1, 3}, {2, {1, 2, 0}}, false, false},    // two sets need two phases of the name
        {{1, 2, 3}, {2, {2, 1, 0}}, true, false},
        {{3, 4}, {0, {0, 0, 0}}, true, false},
    };
    for (const Case& c : cases) {
        const SectionProbe p = probe(c.probe);
        std::string at = "probe";
        for (std::int32_t k : c.probe) at += " " + std::to_string(k);
        EXPECT_EQ(contains_phases(p, c.expected, named_alike), c.contains) << at;
        EXPECT_EQ(holds_phases(p, c.expected, named_alike), c.holds) << at;
    }
    SectionProbe failed = probe({3, 4});
    failed.ok = false;
    EXPECT_FALSE(contains_phases(failed, {1, {3, 0, 0}}, named_alike));
}

TEST(SectionProbeStarts, NarrowingTakesOutWholePhasesAndKeepsTheOthersAsTheyAre) {
    // Species phase by phase: FCC#1 two (a sublattice phase's constituents),
    // FCC#2 two, LIQUID three, BCC one. Each kept phase keeps its amounts
    // exactly, so its constitution (site fractions included) is unchanged.
    const std::array<std::int32_t, 4> layout{2, 2, 3, 1};
    const std::vector<double> start{0.30, 0.10, 0.0, 0.0, 0.20, 0.15, 0.05, 0.20};
    struct Case {
        ExpectedPhases expected;
        bool narrowed;
        std::vector<double> after;
    };
    const Case cases[] = {
        // The tie-line FCC + LIQUID of a start FCC + LIQUID + BCC.
        {{2, {3, 1, 0}}, true, {0.30, 0.10, 0.0, 0.0, 0.20, 0.15, 0.05, 0.0}},
        // LIQUID alone.
        {{1, {3, 0, 0}}, true, {0.0, 0.0, 0.0, 0.0, 0.20, 0.15, 0.05, 0.0}},
        // FCC by the name of its empty second set: the first set is kept.
        {{1, {2, 0, 0}}, true, {0.30, 0.10, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
        // Everything held is expected: nothing to take out.
        {{3, {1, 3, 4}}, false, start},
        // An expected phase of another name holds nothing: no start of it.
        {{2, {3, 5, 0}}, false, start},
        {{0, {0, 0, 0}}, false, start},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<double> amounts = start;
        std::vector<double> also = start;
        for (double& v : also) v *= 2.0;
        EXPECT_EQ(narrow_to_phases(layout, c.expected, named_alike, amounts, also), c.narrowed) << "case " << n;
        EXPECT_EQ(amounts, c.after) << "case " << n;
        for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(also[i], 2.0 * c.after[i]) << "case " << n << " " << i;
        ++n;
    }
}

TEST(SectionProbeStarts, ASecondListCountsAsHeldAndTheListsMustFitTheLayout) {
    // FCC#1 one species, FCC#2 two, LIQUID one. LIQUID holds nothing in
    // the first list, something in the second: it is taken out of both.
    const std::array<std::int32_t, 3> layout{1, 2, 1};
    std::vector<double> amounts{0.5, 0.0, 0.0, 0.0};
    std::vector<double> also{0.5, 0.0, 0.0, 0.1};
    const ExpectedPhases fcc{1, {1, 0, 0}};
    ASSERT_TRUE(narrow_to_phases(layout, fcc, named_alike, amounts, also));
    EXPECT_EQ(amounts, (std::vector<double>{0.5, 0.0, 0.0, 0.0}));
    EXPECT_EQ(also, (std::vector<double>{0.5, 0.0, 0.0, 0.0}));
    std::vector<double> short_list{0.5, 0.2, 0.1};
    EXPECT_FALSE(narrow_to_phases(layout, fcc, named_alike, short_list, {}));
    EXPECT_EQ(short_list, (std::vector<double>{0.5, 0.2, 0.1}));
    std::vector<double> full{0.5, 0.2, 0.1, 0.3};
    std::vector<double> wrong{0.5, 0.2};
    EXPECT_FALSE(narrow_to_phases(layout, fcc, named_alike, full, wrong));
    // Without a second list the first decides alone; both composition sets
    // of the expected name are kept.
    EXPECT_TRUE(narrow_to_phases(layout, fcc, named_alike, full, {}));
    EXPECT_EQ(full, (std::vector<double>{0.5, 0.2, 0.1, 0.0}));
}

}  // namespace
}  // namespace kv::test
