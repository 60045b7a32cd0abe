// State of the assessment module that the start-up clears.
#pragma once

#include "frame/constants.h"

namespace kv {

struct ASSESSMENT_STATE {
    /// True while the assessment module runs.
    LOGICAL ASSESSMENT_RUNNING = KV_FALSE;
};

/// The one process-wide assessment state.
ASSESSMENT_STATE& assessment_state();

}  // namespace kv
