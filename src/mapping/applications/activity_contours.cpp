/*
 * Computes the activity of one component over the grid of a ternary section, stores the values in
 * a result file and draws contours from that file. ITR21 creates an ActivityRun, whose run method
 * chooses between calculate and redraw. A calculation checks the variables, then writes header,
 * counts, points and tail while labelling the points on a first picture; a redraw rebuilds that
 * page from the stored header without the labels. On success both go on to final_pictures, which
 * reads the file again from its header, so new and repeated runs share one contouring path. Page
 * and captions depend on header_ and corners_ being filled beforehand.
 */
#include "mapping/applications/activity_contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/applications/surface_support.h"
#include "mapping/contours/contour_reading.h"
#include "mapping/contours/contour_smoothing.h"
#include "mapping/contours/contour_tracing.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "mapping/stored_results/result_files.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/diagram_frame.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/device_state.h"
#include "plot/page_content.h"
#include "plot/triangle_frame.h"

namespace kv {

namespace {

constexpr std::string_view TITLE_PLAIN = "Activity Contours - Ternary Section ";
constexpr std::string_view TITLE_LOG = "Log10 Activity Contours - Ternary Section ";
constexpr std::string_view CAPTION_PLAIN = " activity contours";
constexpr std::string_view CAPTION_LOG = " Log10 activity contours";
constexpr std::string_view REFERENCE_CAPTION = "Reference phase is";

// The value of an option variable: DEFAULT when it is unset.
double number_or(std::string_view name, double fallback) {
    // GETNUM gives the undefined marker for a text variable too, so a text silently takes the
    // fallback as well.
    const double v = GETNUM(name);
    return is_true(UNDEFINED(v)) ? fallback : v;
}

// The reference-state text of active component I.
std::string reference_text(int i) {
    // Callers pass the result of active_component directly, so the range is tested here before the
    // array is read.
    if (i < 1 || i > ACT_NO_OF_COMPONENTS()) return "error";
    const std::int32_t code = active_system().COMPONENT_REFERENCE_PHASE(static_cast<std::size_t>(i));
    // Negative and zero codes are special cases with fixed texts; a positive code is a phase
    // number of the system as loaded and is tested against the phase count before the name is
    // fetched.
    if (code < 0) return "Equilib";
    if (code == 0) return "default";
    if (code > INIT_NO_OF_PHASES()) return "Error, bad phase num";
    return std::string(INIT_PHASE_NAME(code).trimmed());
}

// The active component of the same name as component C of the system as loaded.
int active_component(int c) { return ACT_COMPONENT_NO(INIT_COMPONENT_NAME(c).view()); }

// Holds the state of one run. The steps pass their results on through these fields, so their order
// matters: checks before the grid, and a filled header before page.
class ActivityRun {
public:
    void run();

private:
    std::int32_t option_ = 0, steps_ = 0, component_ = 0, log_ = 0;
    double low_ = 0.0, high_ = 0.0, step_ = 0.0;
    float temperature_ = 0.0f, pressure_ = 0.0f;
    bool replot_ = false, log_caption_ = false;
    TriangleCorners corners_;
    FText<8> time_;
    FText<11> date_;
    std::string reference_;
    SurfaceFileReader file_;
    // Both references point into file_, so file_ must stay declared above them. A copied object
    // would still refer to the reader of the original, so the class should not be copied.
    SurfaceHeaderRead& header_ = file_.HEADER;
    int& unit_ = file_.UNIT;

