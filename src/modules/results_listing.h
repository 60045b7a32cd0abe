// The listings the command segments call: the single values of the last
// results, the results listing and its relisting, the state, difference and
// system-definition listings.
#pragma once

#include "modules/listing/results_listing.h"
#include "modules/listing/single_value.h"
