// Application 12: the pressures at which the set of stable phases changes,
// at the temperature and composition of the loaded system, between "P MAX"
// and "P MIN": on the pressure in Pa ("INQSTP" 3) or on its decimal
// logarithm ("INQSTP" 4). With "K LIQUID" and "PERCENT IN" a boundary is
// where that percentage of the liquid has gone. Lists the phase fields from
// the maximum down to the minimum with the boundary pressures between them
// on the screen and in the results listing; writes no variable and no file.
#pragma once

namespace kv {

/// Retries after a liquid that is not alone at the upper limit double their
/// step; they stop once it reaches this (in the unit of the search).
inline constexpr double BOUNDARY_PRESSURE_MAX_STEP = 5000.0;

/// The whole application (no arguments; parameters from application variables).
void ITR12();

}  // namespace kv
