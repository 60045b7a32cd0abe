// Scheil solidification: the accumulated masses of the solids formed.
#pragma once

#include <cstdint>

namespace kv {

/// Adds MASS (kg) to "MASS SOLID K" for K = 1..9; any other K changes nothing.
void SETMASS(const std::int32_t& K, const double& MASS);

}  // namespace kv
