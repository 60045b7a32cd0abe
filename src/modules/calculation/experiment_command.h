// The experiment and listing command: module item 2 of every calculation
// module, and the experiment item of the assessment's replay of its
// experiment macro. It lists the last calculation by sections, picks one
// calculated quantity (a value of KV_LIST_VALUE, a user variable, or the
// sum, difference, product, quotient, logarithm, exponential or square root
// of such values), takes the experimental value, uncertainty, weight, label
// and abscissa of an experiment, and evaluates it into the experiment store:
// the comparison row, and the weighted square of its error in the objective
// sums. In a module the parameter, offset, temperature-range and
// experiments tables follow the evaluation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/constants.h"

namespace kv {

/// Who runs the command. A module's item 2 writes a comparison row for
/// every experiment with a value and its tables after the evaluation; the
/// assessment writes rows only at EXPERIMENT_STORE.LISTING_SWITCH 2 (the
/// head at point 1), reads the table and selection sub-commands without
/// acting on them, and drops an experiment whose calculation failed.
enum class ExperimentForm { MODULE_ITEM, ASSESSMENT };

/// The sub-command loop of menu 43 with the prompt PROMPT, until Return or
/// the end of an evaluation. RESULTS_GOOD: the results of the last
/// calculation are good (the enthalpy report gives the equilibrium state
/// only then).
void experiment_command(std::string_view PROMPT, ExperimentForm FORM, LOGICAL RESULTS_GOOD);

/// The assessment's item 5: a global error code left set is shown (the
/// rest of the input line dropped, " " and its message line on the message
/// unit) and cleared; nothing when it is 0.
void show_pending_error();

/// A line of the check of the assessment's experiment file on the message
/// unit: " <file>, line <LINE>: <TEXT>" (the file as EXPERIMENT_FILE_NAME
/// holds it; ", line" left out when LINE is 0).
void experiment_note(std::string_view TEXT, std::int32_t LINE);
/// A fault of the assessment's experiment file: written as experiment_note
/// and counted in EXPERIMENT_STORE.FAULT_COUNT. Every kind of line of the file reports its
/// faults here: the experiments (a refused word, value, name, uncertainty
/// or weight, a missing Evaluate), the replay (a word a reader refused) and
/// the check's own tests (no value, no weight, no file).
void experiment_fault(std::string_view TEXT, std::int32_t LINE);

/// The penalty an experiment with an undefined calculated value adds to the
/// sum of squares: the user variable "penalty_function", or 1.0e12 with a
/// warning line on the screen when it holds no number.
double experiment_penalty();

/// The two head lines of the comparison rows.
std::array<std::string, 2> experiment_comparison_head();
/// The comparison row of stored experiment N: n, the first 12 characters of
/// its label, C, E, U, (C - E)/U and W; with UNDEFINED_FORM "  Undefined "
/// in place of C and of the error.
std::string experiment_comparison_row(int N, bool UNDEFINED_FORM);

/// The assessment tables in their order: the parameter table (SWITCHES[0]),
/// the offset table (SWITCHES[2]), the temperature-range table
/// (SWITCHES[1]) and the experiments table (SWITCHES[3]). For the first
/// three a negative switch lists every parameter that a slot holds, k > 0
/// only parameter k, 0 nothing (8050 when no row is written); the
/// experiments table lists the selected experiments with the weighted mean
/// square of their errors when its switch is not 0.
void write_assessment_tables(const std::array<std::int32_t, 4>& SWITCHES);

}  // namespace kv
