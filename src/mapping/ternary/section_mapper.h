// The ternary family: module 4's isothermal ternary sections, their file ".tnr" and its replot.
//
// The ternary isothermal-section mapper of module 4: at the calculation's
// temperature and pressure it finds the single-phase fields, follows every
// two-phase region tie-line by tie-line and records the tie-triangles,
// draws the section on the plot devices and stores it in the result file
// "<listing root><n>.tnr" (n counted in "count.rep").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

/// The root of the result files named after the results listing LISTING:
/// the trimmed name up to, not including, its last "." (the whole name
/// without one; empty for a blank name).
std::string result_name_root(std::string_view LISTING);

/// True when the tie-lines turned through the vertical between the angles
/// PREVIOUS and NEW (radians): opposite signs and |NEW| above pi/4. The
/// mapper then reverses its direction of travel.
bool turned_through_vertical(float PREVIOUS, float NEW);

/// Maps the section with the step STEP (a fraction of the diagram side; a
/// negative step is replaced by its magnitude, in the caller's variable
/// too). Automatic from a start composition (the amounts of components
/// 1..3, masses in a mass-fraction section) or, for the diagram types 4 and
/// 5, from the centre with the edge search; then by cursor commands F, P,
/// S, L and A until "A" (in batch mode it ends after the automatic pass).
/// Stage 1 only; the stages-required setting is put back on every path.
/// Nothing is opened or drawn with the temperature undefined or below 1 K;
/// a result file that does not open ends the run after its message.
void TERNRY(double& STEP);

}  // namespace kv
