// The Gibbs-energy curves of a binary system (module 12): every phase
// calculated on its own across the compositions its species allow, at the
// temperature of the calculation T and at T + 1 K, into the curve store
// that the Gibbs-energy plot reads; the tables of the thermodynamic
// functions; and, with TEACHING=YES, the two-phase fields of the whole
// system with their common tangents. The binary is formed by components 1
// and 2; every calculation is made for one mole of them.
#pragma once

#include <cstdint>

#include "plot/gibbs_curve_store.h"

namespace kv {

/// Warning code: a capacity of the curve store was reached in a run.
constexpr int CURVE_STORE_FULL_WARNING = 7091;

/// The composition grid of a run, in mole fractions of component 2: point
/// i (1..POINTS) is START + (i - 1) STEP, the last one END.
struct CompositionGrid {
    /// True for the user's composition range, false for the 101 points of 0..1.
    bool user_range = false;
    int points = 101;
    double start = 0.0;
    double step = 0.01;
    double end = 1.0;
    double point(int i) const { return i < points ? start + (i - 1) * step : end; }
};

/// The grid of the composition stepping settings. A range applies when the
/// stored range has a point (RANGE_POINT_COUNT 1 or more), steps the amount
/// (RANGE_VARIABLE 0) or the mass (1) of component 1 or 2 (STEP_TARGET_1 -1
/// or -2), and holds a start, an end and a positive step; its start and
/// end are first put in order and clipped to 0..1 in the settings. The
/// points: d = (end - start) / step, int(d + 0.001) + 1 of them and one
/// more when d - int(d) >= 0.001, from the start (component 2) or from
/// 1 - end (component 1) in steps, the last one at the end (or 1 - start);
/// at most 200. A mass-fraction range keeps that count with its ends turned
/// into mole fractions and the step between them even. Without a range:
/// 101 points 0, 0.01, ..., 1.
CompositionGrid composition_grid();

/// The rule that places a grid point on a solution phase is curve_point
/// of the curve store (plot/gibbs_curve_store.h).

/// The composition range of system phase PHASE as fractions of component 1,
/// LOW_X1 <= x(1) <= HIGH_X1, by the rule of its model (species of class 0
/// left out; LOW_X1 = 1, HIGH_X1 = 0 when the rule finds no composition).
/// False when its model has no rule (models 1, 3, 9, 13, 21; 2 below
/// variant code 5, 5 below 5, 14 below 6).
bool phase_composition_range(int phase, double& low_x1, double& high_x1);

/// The tables of the curve store for the grid GRID the curves were
/// calculated on, to the screen (the message unit) and the results file:
/// per solution phase G, H and the partial values, then S, the activities
/// and activity coefficients, then the excess values; then G, H and S of
/// the stoichiometric phases. A value that cannot be formed is left blank
/// (trailing blank fields left off), one formed from a failed calculation
/// at T + 1 K is written as the undefined value.
void write_gibbs_curve_listing(const CompositionGrid& grid);

/// Module 12's calculation. Saves the classes of the phases (their gap
/// counts too), components and species, the result phase list and the
/// temperature, and puts them back on every way out. With TEACHING=YES it
/// first scans the whole system across x(2) = 0, 0.01, ..., 1 for the
/// two-phase fields and their tangents. A temperature that is undefined or
/// below 1 K writes the message of CURVES_TEMPERATURE_UNDEFINED, records it
/// as an error and leaves the rest of the store alone. Otherwise every
/// phase of class 1 (a phase with a classified gap counts as one copy) is
/// calculated on its own, the stoichiometric ones at their composition and
/// the solution ones over the grid inside their limits, at T and T + 1 K;
/// a point counts as failed when its failure code is neither 0 nor 6, its
/// inform value is -2 or it recorded an error, and its values are then the
/// undefined value. The state is listed (LISTOU) on the results file, and
/// at print level -2, 8, 18 or 28 the tables of G, H, S, the partial,
/// excess and activity values go to the screen (the message unit, which the
/// compute item does not redirect) and the results file.
void NEWGPL();

}  // namespace kv
