// The writer of the graph (results) file of a run of calculations and its
// key file.
#pragma once

#include "frame/fixed_text.h"

namespace kv {

/// Writes the results of the current calculation as one record of the graph
/// file named after DATA_FILE_NAME: STAGE 1 when only stage 1 runs, 2 when
/// stage 2 follows; STEP 1 for the first calculation of a run, 2, 3, ... for
/// the following ones, negative for the end of the run; the fourth argument
/// is not read.
void STPLOT(const FText<260>& DATA_FILE_NAME, int STAGE, int STEP, int UNUSED);

}  // namespace kv
