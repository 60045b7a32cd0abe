// Terms of the fitted function and their texts: each term is a power of T,
// ln T (code 99) or T ln T (code 100) with one coefficient per fitted
// range; ZFUNC writes the function with letters for the coefficients,
// YFUNC one range with its numbers.
#pragma once

#include <cstdint>

#include "modules/fitting/fitting_state.h"

namespace kv {

/// The term of code POWER at T [K] (> 0), single precision: T**POWER for a
/// power below 90, ln T for 99, T ln T for 100, 0 for any other code.
float term_value(float POWER, float T);

/// The fitted function of range J (1-based row of RANGE_COEF) at T:
/// the sum over the NTERM terms of FUNCTION_FITTING, in single precision.
float range_function(std::int32_t J, float T);

/// Builds FUNCTION_TEXT ("= A + BT + ClnT + DT**2") and FUNCTION_PLOT_TEXT
/// (powers as "T|5" power "|6") of FUNCTION_FITTING from the first NTERM
/// codes of TERM_POWER; texts beyond 90 and 99 characters are cut.
void ZFUNC(const Array1<float, FUNCTION_FITTING::MAX_TERMS>& TERM_POWER, std::int32_t NTERM);

/// Builds RANGE_FUNCTION_TEXT of FUNCTION_FITTING for range J with the
/// numbers of RANGE_COEF ("= 25.5 + 0.0123T + 0.0T**2 - 1.5T**-2"); a
/// negative coefficient after the first turns the joining "+" into "-".
void YFUNC(const Array1<float, FUNCTION_FITTING::MAX_TERMS>& TERM_POWER, std::int32_t NTERM,
           const Array2<float, FUNCTION_FITTING::MAX_TERMS, FUNCTION_FITTING::MAX_RANGE_ROWS>& RANGE_COEF,
           std::int32_t J);

}  // namespace kv
