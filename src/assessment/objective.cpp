#include "assessment/objective.h"

#include <algorithm>
#include <string>
#include <vector>

#include "assessment/assessment_state.h"
#include "assessment/parameter_mapping.h"
#include "database/load_settings.h"
#include "database/loader.h"
#include "datafile/datafile_state.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/keywords.h"
#include "frame/module_menu.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/assessment_items.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/experiment_command.h"
#include "plot/graph_commands.h"

namespace kv {

namespace {

constexpr int MODULE_MENU = 41;
/// Module 17's graph words of its experiment files (Plot, Abscissa,
/// Ordinate): a word of this menu that is no word of menu 41 is the item 10,
/// 15 or 16 of the calculation modules, which module 17's menu 41 gives to
/// its own commands.
constexpr int GRAPH_WORD_MENU = 169;
constexpr int ITEM_MARKED_UNAVAILABLE = 2640;
constexpr int NO_SYSTEM = 7005;
constexpr int EXPERIMENT_NOT_RUN = 8064;
/// The run status of a calculation interrupted by the user.
constexpr int INTERRUPTED = -2;
/// The two reals of the replay's calculations at the start of an evaluation.
constexpr double REPLAY_REAL = 0.02;

enum ReplayItem : int { DEFINE = 1, EXPERIMENT = 2, CLASSIFY = 3, UNITS = 4, PENDING_ERROR = 5 };
enum LoopItem : int {
    PLOT_ITEM = 10,
    DATA_FILE_ITEM = 11,
    COMPUTE_ITEM = 12,
    ABSCISSA_ITEM = 15,
    ORDINATE_ITEM = 16,
    LEAVE = 17,
    CLOSE_AND_LEAVE = 19
};

/// How an evaluation ended: normally (its file's end, 17 or 19), at an
/// interrupted calculation, or without its data file or its menu.
enum class Outcome { NORMAL, INTERRUPTED, FAILED };

/// The replay's work data live from one evaluation to the next (the loaded
/// file tells a reload from a new system).
ASSESSMENT_REPLAY& replay() {
    static ASSESSMENT_REPLAY r;
    return r;
}

/// The command line of the caller, given back after the evaluation.
struct CallerInput {
    FText<160> line, saved_line;
    std::int32_t position = 1, end = 0, saved_position = 1, saved_end = 0;
    static CallerInput keep() {
        const COMMAND_STATE& cs = command_state();
        return {cs.COMMAND_LINE,   cs.INPUT_BUFFER_TEMP_LINE, cs.READ_POSITION, cs.LINE_END,
                cs.INPUT_BUFFER_TEMP_POSITION, cs.INPUT_BUFFER_TEMP_END};
    }
    void restore() const {
        COMMAND_STATE& cs = command_state();
        cs.COMMAND_LINE = line;
        cs.READ_POSITION = position;
        cs.LINE_END = end;
        cs.INPUT_BUFFER_TEMP_LINE = saved_line;
        cs.INPUT_BUFFER_TEMP_POSITION = saved_position;
        cs.INPUT_BUFFER_TEMP_END = saved_end;
    }
};

/// The error display of the sub-loop: the rest of the line dropped, the
/// message of ERROR_CODE on the screen, the code cleared.
void error_display() {
    COMMAND_STATE& cs = command_state();
    SGUEBF();
    show_message_line(cs.ERROR_CODE);
    cs.ERROR_CODE = 0;
}

/// The module state as every evaluation starts it.
void reset_for_evaluation(int module) {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    SYSTEM_DEFINITION& s = system_definition();
    MODULE_STATE& m = module_state();
    EXPERIMENT_STORE& e = experiment_store();
    c.CALC_SCREEN_UNIT = cs.SCREEN_UNIT;
    c.RANGE_START = c.RANGE_END = c.RANGE_TOLERANCE = c.CURRENT_STEP_VALUE = 0.0;
    c.RANGE_POINT_COUNT = 0;
    e.EVALUATED_COUNT = 0;
    e.POINT_NUMBER = 0;
    e.COUNT = 0;
    e.FILE_COUNT = 0;
    e.COMPUTE_LINE = 0;
    e.CONDITION_FAULT.blank();
    e.TEMPERATURE_LINE = e.PRESSURE_LINE = e.AMOUNT_LINE = e.RANGE_LINE = 0;
    e.CONDITION_FAULT_LINE = e.CONDITION_LINE_NAMED = 0;
    e.FULL_SAID = 0;
    e.LIMIT_REACHED = 0;
    c.IERR = 0;
    m.GUESS_FILE_UNIT = cs.KEYBOARD_UNIT;
    datafile_state().DATAFILE_UNIT = 0;
    cs.CALC_MODULE_NUMBER = module;
    m.TEMPERATURE_UNIT = 1;
    m.PRESSURE_UNIT = 3;
    m.CALCULATION_COUNTER = 0;
    load_settings().UPPER_CASE_FORMULA = KV_FALSE;
    c.NUMBER_OF_GROUPS = 0;
    c.START_GROUP = c.END_GROUP = 0;
    c.NUMBER_OF_GROUP_STEPS = 0;
    c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
    cs.ERROR_CODE = 0;
    const bool mapping = module == 4 || module == 6 || module == 8;
    c.PRINT_LEVEL = mapping ? -2 : 0;
    s.INIT_POINT_OPTION = mapping ? 4 : 1;
    e.SUM_OF_SQUARES = 0.0;
    e.SUM_OF_WEIGHTS = 0.0;
    e.PENALISED_COUNT = 0;
    s.COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    s.COMPONENT_MASS[0] = UNDEFINED_MARK;
    for (int i = 1; i <= INIT_NO_OF_COMPONENTS(); ++i) SET_INIT_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
    // Every evaluation starts from the pressure (or volume) the run found:
    // one that an experiment set is no condition of the next evaluation.
    restore_run_pressure();
    c.TEMPERATURE_GIVEN = 1;
    c.PRESSURE_GIVEN = 1;
    c.VOLUME_GIVEN = 1;
}

/// The end of an evaluation that ran to its end: the temperature, the
/// system amounts and every component's amount undefined, its class normal,
/// the pressure (or volume) the run found.
void reset_after_evaluation() {
    SYSTEM_DEFINITION& s = system_definition();
    SET_TEMPERATURE(UNDEFINED_MARK);
    restore_run_pressure();
    s.COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    s.COMPONENT_MASS[0] = UNDEFINED_MARK;
    for (int i = 1; i <= INIT_NO_OF_COMPONENTS(); ++i) {
        SET_INIT_COMPONENT_CLASS(i, 1);
        SET_INIT_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
    }
}

/// The end of the data file's reading: normal, unless a keyword reader
/// refused a word of the file, which leaves the evaluation incomplete (a
/// failure; in the check, a fault of its line).
Outcome end_of_reading() {
    const std::int32_t line = command_state().MACRO_FLOOR_REFUSAL;
    if (line == 0) return Outcome::NORMAL;
    experiment_fault("a word of this line is not understood (see the message above)", line);
    return Outcome::FAILED;
}

/// The next command of the data file: a tab reads as a blank; a command the
/// reader cannot take whole (a line beyond the 128 characters of a record,
/// or lines joined by continuation beyond 160) is a fault of the check.
void read_file_line(std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    SGUINP(prompt);
    if (cs.ERROR_CODE == RECORD_TOO_LONG || cs.ERROR_CODE == COMMAND_TOO_LONG) {
        const bool record = cs.ERROR_CODE == RECORD_TOO_LONG;
        cs.ERROR_CODE = 0;
        if (experiment_store().CHECKING == 1)
            experiment_fault(record ? "the line is longer than 128 characters: the reader cannot take it (a longer "
                                      "command goes on in the next line after a %)"
                                    : "the command, its lines joined, is longer than 160 characters: the reader "
                                      "cannot take it",
                             macro_floor_line());
    }
    for (std::int32_t k = 1; k <= cs.LINE_END; ++k)
        if (char& c = cs.COMMAND_LINE.at(static_cast<std::size_t>(k)); c == '\t') c = ' ';
}

/// The graph item (10, 15 or 16) that the next word of the command line
/// names by a word of GRAPH_WORDS that is no word of MODULE (the word is
/// then read); 0 otherwise.
std::int32_t graph_item(const ModuleMenu& graph_words, const ModuleMenu& module) {
    COMMAND_STATE& cs = command_state();
    std::int32_t position = cs.READ_POSITION, length = 0, quoted = 0;
    std::string token;
    SGURST(cs.COMMAND_LINE.view(), position, cs.LINE_END, READER_SEPARATORS, token, 60, length, quoted);
    const std::int32_t code = cs.ERROR_CODE;
    cs.ERROR_CODE = 0;
    if (code != 0 || quoted != 0 || length < 1) return 0;
    auto match = [&](const ModuleMenu& m) {
        std::string word = token.substr(0, static_cast<std::size_t>(length)), argument;
        std::int32_t found = 0, bracketed = 0;
        SGUMAT(word, length, KeywordList(m.keys), m.k, found, bracketed, argument);
        cs.ERROR_CODE = 0;
        return found;
    };
    const std::int32_t found = match(graph_words);
    if (found < 1 || found > 3 || match(module) != 0) return 0;
    cs.READ_POSITION = position;
    static constexpr std::int32_t ITEMS[] = {PLOT_ITEM, ABSCISSA_ITEM, ORDINATE_ITEM};
    return ITEMS[found - 1];
}

/// A graph command of the final listing, on its own line: what it reads
/// stays on that line, and a failure (a word it refuses, a message it
/// shows) is said with the line, as a notice. The fit's results, its
/// listing and the lines after it are what they would be without it.
void graph_command(std::string_view text, std::int32_t item) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t line = macro_floor_line(), refusal = cs.MACRO_FLOOR_REFUSAL;
    cs.MESSAGE_LINE.blank();
    hold_floor_line();
    std::int32_t code = item;
    SGMGPH(text, code);
    const bool failed = cs.ERROR_CODE != 0 || !cs.MESSAGE_LINE.is_blank();
    if (cs.ERROR_CODE != 0) error_display();
    SGUEBF();
    release_floor_line();
    const bool refused_word = refusal == 0 && cs.MACRO_FLOOR_REFUSAL != 0;
    if (refused_word) cs.MACRO_FLOOR_REFUSAL = 0;
    if (refused_word || failed)
        experiment_note(std::string(refused_word ? "a word of this graph command is not understood"
                                                 : "this graph command is not carried out as it stands") +
                            " (see the message above); the fit is not changed",
                        line);
}

/// The command sub-loop on the data file at macro level DATA_LEVEL.
Outcome ASSMT0(ASSESSMENT_REPLAY& r, int data_level) {
    COMMAND_STATE& cs = command_state();
    ModuleMenu graph_words;
    const bool module_17 = r.MODULE == ASSESSMENT_MODULE_17;
    const bool graph = module_17 && fetch_menu(GRAPH_WORD_MENU, "", graph_words);
    cs.ERROR_CODE = 0;
    for (;;) {
        ModuleMenu menu;
        if (!fetch_menu(MODULE_MENU, r.PROMPT.view(), menu)) {
            error_display();
            return Outcome::FAILED;
        }
        // The evaluation reads its data file only: the file's end, or its
        // level closed by a command that failed in it, ends it (so does the
        // check once it has named an experiment past the store's limits).
        for (;;) {
            if (cs.MACRO_DEPTH < data_level || input_ended() || experiment_store().LIMIT_REACHED == 1)
                return end_of_reading();
            if (cs.READ_POSITION <= cs.LINE_END) break;
            read_file_line(menu.prompt.view());
        }
        std::int32_t item = graph ? graph_item(graph_words, menu) : 0;
        if (item != 0) {
            ASSMT3(graph_words.text(item == PLOT_ITEM ? 1 : item == ABSCISSA_ITEM ? 2 : 3), item, r);
            continue;
        }
        if (!read_module_item(menu, item)) continue;
        const FText<80> text = menu.text(item);
        if (item == LEAVE) return end_of_reading();
        if (item == CLOSE_AND_LEAVE) {
            KALVOR_CLOSE_LAST_MACRO();
            INIT_ERROR();
            return end_of_reading();
        }
        if (item >= 1 && item <= 5) {
            ASSMT1(text.view(), item, r);
        } else if (item == 6 || item == 7) {
            SGMC02(text.view(), item, r.MODULE, r.WORK.RESULTS_GOOD, r.WORK.BALANCE_COMPONENT);
        } else if (module_17 && (item == PLOT_ITEM || item == ABSCISSA_ITEM || item == ORDINATE_ITEM)) {
            // Module 17's own commands at the graph items do not run in a file.
            cs.ERROR_CODE = ITEM_MARKED_UNAVAILABLE;
            error_display();
        } else if (item >= 8 && item <= 16) {
            ASSMT3(text.view(), item, r);
        }
        if (calculation_conditions().IERR == INTERRUPTED) {
            KALVOR_CLOSE_LAST_MACRO();
            INIT_ERROR();
            return Outcome::INTERRUPTED;
        }
    }
}

/// Item 1: the Define command on the replay's chosen databases. The sums of
/// the experiments compared so far in this evaluation are kept (a second
/// system read must not drop them), and the additions go back into the
/// parameters that the read zeroed.
void definition(std::string_view text, ASSESSMENT_REPLAY& r) {
    EXPERIMENT_STORE& e = experiment_store();
    const double squares = e.SUM_OF_SQUARES, weights = e.SUM_OF_WEIGHTS;
    const std::int32_t penalised = e.PENALISED_COUNT;
    const std::int32_t line = macro_floor_line();
    chosen_databases() = r.CHOSEN;
    ASSESSMENT_STATE& a = assessment_state();
    datafile_state().QUIET_BANNER = to_logical(is_true(a.BANNER_SHOWN) && calculation_conditions().PRINT_LEVEL <= 0);
    const bool read = define_command(text, r.WORK);
    datafile_state().QUIET_BANNER = KV_FALSE;
    if (is_true(r.WORK.SYSTEM_DEFINED)) a.BANNER_SHOWN = KV_TRUE;
    r.CHOSEN = chosen_databases();
    e.SUM_OF_SQUARES = squares;
    e.SUM_OF_WEIGHTS = weights;
    e.PENALISED_COUNT = penalised;
    const int m = r.MODULE;
    if (is_true(r.WORK.SYSTEM_DEFINED) && (m == 4 || m == 6 || m == 8 || m == 12 || m == 13)) {
        if (m != 6) calculation_conditions().PRINT_LEVEL = (m == 12 || m == 13) ? -3 : 18;
        SET_STAGES_REQUIRED(4);
    }
    install_additions();
    // The check names the line of a Define that reads no system (a data
    // file that cannot be opened or read): the experiments after it would
    // be calculated on another system, or not at all.
    if (experiment_store().CHECKING == 1 && (!read || !is_true(r.WORK.SYSTEM_DEFINED) || INIT_NO_OF_COMPONENTS() < 1))
        experiment_fault("this Define gives no system (see the message above)", line);
}

}  // namespace

