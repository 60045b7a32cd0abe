// A new problem starts with no least composition known and nothing checked
// for any phase: the preparation clears the tangent search's per-phase
// flags only as far as the systems in play have phases, so every flag a
// calculation or a warm start could have set is gone, whatever was read or
// prepared in between.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "minimiser/preparation_fixture.h"
#include "minimiser/tangent_plane.h"

namespace kv {
namespace {

class LeastCompositionsForgotten : public test::PreparationTest {
protected:
    /// Flags on phases 1..N, as stage 1's check, stage 2's exit or a warm
    /// start put back leave them.
    static void flag_phases(int n) {
        LEAST_COMPOSITIONS& c = least_compositions();
        for (int k = 1; k <= n; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            c.FOUND(uk) = 1;
            c.CHECKED(uk) = 1;
            c.PREVIOUS_FOUND(uk) = 1;
        }
    }
    /// Reads tests/minimiser/data/NAME with one mole of each component.
    ::testing::AssertionResult read(const std::string& name) {
        ::testing::AssertionResult ok = load(name);
        if (!ok) return ok;
        set_amounts(1.0);
        return ok;
    }
    static void set_amounts(double n) {
        for (int k = 1; k <= system_definition().NUMBER_OF_COMPONENTS; ++k) SET_INIT_COMPONENT_AMOUNT(k, n);
    }
    /// The first phase of the whole table with a flag set (0 none).
    static int first_flagged() {
        const LEAST_COMPOSITIONS& c = least_compositions();
        for (int k = 1; k <= ACTIVE_SYSTEM::MAX_PHASES; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            if (c.FOUND(uk) != 0 || c.CHECKED(uk) != 0 || c.PREVIOUS_FOUND(uk) != 0) return k;
        }
        return 0;
    }
};

TEST_F(LeastCompositionsForgotten, EveryFlagAnEarlierPointCouldSetIsGone) {
    struct Case {
        const char* what;
        const char* first;   // the system prepared and flagged first
        const char* second;  // the system prepared next
        // Between the flags and the next preparation (may set more flags).
        std::function<void()> between;
    };
    const Case cases[] = {
        {"the same system again", "pbsnbi.mpi", "pbsnbi.mpi", [] {}},
        {"a smaller system after a larger one", "pbsnbi.mpi", "pbsn.mpi", [] {}},
        // A system read empties the active system: its count says nothing
        // of the flags of the system before.
        {"the active system emptied in between", "pbsnbi.mpi", "pbsn.mpi",
         [] { active_system().NUMBER_OF_PHASES = 0; }},
        // Flags on every phase the active system counts when the
        // preparation starts, past any system built before.
        {"flags past every system built", "pbsn.mpi", "pbsn.mpi",
         [] {
             active_system().NUMBER_OF_PHASES = ACTIVE_SYSTEM::MAX_PHASES;
             flag_phases(ACTIVE_SYSTEM::MAX_PHASES);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(read(c.first));
        ASSERT_TRUE(prepared());
        const int built = active_system().NUMBER_OF_PHASES;
        ASSERT_GT(built, 1);
        flag_phases(built);
        ASSERT_EQ(first_flagged(), 1);
        if (std::string(c.second) != c.first) {
            ASSERT_TRUE(read(c.second));
        }
        c.between();
        ASSERT_TRUE(prepared());
        EXPECT_EQ(first_flagged(), 0);
    }
}

// A preparation that fails after the flags were cleared leaves none either,
// and the next one of the system still clears what a point set.
TEST_F(LeastCompositionsForgotten, AFailedPreparationLeavesNoneAndTheNextClears) {
    ASSERT_TRUE(read("pbsnbi.mpi"));
    ASSERT_TRUE(prepared());
    const int built = active_system().NUMBER_OF_PHASES;
    flag_phases(built);
    set_amounts(0.0);
    EXPECT_FALSE(prepared());
    EXPECT_EQ(first_flagged(), 0);
    set_amounts(1.0);
    ASSERT_TRUE(prepared());
    flag_phases(active_system().NUMBER_OF_PHASES);
    ASSERT_TRUE(prepared());
    EXPECT_EQ(first_flagged(), 0);
}

}  // namespace
}  // namespace kv
