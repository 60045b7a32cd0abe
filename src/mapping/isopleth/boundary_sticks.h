// Boundary sticks: short curves of two points that tracing misses in an
// isopleth. Vertical ones below the interior top of a boundary segment,
// where a phase present on both sides vanishes at one composition; and
// horizontal continuations of the level curves of a second or third
// composition set, from the end of the traced curve to the next matching
// boundary or the edge (systems of at most two components). A stick
// carries minus the number of its phase as its zero-fraction phase.
#pragma once

#include <cstdint>

namespace kv {

/// The point type of both ends of a stick on a triangular section.
constexpr int STICK_POINT_TYPE = 70;

/// The equilibrium at the diagram point (X, Y): its conditions set, the
/// problem prepared and calculated. False when the calculation failed
/// (status not 0 or 6) or the start-up has not run (9000): no result then
/// stands for the point.
bool stick_point_equilibrium(double X, double Y);

/// Appends a stick of PHASE from (X1, Y1) to (X2, Y2): its line the
/// previous curve's + 1 (the line counter stays), minus PHASE as its
/// zero-fraction phase, both phase sets the single entry 0, and on a
/// triangular section point type STICK_POINT_TYPE at both ends. False, with
/// the full-table line (once a diagram), when the curve table is full.
bool append_stick(int PHASE, double X1, double Y1, double X2, double Y2);

/// The equilibrium at the diagram point (X, Y): NACTIVE active phases, for
/// each its active number IPH (the first of its name) and its share of the
/// mass of the present phases MASSFRAC (0 for an absent phase, every share
/// 0 when no phase is present); at most DIM. False, with nothing read from
/// the active state, when the calculation failed or the start-up has not
/// run (9000). UNUSED is not read.
bool CHECK_PHASES_ACT(double X, double Y, std::int32_t& NACTIVE, std::int32_t* IPH, double* MASSFRAC, int DIM,
                      int UNUSED = 0);

/// Appends the vertical sticks; FOUND 1 when one was added, else 0. I1 is
/// not read. A segment needing more than 500 evaluations or phases, or a
/// full curve table, is given up with one results-listing line.
void NEWISOSTICKS7(int I1, std::int32_t& FOUND);

/// Appends the horizontal sticks; FOUND as above. I1 is not read.
void NEWISOSTICKS3(int I1, std::int32_t& FOUND);

}  // namespace kv
