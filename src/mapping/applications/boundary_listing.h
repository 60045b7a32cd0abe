// The listing the boundary applications share: the phase fields of the
// boundary store with the boundary values between them.
#pragma once

#include <functional>
#include <string>

namespace kv {

/// Fw.d, widened just enough when the value does not fit, so a listing
/// never shows a field of asterisks.
std::string fixed_field(double x, int w, int d);

/// Writes phase fields 1..FIELDS of the boundary store, each followed by its
/// boundary value VALUE(i) as TEXT writes it: the phase names (one blank and
/// 10 characters each, twenty to a line) to the results unit RESULTS (when
/// above 0) and the screen; the value after a long rule on the screen and a
/// shorter one in the listing. Stops at a field without phases and at a
/// value that is undefined or of magnitude below 1e-6.
void list_boundary_fields(int RESULTS, int FIELDS, const std::function<double(int)>& VALUE,
                          const std::function<std::string(double)>& TEXT);

}  // namespace kv
