// The fit (menu 66) and check (menu 70) commands of the fitting module:
// their settings, the fit block by block with its plot of points, range
// functions and joints, its diagnostics and report, and the difference check.
#include <algorithm>
#include <cmath>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/fitting/difference_check.h"
#include "modules/fitting/fit_report.h"
#include "modules/fitting/fit_terms.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/fitting/fitting_state.h"
#include "modules/fitting/range_fit.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/primitives.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;

/// Share of the user ranges that the "+" marker of a point spans each way.
constexpr float MARKER_HALF_WIDTH = 0.008f;
constexpr float MARKER_HALF_HEIGHT = 0.015f;
/// Steps of a range curve per point of the data set, and at least.
constexpr int CURVE_STEPS_PER_100_POINTS = 100;
constexpr int MIN_CURVE_STEPS = 10;
/// Line styles of the joints: a joint, a split mark, a block boundary.
constexpr std::int32_t STYLE_JOINT = 2, STYLE_BLOCK = 3, STYLE_MARK = 4, STYLE_SOLID = 1;
constexpr int MAX_CHECK_ORDER = 6;

/// Selects the devices the fit or the check draws on: the ones saved on
/// entry for the switches that are on, none (-1) for the others.
void select_devices(std::int32_t terminal, std::int32_t file) {
    const F& f = function_fitting();
    device_state().SCREEN_DEVICE = terminal == 1 ? f.SAVED_SCREEN_DEVICE : -1;
    device_state().HARDCOPY_DEVICE = file == 1 ? f.SAVED_PLOT_DEVICE : -1;
}

bool valid_power(double p) { return p == TERM_LN_T || p == TERM_T_LN_T || (p >= -4.0 && p <= 4.0); }

/// Rounding unit of a term's coefficient.
float term_unit(float p) {
    if (p == TERM_LN_T) return 0.001f;
    if (p == TERM_T_LN_T) return 1.0e-7f;
    return static_cast<float>(std::pow(10.0, p < 0.0f ? -2.0 * p - 3.0 : -4.0 * p - 3.0));
}

/// Keyword 3 of menu 68 for the diagnostics: opens the diagnostics file
/// unless it counts as opened for this data set, and says so.
void open_diagnostics_file() {
    F& f = function_fitting();
    f.DIAG_FILE = 1;
    if (!f.DIAG_OPENED) {
        close_diagnostics_file();
        const std::string name = with_extension(f.FILE_NAME.trimmed(), "TAB");
        f.FILE_NAME = name;
        int unit = 0;
        open_fitting_output(unit, name, false);
        if (command_state().ERROR_CODE != 0) {
            ERRR(FIT_FILE_NOT_OPENED);
            f.DIAG_FILE = 0;
            return;
        }
        f.DIAG_UNIT = unit;
        f.DIAG_NAME = name;
        f.DIAG_OPENED = true;
    }
    const std::string line = write_list({"DIAGNOSTICS FILE " + f.DIAG_NAME.trimmed_str() + " OPENED"});
    unit_write_line(f.DIAG_UNIT, line);
    unit_write_line(command_state().SCREEN_UNIT, line);
    unit_write_line(f.DIAG_UNIT, "");
}

/// The block holding point P (0 when none).
int block_of(int p) {
    const F& f = function_fitting();
    for (int b = 1; b <= f.NBLK; ++b)
        if (p <= f.BLOCK_END(b)) return b;
    return 0;
}

bool is_block_end(int p) {
    const F& f = function_fitting();
    for (int b = 1; b <= f.NBLK; ++b)
        if (f.BLOCK_END(b) == p) return true;
    return false;
}

