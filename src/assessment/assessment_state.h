// State of the assessment module that the start-up clears.
#pragma once

#include <cstdint>

#include "frame/constants.h"

namespace kv {

struct ASSESSMENT_STATE {
    /// True while the assessment module runs.
    LOGICAL ASSESSMENT_RUNNING = KV_FALSE;
    /// Message level of the optimiser runs (read by the assessment monitors).
    int ASSMSG = 0;
    /// The run counters: iterations and evaluations so far (the progress
    /// graph's offsets; the scaling leaves its own counts in them).
    int ASSIT0 = 0;
    int ASSNF0 = 0;
    /// The result code of the last optimisation run: 0 success, 1 input or
    /// size failure, 2 the evaluation budget spent, -2 interrupted by the
    /// user, any other value no convergence.
    std::int32_t INFORM = 0;
    /// 1: computing an experiment with no system loaded shows error 7005;
    /// 0: it is passed over quietly (a run that draws its progress graph).
    std::int32_t MISSING_SYSTEM_REPORT = 1;
    /// The terminal device code a run put aside (the progress graph's final
    /// call gives it back).
    std::int32_t SAVED_DEVICE = 0;
    /// True once an evaluation of the present run (an optimisation or a
    /// stepping table) has read its system data file: the later reads of the
    /// run keep the file's banner off the screen at print levels up to the
    /// default (0).
    LOGICAL BANNER_SHOWN = KV_FALSE;
};

/// The one process-wide assessment state.
ASSESSMENT_STATE& assessment_state();

}  // namespace kv
