// Tie-line geometry and drawing of the ternary mapper: the point beside a
// tie-line, positions pulled back into the triangle or the square, side
// arrays reversed and their crossed ends mended, the held tie-triangles,
// boundary polylines and the result found at a point. Compositions are the
// fractions (x, y) of components 1 and 2; positions plot units (CNVRT).
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "mapping/ternary/ternary_state.h"

namespace kv {

/// (X, Y): the point at DIR x D beside the midpoint of A-B along its
/// normal; ANGLE the segment's angle (atan of its slope; 1.5707963 for a
/// segment with |xB - xA| of 1e-6 or less, whose point is DIR x D to the left).
void TLNORM(const std::int32_t& DIR, const float& XA, const float& YA, const float& XB, const float& YB, float& X,
            float& Y, float& ANGLE, const float& D);
/// A position with two negative fractions: the less negative becomes
/// 0.0001, the third one minus the others, FLAG 0. Else unchanged, FLAG 1.
void EXDIAG(float& X, float& Y, std::int32_t& FLAG);
/// Reverses rows 1..N of A (both columns).
void TIEREV(BoundaryArray& A, const std::int32_t& N);
/// Exchanges row N of A and B when row N of A lies farther from row N - 1
/// of A than from row N - 1 of B (plot units): its ends changed sides.
void MISCHK(BoundaryArray& A, BoundaryArray& B, const std::int32_t& N);
/// A position outside the square 0..100: X (else Y) set to 99.99 or 0.01,
/// FLAG 0 (one coordinate a call). Else FLAG 1.
void RCHECK(float& X, float& Y, std::int32_t& FLAG);
/// CODE -1, -2, -3 when fraction 1, 2, 3 is below 0.0001 (the first
/// that is), 0 when one is above 0.9999, else 1 (inside).
void TCHECK(const float& X, const float& Y, std::int32_t& CODE);
/// Appends the tie-triangle of corners (X1, Y1), (X2, Y2), (X3, Y3) and
/// phases P to LIST unless an entry agrees within 0.001 in every
/// coordinate. A full list keeps COUNT and the list and reports
/// " ERROR14 - BOUNDARY ARRAYS FULL".
void HOLD(std::int32_t& COUNT, HeldTriangles& LIST, const Array1<std::int32_t, 3>& P, const float& X1,
          const float& Y1, const float& X2, const float& Y2, const float& X3, const float& Y3);
/// Draws the polyline through rows 1..N of A.
void PHBFIT(const std::int32_t& N, const BoundaryArray& A);
/// Draws the result of a point (NPH phases of compositions X): a dot, one
/// tie-line in three over the run (TERNARY_COMMONS.TIE_LINE_COUNTER), or
/// the shaded tie-triangle (kept as TERNARY_COMMONS.LAST_TRIANGLE); the
/// phases' positions come back in (X1, Y1) .. (X3, Y3).
void PLTRES(const std::int32_t& NPH, const PhaseFractions& X, float& X1, float& Y1, float& X2, float& Y2, float& X3,
            float& Y3);

}  // namespace kv
