// The state of the reaction and property tables module: units and their
// names, the data sets of the equation's substances, the stepped or listed
// temperatures and pressures, the table format and the table and plot
// settings. The driver resets it at every entry.
//
// The equation itself is REACTION_EQUATION (database/reaction_equation.h)
// and its parse EQUATION_STATE (database/text_parser.h); the data sets of
// the substances are a SUBSTANCE_DATASETS (database/dataset_reading.h), as
// the data-set reader fills it. docs/design/modules.md maps the module's names.
#pragma once

#include <cstdint>

#include "database/dataset_reading.h"
#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "frame/menus.h"

namespace kv {

/// The module number of the tables module (menu file language + 12).
constexpr int TABLES_MODULE_NUMBER = 5;

/// Menus of the module's menu file.
enum TablesMenuNumber : int {
    TABLES_MAIN_MENU = 2,
    EQUATION_MENU = 3,
    BALANCING_MENU = 4,
    BALANCING_VALUE_MENU = 5,
    SPECIES_ANSWER_MENU = 6,
    EQUATION_ANSWER_MENU = 7,
    TABLE_VARIABLES_MENU = 9,
    RANGES_MENU = 10,
    TABLE_FORMATS_MENU = 12,
    YES_NO_MENU = 13,
    PLOT_SETTINGS_MENU = 14,
    TABLE_OUTPUT_MENU = 15,
    QUANTITIES_MENU = 18,
    PRESSURE_UNITS_MENU = 19,
    TEMPERATURE_UNITS_MENU = 20,
    ENERGY_UNITS_MENU = 21,
    AMOUNT_UNITS_MENU = 22,
    CONSTITUENT_ANSWER_MENU = 24,
    TEMPERATURE_LIST_MENU = 25,
    PRESSURE_LIST_MENU = 26,
    QUANTITY_MENU = 28,
    FILE_NAME_MENU = 29,
    TITLE_MENU = 30,
    Y_RANGE_MENU = 31,
};

/// Codes of the module (their texts are in its menu file).
/// A number typed where a main-menu entry was expected.
constexpr int NUMBER_FOR_ITEM = 2612;
constexpr int ITEM_MARKED_UNAVAILABLE = 2640;
constexpr int ITEM_EXPECTED = 3020;
constexpr int NUMBER_EXPECTED = 3022;
constexpr int TEXT_EXPECTED = 3024;
constexpr int NOT_A_SUBSTANCE_OF_THE_EQUATION = 3026;
constexpr int RANGE_END_PROMPT = 3030;
constexpr int RANGE_STEP_PROMPT = 3032;
constexpr int RANGE_AGAINST_STEP = 3034;
constexpr int Y_RANGE_REVERSED = 3036;
constexpr int UNKNOWN_QUANTITY = 3038;
constexpr int FORMAT_WITHOUT_COLUMNS = 3040;
constexpr int EQUATION_NOT_USABLE = 3042;
constexpr int COLUMNS_DO_NOT_FIT = 3044;
constexpr int AXES_DO_NOT_FIT = 3046;
constexpr int ROWS_ABOVE_DATA_LEFT_OUT = 3052;
constexpr int LIST_FULL = 3054;
constexpr int TOO_MANY_TEMPERATURES = 3058;

/// Quantity codes: the entries of the quantity menu (menu 28).
enum Quantity : int {
    QUANTITY_T = 1,
    QUANTITY_P = 2,
    QUANTITY_LOG_K = 7,
    QUANTITY_FEF_0 = 8,     // -(G - H(0 K)) / T
    QUANTITY_FEF_298 = 9,   // -(G - H(298.15 K)) / T
    QUANTITY_G = 10,
    QUANTITY_H = 12,
    QUANTITY_S = 14,
    QUANTITY_CP = 15,
    QUANTITY_G_H0 = 17,
    QUANTITY_G_H298 = 18,
    QUANTITY_H_H0 = 19,
    QUANTITY_H_H298 = 20,
};

/// One table column or plot axis: a quantity code and its argument.
struct TABLE_COLUMN {
    std::int32_t QUANTITY = 0;
    std::int32_t ARGUMENT = 0;
};

struct TABLES_MODULE {
    static constexpr int MAX_SUBSTANCES = 20;
    static constexpr int MAX_LIST = 100;
    /// Column words a format of 120 characters can hold.
    static constexpr int MAX_COLUMNS = 60;
    static constexpr int FORMAT_WIDTH = 120;

    // Units: the codes are UNIT_SETTINGS (frame/units_dates.h); the names
    // are the first 20 characters of the chosen entries of menus 21, 20, 19, 22.
    FText<20> ENERGY_UNIT_NAME;
    FText<20> TEMPERATURE_UNIT_NAME;
    FText<20> PRESSURE_UNIT_NAME;
    FText<20> AMOUNT_UNIT_NAME;

