// The property plot of the pure-substance module: one diagram of G, H, S,
// Cp, V, compressibility or expansivity of the selected entries against
// temperature or pressure. Not built yet.
#pragma once

#include <cstdint>

#include "frame/fixed_text.h"
#include "modules/pure_substance/property_table.h"

namespace kv {

/// Draws the property plot: MODE 1 temperature stepped (K), 2 pressure
/// stepped (Pa) from FIRST to LAST by STEP at the fixed OTHER; Y limits
/// (chosen and stored when AUTO_Y is 1), the experimental-data file EXP_FILE,
/// LAYOUT, QUANTITY 1..7, REFERENCE entry, STATUS of the entries, the key
/// position (chosen and stored when KEY_GIVEN is 0).
/// Not built yet: writes " PLOT NOT AVAILABLE YET" on SCREEN_UNIT and
/// records error 9100; nothing is drawn and no argument changes.
void UPLOT(std::int32_t MODE, double FIRST, double LAST, double STEP, double OTHER, float& YMIN, float& YMAX,
           std::int32_t AUTO_Y, const FText<40>& EXP_FILE, std::int32_t LAYOUT, std::int32_t QUANTITY,
           std::int32_t REFERENCE, const UnaryStatus& STATUS, std::int32_t KEY_GIVEN, double& KEY_X, double& KEY_Y);

}  // namespace kv