/// The plot of the fit: axes, a "+" at every point, the range functions and the joints.
void plot_fit() {
    const F& f = function_fitting();
    const std::string title = "SUBST:" + f.SUBST.trimmed_str() + ", DATAFILE  " + name_stem(f.INPUT_FILE.trimmed()) + "  TOL = " +
                              SGURTC(f.FIT_TOL).str();
    PSPACE(0.25f, 1.2f, 0.1f, 0.931f);
    const float d = (f.YMAX - f.YMIN) / 50.0f;
    const std::string plot_text = f.FUNCTION_PLOT_TEXT.trimmed_str();
    const std::string y_title = plot_text.size() > 1 ? plot_text.substr(1) : "";
    KV_AXIS(f.XMIN, f.XMAX, f.YMIN - d, f.YMAX + d, -6, 0.0f, -6, 0.0f, "T / K", y_title,
            FText<99>(title).trimmed());

    const MOD_GRAPHICS& g = mod_graphics();
    const float dx = MARKER_HALF_WIDTH * (g.XMAX - g.XMIN), dy = MARKER_HALF_HEIGHT * (g.YMAX - g.YMIN);
    for (int i = 1; i <= f.NPTS; ++i) {
        const float t = f.FIT_T(i), y = f.FIT_Y(i);
        POSITN(t - dx, y);
        JOIN(t + dx, y);
        POSITN(t, y - dy);
        JOIN(t, y + dy);
    }

    for (int r = 1; r <= f.NRNG; ++r) {
        const int s = f.RANGE_NPR(r, 1), e = f.RANGE_NPR(r, 2);
        if (s < 1 || e < s || e > f.NPTS) continue;  // the range of an empty block
        const int b = block_of(s);
        const int end = b > 0 && e == f.BLOCK_END(b) ? e : std::max(e - 1, s);
        const int n = std::max((end - s) * CURVE_STEPS_PER_100_POINTS / std::max<int>(f.NPTS, 1), MIN_CURVE_STEPS);
        const float h = (f.FIT_T(end) - f.FIT_T(s)) / static_cast<float>(n);
        for (int k = 1; k <= n; ++k) {
            const float t1 = f.FIT_T(s) + static_cast<float>(k - 1) * h, t2 = t1 + h;
            if (k == 1) POSITN(t1, range_function(r, t1));
            JOIN(t2, range_function(r, t2));
        }
    }

    for (int r = 2; r <= f.NRNG; ++r) {
        const int s = f.RANGE_NPR(r, 1);
        if (s < 1 || s > f.NPTS) continue;
        const float x = f.FIT_T(s);
        POSITN(x, f.YMIN - d);
        std::int32_t style = f.FIT_MARK(s) == 1 ? STYLE_MARK : STYLE_JOINT;
        if (is_block_end(s - 1)) style = STYLE_BLOCK;
        HRDLIN(style);
        JOIN(x, f.YMAX + d);
        HRDLIN(STYLE_SOLID);
    }
    EMTBUF();
    FRAME();
}

/// Item 7 of menu 66: the fit with COUNT terms entered in this visit.
void run_fit(int count) {
    F& f = function_fitting();
    select_devices(f.FIT_PLOT_TERMINAL, f.FIT_PLOT_FILE);
    if (count >= 1) f.NTERM = std::min(count, F::MAX_TERMS);
    ZFUNC(f.TERM_POWER, f.NTERM);
    for (int t = 1; t <= f.NTERM; ++t) f.TERM_UNIT(t) = term_unit(f.TERM_POWER(t));
    f.RANGE_COEF.fill(0.0f);
    f.RANGE_NPR.fill(0);
    f.RANGE_T.fill(0.0f);
    f.NRNG = 0;
    f.FIT_DONE = 1;
    for (int b = 1; b <= f.NBLK; ++b) {
        const int first = block_first_point(b);
        const int last = first + f.BLOCK_NPTS(b) - 1;
        RANGE(first, last, f.FIT_MARK, b, f.FIT_TOL);
        if (f.FIT_DONE == 0) return;
    }
    const bool plot = f.FIT_PLOT_TERMINAL == 1 || f.FIT_PLOT_FILE == 1;

    const std::string count_line = write_list({" NRNG N ", f.NRNG, f.NPTS});
    if (f.DIAG_SCREEN == 1) unit_write_line(command_state().SCREEN_UNIT, count_line);
    if (f.DIAG_FILE == 1 && f.DIAG_UNIT > 0) unit_write_line(f.DIAG_UNIT, count_line);
    for (int r = 1; r <= f.NRNG; ++r) {
        const int s = f.RANGE_NPR(r, 1), e = f.RANGE_NPR(r, 2);
        write_fit_diagnostics(write_record("(1X, 2I4, 2F9.2)", {s, e, f.FIT_T(s), f.FIT_T(e)}));
    }
    if (plot) plot_fit();
    if (f.FIT_REPORT == 1) FAPPRN(f.CODE, f.SUBST, f.SOURCE, f.ERROR, f.H298_H0, f.DFH298, f.S298);
}