void ASSMT1(std::string_view COMMAND_TEXT, std::int32_t& ITEM, ASSESSMENT_REPLAY& REPLAY) {
    clear_alias_table();
    switch (ITEM) {
        case EXPERIMENT: experiment_command(COMMAND_TEXT, ExperimentForm::ASSESSMENT, REPLAY.WORK.RESULTS_GOOD); break;
        case CLASSIFY: classify_command(COMMAND_TEXT, REPLAY.WORK); break;
        case UNITS:
            if (REPLAY.MODULE == EQUILIBRIUM_MODULE || REPLAY.MODULE == APPLICATIONS_MODULE) units_command(COMMAND_TEXT);
            break;
        case PENDING_ERROR: break;
        default: definition(COMMAND_TEXT, REPLAY); break;
    }
    show_pending_error();
}

void ASSMT3(std::string_view COMMAND_TEXT, std::int32_t& ITEM, ASSESSMENT_REPLAY& REPLAY) {
    COMMAND_STATE& cs = command_state();
    const bool report = assessment_state().MISSING_SYSTEM_REPORT != 0;
    if (ITEM == COMPUTE_ITEM) return assessment_compute(COMMAND_TEXT, REPLAY.WORK, report);
    if (REPLAY.MODULE != ASSESSMENT_MODULE_17) return SGMC03(COMMAND_TEXT, ITEM, REPLAY.WORK);
    if (ITEM == DATA_FILE_ITEM) {
        if (is_true(REPLAY.WORK.SYSTEM_DEFINED)) {
            write_searched_data_file(REPLAY.WORK);
        } else if (report) {
            show_message_line(NO_SYSTEM);
            cs.ERROR_CODE = 0;
        }
    } else if (ITEM == PLOT_ITEM || ITEM == ABSCISSA_ITEM || ITEM == ORDINATE_ITEM) {
        // The graph commands draw from a graph file in the final listing
        // only; the other evaluations pass over the command's line.
        if (experiment_store().LISTING_SWITCH != 2) return SGUEBF();
        graph_command(COMMAND_TEXT, ITEM);
    }
}

