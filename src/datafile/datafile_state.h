// State of the system data file reader: the open file, the loader's failure
// flag, the context of the phase being read and the work texts and switches
// that the model readers share. The start-up clears the unit.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct DATAFILE_STATE {
    static constexpr int MAX_SUBLATTICES = 5;

    /// Unit of the open system data file; 0 = none. The caller opens the
    /// file and stores the unit here before SGMC10; the loader never closes it.
    std::int32_t DATAFILE_UNIT = 0;

    /// The one failure flag of the loader, the model readers and the model
    /// routines: 1 while a load (or an evaluation) is failing or has
    /// failed, 0 after a complete one.
    std::int32_t GFAIL = 0;
    /// Status of the last read of the file: 0 read, -1 end of file, > 0 error.
    std::int32_t IO_STATUS = 0;

    /// Date "DD-MON-YYYY" and time "hh:mm:ss" of the last load.
    FText<11> RUN_DATE;
    FText<8> RUN_TIME;
    /// True: the banner of a load (its date and time line and the data
    /// file's title lines) goes to the results listing only, not to the
    /// screen; the assessment sets it for the evaluations after the first of
    /// a run, whose reloads of one file would repeat it every time.
    LOGICAL QUIET_BANNER = KV_FALSE;

    // --- the phase being read (set by READM1 before each reader) ----------
    /// Number of the phase in the file (also the phase being evaluated).
    std::int32_t IPHASE_CUR = 0;
    /// Its model number as read.
    std::int32_t CURRENT_MODEL = 0;
    /// Index of its first species in the species list.
    std::int32_t FIRST_SPECIES = 1;
    /// Phase blocks read so far; indexes the per-phase tag tables.
    std::int32_t PHASES_READ = 0;
    /// Species before the constituent set being read: FIRST_SPECIES - 1 at
    /// the start of a phase; the sublattice readers move it to the sublattice
    /// whose binary and ternary data they read (the echo names its
    /// constituents from it).
    std::int32_t SUBLATTICE_SPECIES_OFFSET = 0;

    // --- shared by the model readers and their record readers ------------
    /// Name of the parameter being read (constituents and phase tag).
    FText<160> INTERACTION_NAME;
    /// What comes before and after the interacting constituents in an echo.
    FText<160> ECHO_PREFIX;
    FText<160> ECHO_SUFFIX;
    /// Set from the database-name line of a record: "||" and (only) "|".
    LOGICAL BAR_MARK = KV_FALSE;
    LOGICAL DOUBLE_BAR_MARK = KV_FALSE;
    /// Sublattices of the phase being read (1..5) and their constituent counts.
    std::int32_t SUBLATTICE_COUNT = 0;
    Array1<std::int32_t, MAX_SUBLATTICES> SUBLATTICE_SIZES{};
    /// Characters that ended the name of the last LENCOL (and NMSPEC) and LENBRK.
    char LENCOL_BREAK = ' ';
    char LENBRK_BREAK = ' ';
};

/// The one process-wide system data file reader state.
inline DATAFILE_STATE& datafile_state() {
    constinit static DATAFILE_STATE state;
    return state;
}

}  // namespace kv
