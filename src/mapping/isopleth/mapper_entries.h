// Small entries of the isopleth mapper beside its own steps: a reduced
// set-up of the diagram state, a stick point walk with integer switches,
// and entries that do nothing.
#pragma once

#include <cstdint>

namespace kv {

/// Fills the diagram state alone (not the curve tables, not the
/// calculation): the axis kinds XTYPE and YTYPE; whether a system mass is
/// set; mass-fraction compositions by MASSMODE (1 no, 2 yes, 3 when a system
/// mass is set, any other value when none is); the triangle switch TRISECT
/// and no cut corner; the x axis 0..1, the y axis the stored range (0..1
/// when it is a composition axis); the start and end composition of every
/// component from the start and end groups.
void NEWISO_SETUP1(int XTYPE, int YTYPE, int MASSMODE, int TRISECT);

/// One point a call of the curves added since the last completed walk:
/// FIRST not 0 starts the walk (and is cleared); MORE 1 with X and Y the
/// point, 0 at the end (X, Y untouched; the curves are then delivered).
/// The walk's cursor is the one of the appended-curves walk.
void NEWISOSPITOUTSTICKS(std::int32_t& FIRST, float& X, float& Y, std::int32_t& MORE);

/// Entries kept for drivers that call them; they do nothing.
void NEWISOMORELINES();
void NEWISONODECHECK();
void NEWISORESTART1();
void NEWISORESTART2();
void NEWISORESTART3();
void READ_WHICH_III();

}  // namespace kv
