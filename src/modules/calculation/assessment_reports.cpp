/*
 * Runs the menu items of the assessment that step the parameters, list them, plot experiments, and
 * save or restore selected parameter values. An item loops on its menu, gathers choices, and hands
 * them at its run entry to a hook such as run_parameter_listing or run_assessment_plot. The
 * choices are mostly locals that vanish when the item returns, but the plot's experiment marks
 * stay in the process-wide plot settings. Saving and restoring meet in the parameter slots: one
 * fills STORED_VALUE and the other turns it back into an offset. Offsets go through set_offset,
 * which keeps the slot and the tag store in step.
 */
#include "modules/calculation/assessment_reports.h"

#include <cmath>
#include <string>
#include <vector>

#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/module_menu.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/system_state.h"
#include "modules/calculation/assessment_items.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/list_input.h"
#include "modules/calculation/modify_command.h"
#include "modules/calculation/module_hooks.h"

namespace kv {

// The static is built at the first call and shared by all later ones, so marks set by
// choose_experiments are still there for one_abscissa and any_chosen.
ASSESSMENT_PLOT_SETTINGS& assessment_plot_settings() {
    static ASSESSMENT_PLOT_SETTINGS settings;
    return settings;
}

namespace {

constexpr int TEXT_MENU = 61;
constexpr int TITLE_MENU = 162;
constexpr int RUN_LENGTH_MENU = 166;
constexpr int NUMBER_MENU = 167;
constexpr int EXPERIMENTS_MENU = 153;
constexpr int PLOT_MENU = 155;
constexpr int RESTORE_MENU = 156;
constexpr int SELECTION_MENU = 157;
constexpr int LISTING_MENU = 158;
constexpr int PHASE_MENU = 161;
constexpr int SAVE_MENU = 160;
constexpr int NUMBER_GIVEN_AS_NAME = 7001;
// Looked for by run_length_item in ERROR_CODE after the stepping run, where it is shown as a
// message and cleared.
constexpr int STEP_COUNT_REFUSED = 8065;

// Indices here count from 1 and are not checked; a negative one would become a huge unsigned
// value, so callers bound it first.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// On failure item_error_exit has already been called, so a caller only has to return.
bool fetch(int number, std::string_view prompt, ModuleMenu& menu) {
    if (fetch_menu(number, prompt, menu)) return true;
    item_error_exit();
    return false;
}

// P runs from 1 to committed_parameter_count(); the callers' loops keep it there.
MODIFIED_PARAMETER& slot(int p) { return modified_parameters().SLOT(at(p)); }

// The offset is held twice, in the slot and in TAG_SHIFT, and both must agree. A parameter number
// outside 1 to MAX_TAGS has no shift entry and changes the slot alone. The change is announced
// last, once both copies are written.
void set_offset(MODIFIED_PARAMETER& s, double offset) {
    s.OFFSET = offset;
    if (s.PARAMETER >= 1 && s.PARAMETER <= TAGGED_PARAMETER_STORE::MAX_TAGS) tag_store().TAG_SHIFT(at(s.PARAMETER)) = offset;
    parameters_changed();
}

/// The parameter indices typed on menu 157, appended to SELECTED: false
/// when its entry 2 leaves the item.
bool select_parameters(std::string_view prompt, std::vector<std::int32_t>& selected) {
    ModuleMenu menu;
    if (!fetch(SELECTION_MENU, prompt, menu)) return false;
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_number()) {
            // Rounded to the nearest index, so 2.6 selects 3. Neither existence nor repetition is
            // checked here; for_selected_slots finds an index without a slot later.
            selected.push_back(static_cast<std::int32_t>(std::lround(a.value)));
            continue;
        }
        // Entry 1 takes the unlinked slots only, because for_selected_slots reaches the linked
        // ones through their LINK. It also ends the input.
        if (a.item == 1) {
            for (int p = 1; p <= committed_parameter_count(); ++p)
                if (slot(p).LINK == 0) selected.push_back(slot(p).PARAMETER);
            return true;
        }
        // An answer other than 2 closes the list and keeps the numbers typed so far, even if there
        // are none.
        return a.item != 2;
    }
}

