// The calculation of module 3: one equilibrium, a range of the stepped
// quantity (temperature, pressure, gas volume, a component amount or mass,
// a stepped equilibrium setting), or the line between two composition
// groups; each step sets the quantity in the conditions and runs the
// calculation entry SGMCC0.
#pragma once

#include <cstdint>

namespace kv {

/// Codes of the stepping.
constexpr int STEP_INTERRUPTED = 7065;  // the user stopped, or a calculation failed (IERR -2)
constexpr int STEP_COUNT_REFUSED = 7073; // fewer than 2 or more than 1125 steps
constexpr int STEP_IS_ZERO = 7075;
constexpr int NO_MOLAR_MASS = 7206;      // a mass step of a component without a molar mass

/// The check of a range before its first step. CODE: STEP_IS_ZERO for a
/// step of at most 1e-35 in size or one that points away from the end,
/// STEP_COUNT_REFUSED for fewer than 2 steps or, when MOST is above 0,
/// more than MOST; 0 when the range is taken. COUNT: the number of steps,
/// truncate((END - START + 1.000001 STEP) / STEP) and at least 0; -1 (not
/// counted) for a step of zero size.
struct RangeSteps {
    int code = 0;
    int count = -1;
};
RangeSteps range_steps(double START, double END, double STEP, int MOST);

/// Runs the calculation of module 3 with the balance component BALANCE.
/// Writes " NUMBER OF STEPS =" and the count before a range, and the
/// status line of each step (its value, or its number); leaves a
/// stopping code in ERROR_CODE (7065, 7073, 7075, 7206), 0 otherwise (also
/// after the balance error line "STEPPING ERROR : NO BALANCE, ...", which
/// stops the stepping).
void run_module_calculation(std::int32_t BALANCE);

}  // namespace kv
