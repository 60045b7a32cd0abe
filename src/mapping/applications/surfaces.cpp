/*
 * Computes, files and draws a phase-boundary surface over a triangular section, and lets the user
 * label points of it with the cursor. PLOTTING_OPTION 0 calculates; the other accepted options
 * redraw an existing file. A calculation checks its variables, searches the boundary temperature
 * at each grid point, writes the points, levels and a phase list, and then reads the finished file
 * back, so both paths end in the same plotting stage. The boundary store, the phase-set table and
 * the contour store are shared by the whole process, so the results of a search must be read
 * before the next search starts.
 */
#include "mapping/applications/surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/applications/boundary_temperatures.h"
#include "mapping/applications/surface_support.h"
#include "mapping/contours/contour_reading.h"
#include "mapping/contours/contour_smoothing.h"
#include "mapping/contours/contour_tracing.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "mapping/stored_results/result_files.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/colour_fill.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graphics_input.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {

namespace {

constexpr std::string_view SOLIDUS_NOTE = "See .liq file for solidus phase set list";

// The surface kinds: the kind word of the file and the kind title of its
// item 2, by the kind code of the option step.
struct SurfaceKind {
    const char* word;
    const char* title;
};
// Indexed directly by the kind code, so the order of the rows must follow the codes, and a code
// must lie in 0 to 4.
constexpr std::array<SurfaceKind, 5> SURFACE_KINDS{{
    {"Liqsectmisc", "Liquidus Surface - Triangular Section "},
    {"Liqsect", "Liquidus Surface - Triangular Section "},
    {"Solsec2", "Solidus Surface - Triangular Section "},
    {"Phssect", "Phase Surface - Triangular Section "},
    {"2ndLiqsect", "Secondary Solidification Surface - Triangular Section "},
}};

// True only when the solidus is requested alone; a liquidus request beside it wins. The answer
// comes from the shared phase sets and not from the file's header, in a replot too.
bool solidus_surface() {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    return is_true(s.S) && !is_true(s.L) && !is_true(s.LM);
}

bool in_current_set(std::int32_t phase, int field) {
    for (int j = 1; j <= BOUNDARY_NO_OF_PHASES(field); ++j)
        if (BOUNDARY_PHASE_NO(j, field) == phase) return true;
    return false;
}

// The phase of a grid point among those that form: the only one, or the one
// of the largest mass at the boundary (the earlier on equal masses; a mass
// that cannot be computed counts as the undefined value); 0 for none.
std::int32_t heaviest(const std::vector<std::int32_t>& phases) {
    std::int32_t best = 0;
    double best_mass = 0.0;
    for (const std::int32_t p : phases) {
        double m = PHASE_MASS(p, 0, 2);
        // A mass that is not finite is replaced before the comparison, because a NaN taken as the
        // first mass would make every later comparison false.
        if (!std::isfinite(m) || is_true(UNDEFINED(m))) m = UNDEFINED_VALUE();
        // The first phase is taken whatever its mass, so a non-empty list never gives 0. Masses
        // 0.2, 0.5 and 0.5 select the second phase, since a later one must be strictly heavier.
        if (best == 0 || m > best_mass) {
            best = p;
            best_mass = m;
        }
    }
    return best;
}

// The text of a point record: the phase's first 20 characters, "none", or
// for the solidus "phase set".
std::string point_text(std::int32_t number) {
    // Tested before the number, so a solidus point without a boundary also carries this text and
    // is told apart by its number 0.
    if (solidus_surface()) return "phase set";
    if (number == 0) return padded_text("none", 20);
    return padded_text(std::string(ACT_PHASE_NAME(number).view().substr(0, 20)), 20);
}

void solidus_note_if(bool shown) {
    if (!shown) return;
    CLIPON(1);
    PLOTCS(12.0f, 81.0f, SOLIDUS_NOTE, static_cast<std::int32_t>(SOLIDUS_NOTE.size()));
    CLIPON(0);
}

// A filled patch of the colour of NUMBER around the point (a, b).
void point_patch(float a, float b, std::int32_t number) {
    constexpr float D = 0.025f;
    // The patch is a parallelogram in the two fractions, cut off at the edges where a fraction
    // would leave 0 to 1.
    const float a0 = std::max(0.0f, a - D), a1 = std::min(1.0f, a + D);
    const float b0 = std::max(0.0f, b - D), b1 = std::min(1.0f, b + D);
    // Handles the third edge, where the two fractions sum to 1. At a = b = 0.5 the far corner
    // would sum to 1.05, so it is drawn back to the point itself and the patch stays inside the
    // triangle.
    const bool beyond = (a + D) + (b + D) > 1.0f;
    const float ca[4] = {a0, a1, beyond ? a : a + D, a0}, cb[4] = {b0, b0, beyond ? b : b + D, b1};
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) CNVRT(ca[k], cb[k], x[k], y[k]);
    float r = 0.0f, g = 0.0f, bl = 0.0f;
    surface_patch_colour(number, r, g, bl);
    COLSET(r, g, bl, number);
    FILCOL(1);
    KV_POLYGON(x, y, 4);
}

