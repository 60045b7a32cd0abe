// Application 2: Scheil solidification. Solid that forms takes no further
// part; the remaining liquid becomes the system of the next step. Each step
// finds the temperature at which "PERCENT SOLID" of the remaining liquid has
// solidified, lists the phases there, records the solids and their masses
// and computes the total enthalpy of liquid plus solids and the apparent
// heat capacity. Output: the screen, the results listing, "solidfcn.txt",
// application variables and graph points.
#pragma once

#include <cstdint>

namespace kv {

/// Tables of one run: steps, solids in one step, components, phases and
/// species. A system or "MAXIMUM STEPS" beyond them is refused before the run.
inline constexpr int SCHEIL_MAX_STEPS = 200;
inline constexpr int SCHEIL_MAX_STEP_SOLIDS = 10;
inline constexpr int SCHEIL_MAX_COMPONENTS = 20;
inline constexpr int SCHEIL_MAX_PHASES = 500;
inline constexpr int SCHEIL_MAX_SPECIES = 500;
/// Status-1 retries raise the upper limit by 50 K each; the run gives up
/// once the limit has risen this much in all (the search there not run).
inline constexpr double SCHEIL_RAISE_STEP = 50.0;
inline constexpr double SCHEIL_MAX_RAISE = 5000.0;

/// The whole application (no arguments; parameters from application variables
/// and the temperature range).
void ITR2();

/// Adds MASS (kg) to "MASS SOLID K" for K = 1..9; any other K changes nothing.
void SETMASS(const std::int32_t& K, const double& MASS);

}  // namespace kv
