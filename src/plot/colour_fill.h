// Colour, fill and raw PostScript: the current colour (COLSET), the fill
// grey of the PostScript output (FILCOL), filled polygons and PostScript
// lines of the callers.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Records "COLSET" R G B K while recording, then keeps R, G, B as the
/// current colour (K is only recorded).
void COLSET(const float& R, const float& G, const float& B, const std::int32_t& K);

/// Records "FILCOL" N while recording. Only when the print mode or the
/// screen mode is 4 or 5: grey g = 0 for N = 0, else 1 - (r + g + b) / 3 of
/// the current colour, kept as its SGURTC text (MOD_GRAPHICS.GREY_TEXT);
/// then PS_WRITE "stroke" and the trimmed grey text + " setgray".
void FILCOL(const std::int32_t& N);

/// Fills the polygon of the first N corners X(1..N), Y(1..N) (user units)
/// in the current fill colour, clipped to the clip window in force.
/// Records "POLYGON" N and N lines of the corners. N below 1 does nothing.
void KV_POLYGON(const float* X, const float* Y, const std::int32_t& N);

/// Writes TEXT (its first LENGTH characters when LENGTH >= 0, else up to
/// its last non-blank) as one line of the PostScript output; nothing when
/// no PostScript output is open.
void PS_WRITE(std::string_view TEXT, std::int32_t LENGTH = -1);

}  // namespace kv
