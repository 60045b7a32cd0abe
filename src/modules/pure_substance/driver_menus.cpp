// The sub-menus of the pure-substance driver: computation settings, fixed
// conditions, phases, plotting parameters and output, and calculate.
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/driver_support.h"
#include "modules/pure_substance/property_plot.h"
#include "modules/pure_substance/property_table.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"
#include "plot/device_state.h"

namespace kv {

namespace {

COMMAND_STATE& cs() { return command_state(); }
PURE_SUBSTANCE_SETTINGS& settings() { return pure_substance_settings(); }

/// Closes the output file when one is open; false (ERROR_CODE 6) when the close failed.
bool close_output_file() {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    // Unit 0 stands for no open output file, so a second call in a row does nothing and succeeds.
    if (u.UNARY_OUTPUT_UNIT == 0) return true;
    // Cleared first, so that a code left by an earlier step is not taken for a failed close.
    cs().ERROR_CODE = 0;
    FILE_CLOSE(u.UNARY_OUTPUT_UNIT);
    if (cs().ERROR_CODE != 0) return false;
    // The unit is forgotten only after a successful close; after a failure it stays set and a
    // later call tries again.
    u.UNARY_OUTPUT_UNIT = 0;
    return true;
}

/// An entry number of the data set in 1..UNA_COUNT; else 5018 and 0.
std::int32_t entry_in_data_set(double value) {
    // Typed numbers are truncated before the check: with three entries 3.9 gives entry 3, while
    // 0.9 gives 0 and is refused.
    const std::int32_t n = truncated_entry(value);
    if (n >= 1 && n <= pure_substance_data().UNA_COUNT) return n;
    cs().ERROR_CODE = UNARY_NO_SUCH_ENTRY;
    return 0;
}

/// Absent (STATUS 0) or normal (1) for one entry or, for a keyword, all of them.
void set_status(std::string_view prompt, std::int32_t status) {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    MenuAnswer a;
    if (!ask(UNARY_ENTRY_MENU, prompt, a)) return;
    if (a.is_number()) {
        const std::int32_t n = entry_in_data_set(a.value);
        // A refused number changes no status; its code stays set for run_sub_menu to report once
        // the handler has returned.
        if (n != 0) u.UNARY_STATUS(static_cast<std::size_t>(n)) = status;
    } else if (a.is_keyword()) {
        // Whichever keyword is given, the status goes to entries 1 to UNA_COUNT; the elements
        // beyond them keep theirs.
        for (int n = 1; n <= pure_substance_data().UNA_COUNT; ++n) u.UNARY_STATUS(static_cast<std::size_t>(n)) = status;
    } else if (a.is_text()) {
        cs().ERROR_CODE = UNARY_NUMBER_EXPECTED;
    }
}

void choose_reference(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    MenuAnswer a;
    if (!ask(UNARY_REFERENCE_MENU, prompt, a)) return;
    if (a.is_number()) {
        // The old reference is dropped before the number is checked, so a refusal leaves no
        // reference at all. With three entries and reference 2, typing 7 ends with reference 0 and
        // the code of entry_in_data_set.
        u.UNARY_REFERENCE = 0;
        if (pure_substance_data().UNA_COUNT == 1)
            cs().ERROR_CODE = UNARY_ONE_ENTRY;
        else
            u.UNARY_REFERENCE = entry_in_data_set(a.value);
    } else if (a.is_keyword()) {
        u.UNARY_REFERENCE = 0;
    } else if (a.is_text()) {
        cs().ERROR_CODE = UNARY_NUMBER_EXPECTED;
    }
}

/// The entry named in brackets after the keyword that chose rename.
void rename_entry(std::string_view prompt, const FText<60>& argument) {
    MenuAnswer a;
    if (!ask(UNARY_NEW_NAME_MENU, prompt, a)) return;
    if (a.is_number()) {
        cs().ERROR_CODE = UNARY_NAME_EXPECTED;
        return;
    }
    if (!a.is_text()) return;
    // The new name is asked for first; only then is the entry number taken from the bracketed text
    // and checked.
    const double number = SGUCTR(argument.trimmed());
    cs().ERROR_CODE = 0;  // no number in brackets is no entry: refused below
    // Rounded here, while the other menus truncate: 2.6 in brackets means entry 3, but 2.6 typed
    // as a reference means entry 2.
    const std::int32_t n = entry_in_data_set(std::round(number));
    if (n != 0) pure_substance_data().UNA_NAME(static_cast<std::size_t>(n)) = a.text.substr(0, 40);
}

}  // namespace

void unary_computation_settings(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    // Each visit begins at one point, even when the user then leaves without choosing a stepped
    // quantity.
    u.UNARY_STEP_MODE = UNARY_ONE_POINT;
    // A working copy of minimum, maximum and step, shared by the T and P entries. The settings are
    // written only at entry 3, after the check.
    double pending[3] = {u.UNARY_RANGE_MIN, u.UNARY_RANGE_MAX, u.UNARY_RANGE_STEP};
    run_sub_menu(UNARY_RANGE_MENU, prompt, 4, [&](std::int32_t entry, std::string_view text, const FText<60>&) {
        switch (entry) {
            case 1:
            case 2: {
                // Counts the numbers read in the order minimum, maximum, step. The loop stops at
                // the first answer that is not a number, and numbers already read stay in the
                // working copy.
                int read = 0;
                while (read < 3 && read_unary_number(text, pending[read]) == NumberRead::VALUE) ++read;
                // The step mode changes only when all three numbers were read, so a broken-off
                // entry leaves the mode as it was.
                if (read == 3) u.UNARY_STEP_MODE = entry == 1 ? UNARY_T_STEPPED : UNARY_P_STEPPED;
                return false;
            }
            case 3:
                // With one point chosen there is no range to check or store, and accepting simply
                // leaves the menu.
                if (u.UNARY_STEP_MODE == UNARY_T_STEPPED || u.UNARY_STEP_MODE == UNARY_P_STEPPED) {
                    // A range that no table or plot can step through is refused; the stored one stays.
                    if (!(pending[2] > 0.0) || pending[1] < pending[0]) {
                        // The test is written as "not greater than 0", so a step that is not a
                        // number is refused along with 0 and negative ones. 300, 1000, 0 is
                        // refused; 300, 300, 10 passes, as equal limits are allowed.
                        cs().ERROR_CODE = UNARY_RANGE_REFUSED;
                        // Reported here because a handler that returns true ends run_sub_menu
                        // before its own report.
                        report_unary_error();
                        return true;
                    }
                    u.UNARY_RANGE_MIN = pending[0];
                    u.UNARY_RANGE_MAX = pending[1];
                    u.UNARY_RANGE_STEP = pending[2];
                }
                return true;
            case 4: return true;
            default: return false;
        }
    });
}

void unary_fixed_conditions(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    // Each value has its own flag, so accepting stores just the quantities typed in this visit and
    // leaves the other one alone.
    bool t_pending = false, p_pending = false;
    double t = 0.0, p = 0.0;
    run_sub_menu(UNARY_CONDITIONS_MENU, prompt, 4, [&](std::int32_t entry, std::string_view text, const FText<60>&) {
        switch (entry) {
            case 1:
                if (read_unary_number(text, t) == NumberRead::VALUE) t_pending = true;
                return false;
            case 2:
                if (read_unary_number(text, p) == NumberRead::VALUE) p_pending = true;
                return false;
            case 3:
                if (t_pending) {
                    u.UNARY_FIXED_T = t;
                    // A quantity cannot be fixed and stepped at once: fixing T ends stepping in T.
                    // Stepping in P goes on, with the new T as its fixed value.
                    if (u.UNARY_STEP_MODE == UNARY_T_STEPPED) u.UNARY_STEP_MODE = UNARY_ONE_POINT;
                }
                if (p_pending) {
                    u.UNARY_FIXED_P = p;
                    // The same rule for P: with T stepped, a new P keeps the T range running and
                    // only changes the pressure it is calculated at.
                    if (u.UNARY_STEP_MODE == UNARY_P_STEPPED) u.UNARY_STEP_MODE = UNARY_ONE_POINT;
                }
                return true;
            case 4: return true;
            default: return false;
        }
    });
}

void unary_phases(std::string_view prompt) {
    run_sub_menu(UNARY_PHASE_MENU, prompt, 6,
                 [&](std::int32_t entry, std::string_view text, const FText<60>& argument) {
                     switch (entry) {
                         // Choices in this menu take effect at once; there is no pending copy, so
                         // leaving does not undo them.
                         case 1: choose_reference(text); return false;
                         case 2: set_status(text, UNARY_ABSENT); return false;
                         case 3: set_status(text, UNARY_NORMAL); return false;
                         case 4: rename_entry(text, argument); return false;
                         case 5:
                         case 6: return true;
                         default: return false;
                     }
                 });
}

void unary_calculate() {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    // The checks run before any output: data must have been read, and at least one entry must have
    // normal status.
    if (u.UNARY_DATA_READ == 0) {
        cs().ERROR_CODE = UNARY_DATA_NOT_READ;
        return report_unary_error();
    }
    bool any = false;
    // The loop ends at the first normal entry, since one is enough to go on.
    for (int n = 1; n <= d.UNA_COUNT && !any; ++n) any = u.UNARY_STATUS(static_cast<std::size_t>(n)) == UNARY_NORMAL;
    if (!any) {
        cs().ERROR_CODE = UNARY_NOTHING_SELECTED;
        return report_unary_error();
    }
    const bool stepped = u.UNARY_STEP_MODE == UNARY_T_STEPPED || u.UNARY_STEP_MODE == UNARY_P_STEPPED;
    // A plot needs table output off, a stepped quantity and a range wider than 10 in the units of
    // that quantity. Stepping T from 300 to 310 therefore goes to the table branches, while 300 to
    // 311 is plotted.
    if (u.UNARY_TABLE_OUTPUT == 0 && u.UNARY_RANGE_MAX - u.UNARY_RANGE_MIN > 10.0 && stepped) {
        // The quantity held constant is the one not stepped: P when T is stepped, T when P is
        // stepped.
        u.UNARY_OTHER_FIXED = u.UNARY_STEP_MODE == UNARY_T_STEPPED ? u.UNARY_FIXED_P : u.UNARY_FIXED_T;
        UPLOT(u.UNARY_STEP_MODE, u.UNARY_RANGE_MIN, u.UNARY_RANGE_MAX, u.UNARY_RANGE_STEP, u.UNARY_OTHER_FIXED,
              u.UNARY_YMIN, u.UNARY_YMAX, u.UNARY_AUTO_Y, u.UNARY_EXP_FILE, u.UNARY_LAYOUT, u.UNARY_QUANTITY,
              u.UNARY_REFERENCE, u.UNARY_STATUS, u.UNARY_KEY_GIVEN, u.UNARY_KEY_X, u.UNARY_KEY_Y);
    } else if (u.UNARY_STEP_MODE == UNARY_ONE_POINT) {
        // The fixed temperature is passed as both lower and upper limit, which reduces the table
        // to a single temperature.
        KV_TABLE(u.UNARY_OUTPUT_UNIT, u.UNARY_FIXED_T, u.UNARY_FIXED_T, u.UNARY_RANGE_STEP, u.UNARY_FIXED_P,
                 u.UNARY_REFERENCE, u.UNARY_STATUS);
    } else if (u.UNARY_STEP_MODE == UNARY_T_STEPPED) {
        KV_TABLE(u.UNARY_OUTPUT_UNIT, u.UNARY_RANGE_MIN, u.UNARY_RANGE_MAX, u.UNARY_RANGE_STEP, u.UNARY_FIXED_P,
                 u.UNARY_REFERENCE, u.UNARY_STATUS);
    }
    unit_write_line(cs().SCREEN_UNIT, "");
}

void unary_plot_parameters(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    DEVICE_STATE& device = device_state();
    // Limits, layout and the opening of the metafile wait here for accept. The quantity, the key
    // position and the metafile name go straight into the settings, so leaving by entry 8 does not
    // take those back.
    struct Pending {
        bool limits = false;
        float ymin = 0.0f, ymax = 0.0f;
        std::int32_t auto_y = -1;  // -1: nothing pending
        std::int32_t layout = -1;
        bool metafile = false;
    } pending;
    // A key position holds only when it is given again in this visit.
    u.UNARY_KEY_GIVEN = 0;
    // Accept: the pending values are stored, table output goes off, a metafile named here is opened.
    auto accept = [&] {
        // Limits are stored as a pair, so one typed number never replaces half of the old pair.
        if (pending.limits) {
            u.UNARY_YMIN = pending.ymin;
            u.UNARY_YMAX = pending.ymax;
        }
        if (pending.layout >= 0) u.UNARY_LAYOUT = pending.layout;
        if (pending.auto_y >= 0) u.UNARY_AUTO_Y = pending.auto_y;
        // unary_calculate plots only while this is 0, so accepting plot parameters is also what
        // switches from tables to plots.
        u.UNARY_TABLE_OUTPUT = 0;
        if (!pending.metafile) return;
        // The metafile named before ends first: one unit records the plots.
        if (device.METAFILE_UNIT != 0) FILE_CLOSE(device.METAFILE_UNIT);
        // Set to 0 before the new file is tried, so that a failed open does not leave the closed
        // unit in use.
        device.METAFILE_UNIT = 0;
        // Clears whatever the close left, so the test below sees only the result of the open.
        cs().ERROR_CODE = 0;
        int unit = 0;
        open_unary_output(u.UNARY_METAFILE_NAME.trimmed(), unit);
        if (cs().ERROR_CODE == 0) {
            device.METAFILE_UNIT = unit;
        } else {
            // Without a file, recording is switched off. The failure is reported here because the
            // callers of accept return true, which skips the report of run_sub_menu.
            device.METAFILE_ON = KV_FALSE;
            report_unary_error();
        }
    };
    run_sub_menu(UNARY_PLOT_MENU, prompt, 8, [&](std::int32_t entry, std::string_view text, const FText<60>&) {
        switch (entry) {
            case 1: {
                ModuleMenu limits;
                // The failure is left in ERROR_CODE: run_sub_menu reports it after this return and
                // ends the menu for codes 2600 to 2699.
                if (!fetch_menu(UNARY_Y_LIMITS_MENU, text, limits)) return false;
                const MenuAnswer first = read_menu_answer(limits);
                if (first.is_number()) {
                    pending.ymin = static_cast<float>(first.value);
                    const MenuAnswer second = read_menu_answer(limits);
                    if (second.is_number()) {
                        pending.ymax = static_cast<float>(second.value);
                        // Set only after the second number; a lone minimum stays pending and is
                        // never stored.
                        pending.limits = true;
                        pending.auto_y = 0;
                    } else if (second.is_text()) {
                        cs().ERROR_CODE = UNARY_NUMBER_EXPECTED;
                    }
                } else if (first.is_keyword()) {
                    // A keyword asks for automatic limits. Limits typed earlier in the visit are
                    // still stored at accept, but with the automatic flag on.
                    pending.auto_y = 1;
                } else if (first.is_text()) {
                    cs().ERROR_CODE = UNARY_NUMBER_EXPECTED;
                }
                return false;
            }
            case 2: {
                double unused = 0.0;
                if (read_unary_number(text, unused) == NumberRead::VALUE) read_unary_number(text, unused);
                return false;
            }
            case 3: {
                MenuAnswer a;
                if (!ask(UNARY_FILE_NAME_MENU, text, a)) return false;
                if (a.is_text()) {
                    if (!take_file_name(a.text, u.UNARY_METAFILE_NAME)) return false;
                    // Recording is switched on at once, while the file itself is opened only at
                    // accept.
                    device.METAFILE_ON = KV_TRUE;
                    pending.metafile = true;
                } else if (a.is_number()) {
                    cs().ERROR_CODE = UNARY_NAME_EXPECTED;
                } else if (a.item == 1) {
                    u.UNARY_METAFILE_NAME.blank();
                    device.METAFILE_ON = KV_FALSE;
                }
                return false;
            }
            case 4: {
                ModuleMenu layouts;
                if (!fetch_menu(UNARY_LAYOUT_MENU, text, layouts)) return false;
                for (;;) {
                    FText<60> argument;
                    std::int32_t layout = 0;
                    // The failure has already been reported by read_sub_menu_entry, so true is
                    // returned to leave for the main menu without a second report.
                    if (!read_sub_menu_entry(layouts, layout, argument)) return true;
                    if (layout > 4) layout = 1;
                    // Menu entries 1 and 2 are stored as layouts 0 and 1. Entry 4 goes back
                    // without a change, and other values, such as 3, make the loop read again.
                    if (layout == 1 || layout == 2) pending.layout = layout - 1;
                    if (layout == 1 || layout == 2 || layout == 4) return false;
                }
            }
            case 5: {
                ModuleMenu quantities;
                if (!fetch_menu(UNARY_QUANTITY_MENU, text, quantities)) return false;
                FText<60> argument;
                std::int32_t quantity = 0;
                // Entry 0 is no choice, so the menu is read until another value comes or the
                // reader fails.
                while (quantity == 0)
                    if (!read_sub_menu_entry(quantities, quantity, argument)) return true;
                if (quantity > 9) quantity = 1;
                // Entries 1 to 7 are stored as they are, without waiting for accept. Entry 8
                // accepts all pending plot parameters and leaves for the main menu; 9 returns to
                // the plot menu unchanged. An entry of 12 has become 1 above.
                if (quantity <= 7) u.UNARY_QUANTITY = quantity;
                if (quantity != 8) return false;
                accept();
                return true;
            }
            case 6:
                // Y is asked for only after X was read as a number, and the key counts as given
                // only with both.
                if (read_unary_number(text, u.UNARY_KEY_X) == NumberRead::VALUE &&
                    read_unary_number(text, u.UNARY_KEY_Y) == NumberRead::VALUE)
                    u.UNARY_KEY_GIVEN = 1;
                return false;
            case 7: accept(); return true;
            case 8: return true;
            default: return false;
        }
    });
}

void unary_output(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = settings();
    std::int32_t keyword = 0;  // 0: none given in this visit
    // name_last tells whether the name came after the latest keyword; accepting opens a file only
    // then.
    bool name_given = false, name_last = false;
    run_sub_menu(UNARY_OUTPUT_MENU, prompt, 3, [&](std::int32_t entry, std::string_view text, const FText<60>&) {
        switch (entry) {
            case 1: {
                MenuAnswer a;
                if (!ask(UNARY_OUTPUT_NAME_MENU, text, a)) return false;
                if (a.is_text()) {
                    if (!take_file_name(a.text, u.UNARY_OUTPUT_FILE)) return false;
                    name_given = name_last = true;
                } else if (a.is_keyword()) {
                    keyword = a.item;
                    // A keyword after a name cancels the name, so accepting acts on the keyword
                    // alone.
                    name_last = false;
                    u.UNARY_OUTPUT_FILE.blank();
                } else if (a.is_number()) {
                    cs().ERROR_CODE = UNARY_NAME_EXPECTED;
                }
                return false;
            }
            case 2:
                // The keyword is handled before the name. With keyword 2 followed by a name, table
                // output goes to 0 and the old file is closed, then the block below opens the new
                // file and sets table output to 1.
                if (keyword != 0) {
                    if (keyword == 1) u.UNARY_TABLE_OUTPUT = 1;
                    if (keyword == 2) u.UNARY_TABLE_OUTPUT = 0;
                    if (!close_output_file()) {
                        report_unary_error();
                        return true;
                    }
                }
                if (name_given && name_last) {
                    // The old file is closed before the new one is opened. After a keyword the
                    // unit is already 0 and this call does nothing.
                    if (!close_output_file()) {
                        report_unary_error();
                        return true;
                    }
                    int unit = 0;
                    open_unary_output(u.UNARY_OUTPUT_FILE.trimmed(), unit);
                    if (cs().ERROR_CODE != 0) {
                        report_unary_error();
                        return true;
                    }
                    // Stored only after a successful open; on failure the unit stays 0, as
                    // close_output_file left it.
                    u.UNARY_OUTPUT_UNIT = unit;
                    u.UNARY_TABLE_OUTPUT = 1;
                }
                return true;
            case 3: return true;
            // Entries above 3 arrive as 1, so 0 or less ends up here and drops the choices
            // collected in this visit.
            default:
                keyword = 0;
                name_given = name_last = false;
                return false;
        }
    });
}

}  // namespace kv
