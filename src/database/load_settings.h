// Settings of a database load that the utilities and the table module set
// just before they start the loader, and that the text parser reads.
#pragma once

#include <cstdint>

#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct LOAD_SETTINGS {
    /// Upper-case formula switch: true for the load formats that write
    /// formulas in capitals only (FECL3); the parser then lower-cases the
    /// second of two successive capitals. Set by the utilities per load
    /// format and by the reaction and property tables module.
    LOGICAL UPPER_CASE_FORMULA = KV_FALSE;
    /// Target database of LOAD_DATABASE, as the user named it (the load file is UTILITY_MODULE.LOADER_FILE_NAME).
    FText<260> TARGET_DATABASE;
};

/// The one process-wide load settings.
LOAD_SETTINGS& load_settings();

/// Puts the load settings back to their start-up values (switch off).
void reset_load_settings();

}  // namespace kv
