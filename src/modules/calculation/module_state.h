// The shared data of the calculation modules (MODULE_STATE), the store of
// the experiments of an assessment (EXPERIMENT_STORE) and the work data the
// module driver keeps for its stay in a module and hands to its command
// segments. The conditions themselves (temperatures, pressure, amounts,
// settings, the stepping) live in the interface's CALCULATION_CONDITIONS
// and SYSTEM_DEFINITION, the results listing unit in the frame's unit table.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Module numbers of the calculation modules.
constexpr int DEFINITION_MODULE = 2;
constexpr int EQUILIBRIUM_MODULE = 3;
constexpr int TERNARY_MODULE = 4;
constexpr int ISOPLETH_MODULE = 6;
constexpr int PREDOMINANCE_MODULE = 7;
constexpr int LIQUIDUS_MODULE = 8;
constexpr int GIBBS_CURVES_MODULE = 12;
constexpr int BINARY_MODULE = 13;
constexpr int APPLICATIONS_MODULE = 14;
constexpr int ASSESSMENT_MODULE_17 = 17;

/// Monitor modes of the assessment's optimisation: from this one on the
/// progress graph is drawn; the mode the graph word of menu 152 gives.
constexpr std::int32_t PROGRESS_GRAPH_LEVEL = 20000;
constexpr std::int32_t PROGRESS_GRAPH_MODE = 20001;

/// The largest number of steps or points of a stepped calculation.
constexpr int MAX_POINTS = 1125;
/// The stepped marker: the value of a stepped quantity in the conditions.
constexpr double STEPPED_MARKER = -1030507.0;

struct MODULE_STATE {
    static constexpr int MAX_PARAMETER_SLOTS = 100;

    /// Work file of the segments (the screen unit when it cannot be opened).
    std::int32_t SCRATCH_UNIT = 0;
    /// Unit of the initial-guess file of the problem preparation and the assessment.
    std::int32_t GUESS_FILE_UNIT = 5;
    /// Root of the results file name, and after a load the full name of the results file.
    FText<260> FILE_NAME_ROOT{"def"};
    /// The system data file of the module.
    FText<260> SECOND_FILE_NAME{"def"};
    /// The experiment file of the assessment and the experimental-data plot file.
    FText<260> EXPERIMENT_FILE_NAME;
    FText<260> EXPERIMENT_PLOT_FILE_NAME;
    FText<80> CORRELATION_PLOT_TITLE;
    /// Output units of the listings: temperature 1 K, 2 C, 3 R, 4 F; pressure 1 Pa, 3 atm.
    std::int32_t TEMPERATURE_UNIT = 1;
    std::int32_t PRESSURE_UNIT = 3;
    /// A switch the driver and the Define and Classify commands set to -1 (true).
    LOGICAL DEFINITION_SWITCH = KV_TRUE;
    /// Compute adds the fixed parameter changes first (not reset on module entry).
    LOGICAL ASSESSMENT_SWITCH = KV_FALSE;
    /// The second real of the compute settings (module 7: the predominance
    /// settings; module 4: the diagram type, MOD_GRAPHICS.DIAGRAM_TYPE, read
    /// and written through second_compute_real).
    double SECOND_COMPUTE_REAL = 0.0;
    double PREDOMINANCE_SETTING_1 = UNDEFINED_MARK;
    double PREDOMINANCE_SETTING_2 = UNDEFINED_MARK;
    /// Assessment settings.
    std::int32_t RUN_LENGTH = 10;
    /// The optimisation run (module item 13): method 1 quasi-Newton with
    /// difference gradients, 2 polytope, 3 least squares; its tolerance; the
    /// most objective evaluations (MAX_ITERATIONS; 0 runs the experiment file
    /// once); the monitor mode (20000 and above: the progress graph; below,
    /// its thousands the library's title and result lines, the rest the
    /// print level) with its graph switch EVALUATION_LIMIT; the redraw
    /// interval of the progress graph (SECOND_WHOLE_NUMBER).
    std::int32_t OPTIMISATION_METHOD = 3;
    double OPTIMISATION_TOLERANCE = 0.001;
    std::int32_t MAX_ITERATIONS = 100;
    std::int32_t MONITOR_MODE = 20001;
    LOGICAL EVALUATION_LIMIT = KV_TRUE;
    std::int32_t SECOND_WHOLE_NUMBER = 1;
    /// Per slot of the assessment's parameters: its value (data-file value
    /// plus offset) when the last optimisation started.
    Array1<double, MAX_PARAMETER_SLOTS> PARAMETER_START_VALUE{};
    /// Calculations of the last range or group stepping.
    std::int32_t CALCULATION_COUNTER = 0;
    /// The status line of the step being calculated.
    FText<80> STATUS_TEXT;
    /// Two single-precision settings of the ternary plot.
    float TERNARY_SETTING_1 = 1.0f;
    float TERNARY_SETTING_2 = 1.0f;
};