// One run of application 15 from its checks to the last picture.
class SurfaceRun {
public:
    void run();

private:
    std::int32_t option_ = 0, labelling_ = 0, steps_ = 0, kind_ = KIND_ALL_BOUNDARIES;
    std::int32_t boundaries_ = 1;
    float low_ = 0.0f, high_ = 0.0f, step_ = 0.0f;
    double tolerance_ = 0.0;
    TriangleCorners corners_;
    FText<8> time_;
    FText<11> date_;
    bool replot_ = false;
    SurfaceFileReader file_;
    // These two references are aliases into file_, which must stay declared above them because
    // members are initialised in order of declaration. A copied SurfaceRun would still refer to
    // the file of its source.
    SurfaceHeaderRead& header_ = file_.HEADER;
    int& unit_ = file_.UNIT;

    // The failure exit: MESSAGE (when given), the failure line, the file closed.
    bool fail(std::string_view message) {
        if (!message.empty()) diagram_message(message);
        diagram_message(VARIABLE_FAILURE);
        close();
        return false;
    }
    bool open_for_reading(std::string_view failure) { return file_.open(failure); }
    bool read_header() { return file_.read_header(); }
    void close() { file_.close(); }
    bool rewind_and_read_header() {
        unit_rewind(unit_);
        return read_header();
    }
    bool reopen_and_read_header() { return open_for_reading(" Fail in kalvor_fxopen") && read_header(); }
    bool checks();
    void calculate();
    bool grid_point(int i, int j);
    void replot();
    void plot_stage();
    // F: the page of the file's header, its stamps, the box, the triangle's map.
    void page(bool solidus_note);
    // N: the current picture ended, the next begun.
    void new_page(bool solidus_note) {
        // The finished picture is flushed and ended before the next page is drawn, since page()
        // itself begins with the frame and stamps.
        EMTBUF();
        FRAME();
        page(solidus_note);
    }
    // The counts of items 20 and 21, then every point record, each labelled
    // (LABEL) and patched (PATCHES); false, with the file closed, when one
    // does not read.
    bool read_points(bool label, bool patches);
    // P: the point map, labelled with the debug switch on.
    bool point_map() {
        CTRSIZ(0.15f);
        return read_points(is_true(command_state().DEBUG_SWITCH), false);
    }
    void contours(std::int32_t mode) {
        // The contour store outlives a picture, so its count is put back to its starting value
        // before each trace. The unit must stand just after the header when this is called, which
        // is why the callers read or rewind to the header first.
        contour_point_store().COUNT = 1;
        KALVOR_PRCNT(unit_, mode);
    }
};

