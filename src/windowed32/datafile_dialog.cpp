/*
 * Turns one opened thermodynamic data file into a tabbed window whose fields are bound directly to
 * shared settings, and later hands those settings to the runs. MPIOPEN resets the per-file state,
 * reads the file into it, and only then builds the control list, because the sheets depend on the
 * component count and names just read. Callbacks edit the settings in place, clamp temperatures
 * and keep radio flags consistent. Compute picks the run from the sheet number and component
 * count. The small functions at the end translate the settings into the kelvin values and codes
 * that the runs and the action log use.
 */
#include "windowed32/datafile_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "library/library_system.h"
#include "mapping/binary/binary_mapping_run.h"
#include "platform/window_layer.h"
#include "windowed32/front_end_state.h"
#include "windowed32/help_topics.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/diagram_runs.h"
#include "windowed32/vuvuzodedi_run.h"
#include "windowed32/selection_lists.h"
#include "windowed32/support_routines.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// Temperature units of the sheets.
constexpr std::int32_t KELVIN = 1;
constexpr std::int32_t CELSIUS = 2;
constexpr double LOWEST_KELVIN = 1.0, LOWEST_CELSIUS = -273.0, HIGHEST_TEMPERATURE = 10000.0;
/// The limits of the pressure and volume fields.
constexpr double LOWEST_PRESSURE = 1e-6, HIGHEST_PRESSURE = 1e12;
/// Radio groups of the dialog.
constexpr std::int32_t TEMPERATURE_CHOICE = 1, PRESSURE_CHOICE = 2, BINARY_START = 3, TERNARY_START = 4;
/// Characters of the window caption taken from the file name.
constexpr std::size_t CAPTION_CHARACTERS = 50;
constexpr std::int32_t BUTTON_WIDTH = 8;
/// Rows of the drop-down lists.
const std::int32_t TWO_ROWS = 2;

DIALOG_SETTINGS& ds() { return front_end_state().DIALOGS; }
DATAFILE_DIALOG_STATE& t() { return datafile_dialog_state(); }

std::int32_t components() { return t().COMPONENTS.COUNT; }
// Also decides the sheet numbering: with a diagram sheet Vuvuzodedi is sheet 2, without one it is
// sheet 1.
bool has_diagram_sheet() { return components() == 2 || components() == 3; }

/// A number field NAME (as a refusal names it) of WIDTH characters; STEP
/// for the arrow keys (0: none).
DialogControl number(std::string name, double& value, std::int32_t width, WinCallback action = {}, double step = 0.0,
                     std::int32_t column = 0) {
    DialogControl c = dialog_number(value, width, std::move(action));
    c.name = std::move(name);
    c.step = step;
    c.column = column;
    return c;
}

/// C accepting values from LOW to HIGH only.
DialogControl limited(DialogControl c, double low, double high) {
    c.limited = true;
    c.low = low;
    c.high = high;
    return c;
}

// Keeps the address of FLAG, not its value, so the flag must outlive the control. Callers pass
// fields of the shared settings or of the dialog state, never locals.
DialogControl enabled_with(DialogControl c, const std::int32_t& flag) {
    c.enabled = &flag;
    return c;
}

DialogControl at_column(DialogControl c, std::int32_t column) {
    c.column = column;
    return c;
}

DialogControl text_at(std::string text, std::int32_t column) { return at_column(dialog_text(std::move(text)), column); }

DialogControl pressure_field(std::string name, double& value, std::int32_t column = 0, WinCallback action = {}) {
    return limited(number(std::move(name), value, 8, std::move(action), 0.0, column), LOWEST_PRESSURE, HIGHEST_PRESSURE);
}

/// The temperature-unit drop-down, shared by every sheet.
DialogControl temperature_units(WinCallback action, std::int32_t column = 0) {
    // One unit field serves all sheets, while each sheet's ACTION clamps only that sheet's own
    // temperatures. PS_CALLBACK catches the others when the sheet changes.
    return at_column(dialog_choice(bind_rows(ds().TEMPERATURE_UNITS, TWO_ROWS), ds().TEMPERATURE_UNIT, 7,
                                   std::move(action)),
                     column);
}

/// The composition-unit drop-down: the amount unit under its other names.
DialogControl composition_units(std::int32_t width, std::int32_t column) {
    // A choice here also changes the unit on the Vuvuzodedi sheet. In a diagram run, 1 passes the
    // start composition as amounts and any other value passes it as masses.
    return at_column(dialog_choice(bind_rows(ds().COMPOSITION_UNITS, TWO_ROWS), ds().AMOUNT_UNIT, width), column);
}

