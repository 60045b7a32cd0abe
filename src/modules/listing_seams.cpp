// The results listing is not built yet: each entry records an honest
// failure in the error store and gives the undefined value.
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/calculation_seams.h"
#include "modules/results_listing.h"

namespace kv {

void KV_LIST_VALUE(std::int32_t /*CODE*/, std::int32_t /*NAME_GIVEN*/, std::string_view /*NAME*/, double& VALUE,
                   std::int32_t /*PRINT*/, LOGICAL /*SCREEN*/) {
    SET_TO_UNDEFINED(VALUE);
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_LIST_VALUE: the single-value listing is not available in this build");
}

}  // namespace kv