/// Menu 67: 1 yes, 2 no into SWITCH. False when the menu is missing.
bool ask_yes_no(const FText<80>& prompt, std::int32_t& value) {
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_YES_NO, prompt, choice);
    if (r.missing()) return false;
    if (r.is_keyword() && r.choice == 1) value = 1;
    if (r.is_keyword() && r.choice == 2) value = 0;
    return true;
}

/// Menu 68: keywords 1, 2 set SCREEN on, off; 3, 4 set FILE on, off.
/// The keyword chosen is returned in KEYWORD (0 for none).
bool ask_switches(const FText<80>& prompt, std::int32_t& screen, std::int32_t& file, int& keyword) {
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_SWITCHES, prompt, choice);
    keyword = 0;
    if (r.missing()) return false;
    if (!r.is_keyword()) return true;
    keyword = r.choice;
    if (r.choice == 1) screen = 1;
    if (r.choice == 2) screen = 0;
    if (r.choice == 3) file = 1;
    if (r.choice == 4) file = 0;
    return true;
}

/// Menu 88 asked repeatedly: the terms. False when the menu is missing.
bool ask_terms(const FText<80>& prompt, int& count) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    for (;;) {
        const FapReply r = fap_ask(MENU_TERMS, prompt, choice);
        if (r.missing()) return false;
        float power = 0.0f;
        if (r.is_keyword() && r.choice == 1) {
            set_default_fit_terms();
            count = 4;
            f.FIT_DONE = 0;
            return true;
        }
        if (r.is_keyword() && (r.choice == 2 || r.choice == 3)) {
            power = r.choice == 2 ? TERM_LN_T : TERM_T_LN_T;
        } else if (r.is_number()) {
            if (!valid_power(r.number)) {
                ERRR(FIT_VALUE_OUT_OF_RANGE);
                return true;
            }
            power = static_cast<float>(r.number);
        } else {
            return true;
        }
        count = std::min(count + 1, F::MAX_TERMS);
        f.TERM_POWER(count) = power;
        f.FIT_DONE = 0;
    }
}

/// Menu 76: a number into VALUE. False when the menu is missing; GIVEN
/// tells whether a number came.
bool ask_number(const FText<80>& prompt, double& value, bool& given) {
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_VALUE, prompt, choice);
    given = r.is_number();
    if (given) value = r.number;
    return !r.missing();
}

/// Item 9 of menu 70: the difference check.
void run_check() {
    F& f = function_fitting();
    if (f.CHECK_LAST - f.CHECK_FIRST < f.CHECK_ORDER) {
        f.CHECK_FIRST = 2;
        f.CHECK_LAST = f.NPTS;
    }
    for (int b = 1; b <= f.NBLK; ++b) {
        const int e0 = b == 1 ? 0 : f.BLOCK_END(b - 1), e = f.BLOCK_END(b);
        if (e0 <= f.CHECK_FIRST && f.CHECK_FIRST <= e && e < f.CHECK_LAST) {
            ERRR(FIT_INTERVAL_PAST_BLOCK);
            break;
        }
    }
    select_devices(f.CHECK_PLOT_TERMINAL, f.CHECK_PLOT_FILE);
    DIFFS(f.NPTS, f.FIT_T, f.FIT_Y, f.CHECK_ORDER, f.CHECK_FIRST, f.CHECK_LAST, f.FIT_STEP, f.FIT_SCALE);
}

}  // namespace

