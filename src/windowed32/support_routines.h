// Support routines of the windowed program: integer texts for menu items,
// the polling point of long calculations and the module query.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

/// N written left-aligned in decimal (a minus sign first when negative),
/// blank-padded to WIDTH characters (cut when longer).
std::string INT2CHAR_SIZE(std::int32_t N, std::size_t WIDTH);

/// The poll action of OSBELL in the windowed program: lets the message
/// loop run once; while a diagram calculation or the character interface
/// runs, the left mouse button held with Ctrl sets the user-abort flag (9).
void poll_message_loop();

/// The calculation module number of the common state.
void KV_GET_MODULE(std::int32_t& MODULE);

}  // namespace kv
