// The graph assembly: what KVGPH2 does with the curves of each pass. It
// blanks failed points, refuses a graph without any value, applies the
// "containing" filter and the reciprocal and logarithmic forms, sets the
// plot title, checks the abscissa, settles ranges and drawing choices, adds
// the key's entries to the settings list and converts its amount basis,
// draws energies against a linear reference, shows temperatures and
// pressures in the user's units, applies factors and shifts with their
// titles, and hands the result to the zero curves, the stacked plot and the
// drawing (KVPLOT) or the table file (KVTABU). The heat-capacity check that
// the graph file reader makes after every read runs the same steps.
#pragma once

#include <string_view>

namespace kv {

struct GRAPH_PASS;
struct STACK_PHASE_LIST;

/// The step that draws an assembled graph: KVPLOT (unless plots are
/// suppressed) when none is put in its place; a caller that draws for itself
/// takes the curves there (GRAPH_SERIES, GRAPH_CURVES, the abscissa values
/// and titles as they would be drawn). Null puts KVPLOT back.
using GraphDrawingStep = void (*)();
void set_graph_drawing_step(GraphDrawingStep step);

/// Steps 1 to 20 of the assembly on the pass PASS; false when every curve is
/// undefined (KVGPH2 then returns at once, the request as it was at entry).
bool GRAPH_ASSEMBLY(const GRAPH_PASS& PASS);

/// The check the graph file reader makes after reading FILE_NAME: for a
/// temperature-stepped file (abscissa title "T/" + one letter), unless plots
/// are suppressed, the heat capacity of the system by numerical derivative
/// is formed and "WARNING: NEGATIVE Cp VALUES FOUND (UNCLASSIFIED
/// MISCIBILITY GAPS?)" shown once in a box when a defined value is negative.
/// The graph request is as before afterwards.
void check_negative_heat_capacity(std::string_view FILE_NAME, const STACK_PHASE_LIST* STACK_PHASES);

}  // namespace kv