/// "Start at..." chosen among the three start radios.
void choose_start_at(std::int32_t& cursor, std::int32_t& automatic, std::int32_t& at) {
    // Clears the other two flags before setting the chosen one, so exactly one of the three is 1
    // afterwards. The runs test these flags one by one and rely on that.
    set_and_show(cursor, 0);
    set_and_show(automatic, 0);
    set_and_show(at, 1);
}

std::string component_name(std::int32_t i) { return t().COMPONENTS.TEXT(i).trimmed_str(); }

/// The rows "Pressure" and "Units" of a diagram sheet.
void add_pressure_and_units(std::vector<DialogControl>& c, double& pressure, WinCallback unit_changed) {
    // Ends without a line break after the units, so a caller that adds another row must start it
    // with dialog_new_line, as the ternary sheet does.
    c.push_back(dialog_text("Pressure"));
    c.push_back(pressure_field("Pressure", pressure, 14));
    c.push_back(dialog_text(" Pa"));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Units"));
    c.push_back(temperature_units(std::move(unit_changed), 14));
    c.push_back(composition_units(11, 26));
}

/// The three start radios of a diagram sheet, one a line.
void add_start_radios(std::vector<DialogControl>& c, std::int32_t& cursor, std::int32_t& automatic, std::int32_t& at,
                      std::int32_t group) {
    // Ends with a line break, so the caller's next control starts a new row under the radios.
    c.push_back(dialog_radio("Start point from graphics cursor", cursor, group));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Automatic start point selection", automatic, group));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Start at...", at, group));
    c.push_back(dialog_new_line());
}

void add_vuvuzodedi_sheet(std::vector<DialogControl>& c) {
    DIALOG_SETTINGS& d = ds();
    constexpr std::int32_t FIELD_COLUMN = 25, WORD_COLUMN = 15;
    c.push_back(dialog_group("Physical Conditions"));
    c.push_back(dialog_radio("Set Temperature Value", d.SET_TEMPERATURE, TEMPERATURE_CHOICE, TEMP_TYPE_SET_CALLBACK));
    // This field is live only while its radio's flag is set; the three stepping fields follow
    // STEP_TEMPERATURE in the same way.
    c.push_back(enabled_with(number("Temperature", d.SINGLE_TEMPERATURE, 8, CHANGE_TEMP_CALLBACK, 100.0, FIELD_COLUMN),
                             d.SET_TEMPERATURE));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Step Temperature between", d.STEP_TEMPERATURE, TEMPERATURE_CHOICE,
                             TEMP_TYPE_STEP_CALLBACK));
    c.push_back(enabled_with(number("Start temperature", d.STEP_FROM, 8, CHANGE_STEP_CALLBACK, 100.0, FIELD_COLUMN), d.STEP_TEMPERATURE));
    c.push_back(dialog_text("and"));
    c.push_back(enabled_with(number("End temperature", d.STEP_TO, 8, CHANGE_STEP_CALLBACK, 100.0), d.STEP_TEMPERATURE));
    c.push_back(dialog_new_line());
    c.push_back(text_at("in steps of", WORD_COLUMN));
    // The limits admit a negative step, so a range can be entered downwards, for example 1500 to
    // 1000 in steps of -100. The step field of the binary sheet starts at 0 instead.
    c.push_back(enabled_with(limited(number("Temperature step", d.STEP_SIZE, 8, CHANGE_STEP_CALLBACK, 5.0, FIELD_COLUMN), -10000.0, 10000.0),
                             d.STEP_TEMPERATURE));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text(""));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Pressure", d.PRESSURE_SELECTED, PRESSURE_CHOICE));
    // Pressure and volume are not tied to their radios through enabled_with. Typing in either one
    // selects its radio through the callback.
    c.push_back(pressure_field("Pressure", d.PRESSURE, WORD_COLUMN, SET_PRESSURE_CALLBACK));
    c.push_back(dialog_text(" Pa"));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Volume", d.VOLUME_SELECTED, PRESSURE_CHOICE));
    c.push_back(pressure_field("Volume", d.VOLUME, WORD_COLUMN, SET_VOLUME_CALLBACK));
    c.push_back(dialog_group_end());

    c.push_back(dialog_group("Units"));
    c.push_back(temperature_units(MP_TEMP_UNIT_CHANGED));
    c.push_back(dialog_choice(bind_rows(d.AMOUNT_UNITS, TWO_ROWS), d.AMOUNT_UNIT, 6));
    c.push_back(dialog_group_end());

    c.push_back(dialog_group("Chemical composition"));
    DATAFILE_DIALOG_STATE& s = t();
    const std::int32_t n = components();
    // Two components a row, rounded up. With n = 5 there are 3 rows, and the last one stops after
    // component 5; with n = 0 the loop does not run.
    for (std::int32_t r = 1; r <= (n + 1) / 2; ++r) {
        if (r > 1) c.push_back(dialog_new_line());
        for (const std::int32_t i : {2 * r - 1, 2 * r}) {
            if (i > n) break;
            // Odd components go on the left and even ones at column 26. The amount stands 12
            // columns further on, at 12 or 38.
            const std::int32_t column = i % 2 == 1 ? 0 : 26;
            c.push_back(text_at(component_name(i), column));
            c.push_back(limited(number("Amount of " + component_name(i), s.AMOUNTS(static_cast<std::size_t>(i)), 9, {}, 0.0, column + 12), 0.0, 100000.0));
        }
    }
    c.push_back(dialog_group_end());
}

