// The register of solid names that the Scheil application keeps in the
// application variables "NAME SOLID 1" to "NAME SOLID 9".
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Most solids the register names.
constexpr int MAX_NAMED_SOLIDS = 9;

/// Number of the solid NAME (its first 20 characters; compared with
/// trailing blanks ignored, case kept) among "NAME SOLID 1" to
/// "NAME SOLID COUNTER". A new name, while COUNTER is below 9, raises
/// COUNTER, is stored in "NAME SOLID " + COUNTER (PUTCHR) and gets the new
/// COUNTER. With 9 solids named it writes a warning of three list-directed
/// lines to the results listing (when open) and to the screen (unit 6) and
/// returns 10; COUNTER and the variables stay.
int USER_V_NO(std::string_view NAME, std::int32_t& COUNTER);

}  // namespace kv