double KV_OBJECTIVE_FUNCTION_A() {
    COMMAND_STATE& cs = command_state();
    INIT_ERROR();
    ASSESSMENT_RUN_RECORD& record = assessment_run_record();
    ASSESSMENT_REPLAY& r = replay();
    r.PROMPT = record.ITEM_TEXT;
    r.MODULE = record.MODULE;
    // Every evaluation of a run finds the data file loaded as the first did.
    if (!is_true(record.REPLAY_TAKEN)) {
        record.REPLAY_TAKEN = KV_TRUE;
        record.REPLAY_LOADED_FILE_NAME = r.WORK.LOADED_FILE_NAME;
    }
    r.WORK.LOADED_FILE_NAME = record.REPLAY_LOADED_FILE_NAME;
    const FText<260> data_file = module_state().EXPERIMENT_FILE_NAME;
    reset_for_evaluation(record.MODULE);
    r.CHOSEN = CHOSEN_DATABASES{};
    r.CHOSEN.DATABASE(1) = 1;
    r.WORK.SYSTEM_DEFINED = to_logical(INIT_NO_OF_COMPONENTS() >= 1);
    r.WORK.RESULTS_GOOD = KV_FALSE;
    r.WORK.BALANCE_COMPONENT = 0;
    r.WORK.GRAPH_POINT_COUNTER = 0;
    r.WORK.FIRST_REAL = r.WORK.SECOND_REAL = REPLAY_REAL;

    const CallerInput caller = CallerInput::keep();
    const int depth = cs.MACRO_DEPTH;
    Outcome outcome = Outcome::FAILED;
    if (start_experiment_file(data_file.view())) {
        set_macro_floor();
        outcome = ASSMT0(r, depth + 1);
    } else {
        cs.ERROR_CODE = 0;
        SET_ERROR(EXPERIMENT_NOT_RUN, "The experiment file " + data_file.trimmed_str() +
                                          " cannot be run: a command, or it cannot be opened");
    }
    while (cs.MACRO_DEPTH > depth) KALVOR_CLOSE_LAST_MACRO();
    give_up_macro_floor();
    caller.restore();

    // The store is emptied at an interrupt, and the calculation took the
    // user's request: it is made again for the caller, who is to stop too.
    if (outcome == Outcome::INTERRUPTED) cs.ABORT_FLAG.store(KV_TRUE);
    if (outcome == Outcome::NORMAL) reset_after_evaluation();
    if (outcome != Outcome::NORMAL || calculation_conditions().IERR < -1) return UNDEFINED_MARK;
    const EXPERIMENT_STORE& e = experiment_store();
    return e.SUM_OF_WEIGHTS > 0.0 ? e.SUM_OF_SQUARES / e.SUM_OF_WEIGHTS : e.SUM_OF_SQUARES;
}

