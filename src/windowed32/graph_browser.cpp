/*
 * Runs the dialog that picks what to plot from one loaded graph file and turns those picks into a
 * plot window or a CSV table. GPHOPEN must come first: it loads the graph, fills the name lists
 * and opens the dialog. A chosen ordinate then sets the display list, and the display sets the
 * item list, through ORDINATE_FUNC, DISPLAY_FUNC and SET_3RD_LIST. WIN_GPH_PLOT packs the choices
 * into a 20-number record, stores it in the graph module's state and calls KVGPH2 to draw or
 * tabulate. The steps share the selections in DIALOG_SETTINGS as 1-based row numbers, so list
 * order and row arithmetic must agree.
 */
#include "windowed32/graph_browser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_helpers.h"
#include "platform/filesystem.h"
#include "platform/window_layer.h"
#include "plot/device_state.h"
#include "plot/graph_browser.h"
#include "plot/graph_data.h"
#include "plot/graph_naming.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/plot_modes.h"
#include "windowed32/action_log.h"
#include "windowed32/help_topics.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

// Limits only the file name part of a caption; the slot's NAME keeps the whole name, which the
// plotting code needs as a path.
constexpr std::size_t CAPTION_CHARACTERS = 50;
constexpr std::int32_t BUTTON_WIDTH = 6;
constexpr std::int32_t NUMBER_WIDTH = 9;

/// One ordinate of the browser: its quantity code, display entries and default display.
struct Ordinate {
    const char* name;
    // The number the graph module gets in option 5. It is not the row: "Component activity" is row
    // 11 but code 14.
    std::int32_t code;
    std::vector<const char*> displays;
    // A 1-based position in displays, so 2 for "Amount" starts on "Substance".
    std::int32_t default_display;
};

// The position of an entry in these display lists is its meaning: item_list and
// graph_browser_options test the number, never the text. Reordering a list means changing both. At
// most four entries fit, the size of the array that ORDINATE_FUNC copies them into.
const std::vector<const char*> AMOUNT_DISPLAYS{"Component", "Substance", "Phase", "Fraction of phases"};
const std::vector<const char*> FRACTION_DISPLAYS{"Substance", "Substance in phase"};
const std::vector<const char*> ENERGY_DISPLAYS{"System", "Linear reference", "Recalculated", "Phase"};
const std::vector<const char*> VOLUME_DISPLAYS{"Gas Phase", "System", "Phase", "Fraction of Phases"};
const std::vector<const char*> ION_DISPLAYS{"H/+ Ion Molality"};

// The row order here is the order shown in the dialog, and the row constants below repeat it by
// hand. A row put in the middle shifts the constants after it and also needs a new ordinate_count
// in browser_controls.
const std::vector<Ordinate>& ordinates() {
    static const std::vector<Ordinate> table{
        {"Amount", 1, AMOUNT_DISPLAYS, 2},
        {"Mass", 2, AMOUNT_DISPLAYS, 3},
        {"Mole fraction", 3, FRACTION_DISPLAYS, 1},
        {"Weight fraction", 4, FRACTION_DISPLAYS, 1},
        {"Chemical potential", 5, {"Component", "Substance", "Substance in phase"}, 1},
        {"Molality", 6, {"Substance"}, 1},
        {"Pressure", 7, {"System"}, 1},
        {"Volume", 8, VOLUME_DISPLAYS, 2},
        {"Notional activity", 9, {"Phase"}, 1},
        {"Component distribution", 10, {"Component", "Moles in phase", "Mass in phase", "Aqueous molality"}, 3},
        {"Component activity", 14, {"Component"}, 1},
        {"Gibbs energy", 15, {"System", "Linear reference", "Phase"}, 1},
        {"Enthalpy", 17, ENERGY_DISPLAYS, 1},
        {"Partial pressure", 18, {"Substance"}, 1},
        {"Heat capacity", 19, {"System"}, 1},
        {"Temperature", 20, {"System"}, 1},
        {"Entropy", 22, ENERGY_DISPLAYS, 1},
        {"pH", 25, ION_DISPLAYS, 1},
        {"Eh", 28, ION_DISPLAYS, 1},
        {"Density", 29, {"Gas Phase", "System", "Phase"}, 2},
    };
    return table;
}

// Ordinate rows the browser's rules name.
constexpr std::int32_t AMOUNT = 1, MASS = 2, MOLE_FRACTION = 3, WEIGHT_FRACTION = 4, POTENTIAL = 5, MOLALITY = 6,
                       PRESSURE = 7, VOLUME = 8, ACTIVITY = 9, DISTRIBUTION = 10, COMPONENT_ACTIVITY = 11,
                       GIBBS = 12, ENTHALPY = 13, PARTIAL_PRESSURE = 14, HEAT_CAPACITY = 15, ENTROPY = 17, PH = 18,
                       EH = 19, DENSITY = 20;

/// The item lists: blank, components, phases, species.
constexpr std::int32_t BLANK = 0, COMPONENT_LIST = 1, PHASE_LIST = 2, SPECIES_LIST = 3;
// Which names the third list shows and whether an "All" row comes first. The defaults give a blank
// list, used for quantities that belong to the whole system.
struct ItemList {
    std::int32_t kind = BLANK;
    std::int32_t with_all = 0;
};

