// The small framed box of three caption lines that function and property
// plots put below their diagram (the pressure or data file, the run log,
// the time of plotting).
#pragma once

#include <string>

namespace kv {

/// In the plot space XLO..XHI by YLO..YHI (device units): the user
/// coordinates 1.2..1.3 by 0.955..0.995, the frame round them, then at
/// character size SIZE the three TEXTS drawn whole at x 1.205 and y 0.98,
/// 0.97 and 0.96. The plot space, map and size stay so afterwards.
void draw_caption_box(float XLO, float XHI, float YLO, float YHI, float SIZE, const std::string (&TEXTS)[3]);

}  // namespace kv
