// The graph commands that the calculation modules call: STPLOT (graph_writer.h)
// writes one calculation record of a run to the graph file, SGMGPH reads,
// draws and tabulates graph files.
#pragma once

#include <cstdint>
#include <string_view>

#include "plot/graph_writer.h"

namespace kv {

/// The graph commands of the module item ITEM_CODE (in/out): the item
/// itself in modules 3 and 14, + 1000 in module 12, + 2000 in module 13,
/// + 10000 in module 4. ITEM_TEXT is the prompt title.
void SGMGPH(std::string_view ITEM_TEXT, std::int32_t& ITEM_CODE);

}  // namespace kv
