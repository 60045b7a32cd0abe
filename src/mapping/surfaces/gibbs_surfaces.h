// The surfaces family: the Gibbs-energy surfaces of single phases, driven by application 23.
//
// Application 23: for every phase of the loaded system present alone, its
// Gibbs energy (or, for one component, its volume) as a wire surface in a
// pseudo-three-dimensional view:
// - one component: over pressure and temperature in the box view;
// - two components: over x(component 2) and temperature in the box view;
// - three components: over the composition triangle at the current
//   temperature and pressure in the prism view, turned by keys until "A".
// Each phase's key line and mesh are drawn in the fine look of its line
// style (set_fine_lines): thin, with a pattern shorter than a grid cell, so
// that meshes crossing each other keep their own patterns and open cells.
#pragma once

#include <string_view>

namespace kv {

/// The error line of a system this application cannot draw (written as a
/// free-format line on the screen).
constexpr std::string_view SURFACES_REFUSAL = "ERROR: NOT A BINARY SYSTEM OR TEMPERATURE RANGE UNDEFINED";

/// Runs application 23 once. Sets the print level to -3 and leaves it there;
/// gives every phase its class back on every way out; the amounts,
/// temperature and pressure of the last calculation stay set.
/// Reads the application variables "VOLUME_PLOT", "PRESSURE_START",
/// "PRESSURE_END" (one component) and "ANGLE" (three components), the
/// stored temperature range (one and two components) and the current
/// temperature and pressure (three components).
void ITR23();

}  // namespace kv
