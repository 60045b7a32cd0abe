// Application 19: the liquidus, the liquidus above a liquid miscibility gap
// or the solidus of a triangular section at a series of temperatures, one
// contour level per temperature. Each level is scanned with refined lines
// of composition searches; after each the graphics cursor takes labels, a
// zoom into a smaller triangle, point equilibria or acceptance. The run
// ends in the ".con" file, which print level -2 draws again.
#pragma once

#include <cstdint>

#include "mapping/applications/surface_support.h"
#include "mapping/contours/contour_scan.h"

namespace kv {

/// The section of a run: the corner data as read at its start and the scan
/// of its levels (coarse lines, refinement, groups, current corners, zoom).
struct ContourSection {
    TriangleCorners CORNERS;
    ContourLevelScan SCAN;
};

/// The cursor step after a level at TEMPERATURE (K), until "A" accepts it:
/// "E" twice zooms and scans the level again in the smaller triangle, "L"
/// and "N" compute an equilibrium at the point and then label its stable
/// phases by name or number, "T" labels the temperature. In batch mode the
/// level is accepted at once; an aborted zoomed scan asks for the next key.
void CONTOUR_CURSOR_STEP(ContourSection& SECTION, float TEMPERATURE);

/// The whole application (no arguments).
void ITR19();

}  // namespace kv
