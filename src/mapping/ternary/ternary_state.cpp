/*
 * Holds the single mapper state and copies species amounts out of and back into the active system,
 * so that a later calculation can start from an earlier result.
 */
#include "mapping/ternary/ternary_state.h"

#include "frame/constants.h"
#include "interface/active_state.h"
#include "minimiser/calculation_state.h"

namespace kv {

TERNARY_COMMONS& ternary_commons() {
    static TERNARY_COMMONS state;
    return state;
}

TriangleCorners triangle_corners(float X1, float Y1, float X2, float Y2, float X3, float Y3) {
    TriangleCorners t;
    t(1) = X1;
    t(2) = X2;
    t(3) = X3;
    t(4) = Y1;
    t(5) = Y2;
    t(6) = Y3;
    return t;
}

// Assigns in place, so references already taken from ternary_commons() stay valid.
void reset_ternary_commons() { ternary_commons() = TERNARY_COMMONS{}; }

void keep_ternary_start_point() { keep_species_amounts(ternary_commons().START_POINT); }

void restore_ternary_start_point() { restore_species_amounts(ternary_commons().START_POINT); }

void keep_species_amounts(std::vector<double>& kept) {
    const ACTIVE_SYSTEM& a = active_system();
    kept.assign(static_cast<std::size_t>(a.NUMBER_OF_SPECIES), 0.0);
    for (int i = 1; i <= a.NUMBER_OF_SPECIES; ++i)
        kept[static_cast<std::size_t>(i - 1)] = a.SPECIES_AMOUNT(static_cast<std::size_t>(i));
}

void restore_species_amounts(const std::vector<double>& kept) {
    ACTIVE_SYSTEM& a = active_system();
    // Amounts kept for another number of species would land on the wrong species.
    if (kept.empty() || static_cast<int>(kept.size()) != a.NUMBER_OF_SPECIES) return;
    for (int i = 1; i <= a.NUMBER_OF_SPECIES; ++i)
        a.SPECIES_AMOUNT(static_cast<std::size_t>(i)) = kept[static_cast<std::size_t>(i - 1)];
    CALCULATION_STATE& st = calculation_state();
    // Set together with the amounts; without these flags the restored values would not be marked
    // as the next start.
    st.PREVIOUS_SOLUTION_START = KV_FALSE;
    st.PRVSOL = KV_TRUE;
}

}  // namespace kv
