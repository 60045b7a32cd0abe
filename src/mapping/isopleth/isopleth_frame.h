// The frame of a composition-temperature isopleth: the framed axes with
// their titles and the logo, and the constraints box beside the diagram
// (pressure or gas volume, the two end groups with their amounts, the
// numbers of the active phases when the lines are numbered, the stamp of
// the run), then the group names below the two ends of the x axis. The
// diagram is left in the plot space (0.16, 1.04, 0.16, 0.9) on the map
// (0, 1, 0, 1), where the mapper plots its diagram points.
#pragma once

#include <cstdint>

#include "frame/fixed_text.h"

namespace kv {

/// A new page with the axes: x the amount (or mass with mass units) of the
/// component that grows most from the start to the end group, y the
/// temperature range in the user's unit; titled "New Isopleth T-x" (or
/// its mass, liquidus and liquidus-misc forms); then the map (0, 1,
/// y_low, y_high) and the logo. A and B are not read; STARTNAME and ENDNAME
/// receive the names of the start and end group.
void NEWISO_AXES_X_T(float A, float B, FText<20>& STARTNAME, FText<20>& ENDNAME);

/// The constraints box in the plot space (1.06, 1.28, 0.16, 0.9) on the map
/// (0, 7, 0, 100), then the diagram's plot space and map again with the
/// group names at (0, -0.1) and (1, -0.1).
void NEWISO_CONSTRAINT_BOX_X_T();

/// The diagram's plot space (0.16, 1.04, 0.16, 0.9) on the map (0, 1, 0,
/// 1), plain text (font 0, no hardware text) in size 0.6.
void isopleth_diagram_space();

/// The head of a constraints box: the plot space (1.06, 1.28, 0.16, 0.9) on
/// the map (0, 7, 0, 100), line style 1, plain text, the frame,
/// "|ICONSTRAINTS" at (3.5, 96.5) in size 0.45, the rule at 95; size 0.4.
void constraint_box_head();

/// The axes and the box, then the diagram's plot space and map (0, 1, 0,
/// 1), plain font, character size 0.6 and clipping to the plot space.
void NEWISOAXESANDBOX_X_T();

}  // namespace kv