// Draws from the header read from the file, so a replotted page shows the names, range and amounts
// of the calculation and not those of the system now loaded. The map is set last, ready for points
// and contours in triangle coordinates.
void SurfaceRun::page(bool solidus_note) {
    const SurfaceHeaderRead& h = header_;
    const std::array<std::string_view, 3> groups{h.groups(1).trimmed(), h.groups(2).trimmed(), h.groups(3).trimmed()};
    KALVOR_DRTRIN2(h.kind.trimmed(), groups, h.low, h.high, h.step, h.pressure);
    KALVOR_TIMDATAPP(to_logical(replot_), file_.FILE, h.time.trimmed(), h.date.trimmed());
    solidus_note_if(solidus_note);
    KALVOR_COMPBOX(h.n, h.flag, groups, h.names, h.amounts);
    EMTBUF();
    triangle_plot_map();
}

bool SurfaceRun::checks() {
    // 2.1, 2.2.
    if (const std::string m = read_corner_names(corners_); !m.empty()) return fail(m);
    if (const std::string m = read_grid_steps(500, steps_); !m.empty()) return fail(m);
    // 2.3, 2.4.
    const double end = TEMPERATURE_RANGE_END(), start = TEMPERATURE_RANGE_START();
    // Written as a negated comparison so that a NaN is refused along with values below 1.
    if (is_true(UNDEFINED(end)) || !(end >= 1.0)) return fail(" temperature_range_end wrong");
    if (is_true(UNDEFINED(start)) || !(start >= 1.0)) return fail(" temperature_range_start wrong");
    // The range may be given in either order; everything after this relies on low_ not exceeding
    // high_.
    low_ = std::min(static_cast<float>(start), static_cast<float>(end));
    high_ = std::max(static_cast<float>(start), static_cast<float>(end));
    tolerance_ = TEMPERATURE_RANGE_TOLERANCE();
    if (is_true(UNDEFINED(tolerance_))) return fail(" temperature_range_tolerance wrong");
    // 2.5.
    const double c = GETNUM("CONTOUR_STEP");
    if ((static_cast<double>(high_) - low_) / c > 54.0) return fail("Fail, more than 55 contours requested");
    if (is_true(UNDEFINED(c)) || !(c > 0.0)) return fail("Fail, undefined or negative number of contours requested");
    step_ = static_cast<float>(c);
    // 2.6, 3.
    if (!find_corner_groups(corners_)) return fail(" composition_group_no wrong");
    if (!read_corner_amounts(corners_)) return fail(" group_composition wrong");
    // 5: the kind and the phase types, before the file is touched.
    bool ignored_named = false;
    // An empty message makes fail() write just the common failure line.
    if (!OPTIONS(kind_, ignored_named, OptionRules::SURFACES)) return fail("");
    bool any_ignored = false;
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i)
        any_ignored = any_ignored || liquidus_phase_sets().KIND_INIT(i) == PHASE_KIND_IGNORED;
    report_phase_kinds(any_ignored);
    // A secondary surface needs the second boundary met in the search; the other kinds stop at the
    // first. The same number later selects which boundary is saved and read.
    boundaries_ = kind_ == KIND_SECONDARY ? 2 : 1;
    return true;
}

