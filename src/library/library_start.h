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
    /// system data file writer may write); a search that failed after it
    /// changed the initial state, a file the reader began to load and the
    /// shut-down clear it.
    bool SEARCH_CURRENT = false;
    /// The initial state holds a search's tables without the model data
    /// that only the system data file reader gives: set once a search has
    /// changed the initial state (whether it then succeeded or not), cleared
    /// only by a file read in full and by the shut-down. Every calculation is
    /// refused while it is set.
    bool MODEL_DATA_MISSING = false;
    /// The active state (its phases, species and components, as numbered
    /// for a calculation) was built by a preparation of the system and the
    /// classes as they now stand: set by a successful preparation, cleared
    /// by a failed one and by every search, read, change of a class and the
    /// shut-down.
    bool ACTIVE_STATE_CURRENT = false;
    /// The results are those of an equilibrium (or of a pricing of the
    /// amounts) computed on the system and the conditions as they now
    /// stand: set only by compute_equilibrium and compute_non_equilibrium
    /// (results_left), cleared by every preparation, change of the system or
    /// of a condition and the shut-down, and void once a boundary search has
    /// begun since (SEARCHES_AT_RESULTS). The result exports refuse while
    /// it is clear or void.
    bool RESULTS_CURRENT = false;
    /// The boundary searches begun (BOUNDARY_SET_STORE.SEARCHES_BEGUN) when
    /// the results were left: any search since, through an export or the
    /// mapper's steps, moved the conditions and left its own trial's state.
    std::int64_t SEARCHES_AT_RESULTS = 0;
    /// Successful preparations so far: a calculation that prepared nothing
    /// (refused first, or a listing of the last results) leaves no results.
    long long PREPARATIONS = 0;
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

/// The problem preparation of the library's calculations, registered in
/// place of the minimiser's by the library's start-up: a system whose model
/// data are not read (system_data_read_or_recorded) fails as a failed
/// preparation does (PROBLEM_FAILED, S1STATUS and IERR 1, one error-store
/// entry); any other goes to the minimiser's preparation. Every calculation
/// of the exports (equilibrium, boundary searches, the mapper's steps) is
/// prepared through it.
int LIBRARY_PREPARATION();

/// Sets the current module number, both copies (COMMAND_STATE.MODULE_NUMBER
/// and CALC_MODULE_NUMBER): 3 vuvuzodedi, 0 none.
void KV_SET_MODULE(const std::int32_t& MODULE);

}  // namespace kv
