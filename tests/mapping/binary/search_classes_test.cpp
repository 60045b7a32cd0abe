// The classes as the binary searches change them: the guard that puts them
// back, the direct class write, and the reduction to the components that
// the remaining phases hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/search_classes.h"
#include "mapping/binary/binary_calculation_support.h"

namespace kv::test::binary {
namespace {

using SearchClasses = BinaryTest;

TEST_F(SearchClasses, PruningKeepsTheComponentsThatTheRemainingPhasesHold) {
    // Pb-Sn: LIQUID (species 1 Pb, 2 Sn), BCT_A5 (3, 4), FCC_A1 (5, 6).
    struct Case {
        const char* what;
        std::vector<int> phases, absent_species, components;
        std::vector<int> pruned;
    } cases[] = {
        {"every phase", {1, 1, 1}, {}, {1, 1}, {1, 1}},
        {"LIQUID without its Sn", {1, 0, 0}, {2}, {1, 1}, {1, 0}},
        {"Sn only in an absent phase", {1, 0, 1}, {2, 6}, {1, 1}, {1, 0}},
        {"an absent component stays absent", {1, 1, 1}, {}, {0, 1}, {0, 1}},
        {"a free component that is held becomes normal", {-1, 0, 0}, {}, {-1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_pbsn(500.0, 0.3);
        SYSTEM_DEFINITION& sd = system_definition();
        for (std::size_t p = 1; p <= 3; ++p) sd.PHASE_CLASS(p) = c.phases[p - 1];
        for (const int s : c.absent_species) sd.SPECIES_CLASS(static_cast<std::size_t>(s)) = 0;
        for (std::size_t k = 1; k <= 2; ++k) sd.COMPONENT_CLASS(k) = c.components[k - 1];
        prune_components();
        EXPECT_EQ(sd.COMPONENT_CLASS(1), c.pruned[0]);
        EXPECT_EQ(sd.COMPONENT_CLASS(2), c.pruned[1]);
    }
}

TEST_F(SearchClasses, TheGuardPutsTheClassesListAndTemperatureBack) {
    for (const auto mode : {SavedSearchSettings::Temperature::RESTORE, SavedSearchSettings::Temperature::KEEP_LAST}) {
        const bool keep = mode == SavedSearchSettings::Temperature::KEEP_LAST;
        SCOPED_TRACE(keep ? "the last temperature kept" : "all restored");
        load_pbsn(500.0, 0.3);
        SYSTEM_DEFINITION& sd = system_definition();
        // FCC_A1 with a classified gap, and a result list of two entries.
        sd.PHASE_CLASS(3) = -1;
        sd.PHASE_MISC(3) = 1;
        write_result({{{"LIQUID", 0.5, 0.5}, {"FCC_A1", 0.8, 0.2}}});
        calculation_state().PRVSOL = KV_TRUE;
        Settings before = settings();
        {
            const SavedSearchSettings saved(mode);
            write_class_entry(ClassStore::PHASE, 3, 1);
            EXPECT_EQ(sd.PHASE_CLASS(3), 1);  // stored as it stands: one copy
            EXPECT_EQ(sd.PHASE_MISC(3), 1);
            EXPECT_EQ(PHASE_INIT_TO_ACT(1), -1);  // the map is stale
            write_class_entry(ClassStore::PHASE, 4, 1);  // beyond the phases: nothing
            write_class_entry(ClassStore::COMPONENT, 2, 0);
            SET_PHASE_MISC(1, 2);
            write_result({{{"BCT_A5", 0.1, 0.9}}});
            SET_TEMPERATURE(612.5);
            sd.SPECIES_CLASS(4) = 0;
            EXPECT_EQ(sd.COMPONENT_CLASS(2), 0);
        }
        EXPECT_EQ(sd.SPECIES_CLASS(4), 1);
        if (keep) before.temperature = 612.5;
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(sd.PHASE_CLASS(4), 0);
        EXPECT_TRUE(switches_clear());
        EXPECT_EQ(ACT_PHASE_NAME(2), "FCC_A1");
    }
}

}  // namespace
}  // namespace kv::test::binary
