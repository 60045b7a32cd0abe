// The program's initial point of a preparation that reads the same as the
// last one is the last one's amounts: every change of what the sharing out
// reads (a component amount, a species or phase taken out, a stoichiometry)
// is seen, and a change of anything else (the temperature) changes nothing.
// Reused amounts are compared with a fresh preparation to the last bit.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "minimiser/preparation_fixture.h"
#include "minimiser/preparation_steps.h"

namespace kv {
namespace {

using test::set_stoichiometry;

class InitialPointReuse : public test::PreparationTest {
protected:
    void SetUp() override {
        test::PreparationTest::SetUp();
        forget_last_shared_amounts();
    }

    /// The species amounts after a preparation at the program's point.
    std::vector<double> prepared_amounts() {
        system_definition().INIT_POINT_OPTION = 1;
        calculation_state().PRVSOL = KV_FALSE;
        EXPECT_TRUE(prepared());
        const ACTIVE_SYSTEM& a = active_system();
        return std::vector<double>(a.SPECIES_AMOUNT.data(), a.SPECIES_AMOUNT.data() + a.NUMBER_OF_SPECIES);
    }
    /// The same preparation again with the last sharing forgotten.
    std::vector<double> fresh_amounts() {
        forget_last_shared_amounts();
        return prepared_amounts();
    }
};

// Components A = 1 and B = 2 mol over the solution species A, B and AB of
// one phase (weights e/q with q = 5 - j: 1/4, 1/3, 1/2). The species of two
// components takes its share of the smallest amount first: AB = 1 x (1/2) /
// (2 x the largest sum of its coefficients); A and B take what is left.
TEST_F(InitialPointReuse, EachChangeOfWhatTheSharingReadsIsSeen) {
    simple_system({{3, 4, 1}}, {3}, {1.0, 2.0});
    set_stoichiometry(3, {1.0, 1.0});
    struct Case {
        const char* change;
        std::function<void()> make;
        double a, b, ab;
    };
    const Case cases[] = {
        {"none", [] {}, 0.75, 1.75, 0.25},
        {"the temperature", [] { SET_TEMPERATURE(600.0); }, 0.75, 1.75, 0.25},
        // AB = 0.25 again; B keeps 3 - 0.25.
        {"the amount of B", [] { SET_INIT_COMPONENT_AMOUNT(2, 3.0); }, 0.75, 2.75, 0.25},
        // The largest coefficient sum 2: AB = 1 x (1/2) / 4, which takes
        // 0.125 of A and 0.25 of B.
        {"the stoichiometry of AB", [] { set_stoichiometry(3, {1.0, 2.0}); }, 0.875, 2.75, 0.125},
        // Without the species of two components A and B take all.
        {"AB out of play", [] { system_definition().SPECIES_CLASS(3) = 0; }, 1.0, 3.0, 0.0},
        {"AB back in play", [] { system_definition().SPECIES_CLASS(3) = 1; }, 0.875, 2.75, 0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        const std::vector<double> reused = prepared_amounts();
        ASSERT_EQ(reused.size(), 3u);
        EXPECT_DOUBLE_EQ(reused[0], c.a);
        EXPECT_DOUBLE_EQ(reused[1], c.b);
        EXPECT_DOUBLE_EQ(reused[2], c.ab);
        EXPECT_EQ(reused, fresh_amounts());
    }
}

// The loaded Pb-Sn and Pb-Sn-Bi systems: the reused amounts are the fresh
// preparation's after each change, and the changes that the sharing reads
// move them.
TEST_F(InitialPointReuse, TheLoadedSystemsAfterEachChange) {
    for (const std::string name : {"pbsn.mpi", "pbsnbi.mpi"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load(name));
        const int nc = system_definition().NUMBER_OF_COMPONENTS;
        ASSERT_GE(nc, 2);
        for (int k = 1; k <= nc; ++k) SET_INIT_COMPONENT_AMOUNT(k, 1.0 / nc);
        SET_TEMPERATURE(700.0);
        std::vector<double> before = fresh_amounts();
        ASSERT_FALSE(before.empty());
        // The last phase of the system with a class of its own, taken out.
        int last = system_definition().NUMBER_OF_PHASES;
        while (last > 1 && system_definition().PHASE_CLASS(last) == 0) --last;
        const int last_class = system_definition().PHASE_CLASS(last);
        struct Case {
            const char* change;
            std::function<void()> make;
            bool moves;
        };
        const Case cases[] = {
            {"again", [] {}, false},
            {"the temperature", [] { SET_TEMPERATURE(450.0); }, false},
            {"the amount of component 1", [nc] { SET_INIT_COMPONENT_AMOUNT(1, 2.0 / nc); }, true},
            {"the amount of component 2", [nc] { SET_INIT_COMPONENT_AMOUNT(2, 0.5 / nc); }, true},
            {"a phase taken out", [last] { system_definition().PHASE_CLASS(last) = 0; }, true},
            {"the phase back in", [last, last_class] { system_definition().PHASE_CLASS(last) = last_class; }, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.change);
            c.make();
            const std::vector<double> reused = prepared_amounts();
            EXPECT_EQ(reused, fresh_amounts());
            EXPECT_EQ(reused != before, c.moves);
            before = reused;
        }
    }
}

}  // namespace
}  // namespace kv
