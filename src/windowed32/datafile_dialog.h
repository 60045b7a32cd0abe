// The data-file dialog of the windowed program: opening a system data file
// reads it into the calculation interface and shows it in a window of
// tabbed sheets (Binary or Ternary for two or three components,
// Vuvuzodedi, Phases, Species, Components) that holds the conditions and
// options of the runs and starts them with Compute. The settings of the
// runs carry over from one opening to the next (DIALOG_SETTINGS); the
// classes, names and amounts of the file are set anew at each opening
// (DATAFILE_DIALOG_STATE). Temperatures are in the unit chosen (kelvin or
// degrees Celsius) until a run converts them; pressures in Pa.
#pragma once

#include <cstdint>

namespace kv {

/// Reads the data file of the current slot (blank results file: the null
/// device) and opens the dialog, modeless, in the frame; its handle goes
/// into the slot and is the data-file window handle. A file that cannot be
/// read: the error box, the errors in the output window, which comes to
/// the front, and OPEN_FAILED 1.
void MPIOPEN();

/// Another sheet shown: Compute is enabled on the diagram sheet and on
/// Vuvuzodedi (five tabs) or on Vuvuzodedi alone (four tabs); every
/// temperature field is checked. Returns 1.
int PS_CALLBACK();
/// Compute: refused while a calculation runs (box), and while a number
/// field of the sheets shows a refused text (its refusal on the message
/// line); otherwise the binary or ternary run on the diagram sheet, the
/// vuvuzodedi run on its sheet.
/// Returns 2.
int COMP_CALLBACK();

/// A range run's stepping FROM, TO by STEP (as the run hands it to
/// STEP_TEMPERATURE) checked before anything of the run is done: true when
/// the library would refuse it, the reason then shown on the data-file
/// window's message line (where refused numbers are named) and the run not
/// started; false clears that line. BINARY: the Binary sheet's fields
/// (lower and upper temperature), which the binary mapper's rule checks
/// too (`binary_range_mappable`, in the temperature unit in force: the
/// upper temperature above the lower), else the Vuvuzodedi sheet's (start
/// and end).
bool range_refused(double from, double to, double step, bool binary);

/// Brings T into the limits of the temperature unit: 1.0 (kelvin) or
/// -273.0 (Celsius) to 10000.0. A unit change converts no value.
void VALIDATE_TEMP(double& T);

// Call-backs of the sheets' fields and radios; each returns 1.
int VALIDATE_BIN_LOWER_TEMP();
int VALIDATE_BIN_UPPER_TEMP();
int VALIDATE_TERN_TEMP();
int BIN_TEMP_UNIT_CHANGED();     // both binary temperatures
int TERN_TEMP_UNIT_CHANGED();
/// The single, end and start temperatures of the Vuvuzodedi sheet.
int MP_TEMP_UNIT_CHANGED();
int CHANGE_TEMP_CALLBACK();
int CHANGE_STEP_CALLBACK();
int TEMP_TYPE_SET_CALLBACK();
int TEMP_TYPE_STEP_CALLBACK();
/// The pressure (volume) value edited: its radio is chosen.
int SET_PRESSURE_CALLBACK();
int SET_VOLUME_CALLBACK();
/// A binary start composition edited: "Start at..." and x2 = 1 - x1 (x1 = 1 - x2).
int BN_COMP_ONE_CALLBACK();
int BN_COMP_TWO_CALLBACK();
/// A binary start temperature or a ternary start composition edited: "Start at...".
int BN_START_FUNC();
int TN_START_FUNC();

// What the runs and the action log read of the settings, one reading each.

/// T of the Vuvuzodedi sheet in kelvin: T + 273.15 when the unit is Celsius.
double vuvuzodedi_kelvin(double T);
/// The ternary run temperature in kelvin: the sheet's temperature, plus
/// 273.15 held in single precision when the unit is Celsius.
double ternary_run_temperature();
/// The temperature output unit of a binary run: 1 kelvin, 2 Celsius.
std::int32_t binary_temperature_unit();
/// The stages code of the Vuvuzodedi options, tested in the order "Stage 1
/// Only" (1), "Both Small" (3), "Stage 1 Plus" (5), "Robust Stage 2" (4);
/// 0 when none is set.
std::int32_t vuvuzodedi_stages_code();
/// The print level of a vuvuzodedi run: -3 for a range run, else by the
/// report chosen, in the order full results (0), weight fraction table
/// (29), mole fraction table (19), component distribution table (9); 0
/// when none is set.
std::int32_t vuvuzodedi_print_level();

}  // namespace kv