/// The one process-wide calculation-module state.
MODULE_STATE& module_state();

/// The second real of the compute settings of MODULE: in the ternary
/// module the diagram type of the plot layer (MOD_GRAPHICS.DIAGRAM_TYPE,
/// one datum with the section's), in every other MODULE_STATE.SECOND_COMPUTE_REAL.
double& second_compute_real(int module);

/// The experiments of an assessment and the sums of its objective: the
/// points that module item 2 evaluates, and the assessment's points of one
/// evaluation of its objective (the assessment's experiment macro replays
/// item 2 for each point). Experiments 1..COUNT are stored.
struct EXPERIMENT_STORE {
    static constexpr int MAX_EXPERIMENTS = MAX_POINTS;
    // The tables per experiment are held as far as the experiments
    // recorded: a process that records none touches none of their room.
    std::int32_t COUNT = 0;
    /// Per experiment: its label and the label of its abscissa (such as "T/K").
    GrowArray1<FText<30>, MAX_EXPERIMENTS> LABEL{};
    GrowArray1<FText<30>, MAX_EXPERIMENTS> ABSCISSA_LABEL{};
    /// Per experiment: the abscissa X, the calculated value C (undefined when
    /// the quantity was not available), the experimental value E, the
    /// uncertainty U (never 0) and the weight W.
    GrowArray1<double, MAX_EXPERIMENTS> ABSCISSA{};
    GrowArray1<double, MAX_EXPERIMENTS> CALCULATED{};
    GrowArray1<double, MAX_EXPERIMENTS> EXPERIMENTAL{};
    GrowArray1<double, MAX_EXPERIMENTS> UNCERTAINTY{};
    GrowArray1<double, MAX_EXPERIMENTS> WEIGHT{};
    /// Per experiment: 1 when it was compared (an experimental value given), else 0.
    GrowArray1<std::int32_t, MAX_EXPERIMENTS> COMPARED{};
    /// Per experiment: > 0 when selected for the experiments table.
    GrowArray1<std::int32_t, MAX_EXPERIMENTS> SELECTED{};
    /// Per experiment of the assessment's evaluation: its number as its file
    /// counts them and the line of the file it begins on.
    GrowArray1<std::int32_t, MAX_EXPERIMENTS> FILE_NUMBER{};
    GrowArray1<std::int32_t, MAX_EXPERIMENTS> FILE_LINE{};
    /// The last label given explicitly; later experiments carry it until a blank label.
    FText<30> PREVIOUS_LABEL;
    /// The name (argument) of the quantity, kept from one experiment to the next.
    FText<60> QUANTITY_NAME;
    /// The name of the experiment set the assessment's experiments name.
    FText<30> EXPERIMENT_SET_NAME;
    /// The weighted sum of squares, the sum of weights and the penalised experiments.
    double SUM_OF_SQUARES = 0.0;
    double SUM_OF_WEIGHTS = 0.0;
    std::int32_t PENALISED_COUNT = 0;
    /// The assessment's evaluation: the last point recorded in it and the
    /// points evaluated (the number of residuals); both cleared at its start.
    std::int32_t POINT_NUMBER = 0;
    std::int32_t EVALUATED_COUNT = 0;
    /// 2: the assessment writes its comparison rows (its final listing); 0 otherwise.
    std::int32_t LISTING_SWITCH = 0;
    /// 1 after an evaluation; the compute segment clears it on each entry.
    std::int32_t EVALUATION_MARKER = 0;
    /// 1 while the assessment checks its experiment file (the evaluation
    /// before a run): faults and notices are written, naming the file and
    /// the line; FAULT_COUNT counts the faults (the run is refused when it
    /// is above 0).
    std::int32_t CHECKING = 0;
    std::int32_t FAULT_COUNT = 0;
    /// The assessment's evaluation: the experiments of its file met so far,
    /// recorded or not (the numbers its messages give).
    std::int32_t FILE_COUNT = 0;
    /// The assessment's evaluation: the line of its file's last calculation
    /// (0: none yet), and what makes that calculation's conditions impossible
    /// (blank when they are possible), found while CHECKING.
    std::int32_t COMPUTE_LINE = 0;
    FText<160> CONDITION_FAULT;
    /// The assessment's evaluation: the line of the Set or Step command that
    /// last wrote the temperatures, the pressure or volume, the amounts and
    /// the stepped range (0: none of its file yet), and the line that holds
    /// the value CONDITION_FAULT names (0: one the file did not write). The
    /// check names a fault of one line once (CONDITION_LINE_NAMED): the
    /// experiments after it that meet the same fault are refused quietly.
    std::int32_t TEMPERATURE_LINE = 0;
    std::int32_t PRESSURE_LINE = 0;
    std::int32_t AMOUNT_LINE = 0;
    std::int32_t RANGE_LINE = 0;
    std::int32_t CONDITION_FAULT_LINE = 0;
    std::int32_t CONDITION_LINE_NAMED = 0;
    /// 1 once an evaluation has said that the store is full; 1 once the check
    /// has named the first experiment past a limit (it reads no further).
    std::int32_t FULL_SAID = 0;
    std::int32_t LIMIT_REACHED = 0;
    /// Per experiment (by its number in the file): 1 once a run warned that
    /// its calculation failed; cleared at the start of every run.
    GrowArray1<std::int32_t, MAX_EXPERIMENTS> FAILURE_WARNED{};
};

