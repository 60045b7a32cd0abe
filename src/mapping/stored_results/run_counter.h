// The run counters of the mappers, kept in "count.rep" in the working
// folder: two list-directed lines of one whole number each, line 1 counting
// the runs of the ternary mapper and the liquidus projection, line 2 those
// of the binary mapper. A run's result files are named after its counter.
#pragma once

#include <cstdint>
#include <functional>

namespace kv {

/// Cell of "count.rep" in the fixed file-name table.
constexpr int RUN_COUNTER_FILE_CELL = 13;

/// Steps counter LINE (1 or 2): reads both lines of "count.rep" (opened as
/// "SU", so a missing file is made; a line missing or unreadable counts 0)
/// and sets COUNTER to that line + 1. Then, when USE is given, calls
/// USE(COUNTER), and only when it returns true (or none is given) writes
/// both lines back, the stepped one new, through a replacement, so that
/// the file is never left empty or half written.
/// Returns true when the file was rewritten. False: ERROR_CODE 5 when
/// "count.rep" does not open, 6 when it cannot be replaced (it is then as
/// it was); when USE refused, ERROR_CODE as USE left it.
bool STEP_RUN_COUNTER(int LINE, std::int32_t& COUNTER, const std::function<bool(std::int32_t)>& USE = {});

}  // namespace kv
