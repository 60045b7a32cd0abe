// The state of one binary mapping run that its files, labels and drawings
// share: the units and names of the run's files, the record counter of the
// tie-line file and the column of transformation temperatures beside the
// diagram.
#pragma once

#include <cstdint>

#include "frame/fixed_text.h"

namespace kv {

struct BINARY_RUN_STATE {
    /// Units of the results file (".nbr"), the invariants file (".inv"),
    /// the tie-line scratch file ("SCRT1") and the label scratch file
    /// ("SCRT2"); 0 while not open.
    std::int32_t NBR_UNIT = 0;
    std::int32_t INV_UNIT = 0;
    std::int32_t SCRT1_UNIT = 0;
    std::int32_t SCRT2_UNIT = 0;
    /// The full name of the results file (the "Results file" of the
    /// caption) and the name of the invariants file.
    FText<260> NBR_FILE_NAME;
    FText<260> INV_FILE_NAME;
    /// The number of the last "SCRT1" record written: 1 at the start of a
    /// run (record 1 is never written), raised by one before every record.
    std::int32_t RECORD_COUNTER = 1;
    /// The temperature axis of the diagram in the user's unit, as handed to
    /// the frame, and the count of the temperature column: 4 once the
    /// frame is drawn, one more for every labelled event.
    float AXIS_LOW = 0.0f;
    float AXIS_HIGH = 0.0f;
    std::int32_t TEMPERATURE_COLUMN_COUNTER = 4;
};

/// The one process-wide binary run state.
BINARY_RUN_STATE& binary_run_state();

}  // namespace kv
