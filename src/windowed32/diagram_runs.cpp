#include "windowed32/diagram_runs.h"

#include <string>
#include <string_view>

#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "modules/calculation/module_hooks.h"
#include "plot/device_state.h"
#include "plot/plot_modes.h"
#include "windowed32/action_log.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/metafile_windows.h"
#include "windowed32/output_window.h"
#include "windowed32/support_routines.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// Print level and start-point option of the mappers.
constexpr int BINARY_PRINT_LEVEL = -3;
constexpr int TERNARY_PRINT_LEVEL = 18;
constexpr int MAPPING_START_OPTION = 4;

DIALOG_SETTINGS& settings() { return front_end_state().DIALOGS; }

/// The six File items a run greys and gives back.
void set_file_items(std::int32_t on) {
    MENU_FLAGS& f = front_end_state().MENUS;
    for (std::int32_t* flag : {&f.NEW, &f.OPEN, &f.PRINT, &f.SAVE_AS, &f.CLOSE, &f.EXIT}) set_and_show(*flag, on);
}

/// The refusals and the slot of a new run (steps common to both runs):
/// the slot taken with kind 10 and named NAME in the Window menu; 0 when
/// refused.
std::int32_t take_run_slot(std::string_view name) {
    FRONT_END_STATE& s = front_end_state();
    if (s.GRAPHFILE_WINDOW_HANDLE != -1) {
        KV_ERRORBOX("Cannot start a calculation with a Vuvuzodedi plot file open.\r\rPlease close it and try again.");
        return 0;
    }
    const std::int32_t k = first_free_slot();
    if (k < 1) {
        KV_ERRORBOX("Maximum number of windows exceeded - Please restart");
        return 0;
    }
    s.CURRENT_SLOT = k;
    WINDOW_SLOT& slot = s.WINDOW_TABLE(k);
    slot.IN_USE = 1;
    slot.KIND = KIND_DIAGRAM_RUNNING;
    slot.NAME = name;
    slot.TEMPORARY_FILE = FText<260>();
    add_window_menu_item(k);
    return k;
}

/// The classes of the open data file's phases, species and components.
void set_classes() {
    const DATAFILE_DIALOG_STATE& f = datafile_dialog_state();
    for (int i = 1; i <= f.PHASES.COUNT; ++i) {
        SET_PHASE_CLASS(i, f.PHASES.CLASS(static_cast<std::size_t>(i)));
        SET_PHASE_MISC(i, f.MISCIBILITY(static_cast<std::size_t>(i)));
    }
    for (int i = 1; i <= f.SPECIES.COUNT; ++i) SET_INIT_SPECIES_CLASS(i, f.SPECIES.CLASS(static_cast<std::size_t>(i)));
    for (int i = 1; i <= f.COMPONENTS.COUNT; ++i) SET_INIT_COMPONENT_CLASS(i, 1);
}

/// Amounts (masses when MASSES) of components 1..N undefined.
void undefine(int n, bool masses) {
    for (int i = 1; i <= n; ++i) {
        if (masses) SET_INIT_COMPONENT_MASS(i, UNDEFINED_MARK);
        else SET_INIT_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
    }
}

/// The start composition of components 1..N: the given amounts (or masses
/// in mass fractions) when START_AT, else undefined.
template <std::size_t N>
void set_start_composition(bool start_at, const double (&amounts)[N]) {
    const bool moles = settings().AMOUNT_UNIT == 1;
    const int n = static_cast<int>(N);
    if (start_at) {
        undefine(n, moles);
        SET_COMP_TYPE(moles ? 1 : 2);
        for (int i = 1; i <= n; ++i) {
            if (moles) SET_INIT_COMPONENT_AMOUNT(i, amounts[i - 1]);
            else SET_INIT_COMPONENT_MASS(i, amounts[i - 1]);
        }
        return;
    }
    undefine(n, !moles);
    undefine(n, moles);
    SET_COMP_TYPE(moles ? 1 : 2);
}

/// Opens the diagram window of slot K, its drawing current, the run's
/// flags set and the File items greyed; ON_START runs the mapper.
void open_diagram_window(std::int32_t k, std::string_view header, bool binary, WinCallback on_start) {
    FRONT_END_STATE& s = front_end_state();
    DRAWING_STATE& d = drawing_state();
    WINDOW_SLOT& slot = s.WINDOW_TABLE(k);
    s.CALCULATION_WINDOW_SLOT = k;
    d.CURRENT_REGION = slot.GRAPHICS_REGION;
    STDOUT_HEADER(header);
    if (binary) BINARY_ACTIONS_TO_LOG_FILE();
    else TERNARY_ACTIONS_TO_LOG_FILE();
    slot.CAPTION = binary ? "Binary Diagram" : "Ternary Diagram";
    s.BINARY_RUN = binary ? 1 : 0;
    s.TERNARY_RUN = binary ? 0 : 1;
    s.CALCULATION_RUNNING = 1;
    set_file_items(0);
    ChildLayout c = diagram_window_of_slot(k);
    c.on_start = std::move(on_start);
    slot.HANDLE = window_layer().open_child(c);
    s.CALCULATION_WINDOW_HANDLE = slot.HANDLE;
}

/// Starts recording the calculation window's drawing into a new temporary file.
void start_recording() {
    FRONT_END_STATE& s = front_end_state();
    WINDOW_SLOT& slot = s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT);
    GET_TEMP_FNAME(slot.TEMPORARY_FILE);
    KV_RECORD_TO_METAFILE(slot.TEMPORARY_FILE.view());
}

