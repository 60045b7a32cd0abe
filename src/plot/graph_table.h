// The table file of a results graph: KVTABU writes the graph that the graph
// assembly has just formed as a ".gtb" text table instead of drawing it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Writes the curves of GRAPH_SERIES against the abscissa to a table file:
/// named by the option VIREON_GTB_FILENAME=, else BASE_NAME with ".gph"
/// turned into ".gtb", else BASE_NAME + the next table number of
/// "count.lis" (its second line) + ".gtb". TABLE_MODE (in/out) 1 two-column
/// blocks, 2 blank-separated columns, 3 comma-separated values; set to 1
/// when COLUMN_LIMIT columns or more are asked for in mode 2 or 3.
void KVTABU(std::string_view BASE_NAME, std::int32_t COLUMN_LIMIT, std::int32_t& TABLE_MODE);

}  // namespace kv
