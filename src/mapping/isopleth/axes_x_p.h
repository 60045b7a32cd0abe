// The empty diagram of a composition-pressure isopleth (application 25),
// drawn before the mapper draws its points onto it: the axis box, the logo,
// the constraints panel right of it (the fixed temperature, the two end
// groups with every component's amount, the stamp of the run) and the
// names of the two groups under the ends of the composition axis.
#pragma once

#include <cstdint>

namespace kv {

/// The axes (x 0..1, y the vertical range of the mapping state; "Amount
/// fraction of group " or "Mass fraction of group " + the end group,
/// "Log10 (Pressure / Pa)" or "Pressure / Pa", "New Isopleth P-x" or
/// "P-w"), the logo, then NEWISO_CONSTRAINT_BOX_X_P. STATUS is always 0.
void NEWISO_AXES_X_P(std::int32_t& STATUS);

/// The constraints panel in the plot space 1.06..1.28 x 0.16..0.9 (map 0..7
/// by 0..100): frame, "|ICONSTRAINTS", "Temperature T K", the start and end
/// group with the amount of every component ending at x 6, the stamp lines
/// "|ICalculated", "|IData", "|IResults" (the isopleth result file) and
/// "|ILog" (names without trailing blanks) with the time and date of now
/// stamped into the mapping state; then the diagram's plot space 0.16..1.04
/// x 0.16..0.9 and map 0..1 x 0..1, the group names under the axis ends,
/// character size 0.6 and clipping to the plot space. The vertical search
/// limits become the stored range's end and start.
void NEWISO_CONSTRAINT_BOX_X_P();

}  // namespace kv