/// A file name read as a text on menu 61: NAME unchanged for a menu word.
void file_name(std::string_view prompt, FText<80>& name) {
    ModuleMenu menu;
    if (!fetch(TEXT_MENU, prompt, menu)) return;
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_text()) {
            // A name too long for the field is refused, never cut into another file's name.
            if (file_name_fits(a.text, name.size())) name = a.text;
            return;
        }
        // Only a number leads to another question; a menu word ends the input with NAME as it was.
        if (!a.is_number()) return;
        show_message_line(NUMBER_GIVEN_AS_NAME);
        command_state().ERROR_CODE = 0;
    }
}

// ERROR_CODE is cleared after the message so that a file that failed to open does not stop
// save_setup_item from going on to the next one.
void show_with_name(int code, std::string_view name) {
    show_message_line(code);
    screen_free(trim_right(name));
    command_state().ERROR_CODE = 0;
}

/// The phase of the listing: a phase by its name or number, or all (the
/// number of phases plus 1). False when the answer chose none.
bool choose_phase(std::string_view prompt, int& phase) {
    const SYSTEM_DEFINITION& s = system_definition();
    const int phases = std::max(s.NUMBER_OF_PHASES, 0);
    ModuleMenu menu;
    menu.number = PHASE_MENU;
    menu.prompt = prompt;
    // One menu entry is held back for ALL_PHASES, so phases beyond the table's size are not
    // offered by name but can still be typed by number.
    const int offered = std::min(phases, MENU_TABLES::MAX_MENU_ENTRIES - 1);
    for (int q = 1; q <= offered; ++q) menu.keys(at(q)) = s.PHASE_NAME(at(q)).view();
    menu.keys(at(offered + 1)) = "ALL_PHASES";
    menu.k = offered + 1;
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        int choice = a.is_number() ? static_cast<int>(std::lround(a.value)) : a.item;
        // The position of ALL_PHASES in the menu is not always the number of phases plus 1. With
        // 25 phases and 20 offered, keyword 21 becomes 26, while the typed number 21 still means
        // phase 21.
        if (a.is_keyword() && choice == offered + 1) choice = phases + 1;
        if (choice < 1 || choice > phases + 1) return false;
        if (choice == phases + 1) {
            phase = choice;
            return true;
        }
        // A phase whose first tag is not among the tags in use is refused with a message and the
        // menu asks again; PHASE keeps its earlier value meanwhile.
        const int first = tag_store().TAG_FIRST(at(choice));
        if (first >= 1 && first <= tag_store().NUMBER_OF_TAGS) {
            phase = choice;
            return true;
        }
        show_message_line(PHASE_OUT_OF_LIST);
        command_state().ERROR_CODE = 0;
    }
}

/// Marks the experiments of the list on menu 153 for the plot; false when
/// the answer was no list.
bool choose_experiments(std::string_view prompt) {
    ModuleMenu menu;
    if (!fetch(EXPERIMENTS_MENU, prompt, menu)) return false;
    std::int32_t bracketed = 0;
    FText<60> argument;
    // Both early returns come before any mark is touched, so a cancelled answer leaves the
    // previous choice for the plot intact.
    if (read_menu_keyword(menu, bracketed, argument) != 1) return false;
    EXPERIMENT_STORE& e = experiment_store();
    ASSESSMENT_PLOT_SETTINGS& p = assessment_plot_settings();
    const int n = std::clamp(e.COUNT, 0, EXPERIMENT_STORE::MAX_EXPERIMENTS);
    // The list reader marks the experiments table's selection: it is used
    // on a cleared copy and given back.
    const auto table_marks = e.SELECTED;
    for (int k = 1; k <= n; ++k) e.SELECTED(at(k)) = 0;
    MARK_EXPERIMENT_LIST(bracketed != 0 ? argument.view() : std::string_view("*"));
    // The whole array is cleared, not just the first N entries, so no mark survives from a time
    // when more experiments were loaded.
    p.SELECTED.fill(0);
    for (int k = 1; k <= n; ++k) p.SELECTED(at(k)) = e.SELECTED(at(k));
    e.SELECTED = table_marks;
    return true;
}

