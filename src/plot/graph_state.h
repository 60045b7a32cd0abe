// State of the graph (results file) module: what the start-up clears and
// the plot-command file of the plots.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

struct GRAPH_MODULE_STATE {
    /// The graph module's plot and segment counters.
    Array1<std::int32_t, 8> COUNTERS{};
    /// The plot-command file drawn onto binary and phase-property plots
    /// (KV_PLTEXP); blank when none.
    FText<260> OVERLAY_FILE;
};

/// The one process-wide graph module state.
GRAPH_MODULE_STATE& graph_module_state();

}  // namespace kv
