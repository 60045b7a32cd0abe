// The two pseudo-three-dimensional views of the surface diagrams: a value
// over a composition triangle seen as a prism turned about its vertical
// axis, and a value over a second axis (composition of a binary, or
// pressure) and temperature seen as a box from a fixed oblique direction.
// Each view has a projection (model point to plot user coordinates, no
// state) and a frame routine (box, axes, ticks, numbers, titles), drawn
// through the plot primitives.
//
// Prism: corner 1 is (x1, x2) = (1, 0), corner 2 (0, 1), corner 3 (0, 0);
// the floor stands at zmin and the roof 1.5 higher at zmax. Box: x runs
// 0..1 up to the right at 30 degrees, temperature 1.4 long down to the right
// at 15 degrees, the value 1 high; the box spans u 0..2.2183, v 0..1.8623.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Texts the surface applications fill before they call KALVOR_TRPRAX; they
/// keep their contents until a caller writes them again.
struct SURFACE_VIEW_TEXTS {
    /// Names of corners 1, 2 and 3 of the prism.
    Array1<FText<80>, 3> CORNER_NAMES{};
    /// The stamp lines, each beginning "|I": calculation, data file, log file.
    Array1<FText<80>, 3> STAMP_LINES{};
    /// Title of the value axis with its plot-text codes ("|IT/K").
    FText<80> VALUE_AXIS_TITLE;
};

/// The one process-wide set of view texts.
SURFACE_VIEW_TEXTS& surface_view_texts();

/// Second-axis modes of the box view.
constexpr std::int32_t BOX_LINEAR_PRESSURE = 0;
constexpr std::int32_t BOX_LOG_PRESSURE = 1;
constexpr std::int32_t BOX_COMPOSITION = 2;

/// log10 of one atmosphere in Pa (101325 Pa).
constexpr double LOG10_ATMOSPHERE = 5.0057166;

/// Prism projection of the point (X1, X2) with value Z between ZMIN and
/// ZMAX, the prism turned by ANGLE degrees, into plot user coordinates
/// (U, V). A range of no width adds nothing for the value.
void KALVOR_PRICONV(const double& X1, const double& X2, const double& Z, const double& ZMIN, const double& ZMAX,
                    const double& ANGLE, double& U, double& V);

/// Box projection of (X, T, VALUE) with T in TMIN..TMAX and VALUE in
/// VMIN..VMAX into plot user coordinates (U, V). A range of no width adds
/// nothing for its axis.
void KALVOR_XTGCONV(const double& X, const double& T, const double& TMIN, const double& TMAX, const double& VALUE,
                    const double& VMIN, const double& VMAX, double& U, double& V);

/// The ticks of an axis of width H that starts at F: the step (a quarter,
/// half or whole decade of H by its ratio to the decade) and the first tick,
/// F normalised into 1..10 and truncated toward zero (FLOOR_NEGATIVE: less
/// one first when negative), brought onto a whole number of steps.
struct TickSteps {
    double step = 0.0, start = 0.0;
};
TickSteps surface_tick_steps(double H, double F, bool FLOOR_NEGATIVE = false);

/// A view range of no width widened to 1 about its value; any other range as it is.
void widen_empty_range(double& LOW, double& HIGH);

/// Waits for a key on a turning view (CURSOR): false for "A" or "a";
/// "L" or "l" turns ANGLE by -STEP, "R", "r", "F" or "f" by +STEP, any
/// other key leaves it (the view is drawn again).
bool turn_view_by_key(double STEP, double& ANGLE);

/// The prism frame: plot space 0.072..1.128 x 0.05..0.95, user ranges
/// -1.584..1.584 x -0.46..2.404, clipping at the device edges; TITLE at
/// (0, 2.35) and LINE2 at (0, 2.2); the stamp box and lines; floor, roof and
/// edges; the corner names; the composition ticks and numbers on the roof;
/// the value axis at the leftmost corner with its ticks, numbers, title and
/// arrow (SURFACE_VIEW_TEXTS). Leaves line style 1 and character size 0.4.
/// UNUSED is not read. A value range of no width is drawn 1 wide.
void KALVOR_TRPRAX(std::string_view TITLE, std::string_view LINE2, const double& ZMIN, const double& ZMAX,
                   const double& ANGLE, const double& UNUSED = 0.0);

/// The box frame in the plot space the caller set: floor and edges, the
/// second axis by AXIS_MODE (composition of the first two components; the
/// pressure PMIN..PMAX in atm, Pa given; or log10 of it in atm, log10 of Pa
/// given), the value axis (volumes with VOLUME_SWITCH non-zero, no negative
/// numbers then; else Gibbs energies) and the temperature axis, with their
/// ticks, numbers, arrows and titles. Leaves character size 0.5. UNUSED1 and
/// UNUSED4 are not read. Ranges of no width are drawn 1 wide.
void KALVOR_XTGAXIS(const double& UNUSED1, const double& TMIN, const double& TMAX, const double& UNUSED4,
                    const double& VMIN, const double& VMAX, const double& PMIN, const double& PMAX,
                    const std::int32_t& AXIS_MODE, const std::int32_t& VOLUME_SWITCH);

}  // namespace kv
