// The objective of the assessment: one evaluation replays the experiment
// file (a macro of module commands) on a freshly reset module state through
// the assessment's command sub-loop, whose experiment commands add up the
// weighted squared errors of the experiments in the experiment store, and
// returns their weighted mean.
//
// The sub-loop reads only its data file: the file's end, command 17
// (Return) and command 19 end the evaluation, and every macro level it
// opened is closed again; the caller's command line is as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "database/chosen_databases.h"
#include "frame/fixed_text.h"
#include "modules/calculation/module_state.h"

namespace kv {

/// The working copies and work variables of one evaluation, handed to the
/// item handlers: the prompt (the text of the module-menu entry that
/// started the run), the module of the run, the chosen databases, and the
/// module's work data (the system-loaded and results-good switches, the
/// loaded file, the balance component, the two reals of the calculations).
struct ASSESSMENT_REPLAY {
    FText<80> PROMPT;
    std::int32_t MODULE = 0;
    CHOSEN_DATABASES CHOSEN;
    MODULE_WORK WORK;
};

/// The weighted mean square of errors of the experiments: the sum of
/// squares over the sum of weights when that sum is above 0, the plain sum
/// otherwise; the undefined value when the run status (IERR) ended below -1,
/// the calculation was interrupted, or the data file or menu 41 could not be
/// had. The sums, the experiment store and the error store hold what the
/// evaluation left; after an interrupted calculation the user's request to
/// stop (COMMAND_STATE.ABORT_FLAG) is set again for the caller.
double KV_OBJECTIVE_FUNCTION_A();

/// The check of the experiment file before a run or a stepping table: one
/// evaluation with the parameters as the caller installed them, with
/// EXPERIMENT_STORE.CHECKING 1, so that every kind of line reports its
/// faults with the file and the line (experiment_fault) and an experiment
/// without a value says so once; then the file as a whole: it is named and
/// opens, some experiment has a value, and the weights of those do not sum
/// to 0. With a fault, " THE RUN IS REFUSED: ..." on the message unit and
/// false; FAULT_COUNT keeps the count for the caller.
bool experiments_accepted();

/// Items 1 to 5 of the replay: Define (1, and any other value; the
/// additions put back after the read), the experiment item (2), Classify
/// (3), Units (4, in modules 3 and 14 only) and the pending error (5).
void ASSMT1(std::string_view COMMAND_TEXT, std::int32_t& ITEM, ASSESSMENT_REPLAY& REPLAY);

/// Items 8 to 16 of the replay: in module 17 the compute item (12), the
/// system data file (11), 2640 for 10, 15 and 16, nothing for the others;
/// in another module its items as the module runs them, compute as the
/// replay runs it. A missing system is shown (7005) only while
/// MISSING_SYSTEM_REPORT is 1.
void ASSMT3(std::string_view COMMAND_TEXT, std::int32_t& ITEM, ASSESSMENT_REPLAY& REPLAY);

}  // namespace kv
