// The undefined value: one process-wide real that marks every quantity
// without a value, assigned and tested by exact equality.
#pragma once

#include "frame/constants.h"

namespace kv {

/// The undefined value (UNDEFINED_MARK, -1234567.0, from the start of the process).
double UNDEFINED_VALUE();

/// Assigns the undefined value to X.
void SET_TO_UNDEFINED(double& x);
void SET_TO_UNDEFINED(float& x);

/// True (-1) when X equals the undefined value exactly, false (0) otherwise.
LOGICAL UNDEFINED(double x);

/// Start-up: puts UNDEFINED_MARK into the undefined value.
void reset_undefined_value();

}  // namespace kv
