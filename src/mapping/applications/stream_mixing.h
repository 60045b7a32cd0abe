// Application 11: the adiabatic temperature of mixed streams. A macro
// defines the streams one after the other, each by its component amounts and
// temperature with "STREAM NO" 1, 2, ...; each call computes that stream's
// equilibrium and adds its enthalpy and amounts to the running totals
// (MIXED_STREAMS_WORK). "STREAM NO" 99 sets the system to the summed amounts
// and finds the temperature at which its equilibrium enthalpy equals the
// summed enthalpy. Output: the screen and the results listing; the error
// latch "ERROR" is the only result variable.
#pragma once

#include <cstdint>

namespace kv {

/// Stream number that starts the mixing.
inline constexpr std::int32_t MIXING_STREAM_NUMBER = 99;
/// K: the ends and the tolerance of the temperature search, and the ends of
/// its one retry when the enthalpy difference has no sign change.
inline constexpr double MIXING_LOWEST_T = 298.15;
inline constexpr double MIXING_DEFAULT_FINAL_T = 6000.0;
inline constexpr double MIXING_T_TOLERANCE = 0.03;
inline constexpr double MIXING_RETRY_LOWER_T = 100.0;
inline constexpr double MIXING_RETRY_UPPER_T = 20000.0;

/// One step of the application (no arguments; parameters from application
/// variables, the system as the macro left it).
void ITR11();

/// Request codes of AD_INTERPOL.
inline constexpr std::int32_t AD_INTERPOL_START = 0;
inline constexpr std::int32_t AD_INTERPOL_EVALUATE = 1;
inline constexpr std::int32_t AD_INTERPOL_DONE = 2;
inline constexpr std::int32_t AD_INTERPOL_NO_SIGN_CHANGE = 3;

/// State of AD_INTERPOL between its calls; meaningful inside one search only.
struct AD_INTERPOL_STATE {
    /// The bracket ends and their function values.
    double A = 0.0, B = 0.0, FA = 0.0, FB = 0.0;
    /// The previous iterate and its value (the secant's second point).
    double XOLD = 0.0, FOLD = 0.0;
    double STEP = 0.0;
    double XNEW = 0.0;
    /// Half the smaller bracket-end value when the secant point was taken;
    /// 0 after a bisection.
    double FHALF = 0.0;
    /// 1 and 2 while the ends are evaluated; 3 secant from the better end,
    /// 4 secant from the last point, 5 bisection.
    std::int32_t STAGE = 0;
};

/// The one process-wide state of AD_INTERPOL.
AD_INTERPOL_STATE& ad_interpol_state();

/// Reverse-communication zero finder: secant steps inside a sign-change
/// bracket [LOWER, UPPER] (the ends in either order), safeguarded by
/// bisection, until the bracket is no wider than TOL. CODE in: 0 to start, above 0 with F the function at X,
/// below 0 to check the stored bracket again. CODE out: 1 evaluate the
/// function at X and call again with it in F; 2 done, X the answer and F the
/// function there (an evaluated value of exactly 0 ends the search at once);
/// 3 the function has the same sign at both ends.
void AD_INTERPOL(std::int32_t& CODE, const double& LOWER, const double& UPPER, const double& TOL, double& X,
                 double& F);

}  // namespace kv
