// The error store: calculation-level errors and warnings, each distinct code
// and text kept once with a repeat count, reported and emptied at the end of
// a command or a library call.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct ERROR_STORE {
    static constexpr int MAX_ENTRIES = 2000;
    /// Entries 1..ENTRY_COUNT are in use, in the order first recorded.
    std::int32_t ENTRY_COUNT = 0;
    /// Positive: error code; negative: warning (negated code); 0: cleared.
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_CODE{};
    Array1<std::int32_t, MAX_ENTRIES> ENTRY_REPEATS{};
    /// Held up to the last entry written: a run that records nothing
    /// touches none of the room of MAX_ENTRIES texts.
    GrowArray1<FText<160>, MAX_ENTRIES> ENTRY_TEXT{};
    /// While true, WRITE_ERROR reports the entries and keeps them (the
    /// library's caller reads them afterwards).
    LOGICAL KEEP_ON_REPORT = KV_FALSE;
};

/// The one process-wide error store.
ERROR_STORE& error_store();

/// Codes recorded here.
constexpr int ZARN_WARNING_CODE = 110;
constexpr int USER_INTERRUPT_CODE = 112;

/// Records error CODE with TEXT (cut or padded to 160 characters): a repeat
/// of a held code and text raises its count; a full store drops the call.
void SET_ERROR(int code, std::string_view text);
/// The same for a warning, stored as -CODE.
void SET_WARNING(int code, std::string_view text);
/// Empties the store.
void INIT_ERROR();
/// Sum of the repeat counts of the errors (positive codes).
int NUMBER_OF_ERRORS();
/// CODE > 0: true (-1) when an entry has this code. CODE = 0: true when
/// COMMAND_STATE.ABORT_FLAG is set or an error is held. CODE < 0: false.
LOGICAL TEST_ERROR(int code);
/// Clears (code 0, count 0) the first entry whose code equals CODE.
void RESET_ERROR(int code);
/// The number of entries in use: a mark for CLEAR_ERROR_ENTRIES.
int ERROR_ENTRY_MARK();
/// Clears (code 0, count 0) the entries FROM + 1 .. TO, those recorded
/// between two marks (a repeat of an older entry raised its count and stays).
void CLEAR_ERROR_ENTRIES(int from, int to);
/// True once the user asked to stop: clears ABORT_FLAG, or else a held
/// error 112; false otherwise.
LOGICAL USER_ABORT();
/// Records warning 110 "redundant species=" + the 20-character name of
/// species I of the calculation (from the species-name source).
void SET_ZARN_WARNING(int species);

/// The name of species I of the calculation, in the active numbering (the
/// interface's, registered by the layer hooks at start-up). Before one is
/// registered the name is blank.
using SpeciesNameSource = FText<20> (*)(int species);
void set_species_name_source(SpeciesNameSource source);
/// Reports the store (framed heading on MESSAGE_UNIT and the entries on the
/// screen; into the results listing when screen output is off), then
/// empties it and sets ERROR_CODE to 0.
void WRITE_ERROR();
/// Writes every entry and an empty line to UNIT; the store and ERROR_CODE stay.
void LOG_ERROR(int unit);

}  // namespace kv
