// The listing of the tagged parameters of the loaded system: every
// coefficient the assessment can adjust, with its terms, power, temperature
// range and value, grouped by the phase whose block begins at it.
#pragma once

namespace kv {

/// Lists the tagged parameters on UNIT and on the screen (blank separator
/// lines go to UNIT only) and sets every tag's assessment change to 0.
void TAGLIST(int unit);

}  // namespace kv
