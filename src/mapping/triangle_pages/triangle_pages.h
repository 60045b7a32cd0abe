// The triangle-pages family: the page of every diagram on a composition triangle (module 4, applications 14 to 29).
//
// Pages of the diagrams drawn on a composition triangle: the triangle with
// its corner labels, the title block at the upper right (kind title, the
// joined corner names, temperature, pressure), the logo, the stamp lines at
// the upper left (when and from which files the diagram was made) and the
// box of the three corner compositions beside the triangle.
//
// Positions are in the triangle's user units: plot space x 0..1.2, y
// 0..0.93, map x 0..130, y 0..100, corners (12, 12), (62, 98.60254) and
// (112, 12). Corner names come in the order lower left, top, lower right.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"

namespace kv {

/// The components of a triangular diagram's composition box and result
/// file: names (20 characters) and the amounts in the three corner
/// compositions, (k, c) the amount of component c in composition k.
constexpr int TRIANGLE_MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COLUMNS;
using TriangleComponentNames = Array1<FText<20>, TRIANGLE_MAX_COMPONENTS>;
using TriangleCornerAmounts = Array2<float, 3, TRIANGLE_MAX_COMPONENTS>;

/// The full name of the current system data file as the stamps show it
/// (OSFNAM: the path, or the name + " does not exist").
FText<260> data_file_shown();
/// The run log's name as the stamps show it.
std::string_view log_name();

/// The stamp line HEAD + NAME drawn at x = 12 and height Y of a triangular
/// page, left of the triangle: a long name gives up its leading folders so
/// that the line ends a unit short of the triangle's left side at Y.
std::string triangle_stamp_text(float Y, std::string_view HEAD, std::string_view NAME);

/// A page with the triangle (KV_TRIANG with the corner labels of NAMES,
/// FORMAT_COMPONENT_NAME), the
/// names line "label-label-label" at (100, 91), the temperature line "T K"
/// at (100, 86), the pressure line "P Pa" at (100, 81), the logo; then the
/// triangle's plot space and map with clipping on. Numbers as SGURTC
/// writes them.
void DRTRIN(const std::array<std::string_view, 3>& NAMES, const float& TEMPERATURE, const float& PRESSURE);

/// The page of DRTRIN with the kind title of KIND (its first 7 characters,
/// case kept: "Liqcont", "Solcont", "Phscont", "Liqsect", "Solsect",
/// "Phssect", "2ndLiqs"; other kinds none) at (85, 96) and the temperature
/// line "LOW(STEP)HIGHK".
void KALVOR_DRTRIN2(std::string_view KIND, const std::array<std::string_view, 3>& NAMES, const float& LOW,
                    const float& HIGH, const float& STEP, const float& PRESSURE);

/// The page of DRTRIN with the title " Phase Boundaries - Triangular Section"
/// at (85, 96) when KIND's first 8 characters are "Isotherm", and the
/// temperature line "TK".
void KALVOR_DRTRIN3(std::string_view KIND, const std::array<std::string_view, 3>& NAMES, const float& TEMPERATURE,
                    const float& PRESSURE);

/// The page of a mapped triangular section: the triangle and the names
/// line at (85, 91); the title at (85, 96) by WORD (12 characters):
/// "Isotherm..." "Phase Boundaries - Triangular Section", "Liquidusmisc"
/// "Liquidus-misc Phase Boundaries", "Solidus..." "Solidus Phase
/// Boundaries", "Liquidus..." "Liquidus Phase Boundaries", others none; the
/// temperature line at (85, 86), "T K" for an isotherm, else "START(STEP)END
/// K"; "P Pa" at (85, 81); the logo, the triangle's plot space and map with
/// clipping on. Numbers as SGURTC writes them.
void KALVOR_DRTRIN4(std::string_view WORD, const std::array<std::string_view, 3>& NAMES, const float& TEMPERATURE,
                    const float& PRESSURE, const float& START, const float& END, const float& STEP);

/// The page of the enthalpy contours: the triangle and names line of
/// DRTRIN, the range line "START(STEP)END" (cut at 20) at (100, 86), "T K"
/// at (100, 81) and "P Pa" at (120, 81), the logo, then the triangle's
/// plot space and map with clipping on. Numbers as SGURTC writes them.
void KALVOR_DRTRIN6(const std::array<std::string_view, 3>& NAMES, const float& START, const float& END,
                    const float& STEP, const float& PRESSURE, const float& TEMPERATURE);

/// The page of the temperature contours: as KALVOR_DRTRIN6 with the range
/// line "START(STEP)END K" (cut at 20) and "P Pa" at (100, 81), without a
/// temperature.
void KALVOR_DRTRIN5(const std::array<std::string_view, 3>& NAMES, const float& START, const float& END,
                    const float& STEP, const float& PRESSURE);

/// The stamp lines of a diagram calculated now, at x 12 in character size
/// 0.25 (clipping at the device edges while they are drawn): "Calculated
/// hh:mm:ss DD-MON-YYYY" at y 91, "Data " + the full name of the current
/// system data file (OSFNAM) at 89, "Results " + RESULTS_NAME at 87, "Log "
/// + the run log's name at 85. DATE and TIME receive the stamp; STAMPS the
/// three texts the result files keep: "Calculated ...", "from TERNARY input
/// data file " + the data name, "Log file " + the log name. MODE is not
/// read.
void KALVOR_TIMDATCALC(std::array<FText<260>, 3>& STAMPS, const float& MODE, std::string_view RESULTS_NAME,
                       FText<11>& DATE, FText<8>& TIME);

/// The stamp lines of a diagram replotted now from a stored result: at y
/// 93 "Calculated " + CALC_TIME + " " + CALC_DATE, at 91 "Replotted " +
/// the time and date now, then the Data line of DATA_NAME, the Results and
/// the Log lines at 89, 87 and 85. UNUSED and MODE are not read.
void KALVOR_TIMDATREPLOT(std::string_view CALC_TIME, std::string_view CALC_DATE, std::string_view DATA_NAME,
                         std::string_view UNUSED, const float& MODE, std::string_view RESULTS_NAME);

/// The stamp lines of an application diagram. Calculated form (the lowest
/// bit of REPLOT clear): "Calculated" now at y 91, the Data line (the
/// current system data file), the Results and the Log lines at 89, 87, 85.
/// Replot form: "Calculated " + CALC_TIME + " " + CALC_DATE at 91,
/// "Replotted" now at 89, the Results and Log lines at 87 and 85.
void KALVOR_TIMDATAPP(const LOGICAL& REPLOT, std::string_view RESULTS_NAME, std::string_view CALC_TIME,
                      std::string_view CALC_DATE);

/// The box of the three corner compositions in the strip right of the
/// triangle (plot space x 0.97..1.28, y 0.112..0.9; map 0..10 by 0..100):
/// the caption "DEFINED COMPOSITIONS /kg" (UNIT_FLAG 1) or "/moles", the
/// three GROUPS as columns 1 to 3, and a row per component c = 1..N at
/// y 68.5 - 2c with its name and its AMOUNTS(1..3, c) in four decimals,
/// right-aligned on x 5.0, 7.35 and 9.7. A component whose initial-state
/// class is 0 leaves its row empty. The box's plot space and map stay in
/// force. An N outside 0..TRIANGLE_MAX_COMPONENTS is taken as the nearer end.
void KALVOR_COMPBOX(const std::int32_t& N, const std::int32_t& UNIT_FLAG, const std::array<std::string_view, 3>& GROUPS,
                    const TriangleComponentNames& NAMES, const TriangleCornerAmounts& AMOUNTS);

/// The box of KALVOR_COMPBOX with the corner enthalpies (J): from y
/// 58 - 2N to 79, "Column k  =" with the group name and "Enthalpy k =" with
/// its enthalpy at y 73, 71, ..., 63, and a row per component c at
/// y 62.5 - 2c.
void KALVOR_COMPBOX_ENTH(const std::int32_t& N, const std::int32_t& UNIT_FLAG,
                         const std::array<std::string_view, 3>& GROUPS, const TriangleComponentNames& NAMES,
                         const TriangleCornerAmounts& AMOUNTS, const double& ENTHALPY_LL, const double& ENTHALPY_TOP,
                         const double& ENTHALPY_LR);

/// The text of one amount of the box: four decimals in the width the
/// rounded value needs; beyond 15 characters fewer decimals, and the
/// exponent form when even the whole number does not fit.
std::string composition_box_amount(float value);

}  // namespace kv