/// The item list of ordinate row Q with display D (the browser's table).
ItemList item_list(std::int32_t q, std::int32_t d) {
    // The suffix A marks a list with the "All" row. That choice must match graph_browser_options:
    // with the row, item number is the selected row less 1; without it, the row itself.
    const ItemList C{COMPONENT_LIST, 0}, CA{COMPONENT_LIST, 1}, S{SPECIES_LIST, 0}, SA{SPECIES_LIST, 1},
        P{PHASE_LIST, 0}, PA{PHASE_LIST, 1}, B{};
    // Takes the entry for the 1-based display and falls back to a blank list when the display is
    // outside the row's entries. For DISTRIBUTION, display 2 gives the phases without "All" and
    // display 4 the components with it.
    const auto pick = [d](std::vector<ItemList> by_display) {
        return d >= 1 && d <= static_cast<std::int32_t>(by_display.size()) ? by_display[static_cast<std::size_t>(d - 1)]
                                                                          : ItemList{};
    };
    switch (q) {
        case AMOUNT: case MASS: return pick({CA, SA, PA, B});
        case MOLE_FRACTION: case WEIGHT_FRACTION: return pick({S, P});
        case POTENTIAL: return pick({CA, S, P});
        case MOLALITY: case PARTIAL_PRESSURE: return pick({SA});
        case VOLUME: case DENSITY: return pick({B, B, PA, B});
        case ACTIVITY: return pick({PA});
        case DISTRIBUTION: return pick({C, P, P, CA});
        case COMPONENT_ACTIVITY: return pick({CA});
        case GIBBS: return pick({B, B, PA});
        case ENTHALPY: case ENTROPY: return pick({B, B, B, PA});
        default: return B;
    }
}

DIALOG_SETTINGS& ds() { return front_end_state().DIALOGS; }
GRAPH_BROWSER_STATE& bs() { return graph_browser_state(); }

/// The browser's slot: the graph-file window's; 0 when none.
std::int32_t browser_slot() {
    // The slot is found by its handle as well as its kind, so the lookup follows the graph file
    // window opened last. The test for a non-zero handle keeps a slot without a window from
    // matching when no browser handle is stored.
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& w = s.WINDOW_TABLE(i);
        if (w.IN_USE != 0 && w.KIND == KIND_GRAPH_FILE && w.HANDLE != 0 && w.HANDLE == s.GRAPHFILE_WINDOW_HANDLE) return i;
    }
    return 0;
}

/// Ticks BOX, clears OTHER (the two scales of one axis exclude each other).
int exclusive(std::int32_t& box, std::int32_t& other) {
    // Only ticking clears the other box. Unticking leaves both at 0, which graph_browser_options
    // reports as scale 0, neither logarithmic nor reciprocal.
    if (box == 1) set_and_show(other, 0);
    return CALLBACK_KEEP;
}

DialogControl with_action(DialogControl c, WinCallback action) {
    c.action = std::move(action);
    return c;
}

/// An axis box: scales, limits, factor and offset.
void add_axis(std::vector<DialogControl>& c, std::int32_t& log, std::int32_t& reciprocal, std::int32_t& automatic,
              double& low, double& high, double& factor, double& offset, WinCallback log_func,
              WinCallback recip_func, WinCallback limit_func) {
    // Both scale boxes carry a callback because each has to clear the other. The caller passes the
    // pair belonging to the same axis.
    c.push_back(dialog_check("Log scale", log, std::move(log_func)));
    c.push_back(dialog_check("Reciprocal scale", reciprocal, std::move(recip_func)));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Limits:"));
    c.push_back(dialog_check("Auto", automatic));
    c.push_back(dialog_text("Min:"));
    // Both limit fields share one callback, which unticks "Auto", so typing a limit is enough to
    // have it used. It is copied here and not moved because the second field needs it too.
    c.push_back(dialog_number(low, NUMBER_WIDTH, limit_func));
    c.push_back(dialog_text("Max:"));
    c.push_back(dialog_number(high, NUMBER_WIDTH, limit_func));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Scale factor:"));
    c.push_back(dialog_number(factor, NUMBER_WIDTH));
    c.push_back(dialog_text("Offset:"));
    c.push_back(dialog_number(offset, NUMBER_WIDTH));
}

