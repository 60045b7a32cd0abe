// KV_WRTDAT: the parameter block of one phase of the system data file,
// after its phase header: the check of its interaction types, its
// magnetic and pressure flags, the unary record of every species, and the
// interaction block of its model family.
#pragma once

#include "database/search.h"

namespace kv {

/// Writes the parameter block of PHASE on UNIT. VARIANT: the property
/// variant from MPPHHD. Failures are shown on the screen, boxed, and enter
/// the data-quality list; the next phase is written as usual.
void KV_WRTDAT(SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int VARIANT);

}  // namespace kv
