// The Phases, Species and Components sheets of the data-file dialog: two
// lists each, the normal (included) and the absent entities, in the order
// of the data file, with buttons that move one or all entries between them,
// and on the normal phases a double click that sets a phase's number of
// miscibility gaps. The lists change only the classes of the dialog state
// (DATAFILE_DIALOG_STATE); the runs hand them to the calculation and the
// action log writes them as Classify commands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"
#include "platform/window_layer.h"

namespace kv {

/// The display text of a phase: NAME without its trailing blanks, followed
/// by "  (1 m-g)" or "  (2 m-g)" for 1 or 2 miscibility gaps, cut to 40.
FText<40> phase_display_text(std::string_view NAME, std::int32_t GAPS);

/// Rebuild the two lists of their kind from the classes: class 0 absent,
/// 1 normal (components: 1 or 3); any other class shows an error box and
/// three lines in the output window, and the entity is in neither list.
void UPDATE_PHASE_LIST();
void UPDATE_SPECIES_LIST();
void UPDATE_COMP_LIST();

// The buttons; each returns 1. A single move acts on the selected row of
// its list when that row holds an entity.
int REMOVE_PHASE();
int REMOVE_ALL_PHASES();
int ADD_PHASE();
int ADD_ALL_PHASES();
int REMOVE_SPECIES();
int REMOVE_ALL_SPECIES();
int ADD_SPECIES();
int ADD_ALL_SPECIES();
int REMOVE_COMP();
int REMOVE_ALL_COMPS();
int ADD_COMP();
int ADD_ALL_COMPS();

/// A double click on the normal phases: the "Set phase properties" dialog
/// of the phase's number of miscibility gaps ("out of range" on an empty
/// row). Returns 1.
int PHASE_NORMAL_CALLBACK();

/// The controls of the three sheets (labels, the two lists, the buttons).
void add_phase_sheet(std::vector<DialogControl>& CONTROLS);
void add_species_sheet(std::vector<DialogControl>& CONTROLS);
void add_component_sheet(std::vector<DialogControl>& CONTROLS);

}  // namespace kv