// Works out one composition from its row i and place j: sets the mixture, searches the
// temperature, picks the phase or phase-set number, draws the label and writes the record. False
// means that the user stopped the run or the search returned -2; a point merely without a boundary
// is still recorded and returns true.
bool SurfaceRun::grid_point(int i, int j) {
    const int s = steps_;
    const float a = static_cast<float>(j) / static_cast<float>(s), b = static_cast<float>(i) / static_cast<float>(s);
    // 7.2, 7.3.
    set_corner_mixture(corners_, j, i, s - i - j, s);
    // Fresh copies for every point, because the search takes these as variables and a changed
    // limit must not carry over to the next composition.
    double upper = high_, lower = low_, accuracy = tolerance_, percent = 0.0, m0 = 0.0, m1 = 0.0;
    int wanted = boundaries_, sole = 0, status = 0, failure = 0;
    COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, sole, percent, m0, m1, status, failure);
    SAVE_BOUNDARY_SET(boundaries_);
    // 7.4.
    if (is_true(USER_ABORT()) || failure == -2) return false;
    // 7.5 to 7.7.
    double t = 0.0;
    std::int32_t number = 0;
    const double found = PHASE_BOUNDARY_TEMPERATURE(boundaries_);
    // Status 2 counts as no boundary when one is wanted but is accepted for the secondary surface.
    // Otherwise temperature and number both stay 0, which is how the record marks an empty point.
    if (failure == 0 && !(status == 2 && boundaries_ == 1) && !is_true(UNDEFINED(found))) {
        t = found;
        const std::vector<std::int32_t> phases = phases_forming_at_boundary();
        // A solidus point is numbered by its whole set of phases, any other point by a single
        // phase. This has to happen before the next search replaces the stored boundary.
        number = solidus_surface() ? surface_phase_set_number(phases) : heaviest(phases);
    }
    // 7.8.
    float x = 0.0f, y = 0.0f;
    CNVRT(a, b, x, y);
    const std::string label =
        number == 0 ? ".none" : surface_point_label(labelling_ == 1 ? number : static_cast<std::int64_t>(std::trunc(t)));
    // The label's dot marks the point; its text stands beside it.
    plot_point_label(x, y, label.substr(1));
    // 7.9.
    LIQUIDUS_FILE_POINT(unit_, i + 1, a, b, t, number, point_text(number));
    return true;
}

void SurfaceRun::calculate() {
    if (!checks()) return;
    // Emptied for each calculation so that set numbers start at 1 again and match the list written
    // at the end of this file.
    surface_phase_sets() = SURFACE_PHASE_SETS{};
    // 4.
    unit_ = open_result_file_to_write(file_.FILE);
    if (unit_ <= 0) {
        unit_ = 0;
        diagram_message(" Fail in kalvor_fxopen");
        return;
    }
    const SurfaceKind& kind = SURFACE_KINDS[static_cast<std::size_t>(kind_)];
    const bool solidus = solidus_surface();
    // 6.
    SET_PRINT_LEVEL(-3);
    const std::array<std::string_view, 3> groups = corners_.names();
    const float pressure = static_cast<float>(calculation_conditions().PRESSURE_LIST(1));
    KALVOR_DRTRIN2(kind.word, groups, low_, high_, step_, pressure);
    KALVOR_TIMDATAPP(KV_FALSE, file_.FILE, time_.view(), date_.view());
    solidus_note_if(solidus);
    KALVOR_COMPBOX(INIT_NO_OF_COMPONENTS(), corners_.UNIT_FLAG, groups, corners_.COMPONENT_NAMES,
                   corners_.BOX_AMOUNTS);
    EMTBUF();
    triangle_plot_map();
    CTRSIZ(0.15f);
    // 7.
    SurfaceFileHeader h = corner_file_header(corners_, time_.view(), date_.view());
    h.TITLE = liquidus_file_title(kind.title, corners_.NAMES);
    h.KIND = kind.word;
    h.LOW = low_;
    h.HIGH = high_;
    h.STEP = step_;
    LIQUIDUS_FILE_HEADER(unit_, h);
    LIQUIDUS_FILE_COUNTS(unit_, steps_);
    // Rows run from the base to the apex and shorten by one point each: 10 steps give 11 points in
    // the first row, 1 in the last and 66 in all.
    for (int i = 0; i <= steps_; ++i)
        for (int j = 0; j <= steps_ - i; ++j)
            if (!grid_point(i, j)) {
                // A stopped run ends its page and closes the file without levels or list, and no
                // further pictures are drawn.
                EMTBUF();
                FRAME();
                close();
                return;
            }
    // 8.
    SurfaceFileTail tail;
    tail.LEVELS = liquidus_file_levels(low_, high_, step_);
    if (solidus) {
        tail.LIST = SurfaceList::PHASE_SETS;
        const SURFACE_PHASE_SETS& sets = surface_phase_sets();
        for (std::size_t k = 0; k < sets.SETS.size(); ++k) {
            // Entry k is listed as k + 1, the same number that surface_phase_set_number gave to
            // the points, so a reader can look a point's set up in this list.
            SurfaceListLine line{static_cast<std::int32_t>(k + 1), {}};
            for (const std::int32_t p : sets.SETS[k]) line.TEXTS.emplace_back(ACT_PHASE_NAME(p).view().substr(0, 20));
            tail.LINES.push_back(line);
        }
    } else {
        for (int p = 1; p <= ACT_NO_OF_PHASES(); ++p)
            tail.LINES.push_back({p, {std::string(ACT_PHASE_NAME(p).view().substr(0, 20))}});
    }
    LIQUIDUS_FILE_TAIL(unit_, tail);
    // Opening for reading first closes the unit just written, which gives the file its final name.
    // The pictures are then drawn from the file, as they are in a replot.
    if (!open_for_reading(" Fail in kalvor_fxopen")) return;
    plot_stage();
}

