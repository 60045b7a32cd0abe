// The furniture of a ternary section: the square frame of a reciprocal
// system with its four compounds (PLOTRP), the stamp lines and the titles of
// the result file (TIMDAT), and the names of the phases at a point (PHSLAB).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// The square frame of a reciprocal system over x X1..X2 and y Y1..Y2 (Y1
/// and Y2 are exchanged in the caller's variables when Y1 > Y2): the axis
/// box, the compounds at the corners, the title "n1-n2-n3-fourth", T (K)
/// and P (Pa), the logo. The two names that share the longest leading part
/// are the first and second reciprocal components; the fourth compound is
/// the third name with the tail of one exchanged for the other's
/// (MOD_GRAPHICS.RECIPROCAL_AXIS_OPTION 2 when it ended in the first's
/// tail, 1 in the second's; FOURTH_COMPOUND). With no pair sharing a first
/// character, or a third name ending in neither tail, the settings and the
/// fourth compound found before stay. Leaves the map 0..100 on both axes
/// with clipping to the plot space.
void PLOTRP(const float& X1, const float& X2, float& Y1, float& Y2, const std::array<FText<40>, 3>& NAMES,
            const float& T, const float& P);

/// The four stamp lines ("Plotted hh:mm:ss DD-MON-YYYY", "Data " + the
/// system data file, "Results " + RESULTS, "Log " + the run log): at x 12,
/// y 91, 89, 87, 85 on the triangle; at x 1.1, y 0.75 down by 1/24 in a map
/// 0..1 on the square (the map 0..100 afterwards). TITLES: "Calculated
/// hh:mm:ss DD-MON-YYYY", "from TERNARY input data file " + the data file,
/// "Log file " + the run log. TYPE is not read (the diagram type is).
void TIMDAT(std::array<FText<260>, 3>& TITLES, const double& TYPE, std::string_view RESULTS);

/// The names of the NPH (1..3) phases IPH at the composition POINT (x, y),
/// stacked over the point as a sum ("a +", "b +", "c").
void PHSLAB(const Array1<std::int32_t, 3>& IPH, const std::int32_t& NPH, const Array1<float, 2>& POINT);

}  // namespace kv
