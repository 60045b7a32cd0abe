// State of the assessment module that the start-up clears.
#pragma once

#include "frame/constants.h"

namespace kv {

struct ASSESSMENT_STATE {
    /// True while the assessment module runs.
    LOGICAL ASSESSMENT_RUNNING = KV_FALSE;
    /// Message level of the optimiser runs (read by the assessment monitors).
    int ASSMSG = 0;
    /// Iterations and evaluations of earlier runs (progress-graph offsets).
    int ASSIT0 = 0;
    int ASSNF0 = 0;
};

/// The one process-wide assessment state.
ASSESSMENT_STATE& assessment_state();

}  // namespace kv