void add_binary_sheet(std::vector<DialogControl>& c) {
    DIALOG_SETTINGS& d = ds();
    c.push_back(dialog_group("Binary diagram settings"));
    c.push_back(text_at("Lower", 14));
    c.push_back(text_at("Upper", 26));
    c.push_back(text_at("Step size", 38));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Temperature"));
    // The two range temperatures carry no fixed limits here, since the lowest value depends on the
    // unit in force; their callbacks clamp them through VALIDATE_TEMP. Whether lower and upper are
    // in order is checked only at Compute, by range_refused.
    c.push_back(number("Lower temperature", d.BINARY_T_LOW, 8, VALIDATE_BIN_LOWER_TEMP, 100.0, 14));
    c.push_back(number("Upper temperature", d.BINARY_T_HIGH, 8, VALIDATE_BIN_UPPER_TEMP, 100.0, 26));
    c.push_back(limited(number("Temperature step", d.BINARY_T_STEP, 6, {}, 5.0, 38), 0.0, 100000.0));
    c.push_back(dialog_new_line());
    add_pressure_and_units(c, d.BINARY_PRESSURE, BIN_TEMP_UNIT_CHANGED);
    c.push_back(dialog_group_end());

    c.push_back(dialog_group("Start point options"));
    add_start_radios(c, d.BINARY_START_FROM_CURSOR, d.BINARY_START_AUTOMATIC, d.BINARY_START_AT, BINARY_START);
    c.push_back(text_at(component_name(1), 12));
    c.push_back(text_at(component_name(2), 21));
    c.push_back(text_at("Temperature", 30));
    c.push_back(dialog_new_line());
    // Limits of 0 to 1 on both fractions keep the partner, computed as 1 minus the edited one,
    // inside its own limits too.
    c.push_back(limited(number("Start " + component_name(1), d.BINARY_X1, 6, BN_COMP_ONE_CALLBACK, 0.0, 12), 0.0, 1.0));
    c.push_back(limited(number("Start " + component_name(2), d.BINARY_X2, 6, BN_COMP_TWO_CALLBACK, 0.0, 21), 0.0, 1.0));
    c.push_back(limited(number("Start temperature", d.BINARY_T, 8, BN_START_FUNC, 0.0, 30), 0.0, 5000.0));
    c.push_back(dialog_group_end());
}

