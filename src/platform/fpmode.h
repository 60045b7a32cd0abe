// Floating-point mode of the calculating thread: flush-to-zero and
// denormals-are-zero, so that tiny intermediate values cost no slow paths.
// On x86-64 these are the FTZ and DAZ bits of the SSE control register; on
// other processors the calls do nothing and report the mode as off.
#pragma once

namespace kv {

/// Switches flush-to-zero and denormals-are-zero on or off for the calling thread.
void set_flush_to_zero(bool on);
/// True when both are on for the calling thread.
bool flush_to_zero_is_on();
/// True when this processor has the switch at all.
bool flush_to_zero_supported();

}  // namespace kv
