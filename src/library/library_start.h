// The shut-down of the common code and the module setting, as the shared
// library's interface offers them (exported under the lower-case names);
// the windowed program calls them too.
#pragma once

#include <cstdint>

#include "modules/calculation/module_state.h"

namespace kv {

/// What the library keeps between its caller's calls.
struct LIBRARY_STATE {
    /// The initial state is that of the last successful search (what the
    /// system data file writer may write); a failed search, a loaded file
    /// and the shut-down clear it.
    bool SEARCH_CURRENT = false;
    /// The calculation modules' work words of the library's loads.
    MODULE_WORK WORK;
};
LIBRARY_STATE& library_state();

/// Closes every database and every open unit of the unit table, empties the
/// list of chosen databases, clears the "initialised" flag and ERROR_CODE,
/// forgets the run-log and system data file units and puts the system, the
/// active system and the conditions back to their empty start, so that a
/// later INITIALISE_KALVOR_2 starts as the first one did; the library's own
/// state starts anew.
void DEINITIALISE_KALVOR();

/// Sets the current module number, both copies (COMMAND_STATE.MODULE_NUMBER
/// and CALC_MODULE_NUMBER): 3 vuvuzodedi, 0 none.
void KV_SET_MODULE(const std::int32_t& MODULE);

/// J/mol: the chemical potential of active component I at the last
/// equilibrium, its potential relative to the reference state plus its
/// reference Gibbs energy (the two stored parts); undefined when either is,
/// and, with ERROR_CODE 7206, for I outside the active components.
double COMPONENT_GIBBS_ENERGY(int I);

}  // namespace kv
