// The assessment plots (KV_ASSREG): the chosen experiments' calculated
// values compared with the experimental ones, as an error plot (a bar per
// experiment), a data plot (both against the abscissa), a residual plot
// (normalised errors) or a correlation plot (calculated against
// experimental), each with its legend of label groups, the parameter table
// and the logo.
#pragma once

namespace kv {

/// Plot kinds.
constexpr int ERROR_PLOT = 1;
constexpr int DATA_PLOT = 2;
constexpr int RESIDUAL_PLOT = 3;
constexpr int CORRELATION_PLOT = 4;

/// Draws plot KIND of the experiments that ASSESSMENT_PLOT_SETTINGS marks.
/// Nothing chosen: " NO EXPERIMENTS DEFINED" on the screen; a kind other
/// than 1 to 4 draws nothing. The experiments' labels, the triangular-
/// coordinate switch and the text settings are as before afterwards.
void KV_ASSREG(const int& kind);

}  // namespace kv
