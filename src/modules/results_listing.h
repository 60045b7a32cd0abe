// Entries of the results listing that the command segments call: single
// values of the last results (KV_LIST_VALUE).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"

namespace kv {

/// One quantity of the last calculation: CODE 1 enthalpy, 2 Gibbs energy,
/// 3 temperature, 4 pressure, 5 volume, 6 mole fraction, 7 mass fraction,
/// 8 activity, 9 amount, 10 mass, 20 viscosity, 21 electrical conductivity
/// (of NAME when NAME_GIVEN is 1); VALUE the undefined value when it is not
/// available. PRINT 1 writes its report line (to the screen when SCREEN).
void KV_LIST_VALUE(std::int32_t CODE, std::int32_t NAME_GIVEN, std::string_view NAME, double& VALUE,
                   std::int32_t PRINT, LOGICAL SCREEN);

}  // namespace kv
