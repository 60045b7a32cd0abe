/*
 * Runs one equilibrium per point of a triangular grid, either for an enthalpy or for a
 * temperature, and turns the values into a contour plot through a file. ITR29 and ITR28 each build
 * a fresh ContourRun, whose run() validates the variables with checks(), opens the file, and draws
 * the first page while point_value() supplies the numbers. The same file is then reopened, and its
 * contents, not the values in memory, feed the second page. Corners, range and file unit are
 * shared as members, so checks() must succeed before any other step uses them.
 */
#include "mapping/applications/contour_sections.h"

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
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/applications/activity_contours.h"
#include "mapping/applications/surface_support.h"
#include "mapping/contours/contour_reading.h"
#include "mapping/contours/contour_smoothing.h"
#include "mapping/contours/contour_tracing.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "mapping/stored_results/result_files.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {

namespace {

/// The equilibrium setting of a fixed system enthalpy (J).
constexpr std::int32_t FIXED_ENTHALPY_SETTING = 9;

// The quantity being contoured: ENTHALPY holds the temperature fixed, TEMPERATURE holds the
// enthalpy fixed and solves for the temperature.
enum class Contours { ENTHALPY, TEMPERATURE };

// The three corner enthalpies of application 28, in the order they are read.
constexpr std::array<std::string_view, 3> ENTHALPY_VARIABLES{"ENTHALPY_LOWER_RIGHT", "ENTHALPY_TOP",
                                                             "ENTHALPY_LOWER_LEFT"};

// State of a single run. It is built anew for each call, so nothing carries over in it; what does
// persist is the global calculation state that run() changes.
class ContourRun {
public:
    explicit ContourRun(Contours kind) : kind_(kind) {}
    void run();

private:
    Contours kind_;
    std::int32_t steps_ = 0;
    // The range as read (kJ/mol for the enthalpy, K for the temperature),
    // and ordered.
    double start_ = 0.0, end_ = 0.0, step_ = 0.0, low_ = 0.0, high_ = 0.0;
    // Corner enthalpies (J) of application 28: lower left, top, lower right.
    std::array<double, 3> corner_enthalpy_{};
    // Conditions at the start of the run, in the single precision the plot routines take. They are
    // kept here because a fixed-enthalpy point changes the current temperature.
    float temperature_ = 0.0f, pressure_ = 0.0f;
    TriangleCorners corners_;
    FText<8> time_;
    FText<11> date_;
    // Owns the file unit for both the writing and the reading back, so closing it ends whichever
    // of the two is in progress.
    SurfaceFileReader file_;

