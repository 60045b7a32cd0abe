// The frame of a binary phase diagram: axes with the composition and
// temperature titles, the component names, the caption box of a mapping
// run or a replot, the logo and the experimental data of the graph
// settings. The binary mapping run and the replot of a stored diagram draw
// their boundaries on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// What the frame takes from the run or the replot that draws it; the
/// component names, the composition basis, the pressure and the run log
/// come from the system and the interface.
struct BINARY_FRAME {
    /// The composition axis is in mass fractions (false: mole fractions).
    LOGICAL MASS_FRACTIONS = KV_FALSE;
    /// The system data file named in the "Calculated" caption.
    FText<260> DATA_FILE_NAME;
    /// The header values of a stored diagram, for the "Replotted" caption:
    /// its pressure (Pa; the undefined value when none was stored), its
    /// data-source line, results file name and log line.
    float REPLOT_PRESSURE = static_cast<float>(UNDEFINED_MARK);
    FText<260> REPLOT_DATA_SOURCE;
    FText<260> REPLOT_RESULTS_FILE;
    FText<260> REPLOT_LOG_LINE;
};

/// The one process-wide binary frame datum.
BINARY_FRAME& binary_frame();

/// Draws the frame of a binary diagram and leaves the user coordinates at
/// composition X_LEFT..X_RIGHT (fraction of component 2) by T_LOW..T_HIGH in
/// K, clipped to the plot space, the pending text line emptied.
/// T_LOW, T_HIGH: the temperature axis in the user's unit, put in order in
/// place. DATA_FILE: the experimental-data file (20 characters). LAYOUT 0,
/// 1, 2 or other: the plot space, the caption box of a replot and the
/// logo's place. CAPTION_MODE 1: the "Calculated" caption of a mapping run
/// (RESULTS_FILE named in it), other values the "Replotted" caption from
/// BINARY_FRAME. DATA_SWITCH 1 lets data of the kinds 2 and 3 be drawn.
/// The data kind, key and columns are GRAPH_MODULE_STATE's EXP_DATA_MODE,
/// EXP_DATA_KEY and EXP_DATA_FIELDS: 1 key-text lines (KV_GENEXP), 2 a data
/// file (EXPLUK for a name ending ".LUK", else EXPLOT), 3 a plot-command
/// file (KV_PLTEXP). A blank data-file name draws no data and leaves
/// ERROR_CODE alone; a data file that does not open leaves ERROR_CODE 5.
void PLOTNB(const float& X_LEFT, const float& X_RIGHT, float& T_LOW, float& T_HIGH, std::string_view DATA_FILE,
            const std::int32_t& LAYOUT, const std::int32_t& CAPTION_MODE, const std::int32_t& DATA_SWITCH,
            std::string_view RESULTS_FILE);

}  // namespace kv