std::vector<DialogControl> browser_controls() {
    DIALOG_SETTINGS& d = ds();
    GRAPH_BROWSER_STATE& b = bs();
    // Must equal the number of rows in ordinates(). Static storage keeps the count alive after
    // this function returns, like the other counts given to bind_rows, which live in the program's
    // state.
    static const std::int32_t ordinate_count = 20;
    std::vector<DialogControl> c;
    c.push_back(dialog_group("Y-axis"));
    // The ordinate and display lists have actions because each decides what the next list holds.
    // The item list has none: its selection is simply read when Plot is pressed.
    c.push_back(with_action(dialog_list(bind_rows(d.ORDINATE_ROWS, ordinate_count), d.ORDINATE_SELECTION, 17, 8),
                            ORDINATE_FUNC));
    c.push_back(with_action(dialog_list(bind_rows(d.DISPLAY_LIST, d.DISPLAY_COUNT), d.DISPLAY_SELECTED, 16, 8),
                            DISPLAY_FUNC));
    c.push_back(dialog_list(bind_rows(d.ITEM_ROWS, d.ITEM_COUNT), d.ITEM_SELECTED, 13, 8));
    c.push_back(dialog_new_line());
    add_axis(c, d.Y_LOG, d.Y_RECIPROCAL, d.Y_AUTOMATIC, d.Y_MIN, d.Y_MAX, d.Y_SCALE, d.Y_OFFSET, YAXIS_LOG_FUNC,
             YAXIS_RECIP_FUNC, YAXIS_LIMIT_FUNC);
    c.push_back(dialog_group_end());
    c.push_back(dialog_group("X-axis"));
    add_axis(c, d.X_LOG, d.X_RECIPROCAL, d.X_AUTOMATIC, d.X_MIN, d.X_MAX, d.X_SCALE, d.X_OFFSET, XAXIS_LOG_FUNC,
             XAXIS_RECIP_FUNC, XAXIS_LIMIT_FUNC);
    c.push_back(dialog_group_end());
    c.push_back(dialog_group("Options"));
    c.push_back(dialog_check("Tabulate results", d.TABULATE));
    c.push_back(dialog_new_line());
    c.push_back(dialog_check("Focus on component", d.FOCUS_ON_COMPONENT));
    c.push_back(dialog_list(bind_rows(d.COMPONENT_ROWS, d.COMPONENT_COUNT), d.COMPONENT_SELECTED, 10, 6));
    c.push_back(dialog_new_line());
    static const std::int32_t stacking_count = 2;
    c.push_back(dialog_check("Stacked plot", b.STACKED));
    c.push_back(dialog_list(bind_rows(b.STACKING_ROWS, stacking_count), b.STACKING_SELECTED, 15, 2));
    c.push_back(dialog_text("Exclude"));
    c.push_back(dialog_list(bind_rows(b.EXCLUSION_ROWS, b.EXCLUSION_COUNT), b.EXCLUSION_SELECTED, 13, 8));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Graph title:"));
    c.push_back(dialog_field(bind_text(d.GRAPH_TITLE), 40));
    c.push_back(dialog_group_end());
    c.push_back(dialog_new_line());
    DialogControl plot = dialog_button("Plot", BUTTON_WIDTH, WIN_GPH_PLOT);
    plot.default_button = true;
    plot.right = true;
    c.push_back(plot);
    c.push_back(dialog_button("Close", BUTTON_WIDTH, [] { return CALLBACK_CLOSE; }));
    c.push_back(dialog_button("Help", BUTTON_WIDTH, WIN_GPH_HELP));
    return c;
}

/// Fills ROWS with "All" (when WITH_ALL) and the names of LIST (1
/// components with a leading blank, 2 phases, 3 species); the rest blank.
void fill_rows(GRAPH_BROWSER_STATE::Rows& rows, int list, std::int32_t count, bool with_all) {
    // Blanking first removes the names of a graph opened earlier, which could otherwise remain
    // below a shorter list.
    for (auto& r : rows) r.blank();
    std::size_t k = 1;
    if (with_all) rows(k++) = "All";
    // With "All" in row 1, item i lands in row i + 1, otherwise in row i. For three phases with
    // "All", phase 2 is in row 3. Names beyond GRAPH_LIST_ROWS are dropped.
    for (std::int32_t i = 1; i <= count && k <= GRAPH_LIST_ROWS; ++i, ++k) {
        const std::string name = GPH_ITEM_NAME(list, i).trimmed_str();
        rows(k) = list == 1 ? " " + name : name;
    }
}

void plot_message(const std::string& first, const std::string& second) {
    show_message_window({{TextRun{first, {}}}, {TextRun{second, {}}}});
}

/// A graph plot window in a free slot for plot PLOT of FILE; 0 when none is free.
std::int32_t open_plot_window(const std::string& file) {
    FRONT_END_STATE& s = front_end_state();
    // The slot is looked for before anything is changed, so a failure uses up no plot number and
    // leaves no half-filled slot.
    const std::int32_t k = first_free_slot();
    if (k == 0) return 0;
    GRAPH_BROWSER_STATE& b = bs();
    ++b.PLOT_COUNTER;
    WINDOW_SLOT& slot = s.WINDOW_TABLE(k);
    const std::string number = "[" + INT2CHAR_SIZE(b.PLOT_COUNTER, 3) + "] ";
    slot.IN_USE = 1;
    slot.KIND = KIND_GRAPH_PLOT;
    // The number in front tells several plots of one file apart. It also means this NAME is no
    // longer a file path, which is why the file is passed to plot_into separately.
    slot.NAME = number + file;
    slot.CAPTION = number + file.substr(0, std::min(file.size(), CAPTION_CHARACTERS));
    add_window_menu_item(k);
    // Stays 1 while the window is created and drawn; plot_once sets it back to 0 once the plot is
    // finished.
    s.PLOT_BUILDING = 1;
    slot.HANDLE = window_layer().open_child(diagram_window_of_slot(k));
    return k;
}

