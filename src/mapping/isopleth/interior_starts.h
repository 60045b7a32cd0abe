// Lines that start inside the diagram: once the edge entries are used up,
// a phase seen on the side lists of a curve with no line of its own (an
// internal loop), a phase whose line should pass near a traced curve but
// was not found there, the second half of a line begun inside, and (on an
// isopleth) the restart candidates left where a phase nearly vanished along
// a curve. Each start is one constrained equilibrium with the new line's
// phase held at zero amount, and becomes a new edge-table entry.
#pragma once

#include <cstdint>

namespace kv {

/// Statuses of the interior starts.
constexpr int NO_FURTHER_LINE = 1;
constexpr int NEW_START_ENTRY = 2;

/// The next interior start of an isopleth: STATUS NEW_START_ENTRY with the
/// new entry IST (also ist2) and J 1, or NO_FURTHER_LINE. I1 is not read.
/// A liquidus mode or no curve traced gives NO_FURTHER_LINE at once. A full
/// entry table ends the search (one listing line).
void NEWNEWISOPART6(int I1, std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J);

/// The same for a triangular section: no restart candidates are used.
/// I1 and I2 are not read.
void NEWNEWISOPART63(int I1, int I2, std::int32_t& STATUS, std::int32_t& IST, std::int32_t& J);

}  // namespace kv
