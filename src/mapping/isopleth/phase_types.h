// The liquidus, solidus or liquidus-above-a-gap selection of the mapping
// applications 26 and 31: which boundary the mapping follows and which
// phases count as liquid and which are ignored, from application variables.
#pragma once

#include <cstdint>

namespace kv {

/// Reads "liq_solidus" (truncated: 0 liquidus above the liquid miscibility
/// gap, 1 liquidus, 2 solidus) and sets exactly that one of the switches
/// LIQUIDUS_PHASE_SETS.LM, L, S (the others and SECOND_SOLID cleared), then
/// the phase kinds of "Liq_Phs_Nos" and "Ign_Phs_Nos"
/// (phase_kinds_from_variables). A failure writes its own line (" liq_solidus
/// undefined" for an unset kind, none for a kind outside 0..2, which leaves
/// the switches as they were) and then " ***FAIL, A variable is undefined
/// or out of range", each on the results listing and then the screen, and
/// sets FAILED; FAILED is cleared otherwise.
void READPHASETYPE(std::int32_t& FAILED);

}  // namespace kv