/// The plot of FILE into the window of slot K, recorded into a new temporary metafile.
void plot_into(std::int32_t k, const std::string& file) {
    FRONT_END_STATE& s = front_end_state();
    WINDOW_SLOT& slot = s.WINDOW_TABLE(k);
    // Resolution and target region are set before recording and drawing begin, so the plot goes to
    // this slot's region and not to the one selected before.
    KV_SET_GRAPHICS_RESOLUTION(s.DIAGRAM_WIDTH, s.DIAGRAM_HEIGHT);
    drawing_state().CURRENT_REGION = slot.GRAPHICS_REGION;
    device_state().GRAPHICS_REGION_SELECTED = KV_TRUE;
    GET_TEMP_FNAME(slot.TEMPORARY_FILE);
    KV_RECORD_TO_METAFILE(slot.TEMPORARY_FILE.view());
    std::int32_t error = 0;
    {
        // The guard lives only in this block, so its effect ends with the drawing, before the
        // recording is stopped.
        const NoWaitAtDiagramEnd no_wait;
        // An error code left by the steps above skips the drawing and is reported instead. The
        // test has to be made here because KV_PLOT_GPH_FILE begins by setting the code to 0.
        if (command_state().ERROR_CODE == 0) KV_PLOT_GPH_FILE(file, error);
        else error = command_state().ERROR_CODE;
    }
    // Recording is ended on success and on failure alike, and before the metafile can be deleted
    // below.
    KV_STOP_RECORD_TO_METAFILE();
    KV_WIN_UPDATE_GRAPHICS();
    if (error == 0) return;
    // KV_PLOT_GPH_FILE leaves the code set; it is cleared here so that the next plot does not take
    // it for its own failure.
    command_state().ERROR_CODE = 0;
    plot_message("Error code " + std::string(trim_right(INT2CHAR_SIZE(error, 20))) + " or impossible",
                 "ordinate values requested.");
    // A failed plot keeps no metafile, and the blank name shows that the slot has none. The plot
    // window itself stays open.
    if (!slot.TEMPORARY_FILE.is_blank()) delete_file(slot.TEMPORARY_FILE.trimmed());
    slot.TEMPORARY_FILE.blank();
}

void tabulate(const std::string& file) {
    std::int32_t error = 0;
    KV_TAB_GPH_FILE(file, error);
    if (error != 0) {
        KV_INFOBOX("Error writing to file, or impossible\rordinate values requested.");
        return;
    }
    FText<260> table;
    // The flag can be ignored: KV_TAB_GPH_FILE returns error 0 only when a table name has been
    // stored.
    std::int32_t none = 0;
    GET_TAB_FILE_NAME(table, none);
    KV_INFOBOX("Results tabulated to file\r" + table.trimmed_str() + "\rin CSV format, for importing to a spreadsheet");
}

}  // namespace

GRAPH_BROWSER_STATE& graph_browser_state() {
    static GRAPH_BROWSER_STATE state;
    return state;
}