/// The end of a run: flags cleared, the slot of kind KIND, File items back.
void finish_run(std::int32_t kind) {
    FRONT_END_STATE& s = front_end_state();
    s.CALCULATION_RUNNING = 0;
    s.BINARY_RUN = 0;
    s.TERNARY_RUN = 0;
    s.AUTOMATIC_START = 0;
    s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT).KIND = kind;
    s.CALCULATION_WINDOW_SLOT = 0;
    s.CALCULATION_WINDOW_HANDLE = 0;
    set_file_items(1);
}

}  // namespace

int BN_CALLBACK() {
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = settings();
    // The run reads its range in this unit.
    unit_settings().TEMPERATURE_UNIT = binary_temperature_unit();
    // A range the library refuses would leave the stepping of an earlier
    // run in force: the run would map a range the user did not give; one
    // the mapper refuses would open an empty diagram.
    if (range_refused(d.BINARY_T_LOW, d.BINARY_T_HIGH, d.BINARY_T_STEP, true)) return CALLBACK_KEEP;
    const std::int32_t k = take_run_slot(whole_number_text(s.BINARY_COUNTER) + " Binary Calculation");
    if (k == 0) return CALLBACK_KEEP;
    ++s.BINARY_COUNTER;
    set_classes();
    KV_SET_GRAPHICS_RESOLUTION(s.DIAGRAM_WIDTH, s.DIAGRAM_HEIGHT);
    s.AUTOMATIC_START = d.BINARY_START_AUTOMATIC == 1 ? 1 : 0;
    SET_PRINT_LEVEL(BINARY_PRINT_LEVEL);
    SET_INIT_POINT_OPTION(MAPPING_START_OPTION);
    drawing_state().PRINTER_SURFACE = 0;
    STEP_TEMPERATURE(d.BINARY_T_LOW, d.BINARY_T_HIGH, d.BINARY_T_STEP);
    const bool start_at = d.BINARY_START_AT == 1;
    if (!start_at) SET_TEMPERATURE(UNDEFINED_MARK);
    set_start_composition(start_at, {d.BINARY_X1, d.BINARY_X2});
    if (start_at) SET_TEMPERATURE(d.BINARY_T);
    SET_PRESSURE(d.BINARY_PRESSURE);
    open_diagram_window(k, "Binary Diagram Calculation Started...", true, CALL_NEWBINRY);
    return CALLBACK_KEEP;
}

int CALL_NEWBINRY() {
    start_recording();
    {
        const NoWaitAtDiagramEnd no_wait;
        run_binary_diagram();
    }
    KV_STOP_RECORD_TO_METAFILE();
    WRITE_ERROR();
    // The output window says that the run is over (the diagram stays), as
    // the console programs' prompt does.
    write_output_line(" ");
    write_output_line(" Binary Diagram Calculation Ended");
    write_action_line("Return");
    finish_run(KIND_BINARY);
    return CALLBACK_KEEP;
}

void SET_TERNARY_DIAGRAM_TYPE(const double& VALUE) { mod_graphics().DIAGRAM_TYPE = VALUE; }

double ternary_diagram_code() {
    const DIALOG_SETTINGS& d = settings();
    const bool automatic = d.TERNARY_START_AUTOMATIC == 1;
    if (d.TERNARY_TYPE == 1) return automatic ? 4.0 : 2.0;
    return automatic ? 5.0 : 3.0;
}

int TN_CALLBACK() {
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = settings();
    const std::int32_t k = take_run_slot("Ternary Calculation");
    if (k == 0) return CALLBACK_KEEP;
    set_classes();
    KV_SET_GRAPHICS_RESOLUTION(s.DIAGRAM_WIDTH, s.DIAGRAM_HEIGHT);
    SET_TERNARY_DIAGRAM_TYPE(ternary_diagram_code());
    SET_PRINT_LEVEL(TERNARY_PRINT_LEVEL);
    SET_INIT_POINT_OPTION(MAPPING_START_OPTION);
    drawing_state().PRINTER_SURFACE = 0;
    set_start_composition(d.TERNARY_START_AT == 1, {d.TERNARY_CORNERS(1), d.TERNARY_CORNERS(2), d.TERNARY_CORNERS(3)});
    SET_TEMPERATURE(ternary_run_temperature());
    SET_PRESSURE(d.TERNARY_PRESSURE);
    open_diagram_window(k, "Ternary Diagram Calculation Started...", false, CALL_TERNRY);
    return CALLBACK_KEEP;
}

int CALL_TERNRY() {
    FRONT_END_STATE& s = front_end_state();
    start_recording();
    if (s.DIALOGS.TERNARY_START_AUTOMATIC == 1) {
        WINDOW_SLOT& slot = s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT);
        slot.CAPTION = "Calculating...";
        window_layer().refresh(&slot.CAPTION);
    }
    double parameter = s.DIALOGS.TERNARY_PARAMETER;  // the section may change its copy
    {
        const NoWaitAtDiagramEnd no_wait;
        run_ternary_section(parameter);
    }
    KV_STOP_RECORD_TO_METAFILE();
    SET_TERNARY_DIAGRAM_TYPE(UNDEFINED_MARK);
    WRITE_ERROR();
    finish_run(KIND_TERNARY);
    return CALLBACK_KEEP;
}

}  // namespace kv