namespace {

/// "experiment 5 on line 22", or "experiments 1 on line 11, 2 on line 14
/// and 3 on line 17", for the experiments of the store at K (the first ten,
/// then how many more).
std::string experiments_named(const EXPERIMENT_STORE& e, const std::vector<std::size_t>& k) {
    constexpr std::size_t NAMED = 10;
    std::string text = k.size() == 1 ? "experiment " : "experiments ";
    for (std::size_t i = 0; i < std::min(k.size(), NAMED); ++i) {
        if (i > 0) text += i + 1 == k.size() ? " and " : ", ";
        text += std::to_string(e.FILE_NUMBER(k[i])) + " on line " + std::to_string(e.FILE_LINE(k[i]));
    }
    if (k.size() > NAMED) text += " and " + std::to_string(k.size() - NAMED) + " more";
    return text;
}

/// The end of the check: false, with the refusal line, when it found a
/// fault; the program then ends with the status of a refused input file.
bool refused(EXPERIMENT_STORE& e) {
    e.CHECKING = 0;
    if (e.FAULT_COUNT == 0) return true;
    NOTE_INPUT_FILE_FAILURE();
    const COMMAND_STATE& cs = command_state();
    unit_write_line(cs.MESSAGE_UNIT, write_record("(A,I4,A)", {" THE RUN IS REFUSED:", e.FAULT_COUNT,
                                                               " FAULT(S) OF ITS EXPERIMENTS - NOTHING IS CHANGED"}));
    return false;
}

}  // namespace

