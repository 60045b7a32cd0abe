/*
 * Holds the graph module's state, built on first use and shared by all callers.
 */
#include "plot/graph_state.h"

namespace kv {

GRAPH_MODULE_STATE& graph_module_state() {
    static GRAPH_MODULE_STATE state;
    return state;
}

}  // namespace kv