    // Closes the file before reporting. The checks return this result as their own, so it has to
    // be false for the run to stop.
    bool fail(std::string_view listing, std::string_view screen = {}) {
        close();
        return refuse_section_variable(listing, screen);
    }
    bool open_for_reading(std::string_view failure) { return file_.open(failure); }
    bool read_header() { return file_.read_header(); }
    void close() { file_.close(); }
    bool checks();
    void calculate();
    void redraw();
    void final_pictures();
    // The page of a picture: frame, stamps, box, the triangle's map.
    void page();
    void caption(std::string_view name) {
        CTRSIZ(0.43f);
        const std::string text = std::string(trim_right(name)) + std::string(log_caption_ ? CAPTION_LOG : CAPTION_PLAIN);
        PLOTCS(100.0f, 96.0f, text.substr(0, 80));
    }
    void reference_lines() {
        CTRSIZ(0.45f);
        PLOTCS(108.0f, 57.0f, REFERENCE_CAPTION);
        PLOTCS(108.0f, 53.0f, reference_);
    }
};

// Needs corners_, header_, the two stamps and the temperature and pressure set first. A
// calculation fills header_ by hand; the other callers get it from read_header.
void ActivityRun::page() {
    const std::array<std::string_view, 3> groups = corners_.names();
    DRTRIN(groups, temperature_, pressure_);
    KALVOR_TIMDATAPP(to_logical(replot_), file_.FILE, time_.view(), date_.view());
    KALVOR_COMPBOX(header_.n, header_.flag, groups, header_.names, header_.amounts);
    EMTBUF();
    triangle_plot_map();
}

// Stops at the first fault. The result file is opened for writing only after this returns true, so
// a refused request does not get that far.
bool ActivityRun::checks() {
    if (const std::string m = read_corner_names(corners_); !m.empty()) return fail(m);
    if (const std::string m = read_grid_steps(100, steps_); !m.empty()) return fail(m);
    // The component of the system as loaded, not classified absent.
    const double c = std::trunc(GETNUM("COMPONENT_NUMBER"));
    // The fraction is already cut, so 2.9 selects component 2. The range tests stand first because
    // the class lookup needs a valid number, and an unset variable fails at the lower bound.
    if (!(c >= 1.0 && c <= INIT_NO_OF_COMPONENTS() && c <= TRIANGLE_MAX_COMPONENTS) ||
        INIT_COMPONENT_CLASS(static_cast<int>(c)) == 0)
        return fail(" component number wrong", " component_number wrong");
    component_ = static_cast<std::int32_t>(c);
    const double start = number_or("CONTOUR_START", 0.05), end = number_or("CONTOUR_END", 0.95);
    step_ = number_or("CONTOUR_STEP", 0.05);
    const double log = number_or("CONTOUR_LOG", 0.0);
    if (log != 0.0 && log != 1.0) return fail(" contour_log wrong");
    log_ = static_cast<std::int32_t>(log);
    // The limits may be given in either order: a start of 0.9 and an end of 0.1 become low 0.1 and
    // high 0.9.
    low_ = std::min(start, end);
    high_ = std::max(start, end);
    // A quotient of 54 means 55 levels, as both ends count. A zero step with different limits
    // gives infinity and is refused here.
    if ((high_ - low_) / step_ > 54.0) return fail("Fail, more than 55 contours requested");
    // Catches a negative step, whose quotient passes the test above, and a zero step with equal
    // limits, whose quotient is NaN. The negated form also refuses a NaN step.
    if (!(step_ > 0.0)) return fail("Fail, undefined or negative number of contours requested");
    if (!find_corner_groups(corners_)) return fail(" composition_group_no wrong");
    if (!read_corner_amounts(corners_)) return fail(" group_composition wrong");
    return true;
}

void ActivityRun::calculate() {
    if (!checks()) return;
    unit_ = open_result_file_to_write(file_.FILE);
    if (unit_ <= 0) {
        unit_ = 0;
        diagram_message(" Fail in kalvor_fxopen");
        return;
    }
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    temperature_ = static_cast<float>(cc.TEMPERATURE_LIST(1));
    pressure_ = static_cast<float>(cc.PRESSURE_LIST(1));
    liquidus_phase_sets().L = KV_FALSE;
    SET_PRINT_LEVEL(-3);
    log_caption_ = log_ == 1;

    // Items 1 to 21; values below 1e-4 in the groups are written as 0.
    SurfaceFileHeader h = corner_file_header(corners_, time_.view(), date_.view());
    h.NUMBERS = SurfaceNumbers::EXPONENT;
    h.TITLE = liquidus_file_title(log_caption_ ? TITLE_LOG : TITLE_PLAIN, corners_.NAMES);
    h.KIND = "Actsect";
    // LOW and HIGH do not carry the contour limits here: they hold the temperature and the
    // component number, which redraw takes back from the same two places. The contour range
    // reaches the file as the levels of the tail.
    h.LOW = temperature_;
    // The small excess keeps the number intact when redraw truncates it: component 3 is stored as
    // about 3.00001, so slight rounding on the way through the file cannot turn it into 2.
    h.HIGH = component_ + 1e-5;
    h.STEP = step_;
    for (std::size_t k = 1; k <= 3; ++k)
        for (std::size_t i = 1; i <= static_cast<std::size_t>(TRIANGLE_MAX_COMPONENTS); ++i)
            if (std::fabs(h.AMOUNTS(k, i)) < 1e-4) h.AMOUNTS(k, i) = 0.0;
    // No header has been read yet, so the values that page needs are copied from the one about to
    // be written.
    header_.n = h.COMPONENT_COUNT;
    header_.flag = h.UNIT_FLAG;
    header_.names = corners_.COMPONENT_NAMES;
    header_.amounts = corners_.BOX_AMOUNTS;

    page();
    caption(corners_.COMPONENT_NAMES(static_cast<std::size_t>(component_)).view());
    CTRSIZ(0.15f);
    LIQUIDUS_FILE_HEADER(unit_, h);
    LIQUIDUS_FILE_COUNTS(unit_, steps_);

    // Each row is one point shorter than the row before. With 4 steps the rows hold 5, 4, 3, 2 and
    // 1 points, 15 in all.
    for (int r = 1; r <= steps_ + 1; ++r)
        for (int k = 0; k <= steps_ + 1 - r; ++k) {
            float a = 0.0f, b = 0.0f, c = 0.0f;
            section_grid_point(steps_, r, k, a, b, c);
            set_corner_mixture(corners_, a, b, c);
            if (started_up_or_recorded()) SGMCC0();
            // Looked up by name after each calculation, because the active numbering can differ
            // from that of the system as loaded. A result not above 0 leaves the point without a
            // value.
            const int act = active_component(component_);
            double value = act > 0 ? active_system().COMPONENT_ACTIVITY(static_cast<std::size_t>(act)) : UNDEFINED_VALUE();
            // Errors count against this point alone: its value is dropped, then INIT_ERROR clears
            // the record so that the next point is judged afresh.
            if (NUMBER_OF_ERRORS() != 0) value = UNDEFINED_VALUE();
            INIT_ERROR();
            // An abort is noticed after each point. It ends the picture and closes the file before
            // the tail is written, and no contours are drawn.
            if (is_true(USER_ABORT())) {
                EMTBUF();
                FRAME();
                close();
                return;
            }
            // A logarithm of an activity that is not positive has no value either.
            if (!is_true(UNDEFINED(value)) && log_ != 0) value = value > 0.0 ? std::log10(value) : UNDEFINED_VALUE();
            // Also rejects infinities and NaN, which differ from the undefined marker.
            const bool defined = !is_true(UNDEFINED(value)) && std::isfinite(value);
            float x = 0.0f, y = 0.0f;
            CNVRT(a, b, x, y);
            plot_point_label(x, y, section_value_label(value, defined));
            // A point without a value still gets its line, because a reader steps through the
            // points by the count stored ahead of them.
            LIQUIDUS_FILE_POINT(unit_, r, a, b, defined ? value : 0.0, component_, "ACTIVITY", SurfaceNumbers::EXPONENT);
        }
    // Read after the loop, so the text describes the active state left by the last grid point.
    reference_ = reference_text(active_component(component_));
    reference_lines();

    SurfaceFileTail tail;
    tail.NUMBERS = SurfaceNumbers::EXPONENT;
    tail.LEVELS = activity_contour_levels(low_, high_, step_);
    tail.LIST = SurfaceList::REFERENCES;
    for (int i = 1; i <= ACT_NO_OF_COMPONENTS(); ++i)
        tail.LINES.push_back({i, {reference_text(i), std::string(ACT_COMPONENT_NAME(i).view().substr(0, 20))}});
    LIQUIDUS_FILE_TAIL(unit_, tail);
    final_pictures();
}

// Takes from the stored header what checks and calculate would otherwise supply, so the section
// variables are not checked again.
void ActivityRun::redraw() {
    replot_ = true;
    if (!open_for_reading(" ***Error***, the *.liq file does not exist")) return;
    SET_PRINT_LEVEL(-3);
    if (!read_header()) return;
    const SurfaceHeaderRead& h = header_;
    corners_.NAMES = h.groups;
    temperature_ = h.low;
    pressure_ = h.pressure;
    component_ = static_cast<std::int32_t>(h.high);
    time_ = h.time.view();
    date_ = h.date.view();
    // The stored title tells the two kinds apart: "Log10 ..." begins with L and "Activity ..."
    // does not. A change to either title must keep that difference.
    log_caption_ = h.title.view().starts_with('L');
    page();
    // The number comes from a file, so it is tested before it indexes the names; outside the range
    // the caption goes without a name.
    const bool known = component_ >= 1 && component_ <= TRIANGLE_MAX_COMPONENTS;
    caption(known ? h.names(static_cast<std::size_t>(component_)).view() : std::string_view{});
    CTRSIZ(0.15f);
    // Items 20 to 26: the points and levels passed over, the reference texts kept.
    std::int32_t points = 0, rows = 0, levels = 0, count = 0;
    std::string line;
    // Once a read fails, ok stops the later loops and reads. The counts must be taken in file
    // order, since each tells how many lines to pass before the next count.
    bool ok = read_list(unit_, {points, rows}).status == READ_OK;
    for (std::int32_t k = 0; ok && k < points; ++k) ok = unit_read_line(unit_, line) == 0;
    ok = ok && read_list(unit_, {levels}).status == READ_OK;
    for (std::int32_t k = 0; ok && k < levels; ++k) ok = unit_read_line(unit_, line) == 0;
    // The reference list is optional: if its count cannot be read, ok stays true and the contours
    // are still drawn, with an empty reference text.
    if (ok && levels > 0 && read_list(unit_, {count}).status == READ_OK) {
        for (std::int32_t k = 0; k < count && unit_read_line(unit_, line) == 0; ++k) {
            std::int32_t number = 0;
            // The number is read from the first six columns alone, so that the text after it
            // cannot disturb the reading. A line without a number there is passed over.
            if (read_list(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 6)), {number}).status !=
                READ_OK)
                continue;
            if (number == component_ && line.size() > 7) reference_ = std::string(trim_right(line.substr(7, 20)));
        }
    }
    if (!ok) {
        diagram_message(LIQUIDUS_FILE_READ_FAILURE);
        close();
        return;
    }
    reference_lines();
    final_pictures();
}

