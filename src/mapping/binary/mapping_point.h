// The calculation at one point of a binary mapping: one equilibrium at the
// temperature and the amounts of components 1 and 2 the caller has set,
// reduced to the one or two phases present with their compositions.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/record_format.h"

namespace kv {

/// The phases a point returns: their positions in the result phase list.
using PointPhases = Array1<std::int32_t, 3>;
/// Their compositions (fraction of component 2 in the diagram's unit).
using PointCompositions = Array1<float, 3>;

/// Runs SGMCC0 at the calculation temperature and the amounts of components
/// 1 and 2 (mass fractions in a mass-fraction diagram, turned into mole
/// fractions for the calculation) and reports the point to the results
/// listing: the failure lines at any print level, the success lines at
/// print level -2 or more. After a usable result (failure code 0 or 6)
/// NUMBER_OF_PHASES is 0, 1 or 2 and PHASES, COMPOSITIONS hold the phases
/// present (two copies of one phase within 1.0E-4 count once; of more than
/// two, stage 1's result when stage 2 failed, the pair whose calculation
/// alone gives the least Gibbs energy, and the point is calculated again;
/// else the two largest in active order); after a failed or interrupted one
/// it is not set. The lists are zeroed on entry; the amounts of components
/// 1 and 2 are the caller's again on return. The caller tests the failure
/// code and the inform value.
/// True when the failure code of the last calculation is 0 or 6 (usable).
bool usable_result();
/// True when the last calculation failed or was interrupted (inform value
/// -2): the test that every caller of BMCALC makes right after it.
bool point_failed();

/// Appends the initial-state class of every phase of the system, phase 1
/// first, and the presence entry of every entry of the result phase list:
/// the values of the report lines of the point calculations.
void append_phase_classes(RecordItems& items);
void append_presence_entries(RecordItems& items);

/// The amounts of a point at composition X: component 2 X, component 1
/// 1 - X (their masses follow; the user's substance inputs are kept).
void set_point_amounts(double x);

void BMCALC(std::int32_t& NUMBER_OF_PHASES, PointPhases& PHASES, PointCompositions& COMPOSITIONS);

}  // namespace kv
