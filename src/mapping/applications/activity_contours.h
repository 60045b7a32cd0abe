// Application 21: the activity of one component over a triangular section
// at the temperature and pressure of the calculation. One equilibrium at
// every point of a triangular grid whose corners are three composition
// groups; the activities go to a ".liq" file, from which the contours are
// drawn twice (traced over the grid labels, then smoothed). PLOTTING_OPTION
// 1 draws both again from the file. Every message goes to the results
// listing, then to the screen.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

/// The contour levels: LOW, LOW + STEP, ... (each the one before plus STEP)
/// while they do not exceed HIGH, at most trunc((HIGH - LOW) / STEP) + 1.
std::vector<double> activity_contour_levels(double LOW, double HIGH, double STEP);

/// The whole application (no arguments; parameters from application
/// variables). COMPONENT_NUMBER numbers the components of the system as
/// loaded; the activity, names and reference state are those of the
/// active component of the same name.
void ITR21();

}  // namespace kv