/// The data plot draws against one abscissa: the chosen experiments
/// without one are left out, and the walk stops at another one. False when
/// no chosen experiment has an abscissa label.
bool one_abscissa() {
    const EXPERIMENT_STORE& e = experiment_store();
    ASSESSMENT_PLOT_SETTINGS& p = assessment_plot_settings();
    std::string label;
    for (int k = 1; k <= std::min(e.COUNT, EXPERIMENT_STORE::MAX_EXPERIMENTS); ++k) {
        if (p.SELECTED(at(k)) <= 0) continue;
        const std::string own = e.ABSCISSA_LABEL(at(k)).trimmed_str();
        // Either form counts as having no abscissa, and the experiment loses its mark for the
        // plot.
        if (own.empty() || own == "-1234567.000") {
            p.SELECTED(at(k)) = 0;
            continue;
        }
        // The first label found sets the abscissa. With labels T, none, T, P the second experiment
        // is unmarked and the walk ends at the fourth, whose mark is left as it is.
        if (label.empty()) label = own;
        else if (own != label) break;
    }
    return !label.empty();
}

bool any_chosen() {
    const ASSESSMENT_PLOT_SETTINGS& p = assessment_plot_settings();
    for (int k = 1; k <= std::min(experiment_store().COUNT, EXPERIMENT_STORE::MAX_EXPERIMENTS); ++k)
        if (p.SELECTED(at(k)) > 0) return true;
    return false;
}

}  // namespace

// Built afresh at each call, so it follows a change of either file name. The tag listing and the
// set-up save pass it on to the check made before a file is opened for writing.
std::vector<FileInUse> assessment_files_in_use() {
    const MODULE_STATE& m = module_state();
    return {{m.SECOND_FILE_NAME.view(), "THE SYSTEM DATA FILE"}, {m.EXPERIMENT_FILE_NAME.view(), "THE EXPERIMENT FILE"}};
}

// The extension is swapped at the first ".mpr", so "run.mpr" gives "run.tag"; without a root name
// the listing goes to "def.tag".
FText<260> TAG_FILE_NAME() {
    const std::string root = module_state().FILE_NAME_ROOT.trimmed_str();
    if (root.empty()) return FText<260>("def.tag");
    const std::size_t mpr = root.find(".mpr");
    return FText<260>((mpr == std::string::npos ? std::string() : root.substr(0, mpr)) + ".tag");
}

