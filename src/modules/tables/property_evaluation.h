// Thermodynamic functions of the current substance or reaction from the
// H,S,Cp data sets of its substances: TRANST sums the data over the
// substances for one pressure (one heat capacity on merged ranges with the
// transition enthalpies, and the reference sums at 298.15 K) and adds rows
// around each transition; CALTPX gives the chosen quantities at one
// temperature, integrating the summed heat capacity from 298.15 K (TERMOD);
// SORTT sorts a temperature column. Arithmetic is single precision.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "modules/tables/tables_state.h"

namespace kv {

/// What TRANST prepares for CALTPX.
struct PROPERTY_WORK {
    /// Rows of the temperature table: 500 targets, 298.15 K and two rows
    /// around each of the 200 ranges' transitions; the breakpoints and the
    /// sentinel fit too.
    static constexpr int MAX_ROWS = 1000;
    static constexpr int MAX_MERGED = 202;
    static constexpr int MAX_QUANTITIES = 10;
    /// Column 1: the breakpoints (range ends of the reaction), ascending,
    /// then the sentinel; column 2: the targets, ascending [K].
    Array2<float, MAX_ROWS, 2> TEMPERATURES{};
    /// Per merged range: the summed a, b, c, d and, in column 5, the summed
    /// transition enthalpy at its upper end.
    Array2<float, MAX_MERGED, 5> RC{};
    /// Per substance: its current range, as an offset from its RANGE_START.
    Array1<std::int32_t, TABLES_MODULE::MAX_SUBSTANCES> POINTER{};
    /// Sums over the substances of coefficient x DFH298, x H298_H0 and x
    /// (S298 - R ln(P / 101325) for a gas).
    float SUM_DFH = 0.0f;
    float SUM_H0 = 0.0f;
    float SUM_S = 0.0f;
    std::int32_t BREAKPOINT_COUNT = 0;
};

/// Values of the chosen quantities at one temperature.
using QUANTITY_VALUES = Array1<float, PROPERTY_WORK::MAX_QUANTITIES>;

/// Sorts entries 1..N of column COLUMN (1 or 2) of the temperature table
/// ascending (bubble sort: stops after a pass without exchange or N - 1 passes).
void SORTT(int COLUMN, int N, PROPERTY_WORK& WORK);

/// Prepares the sums of the substances of the equation (coefficients and
/// states of EQUATION_STATE, data sets of TABLES_MODULE.DATA) for pressure
/// P [Pa]. On entry column 2 of rows 1..LAST holds the ascending targets;
/// the breakpoints are the range ends up to the last target. With
/// TRANSITION_ROWS, two targets 0.0005 K below and above each range end of
/// at least 298.15 K with a transition enthalpy are added, column 2 is
/// sorted again and LAST raised by their number. FIRST is not changed.
void TRANST(float P, int FIRST, int& LAST, PROPERTY_WORK& WORK, bool TRANSITION_ROWS);

/// The values of the chosen quantities at the target T [K] (row ROW of
/// column 2) and pressure P [Pa], in the output units (energies divided by
/// 4.184 for cal and by 8.31451 for R from quantity 8 on): the first ten
/// table columns, or with PLOT the x and y quantities of the plot.
void CALTPX(float T, float P, QUANTITY_VALUES& VALUES, int ROW, const PROPERTY_WORK& WORK, bool PLOT);

/// The integration of CALTPX: the increments of H [J/mol] and S [J/(mol K)]
/// from 298.15 K to the target T and the heat capacity at T [J/(mol K)],
/// over the merged ranges with their transitions (all 0 below 298.15 K; a
/// target at a transition includes it and takes Cp from the range above).
void TERMOD(float T, const PROPERTY_WORK& WORK, float& DH, float& DS, float& CP);

}  // namespace kv
