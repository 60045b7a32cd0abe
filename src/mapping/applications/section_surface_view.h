// Application 24: a surface stored over a triangular section in a ".liq"
// file (liquidus, solidus, temperature at a fixed enthalpy, or enthalpy)
// drawn as a wire surface in the prism view and turned about its vertical
// axis by "ANGLE" degrees a key until "A". It computes nothing.
#pragma once

#include <string_view>

namespace kv {

/// The screen line of a file that cannot be opened or holds activities.
constexpr std::string_view SURFACE_FILE_REFUSAL = "ERROR: .LIQ FILE NOT FOUND OR CONTAINS ACTIVITIES ONLY";

/// Runs application 24 once (no arguments). In batch mode, or without
/// input, the first view is drawn and the application ends.
void ITR24();

}  // namespace kv
