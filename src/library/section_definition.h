// The definition of an isopleth or triangular section read from the
// application variables XAXIS, YAXIS, STEPTYPE and SHAPETYPE.
#pragma once

#include <cstdint>

namespace kv {

/// XAXIS and YAXIS as axis codes 0..4 (1 composition, 2 temperature, 3
/// pressure, 4 log10 pressure), STEPTYPE and SHAPETYPE (0 or 1), each the
/// whole-number part of its variable (-1234567 for an absent or text one).
/// IERR 1 at the first fault: an axis absent or outside 0..4, step type 1
/// while a system mass is set (SHAPETYPE then not read), a shape type not
/// 0 or 1. The outputs not reached keep the caller's values.
void NEWISO_USERVAR(std::int32_t& XAXIS, std::int32_t& YAXIS, std::int32_t& STEPTYPE, std::int32_t& SHAPETYPE,
                    std::int32_t& IERR);

}  // namespace kv
