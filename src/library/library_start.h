// The shut-down of the common code and the module setting, as the shared
// library's interface offers them (exported under the lower-case names);
// the windowed program calls them too.
#pragma once

#include <cstdint>

namespace kv {

/// Closes every database and every open unit of the unit table, empties the
/// list of chosen databases, clears the "initialised" flag and ERROR_CODE,
/// forgets the run-log and system data file units and puts the system, the
/// active system and the conditions back to their empty start, so that a
/// later INITIALISE_KALVOR_2 starts as the first one did.
void DEINITIALISE_KALVOR();

/// Sets the current module number, both copies (COMMAND_STATE.MODULE_NUMBER
/// and CALC_MODULE_NUMBER): 3 vuvuzodedi, 0 none.
void KV_SET_MODULE(const std::int32_t& MODULE);

}  // namespace kv
