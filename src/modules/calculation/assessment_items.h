// The items of module 17 around the assessment's optimisation run: the
// Optimise item (13) with its settings, after which the set-up macro
// "def.mac" is written; Restore_Start (16), which puts the parameters back
// to their values at the start of the last run; the run record that the
// objective restores at every evaluation; and the start of the experiment
// file as a macro. The run itself (OPTDATA) is the assessment's, reached
// through the module hooks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// What the objective of an optimisation run restores at every evaluation:
/// the text of the module-menu entry that started the run (the prompt of
/// the replay), the module, the open databases (name, the index record
/// length, the index and data units) and the chosen list, taken when the
/// run starts; the run's start stamp ("hh:mm:ss dd-MON-yyyy"); and the
/// pressure or gas volume as the run found it (PRESSURE_KEPT true once
/// taken), which every evaluation starts from and ends with, so that the
/// pressure an experiment sets never reaches the next evaluation. The
/// replay's first evaluation of the run adds the data file its work held
/// loaded then (REPLAY_TAKEN true): every evaluation starts from it, so
/// that a Define of that file is a reload (which keeps the pressure) in
/// every evaluation or in none.
struct ASSESSMENT_RUN_RECORD {
    FText<80> ITEM_TEXT;
    std::int32_t MODULE = 0;
    std::int32_t DATABASE_COUNT = 0;
    Array1<FText<15>, MAX_DATABASES> DATABASE_NAME{};
    Array1<std::int32_t, MAX_DATABASES> DATABASE_RECORD_LENGTH{};
    Array1<std::array<std::int32_t, 2>, MAX_DATABASES> DATABASE_UNITS{};
    CHOSEN_DATABASES CHOSEN;
    FText<20> STAMP;
    LOGICAL PRESSURE_KEPT = KV_FALSE;
    double CALC_PRESSURE = 0.0, PRESSURE = 0.0, CALC_GAS_VOLUME = 0.0, GAS_VOLUME = 0.0, SAVED_PRESSURE = 0.0;
    std::int32_t NUMBER_OF_PRESSURES = 0, NUMBER_OF_VOLUMES = 0;
    LOGICAL PRESSURE_VOLUME_SWITCH = KV_TRUE;
    LOGICAL REPLAY_TAKEN = KV_FALSE;
    FText<260> REPLAY_LOADED_FILE_NAME;
};

/// The one process-wide run record.
ASSESSMENT_RUN_RECORD& assessment_run_record();

/// Takes the run record: ITEM_TEXT, the chosen list CHOSEN, the module
/// MODULE and the table of open databases as they stand.
void SET_UP_OBJECTIVE_FUNCTION(std::string_view ITEM_TEXT, const CHOSEN_DATABASES& CHOSEN, std::int32_t MODULE);

/// Puts the pressure or gas volume of the run record back into the
/// conditions (nothing before a run has taken it).
void restore_run_pressure();

/// Opens the experiment file NAME as a new macro level, read only. A name
/// that begins with "$" or "ed " (a command, not a file) is refused, as is a
/// file that cannot be opened or a full macro stack: false, with nothing
/// opened and ERROR_CODE 8064.
bool start_experiment_file(std::string_view NAME);

/// Module item 13: the settings of menu 148 (method, monitor mode, most
/// evaluations, redraw interval, tolerance) on working values, stored by
/// Go. With 0 evaluations the experiment file runs once as a macro of the
/// module; otherwise every slot's start value is taken, the run record
/// stored, OPTDATA run and "def.mac" written (8063 when it cannot be opened).
void optimise_item(std::string_view ITEM_TEXT);

/// Module item 16: every slot gets its set-up scale back and its parameter
/// the offset of its start value (start value less the data-file value).
void restore_start_values();

/// Writes the set-up macro on UNIT: the stamp and log lines, the data and
/// experiment files, every slot's kind, value and scale (links after them),
/// the application variables and a closing blank line. A file name or text
/// that holds a quote or a control character is left out with a warning
/// line on the screen.
void write_setup_macro(int UNIT);

}  // namespace kv
