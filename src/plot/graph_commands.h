// The graph file writer and the graph commands that the calculation
// modules call: STPLOT writes one calculation record of a run to the graph
// file, SGMGPH reads, draws and tabulates graph files.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// One record of the graph file of a run named after DATA_FILE_NAME (260
/// characters): STEP 1 starts the run, 2, 3, ... follow, a negative STEP ends
/// it. STAGE_SETTING 1 when only stage 1 runs, 2 when stage 2 follows. The
/// fourth argument is not read.
void STPLOT(std::string_view DATA_FILE_NAME, std::int32_t STAGE_SETTING, std::int32_t STEP, std::int32_t UNUSED);

/// The graph commands of the module item ITEM_CODE (in/out): the item
/// itself in modules 3 and 14, + 1000 in module 12, + 2000 in module 13,
/// + 10000 in module 4. ITEM_TEXT is the prompt title.
void SGMGPH(std::string_view ITEM_TEXT, std::int32_t& ITEM_CODE);

}  // namespace kv
