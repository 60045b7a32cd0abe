// The error store: calculation-level errors and warnings, each distinct code
// and text kept once with a repeat count.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct ERROR_STORE {
    static constexpr int MAX_ENTRIES = 2000;
    std::int32_t ENTRY_COUNT = 0;
    /// Positive: error code; negative: warning (negated code); 0: cleared.
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_CODE{};
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_REPEATS{};
    Array1<FText<160>, MAX_ENTRIES> ENTRY_TEXT{};
};

/// The one process-wide error store.
ERROR_STORE& error_store();

/// Codes recorded here.
constexpr int ZARN_WARNING_CODE = 110;
constexpr int USER_INTERRUPT_CODE = 112;

void SET_ERROR(int code, std::string_view text);
void SET_WARNING(int code, std::string_view text);
void INIT_ERROR();
int NUMBER_OF_ERRORS();
LOGICAL TEST_ERROR(int code);
void RESET_ERROR(int code);
LOGICAL USER_ABORT();
void SET_ZARN_WARNING(int species);
void WRITE_ERROR();
void LOG_ERROR(int unit);

}  // namespace kv
