// The set-up and empty frame of a triangular section (applications 20 and
// 31) before it is mapped: the composition step from "NUMBER_OF_STEPS", the
// three corner groups of "GROUP_LOWER_LEFT", "GROUP_TOP" and
// "GROUP_LOWER_RIGHT", and the page: triangle, titles, conditions, logo,
// the application line, the stamp lines and the box of corner compositions.
#pragma once

#include <cstdint>

namespace kv {

/// Sets up and frames the triangular section of application APP (20 or
/// 31; START, END and STEP the contour range of 31). STATUS 0 when the page
/// is drawn. A "NUMBER_OF_STEPS" unset or below 1 after truncation, or a
/// corner group name (its first 20 characters, case kept) that names no
/// composition group, writes " ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF
/// RANGE" on the results listing and the screen and gives STATUS 1 with
/// nothing drawn. Leaves the triangle's plot space, map and character size
/// 0.3 in force; the mapper's step is 1 / the number of steps and its stamp
/// the time of the page.
void NEWTRISECT_TRIANGLE(const std::int32_t& APP, const float& START, const float& END, const float& STEP,
                         std::int32_t& STATUS);

}  // namespace kv
