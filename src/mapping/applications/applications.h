// The applications family: the numbered single-calculation applications that module 14 runs through the dispatcher.
//
// The numbered single-calculation applications of this folder, registered
// with the application dispatcher.
#pragma once

namespace kv {

/// Registers every application of this folder that the build contains
/// (2 Scheil solidification, 3 the database conversion utilities, 5 boundary
/// temperatures, 11 mixed streams, 12 boundary pressures, 15 surfaces, 16
/// liquidus projection, 19 section contours, 21 activity contours, 24 the
/// section view, 28 and 29 the enthalpy contours, 33 the driving force); the
/// others keep the dispatcher's failure.
void register_single_calculation_applications();

}  // namespace kv
