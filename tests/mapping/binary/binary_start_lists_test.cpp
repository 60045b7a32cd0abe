// The lists a binary mapping run keeps: its compound list, worked out by
// hand for pure and fixed-sublattice phases, and the markers and segments
// at the temperature limits by the cases of their rules.
#include <gtest/gtest.h>

#include <vector>

#include "interface/active_state.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/binary/binary_mapping_run.h"
#include "mapping/binary/binary_start_markers.h"

namespace kv {
namespace {

class BinaryStartLists : public test::binary::BinaryTest {
protected:
    /// The result phase list holds NAMES (the system's phases keep theirs).
    static void result_phases(const std::vector<const char*>& names) {
        ACTIVE_SYSTEM& as = active_system();
        as.NUMBER_OF_PHASES = static_cast<int>(names.size());
        for (std::size_t k = 1; k <= names.size(); ++k) as.PHASE_NAME(k) = names[k - 1];
    }
    static std::vector<double> marker_compositions() {
        std::vector<double> x;
        for (const StartMarker& m : binary_run().MARKERS) x.push_back(m.x);
        return x;
    }
};

TEST_F(BinaryStartLists, CompoundsArePurePhasesThenSublatticePhasesWithOneConstituentEach) {
    load_system("mapping/data/ab_sublattice_compounds.mpi", 800.0, {0.5, 0.5});
    mole_fraction_run();
    const int ab = phase_named("AB"), a2b = phase_named("A2B"), bva = phase_named("BVA");
    ASSERT_GT(ab, bva);  // AB comes last in the file but first in the list
    struct Case {
        int unit;
        std::vector<double> x;  // AB, A2B, BVA
    };
    // (A)2(B)1: 1/3 of B; (B)1(VA)3: the vacancies hold no sites, so pure B.
    // In mass fractions (M(A) = 0.01, M(B) = 0.02): AB 0.02 / 0.03, A2B 0.02 / 0.04.
    const Case cases[] = {{MOLE_FRACTION_UNIT, {0.5, 1.0 / 3.0, 1.0}}, {MASS_FRACTION_UNIT, {2.0 / 3.0, 0.5, 1.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        binary_run().COMPOSITION_UNIT = c.unit;
        find_binary_compounds();
        const BINARY_RUN& r = binary_run();
        ASSERT_EQ(r.COMPOUND_COUNT, 3);  // MIX has two constituents on its first sublattice
        EXPECT_EQ(r.COMPOUND_PHASE(1), ab);
        EXPECT_EQ(r.COMPOUND_PHASE(2), a2b);
        EXPECT_EQ(r.COMPOUND_PHASE(3), bva);
        for (std::size_t i = 1; i <= 3; ++i) EXPECT_NEAR(r.COMPOUND_COMPOSITION(i), c.x[i - 1], 1e-12) << i;
    }
    // An absent phase is no compound.
    SET_INIT_PHASE_CLASS(a2b, 0);
    find_binary_compounds();
    EXPECT_EQ(binary_run().COMPOUND_COUNT, 2);
}

TEST_F(BinaryStartLists, MarkersFromASearchLieInTheTwoPhaseFields) {
    struct Case {
        const char* why;
        std::vector<int> counts;
        std::vector<float> x;
        std::vector<double> markers;
    };
    const Case cases[] = {
        {"a two-phase field after a one-phase one", {1, 2}, {0.20f, 0.40f}, {0.30f}},
        {"two two-phase fields 0.003 apart", {2, 2}, {0.40f, 0.403f}, {0.2f}},
        {"two two-phase fields 0.01 apart", {2, 2}, {0.40f, 0.41f}, {0.2f, 0.405f}},
        {"a two-phase first field", {2, 1}, {0.10f, 0.5f}, {0.05f}},
        {"the last composition limited to 1", {1, 2}, {0.6f, 1.4f}, {0.8f}},
        {"one-phase fields only", {1, 1, 1}, {0.2f, 0.4f, 1.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        binary_run().MARKERS.clear();
        add_search_markers(c.counts, c.x, MARKER_AT_HIGH);
        ASSERT_EQ(marker_compositions().size(), c.markers.size());
        for (std::size_t i = 0; i < c.markers.size(); ++i) {
            EXPECT_FLOAT_EQ(static_cast<float>(marker_compositions()[i]), static_cast<float>(c.markers[i]));
            EXPECT_EQ(binary_run().MARKERS[i].flag, MARKER_AT_HIGH);
        }
    }
}

TEST_F(BinaryStartLists, AtTLowACompoundGetsAMarkerBesideItAndTheTieLineASegment) {
    load_ab(800.0, 0.3);
    BINARY_RUN& r = binary_run();
    result_phases({"AB", "IDEAL"});
    const PhasePair p = test::binary::phase_pair(1, 2);
    // The compound first at 0.50002 with the liquid at 0.35: 0.01 beyond it,
    // away from the liquid; with the phases the other way round the same.
    note_point_at_low_limit(p, test::binary::compositions(0.50002f, 0.35f));
    result_phases({"IDEAL", "AB"});
    note_point_at_low_limit(p, test::binary::compositions(0.8f, 0.49995f));
    ASSERT_EQ(r.MARKERS.size(), 2u);
    EXPECT_NEAR(r.MARKERS[0].x, 0.51, 1e-7);
    EXPECT_NEAR(r.MARKERS[1].x, 0.49, 1e-7);
    EXPECT_EQ(r.MARKERS[0].flag, MARKER_AT_LOW);
    ASSERT_EQ(r.SEGMENTS.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(r.SEGMENTS[0].low), 0.35f);
    EXPECT_FLOAT_EQ(static_cast<float>(r.SEGMENTS[0].high), 0.50002f);
    // Off the compound's composition, or a compound too near a pure component: no marker.
    note_point_at_low_limit(p, test::binary::compositions(0.2f, 0.4998f));
    r.COMPOUND_COMPOSITION(1) = 0.005;
    note_point_at_low_limit(p, test::binary::compositions(0.2f, 0.005f));
    EXPECT_EQ(r.MARKERS.size(), 2u);
    EXPECT_EQ(r.SEGMENTS.size(), 4u);
}

TEST_F(BinaryStartLists, TheNextMarkerIsTheFirstUncoveredOneAndIsUsedWhenTaken) {
    BINARY_RUN& r = binary_run();
    r.MARKERS = {{0.30, MARKER_AT_LOW}, {0.25, MARKER_AT_LOW}, {0.65, MARKER_AT_HIGH}, {0.7, MARKER_AT_HIGH}};
    r.SEGMENTS = {{0.25, 0.45}};
    // A tie line at T high from 0.6 to 0.7 covers the marker at 0.65 but not the one at 0.7.
    note_point_at_high_limit(test::binary::compositions(0.7f, 0.6f));
    EXPECT_EQ(r.MARKERS[2].flag, MARKER_USED);
    EXPECT_EQ(r.MARKERS[3].flag, MARKER_AT_HIGH);
    StartMarker m;
    ASSERT_TRUE(take_next_marker(m));  // 0.30 lies inside the segment, 0.25 at its end
    EXPECT_EQ(m.x, 0.25);
    EXPECT_EQ(r.MARKERS[1].flag, MARKER_USED);
    ASSERT_TRUE(take_next_marker(m));
    EXPECT_EQ(m.x, 0.7);  // markers at T high are never covered
    EXPECT_FALSE(take_next_marker(m));
    EXPECT_EQ(r.MARKERS[0].flag, MARKER_AT_LOW);
}

TEST_F(BinaryStartLists, AFullListDropsFurtherEntriesWithOneWarningAPass) {
    BINARY_RUN& r = binary_run();
    for (int i = 0; i < 60; ++i) add_search_markers({1, 2}, {0.2f, 0.4f}, MARKER_AT_LOW);
    EXPECT_EQ(r.MARKERS.size(), static_cast<std::size_t>(BINARY_RUN::MAX_MARKERS));
    int warnings = 0;
    for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
        if (error_store().ENTRY_CODE(i) == -MAPPING_LIST_FULL) warnings += error_store().ENTRY_REPEATS(i);
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace kv