    bool enthalpy() const { return kind_ == Contours::ENTHALPY; }
    // Hands back the result of refuse_section_variable, which lets checks() report a bad variable
    // and leave in one statement.
    bool fail(std::string_view listing, std::string_view screen = {}) {
        return refuse_section_variable(listing, screen);
    }
    // Without a results unit (0 or less) the line is dropped silently.
    static void listing(std::string_view line) {
        if (const int results = RESULTS_FILE(); results > 0) unit_write_line(results, line);
    }
    bool checks();
    void page(const SurfaceHeaderRead& box);
    SurfaceFileHeader file_header();
    void list_settings(const SurfaceFileHeader& h);
    double point_value(float a, float b, float c, const std::array<double, 3>& references);
    void table_line(float a, float b, float c, double value, bool defined);
    // Ends the page and closes the file when the user aborts. The points written so far stay in
    // the file, without the tail that normally follows them.
    void abandon() {
        EMTBUF();
        FRAME();
        file_.close();
    }
};

// Reads and validates every setting before run() opens or draws anything. The reading helpers
// return a message, and an empty one means the value was accepted.
bool ContourRun::checks() {
    if (const std::string m = read_corner_names(corners_); !m.empty()) return fail(m);
    if (const std::string m = read_grid_steps(100, steps_); !m.empty()) return fail(m);
    bool any = false;
    // At least one component must have a non-zero class, otherwise there is nothing to calculate
    // with.
    for (int c = 1; c <= INIT_NO_OF_COMPONENTS(); ++c) any = any || INIT_COMPONENT_CLASS(c) != 0;
    if (!any) return fail(" component number wrong", " component_number wrong");
    if (!enthalpy()) {
        // Read lower right, top, lower left; kept lower left, top, lower right.
        for (std::size_t k = 0; k < 3; ++k) {
            const double e = GETNUM(ENTHALPY_VARIABLES[k]);
            if (is_true(UNDEFINED(e))) return fail(" " + std::string(ENTHALPY_VARIABLES[k]) + " wrong");
            // Turns the reading order round: k = 0 (lower right) goes to index 2, k = 1 (top)
            // stays at 1, k = 2 (lower left) goes to 0. This matches the weights c, b, a in
            // point_value().
            corner_enthalpy_[2 - k] = e;
        }
    }
    const std::array<std::string_view, 3> range{"CONTOUR_START", "CONTOUR_END", "CONTOUR_STEP"};
    std::array<double, 3> v{};
    for (std::size_t k = 0; k < 3; ++k) {
        v[k] = GETNUM(range[k]);
        if (is_true(UNDEFINED(v[k]))) return fail(" " + std::string(range[k]) + " wrong");
        // The enthalpy range is given in J but contoured in kJ, as point_value() returns it: 5000
        // becomes 5.
        if (enthalpy()) v[k] /= 1000.0;
    }
    start_ = v[0];
    end_ = v[1];
    step_ = v[2];
    // A descending range is allowed: start 2000 and end 1000 give low 1000 and high 2000. The file
    // and the contour levels use the ordered pair, the page titles the values as entered.
    low_ = std::min(start_, end_);
    high_ = std::max(start_, end_);
    // A step of 0 between different ends makes the count infinite.
    if ((high_ - low_) / step_ > 54.0) return fail("Fail, more than 55 contours requested");
    // Written as a negation so that NaN is refused too. A negative step passes the count test
    // above because its quotient is not positive, and equal ends with step 0 give 0/0, which also
    // passes there; both stop here.
    if (!(step_ > 0.0)) return fail("Fail, undefined or negative number of contours requested");
    if (!find_corner_groups(corners_)) return fail(" composition_group_no wrong");
    if (!read_corner_amounts(corners_)) return fail(" group_composition wrong");
    return true;
}

// The furniture of both pages: triangle, titles, stamps, the box of BOX.
void ContourRun::page(const SurfaceHeaderRead& box) {
    const std::array<std::string_view, 3> groups = corners_.names();
    const float start = static_cast<float>(start_), end = static_cast<float>(end_), step = static_cast<float>(step_);
    if (enthalpy()) KALVOR_DRTRIN6(groups, start, end, step, pressure_, temperature_);
    else KALVOR_DRTRIN5(groups, start, end, step, pressure_);
    KALVOR_TIMDATAPP(KV_FALSE, file_.FILE, time_.view(), date_.view());
    if (enthalpy()) KALVOR_COMPBOX(box.n, box.flag, groups, box.names, box.amounts);
    else
        KALVOR_COMPBOX_ENTH(box.n, box.flag, groups, box.names, box.amounts, corner_enthalpy_[0], corner_enthalpy_[1],
                            corner_enthalpy_[2]);
    EMTBUF();
    triangle_plot_map();
    CTRSIZ(0.43f);
    PLOTCS(90.0f, 96.0f, enthalpy() ? "Enthalpy/1000 contours" : "Temperature contours/fixed enthalpy", 80);
    CTRSIZ(0.15f);
}

// Describes the run for the file. The temperature is filled in only for the enthalpy contours,
// since in the other case it varies from point to point.
SurfaceFileHeader ContourRun::file_header() {
    SurfaceFileHeader h = corner_file_header(corners_, time_.view(), date_.view());
    h.PRESSURE = pressure_;
    if (enthalpy()) {
        h.TITLE = liquidus_file_title("Enthalpy/1000 contours ", corners_.NAMES);
        h.KIND = "Enthcont-fixTP";
        h.TEMPERATURE = static_cast<double>(temperature_);
    } else {
        h.TITLE = liquidus_file_title("Temperature contours - fixed enthalpy ", corners_.NAMES);
        h.KIND = "Tempcont-fixenth";
    }
    h.LOW = low_;
    h.HIGH = high_;
    h.STEP = step_;
    // Amounts below 1e-4 are written as exact zeros, so 0.00005 becomes 0. Only the header copy
    // changes; corners_, from which the mixtures are calculated, keeps its values.
    for (std::size_t k = 1; k <= 3; ++k)
        for (std::size_t i = 1; i <= static_cast<std::size_t>(TRIANGLE_MAX_COMPONENTS); ++i)
            if (std::fabs(h.AMOUNTS(k, i)) < 1e-4) h.AMOUNTS(k, i) = 0.0;
    return h;
}

// Application 28's settings on the results listing.
void ContourRun::list_settings(const SurfaceFileHeader& h) {
    listing(h.TITLE.view());
    listing(write_list({h.UNIT_FLAG == 1 ? "Mass" : "Moles"}));
    listing(write_list({"Number of components", h.COMPONENT_COUNT}));
    listing(write_record("(A8,1X,D15.8)", {"Pressure", static_cast<double>(pressure_)}));
    listing(write_record("(A8,1X,3F10.2)", {"Contours", low_, high_, step_}));
    static constexpr std::array<std::string_view, 3> HEADINGS{"Lower left corner name", "Top corner name",
                                                              "Lower right corner name"};
    static constexpr std::array<std::string_view, 3> SETS{"Enthalpy set lower left", "Enthalpy set top",
                                                          "Enthalpy set lower right"};
    // The clamp keeps the component loop inside the name and amount arrays whatever count the
    // header holds.
    const int n = std::clamp(h.COMPONENT_COUNT, 0, TRIANGLE_MAX_COMPONENTS);
    for (std::size_t k = 1; k <= 3; ++k) {
        listing(" ");
        listing(HEADINGS[k - 1]);
        listing(h.GROUPS(k).trimmed());
        for (int c = 1; c <= n; ++c) {
            listing(h.NAMES(static_cast<std::size_t>(c)).trimmed());
            listing(write_list({h.AMOUNTS(k, static_cast<std::size_t>(c))}));
        }
        listing(write_list({SETS[k - 1], corner_enthalpy_[k - 1]}));
    }
    listing(" ");
    listing(" Lower left   Top          Lower right  Temperature  Phases present");
}

// The value at the mixture (A, B, C) of the corners: the relative enthalpy
// (kJ/mol) or the temperature found (K); the undefined value when the
// calculation recorded errors.
double ContourRun::point_value(float a, float b, float c, const std::array<double, 3>& references) {
    // The mixture must be set before either kind of calculation, because both work on the current
    // initial amounts.
    set_corner_mixture(corners_, a, b, c);
    if (!enthalpy()) {
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        // Enthalpy mixes linearly: corners of 1000, 2000 and 4000 J with a = 0.5, b = 0.25, c =
        // 0.25 give 500 + 500 + 1000 = 2000 J.
        const double h = static_cast<double>(c) * corner_enthalpy_[2] + static_cast<double>(b) * corner_enthalpy_[1] +
                         static_cast<double>(a) * corner_enthalpy_[0];
        cc.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
        cc.EQSET_TYPE(1) = FIXED_ENTHALPY_SETTING;
        cc.EQSET_INDEX(1) = 0;
        cc.EQSET_INDEX2(1) = 0;
        cc.EQSET_VALUE(1) = h;
        // The temperature has to be released, since it is the unknown that the enthalpy setting
        // determines.
        SET_TEMPERATURE_CLASS(-1);
        // The second stage takes no enthalpy setting: stage 1 alone finds the point.
        const int stages = STAGES_REQUIRED();
        SET_STAGES_REQUIRED(1);
        COMPUTE_EQUILIBRIUM();
        SET_STAGES_REQUIRED(stages);
    } else {
        COMPUTE_EQUILIBRIUM();
    }
    // Clearing the error store confines a failure to its own point; otherwise the next point would
    // find the old errors and count as failed as well.
    if (NUMBER_OF_ERRORS() != 0) {
        INIT_ERROR();
        return UNDEFINED_VALUE();
    }
    if (!enthalpy()) return TEMPERATURE();
    const double h = SYSTEM_ENTHALPY();
    // Subtracts the weighted reference enthalpies, then converts J to kJ. With h = -50000, a = b =
    // 0.5, c = 0 and references -40000 and -20000, the result is (-50000 + 20000 + 10000) / 1000 =
    // -20.
    return (h - static_cast<double>(a) * references[0] - static_cast<double>(b) * references[1] -
            static_cast<double>(c) * references[2]) /
           1000.0;
}

// Application 28's line of a grid point on the results listing.
void ContourRun::table_line(float a, float b, float c, double value, bool defined) {
    if (!defined) {
        listing(write_list({a, b, c, "undef"}));
        return;
    }
    std::string line = write_record("(1P,4E13.5)", {static_cast<double>(a), static_cast<double>(b),
                                                      static_cast<double>(c), value}) +
                       "  ";
    int shown = 0;
    // Lists at most ten phases present in the current equilibrium, so the line must be written
    // before the next point is calculated.
    for (int p = 1; p <= ACT_NO_OF_PHASES() && shown < 10; ++p) {
        if (PHASE_PRESENT_AT_EQUILIBRIUM(p) == 0) continue;
        line += std::string(FText<10>(ACT_PHASE_NAME(p).view()).view());
        ++shown;
    }
    listing(trim_right(line));
}

void ContourRun::run() {
    INITIALISE_BOUNDARY_SET();
    corners_.UNIT_FLAG = triangle_unit_flag();
    time_ = TIME_STRING();
    date_ = OSDAT_EX();
    if (!checks()) return;
    file_.FILE = std::string(LIQUIDUS_FILE_NAME().trimmed());
    // A reference, not a copy: after the file is reopened below, it names the unit then held by
    // file_.
    int& unit = file_.UNIT;
    unit = open_result_file_to_write(file_.FILE);
    if (unit <= 0) {
        unit = 0;
        diagram_message(" Fail in kalvor_fxopen");
        return;
    }
    // Taken before the first equilibrium, while the conditions are still those the caller set.
    temperature_ = static_cast<float>(TEMPERATURE());
    pressure_ = static_cast<float>(PRESSURE());
    SET_PRINT_LEVEL(-3);

    const SurfaceFileHeader h = file_header();
    // The first page has no file header to read yet, so the same structure is filled from the
    // corners and page() can serve both pages.
    SurfaceHeaderRead box;
    box.n = h.COMPONENT_COUNT;
    box.flag = h.UNIT_FLAG;
    box.names = corners_.COMPONENT_NAMES;
    box.amounts = corners_.BOX_AMOUNTS;
    page(box);
    LIQUIDUS_FILE_HEADER(unit, h);
    LIQUIDUS_FILE_COUNTS(unit, steps_);
    if (!enthalpy()) list_settings(h);

    // The enthalpies of the first three components, each nearly alone.
    std::array<double, 3> references{};
    if (enthalpy()) {
        const int n = std::min(3, INIT_NO_OF_COMPONENTS());
        for (int k = 1; k <= n; ++k) {
            // With three components the amounts add up to 0.9998 + 2 * 0.0001 = 1. The small
            // remainders keep every component of the three present.
            for (int c = 1; c <= n; ++c) SET_INIT_COMPONENT_AMOUNT(c, c == k ? 0.9998 : 0.0001);
            COMPUTE_EQUILIBRIUM();
            references[static_cast<std::size_t>(k - 1)] = SYSTEM_ENTHALPY();
        }
    }

    // Each row has one point fewer than the row before: 2 steps give 3 + 2 + 1 = 6 points, and n
    // steps give (n + 1)(n + 2) / 2.
    for (int r = 1; r <= steps_ + 1; ++r)
        for (int k = 0; k <= steps_ + 1 - r; ++k) {
            float a = 0.0f, b = 0.0f, c = 0.0f;
            section_grid_point(steps_, r, k, a, b, c);
            const double value = point_value(a, b, c, references);
            if (is_true(USER_ABORT())) return abandon();
            // Infinite and NaN results are treated like failed points, so they never reach the
            // file as values.
            const bool defined = !is_true(UNDEFINED(value)) && std::isfinite(value);
            if (!enthalpy()) table_line(a, b, c, value, defined);
            float x = 0.0f, y = 0.0f;
            CNVRT(a, b, x, y);
            plot_point_label(x, y, section_value_label(value, defined));
            // A point without a value carries the file's no-value mark (0, number 0).
            LIQUIDUS_FILE_POINT(unit, r, a, b, defined ? value : 0.0, defined ? 1 : 0, "dummy");
        }

    // The tail is written after all points and carries the contour levels and the phase list, with
    // names cut to 20 characters.
    SurfaceFileTail tail;
    tail.LEVELS = activity_contour_levels(low_, high_, step_);
    tail.LIST = SurfaceList::PHASES;
    for (int p = 1; p <= ACT_NO_OF_PHASES(); ++p)
        tail.LINES.push_back({p, {std::string(ACT_PHASE_NAME(p).view().substr(0, 20))}});
    LIQUIDUS_FILE_TAIL(unit, tail);

    // The contours, traced from the file read back.
    float temperature = temperature_;
    // Only the enthalpy file supplies a temperature. For the other kind the null pointer leaves
    // the local copy, and so temperature_, unchanged.
    if (!file_.open(" Fail in kalvor_fxopen") || !file_.read_header(enthalpy() ? &temperature : nullptr)) return;
    pressure_ = file_.HEADER.pressure;
    temperature_ = temperature;
    // Resets the shared point store before the points are read in, so that nothing from an earlier
    // plot is contoured.
    contour_point_store().COUNT = 1;
    KALVOR_PRCNT(unit, 0);
    EMTBUF();
    FRAME();
    // Draws the second page's frame from the header just read, before the contours are added to
    // it.
    page(file_.HEADER);
    KALVOR_SMOOTH(0);
    file_.close();
    EMTBUF();
    FRAME();
}

}  // namespace

void ITR29() { ContourRun(Contours::ENTHALPY).run(); }

void ITR28() { ContourRun(Contours::TEMPERATURE).run(); }

}  // namespace kv
