// The "Define New Chemical System" dialog (File > New, the toolbar's New
// System): the user types the components, chooses the databases to search,
// and saves the searched system as a system data file ("def.mpi" on OK, a
// chosen name on Save as...), which then opens in the data-file dialog.
// The dialog offers the systems defined most recently (kept between runs).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// Shows the dialog (modal) unless New is greyed; nothing when no database
/// is available (GET_DATABASE_NAMES has said so). Returns 2.
int NEW_SYSTEM();
/// The recent system chosen in the drop-down becomes the system text. Returns 2.
int RECENT_SYS_CALLBACK();
/// OK: search, save as "def.mpi", log the commands, open the file. 0 when
/// it was saved and opened (the dialog closes), 1 otherwise.
int NEW_SYS_DEF();
/// Save as...: search, choose a name (".mpi" put on), ask before
/// overwriting, save, log, open. Results as NEW_SYS_DEF.
int NEW_SYS_SAVEAS();
/// Searches the chosen databases for the system text: 0 done, 1 refused
/// (its message shown: an invalid text, a stoichiometry out of range,
/// components not independent, or a failed search written to the output
/// window).
int NEW_SYS_SEARCH();

/// The recent-system list after SYSTEM was searched: unchanged when SYSTEM
/// is one of its entries (all 120 characters compared), else SYSTEM first
/// and the others one place down (at most 20).
void enter_recent_system(const FText<120>& SYSTEM);
/// The data file name NAME with ".mpi": kept when it ends in ".mpi" or
/// ".MPI", a three-letter extension replaced, else ".mpi" appended.
std::string with_mpi_extension(std::string_view NAME);

}  // namespace kv