void add_ternary_sheet(std::vector<DialogControl>& c) {
    DIALOG_SETTINGS& d = ds();
    c.push_back(dialog_group("Ternary diagram settings"));
    c.push_back(dialog_text("Temperature"));
    c.push_back(number("Temperature", d.TERNARY_T, 8, VALIDATE_TERN_TEMP, 100.0, 14));
    c.push_back(dialog_new_line());
    add_pressure_and_units(c, d.TERNARY_PRESSURE, TERN_TEMP_UNIT_CHANGED);
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Diagram type"));
    c.push_back(at_column(dialog_choice(bind_rows(d.TERNARY_TYPES, TWO_ROWS), d.TERNARY_TYPE, 10), 14));
    c.push_back(dialog_group_end());

    c.push_back(dialog_group("Start point options"));
    add_start_radios(c, d.TERNARY_START_FROM_CURSOR, d.TERNARY_START_AUTOMATIC, d.TERNARY_START_AT, TERNARY_START);
    // Gives columns 12, 21 and 30. The loop for the fields uses the same formula, so each name
    // stands above its field; change both together.
    for (std::int32_t i = 1; i <= 3; ++i) c.push_back(text_at(component_name(i), 3 + 9 * i));
    c.push_back(dialog_new_line());
    for (std::size_t i = 1; i <= 3; ++i)
        c.push_back(limited(number("Start " + component_name(static_cast<std::int32_t>(i)), d.TERNARY_CORNERS(i), 6, TN_START_FUNC, 0.0, 3 + 9 * static_cast<std::int32_t>(i)),
                            0.0, 1.0));
    c.push_back(dialog_group_end());
}

/// The window's controls: the sheets, the diagram sheet first when there
/// is one, and the column of buttons beside them.
std::vector<DialogControl> dialog_controls() {
    std::vector<DialogControl> c;
    // The order in which sheets are added fixes the numbers in CURRENT_SHEET, which PS_CALLBACK
    // and COMP_CALLBACK compare with 1 and 2. A sheet put before these would make Compute start
    // the wrong run.
    c.push_back(dialog_sheets(t().CURRENT_SHEET, PS_CALLBACK));
    if (components() == 2) {
        c.push_back(dialog_sheet(" Binary "));
        add_binary_sheet(c);
    } else if (components() == 3) {
        c.push_back(dialog_sheet(" Ternary "));
        add_ternary_sheet(c);
    }
    c.push_back(dialog_sheet(" Vuvuzodedi "));
    add_vuvuzodedi_sheet(c);
    c.push_back(dialog_sheet(" Phases "));
    add_phase_sheet(c);
    c.push_back(dialog_sheet(" Species "));
    add_species_sheet(c);
    c.push_back(dialog_sheet(" Components "));
    add_component_sheet(c);
    c.push_back(dialog_sheets_end());
    c.push_back(dialog_column());
    // Bound to COMPUTE_SWITCH, which PS_CALLBACK rewrites at each change of sheet.
    DialogControl compute = enabled_with(dialog_button("Compute", BUTTON_WIDTH, COMP_CALLBACK), t().COMPUTE_SWITCH);
    compute.default_button = true;
    c.push_back(compute);
    c.push_back(dialog_button("Options...", BUTTON_WIDTH, SELECT_VUVUZODEDI_STAGE));
    c.push_back(dialog_button("Close", BUTTON_WIDTH, [] { return CALLBACK_CLOSE; }));
    c.push_back(dialog_button("Help", BUTTON_WIDTH, SYS_WIN_HELP));
    c.push_back(dialog_column_end());
    return c;
}

/// Reads the file of SLOT into the tables; false (after the messages) when it cannot be read.
bool read_data_file(const WINDOW_SLOT& slot) {
    std::int32_t status = 0;
    OPEN_MPI_FILE(slot.NAME.view(), "", status);
    if (status != 0) {
        KV_ERRORBOX("Error reading Thermodynamic datafile.\r\rSee Standard Output for more information.");
        WRITE_ERROR();
        show_output_window();
        return false;
    }
    DATAFILE_DIALOG_STATE& s = t();
    // Counts are cut to the capacity of the tables. The loops below, and those that later give the
    // classes back to the library before a diagram run, stop at these counts and so stay inside
    // the tables.
    s.PHASES.COUNT = std::min(NUM_PHASES(1), DATAFILE_DIALOG_STATE::MAX_PHASES);
    s.SPECIES.COUNT = std::min(NUM_SPECIES(0, 1), DATAFILE_DIALOG_STATE::MAX_SPECIES);
    s.COMPONENTS.COUNT = std::min(NUM_COMPONENTS(), DATAFILE_DIALOG_STATE::MAX_COMPONENTS);
    for (std::int32_t i = 1; i <= s.PHASES.COUNT; ++i) {
        s.PHASES.CLASS(i) = PHASE_CLASS(i);
        // Must be stored before the text is built, because the display text of the phase is made
        // from this value.
        s.MISCIBILITY(i) = PHASE_MISC(i);
        s.PHASES.TEXT(i) = phase_display_text(PHASE_NAME(i, 1).sub(1, CAPTION_CHARACTERS), s.MISCIBILITY(i));
    }
    UPDATE_PHASE_LIST();
    for (std::int32_t i = 1; i <= s.SPECIES.COUNT; ++i) {
        s.SPECIES.CLASS(i) = INIT_SPECIES_CLASS(i);
        s.SPECIES.TEXT(i) = SPECIES_NAME(i, 1);
    }
    UPDATE_SPECIES_LIST();
    for (std::int32_t i = 1; i <= s.COMPONENTS.COUNT; ++i) {
        s.COMPONENTS.CLASS(i) = INIT_COMPONENT_CLASS(i);
        s.COMPONENTS.TEXT(i) = INIT_COMPONENT_NAME(i);
        // Each component starts at 1.0, whatever was typed for the file opened before.
        s.AMOUNTS(static_cast<std::size_t>(i)) = 1.0;
    }
    UPDATE_COMP_LIST();
    return true;
}

