#include "database/utility_conversion.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

void load_exchange_syntax() {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_TRANSL: the conversion of text databases is not available in this build");
    command_state().ERROR_CODE = CALCULATION_NOT_BUILT_CODE;
}

}  // namespace kv