bool SurfaceRun::read_points(bool label, bool patches) {
    std::int32_t points = 0, rows = 0;
    bool ok = read_list(unit_, {points, rows}).status == READ_OK;
    for (std::int32_t k = 1; ok && k <= points; ++k) {
        std::int32_t row = 0, number = 0;
        float a = 0.0f, b = 0.0f;
        double t = 0.0;
        ok = read_list(unit_, {row, a, b, t, number}).status == READ_OK;
        // Records are read even when nothing is to be drawn, because the reading must move past
        // the points and still find a damaged record.
        if (!ok || !(label || patches)) continue;
        // The patch goes down before the label, which would otherwise be painted over.
        if (patches) point_patch(a, b, number);
        if (!label) continue;
        float x = 0.0f, y = 0.0f;
        CNVRT(a, b, x, y);
        // The temperature is cut and not rounded: 1873.6 is labelled 1873.
        const std::int64_t value = labelling_ == 1 ? number : static_cast<std::int64_t>(std::trunc(t));
        plot_point_label(x, y, surface_point_label(value).substr(1));
    }
    if (ok) return true;
    diagram_message(LIQUIDUS_FILE_READ_FAILURE);
    close();
    return false;
}

void SurfaceRun::replot() {
    // 1.
    replot_ = true;
    // The one case where a missing file is the user's concern, hence its own message: a replot
    // needs the file of an earlier calculation.
    if (!open_for_reading(" ***Error***, the *.liq file does not exist")) return;
    // 2.
    SET_PRINT_LEVEL(-3);
    if (!read_header()) return;
    page(solidus_surface());
    CTRSIZ(0.15f);
    // 3, 4.
    if (!read_points(is_true(command_state().DEBUG_SWITCH), is_true(device_state().POINT_PATCHES))) return;
    // 5: the levels and the list are passed over.
    std::int32_t levels = 0, lines = 0;
    std::string line;
    if (read_list(unit_, {levels}).status == READ_OK && levels > 0) {
        for (std::int32_t k = 0; k < levels; ++k) unit_read_line(unit_, line);
        if (read_list(unit_, {lines}).status == READ_OK)
            for (std::int32_t k = 0; k < lines; ++k) unit_read_line(unit_, line);
    }
    // 6.
    if (!open_for_reading(" Fail in kalvor_fxopen")) return;
    plot_stage();
}

