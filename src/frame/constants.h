// Physical constants and fixed markers of the system, with their units.
#pragma once

#include <cstdint>

namespace kv {

/// Gas constant, J/(mol K).
constexpr double GAS_CONSTANT_VALUE = 8.31451;
/// Reference temperature, K.
constexpr double REFERENCE_TEMPERATURE = 298.15;
/// Zero of the Celsius scale, K.
constexpr double CELSIUS_ZERO = 273.15;
/// Standard pressure, Pa.
constexpr double STANDARD_PRESSURE = 101325.0;
/// One bar, Pa.
constexpr double BAR = 100000.0;
/// One thermochemical calorie, J.
constexpr double CALORIE = 4.184;
/// Faraday constant, C/mol.
constexpr double FARADAY_CONSTANT = 96485.309;
/// Moles of water in one kilogram, mol/kg (the molality of the aqueous models).
constexpr double WATER_MOLES_PER_KG = 55.508682;

/// The value that marks every undefined quantity; tested by exact equality.
constexpr double UNDEFINED_MARK = -1234567.0;
/// The marker of the stepped quantity in a result column.
constexpr double STEPPED_MARK = -1030507.0;

/// Stored logical values: true is -1, false is 0.
using LOGICAL = std::int32_t;
constexpr LOGICAL KV_TRUE = -1;
constexpr LOGICAL KV_FALSE = 0;
inline constexpr LOGICAL to_logical(bool b) { return b ? KV_TRUE : KV_FALSE; }
inline constexpr bool is_true(LOGICAL v) { return v != 0; }

}  // namespace kv
