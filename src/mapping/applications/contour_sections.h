// Applications 29 and 28: contours over a triangular section whose corners
// are three composition groups, one equilibrium at every point of a
// triangular grid of their mixtures.
// - 29: at the temperature and pressure of the calculation, the enthalpy
//   of each mixture relative to the first three components' own (kJ/mol);
// - 28: at the pressure of the calculation and a prescribed enthalpy (the
//   same mixture of the three corner enthalpies), the temperature found.
// Both write the grid to a ".liq" file, show the values on a first page
// while they compute, then read the file back and draw the contours on a
// second page. Every message goes to the results listing, then the screen.
#pragma once

namespace kv {

/// Application 29 (no arguments; parameters from application variables).
/// Leaves the print level -3 and the initial amounts of the last point.
void ITR29();

/// Application 28. Leaves the enthalpy setting of the last point and the
/// temperature free; the temperature condition holds the last one found.
/// Lists its settings and one line per grid point on the results listing.
void ITR28();

}  // namespace kv
