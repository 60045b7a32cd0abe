// The traced curves handed out one point a call, for a caller that draws
// them as they come; and the current point itself.
#pragma once

#include <cstdint>

#include "frame/constants.h"

namespace kv {

/// One point of a walk: its diagram position and the numbers of its curve.
struct WalkPoint {
    float x = 0.0f, y = 0.0f;
    std::int32_t line = 0, phase = 0, curve = 0;
};

/// The next point of the walk over the curves after the delivered ones, up
/// to icurvemax (STATUS 2) or icurvemax - 2 (any other status: the two
/// newest curves wait). RESTART clears the delivered count first; FIRST
/// starts the walk and is cleared. True with P filled while points remain;
/// false, P untouched, when the walk ends (it then records its last curve
/// as delivered; a first call that finds nothing keeps the count). A curve
/// whose last point lies below its first yields nothing.
bool NEWISOSPITOUT(int status, bool restart, LOGICAL& first, WalkPoint& p);

/// The same over the curves appended since the last completed walk, up to
/// icurvemax read afresh at each curve, the phase label negated (a stick
/// curve carries minus its phase); at its end icurvemax is delivered.
bool NEWISOSPITOUTSTICKS2(LOGICAL& first, WalkPoint& p);

/// The number of the current point within the current curve.
std::int32_t GIVEJPOINT();

/// "calc line,zpf,icurve,jpoint,x,t" and the current point's line, label,
/// curve, point and position on the results unit (nothing without one).
void PRINTPOINT();

}  // namespace kv
