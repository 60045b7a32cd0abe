// The unit of the results listing.
#pragma once

namespace kv {

/// The file unit of the results listing; the listings write to this unit.
int RESULTS_FILE();

}  // namespace kv
