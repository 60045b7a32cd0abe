/*
 * Builds the run's one data set when first asked for it.
 */
#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

PURE_SUBSTANCE_DATA& pure_substance_data() {
    static PURE_SUBSTANCE_DATA data;
    return data;
}

}  // namespace kv
