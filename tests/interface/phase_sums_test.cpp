// The sums over a phase's species at the ends of the species tables: a
// phase that fits the table is summed directly, one that runs past its end
// reads its species up to the end and counts the rest as nothing. Both give
// the same numbers as the species one by one, by hand.

#include <gtest/gtest.h>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/composition_quantities.h"
#include "interface/phase_quantities.h"
#include "interface/small_system.h"
#include "interface/system_state.h"

namespace kv {
namespace {

constexpr int LAST = ACTIVE_SYSTEM::MAX_SPECIES;

// Phase 1 holds FIRST_COUNT species of nothing; phase 2 the three species
// (1, 0) 0.5 mol, (1, 2) 2 mol and (0, 1) 4 mol from species FIRST_COUNT + 1
// on, as far as the table reaches.
void two_phases_at_the_table_end(int first_count) {
    test::reset_all();
    system_definition().NUMBER_OF_COMPONENTS = 2;
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 2;
    a.NUMBER_OF_PHASES = 2;
    a.PHASE_SPECIES_COUNT(1) = first_count;
    a.PHASE_SPECIES_COUNT(2) = 3;
    a.PHASE_PRESENT(1) = 0;
    a.PHASE_PRESENT(2) = 1;
    a.NUMBER_OF_SPECIES = std::min(first_count + 3, LAST);
    const double amounts[] = {0.5, 2.0, 4.0};
    const double stoichiometry[][2] = {{1.0, 0.0}, {1.0, 2.0}, {0.0, 1.0}};
    for (int k = 0; k < 3; ++k) {
        const int s = first_count + 1 + k;
        if (s > LAST) break;
        a.SPECIES_AMOUNT(s) = amounts[k];
        a.STOICHIOMETRY(s, 1) = stoichiometry[k][0];
        a.STOICHIOMETRY(s, 2) = stoichiometry[k][1];
    }
}

TEST(PhaseSums, ThePhaseAtTheEndOfTheSpeciesTable) {
    struct Case {
        int first_count;
        // By hand: A, B and all atoms of the species the table holds.
        double a, b, total;
    };
    const Case cases[] = {
        {10, 0.5 + 2.0, 4.0 + 4.0, 0.5 + 6.0 + 4.0},        // well inside
        {LAST - 3, 0.5 + 2.0, 4.0 + 4.0, 0.5 + 6.0 + 4.0},  // its last species is the table's last
        {LAST - 2, 0.5 + 2.0, 4.0, 0.5 + 6.0},               // the third lies past the end
        {LAST - 1, 0.5, 0.0, 0.5},                           // two past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_count);
        two_phases_at_the_table_end(c.first_count);
        EXPECT_EQ(PHASE_AMOUNT(2, 1, ACTIVE_MODE), c.a);
        EXPECT_EQ(PHASE_AMOUNT(2, 2, ACTIVE_MODE), c.b);
        EXPECT_EQ(PHASE_AMOUNT(2, 0, ACTIVE_MODE), c.total);
        EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(1, 2, ACTIVE_MODE), c.a);
        EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(2, 2, ACTIVE_MODE), c.b);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        // The identity of the sums: the phase's atoms are its components'.
        EXPECT_EQ(PHASE_AMOUNT(2, 0, ACTIVE_MODE), PHASE_AMOUNT(2, 1, ACTIVE_MODE) + PHASE_AMOUNT(2, 2, ACTIVE_MODE));
        // The phase before, present by hand, holds nothing of either.
        active_system().PHASE_PRESENT(1) = 1;
        EXPECT_EQ(PHASE_AMOUNT(1, 0, ACTIVE_MODE), 0.0);
        EXPECT_EQ(COMPONENT_MOLES_IN_PHASE(1, 1, ACTIVE_MODE), 0.0);
    }
}

// The phase numbers by name, among phases of like names and past the last.
TEST(PhaseSums, ThePhaseNumberByName) {
    test::reset_all();
    test::set_initial({{"A", 0.01}, {"B", 0.02}},
                      {{"LIQUID", {{"A", {1, 0}}}}, {"FCC_A1", {{"A", {1, 0}}}}, {"FCC_A1#2", {{"B", {0, 1}}}}});
    struct Case {
        const char* name;
        int phase;
    };
    const Case cases[] = {{"LIQUID", 1}, {"FCC_A1", 2}, {"FCC_A1#2", 3}, {"FCC", 0}, {"BCC_A2", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(INIT_PHASE_NO(c.name), c.phase) << c.name;
}

}  // namespace
}  // namespace kv
