// Forgetting the least compositions at a new problem: whatever the searches
// of the systems before left (flags of every phase those systems had, a
// larger system's among them), none of the flags survives, although the
// forgetting no longer clears the whole table each time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/active_state.h"
#include "minimiser/tangent_plane.h"

namespace kv::test {
namespace {

constexpr int MOST = ACTIVE_SYSTEM::MAX_PHASES;

/// The phases (1-based) whose flags of LEAST_COMPOSITIONS are still set.
std::vector<int> flags_left() {
    const LEAST_COMPOSITIONS& c = least_compositions();
    std::vector<int> left;
    for (int k = 1; k <= MOST; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (c.FOUND(uk) != 0 || c.CHECKED(uk) != 0 || c.PREVIOUS_FOUND(uk) != 0) left.push_back(k);
    }
    return left;
}

/// The searches of a system of N phases: every phase of it flagged.
void flag_every_phase(int n) {
    LEAST_COMPOSITIONS& c = least_compositions();
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        c.FOUND(uk) = c.CHECKED(uk) = c.PREVIOUS_FOUND(uk) = 1;
    }
}

TEST(LeastCompositionsForget, NoFlagOutlivesAChangeOfSystem) {
    ACTIVE_SYSTEM& as = active_system();
    const int kept = as.NUMBER_OF_PHASES;
    // The phase counts of the systems a session computes in turn: a smaller
    // system after a larger one and back, the largest, none, the same again.
    const std::vector<std::vector<int>> sessions = {
        {10, 3, 10}, {12, 2, 1, 7}, {MOST, 4, MOST}, {5, 0, 6}, {3, 3, 3}, {1, MOST, 1, 2}};
    for (const std::vector<int>& counts : sessions) {
        std::string name;
        for (const int n : counts) name += std::to_string(n) + " ";
        SCOPED_TRACE("phase counts " + name);
        // What other tests left: a problem of the largest system forgets it all.
        as.NUMBER_OF_PHASES = MOST;
        forget_least_compositions();
        for (const int n : counts) {
            as.NUMBER_OF_PHASES = n;
            forget_least_compositions();
            EXPECT_EQ(flags_left(), std::vector<int>{}) << "after forgetting with " << n << " phases";
            flag_every_phase(n);
        }
    }
    as.NUMBER_OF_PHASES = kept;
    forget_least_compositions();
}

}  // namespace
}  // namespace kv::test
