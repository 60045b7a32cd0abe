// The run log: a log of every run that replays as a macro, and the command
// history carried into the heads of written files.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

struct MOD_TRACE {
    /// Unit of the open run log; below 1 when no log is open.
    std::int32_t LOG_UNIT = 0;
};

MOD_TRACE& mod_trace();

/// Writes the lines of event EVENT to the run log (UNIT: the file concerned).
void KV_TRACE(int event, int unit, std::string_view text);

}  // namespace kv
