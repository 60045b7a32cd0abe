// The graph commands are not built yet: each call
// records an honest failure in the error store and writes nothing.
#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "plot/graph_commands.h"

namespace kv {

void SGMGPH(std::string_view /*ITEM_TEXT*/, std::int32_t& /*ITEM_CODE*/) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "SGMGPH: the graph commands are not available in this build");
}

}  // namespace kv
