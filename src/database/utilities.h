// The database utility module: its driver and the shared data of its
// loader settings that the start-up clears.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

struct UTILITY_MODULE {
    /// File name used by the database loader and the utilities.
    FText<260> LOADER_FILE_NAME;
    /// Switch shared by the utilities, the table module and the assessment.
    std::int32_t SHARED_UTILITY_SWITCH = 0;
    /// Committed utility parameters read by CREATE_DATABASE (create_database.h).
    FText<260> DATABASE_NAME;
    FText<260> ACCESS_WORD;   // never shown or logged
    FText<260> TITLE;
    std::int32_t INITIAL_SIZE = 0;
};

/// The one process-wide utility-module state.
UTILITY_MODULE& utility_module();

/// Driver of the utility module (main-menu choice 13, module number 16);
/// ENTRY_TEXT is the chosen main-menu entry's 80-character text. Returns
/// when the user leaves it. Until the utilities are built: says the module
/// is not available yet and returns.
void UTILS(std::string_view ENTRY_TEXT);

}  // namespace kv
