// Replaying and converting plot files belong to the plot layer; until they
// are built each one records an honest failure.
#pragma once

#include <cstdint>

namespace kv {

/// Replays the plot metafile open on UNIT onto the current devices,
/// PLOT_SIZE_PERCENT 1 to 99 shrinking every plot space. Not built yet:
/// records error 9100 in the error store, sets ERROR_CODE 9100 and draws
/// nothing.
void UTPLOT(std::int32_t UNIT, std::int32_t PLOT_SIZE_PERCENT = 0);

/// Rewrites the plot metafile on INPUT_UNIT, a triangular diagram made
/// right-angled, onto OUTPUT_UNIT. Not built yet: records error 9100 in the
/// error store, sets ERROR_CODE 9100 and writes nothing.
void KALVOR_TRTOSQ(int INPUT_UNIT, int OUTPUT_UNIT);

}  // namespace kv