// Draws the pictures of the chosen option from the open file. The helpers that read the file also
// close it when they fail, so a plain return is enough on those paths; the normal path closes it
// at the end.
void SurfaceRun::plot_stage() {
    if (!read_header()) return;
    const bool solidus = solidus_surface();
    const bool debug = is_true(command_state().DEBUG_SWITCH);
    switch (option_) {
        case 0:
        case 3:
        case 4:
            contours(0);
            new_page(false);
            KALVOR_SMOOTH(0);
            if (!reopen_and_read_header()) return;
            new_page(solidus && debug);
            // The point map has read beyond the header, so the file is rewound before the contours
            // are traced from the same points.
            if (!point_map() || !rewind_and_read_header()) return;
            contours(solidus ? 10 : 1);
            new_page(false);
            KALVOR_SMOOTH(option_ == 4 ? 4 : 1);
            LIQSECTCURSOR(RESULTS_FILE(), 0);
            break;
        case 1:
        case 5:
            contours(0);
            // Option 5 stays on the current page because run() has set NO_DRAW for options 5 and
            // above; option 1 puts the smoothed contours on a page of their own.
            if (option_ == 1) new_page(false);
            KALVOR_SMOOTH(0);
            break;
        // Options 2, 6 and 7 arrive here, and the option number itself is the tracing mode.
        default:
            if (!point_map() || !rewind_and_read_header()) return;
            contours(option_);
            if (option_ != 6) new_page(false);
            KALVOR_SMOOTH(1);
            // Option 7 adds a second trace, in mode 0, to the page that already holds the first
            // smoothed contours; it needs the header passed again.
            if (option_ == 7) {
                if (!rewind_and_read_header()) return;
                contours(0);
                KALVOR_SMOOTH(0);
            }
            LIQSECTCURSOR(RESULTS_FILE(), 0);
            break;
    }
    close();
    EMTBUF();
    FRAME();
}

void SurfaceRun::run() {
    // 1.
    const bool option_read = start_section_run(corners_, time_, date_, file_, 7, option_);
    if (!option_read) {
        fail(" plotting_option wrong");
        return;
    }
    // Set on every run, also to false, since the contour store keeps the flag from the run before.
    contour_point_store().NO_DRAW = to_logical(option_ >= 5);
    if (!user_variable_integer("LABELLING_OPTION", labelling_) || labelling_ < 0 || labelling_ > 1) {
        fail(" labelling_option wrong");
        return;
    }
    if (option_ != 0) return replot();
    calculate();
}

// The cursor's search: the range of the diagram, accuracy 1 K, two
// boundaries for the secondary surface.
struct CursorSearch {
    double high = 0.0, low = 0.0;
    int boundaries = 1;
};

// One label: its text, the lower-right and top fractions of its position.
struct CursorLabel {
    float right = 0.0f, top = 0.0f;
    std::string text;
};

std::string cursor_label_text(char key, bool found) {
    std::string text = "|I";
    // After a failed search the stored boundary is not consulted, and the label reads as a failure
    // just as it does for an empty set.
    const std::vector<std::int32_t> phases = found ? phases_forming_at_boundary() : std::vector<std::int32_t>{};
    if (phases.empty()) return text + "fail";
    for (std::size_t k = 0; k < phases.size(); ++k) {
        if (k > 0) text += " + ";
        const std::string name(ACT_PHASE_NAME(phases[k]).trimmed());
        // A digit is the number of leading characters kept of each name. For phases 3 and 7, N
        // gives the numbers joined as 3 + 7; L gives the full names.
        if (key >= '1' && key <= '5') text += name.substr(0, static_cast<std::size_t>(key - '0'));
        else if (key == 'N' || key == 'n') text += std::to_string(phases[k]);
        else text += name;
    }
    return text.substr(0, 80);
}

}  // namespace

// One table for the process, built on first use; a calculation fills it while it walks the grid
// and lists it at the end.
SURFACE_PHASE_SETS& surface_phase_sets() {
    static SURFACE_PHASE_SETS sets;
    return sets;
}

// Numbers sets by first appearance: {4}, {4, 6}, {4} give 1, 2, 1. Sets are compared in order, so
// {4, 6} and {6, 4} count as two. When the table is full, known sets still get their number, and
// the warning for a new one is written once until the table is reset.
std::int32_t surface_phase_set_number(const std::vector<std::int32_t>& SET) {
    if (SET.empty()) return 0;
    SURFACE_PHASE_SETS& t = surface_phase_sets();
    for (std::size_t k = 0; k < t.SETS.size(); ++k)
        if (t.SETS[k] == SET) return static_cast<std::int32_t>(k + 1);
    if (static_cast<int>(t.SETS.size()) >= SURFACE_PHASE_SETS::MAX_SETS) {
        if (!t.FULL_WARNED) diagram_message(" ***Warning, more than 20 phase sets: a further set is numbered 0");
        t.FULL_WARNED = true;
        return 0;
    }
    t.SETS.push_back(SET);
    return static_cast<std::int32_t>(t.SETS.size());
}

