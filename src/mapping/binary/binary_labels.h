// Labels placed by hand on a binary diagram: the phases of a phase field
// and the name of a stoichiometric compound, drawn at once and kept in the
// label file of the run for the results file.
#pragma once

#include <cstdint>

namespace kv {

/// Labels the phase field of the last calculation at (X, T) (composition of
/// component 2, K): the names (up to their first blank) of the phases at
/// POSITIONS(1..COUNT) of the result phase list (POSITIONS points at
/// POSITIONS(1)). COUNT 1: "|I" and the name at the point; COUNT 2: the
/// first name and " +" at T + 0.012 dT and the second at T - 0.013 dT,
/// dT = |T_LOW - T_HIGH|; both write their label to the label file UNIT
/// with the chemical potentials of components 1 and 2. Any other count
/// draws and writes nothing. The run log gets the point in every case as a
/// comment and a commented "set n( )" line. Size 0.4, drawn lettering.
void BINLAB(const std::int32_t* POSITIONS, const std::int32_t& COUNT, const float& X, const float& T,
            const float& T_LOW, const float& T_HIGH, const std::int32_t& UNIT);

/// Writes the name of system phase PHASE up to its first blank upright (at
/// 90 degrees) at (X, T) and appends it to the label file UNIT; the angle
/// is 0 afterwards. A name without a blank is not labelled. Size 0.4.
void CPDLAB(const std::int32_t& PHASE, const float& X, const float& T, const std::int32_t& UNIT);

}  // namespace kv
