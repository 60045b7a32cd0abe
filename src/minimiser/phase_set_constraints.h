// The two constraint types that ask where a phase set begins to be present:
// type 10, portion n of a phase with a miscibility gap, and type 15, the
// phases that mark a liquidus or a solidus. Each gives a signed distance of a
// restricted equilibrium from the tangent plane of the unrestricted one (or
// from a tangent stored by an earlier trial), which changes sign where the
// requested phases begin to be present.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv {

/// State of the two types that lives across the trials of one search.
struct PHASE_SET_CONSTRAINT_STATE {
    /// The stored tangent (one value per component of the system as loaded)
    /// and whether one is stored.
    Array1<double, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS> STORECHEM3{};
    LOGICAL SETSTORECHEM3 = KV_FALSE;
    /// The phase sets of the last type-10 evaluation with the portion
    /// present (plus) and absent (minus): per active phase its class
    /// (ACT_PHASE_CLASS) when its mass is not 0, else 0.
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> PLUS_CLASSES{}, MINUS_CLASSES{};
    LOGICAL PLUS_SEEN = KV_FALSE, MINUS_SEEN = KV_FALSE;
    LOGICAL CONFIRMPLUS = KV_FALSE, CONFIRMMINUS = KV_FALSE;
    /// The two sets differ in a miscibility-gap copy while no restart was made.
    LOGICAL SUSPECT = KV_FALSE;
    /// The constrained search has restarted after a SUSPECT (set by the search).
    LOGICAL RESTARTED = KV_FALSE;
};
PHASE_SET_CONSTRAINT_STATE& phase_set_constraint_state();

/// What the stage-1 entry clears at every entry: SETSTORECHEM3, PLUS_SEEN,
/// MINUS_SEEN, SUSPECT and RESTARTED.
void reset_phase_set_constraint_flags();

/// The phase-type definition of the liquidus and solidus applications
/// (exactly one switch true after a definition): a liquidus (L), a liquidus
/// above a liquid miscibility gap (LM), a solidus (S); per phase its kind:
/// 1 a liquid phase, 0 excluded, 2 any other (the default), in the numbering
/// of the system as loaded and in the active numbering. The surface
/// applications also set SECOND_SOLID (the secondary solidification surface)
/// and BOUNDARIES (phase-boundary surfaces); the boundary finder reads all five.
struct LIQUIDUS_PHASE_SETS {
    LOGICAL L = KV_FALSE, LM = KV_FALSE, S = KV_FALSE;
    LOGICAL SECOND_SOLID = KV_FALSE, BOUNDARIES = KV_FALSE;
    Array1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> KIND_INIT{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> KIND_ACT{};
    // constexpr, so that the process-wide instance is constant-initialised:
    // no constructor runs at its first use, and its pages are touched only
    // where a run uses them.
    constexpr LIQUIDUS_PHASE_SETS() {
        KIND_INIT.fill(2);
        KIND_ACT.fill(2);
    }
};
LIQUIDUS_PHASE_SETS& liquidus_phase_sets();

/// Constraint L of a type 10 or 15 for the current stage-1 result: its value
/// (already multiplied by 0.1). Changes the classes for its restricted
/// calculations; the caller restores them and runs stage 1 again. T is the
/// number of constraints in force.
double phase_set_constraint_value(int L, int T);

}  // namespace kv