void GPHOPEN() {
    FRONT_END_STATE& f = front_end_state();
    DIALOG_SETTINGS& d = ds();
    GRAPH_BROWSER_STATE& b = bs();
    // Cleared before the file is read because the loop over the phases below only ever sets them
    // to 1. The callbacks use them to refuse quantities that need a gas or aqueous phase.
    b.GAS_PRESENT = b.AQUEOUS_PRESENT = 0;
    WINDOW_SLOT& slot = f.WINDOW_TABLE(f.CURRENT_SLOT);
    const std::string file = slot.NAME.trimmed_str();
    std::int32_t error = 0;
    // The load comes before any list is filled, since the counts and names below are read from the
    // loaded graph. On failure the function returns before the dialog is opened.
    KV_READ_GPH_FILE(file, error);
    if (error != 0) {
        KV_ERRORBOX("Error reading file\r\"" + file + "\"\r(\"gphopen()\")");
        f.OPEN_FAILED = 1;
        return;
    }
    b.PLOT_COUNTER = 0;
    const std::vector<Ordinate>& table = ordinates();
    for (std::size_t q = 1; q <= table.size(); ++q) d.ORDINATE_ROWS(q) = table[q - 1].name;

    b.COMPONENT_COUNT = GET_NO_GPH_COMPONENTS();
    b.SPECIES_COUNT = GET_NO_GPH_SPECIES();
    b.PHASE_COUNT = GET_NO_GPH_PHASES();
    fill_rows(b.COMPONENTS_ALL, 1, b.COMPONENT_COUNT, true);
    fill_rows(b.COMPONENTS, 1, b.COMPONENT_COUNT, false);
    fill_rows(b.PHASES_ALL, 2, b.PHASE_COUNT, true);
    fill_rows(b.PHASES, 2, b.PHASE_COUNT, false);
    fill_rows(b.SPECIES_ALL, 3, b.SPECIES_COUNT, true);
    fill_rows(b.SPECIES, 3, b.SPECIES_COUNT, false);
    for (std::int32_t p = 1; p <= b.PHASE_COUNT; ++p) {
        const std::string name = GET_GPH_PHASE_NAME(p).trimmed_str();
        // The comparison is exact, so only phases named in capitals just like this are recognised.
        if (name == "GAS") b.GAS_PRESENT = 1;
        if (name == "AQUEOUS") b.AQUEOUS_PRESENT = 1;
    }
    b.STACKING_ROWS(1) = "Fraction";
    b.STACKING_ROWS(2) = "Value";
    b.STACKING_SELECTED = 1;
    b.EXCLUSION_ROWS(1) = "None";
    // Phase p goes into row p + 1, below "None", so plot_once gets the phase number by subtracting
    // 1 and "None" becomes 0. The strict bound leaves room for that first row.
    for (std::int32_t p = 1; p <= b.PHASE_COUNT && p < static_cast<std::int32_t>(GRAPH_LIST_ROWS); ++p)
        b.EXCLUSION_ROWS(static_cast<std::size_t>(p + 1)) = b.PHASES(static_cast<std::size_t>(p));
    b.EXCLUSION_COUNT = std::min<std::int32_t>(b.PHASE_COUNT + 1, GRAPH_LIST_ROWS);
    b.EXCLUSION_SELECTED = 1;
    // The title is taken afresh from the file at each opening, so one edited in the dialog does
    // not carry over to the next.
    d.GRAPH_TITLE = KV_GET_GPH_TITLE();

    // Sized for the species and the "All" row. SET_3RD_LIST does not change this count, so a
    // shorter component or phase list ends in blank rows.
    d.ITEM_COUNT = std::min<std::int32_t>(b.SPECIES_COUNT + 1, GRAPH_LIST_ROWS);
    SET_3RD_LIST(PHASE_LIST, 1);
    d.COMPONENT_ROWS = b.COMPONENTS;
    d.COMPONENT_COUNT = b.COMPONENT_COUNT;
    d.COMPONENT_SELECTED = 1;

    f.OPEN_FAILED = 0;
    open_slot_dialog(f.CURRENT_SLOT, file.substr(0, std::min(file.size(), CAPTION_CHARACTERS)), browser_controls(),
                     WIN_GPH_HELP);
    // Stored only after the dialog has been opened, when the slot holds its handle. browser_slot
    // compares against this value to find the file to plot.
    f.GRAPHFILE_WINDOW_HANDLE = slot.HANDLE;
}

int ORDINATE_FUNC() {
    DIALOG_SETTINGS& d = ds();
    const GRAPH_BROWSER_STATE& b = bs();
    // A reference, so the corrections below change the setting itself. Each quantity refused for
    // lack of a phase is replaced by a nearby row above it that needs no such check.
    std::int32_t& q = d.ORDINATE_SELECTION;
    if (q == MOLALITY && b.AQUEOUS_PRESENT == 0) {
        KV_INFOBOX("Molality is not relevant in the current system");
        set_and_show(q, POTENTIAL);
    } else if ((q == PH || q == EH) && b.AQUEOUS_PRESENT == 0) {
        KV_INFOBOX("pH and Eh are not relevant in the current system");
        set_and_show(q, ENTROPY);
    } else if (q == PARTIAL_PRESSURE && b.GAS_PRESENT == 0) {
        KV_INFOBOX("Partial Pressure is not relevant in the current system");
        set_and_show(q, ENTHALPY);
    }
    // Keeps the table lookup in range even if no row is selected; a selection of 0 becomes row 1,
    // "Amount".
    q = std::clamp<std::int32_t>(q, 1, static_cast<std::int32_t>(ordinates().size()));
    const Ordinate& o = ordinates()[static_cast<std::size_t>(q - 1)];
    Array1<FText<40>, 4> entries{};
    for (std::size_t i = 0; i < o.displays.size(); ++i) entries(i + 1) = o.displays[i];
    SET_DISPLAY_LIST(entries, static_cast<std::int32_t>(o.displays.size()), o.default_display);
    // A new display list makes the old item list stale, so the display's own callback is run to
    // rebuild it. For "Enthalpy" the default "System" leaves the items blank; choosing "Phase"
    // later brings in the phases with "All".
    return DISPLAY_FUNC();
}

int DISPLAY_FUNC() {
    DIALOG_SETTINGS& d = ds();
    if (d.ORDINATE_SELECTION == DISTRIBUTION && d.DISPLAY_SELECTED == 4 && bs().AQUEOUS_PRESENT == 0) {
        KV_INFOBOX("Molality is not relevant in the current system");
        // Display 4 of the distribution is "Aqueous molality"; without an aqueous phase it falls
        // back to 3, "Mass in phase".
        set_and_show(d.DISPLAY_SELECTED, 3);
    }
    if (d.DISPLAY_SELECTED > d.DISPLAY_COUNT) set_and_show(d.DISPLAY_SELECTED, d.DISPLAY_COUNT);
    const ItemList list = item_list(d.ORDINATE_SELECTION, d.DISPLAY_SELECTED);
    SET_3RD_LIST(list.kind, list.with_all);
    return CALLBACK_KEEP;
}

