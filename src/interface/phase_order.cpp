/*
 * Builds the listing order by running several passes over the phases, each with a wider test than
 * a plain sort key would need. A phase is marked once listed, so the order of the passes sets the
 * precedence and a later pass takes only what the earlier ones left.
 */
#include "interface/phase_order.h"

#include <algorithm>
#include <vector>

#include "interface/system_state.h"

namespace kv {

namespace {

constexpr int PURE_CONDENSED_MODEL = 1;
constexpr int IDEAL_GAS_MODEL = 2;
constexpr int AQUEOUS_MODEL = 14;
constexpr int MODIFIED_AQUEOUS_MODEL = 19;

}  // namespace

void MPPHOR(std::span<std::int32_t> ORDER) {
    if (ORDER.empty()) return;
    const SYSTEM_DEFINITION& sd = system_definition();
    const int n = std::min(sd.NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    if (n <= 1) {
        // A system without phases also gets this entry.
        ORDER[0] = 1;
        return;
    }
    std::vector<bool> listed(static_cast<std::size_t>(n) + 1, false);
    std::size_t next = 0;
    // Lists, in phase order, every phase not yet listed that TAKES accepts;
    // with FIRST_ONLY the first such phase alone.
    auto pass = [&](auto takes, bool first_only) {
        for (int i = 1; i <= n; ++i) {
            if (listed[static_cast<std::size_t>(i)] || !takes(i)) continue;
            listed[static_cast<std::size_t>(i)] = true;
            if (next < ORDER.size()) ORDER[next] = i;
            // Counts on past the end of a short ORDER; only the write is dropped.
            ++next;
            if (first_only) return;
        }
    };
    auto present = [&](int i) { return sd.PHASE_CLASS(i) != 0; };
    auto model = [&](int i) { return sd.PHASE_MODEL_NUMBER(i); };
    auto species = [&](int i) { return sd.PHASE_SPECIES_COUNT(i); };

    // A second gas phase falls to the passes by species count. A compound, a gas, a three-species
    // solution and an absent phase, numbered 1 to 4, come out as 2, 3, 1, 4.
    pass([&](int i) { return present(i) && model(i) == IDEAL_GAS_MODEL; }, true);
    pass([&](int i) { return present(i) && (model(i) == AQUEOUS_MODEL || model(i) == MODIFIED_AQUEOUS_MODEL); },
         true);
    pass([&](int i) { return present(i) && model(i) == PURE_CONDENSED_MODEL && species(i) > 1; }, false);
    pass([&](int i) { return present(i) && species(i) != 1; }, false);
    pass([&](int i) { return present(i) && species(i) == 1; }, false);
    pass([&](int i) { return !present(i); }, false);
}

}  // namespace kv
