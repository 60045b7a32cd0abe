// Support routines of the windowed program: the polling point of long
// calculations, the module query and whole numbers as texts.
#pragma once

#include <cstdint>
#include <string>

#include "frame/text_helpers.h"

namespace kv {

/// The poll action of OSBELL in the windowed program: lets the message
/// loop run once; while a diagram calculation or the character interface
/// runs, the left mouse button held with Ctrl sets the user-abort flag (9).
void poll_message_loop();

/// N as its decimal digits without blanks (INT2CHAR_SIZE in 20 characters).
std::string whole_number_text(std::int32_t N);

/// The calculation module number of the common state.
void KV_GET_MODULE(std::int32_t& MODULE);

}  // namespace kv
