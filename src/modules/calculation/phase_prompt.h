// The prompt that lists the phases or species of the system and asks for
// the number of one of them.
#pragma once

#include <cstdint>
#include <span>

#include "frame/fixed_text.h"

namespace kv {

/// KIND 1 phases, any other value species. Lists the entries of the
/// initial state on COMMAND_STATE.SCREEN_UNIT, three to a line (number in 3
/// places, a blank, the 20-character name of NAMES), and asks "PHASE NUMBER
/// ?" ("SPECIES NUMBER ?") on KEYBOARD_UNIT until the answer is the number
/// of an entry whose PRESENT flag is not 0; that number is CHOSEN (out). A
/// reply that is no integer writes " INVALID INPUT", another number " PHASE
/// NOT PRESENT" (" SPECIES NOT PRESENT"), and the question comes again. The
/// end of the input is a cancel: CHOSEN = 0. PRESENT and NAMES hold entry 1
/// first; entries beyond either count as not present.
void PSGRPH(std::int32_t KIND, std::int32_t& CHOSEN, std::span<const std::int32_t> PRESENT,
            std::span<const FText<20>> NAMES);

}  // namespace kv
