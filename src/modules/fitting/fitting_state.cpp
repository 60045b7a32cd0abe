/*
 * Keeps the module's shared data in one static object, created at the first call, which the
 * module's routines read and change in place. Setup works in layers: a full reset, the settings of
 * an entry, and the default terms, with each layer leaving the rest of the object as it was.
 */
#include "modules/fitting/fitting_state.h"

#include <algorithm>

#include "frame/file_units.h"

namespace kv {

FUNCTION_FITTING& function_fitting() {
    static FUNCTION_FITTING data;
    return data;
}

void reset_function_fitting() {
    // Must come first: the assignment below overwrites DIAG_UNIT, and an open file could then no
    // longer be closed.
    close_diagnostics_file();
    function_fitting() = FUNCTION_FITTING{};
}

void set_fitting_entry_values() {
    FUNCTION_FITTING& f = function_fitting();
    f.INPUT_FILE = "fap.fap";
    f.INPUT_FORMAT = INPUT_FAP;
    f.DATA_READ = 0;
    // Clears slots 5 to 10 too, as the next call writes only the first four.
    f.TERM_POWER.fill(0.0f);
    set_default_fit_terms();
    f.CHECK_ORDER = 3;
    f.FIT_DONE = 0;
    f.FIT_REPORT = 0;
    f.FIT_PLOT_TERMINAL = 1;
    f.FIT_PLOT_FILE = 0;
    f.DIAG_SCREEN = 0;
    f.DIAG_FILE = 0;
    f.CHECK_REPORT = 0;
    f.CHECK_PLOT_TERMINAL = 1;
    f.CHECK_PLOT_FILE = 0;
    f.SAVE_FORMAT = SAVE_TTAB_CP;
    f.LAST_SAVE_FORMAT = SAVE_TTAB_CP;
}

void set_default_fit_terms() {
    FUNCTION_FITTING& f = function_fitting();
    f.NTERM = 4;
    f.TERM_POWER(1) = 0.0f;
    f.TERM_POWER(2) = 1.0f;
    f.TERM_POWER(3) = 2.0f;
    f.TERM_POWER(4) = -2.0f;
}

float default_fit_tolerance() {
    const FUNCTION_FITTING& f = function_fitting();
    float y1 = 0.0f, ylo = 1.0e-14f, yhi = -1.0e-14f;
    bool have_first = false;
    for (int i = 1; i <= f.NPTS; ++i) {
        if (!(f.FIT_T(i) > FIT_WEIGHT_TEMPERATURE)) continue;
        const float y = f.FIT_Y(i);
        if (!have_first && y != 0.0f) {
            y1 = y;
            have_first = true;
        }
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
    }
    // Since ylo starts near zero, positive values are measured from zero: 20, 25, 30 give y1 = 20
    // and a span of 30, so (20 + 20) x 0.001 = 0.04.
    return (y1 + std::min(y1, yhi - ylo)) * 0.001f;
}

std::int32_t block_first_point(std::int32_t b) {
    return b <= 1 ? 1 : function_fitting().BLOCK_END(b - 1) + 1;
}

void close_diagnostics_file() {
    FUNCTION_FITTING& f = function_fitting();
    if (f.DIAG_UNIT > 0) FILE_CLOSE(f.DIAG_UNIT);
    f.DIAG_UNIT = 0;
    f.DIAG_OPENED = false;
}

}  // namespace kv
