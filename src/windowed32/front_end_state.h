// The shared state of the windowed program's front end: the table of child
// windows of the frame, the flags the dialogs test, the enable flags of the
// menu items and toolbar buttons, the recent lists, the page margins, the
// geometry of new diagram windows and the start values of the dialogs'
// settings. One copy for the program; the shell sets the start values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"
#include "platform/window_layer.h"

namespace kv {

/// Window kinds of the window table.
constexpr std::int32_t KIND_DATA_FILE = 1;
constexpr std::int32_t KIND_METAFILE = 2;
constexpr std::int32_t KIND_GRAPH_FILE = 6;
constexpr std::int32_t KIND_OUTPUT = 8;
constexpr std::int32_t KIND_GRAPH_PLOT = 9;
constexpr std::int32_t KIND_DIAGRAM_RUNNING = 10;
constexpr std::int32_t KIND_BINARY = 11;
constexpr std::int32_t KIND_TERNARY = 12;
constexpr std::int32_t KIND_CHARACTER_DIAGRAM = 13;

/// The program's caption and version.
constexpr std::string_view PROGRAM_CAPTION = "KALVOR for Windows";
constexpr std::string_view PROGRAM_VERSION = "7.2";

/// One child window of the frame.
struct WINDOW_SLOT {
    WinHandle HANDLE = 0;                 // 0 when free
    std::int32_t GRAPHICS_REGION = 0;     // the slot's own number
    std::int32_t IN_USE = 0;
    std::int32_t KIND = 0;
    FText<260> NAME;                      // the file or item shown
    FText<260> TEMPORARY_FILE;            // a diagram's temporary metafile
    FText<60> CAPTION;
    std::int32_t KEEP_OPEN = 0;           // 0 and refreshed: the window closes
    std::int32_t MENU_TICK = 0;
    std::int32_t MENU_POSITION = 0;
};

/// The menu enable flags: 1 enabled, 0 greyed.
struct MENU_FLAGS {
    std::int32_t FILE = 1, TOOLS = 1, WINDOW = 1, HELP = 1;
    std::int32_t NEW = 1, OPEN = 1, SAVE_AS = 0, CLOSE = 0, PRINT = 0;
    std::int32_t CHANGE_FOLDER = 1, EXIT = 1, CHARACTER_INTERFACE = 1, CONTEXT_HELP = 1;
};

/// Rows of the graph browser's item and component lists.
constexpr std::size_t GRAPH_LIST_ROWS = 1502;

/// Start values of the dialogs' settings (shown, changed and used by the
/// dialogs of the calculations and of the graph browser).
struct DIALOG_SETTINGS {
    // Vuvuzodedi.
    std::int32_t STEP_TEMPERATURE = 1, SET_TEMPERATURE = 0;
    double SINGLE_TEMPERATURE = 300.0;
    double STEP_FROM = 300.0, STEP_TO = 2000.0, STEP_SIZE = 20.0;
    std::int32_t PRESSURE_SELECTED = 1, VOLUME_SELECTED = 0;
    double PRESSURE = 101325.0, VOLUME = 1.0;
    std::int32_t STAGE_1_ONLY = 1, STAGE_1_PLUS = 0, ROBUST_STAGE_2 = 0, BOTH_SMALL = 0;
    std::int32_t FULL_RESULTS = 1, WEIGHT_FRACTIONS = 0, MOLE_FRACTIONS = 0, COMPONENT_DISTRIBUTION = 0;
    // Units, one selection each for all pages.
    Array1<FText<10>, 2> TEMPERATURE_UNITS{};  // "Kelvin", "Celsius"
    std::int32_t TEMPERATURE_UNIT = 1;
    Array1<FText<15>, 2> AMOUNT_UNITS{};       // "Moles", "kg"
    Array1<FText<15>, 2> COMPOSITION_UNITS{};  // "Mole fraction", "Mass fraction"
    std::int32_t AMOUNT_UNIT = 1;
    // Binary. The start option is a radio group of three.
    double BINARY_T_LOW = 300.0, BINARY_T_HIGH = 2000.0, BINARY_T_STEP = 20.0, BINARY_PRESSURE = 101325.0;
    std::int32_t BINARY_START_FROM_CURSOR = 1, BINARY_START_AUTOMATIC = 0, BINARY_START_AT = 0;
    double BINARY_X1 = 0.5, BINARY_X2 = 0.5, BINARY_T = 800.0;
    // Ternary.
    double TERNARY_T = 1000.0, TERNARY_PRESSURE = 101325.0;
    Array1<FText<12>, 2> TERNARY_TYPES{};      // "Ternary", "Reciprocal"
    std::int32_t TERNARY_TYPE = 1;
    std::int32_t TERNARY_START_FROM_CURSOR = 1, TERNARY_START_AUTOMATIC = 0, TERNARY_START_AT = 0;
    Array1<double, 3> TERNARY_CORNERS{};       // 0.33333, 0.33333, 0.33334
    double TERNARY_PARAMETER = 0.005;
    // Graph browser.
    /// "Component", "Substance", "Phase", "Fraction of phases".
    Array1<FText<40>, 4> DISPLAY_LIST{};
    std::int32_t DISPLAY_COUNT = 4, DISPLAY_SELECTED = 3, ORDINATE_SELECTION = 2;
    std::int32_t X_LOG = 0, X_RECIPROCAL = 0, X_AUTOMATIC = 1;
    std::int32_t Y_LOG = 0, Y_RECIPROCAL = 0, Y_AUTOMATIC = 1;
    double X_MIN = 0.0, X_MAX = 0.0, X_SCALE = 0.0, X_OFFSET = 0.0;
    double Y_MIN = 0.0, Y_MAX = 0.0, Y_SCALE = 0.0, Y_OFFSET = 0.0;
    std::int32_t TABULATE = 0, FOCUS_ON_COMPONENT = 0;
    /// The ordinate list (20 rows), the item list and the component list
    /// of the Focus option, each with its choice; the graph title.
    Array1<FText<40>, 20> ORDINATE_ROWS{};
    Array1<FText<40>, GRAPH_LIST_ROWS> ITEM_ROWS{};
    std::int32_t ITEM_COUNT = 0, ITEM_SELECTED = 1;
    Array1<FText<40>, GRAPH_LIST_ROWS> COMPONENT_ROWS{};
    std::int32_t COMPONENT_COUNT = 0, COMPONENT_SELECTED = 1;
    FText<80> GRAPH_TITLE;
    // The frame's scroll bars.
    std::int32_t SCROLL_PAGE = 10, SCROLL_RANGE = 100, H_SCROLL_POSITION = 0, V_SCROLL_POSITION = 0;
};

/// The settings of the database dialogs (Tools menu) and the table of
/// available databases they show. Access words are never shown or logged
/// and are blanked once an operation has used them.
struct DATABASE_DIALOG_STATE {
    static constexpr int MAX_DATABASES = 100;
    /// The row chosen in the "Available Databases" list of the List, Load and Modify dialogs.
    std::int32_t SELECTED_DATABASE = 1;
    FText<80> ACCESS_WORD;
    /// The List options' radios "Unary names and data" and "Unary names only".
    std::int32_t NAMES_AND_DATA = 0, NAMES_ONLY = 1;
    FText<260> LISTING_FILE;  // blank: the output window
    FText<260> LOADING_FILE;
    /// 0 "KALVOR", 1 "Upper case only".
    std::int32_t DATA_FORMAT = 0;
    /// 1 keep and append, 2 keep and ignore new data, 3 overwrite.
    std::int32_t PRESENT_ACTION = 2;
    /// The Modify dialog's new access word and title.
    FText<80> NEW_ACCESS_WORD, NEW_TITLE;
    /// The Create dialog's name, title and access word.
    FText<80> CREATE_NAME, CREATE_TITLE, CREATE_ACCESS_WORD;
    /// The available databases: names in capitals, display titles.
    std::int32_t COUNT = 0;
    Array1<FText<20>, MAX_DATABASES> NAMES{};
    Array1<FText<80>, MAX_DATABASES> TITLES{};
};

/// The New System dialog: the system text, the row chosen in the recent
/// systems, the databases chosen (a flag per available database, kept from
/// one opening to the next; at start only the first), the name of the data
/// file written last ("def.mpi" after OK) and the wait box's keep-open control.
struct SYSTEM_DIALOG_STATE {
    FText<120> SYSTEM_TEXT;
    std::int32_t RECENT_SELECTED = 0;
    Array1<std::int32_t, DATABASE_DIALOG_STATE::MAX_DATABASES> CHOSEN{};
    FText<260> OUTPUT_FILE;
    std::int32_t WAIT_KEEP_OPEN = 0;
};

struct FRONT_END_STATE {
    static constexpr int MAX_SLOTS = 80;
    static constexpr int MAX_RECENT = 20;

