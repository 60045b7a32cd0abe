// Settings of a database load that the utilities and the table module set
// just before they start the loader, and that the text parser reads; and the
// table module's state words that the loader sets.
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

/// State words of the table module's equation balancing: 1 and 3 when the
/// module starts; the database loader sets them to 1 and 0. They belong to
/// the tables module and sit here, below it, for the loader.
struct TABLES_MODULE_STATE {
    std::int32_t BALANCE_WORD_1 = 1;
    std::int32_t BALANCE_WORD_2 = 3;
};
TABLES_MODULE_STATE& tables_module_state();

}  // namespace kv
