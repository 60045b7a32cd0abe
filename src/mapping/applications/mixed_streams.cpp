/*
 * Holds the one work area, built by the first call.
 */
#include "mapping/applications/mixed_streams.h"

namespace kv {

MIXED_STREAMS_WORK& mixed_streams_work() {
    static MIXED_STREAMS_WORK state;
    return state;
}

}  // namespace kv