int YAXIS_LOG_FUNC() { return exclusive(ds().Y_LOG, ds().Y_RECIPROCAL); }
int YAXIS_RECIP_FUNC() { return exclusive(ds().Y_RECIPROCAL, ds().Y_LOG); }
int XAXIS_LOG_FUNC() { return exclusive(ds().X_LOG, ds().X_RECIPROCAL); }
int XAXIS_RECIP_FUNC() { return exclusive(ds().X_RECIPROCAL, ds().X_LOG); }
int YAXIS_LIMIT_FUNC() {
    set_and_show(ds().Y_AUTOMATIC, 0);
    return CALLBACK_KEEP;
}
int XAXIS_LIMIT_FUNC() {
    set_and_show(ds().X_AUTOMATIC, 0);
    return CALLBACK_KEEP;
}

void SET_DISPLAY_LIST(const Array1<FText<40>, 4>& ENTRIES, std::int32_t COUNT, std::int32_t DEFAULT) {
    DIALOG_SETTINGS& d = ds();
    d.DISPLAY_LIST = ENTRIES;
    // The count is held to 1..4, the rows the array has. The values are stored before the two
    // refreshes, so the window shows the new list and its default together.
    d.DISPLAY_COUNT = std::clamp<std::int32_t>(COUNT, 1, 4);
    d.DISPLAY_SELECTED = DEFAULT;
    window_layer().refresh(&d.DISPLAY_LIST);
    window_layer().refresh(&d.DISPLAY_SELECTED);
}

void SET_3RD_LIST(std::int32_t KIND, std::int32_t WITH_ALL) {
    DIALOG_SETTINGS& d = ds();
    const GRAPH_BROWSER_STATE& b = bs();
    const bool all = WITH_ALL != 0;
    switch (KIND) {
        case COMPONENT_LIST: d.ITEM_ROWS = all ? b.COMPONENTS_ALL : b.COMPONENTS; break;
        case PHASE_LIST: d.ITEM_ROWS = all ? b.PHASES_ALL : b.PHASES; break;
        case SPECIES_LIST: d.ITEM_ROWS = all ? b.SPECIES_ALL : b.SPECIES; break;
        default:
            for (auto& r : d.ITEM_ROWS) r.blank();
    }
    // Back to the first row, since a row number from the previous list would point at an unrelated
    // name in this one.
    d.ITEM_SELECTED = 1;
    window_layer().refresh(&d.ITEM_ROWS);
    window_layer().refresh(&d.ITEM_SELECTED);
}

Array1<std::int32_t, 20> graph_browser_options() {
    const DIALOG_SETTINGS& d = ds();
    const GRAPH_BROWSER_STATE& b = bs();
    const std::int32_t q = d.ORDINATE_SELECTION, e = d.DISPLAY_SELECTED, item = d.ITEM_SELECTED;
    // Row 1 means "All" only for lists that have that row. The flag is used below just for
    // molality and partial pressure, whose list always has it.
    const bool all = item == 1;
    // Starts as zeros, so fields that no line below sets stay 0.
    Array1<std::int32_t, 20> o{};
    // Two independent marks in one number: 2 for fixed X limits, 1 for fixed Y limits, so 3 when
    // both are fixed and 0 when both are automatic.
    o(1) = (d.X_AUTOMATIC == 0 ? 2 : 0) + (d.Y_AUTOMATIC == 0 ? 1 : 0);
    const bool in_phase = ((q == MOLE_FRACTION || q == WEIGHT_FRACTION) && e == 2) || (q == POTENTIAL && e == 3) ||
                          ((q == MOLALITY || q == PARTIAL_PRESSURE) && all);
    o(4) = in_phase ? 1 : 0;
    o(5) = q >= 1 && q <= static_cast<std::int32_t>(ordinates().size()) ? ordinates()[static_cast<std::size_t>(q - 1)].code : 0;
    switch (q) {
        case AMOUNT: case MASS: case POTENTIAL: o(6) = e; break;
        // The two fraction displays are numbered 1 and 2 in the dialog but go into the record as 2
        // and 3, the numbers that the amount displays use for substance and phase.
        case MOLE_FRACTION: case WEIGHT_FRACTION: o(6) = e == 1 ? 2 : e == 2 ? 3 : 0; break;
        case MOLALITY: case PARTIAL_PRESSURE: o(6) = all ? 3 : 2; break;
        case ACTIVITY: o(6) = 3; break;
        case DISTRIBUTION: o(6) = e == 2 ? 3 : e == 3 ? 2 : 1; break;
        case COMPONENT_ACTIVITY: o(6) = 1; break;
        default: o(6) = 0;
    }
    // The usual case is a list with "All" in row 1, which gives 0 for "All" and the item's number
    // otherwise: row 4 is item 3. The branches below handle lists without that row and quantities
    // without an item.
    std::int32_t number = item - 1;
    if (q == MOLE_FRACTION || q == WEIGHT_FRACTION || (q == POTENTIAL && (e == 2 || e == 3)) ||
        (q == DISTRIBUTION && e >= 1 && e <= 3))
        number = item;
    else if ((q == MOLALITY || q == PARTIAL_PRESSURE) && all)
        number = 1;
    else if (q == PRESSURE || q == HEAT_CAPACITY)
        number = 0;
    else if (q == ENTHALPY || q == ENTROPY)
        number = e == 4 ? item - 1 : 0;
    else if (q == VOLUME || q == DENSITY)
        number = e == 3 ? item - 1 : 0;
    o(7) = number;
    // Log is tested first, so it would win if both boxes were set.
    const auto scale = [](std::int32_t log, std::int32_t reciprocal) { return log == 1 ? 1 : reciprocal == 1 ? 2 : 0; };
    o(8) = scale(d.Y_LOG, d.Y_RECIPROCAL);
    o(9) = scale(d.X_LOG, d.X_RECIPROCAL);
    o(10) = o(11) = o(12) = 1;
    o(13) = KV_GET_GPH_UNITS(4);
    // The component list has no "All" row, so the selected row is the component's number; 0 means
    // no focus.
    o(14) = d.FOCUS_ON_COMPONENT == 1 ? d.COMPONENT_SELECTED : 0;
    o(15) = 12;
    // 0 is no stacking; a stacked plot gives 2 for "Fraction" and 4 for "Value".
    o(16) = b.STACKED == 1 ? (b.STACKING_SELECTED == 2 ? 4 : 2) : 0;
    // The display counted from 0: "System" is 0 for "Enthalpy" but 1 for "Volume", where "Gas
    // Phase" comes first.
    if (q == GIBBS || q == ENTHALPY || q == ENTROPY || q == VOLUME || q == DENSITY) o(17) = e - 1;
    else if (q == HEAT_CAPACITY) o(17) = 2;
    o(18) = 1;
    return o;
}