std::vector<std::int32_t> phases_forming_at_boundary() {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    const ACTIVE_SYSTEM& as = active_system();
    const bool liquidus = is_true(s.L) || is_true(s.LM);
    std::vector<std::int32_t> found;
    // With neither liquidus nor solidus requested, the forming phases are those in field 2 of the
    // current boundary set that are missing from field 1.
    if (!liquidus && !is_true(s.S)) {
        for (int j = 1; j <= BOUNDARY_NO_OF_PHASES(2); ++j) {
            const std::int32_t p = BOUNDARY_PHASE_NO(j, 2);
            if (!in_current_set(p, 1)) found.push_back(p);
        }
        return found;
    }
    const auto candidate = [&](std::int32_t p) {
        // The range test protects the lookups below, which are indexed by phase number.
        if (p < 1 || p > ACTIVE_SYSTEM::MAX_PHASES) return false;
        const auto i = static_cast<std::size_t>(p);
        // Solids qualify for either surface. A liquid qualifies only with the miscibility-gap
        // kind, and then only as a second or later copy of its phase.
        return s.KIND_ACT(i) == PHASE_KIND_SOLID ||
               (is_true(s.LM) && s.KIND_ACT(i) == PHASE_KIND_LIQUID && as.MISC_COPY_NUMBER(i) >= 2);
    };
    // The field examined is compared with the one before it: 2 against 1 for the first solid, 3
    // against 2 for the second. A solidus keeps every candidate, without that comparison.
    const int field = liquidus && is_true(s.SECOND_SOLID) ? 3 : 2;
    for (int j = 1; j <= HIGH_BOUNDARY_NO_OF_PHASES(field); ++j) {
        const std::int32_t p = HIGH_BOUNDARY_PHASE_NO(j, field);
        if (candidate(p) && (!liquidus || !in_current_set(p, field - 1))) found.push_back(p);
    }
    return found;
}

// Pads to at least four characters and never cuts: 950 becomes a dot, 950 and one blank, while
// 12345 keeps its five digits. Callers that draw the dot separately drop the first character.
std::string surface_point_label(std::int64_t VALUE) {
    std::string digits = std::to_string(VALUE);
    if (digits.size() < 4) digits.resize(4, ' ');
    return "." + digits;
}

// Runs through three colour ramps of eight numbers: red to green up to 8, green to blue up to 16,
// blue to red up to 24. Number 2 gives R 0.75 and G 0.25; number 12 gives equal green and blue.
void surface_patch_colour(std::int32_t N, float& R, float& G, float& B) {
    const float n = static_cast<float>(N);
    if (N <= 8) {
        R = (8.0f - n) / 8.0f;
        G = 1.0f - R;
        B = 0.0f;
    } else if (N <= 16) {
        R = 0.0f;
        G = (16.0f - n) / 8.0f;
        B = 1.0f - G;
    } else {
        B = (24.0f - n) / 8.0f;
        R = 1.0f - B;
        G = 0.0f;
    }
    // Beyond 24 the last ramp leaves its range; 28 gives B = -0.5 and R = 1.5, which become 0 and
    // 1, so every higher number is pure red.
    for (float* c : {&R, &G, &B}) *c = std::clamp(*c, 0.0f, 1.0f);
}

