// The property table of the pure-substance module: G, H, S and Cp of the
// selected entries of the data set over a row of temperatures at one
// pressure, absolute or relative to a reference entry.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

/// Status slots of the driver (1 NORMAL, 0 absent), one per entry.
constexpr int UNARY_STATUS_SLOTS = 20;
constexpr std::int32_t UNARY_NORMAL = 1;
constexpr std::int32_t UNARY_ABSENT = 0;
using UnaryStatus = Array1<std::int32_t, UNARY_STATUS_SLOTS>;

/// Code left when a temperature of the table lies outside an entry's ranges.
constexpr int UNARY_OUTSIDE_RANGE = 5022;

/// The heading line of every entry's table.
constexpr const char* UNARY_TABLE_HEADING =
    "   T/K          P/Pa       GIBBS ENERGY    ENTHALPY        ENTROPY        CP";

/// Writes the table of every entry n = 1..UNA_COUNT with STATUS(n) = 1 to
/// UNIT (0: SCREEN_UNIT): an empty line, the entry's name, an empty line,
/// the heading, one row per T = T1 + j STEP (j = 0 .. trunc((T2 - T1)/STEP
/// + 0.25); one row when T1 = T2 or STEP is not positive) at which the entry
/// (and the REFERENCE entry, 1..UNA_COUNT, 0 none) has a range, holding T,
/// P and G, H, S, Cp (or their differences to REFERENCE's), and an empty
/// line. A T without a range (outside, or in a gap between ranges) gives no
/// row: after the entry's rows ERROR_CODE becomes 5022, its message goes to
/// SCREEN_UNIT and the rest of the command is skipped; the code stays set.
/// Reads PURE_SUBSTANCE_DATA.
void KV_TABLE(int UNIT, double T1, double T2, double STEP, double P, int REFERENCE, const UnaryStatus& STATUS);

}  // namespace kv
