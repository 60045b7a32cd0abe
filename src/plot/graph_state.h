// State of the graph (results file) module: what the start-up clears, the
// plot-command file of the plots, and the pending and committed settings of
// the graph-file commands (SGMGPH).
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// The phases removed from a stacked plot (their numbers in the loaded
/// graph file) and their count.
struct STACK_PHASE_LIST {
    static constexpr int MAX_PHASES = 1500;
    std::int32_t COUNT = 0;
    Array1<std::int32_t, MAX_PHASES> PHASE{};
};

struct GRAPH_MODULE_STATE {
    /// The graph module's plot and segment counters.
    Array1<std::int32_t, 8> COUNTERS{};
    /// The plot-command file drawn onto binary and phase-property plots
    /// (KV_PLTEXP); blank when none.
    FText<260> OVERLAY_FILE;
    /// The count of "count.lis" last read; 0 at the start of a module.
    std::int32_t LAST_GPH_COUNT = 0;
    /// GRAPH_DATA holds the file GPH_FILE_NAME; every calculation clears it,
    /// so that the graphs read the file again. A graph file is named; the
    /// user typed the title (otherwise the file's head line is the title).
    LOGICAL GPH_LOADED = KV_FALSE;
    LOGICAL GPH_NAMED = KV_FALSE;
    LOGICAL TITLE_FIXED = KV_FALSE;
    /// The two plot factors of the ternary diagram; 1.0 at the start of a module.
    Array1<float, 2> TERNARY_PLOT_FACTORS{};
    /// The ternary replot's settings: the results name (a ".tnr" or ".gph"
    /// name; module 4's graph-file name), the experimental file name, the
    /// tie-line density code (1 every third tie-line, 2 every sixth, 3 every
    /// ninth, 4 none), the orientation code (1..6: which component stands at
    /// which corner) and the composition unit code (1 mole, 2 mass
    /// fractions; any other value the unit the file stores, which the replot
    /// writes back as that unit + 1).
    FText<260> TERNARY_RESULTS_NAME;
    FText<260> TERNARY_EXPERIMENT_NAME;
    std::int32_t TERNARY_DENSITY = 1;
    std::int32_t TERNARY_ORIENTATION = 1;
    std::int32_t TERNARY_UNIT = 0;

    /// The name the graph file of a run is made after (the data-file name or
    /// the graph-file-name option), and the step of the run's next record
    /// (1 for the first; set by whoever runs the steps).
    FText<260> GRAPH_FILE_NAME;
    std::int32_t GRAPH_STEP = 1;

    /// The graph module's ordinate title, its four axis limits (1 and 2 the
    /// ordinate's, 3 and 4 the abscissa's; meaningful with the matching bit
    /// of the range mode), the shifts and factors of the two axes (0: none;
    /// the graph file reader clears them).
    FText<80> ORDINATE_TITLE;
    Array1<double, 4> AXIS_LIMITS{};
    double ABSCISSA_SHIFT = 0.0;
    double ORDINATE_SHIFT = 0.0;
    double ABSCISSA_FACTOR = 0.0;
    double ORDINATE_FACTOR = 0.0;
    /// New results since the last graph file was read: the next graph starts
    /// from a default request. Set by the calculations, cleared by the reader.
    LOGICAL NEW_RESULTS = KV_FALSE;

    /// The pending copies that the graph-file menus change; the commit copies
    /// them to GRAPH_REQUEST, AXIS_LIMITS, SAVED_GPH_NAME and GRAPH_TITLE.
    Array1<std::int32_t, 20> PENDING_REQUEST{};
    Array1<double, 4> PENDING_LIMITS{};
    FText<260> PENDING_GPH_NAME;
    FText<260> SAVED_GPH_NAME;
    FText<260> PENDING_TITLE;
    /// The plot title (used over 80 characters).
    FText<260> GRAPH_TITLE;
    /// The name handed to KVGPH1 and KVGPH2.
    FText<260> GPH_FILE_NAME;
    /// The results listing file's name without its extension, formed at
    /// every entry of the graph-file commands.
    FText<260> GRAPH_ROOT;
    /// 0 draw; 1, 2 or 3 write the table file in that layout instead.
    std::int32_t TABLE_OPTION = 0;
    /// The table file written last (KVTABU); blank before the first.
    FText<260> LAST_TABLE_FILE;
    /// The phases removed from a stacked plot.
    STACK_PHASE_LIST STACK_PHASES;

    /// The experimental data drawn onto binary diagrams (PLOTNB): the kind
    /// (0 none, 1 key-text lines, 2 a data file, 3 a plot-command file), the
    /// columns of the composition, the temperature and the symbol code of
    /// the key-text lines, and their key text.
    std::int32_t EXP_DATA_MODE = 0;
    Array1<std::int32_t, 3> EXP_DATA_FIELDS{};
    FText<20> EXP_DATA_KEY;

    GRAPH_MODULE_STATE() { TERNARY_PLOT_FACTORS.fill(1.0f); }
};

/// The one process-wide graph module state.
GRAPH_MODULE_STATE& graph_module_state();

}  // namespace kv
