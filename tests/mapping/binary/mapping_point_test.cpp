// The calculation at a binary mapping point: the phases present with their
// compositions against the common tangent worked by hand, the report lines
// by print level, mass fractions, and the rules that reduce a result phase
// list to one or two phases.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mapping/binary/binary_run.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/binary_calculation_support.h"

namespace kv::test::binary {
namespace {

/// The numbers after TEXT on LINE.
std::vector<double> numbers_after(const std::string& line, const std::string& text) {
    // The search takes the first occurrence of the text, and reading starts right behind it, so a
    // number before or inside the text is never picked up.
    const std::size_t at = line.find(text);
    // A line without the text gives an empty list, which a comparison with expected values reports
    // as a plain mismatch.
    if (at == std::string::npos) return {};
    std::istringstream in(line.substr(at + text.size()));
    std::vector<double> values;
    // Reading ends at the first word that is not a number or at the end of the line. The tests
    // compare the whole list, so a missing or an extra number fails too.
    for (double v; in >> v;) values.push_back(v);
    return values;
}

/// All that BMCALC returns; the number of phases -7 until it is set.
struct Lists {
    std::int32_t phases = -7;
    PointPhases list;
    PointCompositions x;
};
// The lists start from their defaults on each call, so a count still at -7 afterwards shows that
// BMCALC returned without setting it.
Lists calculate() {
    Lists p;
    BMCALC(p.phases, p.list, p.x);
    return p;
}

using MappingPoint = BinaryTest;

TEST_F(MappingPoint, PbSnAt500KIsLiquidAndFccOnTheirCommonTangent) {
    load_pbsn(500.0, 0.3);
    const Lists p = calculate();
    ASSERT_EQ(calculation_conditions().S1STATUS % 6, 0);
    ASSERT_EQ(p.phases, 2);
    EXPECT_EQ(ACT_PHASE_NAME(p.list(1)), "LIQUID");
    EXPECT_EQ(ACT_PHASE_NAME(p.list(2)), "FCC_A1");
    EXPECT_LT(p.list(1), p.list(2));
    // The pair comes back in the order of the phases passed, FCC first, while the result list
    // holds the liquid first; the comparisons below therefore cross over.
    const auto [x_fcc, x_liquid] = common_tangent(FCC_PHASE, LIQUID_PHASE, 500.0, 0.2, 0.55);
    EXPECT_NEAR(x_liquid, 0.558951, 1e-6);
    EXPECT_NEAR(x_fcc, 0.206977, 1e-6);
    EXPECT_NEAR(p.x(1), x_liquid, 2e-6);
    EXPECT_NEAR(p.x(2), x_fcc, 2e-6);
    // Two phases fill slots 1 and 2; the third slot must read zero in both lists.
    EXPECT_EQ(p.x(3), 0.0f);
    EXPECT_EQ(p.list(3), 0);
    EXPECT_EQ(COMPONENT_AMOUNT(1), 0.7);
    EXPECT_EQ(COMPONENT_AMOUNT(2), 0.3);
}

TEST_F(MappingPoint, AGoodPointIsReportedFromPrintLevelMinusTwo) {
    // The two levels lie on either side of the threshold: -3 is silent, -2 writes the report.
    for (const int level : {-3, -2}) {
        SCOPED_TRACE(level);
        load_pbsn(500.0, 0.3);
        // The preparation keeps a print level of its own only with screen
        // output on; the calculation's own screen lines are not the report.
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        unit_capture_begin(SCREEN);
        calculation_conditions().PRINT_LEVEL = level;
        capture_listing();
        calculate();
        unit_capture_end(SCREEN);
        // Screen output and print level are put back before the branch on the level, so the early
        // continue cannot skip it.
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        calculation_conditions().PRINT_LEVEL = -2;
        const std::vector<std::string> lines = listing_lines();
        if (level == -3) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(numbers_after(lines[0], " OK at point with temperature ="), std::vector<double>{500.0});
        EXPECT_EQ(numbers_after(lines[1], " Component amounts: "), (std::vector<double>{0.7, 0.3}));
        EXPECT_EQ(numbers_after(lines[2], " Phase classifications: "), (std::vector<double>{1, 1, 1}));
        // One flag for each phase in list order: the liquid is first and FCC third, with the
        // absent phase between them as 0.
        EXPECT_EQ(numbers_after(lines[3], " Phases present at solution: "), (std::vector<double>{1, 0, 1}));
        EXPECT_EQ(numbers_after(lines[4], " Inform value = "), std::vector<double>{0});
        EXPECT_EQ(lines[5], "  ");
    }
}

TEST_F(MappingPoint, AFailedPointIsReportedAtAnyLevelAndSetsNoPhases) {
    for (const int level : {-3, -2}) {
        SCOPED_TRACE(level);
        load_pbsn(500.0, 0.3);
        calculation_conditions().PRINT_LEVEL = level;
        // The script stands in for the calculation: no result phases, status 1 and inform value
        // 17, which must turn up in the report.
        script = [](const Call&) { return ScriptedResult{{}, 1, 17}; };
        capture_listing();
        const Lists p = calculate();
        const std::vector<std::string> lines = listing_lines();
        EXPECT_EQ(p.phases, -7);
        // One line fewer than for a good point, as the line of phases present is left out.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(numbers_after(lines[0], " Failed at point with temperature ="), std::vector<double>{500.0});
        EXPECT_EQ(numbers_after(lines[1], " Component amounts: "), (std::vector<double>{0.7, 0.3}));
        EXPECT_EQ(numbers_after(lines[2], " Phase classifications: "), (std::vector<double>{1, 1, 1}));
        EXPECT_EQ(numbers_after(lines[3], " Inform value = "), std::vector<double>{17});
        EXPECT_EQ(lines[4], "  ");
    }
}

TEST_F(MappingPoint, AnInterruptedPointWritesNothingAndKeepsTheAmounts) {
    load_pbsn(500.0, 0.3);
    // Status 0 and a present phase would pass for a good result; the inform value -2 alone marks
    // the interrupt.
    script = [](const Call&) { return ScriptedResult{{{"LIQUID", 0.5, 0.5}}, 0, -2}; };
    capture_listing();
    const Lists p = calculate();
    EXPECT_TRUE(listing_lines().empty());
    EXPECT_EQ(p.phases, -7);
    EXPECT_EQ(COMPONENT_AMOUNT(1), 0.7);
    EXPECT_EQ(COMPONENT_AMOUNT(2), 0.3);
}

TEST_F(MappingPoint, MassFractionsAreCalculatedAsMoleFractionsAndReportedInMass) {
    // M1 = 2 M2: w = 0.5, 0.5 is x(B) = 2/3, between AB and the liquid at 800 K.
    load_ab(800.0, 0.5);
    BINARY_RUN& run = binary_run();
    run.COMPOSITION_UNIT = MASS_FRACTION_UNIT;
    // Per kilogram this is 0.5 / 0.02 = 25 mol of the first and 0.5 / 0.01 = 50 mol of the second
    // component, hence 1/3 and 2/3 below.
    run.MOLAR_MASS_1 = 0.02;
    run.MOLAR_MASS_2 = 0.01;
    capture_listing();
    const Lists p = calculate();
    const std::vector<std::string> lines = listing_lines();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].amount_1, 1.0 / 3.0, 1e-7);
    EXPECT_NEAR(calls[0].amount_2, 2.0 / 3.0, 1e-7);
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<double> shown = numbers_after(lines[1], " Component amounts: ");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], 1.0 / 3.0, 1e-7);
    EXPECT_NEAR(shown[1], 2.0 / 3.0, 1e-7);
    // The calculation and the listing see mole fractions, but the stored amounts must be the mass
    // fractions again once the call returns.
    EXPECT_EQ(COMPONENT_AMOUNT(1), 0.5);
    EXPECT_EQ(COMPONENT_AMOUNT(2), 0.5);
    // The liquid of the A side's mirror, x(B) = 1 - x(A side), and AB at
    // x = 0.5, each as the mass fraction of B.
    ASSERT_EQ(p.phases, 2);
    EXPECT_EQ(ACT_PHASE_NAME(p.list(1)), "IDEAL");
    EXPECT_EQ(ACT_PHASE_NAME(p.list(2)), "AB");
    const double x = 1.0 - ab_liquidus(800.0);
    EXPECT_NEAR(p.x(1), x * 0.01 / (x * 0.01 + (1 - x) * 0.02), 1e-5);
    // 0.5 * 0.01 / (0.5 * 0.01 + 0.5 * 0.02) = 1/3.
    EXPECT_NEAR(p.x(2), 1.0 / 3.0, 1e-6);
}

