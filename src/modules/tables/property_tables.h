// The property tables of the tables module: TABOUT writes the table of the
// chosen columns over the temperature and pressure lists, TCHEK limits a
// temperature list to the range of the data, LSTRAN lists the transitions
// and the sources of the data sets.
#pragma once

#include <cstdint>

#include "modules/tables/property_evaluation.h"

namespace kv {

/// Result codes of TCHEK.
constexpr int ROWS_ALL_INSIDE = 0;
constexpr int ROWS_DROPPED_AT_TOP = 1;
constexpr int ROWS_NONE_INSIDE = 3;

/// The range rule on column 2 of the temperature table, rows 1 to LAST
/// (ascending): U is the lowest of the substances' upper data limits. CODE
/// 3 when the first temperature lies above U, or the last kept one below
/// 298.149 K (or no row is given); else LAST (in/out) becomes the last row
/// not more than 0.1 K above U (CODE 1 when rows were dropped, 0 when not)
/// and FIRST the first row of at least 298.149 K.
void TCHEK(int& FIRST, int& LAST, const PROPERTY_WORK& WORK, int& CODE);

/// The count check of tables and plots: the temperatures of a range (1.5 +
/// (max - min) / step, truncated, and one more when it starts or ends at
/// exactly 300 K for the row of 298.15 K) or of the list.
int temperature_count();
/// The pressures of the range or of the list.
int pressure_count();
/// Pressure I (1..pressure_count()) [Pa]: entry I of the list, or by
/// repeated addition of the step to PREVIOUS (to PRESSURE_MIN - step for I = 1).
float next_pressure(int I, float PREVIOUS);
/// Column 2 of WORK from row 1: the temperatures of the range (by repeated
/// addition of the step) or of the list, at most 500 (3058 and its message
/// on SCREEN_UNIT when more are asked), 298.15 K added to a range that
/// starts or ends at 300 K, sorted. Their number.
int fill_targets(PROPERTY_WORK& WORK);
/// The heading of a comparison: "COMPARISON TABLE FOR:  " put before
/// TABLE_TITLE while COMPARISON_SWITCH is on, the equation text again when
/// it is off and the title still says so.
void settle_table_title();

/// Writes the table of the chosen columns (TABLE_COLUMNS) of the current
/// substance or reaction to each unit of UNITS(1..COUNT) that is not 0 and
/// is open, in list order: headings, per pressure one row per temperature
/// (298.15 K added to a range that starts or ends at 300 K, two rows around
/// each transition), then the transitions and sources (LSTRAN). Messages on
/// SCREEN_UNIT: " INDEPENDANT VARIABLE NOT SET", " ALL TEMPERATURES OUTSIDE
/// RANGE" (either ends the table), 3058 (the first 500 temperatures kept);
/// 3052 on the unit after the table when rows above the data were dropped.
void TABOUT(const std::int32_t* UNITS, int COUNT);

/// The transitions within the data (cells of the substance number and the
/// transition temperature in the output unit, six to a line; " NONE" when
/// there is none) and the source of each substance's data set (four cells
/// to a line) on UNIT.
void LSTRAN(int UNIT);

}  // namespace kv