void ActivityRun::final_pictures() {
    // Reading the header again refills header_ and leaves the unit at the counts, where
    // KALVOR_PRCNT goes on.
    if (!open_for_reading(" Fail in kalvor_fxopen") || !read_header()) return;
    // The store lies outside this object, so its count is set back before new points are read;
    // otherwise it could carry over from an earlier run.
    contour_point_store().COUNT = 1;
    KALVOR_PRCNT(unit_, 0);
    EMTBUF();
    // Ends the first picture, which was still open while the file was read. The page is then drawn
    // anew for the smoothed contours.
    FRAME();
    page();
    reference_lines();
    caption(header_.names(static_cast<std::size_t>(std::clamp(component_, 1, TRIANGLE_MAX_COMPONENTS))).view());
    KALVOR_SMOOTH(0);
    close();
    EMTBUF();
    FRAME();
}

void ActivityRun::run() {
    const bool option_read = start_section_run(corners_, time_, date_, file_, 1, option_);
    contour_point_store().NO_DRAW = KV_FALSE;
    if (!option_read) {
        fail(" plotting_option wrong");
        return;
    }
    // Option 1 redraws from the stored file; any other accepted option calculates.
    if (option_ == 1) return redraw();
    calculate();
}

}  // namespace

// STEP must be positive, as checks ensures. From 0 to 1 by 0.25, q is 4 and the levels are 0,
// 0.25, 0.5, 0.75 and 1; equal limits give one level. The size bound holds the list to q + 1
// entries even when rounding in the repeated addition would let another through.
std::vector<double> activity_contour_levels(double LOW, double HIGH, double STEP) {
    std::vector<double> levels;
    const double q = std::trunc((HIGH - LOW) / STEP);
    if (!(q >= 0.0)) return levels;
    for (double level = LOW; level <= HIGH && static_cast<double>(levels.size()) < q + 1.0; level += STEP)
        levels.push_back(level);
    return levels;
}

// A new object for each call, so no option, unit or caption flag is kept from the run before.
void ITR21() {
    ActivityRun run;
    run.run();
}

}  // namespace kv
