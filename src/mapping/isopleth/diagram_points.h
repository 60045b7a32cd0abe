// Diagram points and the conditions of a calculation: a point (x, y) of the
// diagram becomes component amounts, a temperature or a pressure, and back;
// the roles of x and y in the constrained equilibrium; and the equilibrium
// setting that holds a curve's zero-fraction phase at zero amount. The two
// conversions are the mapper's forms of the minimiser's XY_TO_QUANTITIES and
// QUANTITIES_TO_XY hooks (equilibrium_constraints.h), through which every
// caller reaches them; the shell registers them.
#pragma once

#include <cstdint>

namespace kv {

/// The conditions of the diagram point (X, Y), from the mapping state:
/// a composition coordinate is kept sprobmin from the ends of its axis, a
/// point beyond the hypotenuse of a triangle or the cut line of a square
/// section is moved inside (by xfree), every initial component's amount is
/// interpolated between the corners (divided by the molar mass in mass
/// units, times a resize factor in force) and set in the initial and the
/// active amounts; a temperature or pressure axis sets T or P (10^v for a
/// log-pressure axis) as SET_TEMPERATURE and SET_PRESSURE do.
void set_diagram_point_conditions(double x, double y);

/// The diagram point of the current conditions (the undefined value for a
/// coordinate that cannot be determined) and copies of x_cut and y_cut.
void read_diagram_point(double& x, double& y, double& xcut, double& ycut);

/// The classes of x and y in the constrained equilibrium (1 fixed, -1 free,
/// 2 on the line y = A x + B): only (1, 1), (1, -1), (-1, 1), (-1, 2) and
/// (2, -1) are taken (IERR 0); any other pair gives IERR 1 and the link
/// (0, 1) with nothing else changed. The class of a temperature or pressure
/// axis goes to the calculation's temperature or pressure class.
void SET_XY_CLASS(int JXCLAS, int JYCLAS, double A, double B, std::int32_t& IERR);

/// The equilibrium setting of a line: IPH 0 removes every setting; in a
/// liquidus mode the one setting (0, 0.0, type 15); else active phase IPH
/// (its initial phase and composition set by the initial classes) held at
/// zero amount: (-e - phases x (set - 1), 1.0, type 10) appended. MODE, SET
/// and DIRECTION are not read. IERR 1 when IPH names no initial phase or
/// the list is full (nothing appended), else 0.
void SET_ZERO_PH_FRACTION(int MODE, int IPH, int SET, double DIRECTION, std::int32_t& IERR);

}  // namespace kv
