// The graph browser of the windowed program: a dialog over one graph
// (".gph") file that chooses the ordinate, its display and the item it is
// taken for, the scales, limits, factors and offsets of both axes, the
// tabulation, focus, stacking, exclusion and title, and plots the graph into
// a new graph plot window (recorded into a temporary metafile) or writes it
// as a comma-separated table. Also the accessors through which the front
// end reads the loaded graph (GRAPH_DATA) and hands it its options.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "windowed32/front_end_state.h"

namespace kv {

/// The lists of the graph browser, rebuilt at each opening; its choices
/// (ordinate, display, item, axes, options, title) are in DIALOG_SETTINGS
/// and carry over.
struct GRAPH_BROWSER_STATE {
    using Rows = Array1<FText<40>, GRAPH_LIST_ROWS>;
    /// Components (each name after one blank), species and phases, with a
    /// leading "All" row and without; their counts without the "All" row.
    Rows COMPONENTS_ALL{}, SPECIES_ALL{}, PHASES_ALL{}, COMPONENTS{}, SPECIES{}, PHASES{};
    std::int32_t COMPONENT_COUNT = 0, SPECIES_COUNT = 0, PHASE_COUNT = 0;
    std::int32_t GAS_PRESENT = 0, AQUEOUS_PRESENT = 0;
    /// "Fraction", "Value" and the one chosen; the Stacked plot box.
    Array1<FText<20>, 2> STACKING_ROWS{};
    std::int32_t STACKING_SELECTED = 1, STACKED = 0;
    /// "None" and the phases; the row chosen.
    Rows EXCLUSION_ROWS{};
    std::int32_t EXCLUSION_COUNT = 0, EXCLUSION_SELECTED = 1;
    /// Graph plot windows made since the browser opened.
    std::int32_t PLOT_COUNTER = 0;
    /// A plot or table is being made; the Plot presses that came meanwhile,
    /// each run once it is done, never inside it.
    bool PLOTTING = false;
    std::int32_t WAITING_PLOTS = 0;
};

/// The one graph browser state of the program.
GRAPH_BROWSER_STATE& graph_browser_state();

/// Opens the browser over the graph file of the current slot (kind 6): its
/// handle goes into the slot and is the graph-file window handle.
/// OPEN_FAILED 1 (after the error box) when the file cannot be read, else 0.
void GPHOPEN();

// Call-backs of the dialog; each returns 2.
int ORDINATE_FUNC();
int DISPLAY_FUNC();
int YAXIS_LOG_FUNC();
int YAXIS_RECIP_FUNC();
int YAXIS_LIMIT_FUNC();
int XAXIS_LOG_FUNC();
int XAXIS_RECIP_FUNC();
int XAXIS_LIMIT_FUNC();
/// Plot: a new graph plot window drawn from the browser's choices, or with
/// Tabulate results the CSV table. Returns 2 (0 when no window was free:
/// the browser closes).
int WIN_GPH_PLOT();

/// The display list: the first COUNT of ENTRIES, DEFAULT chosen; shown.
void SET_DISPLAY_LIST(const Array1<FText<40>, 4>& ENTRIES, std::int32_t COUNT, std::int32_t DEFAULT);
/// The item list: KIND 0 blank, 1 components, 2 phases, 3 species; WITH_ALL
/// non-zero takes the list with the "All" row. The rest up to row 1502
/// blank, the first row chosen.
void SET_3RD_LIST(std::int32_t KIND, std::int32_t WITH_ALL);

/// The graph options record of the browser's choices (20 numbers).
Array1<std::int32_t, 20> graph_browser_options();

// The loaded graph.
/// Reads NAME (GPH_LOAD_FILE); ERROR 1 (the error code cleared) when it failed, else 0.
void KV_READ_GPH_FILE(std::string_view NAME, std::int32_t& ERROR);
std::int32_t GET_NO_GPH_COMPONENTS();
std::int32_t GET_NO_GPH_SPECIES();
std::int32_t GET_NO_GPH_PHASES();
/// Names, blank outside 1..count.
FText<20> GET_GPH_COMPONENT_NAME(std::int32_t I);
FText<20> GET_GPH_SPECIES_NAME(std::int32_t I);
FText<20> GET_GPH_PHASE_NAME(std::int32_t I);
/// The options record: the request fields, the axis limits (Y min, Y max, X
/// min, X max), the title (the second text is passed blank and not kept),
/// the offsets and scale factors (X, then Y) and the excluded phase (0 none).
void KV_SETUP_GPH_OPTIONS(const Array1<std::int32_t, 20>& OPTIONS, const Array1<float, 4>& LIMITS,
                          std::string_view TITLE, std::string_view SECOND_TEXT, const Array1<double, 2>& OFFSETS,
                          const Array1<double, 2>& FACTORS, std::int32_t EXCLUDED_PHASE);
/// Draws the loaded graph on the screen device; ERROR the error code (not
/// cleared) when it is set afterwards, else 0.
void KV_PLOT_GPH_FILE(std::string_view NAME, std::int32_t& ERROR);
/// Writes the loaded graph as a comma-separated table; ERROR 1 (the code
/// cleared) when it failed, else 0.
void KV_TAB_GPH_FILE(std::string_view NAME, std::int32_t& ERROR);
/// The first line of the graph file up to "!FILE ROOT = " (the whole line without it).
FText<80> KV_GET_GPH_TITLE();
/// The table file written last into NAME; FLAG 1 (NAME untouched) when there is none.
void GET_TAB_FILE_NAME(FText<260>& NAME, std::int32_t& FLAG);

}  // namespace kv
