// The checks of a phase's database records before its data are written:
// IDTYPH, the dataset format that the phase's interaction records share;
// IXTYPH, the extra-property form that its species carry.
#pragma once

#include "database/search.h"

namespace kv {

/// The interaction type of PHASE: the dataset format of its binary records
/// (phase index equal to PHASE, sign included, both species of class 1)
/// and ternary records, or 0 when it has none; -1 when the formats cannot
/// be combined. One phase may carry one format, formats 2 and 16 together,
/// or formats 6 and 7 together when every format-7 binary has the same
/// first species and no format-6 binary names it. FIRST_TYPE7 (out): that
/// first species (the solvent), 0 when none. Reports nothing.
int IDTYPH(const SEARCH_REFERENCES& REFS, int PHASE, int& FIRST_TYPE7);

/// The extra-property form of PHASE from the format-6 datasets of its
/// class-1 species: 19, 20 or 21 when every one carries consistent items
/// of that form (code 19 with 3 values alone; 20 and 21 with 5 values, in
/// increasing order, the same codes for every species); 0 when none
/// carries any; -1 when only some do, after the warning "WARNING: MISSING
/// EXTRA PROPERTY PARAMETERS IN PHASE " on the results listing. Sets the
/// phase's property-entry count (the builder's PROPERTY_ENTRIES) to the
/// number of items the species share for 19, 20 and 21, else 0.
int IXTYPH(const SEARCH_REFERENCES& REFS, int PHASE);

}  // namespace kv
