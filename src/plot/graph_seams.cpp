// The graph file writer and the graph commands are not built yet: each call
// records an honest failure in the error store and writes nothing.
#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "plot/graph_commands.h"

namespace kv {

void STPLOT(std::string_view /*DATA_FILE_NAME*/, std::int32_t /*STAGE_SETTING*/, std::int32_t /*STEP*/,
            std::int32_t /*UNUSED*/) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "STPLOT: the graph file writer is not available in this build");
}

void SGMGPH(std::string_view /*ITEM_TEXT*/, std::int32_t& /*ITEM_CODE*/) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "SGMGPH: the graph commands are not available in this build");
}

}  // namespace kv