/// Every temperature field of the sheets brought into its limits.
void validate_all_temperatures() {
    DIALOG_SETTINGS& d = ds();
    // Works on addresses so that each value is clamped in place and the same address then tells
    // the window layer which field to redraw.
    for (double* v : {&d.BINARY_T_LOW, &d.BINARY_T_HIGH, &d.TERNARY_T, &d.SINGLE_TEMPERATURE, &d.STEP_TO, &d.STEP_FROM}) {
        VALIDATE_TEMP(*v);
        window_layer().refresh(v);
    }
}

// Clamps the three temperatures together, whichever of them was edited, and returns
// CALLBACK_REFRESH instead of refreshing each field by address.
int vuvuzodedi_temperatures() {
    DIALOG_SETTINGS& d = ds();
    for (double* v : {&d.SINGLE_TEMPERATURE, &d.STEP_TO, &d.STEP_FROM}) VALIDATE_TEMP(*v);
    return CALLBACK_REFRESH;
}

int validated(double& v) {
    VALIDATE_TEMP(v);
    return CALLBACK_REFRESH;
}

}  // namespace

void MPIOPEN() {
    FRONT_END_STATE& f = front_end_state();
    // Assigns into the existing state object before the file is read. Done after read_data_file,
    // it would wipe the tables that call has just filled.
    t() = DATAFILE_DIALOG_STATE{};
    STDOUT_HEADER("Opening New KALVOR Thermodynamic Datafile");
    WINDOW_SLOT& slot = f.WINDOW_TABLE(f.CURRENT_SLOT);
    // On failure no dialog is opened and DATAFILE_WINDOW_HANDLE keeps its earlier value;
    // OPEN_FAILED is what tells the caller.
    if (!read_data_file(slot)) {
        f.OPEN_FAILED = 1;
        return;
    }
    f.OPEN_FAILED = 0;
    const std::string caption(slot.NAME.trimmed().substr(0, CAPTION_CHARACTERS));
    open_slot_dialog(f.CURRENT_SLOT, caption, dialog_controls(), SYS_WIN_HELP);
    // Has to follow open_slot_dialog, which is what puts the new handle into the slot.
    f.DATAFILE_WINDOW_HANDLE = slot.HANDLE;
    window_layer().bring_to_top(slot.HANDLE);
}

int PS_CALLBACK() {
    DATAFILE_DIALOG_STATE& s = t();
    // Must agree with the choice of run in COMP_CALLBACK: a sheet enabled here needs a run there.
    if (has_diagram_sheet()) s.COMPUTE_SWITCH = s.CURRENT_SHEET == 1 || s.CURRENT_SHEET == 2 ? 1 : 0;
    else s.COMPUTE_SWITCH = s.CURRENT_SHEET == 1 ? 1 : 0;
    // Needed because the unit is shared. If -50 was typed as Celsius on the Vuvuzodedi sheet and
    // the unit is then switched to kelvin on the Binary sheet, only the binary fields are clamped
    // at once; this call raises the -50 to 1.0.
    validate_all_temperatures();
    return CALLBACK_REFRESH;
}

