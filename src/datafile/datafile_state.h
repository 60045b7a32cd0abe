// State of the system data file reader that the start-up clears.
#pragma once

#include <cstdint>

namespace kv {

struct DATAFILE_STATE {
    /// Unit of the open system data file; 0 = none.
    std::int32_t DATAFILE_UNIT = 0;
};

/// The one process-wide system data file reader state.
DATAFILE_STATE& datafile_state();

}  // namespace kv