bool experiments_accepted() {
    EXPERIMENT_STORE& e = experiment_store();
    e.CHECKING = 1;
    e.FAULT_COUNT = 0;
    e.FAILURE_WARNED.fill(0);
    const FText<260> file = module_state().EXPERIMENT_FILE_NAME;
    if (file.is_blank()) {
        experiment_fault("no experiment file is named (Define ... Experiment)", 0);
    } else {
        const double f = KV_OBJECTIVE_FUNCTION_A();
        if (f == UNDEFINED_MARK && TEST_ERROR(EXPERIMENT_NOT_RUN) != 0) {
            experiment_fault("the experiment file cannot be opened", 0);
        } else if (f != UNDEFINED_MARK) {
            int compared = 0, calculated = 0, weighted_calculated = 0;
            double weights = 0.0;
            // The experiments the fit rests on: compared, with a weight.
            std::vector<std::size_t> weighted;
            for (int i = 1; i <= std::min(e.EVALUATED_COUNT, EXPERIMENT_STORE::MAX_EXPERIMENTS); ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                if (e.COMPARED(k) != 1) continue;
                ++compared;
                weights += e.WEIGHT(k);
                const bool value = !is_true(UNDEFINED(e.CALCULATED(k)));
                if (value) ++calculated;
                if (!(e.WEIGHT(k) > 0.0)) continue;
                weighted.push_back(k);
                if (value) ++weighted_calculated;
            }
            // The file as a whole, unless faults of its experiments say it already.
            if (e.FAULT_COUNT > 0) return refused(e);
            if (compared == 0) experiment_fault("no experiment has a Value: nothing is fitted", 0);
            else if (!(weights > 0.0)) experiment_fault("no experiment has a weight: every weight is 0", 0);
            else if (weighted_calculated == 0)
                experiment_fault(std::string("the calculation of every experiment ") +
                                     (calculated == 0 ? "" : "with a weight ") + "fails at the start values (" +
                                     experiments_named(e, weighted) + ")",
                                 0);
        }
    }
    return refused(e);
}

}  // namespace kv