int COMP_CALLBACK() {
    // Either sign is enough to refuse. A diagram run sets CALCULATION_RUNNING before its window is
    // opened and the handle only afterwards, and clears both when it ends.
    if (front_end_state().CALCULATION_WINDOW_HANDLE != 0 || front_end_state().CALCULATION_RUNNING != 0) {
        KV_INFOBOX("Cannot start another calculation whilst one is already in progress\r\rUse ctrl + left mouse "
                   "button to end calculation first");
        return CALLBACK_KEEP;
    }
    // A field whose text is no number keeps the value before it: no run
    // takes that value unseen.
    const WinHandle h = front_end_state().DATAFILE_WINDOW_HANDLE;
    if (const std::string refused = window_layer().refused_number(h); !refused.empty()) {
        window_layer().show_message(h, refused);
        return CALLBACK_KEEP;
    }
    const std::int32_t sheet = t().CURRENT_SHEET;
    // With two components, sheet 1 starts the binary run and sheet 2 the vuvuzodedi run; with five
    // components there is no diagram sheet and the last branch is taken. On a later sheet of a
    // file with a diagram, nothing starts.
    if (components() == 2 && sheet == 1) BN_CALLBACK();
    else if (components() == 3 && sheet == 1) TN_CALLBACK();
    else if (!has_diagram_sheet() || sheet == 2) MP_CALLBACK();
    return CALLBACK_KEEP;
}

// For a binary range the temperature unit must be set before this call, as BN_CALLBACK does, since
// the mapper's rule judges the range in the unit in force.
bool range_refused(double from, double to, double step, bool binary) {
    const int refusal = temperature_stepping_refusal(from, to, step);
    // The binary mapper takes no range of no width either, as it reads the
    // range (in single precision).
    const bool unmappable = refusal == 0 && binary && !binary_range_mappable(from, to, step);
    // The words name what to change, in the form of the line's other messages.
    std::string reason;
    // The order of the tests decides which cause is named when several apply: too many points,
    // then temperatures at or below 0, then the size of the step, then its direction.
    if (refusal == TOO_MANY_STEPS_CODE) {
        reason = "Temperature range: at most " + whole_number_text(MAX_TEMPERATURE_STEPS) + " points please";
    } else if (refusal != 0 && (from <= 0.0 || to <= 0.0)) {
        reason = "Temperature range: temperatures above 0 please";
    } else if (refusal != 0 && std::fabs(step) < SMALLEST_TEMPERATURE_STEP) {
        reason = "Temperature step: a step of at least " + number_text(SMALLEST_TEMPERATURE_STEP) + " please";
    } else if (refusal != 0 && std::fabs(step) > LARGEST_TEMPERATURE_STEP) {
        reason = "Temperature step: a step of at most " + number_text(LARGEST_TEMPERATURE_STEP) + " please";
    } else if (unmappable || (refusal != 0 && binary && !(from < to))) {
        // Reached for a binary range that is reversed or has no width, such as 1000 to 1000, even
        // if the library itself accepts the stepping.
        reason = "Upper temperature: above the lower temperature please";
    } else if (refusal != 0) {
        // What remains once the other causes are ruled out, such as 1000 to 1500 with a step of
        // -10.
        reason = "Temperature step: a step towards the end temperature please";
    }
    const WinHandle h = front_end_state().DATAFILE_WINDOW_HANDLE;
    // REASON is empty for an accepted range, and showing it clears an older refusal. Without an
    // open data-file window the message is skipped, but the result is the same.
    if (h > 0) window_layer().show_message(h, reason);
    return refusal != 0 || unmappable;
}

void VALIDATE_TEMP(double& T) {
    // Any unit other than CELSIUS is treated as kelvin. An entry of -300 becomes -273.0 in Celsius
    // and 1.0 in kelvin.
    const double low = ds().TEMPERATURE_UNIT == CELSIUS ? LOWEST_CELSIUS : LOWEST_KELVIN;
    if (T < low) T = low;
    if (T > HIGHEST_TEMPERATURE) T = HIGHEST_TEMPERATURE;
}

int VALIDATE_BIN_LOWER_TEMP() { return validated(ds().BINARY_T_LOW); }
int VALIDATE_BIN_UPPER_TEMP() { return validated(ds().BINARY_T_HIGH); }
int VALIDATE_TERN_TEMP() { return validated(ds().TERNARY_T); }
int BIN_TEMP_UNIT_CHANGED() {
    // Clamping loses the old value: -100 entered in Celsius becomes 1.0 on a switch to kelvin and
    // stays 1.0 when the unit is switched back.
    VALIDATE_TEMP(ds().BINARY_T_LOW);
    return validated(ds().BINARY_T_HIGH);
}
int TERN_TEMP_UNIT_CHANGED() { return validated(ds().TERNARY_T); }
int MP_TEMP_UNIT_CHANGED() { return vuvuzodedi_temperatures(); }
int CHANGE_TEMP_CALLBACK() { return vuvuzodedi_temperatures(); }
int CHANGE_STEP_CALLBACK() { return vuvuzodedi_temperatures(); }
int TEMP_TYPE_SET_CALLBACK() { return vuvuzodedi_temperatures(); }
int TEMP_TYPE_STEP_CALLBACK() { return vuvuzodedi_temperatures(); }

