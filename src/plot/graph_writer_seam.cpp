// The graph file writer belongs to the graph issue; until it is built a
// call records that it is not available.

#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "plot/graph_writer.h"

namespace kv {

void STPLOT(const FText<260>&, int, int, int) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "STPLOT: the graph file writer is not available in this build");
}

}  // namespace kv
