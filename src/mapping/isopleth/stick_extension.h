// Stick extension of an isopleth: a traced curve along which x stays
// constant (a stick) ends where tracing lost it. NEWISOSTICKS2 carries each
// stick on upward from its upper end, NEWISOSTICKS4 downward from its lower
// end, to the nearest traced boundary of a phase present on both sides of
// the stick, or to the edge of the diagram when that phase is still present
// half-way there. Each extension is appended as a two-point vertical curve
// that carries minus the phase as its zero-fraction phase, for the walk of
// the appended curves to hand out.
#pragma once

#include <cstdint>

namespace kv {

/// Entries of each working list of the two routines (candidates, chosen
/// sticks, common phases of a stick).
constexpr int STICK_WORK_ENTRIES = 100;
/// Error-store code: a working list or the curve table is full; the routine
/// stops there (classes restored, the curves appended so far kept).
constexpr int STICK_TABLE_FULL = 9104;

/// Extends the sticks upward. ADDED 1 when a curve was appended, else 0.
/// DUMMY is not read. Starts and ends with the classes saved at set-up.
void NEWISOSTICKS2(int DUMMY, std::int32_t& ADDED);

/// Extends the sticks downward; as NEWISOSTICKS2.
void NEWISOSTICKS4(int DUMMY, std::int32_t& ADDED);

}  // namespace kv