    Array1<WINDOW_SLOT, MAX_SLOTS> WINDOW_TABLE{};
    std::int32_t CURRENT_SLOT = -1;
    std::int32_t WINDOW_MENU_COUNT = 0;
    std::int32_t CALCULATION_RUNNING = 0;
    WinHandle CALCULATION_WINDOW_HANDLE = 0;
    std::int32_t CALCULATION_WINDOW_SLOT = 0;
    std::int32_t CHARACTER_INTERFACE = 0;
    WinHandle DATAFILE_WINDOW_HANDLE = -1;
    WinHandle GRAPHFILE_WINDOW_HANDLE = -1;
    /// A plot is being built in a graph plot window.
    std::int32_t PLOT_BUILDING = 0;
    /// The interactive diagrams: a binary or ternary run is drawing, the
    /// binary dialog asked for an automatic start, a right click waits to be
    /// reported again.
    std::int32_t BINARY_RUN = 0;
    std::int32_t TERNARY_RUN = 0;
    std::int32_t AUTOMATIC_START = 0;
    /// Numbers the binary runs since start-up (the next run's number).
    std::int32_t BINARY_COUNTER = 1;
    std::int32_t RIGHT_CLICK_PENDING = 0;
    std::int32_t OUTPUT_WINDOW_FLAG = 0;
    WinHandle OUTPUT_WINDOW_HANDLE = 0;
    FText<50> OUTPUT_WINDOW_TITLE = FText<50>("Output");
    WinHandle FRAME_HANDLE = 0;
    std::int32_t FRAME_KEEP_OPEN = 1;
    std::int32_t CURSOR_CHOICE = CURSOR_ARROW;
    MENU_FLAGS MENUS;
    Array1<WinHandle, 6> AUXILIARY_HANDLES{};
    FText<260> START_FILE;
    FText<260> HELP_FILE_PATH;
    FText<260> WORKING_FOLDER;
    /// The folder edited in the Change Working Folder dialog.
    FText<260> NEW_FOLDER;
    std::int32_t SCREEN_WIDTH = 0, SCREEN_DEPTH = 0;
    std::int32_t DIAGRAM_WIDTH = 0, DIAGRAM_HEIGHT = 0, DIAGRAM_X = 0, DIAGRAM_Y = 0;
    Array1<FText<260>, MAX_RECENT> RECENT_FILES{};
    std::int32_t RECENT_FILE_COUNT = 0;
    std::int32_t RECENT_FILE_MAX = 10;
    Array1<FText<120>, MAX_RECENT> RECENT_SYSTEMS{};
    std::int32_t RECENT_SYSTEM_COUNT = 0;
    /// Top, bottom, left, right, inches.
    Array1<float, 4> PAGE_MARGINS{};  // 0.5, 0.5, 1.0, 1.0
    std::int32_t OS_ACCEPTED = 0;
    std::int32_t SPLASH_KEEP_OPEN = 0;
    std::int32_t PLEASE_WAIT_KEEP_OPEN = 0;
    /// The temporary metafile of the character interface's plots.
    FText<260> CHARACTER_METAFILE;
    DIALOG_SETTINGS DIALOGS;
    DATABASE_DIALOG_STATE DATABASES;
    SYSTEM_DIALOG_STATE SYSTEM_DIALOG;
    /// Set to 0 before a file's opener runs; the opener sets 1 when it fails.
    std::int32_t OPEN_FAILED = 0;
};

/// The phases, species or components of the open data file as the
/// data-file dialog lists them: per entity (1..COUNT) its class (1 normal,
/// 0 absent; a component of class 3 counts as normal) and its display text,
/// and the two lists, normal and absent, as maps from list position
/// (1..filled count) to entity, in the order of the file, with the
/// position selected in each.
template <std::size_t N>
struct ENTITY_LISTS {
    std::int32_t COUNT = 0;
    GrowArray1<std::int32_t, N> CLASS{};
    GrowArray1<FText<40>, N> TEXT{};
    GrowArray1<std::int32_t, N> NORMAL_MAP{}, ABSENT_MAP{};
    std::int32_t NORMAL_COUNT = 0, ABSENT_COUNT = 0;
    std::int32_t NORMAL_SELECTED = 0, ABSENT_SELECTED = 0;
};

/// The data-file dialog's tables of the open system data file, set anew at
/// each opening (the run settings are in DIALOG_SETTINGS and carry over):
/// the lists, the miscibility-gap count of each phase (0, 1 or 2 as the
/// lists set it, else the file's code), the component amounts, the sheet
/// shown (1-based in the order of the tabs) and the Compute switch.
struct DATAFILE_DIALOG_STATE {
    static constexpr int MAX_PHASES = SYSTEM_DEFINITION::MAX_PHASES;
    static constexpr int MAX_SPECIES = SYSTEM_DEFINITION::MAX_SPECIES;
    static constexpr int MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COLUMNS;
    ENTITY_LISTS<MAX_PHASES> PHASES;
    GrowArray1<std::int32_t, MAX_PHASES> MISCIBILITY{};
    ENTITY_LISTS<MAX_SPECIES> SPECIES;
    ENTITY_LISTS<MAX_COMPONENTS> COMPONENTS;
    Array1<double, MAX_COMPONENTS> AMOUNTS{};
    std::int32_t CURRENT_SHEET = 1;
    std::int32_t COMPUTE_SWITCH = 1;
};

/// The one data-file dialog state of the program.
DATAFILE_DIALOG_STATE& datafile_dialog_state();

/// The one front-end state of the program (its start values at first use).
FRONT_END_STATE& front_end_state();

/// Puts the front-end state back to its start values (the window table
/// free, the flags and lists as at start, the page margins 0.5, 0.5, 1, 1)
/// and empties the data-file dialog's tables.
void reset_front_end_state();

/// A caption or text bound to a fixed-width text: shown without its
/// trailing blanks, written back blank-padded.
template <std::size_t N>
TextBinding bind_text(FText<N>& text) {
    return TextBinding{&text, [&text] { return text.trimmed_str(); }, [&text](std::string_view v) { text = v; }};
}

/// The first COUNT of fixed-width texts ROWS as the rows of a list,
/// without their trailing blanks; refreshed by the address of ROWS.
template <typename Text, std::size_t N>
RowsBinding bind_rows(const Array1<Text, N>& rows, const std::int32_t& count) {
    return RowsBinding{&rows, [&rows, &count] {
                           std::vector<std::string> out;
                           for (std::int32_t i = 1; i <= std::min<std::int32_t>(count, static_cast<std::int32_t>(N)); ++i)
                               out.push_back(rows(i).trimmed_str());
                           return out;
                       }};
}

}  // namespace kv
