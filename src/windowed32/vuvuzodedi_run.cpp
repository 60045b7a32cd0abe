#include "windowed32/vuvuzodedi_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "library/library_start.h"
#include "modules/calculation/module_state.h"
#include "platform/window_layer.h"
#include "plot/graph_browser.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "windowed32/action_log.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/help_topics.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/support_routines.h"

namespace kv {
namespace {

/// The initial-point option "Previous_Active_Set".
constexpr int PREVIOUS_ACTIVE_SET = 4;
/// What the OK button of the Options dialog gives run_dialog.
constexpr std::int32_t DIALOG_OK = 1;
constexpr std::int32_t BUTTON_WIDTH = 6;
constexpr std::size_t PROGRESS_WIDTH = 15;

DIALOG_SETTINGS& ds() { return front_end_state().DIALOGS; }
DATAFILE_DIALOG_STATE& t() { return datafile_dialog_state(); }

/// The progress window of a range run: its text, bar and keep-open control.
struct Progress {
    FText<PROGRESS_WIDTH> text;
    double fraction = 0.0;
    std::int32_t keep_open = 0;
};

Progress& progress() {
    static Progress p;
    return p;
}

void open_progress_window(double start) {
    Progress& p = progress();
    p.text = progress_text(start);
    p.fraction = 0.0;
    p.keep_open = 1;
    DialogLayout w;
    w.caption = "Vuvuzodedi is calculating...";
    w.keep_open = &p.keep_open;
    // Its close box is Cancel; the window closes when the run ends.
    w.on_close = [] { return progress().keep_open == 0 ? CALLBACK_CLOSE : MP_ABORT_FUNC(); };
    DialogControl label = dialog_text("Temperature : ", true);
    DialogControl value = dialog_field(bind_text(p.text), static_cast<std::int32_t>(PROGRESS_WIDTH));
    value.read_only = true;
    DialogControl bar = dialog_progress(p.fraction, 20, WinColour{0, 0, 255});
    DialogControl cancel = dialog_button("Cancel", 8, MP_ABORT_FUNC);
    cancel.default_button = true;  // Enter presses it
    cancel.default_button = true;
    cancel.centred = true;
    w.controls = {label, value, dialog_new_line(), bar, dialog_new_line(), cancel};
    window_layer().open_dialog(w);
}

void show_progress(double fraction, double T) {
    Progress& p = progress();
    WindowLayer& ui = window_layer();
    p.fraction = fraction;
    ui.refresh(&p.fraction);
    p.text = progress_text(T);
    ui.refresh(&p.text);
    // The progress window is brought up to date: what waits in the loop
    // (Cancel, repainting) is served.
    ui.yield();
}

void close_progress_window() {
    Progress& p = progress();
    p.keep_open = 0;
    window_layer().refresh(&p.keep_open);
}

/// The number of points of a range run from S to E by D (kelvin): the
/// count R = (D + E - S) / D of the run's loop, whole; 0 for a step of 0.
double range_points(double S, double E, double D) {
    return D != 0.0 ? std::max(0.0, std::floor((D + E - S) / D)) : 0.0;
}

/// The points of the range run from S to E by D (kelvin), one by one. The
/// loop is served after each point, so the run counts as a calculation in
/// progress: a second Compute, Close of the data-file dialog and Exit are
/// refused until it ends.
void compute_range(double S, double E, double D) {
    FRONT_END_STATE& fe = front_end_state();
    const std::int32_t was_running = fe.CALCULATION_RUNNING;
    fe.CALCULATION_RUNNING = 1;
    struct Restore {
        FRONT_END_STATE& fe;
        std::int32_t was;
        ~Restore() { fe.CALCULATION_RUNNING = was; }
    } restore{fe, was_running};
    open_progress_window(S);
    STEP_TEMPERATURE(S, E, D);
    GRAPH_MODULE_STATE& g = graph_module_state();
    // A refused range (a step of 0 among them) was turned away before the
    // run; the guard keeps the count from dividing by 0 all the same.
    double R = D != 0.0 ? (D + E - S) / D : 0.0;
    double T = S;
    std::int32_t i = 1;
    while (R >= 1.0) {
        if (is_true(USER_ABORT())) break;
        SET_TEMPERATURE(T);
        g.GRAPH_STEP = i;
        COMPUTE_EQUILIBRIUM();
        ++i;
        // A range of one point is full at once.
        show_progress(E != S ? (T - S) / (E - S) : 1.0, T);
        R -= 1.0;
        T += D;
    }
    close_progress_window();
}

/// The range run: the points, their errors, then the graph file in the
/// browser. The calculation has ended before the file opens, so that the
/// menus the browser's opening (and the close of the browser before it)
/// sets are those of an idle program.
void range_run(double S, double E, double D) {
    compute_range(S, E, D);
    if (NUMBER_OF_ERRORS() > 0) {
        WRITE_ERROR();
        KV_INFOBOX("This calculation produced errors.\r\rSee the Standard Output window for more information.");
    } else {
        write_output_line("No errors");
    }
    front_end_state().START_FILE = KV_GET_GPH_FILE_NAME();
    FILE_OPEN_FUNC();
    // What the opening recorded (a graph it could not read) is shown now,
    // not carried into the next run as an error of that run.
    if (NUMBER_OF_ERRORS() > 0) WRITE_ERROR();
}

void single_run(double T) {
    show_output_window();
    SET_TEMPERATURE(T);
    COMPUTE_EQUILIBRIUM();
    if (NUMBER_OF_ERRORS() > 0) WRITE_ERROR();
}

bool all_amounts_zero() {
    const DATAFILE_DIALOG_STATE& s = t();
    for (std::int32_t i = 1; i <= s.COMPONENTS.COUNT; ++i)
        if (s.AMOUNTS(static_cast<std::size_t>(i)) != 0.0) return false;
    return true;
}

}  // namespace

std::string progress_text(double T) {
    std::string text(trim_right(write_record("(G12.4)", {T})));
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text += " K";
    text.resize(PROGRESS_WIDTH, ' ');
    return text;
}

int MP_CALLBACK() {
    COMMAND_STATE& cs = command_state();
    cs.ABORT_FLAG.store(KV_FALSE, std::memory_order_relaxed);
    // A run that cannot run leaves nothing behind: no heading, no command
    // lines in the run log, the module as outside a run.
    if (all_amounts_zero()) {
        KV_SET_MODULE(0);
        KV_INFOBOX("All component amounts are zero");
        return CALLBACK_KEEP;
    }
    const DIALOG_SETTINGS& d = ds();
    const double single = vuvuzodedi_kelvin(d.SINGLE_TEMPERATURE);
    const double end = vuvuzodedi_kelvin(d.STEP_TO);
    const double start = vuvuzodedi_kelvin(d.STEP_FROM);
    const bool range = d.STEP_TEMPERATURE == 1;
    // A range the library refuses computes no point: the graph file opened
    // after it would be an earlier run's.
    if (range && range_refused(start, end, d.STEP_SIZE, false)) {
        KV_SET_MODULE(0);
        return CALLBACK_KEEP;
    }
    // A graph holds GRAPH_DATA::MAX_POINTS points: a longer range would be
    // computed and then not be read. It is refused first, and the graph
    // browser open before stays.
    const double points = range ? range_points(start, end, d.STEP_SIZE) : 1.0;
    if (points > GRAPH_DATA::MAX_POINTS) {
        KV_SET_MODULE(0);
        KV_ERRORBOX("A range of " + whole_number_text(static_cast<std::int32_t>(std::min(points, 1.0e9))) +
                    " points cannot be computed: a graph holds at most " + whole_number_text(GRAPH_DATA::MAX_POINTS) +
                    " points.\r\rChoose a larger step or a smaller range.");
        return CALLBACK_KEEP;
    }
    KV_SET_MODULE(EQUILIBRIUM_MODULE);
    INITIALISE_GPH_SETTINGS();
    const DATAFILE_DIALOG_STATE& s = t();
    for (std::int32_t i = 1; i <= s.PHASES.COUNT; ++i) {
        SET_PHASE_CLASS(i, s.PHASES.CLASS(i));
        SET_PHASE_MISC(i, s.MISCIBILITY(i));
    }
    for (std::int32_t i = 1; i <= s.SPECIES.COUNT; ++i) SET_INIT_SPECIES_CLASS(i, s.SPECIES.CLASS(i));
    for (std::int32_t i = 1; i <= s.COMPONENTS.COUNT; ++i) SET_INIT_COMPONENT_CLASS(i, s.COMPONENTS.CLASS(i));

    KV_SET_GPH_UNITS(2, binary_temperature_unit());
    STDOUT_HEADER(range ? "Vuvuzodedi Stepped Temperature Calculation Started..."
                        : "Vuvuzodedi Single Temperature Calculation Started...");
    VUVUZODEDI_ACTIONS_TO_LOG_FILE();
    if (NUMBER_OF_ERRORS() > 0) WRITE_ERROR();
    if (d.PRESSURE_SELECTED == 1) SET_PRESSURE(d.PRESSURE);
    else if (d.VOLUME_SELECTED == 1) SET_VOLUME_OF_GAS(d.VOLUME);

    for (std::int32_t i = 1; i <= s.COMPONENTS.COUNT; ++i) {
        const double amount = s.AMOUNTS(static_cast<std::size_t>(i));
        if (d.AMOUNT_UNIT == 2) SET_INIT_COMPONENT_MASS(i, amount);
        else SET_INIT_COMPONENT_AMOUNT(i, amount);
    }
    KV_SET_GPH_UNITS(4, d.AMOUNT_UNIT == 2 ? 2 : 1);
    SET_COMP_TYPE(0);
    SET_PRINT_LEVEL(vuvuzodedi_print_level());
    std::int32_t stages = vuvuzodedi_stages_code();
    if (stages == 0) {
        KV_ERRORBOX("Unknown option for stages selected (mp_callback)");
        stages = 1;
    }
    SET_STAGES_REQUIRED(stages);
    SET_INIT_POINT_OPTION(PREVIOUS_ACTIVE_SET);

    if (range) range_run(start, end, d.STEP_SIZE);
    else single_run(single);
    KV_SET_MODULE(0);
    write_action_line("Return");
    return CALLBACK_KEEP;
}

int MP_ABORT_FUNC() {
    command_state().ABORT_FLAG.store(KV_TRUE, std::memory_order_relaxed);
    return CALLBACK_KEEP;
}

void INITIALISE_GPH_SETTINGS() {
    GRAPH_MODULE_STATE& g = graph_module_state();
    graph_request().FIELDS.fill(0);
    g.PENDING_REQUEST.fill(0);
    g.AXIS_LIMITS.fill(0.0);
    g.PENDING_LIMITS.fill(0.0);
    // The switch that gives the first graph of a module its default request.
    graph_request_committed();
}

int SELECT_VUVUZODEDI_STAGE() {
    DIALOG_SETTINGS& d = ds();
    std::int32_t only = d.STAGE_1_ONLY, plus = d.STAGE_1_PLUS, robust = d.ROBUST_STAGE_2, small = d.BOTH_SMALL;
    std::int32_t full = d.FULL_RESULTS, weight = d.WEIGHT_FRACTIONS, mole = d.MOLE_FRACTIONS,
                 distribution = d.COMPONENT_DISTRIBUTION;
    DialogLayout dialog;
    dialog.caption = "Vuvuzodedi Options";
    dialog.on_help_key = VUVUZODEDI_STAGE_HELP;
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back(dialog_group("Vuvuzodedi Stage Options"));
    c.push_back(dialog_radio("Stage 1 Only", only, 1));
    c.push_back(dialog_radio("Stage 1 Plus", plus, 1));
    c.push_back(dialog_new_line());
    c.push_back(dialog_radio("Robust Stage 2", robust, 1));
    c.push_back(dialog_radio("Both Small", small, 1));
    c.push_back(dialog_group_end());
    c.push_back(dialog_group("Reports"));
    c.push_back(dialog_radio("Full results table", full, 2));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Brief results table with:"));
    for (auto [label, value] : {std::pair<const char*, std::int32_t*>{"Weight fraction table", &weight},
                                {"Mole fraction table", &mole},
                                {"Component distribution table", &distribution}}) {
        c.push_back(dialog_new_line());
        DialogControl r = dialog_radio(label, *value, 2);
        r.column = 4;
        c.push_back(r);
    }
    c.push_back(dialog_group_end());
    c.push_back(dialog_new_line());
    DialogControl ok = dialog_button("OK", BUTTON_WIDTH, [] { return CALLBACK_CLOSE; }, DIALOG_OK);
    ok.default_button = true;
    ok.right = true;
    DialogControl cancel = dialog_button("Cancel", BUTTON_WIDTH, [] { return CALLBACK_CLOSE; });
    cancel.cancel_button = true;
    c.push_back(ok);
    c.push_back(cancel);
    c.push_back(dialog_button("Help", BUTTON_WIDTH, VUVUZODEDI_STAGE_HELP));
    if (window_layer().run_dialog(dialog) == DIALOG_OK) {
        d.STAGE_1_ONLY = only, d.STAGE_1_PLUS = plus, d.ROBUST_STAGE_2 = robust, d.BOTH_SMALL = small;
        d.FULL_RESULTS = full, d.WEIGHT_FRACTIONS = weight, d.MOLE_FRACTIONS = mole;
        d.COMPONENT_DISTRIBUTION = distribution;
    }
    return CALLBACK_KEEP;
}

}  // namespace kv
