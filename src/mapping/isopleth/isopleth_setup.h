// The set-up of a composition-temperature and of a composition-pressure
// isopleth, run before NEWISOSETUP: the axis kinds, the composition step
// from the number of group steps, the units, the compositions at the two
// ends of the composition axis (the start and end group), the stamp of the
// run, and the calculation put at the diagram's starting corner.
#pragma once

namespace kv {

/// Composition against temperature (axis kinds 1, 2): the y range is the
/// stored range as stored, the calculation starts at the start group and
/// the range's start temperature. False, with the line " ***FAIL, A
/// VARIABLE IS UNDEFINED OR OUT OF RANGE" on the results listing and the
/// screen and nothing changed, when the number of group steps is not
/// above 0.
bool NEWISOSETUP_X_T();

/// Composition against pressure: axis kind 4 (log10 pressure, the stored
/// range then holding log10 Pa) when "LOG PRESSURE" is unset or begins
/// with Y or y, else 3; the y range ordered; the calculation starts at the
/// range's start pressure (10^start for a log axis). Fails as
/// NEWISOSETUP_X_T, and also when a power of 10 of the log range is not
/// finite.
bool NEWISOSETUP_X_P();

/// A triangular section (axis kinds 1, 1, the triangle): the step along x
/// and y together cleared and the base step 1 / the number of group steps;
/// NEWISOSETUP then finds the three corner groups by name. Fails as
/// NEWISOSETUP_X_T, nothing changed.
bool NEWTRISECT_SETUP();

/// The error-store code of a library set-up refused (no group steps).
constexpr int SECTION_SETUP_REFUSED = 9102;

}  // namespace kv