namespace {

int plot_once() {
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = ds();
    const std::int32_t browser = browser_slot();
    if (browser == 0) {
        KV_ERRORBOX("Can't identify GPH file to plot in \"win_gph_plot()\"");
        return CALLBACK_KEEP;
    }
    // The title goes into the command lines of the run log.
    if (!replayable_text("The graph title", d.GRAPH_TITLE.view())) return CALLBACK_KEEP;
    const std::string file = s.WINDOW_TABLE(browser).NAME.trimmed_str();
    set_and_show(s.CURSOR_CHOICE, CURSOR_HOURGLASS);
    STDOUT_HEADER("Vuvuzodedi graphics plot started...");
    GPH_ACTIONS_TO_LOG_FILE();
    // Stays 0 when tabulating, and that is what selects tabulate below. Such a run opens no window
    // and does not advance the plot number.
    std::int32_t k = 0;
    if (d.TABULATE != 1) {
        k = open_plot_window(file);
        if (k == 0) {
            plot_message("Windows exhausted", "");
            // This early return has to restore the cursor itself. It closes the browser, which
            // also ends the loop in WIN_GPH_PLOT.
            set_and_show(s.CURSOR_CHOICE, CURSOR_ARROW);
            return CALLBACK_CLOSE;
        }
    }
    Array1<float, 4> limits{};
    // The limits go Y before X, while the offsets and factors below go X before Y.
    // KV_SETUP_GPH_OPTIONS relies on these orders, so a swap would exchange the axes.
    limits(1) = static_cast<float>(d.Y_MIN), limits(2) = static_cast<float>(d.Y_MAX);
    limits(3) = static_cast<float>(d.X_MIN), limits(4) = static_cast<float>(d.X_MAX);
    Array1<double, 2> offsets{}, factors{};
    offsets(1) = d.X_OFFSET, offsets(2) = d.Y_OFFSET;
    factors(1) = d.X_SCALE, factors(2) = d.Y_SCALE;
    // Must precede both branches: drawing and tabulating take their options from the module state
    // filled here, not from the dialog.
    KV_SETUP_GPH_OPTIONS(graph_browser_options(), limits, d.GRAPH_TITLE.view(), "", offsets, factors,
                         bs().EXCLUSION_SELECTED - 1);
    if (k != 0) plot_into(k, file);
    else tabulate(file);
    s.PLOT_BUILDING = 0;
    set_and_show(s.CURSOR_CHOICE, CURSOR_ARROW);
    s.CURRENT_SLOT = -1;
    return CALLBACK_KEEP;
}

}  // namespace

int WIN_GPH_PLOT() {
    // A press while a plot is drawn (the drawing lets the window's events
    // through) waits for it: run inside it, it would take the graph data
    // in the middle of that plot's work (its key got the settings of both).
    GRAPH_BROWSER_STATE& b = bs();
    if (b.PLOTTING) {
        ++b.WAITING_PLOTS;
        return CALLBACK_KEEP;
    }
    b.PLOTTING = true;
    int result = plot_once();
    // Each waiting press runs with the dialog's settings at that moment, not those at the time of
    // the press. Two presses during the first plot give three runs in all, one after another.
    while (result == CALLBACK_KEEP && b.WAITING_PLOTS > 0) {
        --b.WAITING_PLOTS;
        result = plot_once();
    }
    // Drops presses still waiting after a closing result, so they are not run when the browser is
    // next used.
    b.WAITING_PLOTS = 0;
    b.PLOTTING = false;
    return result;
}