void LIQSECTCURSOR(const std::int32_t& UNIT, const std::int32_t&) {
    // 1.
    CursorSearch search;
    const double start = TEMPERATURE_RANGE_START(), end = TEMPERATURE_RANGE_END();
    search.high = std::max(start, end);
    search.low = std::min(start, end);
    // The request is read from the user variables because the cursor routine is given no surface
    // kind.
    if (std::trunc(GETNUM("Defn_Method")) == 2.0 && std::trunc(GETNUM("Liq_Solidus")) == KIND_SECONDARY)
        search.boundaries = 2;
    TriangleCorners corners;
    bool corners_known = true;
    // The name is read on the left of the test so that all three variables are read even after one
    // is found unset.
    for (int k = 1; k <= 3; ++k) corners_known = read_corner_name(corners, k) && corners_known;
    corners_known = corners_known && find_corner_groups(corners) && read_corner_amounts(corners);
    // Must follow read_corner_amounts, which sets the flag from the mass basis; here the units of
    // the displayed triangle decide instead.
    corners.UNIT_FLAG = device_state().TRIANGLE_MASS_UNITS == 1 ? 1 : 0;

    std::vector<CursorLabel> labels;
    bool pending = false, found = false;
    // 2.
    for (;;) {
        EMTBUF();
        // In batch mode no cursor is asked for, and the list below is written with a count of 0.
        if (is_true(command_state().BATCH_MODE)) break;
        float x = 0.0f, y = 0.0f;
        char key = ' ';
        CURSOR(x, y, key);
        // Turns page coordinates into fractions for a triangle of side 100 with its lower corners
        // at (12, 12) and (112, 12); 86.60254 is its height. The point (62, 12) gives t = 0 and l
        // = r = 0.5, and the apex at x = 62 gives t = 1.
        const float t = (y - 12.0f) / 86.60254f;
        const float l = ((112.0f - x) - 50.0f * t) / 100.0f;
        const float r = 1.0f - t - l;
        if (key == 'A' || key == 'a') break;
        const bool label_key = (key >= '1' && key <= '5') || key == 'N' || key == 'n' || key == 'L' || key == 'l';
        // Labelling takes two keys: L searches at the cursor, then a label key writes the result
        // where the cursor stands by then. While a result is pending, L means full names and not a
        // new search; other keys leave it pending.
        if (pending && label_key) {
            // 4.
            CTRSIZ(0.3f);
            mod_graphics().HARDWARE_TEXT = 0;
            const std::string text = cursor_label_text(key, found);
            PLOTCS(x, y, text, static_cast<std::int32_t>(text.size()));
            if (static_cast<int>(labels.size()) < SURFACE_MAX_CURSOR_LABELS)
                labels.push_back({r, t, text.substr(0, 50)});
            else
                unit_write_line(SCREEN, " Label table full (40 labels): this label is drawn but not listed");
            pending = false;
            continue;
        }
        // 3.
        if ((key != 'L' && key != 'l') || !corners_known) continue;
        const auto inside = [](float f) { return f >= 0.0f && f <= 1.0f; };
        // A position outside the triangle has a fraction below 0 or above 1 and would give a
        // mixture with negative shares, so the key is ignored.
        if (!(inside(t) && inside(l) && inside(r))) continue;
        // The weights are fractions already, so the divisor is 1; when the triangle is in mass
        // units the values are set directly as masses.
        set_corner_mixture(corners, l, t, r, 1.0, true);
        double upper = search.high, lower = search.low, accuracy = 1.0, percent = 0.0, m0 = 0.0, m1 = 0.0;
        int wanted = search.boundaries, sole = 0, status = 0, failure = 0;
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, sole, percent, m0, m1, status, failure);
        found = failure == 0 && (status == 0 || status == 2);
        // Set after a failed search too, so the next label key can write the failure on the
        // diagram.
        pending = true;
    }
    // 5.
    unit_write_line(UNIT, write_list({static_cast<std::int32_t>(labels.size())}));
    for (const CursorLabel& label : labels)
        unit_write_line(UNIT, write_record("(G12.5,2X,G12.5,2X,A)", {label.right, label.top, label.text}));
}

void ITR15() {
    SurfaceRun run;
    run.run();
}

}  // namespace kv