void fitting_fit_command(const FText<80>& PROMPT) {
    F& f = function_fitting();
    int count = 0;
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_FIT, PROMPT, choice, r)) return;
        bool ok = true;
        int keyword = 0;
        switch (r.choice) {
        case 1: ok = ask_yes_no(r.prompt, f.FIT_REPORT); break;
        case 2: ok = ask_switches(r.prompt, f.FIT_PLOT_TERMINAL, f.FIT_PLOT_FILE, keyword); break;
        case 3: ok = ask_terms(r.prompt, count); break;
        case 4: {
            std::int32_t c69 = 0;
            const FapReply t = fap_ask(MENU_TOLERANCE, r.prompt, c69);
            if (t.missing()) return;
            if (t.is_number()) {
                f.FIT_TOL = static_cast<float>(t.number);
                f.FIT_DONE = 0;
            } else if (t.is_keyword() && t.choice == 1) {
                f.FIT_TOL = default_fit_tolerance();
                f.FIT_DONE = 0;
            }
            break;
        }
        case 5: {
            std::int32_t file = f.DIAG_FILE;
            ok = ask_switches(r.prompt, f.DIAG_SCREEN, file, keyword);
            if (keyword == 3) open_diagnostics_file();
            else if (keyword == 4) f.DIAG_FILE = 0;
            break;
        }
        case 6: return;
        case 7: run_fit(count); return;
        default: break;
        }
        if (!ok) return;
    }
}

void fitting_check_command(const FText<80>& PROMPT) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_CHECK, PROMPT, choice, r)) return;
        bool ok = true, given = false;
        double value = 0.0;
        int keyword = 0;
        switch (r.choice) {
        case 1: ok = ask_yes_no(r.prompt, f.CHECK_REPORT); break;
        case 2:
            ok = ask_number(r.prompt, value, given);
            if (given && value >= 1.0 && value < MAX_CHECK_ORDER + 1) f.CHECK_ORDER = static_cast<std::int32_t>(value);
            else if (given) ERRR(FIT_VALUE_OUT_OF_RANGE);
            break;
        case 3:
        case 4:
            // SCALE and STEP must be positive: the grid and the plot divide by them.
            ok = ask_number(r.prompt, value, given);
            if (given && value > 0.0) (r.choice == 3 ? f.FIT_SCALE : f.FIT_STEP) = static_cast<float>(value);
            else if (given) ERRR(FIT_VALUE_OUT_OF_RANGE);
            break;
        case 5: {
            std::int32_t c71 = 0;
            const FapReply m = fap_ask(MENU_CHECK_MODE, r.prompt, c71);
            if (m.missing()) return;
            if (m.is_keyword() && m.choice == 1) f.CHECK_MODE = CHECK_MODE_ERROR;
            if (m.is_keyword() && m.choice == 2) f.CHECK_MODE = CHECK_MODE_MISFIT;
            break;
        }
        case 6: {
            std::int32_t c72 = 0, c73 = 0;
            const FapReply a = fap_ask(MENU_FIRST_POINT, r.prompt, c72);
            if (a.missing()) return;
            if (a.is_number()) f.CHECK_FIRST = whole_number_in(a.number, -1000000, 1000000);
            const FapReply b = fap_ask(MENU_LAST_POINT, a.prompt, c73);
            if (b.missing()) return;
            if (b.is_number()) f.CHECK_LAST = whole_number_in(b.number, -1000000, 1000000);
            break;
        }
        case 7: ok = ask_switches(r.prompt, f.CHECK_PLOT_TERMINAL, f.CHECK_PLOT_FILE, keyword); break;
        case 8: return;
        case 9: run_check(); return;
        default: break;
        }
        if (!ok) return;
    }
}

}  // namespace kv
