// The composition line of a binary system's searches: group 1 the first
// component alone, group 2 the second, the search running from 1 to 2; and
// the phases of a complete equilibrium on it, to check the searches by.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

namespace kv::test {

inline void pure_component_line() {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 2;
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 2; ++k) SET_GROUP_COMPOSITION(g, k, g == k ? 1.0 : 0.0);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
}

/// The stable phases, by name in order, of a complete equilibrium of the
/// binary system at T and the fraction X of component 2.
inline std::vector<std::string> stable_phases_at(double t, double x) {
    SET_TEMPERATURE(t);
    SET_COMPONENT_AMOUNT(1, 1.0 - x);
    SET_COMPONENT_AMOUNT(2, x);
    calculation_conditions().PRINT_LEVEL = -2;
    SET_STAGES_REQUIRED(0);
    SGMCC0();
    const int s = calculation_conditions().S1STATUS;
    EXPECT_TRUE(s == 0 || s == 6) << t << " " << x;
    std::vector<std::string> names;
    const ACTIVE_SYSTEM& as = active_system();
    for (int i = 1; i <= as.NUMBER_OF_PHASES; ++i)
        if (as.PHASE_PRESENT(i) != 0) names.push_back(as.PHASE_NAME(i).trimmed_str());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kv::test