    /// 1 when the equation may be tabulated (its balancing did not fail).
    std::int32_t EQUATION_USABLE = 0;
    /// Index into the open databases for a newly defined equation.
    std::int32_t DEFAULT_DATABASE = 1;
    /// Per substance: the constituents of a solution substance, and whether
    /// its term carries the label "<SLN".
    Array1<FText<24>, MAX_SUBSTANCES> SUBSTANCE_CONSTITUENTS{};
    Array1<LOGICAL, MAX_SUBSTANCES> SUBSTANCE_IS_SOLUTION{};
    /// The data sets of the substances: per substance its index entry
    /// (RECORD, FORMAT), database (DATABASE = SUBSTANCE_DATABASES), upper
    /// temperature limit (TOP_TEMPERATURE), H298_H0 (H1), DFH298 (H2), S298
    /// (H3), RANGE_START, RANGE_COUNT and the range table RANGES (columns
    /// CP_A, CP_B, CP_C, CP_D, RANGE_TMAX, DH_TRANSITION).
    SUBSTANCE_DATASETS DATA;
    /// True while DATA holds the data sets read for the equation as it is
    /// parsed now: only then may a balance check make the equation usable.
    LOGICAL DATA_SETS_CURRENT = KV_FALSE;
    /// The substance whose data set DATASET_BUFFER (database/database_records.h)
    /// holds: the last one the data-set reader put there (0: none).
    std::int32_t BUFFER_SUBSTANCE = 0;

    // Stepped temperatures [K] and pressures [Pa]: a range (step not 0) or a list (step 0).
    float TEMPERATURE_MIN = 300.0f;
    float TEMPERATURE_MAX = 1000.0f;
    float TEMPERATURE_STEP = 100.0f;
    std::int32_t TEMPERATURE_COUNT = 0;
    Array1<float, MAX_LIST> TEMPERATURE_LIST{};
    float PRESSURE_MIN = 0.0f;
    float PRESSURE_MAX = 0.0f;
    float PRESSURE_STEP = 0.0f;
    std::int32_t PRESSURE_COUNT = 1;
    Array1<float, MAX_LIST> PRESSURE_LIST{};

    // Table settings.
    std::int32_t TABLE_FORMAT_NUMBER = 1;
    FText<FORMAT_WIDTH> TABLE_FORMAT_TEXT;
    std::int32_t TABLE_COLUMN_COUNT = 0;
    Array1<TABLE_COLUMN, MAX_COLUMNS> TABLE_COLUMNS{};
    LOGICAL COMPARISON_SWITCH = KV_FALSE;
    LOGICAL TABLE_TO_SCREEN = KV_TRUE;
    LOGICAL TABLE_TO_UNIT = KV_FALSE;
    LOGICAL TABLE_TO_FILE = KV_FALSE;
    LOGICAL TABLE_TITLE_GIVEN = KV_TRUE;
    /// The second output unit of tables; never opened by the module.
    std::int32_t TABLE_UNIT = 3;
    std::int32_t TABLE_FILE_UNIT = 0;
    /// The name the table file was opened with, as typed (up to 120
    /// characters, so that a long path is never taken for another file).
    FText<FORMAT_WIDTH> TABLE_FILE_NAME;
    FText<80> TABLE_TITLE;

    // Plot settings (plot switches 1 to 7 in this order).
    LOGICAL PLOT_TO_SCREEN = KV_FALSE;
    LOGICAL PLOT_TO_UNIT = KV_FALSE;
    LOGICAL PLOT_TO_FILE = KV_FALSE;
    LOGICAL PLOT_TITLE_GIVEN = KV_TRUE;
    LOGICAL PLOT_NEW_DIAGRAM = KV_TRUE;
    LOGICAL PLOT_FIXED_Y = KV_FALSE;
    LOGICAL PLOT_AUTO_Y = KV_TRUE;
    std::int32_t PLOT_UNIT = 0;
    std::int32_t PLOT_FILE_UNIT = 0;
    FText<80> PLOT_TITLE;
    std::int32_t PLOT_X_QUANTITY = QUANTITY_T;
    std::int32_t PLOT_Y_QUANTITY = QUANTITY_CP;
    std::int32_t PLOT_X_ARGUMENT = 0;
    std::int32_t PLOT_Y_ARGUMENT = 0;
    float PLOT_Y_MIN = 0.0f;
    float PLOT_Y_MAX = 0.0f;

    /// The texts of the quantity menu as last fetched, kept from one table
    /// or plot to the next (QUANTITY_TEXT_COUNT of them).
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> QUANTITY_TEXTS{};
    std::int32_t QUANTITY_TEXT_COUNT = 0;
};

/// The one process-wide tables module state.
TABLES_MODULE& tables_module();

/// Puts every item of the module back to its value on entry: the module
/// state (the quantity texts kept), the four unit codes (1) and their names
/// from the loaded menus 21, 20, 19 and 22, the equation and its parse
/// (EQUATION_SYNTAX_ERROR true, EQUATION_VALID and FORMULA_NUMBERS_VALID
/// false, no substance, element or sublattice), the balancing words (option
/// 3, substance 1), the upper-case switch (off) and the loader's remembered
/// answer about substances already present. A missing unit menu leaves
/// ERROR_CODE 2630 and that name blank. The table format is not parsed here.
void reset_tables_module();

/// The factor of energies in the energy unit (typed values are multiplied
/// by it, shown ones divided): 4.184 for cal, the gas constant for R, else 1.
float energy_factor();

/// Factor of a difference of temperatures, K to the user's unit (1 for K
/// and degrees Celsius, 1.8 for Rankine and Fahrenheit, 0 for other codes).
float temperature_step_factor();
/// Factor of a difference of pressures, Pa to the user's unit (psig as psi).
float pressure_step_factor();

}  // namespace kv
