// The library's road from databases to a system data file and back: the
// search for a system in the chosen databases, the writing of the searched
// system to a system data file, and the reading of a system data file into
// the initial state. The shared library exports them (kv_search_for_system,
// kv_save_mpi_file, open_mpi_file); the windowed program calls them too.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Statuses of KV_SEARCH_FOR_SYSTEM.
constexpr std::int32_t SEARCH_DONE = 0;
constexpr std::int32_t SEARCH_BAD_TEXT = 1;
constexpr std::int32_t SEARCH_BAD_STOICHIOMETRY = 2;
constexpr std::int32_t SEARCH_DEPENDENT_COMPONENTS = 3;
/// The search itself failed (not started up, no database, an alias file,
/// nothing found, a full table, an unreadable index entry); see the error store.
constexpr std::int32_t SEARCH_FAILED = 4;

/// Status of the system data file routines that could not run (not
/// started up, no searched system, the writer failed).
constexpr std::int32_t MPI_FILE_FAILED = 2;

/// Error-store code of a calculation asked for on a system whose model
/// data have not been read.
constexpr int SYSTEM_NOT_READ_CODE = 7005;

/// True when the system of the initial state carries its model data. A
/// search gives only the names, classes and stoichiometries of its phases
/// and species; the model data come from the system data file reader, so
/// that between a successful search and the next open_mpi_file this is
/// false and SYSTEM_NOT_READ_CODE is recorded, naming the running export.
bool system_data_read_or_recorded();

/// Error-store code of a result asked for while no equilibrium of the
/// system and the conditions as they stand has been computed.
constexpr int NO_EQUILIBRIUM_CODE = 9004;

/// True when the results are those of the last compute_equilibrium or
/// compute_non_equilibrium on the system and the conditions as they now
/// stand (LIBRARY_STATE.RESULTS_CURRENT, and no boundary search begun
/// since); else NO_EQUILIBRIUM_CODE is recorded, naming the running export:
/// "no equilibrium computed for this system".
bool results_current_or_recorded();
/// A calculation of the system and the conditions as they stand has just
/// ended: OWN, it left a result of its own, which the result exports give
/// until the next change (results_current_or_recorded); else none.
void results_left(bool own);
/// The same for the active state's numbering of phases, species and
/// components (LIBRARY_STATE.ACTIVE_STATE_CURRENT): a preparation of the
/// system and the classes as they stand has built it.
bool active_state_current_or_recorded();
/// A condition of the next calculation was set: the results are stale.
void conditions_changed();
/// The system or a class was changed (a search, a read, a class set, the
/// boundary sets of the last system emptied): the active state and the
/// results are stale.
void system_changed();

/// Parses SYSTEM (components separated by ","), searches the chosen
/// databases and leaves the result as the initial state. STATUS as above;
/// with 1, POSITION is the 1-based first offending character of SYSTEM.
void KV_SEARCH_FOR_SYSTEM(std::string_view SYSTEM, std::int32_t& POSITION, std::int32_t& STATUS);

/// Writes the system of the last successful search, with the chosen
/// databases, to the system data file NAME. STATUS 0 written; 1 a blank
/// name; 2 not started up, no searched system or the writer failed (its
/// errors are in the store, no file is left under NAME); 3 a name longer
/// than 260 characters.
void KV_SAVE_MPI_FILE(std::string_view NAME, std::int32_t& STATUS);

/// Reads the system data file NAME into the initial state through the
/// calculation modules' loading sequence, the results listing on RESULTS
/// (the null device when blank). STATUS 0 read; 1 a file cannot be opened;
/// 2 not started up; 3 the file does not load (the system is then
/// undefined) or a name is longer than 260 characters. The errors reported
/// stay in the error store.
void OPEN_MPI_FILE(std::string_view NAME, std::string_view RESULTS, std::int32_t& STATUS);

}  // namespace kv
