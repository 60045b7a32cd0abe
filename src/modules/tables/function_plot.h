// The function plots of the tables module: the label rule of the quantity
// texts, which the table headings use too, and the plot run of "go", which
// is not built yet.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

/// The text of entry Q of the quantity menu (menu 28, as the module last
/// fetched it) prepared for a label: "Delta " before the name of quantities
/// 10 to 16 of a reaction (the name cut to its first word), the first "#"
/// replaced by the unit name (temperature for 1, pressure for 2, energy from
/// 8 on; none for 3 to 7), the first 30 characters kept.
std::string quantity_text(int Q);

/// The axis label of quantity Q: the prepared text before its "%", " / ",
/// and the text after the "%" up to a "?" (the whole text without "%").
std::string QUANTITY_LABEL(int Q);

/// Refreshes the kept quantity texts from menu 28 of the loaded menus; when
/// it is not loaded ERROR_CODE is 2630 and the texts fetched before stay.
void fetch_quantity_texts();

/// The plots of "go", one diagram per pressure, on each non-zero unit of
/// UNITS(1..COUNT). Not built yet: for each such unit " PLOT NOT AVAILABLE
/// YET" on SCREEN_UNIT and nothing is drawn.
void PLTOUT(const std::int32_t* UNITS, int COUNT);

}  // namespace kv
