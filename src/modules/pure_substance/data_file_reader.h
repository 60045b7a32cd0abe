// The readers that fill the pure-substance data set: UNINP reads the
// module's own pure-substance data file (".una", also the dump file of the
// heat-capacity extraction), MPUINP a system data file (".mpi") of a system
// of one component. Both read from a unit opened for sequential reading at
// its start and leave it open; failures set ERROR_CODE and return at once.
#pragma once

namespace kv {

/// Reads the pure-substance data file on UNIT into PURE_SUBSTANCE_DATA:
/// the component name (10 characters, echoed on SCREEN_UNIT after one
/// blank), a short text (6 characters, not used), the entry count, and per
/// entry its name (20 characters), extra code, magnetic values (codes 1, 3:
/// Tc, beta, structure factor), pressure terms (codes 2, 3: V0, a0..a3, then
/// K0, K1, K2, nM), its ranges with their terms (coefficient, power) and
/// limits. Items the file does not carry for an entry keep their values.
/// ERROR_CODE is left as it was on success; 5016 when a value does not
/// read, the file ends, or a count lies outside the capacities (entries
/// 0..12, ranges 0..10, terms 0..8: nothing is stored beyond them).
void UNINP(int UNIT);

/// Reads the system data file on UNIT into PURE_SUBSTANCE_DATA: UNA_COUNT
/// starts at 0 and each phase adds one entry (its unary data, divided by
/// the atoms of the component in the formula unit, model 4 as it stands).
/// Writes the title lines that are not command history on SCREEN_UNIT,
/// collects the history (GET_TRACE_HISTORY) and logs the reading (event 26).
/// ERROR_CODE 0, or 5013 (not one component), 5014 (several species, model
/// other than 5), 5015 (model not 1, 2, 4, 5, or a sublattice form not
/// taken), 5016 (a value that does not read, the end of the file, a count
/// beyond the capacities: 24 phases, 50 species, 12 entries, 10 ranges, 8
/// terms, 9 pressure terms, or an entry whose divisor is 0).
void MPUINP(int UNIT);

}  // namespace kv
