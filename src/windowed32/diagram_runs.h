// The binary and ternary diagram runs that Compute on the data-file
// dialog's Binary or Ternary sheet starts: the sheet's settings go into the
// calculation interface, the run is logged as commands, and a diagram
// window opens whose start-up call-back runs the mapper while it records
// the drawing into the window's temporary metafile.
#pragma once

#include <cstdint>

namespace kv {

/// Starts a binary run: refused (error box, nothing changed) while a graph
/// file is open or when no window slot is free; otherwise the slot is named
/// "<n> Binary Calculation" (n counts the binary runs since start-up), the
/// settings go to the calculation and the diagram window opens. Returns 2.
int BN_CALLBACK();
/// Start-up call-back of the binary diagram window: records, runs the
/// binary mapper, lists the errors, logs "Return" and finishes the run
/// (slot kind 11, File items enabled). Returns 2.
int CALL_NEWBINRY();
/// Starts a ternary run as BN_CALLBACK does, with the diagram-type code
/// set from the sheet's diagram type and start option. Returns 2.
int TN_CALLBACK();
/// Start-up call-back of the ternary diagram window: records, runs the
/// ternary section, resets the diagram-type code, lists the errors and
/// finishes the run (slot kind 12). Returns 2.
int CALL_TERNRY();
/// Stores VALUE as the diagram-type code of the ternary section.
void SET_TERNARY_DIAGRAM_TYPE(const double& VALUE);
/// The diagram-type code of the Ternary sheet: 2 (3 reciprocal) with the
/// cursor or a given start point, 4 (5 reciprocal) with an automatic start.
double ternary_diagram_code();

}  // namespace kv
