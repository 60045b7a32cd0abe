// The results of a calculation as the calculation entry and the boundary
// finder write them: the full results listing of the last calculation
// (VUVUZODEDI_WRITE_RESULTS), the listing of its settings, and the notional
// activity of a phase that is not present (NOTACT). The listings themselves
// belong to the layers above (the results listing of the calculation
// modules, the settings listing of the library interface), which register
// them here.
#pragma once

namespace kv {

/// The results listing (PRNTNEW): the work array holding the species
/// amounts and its length, the first unit, the second unit and the switch
/// (1) that sends every line to the second unit as well.
using ResultsListing = void (*)(double* WORK, const int& LWORK, const int& UNIT1, const int& UNIT2,
                                const int& SECOND_ON);
/// The settings listing (VUVUZODEDI_WRITE_INPUT) on UNIT.
using SettingsListing = void (*)(const int& UNIT);
/// Register the listings (null: none; the calls then record 9100).
void set_results_listing(ResultsListing listing);
void set_settings_listing(SettingsListing listing);

/// Copies what the listings, the single-value listing and the graph writer
/// read of the last calculation into CALCULATION_RESULTS: the stage, the
/// print levels, the stage figures, the system Gibbs energy, the components'
/// recalculated amounts and switches, and per phase and species the listing
/// columns (energy, shown flag, short name, composition value by the phase
/// kind, listing flags). The calculation entry calls it after each stage
/// that it lists or records.
void record_calculation_results();

/// The results listing with the calculation's first work array; records
/// 9100 "PRNTNEW: the results listing is not available in this build"
/// while none is registered.
void write_results_listing(int unit1, int unit2, int second_on);
/// The settings listing on UNIT; records 9100 "VUVUZODEDI_WRITE_INPUT: the
/// settings listing is not available in this build" while none is registered.
void write_settings_listing(int unit);

/// Writes the results listing of the last calculation: the screen part is
/// wanted when SCREEN is true and the screen output is on; nothing is
/// written unless a part is wanted, LAST_STAGE is 1 or 2, OPTION is -1 or
/// more and S1STATUS is 0 or 6. The reduced print level (IPRINT) is OPTION
/// while it writes, then restored. Library export vuvuzodedi_write_results.
void VUVUZODEDI_WRITE_RESULTS(int OPTION, bool RESULTS, bool SCREEN);

/// The notional activity A (0 to 1.001) of active phase I whose first
/// species is F and which has N species, from the species' driving values:
/// the interface's PHASE_NOTIONAL_ACTIVITY.
void NOTACT(int I, int F, int N, double& A);

}  // namespace kv
