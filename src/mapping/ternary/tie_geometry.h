// Plane-geometry tests of the ternary mapper on plot positions (plot units,
// CNVRT): a point in a tie-triangle or between two tie-lines, the turning of
// the tie-lines around a shared end, the next probe point, a step that
// overshoots a tie-line, where a step meets a side of the triangle, and the
// order of a tie-triangle's corners. Single precision; degenerate input is
// shifted by the small amounts each routine names; nothing fails.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "interface/active_state.h"
#include "mapping/ternary/ternary_state.h"

namespace kv {

/// A tie-triangle record: x of slots 1..3, y of slots 1..3, the phase
/// numbers of slots 1..3 (as reals). Its first six values with slots 1 and
/// 2 as the two ends are a tie-line record.
using TieTriangleRecord = Array1<float, 9>;
/// Names of the active phases, as the calculation numbers them
/// (ACTIVE_SYSTEM.PHASE_NAME).
using ActivePhaseNames = Array1<FText<80>, ACTIVE_SYSTEM::MAX_PHASES>;

/// Side codes of the triangle: component 1 absent, component 2 absent (the
/// base); any other value the side where component 3 is absent.
constexpr std::int32_t SIDE_NO_COMPONENT_1 = -1;
constexpr std::int32_t SIDE_NO_COMPONENT_2 = -2;

/// OUT 0 when (PX, PY) lies inside or on triangle T, else 1. A pair of
/// corners closer than 0.01 in x (the first of (1,2), (2,3), (3,1)) has
/// its right one moved 0.01 to the right for the test.
void TINTRI(const TriangleCorners& T, const float& PX, const float& PY, std::int32_t& OUT);
/// OUT 1 when (PX, PY) lies in the quadrilateral between the two tie-lines
/// of Q (as two triangles; one whose shared ends agree within 0.01 is
/// skipped), else 0.
void ISL2(const TieLinePair& Q, const float& PX, const float& PY, std::int32_t& OUT);
/// Adds to ANGLE the angle between tie-line 1 of Q and (XA, YA)-(XB, YB)
/// at their shared end (within 0.01); nothing without one. With ANGLE 0 on
/// entry tie-line 2 of Q stands for the given tie-line.
void ISL1(const TieLinePair& Q, const float& XA, const float& YA, const float& XB, const float& YB, float& ANGLE);
/// OUT 1 when the composition (X, Y) lies more than 0.1 plot units off
/// edge tie-line I of L (|AB - BC - AC|), else 0.
void AMCHEK(const EdgeTieLines& L, const std::int32_t& I, const double& X, const double& Y, std::int32_t& OUT);
/// (X, Y): the point STEP beyond the midpoint of tie-line 1 on the line
/// from the midpoint of tie-line 2 through it.
void MIDTIE(const TieLinePair& Q, float& X, float& Y, const float& STEP);
/// OUT 1 when the step from the midpoint of tie-line 1 to (PX, PY) meets
/// the line of TL (or TL is tie-line 1), else 0. PX may move 0.01.
void OVERST(float& PX, const float& PY, const TieLinePair& Q, const TieTriangleRecord& TL, std::int32_t& OUT);
/// (PX, PY) becomes the point where the line through it and the midpoint of
/// tie-line 1 meets side SIDE, 0.01 inside the triangle. A line parallel to
/// the side keeps the point.
void BINEDG(float& PX, float& PY, const TieLinePair& Q, const std::int32_t& SIDE);
/// The side (SIDE_NO_COMPONENT_1, SIDE_NO_COMPONENT_2, or -3 for the side
/// without component 3) that the step from the midpoint of tie-line 1 of Q
/// to (PX, PY) leaves the triangle by: of the sides the point lies beyond
/// (a fraction below 0.0001, as TCHECK tests), the one the step crosses
/// first. CODE, TCHECK's side, when the point lies beyond that one alone.
/// A probe past a corner lies beyond two sides, and the line meets the one
/// TCHECK names first only beyond the corner.
std::int32_t first_side_crossed(const TieLinePair& Q, const float& PX, const float& PY, const std::int32_t& CODE);
/// True when the corners (fractions of components 1 and 2: X(k, 1), X(k, 2))
/// of a three-phase result enclose no field: an area below 1e-9 of the
/// triangle's (so also corners within 1e-6 of each other). No tie-triangle
/// is such: the calculation has put its phases at one composition (at or
/// beyond a corner of the diagram, where a step fell outside).
bool coincident_corners(const PhaseFractions& X);

/// Writes REC with the two corners whose phases are those of IA and IB in
/// slots 1 and 2 and the third corner in slot 3 (phases P(1..3) at the
/// corners (X1, Y1), (X2, Y2), (X3, Y3), compared by NAMES). FLAG 0 fits,
/// 1 does not (REC unchanged), 2 two corners of one phase, the one farther
/// from tie-line 1's end of that phase in slot 3.
void SORTPH(const std::int32_t& IA, const std::int32_t& IB, const Array1<std::int32_t, 3>& P,
            const ActivePhaseNames& NAMES, const TieLinePair& PAIR, const float& X1, const float& Y1, const float& X2,
            const float& Y2, const float& X3, const float& Y3, TieTriangleRecord& REC, std::int32_t& FLAG);

}  // namespace kv
