// A species or a phase of the loaded system named by a formula or a phase
// name as the user typed it (DECNAM).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

/// Modes of DECNAM.
constexpr int DECODE_SPECIES = 1;           // a formula: the first species of the system with its stoichiometry
constexpr int DECODE_SPECIES_IN_PHASE = 2;  // formula<phase>: the species of that phase
constexpr int DECODE_PHASE = 3;             // a phase name

/// Decodes TEXT (its first 120 characters) in MODE: RESULT the species
/// (modes 1, 2) or the phase (mode 3), 0 on failure; COMPOSITION (modes 1
/// and 2) the amount of each component in the formula (one value per
/// component). On failure the message line of ERROR_CODE is written to the
/// screen and the code stays: 7021 phase not found, 7023 an element that is
/// no component, 7025 no species of that composition, 7027 the formula
/// cannot be processed or has a coefficient, 7029 not one term of a formula.
void DECNAM(int MODE, std::string_view TEXT, std::int32_t& RESULT, std::vector<double>& COMPOSITION);

}  // namespace kv
