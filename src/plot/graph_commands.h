// The graph commands that the calculation modules call: STPLOT (graph_writer.h)
// writes one calculation record of a run to the graph file, SGMGPH reads,
// draws and tabulates graph files.
#pragma once

#include <cstdint>
#include <string_view>

#include "plot/graph_writer.h"

namespace kv {

/// Menus of the graph-file commands (in the calling module's menu file).
constexpr int GRAPH_FILE_MENU = 90;
constexpr int TABLE_LAYOUT_MENU = 140;

/// Codes of the graph-file commands (their texts are in the menu files).
constexpr int GRAPH_NAME_TOO_LONG = 8000;
constexpr int COUNT_FILE_FAILED = 8002;
constexpr int NO_GRAPH_FILE = 8006;
constexpr int CONTAINING_REFUSED = 8019;
constexpr int CONTAINING_CLEARED = 8020;

/// The graph commands of the module item ITEM_CODE (in/out): the item
/// itself in modules 3 and 14, + 1000 in module 12, + 2000 in module 13,
/// + 10000 in module 4. ITEM_TEXT is the prompt of the calling menu. Item 10
/// reads the graph-file menu: the newest graph file (the count of
/// "count.lis") is plotted or tabulated; on return ITEM_CODE holds the item
/// read last (10 after the apply path, 8 after plotting).
void SGMGPH(std::string_view ITEM_TEXT, std::int32_t& ITEM_CODE);

/// The position in the extension table of the result files of the
/// application in "APPLICATION_CODE": 22 ".iso" (1, 14, 25, 26), 23 ".tri"
/// (8, 20, 31), 24 ".prx" (13), 25 ".liq" (15), 26 ".prj" (16), 27 ".con"
/// (19); 5 ".gph" for any other application or none.
std::int32_t KV_BIAFEX();

}  // namespace kv
