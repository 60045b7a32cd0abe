// Shared data of the function-fitting module (main-menu choice 8, module
// number 11): the data set of (T, value) points, the function and its fit
// by temperature ranges, and the module's settings and switches. The data
// set, the function, the fit and the current file name keep their values
// between visits of the module; the settings are set again on each entry
// (set_fitting_entry_values). Reals are single precision, as the range
// choices of the fit depend on it; indices are 1-based.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Term codes beyond the powers of T: ln T and T ln T. Codes of 90 and more
/// other than these two are no term (their value is 0).
constexpr float TERM_LN_T = 99.0f;
constexpr float TERM_T_LN_T = 100.0f;
constexpr float TERM_POWER_LIMIT = 90.0f;

/// Points at or above this temperature [K] take part in the fit (weight 1,
/// 10 at the ends of a block); points below it get weight 0.
constexpr float FIT_WEIGHT_TEMPERATURE = 273.15f;

/// Input formats of the data files and save formats of the fitted function.
constexpr std::int32_t INPUT_FAP = 0, INPUT_THERMOTAB = 1, INPUT_FUNCTION = 2;
constexpr std::int32_t SAVE_TTAB_CP = 0, SAVE_TTAB_G = 1, SAVE_DEFAULT = 2;
/// Modes of the difference check.
constexpr std::int32_t CHECK_MODE_ERROR = 0, CHECK_MODE_MISFIT = 1;

/// Codes the module reports with ERRR (texts in its menu file's message table).
constexpr int FIT_BAD_SAVE_FORMAT = 2100;     // save format other than 0..2; "format" of the data save
constexpr int FIT_VALUE_OUT_OF_RANGE = 2110;  // a power, check order, weight, step or scale; an 11th list entry
constexpr int FIT_BAD_POINT_NUMBER = 2120;
constexpr int FIT_NOT_DONE = 2130;            // a function saved before a fit
constexpr int FIT_DEPENDENT_SYSTEM = 2132;    // the range fit's system is singular (2132, then 2133)
constexpr int FIT_ABANDONED = 2133;
constexpr int FIT_TOO_MANY_RANGES = 2134;     // a 20th range
constexpr int FIT_FILE_NOT_OPENED = 2150;     // a file to be written cannot be opened
constexpr int FIT_DATA_NOT_READ = 2170;
constexpr int FIT_KEYWORD_EXPECTED = 2180;
constexpr int FIT_NO_POINT_ARGUMENT = 2190;   // a correction keyword without "(n)"
constexpr int FIT_NO_DATA_SET = 2200;         // an item before a data set is read; no suggestion
constexpr int FIT_INTERVAL_PAST_BLOCK = 2210; // warning
constexpr int FIT_READER_FAILED = 2220;       // the file opened but holds no usable data set
constexpr int FIT_INPUT_NOT_OPENED = 2224;
constexpr int FIT_NOT_CP_TERMS = 2230;        // TTAB_Cp needs exactly the powers 0, 1, 2, -2
constexpr int FIT_ITEM_NOT_AVAILABLE = 2640;  // a module menu entry whose text begins with "#"
constexpr int FIT_NUMBER_AT_MODULE_MENU = 2612; // the command layer's "a command word is expected"
constexpr int FIT_MENU_FILE_NOT_LOADED = 9997;

struct FUNCTION_FITTING {
    static constexpr int MAX_POINTS = 500;
    static constexpr int MAX_BLOCKS = 10;
    static constexpr int MAX_TERMS = 10;
    /// Rows of the range tables; a fit makes at most MAX_RANGE_ROWS - 1 ranges.
    static constexpr int MAX_RANGE_ROWS = 20;
    static constexpr int MAX_CHECK_ORDER = 7;
    /// Entries of one visit's point selection or correction list.
    static constexpr int MAX_WORK_ENTRIES = 10;

    // ------------------------------------------------------------ data set
    std::int32_t NPTS = 0;
    Array1<float, MAX_POINTS> FIT_T{};   // K
    Array1<float, MAX_POINTS> FIT_Y{};
    Array1<float, MAX_POINTS> FIT_W{};   // 0 to 20
    /// 1 ("IN"): the point is a forced joint between fitted ranges; 0 ("OUT").
    Array1<std::int32_t, MAX_POINTS> FIT_MARK{};
    std::int32_t NBLK = 0;
    Array1<std::int32_t, MAX_BLOCKS> BLOCK_NPTS{};
    /// The five counts of each block as read; their sum is BLOCK_NPTS.
    Array2<std::int32_t, MAX_BLOCKS, 5> BLOCK_COUNTS{};
    /// (b, 1) the upper temperature of block b, (b, 2) the jump there.
    Array2<float, MAX_BLOCKS, 2> BLOCK_T{};
    /// Last point of each block (running sum of BLOCK_NPTS).
    Array1<std::int32_t, MAX_BLOCKS> BLOCK_END{};
    FText<128> CODE, SUBST, SOURCE, ERROR;
    float H298_H0 = 0.0f, DFH298 = 0.0f, S298 = 0.0f;