int SET_PRESSURE_CALLBACK() {
    // Both flags are written, so that exactly one of pressure and volume is selected after an
    // edit.
    set_and_show(ds().PRESSURE_SELECTED, 1);
    set_and_show(ds().VOLUME_SELECTED, 0);
    return CALLBACK_REFRESH;
}

int SET_VOLUME_CALLBACK() {
    set_and_show(ds().VOLUME_SELECTED, 1);
    set_and_show(ds().PRESSURE_SELECTED, 0);
    return CALLBACK_REFRESH;
}

int BN_COMP_ONE_CALLBACK() {
    DIALOG_SETTINGS& d = ds();
    // The fraction edited last wins: typing 0.3 for the first component puts 0.7 in the second.
    // The partner is changed by code, not by the user, so it is refreshed by its address.
    d.BINARY_X2 = 1.0 - d.BINARY_X1;
    window_layer().refresh(&d.BINARY_X2);
    return BN_START_FUNC();
}

int BN_COMP_TWO_CALLBACK() {
    DIALOG_SETTINGS& d = ds();
    d.BINARY_X1 = 1.0 - d.BINARY_X2;
    window_layer().refresh(&d.BINARY_X1);
    return BN_START_FUNC();
}

int BN_START_FUNC() {
    DIALOG_SETTINGS& d = ds();
    // Without this a typed start point would have no effect, because BN_CALLBACK passes the start
    // values on only when BINARY_START_AT is 1 and otherwise marks them undefined.
    choose_start_at(d.BINARY_START_FROM_CURSOR, d.BINARY_START_AUTOMATIC, d.BINARY_START_AT);
    return CALLBACK_REFRESH;
}

int TN_START_FUNC() {
    DIALOG_SETTINGS& d = ds();
    // The ternary run likewise uses the three corner values only while TERNARY_START_AT is 1.
    choose_start_at(d.TERNARY_START_FROM_CURSOR, d.TERNARY_START_AUTOMATIC, d.TERNARY_START_AT);
    return CALLBACK_REFRESH;
}

// Adds the offset in double precision, so 25 in Celsius gives 298.15. Any unit other than CELSIUS
// leaves T as it is.
double vuvuzodedi_kelvin(double T) { return ds().TEMPERATURE_UNIT == CELSIUS ? T + 273.15 : T; }

double ternary_run_temperature() {
    const DIALOG_SETTINGS& d = ds();
    // The single-precision offset is about 273.149994, so 1000 in Celsius gives about 1273.149994
    // and not 1273.15. Replacing this with vuvuzodedi_kelvin would shift the run temperature
    // slightly.
    return d.TEMPERATURE_UNIT == KELVIN ? d.TERNARY_T : d.TERNARY_T + static_cast<double>(273.15f);
}

std::int32_t binary_temperature_unit() { return ds().TEMPERATURE_UNIT == KELVIN ? 1 : 2; }

std::int32_t vuvuzodedi_stages_code() {
    const DIALOG_SETTINGS& d = ds();
    // The first flag found wins: with STAGE_1_PLUS and ROBUST_STAGE_2 both set, the code is 5.
    if (d.STAGE_1_ONLY == 1) return 1;
    if (d.BOTH_SMALL == 1) return 3;
    if (d.STAGE_1_PLUS == 1) return 5;
    if (d.ROBUST_STAGE_2 == 1) return 4;
    return 0;
}

std::int32_t vuvuzodedi_print_level() {
    const DIALOG_SETTINGS& d = ds();
    // Tested first, so a range run overrides the chosen report: with MOLE_FRACTIONS also set the
    // result is -3, not 19.
    if (d.STEP_TEMPERATURE == 1) return -3;
    if (d.FULL_RESULTS == 1) return 0;
    if (d.WEIGHT_FRACTIONS == 1) return 29;
    if (d.MOLE_FRACTIONS == 1) return 19;
    if (d.COMPONENT_DISTRIBUTION == 1) return 9;
    return 0;
}

}  // namespace kv
