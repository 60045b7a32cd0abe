/*
 * Gathers a file root and a stage setting from shared state and hands them, with the point number,
 * to the graph writer.
 */
#include "mapping/stored_results/graph_points.h"

#include "interface/conditions.h"
#include "interface/system_state.h"
#include "plot/graph_writer.h"
#include "plot/graph_state.h"

namespace kv {

void STORE_PLOT(std::int32_t N) {
    const FText<260>& graph = graph_module_state().GRAPH_FILE_NAME;
    const FText<260>& root = graph.is_blank() ? calculation_conditions().RESULTS_FILE_NAME : graph;
    // Every stage value other than 1 is passed on as 2.
    STPLOT(root.view(), STAGES_REQUIRED() == 1 ? 1 : 2, N, 0);
}

}  // namespace kv
