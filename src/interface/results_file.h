// The unit of the results listing.
#pragma once

namespace kv {

/// The file unit of the results listing (SHARED_UNITS.RESULTS_UNIT of the
/// frame's unit table; 0 when none is open); the listings write to this unit.
int RESULTS_FILE();

}  // namespace kv
