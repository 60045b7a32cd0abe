// State of the graph (results file) module that the start-up clears.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

struct GRAPH_MODULE_STATE {
    /// The graph module's plot and segment counters.
    Array1<std::int32_t, 8> COUNTERS{};
};

/// The one process-wide graph module state.
GRAPH_MODULE_STATE& graph_module_state();

}  // namespace kv