void KV_READ_GPH_FILE(std::string_view NAME, std::int32_t& ERROR) {
    ERROR = GPH_LOAD_FILE(NAME) != 0 ? 1 : 0;
    // Failure is reported through ERROR alone; a code left set here would be taken by later steps
    // as their own.
    command_state().ERROR_CODE = 0;
}

std::int32_t GET_NO_GPH_COMPONENTS() {
    std::int32_t c = 0, p = 0, s = 0;
    // GPH_NUM_ITEMS returns the component count and fills its arguments in the order components,
    // phases, species.
    return GPH_NUM_ITEMS(c, p, s);
}
std::int32_t GET_NO_GPH_SPECIES() {
    std::int32_t c = 0, p = 0, s = 0;
    GPH_NUM_ITEMS(c, p, s);
    return s;
}
std::int32_t GET_NO_GPH_PHASES() {
    std::int32_t c = 0, p = 0, s = 0;
    GPH_NUM_ITEMS(c, p, s);
    return p;
}
FText<20> GET_GPH_COMPONENT_NAME(std::int32_t I) { return GPH_ITEM_NAME(1, I); }
FText<20> GET_GPH_PHASE_NAME(std::int32_t I) { return GPH_ITEM_NAME(2, I); }
FText<20> GET_GPH_SPECIES_NAME(std::int32_t I) { return GPH_ITEM_NAME(3, I); }

void KV_SETUP_GPH_OPTIONS(const Array1<std::int32_t, 20>& OPTIONS, const Array1<float, 4>& LIMITS,
                          std::string_view TITLE, std::string_view /*SECOND_TEXT*/, const Array1<double, 2>& OFFSETS,
                          const Array1<double, 2>& FACTORS, std::int32_t EXCLUDED_PHASE) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    graph_request().FIELDS = OPTIONS;
    // Called after the fields are replaced, so that what it does applies to the new request.
    graph_request_committed();
    for (std::size_t i = 1; i <= 4; ++i) g.AXIS_LIMITS(i) = LIMITS(i);
    g.GRAPH_TITLE = TITLE;
    g.ABSCISSA_SHIFT = OFFSETS(1);
    g.ORDINATE_SHIFT = OFFSETS(2);
    g.ABSCISSA_FACTOR = FACTORS(1);
    g.ORDINATE_FACTOR = FACTORS(2);
    // An excluded phase of 0 or less gives an empty list, with the phase entry set to 0 as well.
    g.STACK_PHASES.COUNT = EXCLUDED_PHASE > 0 ? 1 : 0;
    g.STACK_PHASES.PHASE(1) = std::max(EXCLUDED_PHASE, 0);
}

void KV_PLOT_GPH_FILE(std::string_view NAME, std::int32_t& ERROR) {
    ERROR = 0;
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    GRAPH_MODULE_STATE& g = graph_module_state();
    std::int32_t table = 0;
    // The last argument pair differs from the table's call below only in the value of table, 0
    // here and 3 there. The excluded phase is passed here, while the table gets a null pointer.
    KVGPH2(NAME, &g.STACK_PHASES, table, 0);
    if (cs.ERROR_CODE != 0) ERROR = cs.ERROR_CODE;
}

void KV_TAB_GPH_FILE(std::string_view NAME, std::int32_t& ERROR) {
    ERROR = 0;
    COMMAND_STATE& cs = command_state();
    const FText<260> before = graph_module_state().LAST_TABLE_FILE;
    // Blanked so that a name found afterwards proves this call wrote a table. If none appears, the
    // earlier name is put back, and GET_TAB_FILE_NAME still returns the last table written.
    graph_module_state().LAST_TABLE_FILE.blank();
    std::int32_t table = 3;
    KVGPH2(NAME, nullptr, table, 0);
    // A table that was not written leaves no name.
    if (cs.ERROR_CODE != 0 || graph_module_state().LAST_TABLE_FILE.is_blank()) {
        cs.ERROR_CODE = 0;
        ERROR = 1;
        if (graph_module_state().LAST_TABLE_FILE.is_blank()) graph_module_state().LAST_TABLE_FILE = before;
    }
}

FText<80> KV_GET_GPH_TITLE() {
    const std::string_view head = graph_data().GD_HEAD.view().substr(0, 260);
    const std::size_t at = file_root_mark(head);
    // Without the mark the whole head is used; with it, the text before the mark, which is empty
    // if the mark comes first.
    return FText<80>(at == std::string_view::npos ? head : head.substr(0, at));
}

void GET_TAB_FILE_NAME(FText<260>& NAME, std::int32_t& FLAG) {
    const FText<260>& last = graph_module_state().LAST_TABLE_FILE;
    FLAG = last.is_blank() ? 1 : 0;
    if (FLAG == 0) NAME = last;
}

}  // namespace kv