/// The one process-wide experiment store.
EXPERIMENT_STORE& experiment_store();

/// The work data of the module driver for one stay in a module, handed to
/// the command segments.
struct MODULE_WORK {
    /// The text of the chosen module-menu entry (the segments' prompt title).
    FText<80> ITEM_TEXT;
    /// True while a system is defined (the first logical).
    LOGICAL SYSTEM_DEFINED = KV_FALSE;
    /// True while the results of the last calculation are good (the second logical).
    LOGICAL RESULTS_GOOD = KV_FALSE;
    /// The data file of the system now loaded (driver file name A) and the
    /// default data file name (driver file name B).
    FText<260> LOADED_FILE_NAME;
    FText<260> DEFAULT_FILE_NAME{"def"};
    /// The component whose amount is the system amount minus the others'; 0 none.
    std::int32_t BALANCE_COMPONENT = 0;
    /// The two reals of the compute settings (the first is the ternary step).
    double FIRST_REAL = 0.005;
    double SECOND_REAL = 0.005;
    /// Points of the graph file stored by the driver's graph items.
    std::int32_t GRAPH_POINT_COUNTER = 0;
};

/// Puts MODULE_STATE, the experiment store and the conditions of module
/// MODULE back to their module-entry values (the assessment switch is kept):
/// the system of the initial state emptied (module 4: three components
/// "undefined"), the substance and setting lists, groups, application
/// variables and stepping cleared, temperature undefined, pressure
/// 101325 Pa, print level and initial-point option by module, the graph
/// module's flags.
void reset_module_state(int MODULE);

/// The name a module's graph files are made after: the graph-file-name
/// option when it was given, else the file-name root (the results file).
const FText<260>& graph_file_base();

}  // namespace kv
