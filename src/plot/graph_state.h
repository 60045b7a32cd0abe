// State of the graph (results file) module: what the start-up clears and
// the plot-command file of the plots.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

struct GRAPH_MODULE_STATE {
    /// The graph module's plot and segment counters.
    Array1<std::int32_t, 8> COUNTERS{};
    /// The plot-command file drawn onto binary and phase-property plots
    /// (KV_PLTEXP); blank when none.
    FText<260> OVERLAY_FILE;
    /// Record count of the graph file last read; 0 at the start of a module.
    std::int32_t LAST_GPH_COUNT = 0;
    /// A results file has been read back for plotting; every calculation
    /// clears it, so that the graphs ask again. The graph file is named, its
    /// title fixed.
    LOGICAL GPH_LOADED = KV_FALSE;
    LOGICAL GPH_NAMED = KV_FALSE;
    LOGICAL TITLE_FIXED = KV_FALSE;
    /// The two plot factors of the ternary diagram; 1.0 at the start of a module.
    Array1<float, 2> TERNARY_PLOT_FACTORS{};

    /// The name the graph file of a run is made after (the data-file name or
    /// the graph-file-name option), and the step of the run's next record
    /// (1 for the first; set by whoever runs the steps).
    FText<260> GRAPH_FILE_NAME;
    std::int32_t GRAPH_STEP = 1;

    /// The graph module's ordinate title, its four axis limits, the shifts
    /// and factors of the two axes (the graph file reader clears them).
    FText<80> ORDINATE_TITLE;
    Array1<float, 4> AXIS_LIMITS{};
    float ABSCISSA_SHIFT = 0.0f;
    float ORDINATE_SHIFT = 0.0f;
    float ABSCISSA_FACTOR = 0.0f;
    float ORDINATE_FACTOR = 0.0f;
    /// New results since the last graph file was read: the next graph starts
    /// from a default request. Set by the calculations, cleared by the reader.
    LOGICAL NEW_RESULTS = KV_FALSE;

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
