/*
 * Replaces the active species amounts by a weighted mean of two end states, then rebuilds the
 * shared data that depends on them. The order matters: mole fractions come from the new amounts,
 * the Gibbs energy step takes those fractions, and the component totals read the presence flags
 * set just before.
 */
#include "minimiser/bracket_interpolation.h"

#include <algorithm>
#include <vector>

#include "interface/active_state.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_results.h"
#include "optimise/problem_form.h"

namespace kv {

void INTERPOLATE_SPECIATION(const int& NSP, const double* YA, const double* YB, const double& ALPHA) {
    ACTIVE_SYSTEM& as = active_system();
    STAGE1_DATA& d = stage1_data();
    const int n = std::clamp(NSP, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    const int p = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    // 1.
    for (int i = 1; i <= n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        // ALPHA weights YA: with ALPHA 0.25, YA 4 and YB 8 this gives 1 + 6 = 7.
        as.SPECIES_AMOUNT(ui) = ALPHA * YA[i - 1] + (1.0 - ALPHA) * YB[i - 1];
        d.XLAGR(ui) = NO_MULTIPLIER;
    }
    double* y = as.SPECIES_AMOUNT.data();
    // 2.
    std::fill_n(as.SPECIES_MOLE_FRACTION.data(), n, 0.0);
    double solvent_rows = 0.0;
    KV_S1X(y, as.SPECIES_MOLE_FRACTION.data(), solvent_rows);
    // 3. A failed evaluation leaves GFAIL set; the phase steps still run.
    std::vector<double> wk(static_cast<std::size_t>(n) + 1), wi(wk.size()), wj(wk.size());
    KV_S1MLPP(n, p, y, as.SPECIES_MOLE_FRACTION.data(), wk.data(), d.GRADIENT.data(), wi.data(), wj.data());
    // 4.
    KV_S1PHABS(y, INTERPOLATED_PHASE_THRESHOLD, as.PHASE_PRESENT.data());
    // 5.
    const int nc = std::clamp(as.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_ROWS);
    // Cleared first because the loop below only adds to the totals.
    ZEROVC(nc, as.ROW_AMOUNT_FOUND.data());
    int s = 1;
    for (int j = 1; j <= p; ++j) {
        const int count = as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(j));
        if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) == 1) {
            for (int i = s; i < s + count && i <= n; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                if (as.SPECIES_IN_PLAY(ui) == 0) continue;
                for (int k = 1; k <= nc; ++k)
                    as.ROW_AMOUNT_FOUND(static_cast<std::size_t>(k)) +=
                        y[i - 1] * as.STOICHIOMETRY(ui, static_cast<std::size_t>(k));
            }
        }
        // Absent phases advance the start too: after counts 3 and 2, the third phase starts at
        // species 6 whichever are present.
        s += count;
    }
}

}  // namespace kv
