// The composition line of a binary system's searches: group 1 the first
// component alone, group 2 the second, the search running from 1 to 2.
#pragma once

#include "interface/conditions.h"

namespace kv::test {

inline void pure_component_line() {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 2;
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 2; ++k) SET_GROUP_COMPOSITION(g, k, g == k ? 1.0 : 0.0);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
}

}  // namespace kv::test
