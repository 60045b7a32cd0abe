#include "frame/run_log.h"

namespace kv {

MOD_TRACE& mod_trace() {
    static MOD_TRACE state;
    return state;
}

// Placeholder until the run log is built: no log is open, nothing is written.
void KV_TRACE(int, int, std::string_view) {}

}  // namespace kv
