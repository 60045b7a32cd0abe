// The settings of the pure-substance module's driver: input and output
// files, the temperature or pressure range, the fixed conditions, the
// phases' status and reference, and the plot parameters. The range, the
// names of the data, output and metafile last for the run; the others are
// set again at every visit of the module.
#pragma once

#include <cstdint>

#include "frame/fixed_text.h"
#include "modules/pure_substance/property_table.h"

namespace kv {

/// The module's number and the menu file it reads (language + 3 x 14).
constexpr std::int32_t PURE_SUBSTANCE_MODULE_NUMBER = 15;

/// Codes set by the driver (texts in the module's menu file).
constexpr int UNARY_NAME_EXPECTED = 5001;      // a number where a name was expected
constexpr int UNARY_INPUT_MISSING = 5002;      // the input file does not exist or cannot be opened
constexpr int UNARY_NUMBER_EXPECTED = 5011;    // a text where a number was expected
constexpr int UNARY_DATA_NOT_READ = 5012;      // phases, listings or calculate before a read
constexpr int UNARY_ONE_ENTRY = 5017;          // a reference phase asked for with one entry
constexpr int UNARY_NO_SUCH_ENTRY = 5018;      // an entry number outside 1..UNA_COUNT
constexpr int UNARY_RANGE_REFUSED = 5019;      // a step of 0 or less, or the upper limit below the lower
constexpr int UNARY_NOTHING_SELECTED = 5021;   // calculate with no entry NORMAL
constexpr int UNARY_ENTRY_UNAVAILABLE = 2640;  // the chosen entry's text begins with "#"

/// Input file kinds.
constexpr std::int32_t UNARY_INPUT_UNA = 0;
constexpr std::int32_t UNARY_INPUT_MPI = 1;
constexpr std::int32_t UNARY_INPUT_CP = 2;

/// Stepping modes.
constexpr std::int32_t UNARY_ONE_POINT = 0;
constexpr std::int32_t UNARY_T_STEPPED = 1;
constexpr std::int32_t UNARY_P_STEPPED = 2;

struct PURE_SUBSTANCE_SETTINGS {
    /// The input file as the user named it, lower-cased; "def" at each visit.
    FText<40> UNARY_INPUT_FILE = "def";
    /// UNARY_INPUT_UNA, _MPI or _CP; _MPI at each entry to the file menu.
    std::int32_t UNARY_INPUT_TYPE = UNARY_INPUT_MPI;
    /// 1 after a successful read of the input file.
    std::int32_t UNARY_DATA_READ = 0;
    /// Full name of the file last opened for reading (run).
    FText<40> UNARY_DATA_FILE;
    /// The same name whole, as the module's writers check against it (a
    /// name of 40 characters may be cut); blank at each visit.
    FText<260> UNARY_INPUT_PATH;
    /// The two temperatures of the heat-capacity extraction and whether each was given.
    double UNARY_CP_T1 = 0.0, UNARY_CP_T2 = 0.0;
    std::int32_t UNARY_CP_T1_GIVEN = 0, UNARY_CP_T2_GIVEN = 0;
    /// Experimental-data file drawn on plots; blank = none.
    FText<40> UNARY_EXP_FILE;
    /// The stepped variable's range: K when temperature is stepped, Pa when pressure is (run).
    double UNARY_RANGE_MIN = 300.0, UNARY_RANGE_MAX = 3000.0, UNARY_RANGE_STEP = 30.0;
    /// UNARY_ONE_POINT, _T_STEPPED or _P_STEPPED.
    std::int32_t UNARY_STEP_MODE = UNARY_T_STEPPED;
    double UNARY_FIXED_T = 298.15;      // K
    double UNARY_FIXED_P = 101325.0;    // Pa
    double UNARY_OTHER_FIXED = 101325.0;
    /// y-axis limits of property plots (0 before the user or a plot sets them).
    float UNARY_YMIN = 0.0f, UNARY_YMAX = 0.0f;
    /// 1: the plot chooses the y limits; 0: the stored ones are used.
    std::int32_t UNARY_AUTO_Y = 1;
    /// 1 G, 2 H, 3 S, 4 Cp, 5 V, 6 compressibility, 7 expansivity.
    std::int32_t UNARY_QUANTITY = 4;
    /// 0 large plot, 1 small plot.
    std::int32_t UNARY_LAYOUT = 0;
    /// 1: the key goes to UNARY_KEY_X, UNARY_KEY_Y; 0: the plot places it there.
    std::int32_t UNARY_KEY_GIVEN = 0;
    double UNARY_KEY_X = 0.0, UNARY_KEY_Y = 0.0;
    /// Reference entry, 0 = none.
    std::int32_t UNARY_REFERENCE = 0;
    /// UNARY_NORMAL or UNARY_ABSENT per entry.
    UnaryStatus UNARY_STATUS{};
    /// Unit of the output file; 0 = none (tables to the screen).
    std::int32_t UNARY_OUTPUT_UNIT = 0;
    /// The output file's name, lower-cased (run).
    FText<40> UNARY_OUTPUT_FILE;
    /// 1: calculate writes a table, never a plot.
    std::int32_t UNARY_TABLE_OUTPUT = 0;
    /// Plot metafile named in the plot-parameter menu (run).
    FText<40> UNARY_METAFILE_NAME;
};

/// The one process-wide settings.
PURE_SUBSTANCE_SETTINGS& pure_substance_settings();

/// Sets what lasts one visit to its start value; the range and the names
/// of the data, output and metafile are kept.
void reset_visit_settings();

}  // namespace kv
