// One point of a run stored in the graph file of the calculation.
#pragma once

#include <cstdint>

namespace kv {

/// Stores the current calculation as point N of the graph file: the graph
/// file's name, or the results listing's when none is set, with the stage
/// setting of the calculation (STPLOT).
void STORE_PLOT(std::int32_t N);

}  // namespace kv
