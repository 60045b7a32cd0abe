/*
 * Turns the application variable liq_solidus into one of three boundary switches, then leaves the
 * phase kinds to phase_kinds_from_variables.
 */
#include "mapping/isopleth/phase_types.h"

#include <cmath>

#include "frame/constants.h"
#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "mapping/applications/boundary_temperatures.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

void READPHASETYPE(std::int32_t& FAILED) {
    // Set before the first test so that the early returns through fail() leave it standing.
    FAILED = KV_TRUE;
    const auto fail = [] { mapper_report(" ***FAIL, A variable is undefined or out of range"); };
    // 1.
    const double value = GETNUM("liq_solidus");
    if (is_true(UNDEFINED(value))) {
        mapper_report(" liq_solidus undefined");
        return fail();
    }
    // 2.
    const double kind = std::trunc(value);
    // Truncation has already happened, so 1.9 selects the liquidus and -0.5 counts as 0; NaN
    // equals none of the three and is refused.
    if (!(kind == KIND_LIQUIDUS_ABOVE_GAP || kind == KIND_LIQUIDUS || kind == KIND_SOLIDUS)) return fail();
    LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
    sets.LM = to_logical(kind == KIND_LIQUIDUS_ABOVE_GAP);
    sets.L = to_logical(kind == KIND_LIQUIDUS);
    sets.S = to_logical(kind == KIND_SOLIDUS);
    sets.SECOND_SOLID = KV_FALSE;
    // 3 to 8.
    bool ignored_named = false;
    // A failure here comes after the switches were overwritten, so the new selection stays in
    // place.
    if (!phase_kinds_from_variables(ignored_named)) return fail();
    FAILED = KV_FALSE;
}

}  // namespace kv
