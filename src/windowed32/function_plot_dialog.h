// Tools > Plot Thermodynamic Function: a modeless dialog that plots Cp, G,
// H, S or Beta of a substance or equation over a temperature range. It
// writes a start macro that drives the tables module through the character
// interface in the output window; the module tabulates into the results
// file and draws the plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "platform/window_layer.h"

namespace kv {

/// The dialog's settings, kept from one opening to the next.
struct THERMOTAB_SETTINGS {
    FText<50> SUBSTANCE;
    Array1<FText<8>, 5> FUNCTIONS{};          // "Cp", "G", "H", "S", "Beta"
    std::int32_t FUNCTION = 1;
    Array1<FText<8>, 2> ENERGY_UNITS{};       // "Joules", "calories"
    std::int32_t ENERGY_UNIT = 1;
    double T_MIN = 300.0, T_MAX = 3000.0, T_STEP = 50.0;
    Array1<FText<7>, 2> TEMPERATURE_UNITS{};  // "Kelvin", "Celsius"
    std::int32_t TEMPERATURE_UNIT = 1;
    double PRESSURE = 100000.0;
    Array1<FText<3>, 3> PRESSURE_UNITS{};     // "Pa", "bar", "atm"
    std::int32_t PRESSURE_UNIT = 1;
    FText<260> RESULTS_FILE;
    /// The row of the database drop-down (the available databases).
    std::int32_t DATABASE = 1;
    std::int32_t DIALOG_OPEN = 0;             // 1 from opening to closing
    WinHandle HANDLE = 0;
};

THERMOTAB_SETTINGS& thermotab_settings();

/// The start values of the settings (once at program start).
void INITIALISE_THERMOTAB();
/// Opens the dialog, or brings the open one to the front. Returns 2.
int CALL_THERMOTAB();
/// The Plot button: 2 (the dialog stays), 0 after a failure on the start macro.
int THERMOTAB_PLOT();
/// The Cancel button: returns 0.
int THERMOTAB_WIN_CLOSE();

/// The start macro's command lines for settings S and database DATABASE,
/// each as written (one leading blank).
std::vector<std::string> thermotab_macro_lines(const THERMOTAB_SETTINGS& S, std::string_view DATABASE);

}  // namespace kv