    /// Set when a data set is read: extremes of FIT_T and FIT_Y, tolerance,
    /// grid step and half height of the check, the check interval, the
    /// suggestion of the last check and the check mode.
    float XMIN = 0.0f, XMAX = 0.0f, YMIN = 0.0f, YMAX = 0.0f;
    float FIT_TOL = 0.0f, FIT_STEP = 1.0f, FIT_SCALE = 0.2f;
    std::int32_t CHECK_FIRST = 2, CHECK_LAST = 0;
    std::int32_t SUGGESTED_POINT = 0;
    float SUGGESTED_Y = 0.0f;
    std::int32_t CHECK_MODE = CHECK_MODE_ERROR;

    // ------------------------------------------------------- function, fit
    std::int32_t NTERM = 4;
    /// Power of T of each term; TERM_LN_T and TERM_T_LN_T for ln T and T ln T.
    Array1<float, MAX_TERMS> TERM_POWER{};
    /// Rounding unit of each term's coefficient, set before each fit.
    Array1<float, MAX_TERMS> TERM_UNIT{};
    std::int32_t NRNG = 0;
    /// (r, 1) first and (r, 2) last point of fitted range r.
    Array2<std::int32_t, MAX_RANGE_ROWS, 2> RANGE_NPR{};
    /// (t, r) coefficient of term t in range r.
    Array2<float, MAX_TERMS, MAX_RANGE_ROWS> RANGE_COEF{};
    /// (r, 1) upper temperature of range r; (r, 2) the block's jump for the
    /// last range of a block, else 0.
    Array2<float, MAX_RANGE_ROWS, 2> RANGE_T{};
    /// 1 when a fit exists for the current terms and tolerance.
    std::int32_t FIT_DONE = 0;
    FText<90> FUNCTION_TEXT;
    FText<99> FUNCTION_PLOT_TEXT;
    FText<130> RANGE_FUNCTION_TEXT;

    // ------------------------------------------------- settings, switches
    FText<128> INPUT_FILE;
    std::int32_t INPUT_FORMAT = INPUT_FAP;
    /// Result of the last read: 1 read, 0 not a data set, -1 not opened.
    std::int32_t DATA_READ = 0;
    /// The file the data set in hand was read from (blank before the first
    /// read that opened a file) and the layout it was read in
    /// (fitting_files_in_use).
    FText<128> DATA_FILE;
    std::int32_t DATA_FORMAT = INPUT_FAP;
    std::int32_t CHECK_ORDER = 3;
    std::int32_t FIT_REPORT = 0;
    std::int32_t FIT_PLOT_TERMINAL = 1;
    std::int32_t FIT_PLOT_FILE = 0;
    std::int32_t DIAG_SCREEN = 0;
    std::int32_t DIAG_FILE = 0;
    std::int32_t CHECK_REPORT = 0;
    std::int32_t CHECK_PLOT_TERMINAL = 1;
    std::int32_t CHECK_PLOT_FILE = 0;
    std::int32_t SAVE_FORMAT = SAVE_TTAB_CP;
    /// Format of the last save attempt, shown by the status listing.
    std::int32_t LAST_SAVE_FORMAT = SAVE_TTAB_CP;
    /// The last file name typed at the name questions, or made by a command.
    FText<128> FILE_NAME;

    /// The diagnostics file: its unit while open (0 when none), its name,
    /// and whether it counts as opened for the data set in hand (a read
    /// clears this; the next request then starts a new file).
    std::int32_t DIAG_UNIT = 0;
    FText<128> DIAG_NAME;
    bool DIAG_OPENED = false;

    /// Screen and plot-file (hard-copy) devices saved on entry.
    std::int32_t SAVED_SCREEN_DEVICE = -1;
    std::int32_t SAVED_PLOT_DEVICE = -1;

    /// Scaled differences of orders 1 to CHECK_ORDER of each window of the
    /// last checks (DIFFS), printed by DCDIFF.
    Array2<float, MAX_POINTS, MAX_CHECK_ORDER> DIFFERENCE_TABLE{};
};

/// The one process-wide fitting module data.
FUNCTION_FITTING& function_fitting();

/// Everything back to its start-up value (tests).
void reset_function_fitting();

/// The settings set on each entry to the module: input file "fap.fap" in
/// the FAP format, not read, the four terms 0, 1, 2, -2, check order 3, no
/// fit, the switches and the save format at their entry values.
void set_fitting_entry_values();

/// The default terms 0, 1, 2, -2 (a + bT + cT^2 + dT^-2): NTERM 4 and TERM_POWER.
void set_default_fit_terms();

/// The default tolerance of the data set: over the points above 273.15 K,
/// (y1 + min(y1, yhi - ylo)) x 0.001 with y1 the first non-zero value, ylo
/// the smallest value (at most 1e-14) and yhi the largest (at least -1e-14).
float default_fit_tolerance();

/// First point of block B (1-based): one after the last point of the block before.
std::int32_t block_first_point(std::int32_t b);

/// Closes the diagnostics file when it is open.
void close_diagnostics_file();

}  // namespace kv