TEST_F(MappingPoint, AResultListComesDownToOneOrTwoPhases) {
    // Each phase is given by its amounts of the two components, and its expected composition is
    // the second over their sum: 0.3 and 0.5 give 0.5 / 0.8 = 0.625. Positions count from 1 in the
    // scripted list and stay in its order. Copies of one name merge at 5e-5 apart but not at 2e-4.
    // Merging comes before the choice by size: in the case of a third copy, the second A is larger
    // than B, yet B is the one returned.
    struct Case {
        const char* what;
        std::vector<ScriptedPhase> phases;
        int count;
        std::vector<int> positions;
        std::vector<float> x;
    } cases[] = {
        {"copies 5e-5 apart", {{"FCC", 0.7, 0.3}, {"FCC", 0.69995, 0.30005}}, 1, {1}, {0.3f}},
        {"copies 2e-4 apart", {{"FCC", 0.7, 0.3}, {"FCC", 0.6998, 0.3002}}, 2, {1, 2}, {0.3f, 0.3002f}},
        {"three names, the two largest",
         {{"A", 0.2, 0.2}, {"B", 0.9, 0.1}, {"C", 0.3, 0.5}}, 2, {2, 3}, {0.1f, 0.625f}},
        {"equal amounts, the first wins",
         {{"A", 0.5, 0.5}, {"B", 0.25, 0.25}, {"C", 0.5, 0.5}}, 2, {1, 3}, {0.5f, 0.5f}},
        {"a third copy of the first",
         {{"A", 0.6, 0.4}, {"B", 0.1, 0.1}, {"A", 0.60003, 0.39997}}, 2, {1, 2}, {0.4f, 0.5f}},
        {"an absent phase does not count", {{"A", 0.6, 0.4, false}, {"B", 0.1, 0.3}}, 1, {2}, {0.75f}},
        {"no present phase", {{"A", 0.6, 0.4, false}}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_pbsn(500.0, 0.3);
        script = [&](const Call&) { return ScriptedResult{c.phases}; };
        const Lists p = calculate();
        // With no present phase the count must be set to 0, not left at -7.
        ASSERT_EQ(p.phases, c.count);
        // All three slots are checked, so one left over beyond the count is found as well.
        for (std::size_t i = 1; i <= 3; ++i) {
            // The expected lists are only as long as the count; this test keeps the index inside
            // them.
            const bool returned = i <= c.positions.size();
            EXPECT_EQ(p.list(i), returned ? c.positions[i - 1] : 0) << i;
            EXPECT_NEAR(p.x(i), returned ? c.x[i - 1] : 0.0f, 1e-6) << i;
        }
    }
}

}  // namespace
}  // namespace kv::test::binary