void run_length_item(std::string_view ITEM_TEXT) {
    COMMAND_STATE& cs = command_state();
    MODULE_STATE& m = module_state();
    // A working copy: a new length reaches RUN_LENGTH only when entry 2 starts the run, and
    // leaving the menu drops it.
    std::int32_t steps = m.RUN_LENGTH;
    for (;;) {
        ModuleMenu menu;
        if (!fetch(RUN_LENGTH_MENU, ITEM_TEXT, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item == 1) {
            ModuleMenu numbers;
            if (!fetch(NUMBER_MENU, menu.text(item), numbers)) return;
            const MenuAnswer a = read_menu_answer(numbers);
            // An answer that is no number counts as 0 and is refused. Rounding comes before the
            // range test, so 0.6 is taken as 1 and 0.4 is refused. The upper limit of 1.0e9 keeps
            // the cast within 32 bits.
            const double rounded = a.is_number() ? std::round(a.value) : 0.0;
            if (!a.is_number() || rounded < 1.0 || rounded > 1.0e9) {
                show_message_line(RUN_LENGTH_REFUSED);
                cs.ERROR_CODE = 0;
            } else {
                steps = static_cast<std::int32_t>(rounded);
            }
        } else if (item == 2) {
            m.RUN_LENGTH = steps;
            // The run record has to be taken before the stepping starts, since evaluations restore
            // the menu text, module and databases from it.
            SET_UP_OBJECTIVE_FUNCTION(ITEM_TEXT, chosen_databases(), cs.MODULE_NUMBER);
            run_parameter_stepping();
            // This refusal is shown and cleared first, so report_error_store does not meet it
            // again.
            if (cs.ERROR_CODE == STEP_COUNT_REFUSED) {
                show_message_line(STEP_COUNT_REFUSED);
                cs.ERROR_CODE = 0;
            }
            report_error_store();
        } else {
            return;
        }
    }
}

void tag_listing_item(std::string_view ITEM_TEXT) {
    COMMAND_STATE& cs = command_state();
    // Kind 3 and all phases are the defaults, so entry 5 can list at once without an earlier
    // choice.
    int kind = 3;
    int phase = std::max(system_definition().NUMBER_OF_PHASES, 0) + 1;
    for (;;) {
        ModuleMenu menu;
        if (!fetch(LISTING_MENU, ITEM_TEXT, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item >= 1 && item <= 3) {
            kind = item;
            // The result is ignored on purpose of the flow: when no phase is chosen, the new kind
            // stands and the earlier phase remains.
            choose_phase(menu.text(item), phase);
        } else if (item == 5) {
            const FText<260> name = TAG_FILE_NAME();
            // Kinds 1 to 3 become 4 to 6 when the brief switch is on; kind 2, for example, is
            // passed as 5.
            const int listed = kind + (is_true(option_switches().PARAMS_BRIEF_ON) ? 3 : 0);
            int unit = 0;
            if (!open_for_writing(unit, name.view(), assessment_files_in_use())) {
                cs.ERROR_CODE = TAG_FILE_NOT_OPENED;
                return item_error_exit();
            }
            run_parameter_listing(unit, listed, phase);
            FILE_CLOSE(unit);
            report_error_store();
        } else {
            return;
        }
    }
}

void correlation_plot_item(std::string_view ITEM_TEXT) {
    COMMAND_STATE& cs = command_state();
    // Stays 0 until a list has left at least one experiment marked; entry 6 then leaves without
    // drawing.
    int chosen = 0;
    for (;;) {
        ModuleMenu menu;
        if (!fetch(PLOT_MENU, ITEM_TEXT, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item >= 1 && item <= 4) {
            if (!choose_experiments(menu.text(item))) continue;
            // Only entry 2 needs a common abscissa. one_abscissa may remove marks, so it runs
            // after the first test for a chosen experiment.
            if (!any_chosen() || (item == 2 && (!one_abscissa() || !any_chosen()))) {
                show_message_line(NO_EXPERIMENT_CHOSEN);
                cs.ERROR_CODE = 0;
                // The marks have already been replaced, so the plot kind chosen earlier must not
                // be drawn with them.
                chosen = 0;
            } else {
                chosen = item;
            }
        } else if (item == 5) {
            ModuleMenu titles;
            if (!fetch(TITLE_MENU, menu.text(item), titles)) return;
            const MenuAnswer a = read_menu_answer(titles);
            // A typed text replaces the title and entry 1 empties it; other answers keep the title
            // as it is.
            if (a.is_text()) module_state().CORRELATION_PLOT_TITLE = a.text;
            else if (a.item == 1) module_state().CORRELATION_PLOT_TITLE = "";
        } else if (item == 6) {
            if (chosen > 0) {
                run_assessment_plot(chosen);
                report_error_store();
            }
            return;
        } else {
            return;
        }
    }
}

namespace {

/// ACT on the unlinked slot of every index of SELECTED and on the slots
/// linked to it; false, with NO_UNLINKED_SLOT in ERROR_CODE, when an index
/// has no unlinked slot (after the walk) or, with EMPTY_REFUSED, when
/// nothing is selected.
template <class Act>
bool for_selected_slots(const std::vector<std::int32_t>& selected, bool empty_refused, Act act) {
    // Starting at 1 makes an empty selection fail in the same way as an index that was not found.
    int missing = empty_refused && selected.empty() ? 1 : 0;
    for (const std::int32_t index : selected) {
        bool found = false;
        for (int p = 1; p <= committed_parameter_count(); ++p) {
            MODIFIED_PARAMETER& s = slot(p);
            // With slot A for parameter 5 unlinked and slot B for parameter 7 linked to 5, index 5
            // acts on both. Index 7 acts on neither and counts as missing.
            if ((s.PARAMETER == index && s.LINK == 0) || s.LINK == index) {
                act(s);
                found = found || s.LINK == 0;
            }
        }
        // The walk goes on after a missing index, so a false result can leave other slots already
        // changed. An index selected twice is acted on twice.
        if (!found) ++missing;
    }
    if (missing == 0) return true;
    command_state().ERROR_CODE = NO_UNLINKED_SLOT;
    return false;
}

}  // namespace

bool store_selected_values(const std::vector<std::int32_t>& SELECTED) {
    return for_selected_slots(SELECTED, false, [](MODIFIED_PARAMETER& s) {
        // The full value is stored, not the offset: a data-file value of 1200 with an offset of
        // -50 stores 1150.
        s.STORED_VALUE = data_file_value(s.PARAMETER) + s.OFFSET;
    });
}

bool restore_selected_values(const std::vector<std::int32_t>& SELECTED) {
    return for_selected_slots(SELECTED, true, [](MODIFIED_PARAMETER& s) {
        // The offset is worked out against the data-file value of this moment. If 1150 was stored
        // and the file now gives 1180, the offset becomes -30 and the parameter is 1150 again.
        set_offset(s, s.STORED_VALUE - data_file_value(s.PARAMETER));
    });
}

void write_load_file(int UNIT) {
    // The stamp is the one held in the run record, not the time of writing.
    unit_write_line(UNIT, write_record("(2A)", {"; KALVOR ASSESSMENT MODULE LOAD FILE CREATED ",
                                                assessment_run_record().STAMP}));
    unit_write_line(UNIT, write_record("(3A)", {"; LOG FILE NAME IS ", file_name_tables().LOG_FILE_NAME.trimmed_str()}));
    run_load_file_datasets(UNIT);
}

void save_setup_item(std::string_view ITEM_TEXT) {
    COMMAND_STATE& cs = command_state();
    FText<80> setup, load;
    // Kept across turns of the menu, so a second visit to entry 3 adds to the earlier selection.
    std::vector<std::int32_t> selected;
    for (;;) {
        ModuleMenu menu;
        if (!fetch(SAVE_MENU, ITEM_TEXT, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item == 1) {
            file_name(menu.text(item), setup);
        } else if (item == 2) {
            file_name(menu.text(item), load);
        } else if (item == 3) {
            if (committed_parameter_count() == 0) {
                cs.ERROR_CODE = NO_SLOT_TO_SELECT;
                return item_error_exit();
            }
            // Leaving the selection by its entry 2 leaves the whole item, and no file is written.
            if (!select_parameters(menu.text(item), selected)) return;
        } else if (item == 0 || item == 4) {
            continue;
        } else if (item == 5) {
            // Values are stored before either file is opened, so a selection with a missing index
            // ends the item with both files untouched. An empty selection passes.
            if (!store_selected_values(selected)) return item_error_exit();
            // Neither file is written over the data this assessment reads.
            const std::vector<FileInUse> in_use = assessment_files_in_use();
            // True means the file is not open, whether the name was refused, which prints the
            // reason, or the open itself failed. UNIT is usable only after false.
            const auto not_opened = [&](const FText<80>& name, int& unit) {
                if (const std::string refused = write_refusal(name.view(), in_use); !refused.empty()) {
                    unit_write_line(cs.SCREEN_UNIT, refused);
                    return true;
                }
                return KALVOR_FXOPEN(unit, name.trimmed(), "SU");
            };
            bool setup_failed = false;
            int unit = 0;
            // A file whose name was never given is skipped without a message, so either file can
            // be written alone.
            if (!setup.trimmed().empty()) {
                if (not_opened(setup, unit)) {
                    setup_failed = true;
                    show_with_name(SETUP_FILE_NOT_OPENED, setup.view());
                } else {
                    write_setup_macro(unit);
                    FILE_CLOSE(unit);
                }
            }
            if (!load.trimmed().empty()) {
                unit = 0;
                if (not_opened(load, unit)) {
                    // If both opens fail, the set-up message has already appeared and this one
                    // then reports that neither file was opened.
                    show_with_name(setup_failed ? NEITHER_FILE_OPENED : LOAD_FILE_NOT_OPENED, load.view());
                } else {
                    write_load_file(unit);
                    FILE_CLOSE(unit);
                }
            }
            report_error_store();
        } else {
            return;
        }
    }
}

void restore_selected_item(std::string_view ITEM_TEXT) {
    std::vector<std::int32_t> selected;
    for (;;) {
        ModuleMenu menu;
        if (!fetch(RESTORE_MENU, ITEM_TEXT, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        if (item == 1) {
            if (committed_parameter_count() == 0) {
                command_state().ERROR_CODE = NO_SLOT_TO_SELECT;
                return item_error_exit();
            }
            if (!select_parameters(menu.text(item), selected)) return;
        } else if (item == 2) {
            // Unlike storing, restoring refuses an empty selection, so entry 2 before any choice
            // ends the item with an error. After a success the selection is kept and can be
            // restored again.
            if (!restore_selected_values(selected)) return item_error_exit();
        } else {
            return;
        }
    }
}

}  // namespace kv
