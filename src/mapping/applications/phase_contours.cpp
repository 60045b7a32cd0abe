/*
 * Computes a set of phase-boundary curves in a triangle, one temperature at a time, or redraws a
 * stored set. run() chooses between replot() and compute(); compute() lets checks() read all input
 * into one ContourSection, then for each level sets the temperature, scans it and hands over to
 * CONTOUR_CURSOR_STEP. The scan's corners and the group compositions are working copies that zooms
 * and point equilibria may change, so restore_corners() rebuilds them from the corner data before
 * each key is taken. Curves and labels sit in process-wide tables, emptied at the start of
 * compute(), and the contour file is written only after the last level.
 */
#include "mapping/applications/phase_contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/applications/boundary_temperatures.h"
#include "mapping/contours/contour_file.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/stored_results/stored_diagrams.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "mapping/stored_results/result_files.h"
#include "minimiser/phase_set_constraints.h"
#include "modules/calculation/module_state.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graphics_input.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {

namespace {

// kind_ is the index into this table, so the order must follow the kind numbers; each word is
// padded to 12 characters.
constexpr std::array<const char*, 3> KIND_WORDS{"Liqcontmisc ", "Liqcont     ", "Solcont     "};

// The corner groups and the scan's corners back to the corner data.
void restore_corners(ContourSection& s) {
    const int n = std::min(INIT_NO_OF_COMPONENTS(), TRIANGLE_MAX_COMPONENTS);
    for (int c = 1; c <= n; ++c) {
        // A component of class 0 is passed over, so its group composition and scan corners keep
        // the values they had.
        if (INIT_COMPONENT_CLASS(c) == 0) continue;
        for (std::size_t k = 1; k <= 3; ++k) {
            const double v = s.CORNERS.AMOUNTS(k, static_cast<std::size_t>(c));
            // AMOUNTS and CORNERS count corners from 1, GROUPS from 0, hence k - 1 here alone.
            SET_GROUP_COMPOSITION(s.CORNERS.GROUPS[k - 1], c, v);
            s.SCAN.CORNERS(k, static_cast<std::size_t>(c)) = v;
        }
    }
}

// Draws TEXT at (X, Y) and stores it; a label beyond the table is drawn only.
void place_label(float x, float y, const std::string& text) {
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.3f);
    PLOTCS(x, y, text, static_cast<std::int32_t>(text.size()), 80);
    if (!store_contour_label(x, y, text))
        unit_write_line(SCREEN, " Label table full (40 labels): this label is drawn but not stored");
}

// Reads the phases of the last equilibrium, so one must have been computed just before. With
// phases 1 and 4 stable the numbers give "|I1+4"; names are joined with blanks around the plus
// sign. With no stable phase only "|I" is returned.
std::string stable_phase_label(bool numbers) {
    std::string text = "|I";
    bool first = true;
    for (int p = 1; p <= ACT_NO_OF_PHASES(); ++p) {
        if (PHASE_STABLE(p) == 0) continue;
        text += first ? "" : (numbers ? "+" : " + ");
        text += numbers ? std::to_string(p) : std::string(ACT_PHASE_NAME(p).trimmed());
        first = false;
    }
    return text;
}

// The point of the first "E", which becomes the top corner of the zoomed triangle; l, u and r are
// its shares of the three corners and add up to 1. While set is false no first point is waiting.
struct ZoomMark {
    bool set = false;
    float l = 0.0f, u = 0.0f, r = 0.0f;
};

// The zoomed triangle below the mark, D high: its corners as mixes of the
// corner data, the drawing transform, and the level scanned again.
void zoom(ContourSection& s, const ZoomMark& m, float d) {
    // Each row adds up to 1, as d only moves from the upper share to another one. A mark at l 0.2,
    // u 0.6, r 0.2 with d 0.2 gives the corners (0.4, 0.4, 0.2), (0.2, 0.6, 0.2) and (0.2, 0.4,
    // 0.4). As d is at most m.u, no share leaves the range 0 to 1.
    const std::array<std::array<float, 3>, 3> mixes{{{m.l + d, m.u - d, m.r}, {m.l, m.u, m.r}, {m.l, m.u - d, m.r + d}}};
    const int n = std::min(INIT_NO_OF_COMPONENTS(), TRIANGLE_MAX_COMPONENTS);
    for (int c = 1; c <= n; ++c) {
        const auto cc = static_cast<std::size_t>(c);
        for (std::size_t k = 1; k <= 3; ++k) {
            const auto& f = mixes[k - 1];
            s.SCAN.CORNERS(k, cc) =
                f[0] * s.CORNERS.AMOUNTS(1, cc) + f[1] * s.CORNERS.AMOUNTS(2, cc) + f[2] * s.CORNERS.AMOUNTS(3, cc);
        }
    }
    s.SCAN.SCALE = d;
    // The first mix is the lower left corner, so its place on the page becomes the origin of the
    // scaled drawing.
    CNVRT(mixes[0][0], mixes[0][1], s.SCAN.X0, s.SCAN.Y0);
    s.SCAN.START_STATE = 48;
    contour_level_scan(s.SCAN);
    // The scan object is shared by all levels: start state, scale and origin must go back to those
    // of the full triangle, or the next level would be drawn in the small one. The corners are put
    // back by the cursor loop.
    s.SCAN.START_STATE = 16;
    s.SCAN.SCALE = 1.0f;
    s.SCAN.X0 = s.SCAN.Y0 = 12.0f;
}

}  // namespace

void CONTOUR_CURSOR_STEP(ContourSection& S, float TEMPERATURE) {
    bool computed = false;
    ZoomMark mark;
    for (;;) {
        // Done before every key, "A" included, so the caller also gets the full triangle back
        // after a zoom.
        restore_corners(S);
        EMTBUF();
        // The preset point is the centre of the triangle: u = 28.8675 / 86.6025 = 1/3, l = (50 -
        // 16.67) / 100 = 1/3, and r is the rest. In batch mode the cursor is not asked and the
        // preset key "A" returns at once.
        float x = 62.0f, y = 40.8675f;
        char key = 'A';
        if (!is_true(command_state().BATCH_MODE)) CURSOR(x, y, key);
        const float u = (y - 12.0f) / 86.6025f, l = (112.0f - x - 50.0f * u) / 100.0f, r = 1.0f - u - l;
        const auto within = [](float f) { return f >= 0.0f && f <= 1.0f; };
        const bool inside = within(u) && within(l) && within(r);
        switch (key) {
            case 'A':
            case 'a':
                return;
            case 'E':
            case 'e': {
                // The raised count is not taken back: later levels use it too, and the file head
                // records it.
                S.SCAN.LINES = std::max(S.SCAN.LINES, 24);
                if (!inside) break;
                if (!mark.set) {
                    mark = {true, l, u, r};
                    break;
                }
                // An aborted rescan comes back here, as an aborted level does.
                const float d = mark.u - u;
                const ZoomMark m = mark;
                mark.set = false;
                // The second point only supplies the height of its horizontal line. One at or
                // above the mark gives d of 0 or less; the mark is then dropped without a scan.
                if (d > 0.0f) zoom(S, m, d);
                break;
            }
            case 'L':
            case 'l':
            case 'N':
            case 'n':
                // The first press computes at the cursor, the second places the text wherever the
                // cursor then is, even outside the triangle. The key of the second press decides
                // between names and numbers.
                if (computed) {
                    place_label(x, y, stable_phase_label(key == 'N' || key == 'n'));
                    computed = false;
                    mark.set = false;
                } else if (inside) {
                    set_corner_mixture(S.CORNERS, l, u, r, 1.0, true);
                    COMPUTE_EQUILIBRIUM();
                    computed = true;
                    mark.set = false;
                }
                break;
            case 'T':
            case 't':
                place_label(x, y, contour_label_text(TEMPERATURE));
                break;
            default:
                mark.set = false;
                break;
        }
    }
}

namespace {

// One run of the application. checks() fills the section, kind, method and temperatures; compute()
// relies on all of them and must stop when checks() returns false.
class ContourRun {
public:
    void run();

private:
    ContourSection section_;
    std::int32_t kind_ = KIND_LIQUIDUS, method_ = 1;
    float start_ = 0.0f, end_ = 0.0f, interval_ = 0.0f;
    FText<260> file_;

    // Writes the particular message, if there is one, and then the general one; the constant false
    // lets checks() end with a single return.
    bool fail(std::string_view message = {}) {
        if (!message.empty()) diagram_message(message);
        diagram_message(VARIABLE_FAILURE);
        return false;
    }
    void replot();
    bool checks();
    void compute();
};

void ContourRun::replot() {
    int unit = 0;
    FILE_OPEN(unit, file_.trimmed(), "SOR");
    if (unit > 0) return KALVOR_ISOPLT(unit);
    unit_write_line(command_state().MESSAGE_UNIT, " ERROR: UNABLE TO OPEN FILE *.con");
    FRAME();
}

bool ContourRun::checks() {
    TriangleCorners& corners = section_.CORNERS;
    // 4 to 9.
    bool ignored_named = false;
    // On a failure the method is tested again only to pick the message that names it as the cause.
    if (!OPTIONS(kind_, ignored_named, OptionRules::CONTOURS)) {
        if (!definition_method(OptionRules::CONTOURS, method_)) return fail(" defn_method wrong");
        return fail();
    }
    definition_method(OptionRules::CONTOURS, method_);
    const LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
    bool any_liquid = false, any_ignored = false;
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i) {
        // Phases of class 0 do not count, so a liquid that is classified absent does not meet the
        // need for a liquid under method 1.
        if (INIT_PHASE_CLASS(i) == 0) continue;
        any_liquid = any_liquid || sets.KIND_INIT(i) == PHASE_KIND_LIQUID;
        any_ignored = any_ignored || sets.KIND_INIT(i) == PHASE_KIND_IGNORED;
    }
    report_phase_kinds(method_ == 1 ? any_ignored : ignored_named);
    if (method_ == 1 && !any_liquid) return fail();
    // 10.
    bool named = true;
    // The call stands before "&& named" so that all three names are read even after one has
    // failed.
    for (int k = 1; k <= 3; ++k) named = read_corner_name(corners, k) && named;
    if (const std::string m = read_grid_steps(100, section_.SCAN.LINES); !m.empty()) return fail(m);
    if (!named || !find_corner_groups(corners)) return fail();
    // 11.
    const double ts = TEMPERATURE_RANGE_START(), te = TEMPERATURE_RANGE_END(), ti = TEMPERATURE_RANGE_TOLERANCE();
    for (const double v : {ts, te, ti})
        if (is_true(UNDEFINED(v)) || v == 0.0) {
            unit_write_line(SCREEN, " Temperature range not defined");
            return fail();
        }
    start_ = static_cast<float>(ts);
    end_ = static_cast<float>(te);
    interval_ = static_cast<float>(ti);
    if (std::fabs(start_ - end_) / interval_ > 54.0f) return fail("Fail, more than 55 contours requested");
    // 12.
    if (!read_corner_amounts(corners)) return fail();
    corners.UNIT_FLAG = is_true(UNDEFINED(MASS_OF_SYSTEM())) ? 0 : 1;
    return true;
}

void ContourRun::compute() {
    TriangleCorners& corners = section_.CORNERS;
    ContourLevelScan& scan = section_.SCAN;
    // Emptied before the checks, so that a run refused by them leaves no curves or labels of an
    // earlier run.
    contour_curves() = CONTOUR_CURVES{};
    contour_labels() = CONTOUR_LABELS{};
    if (!checks()) return;
    // 13.
    scan.GROUPS = corners.GROUPS;
    SET_PRINT_LEVEL(-3);
    const std::array<std::string_view, 3> groups = corners.names();
    const float pressure = static_cast<float>(calculation_conditions().PRESSURE_LIST(1));
    KALVOR_DRTRIN2(KIND_WORDS[static_cast<std::size_t>(kind_)], groups, start_, end_, interval_, pressure);
    std::array<FText<260>, 3> stamps;
    FText<11> date;
    FText<8> time;
    KALVOR_TIMDATCALC(stamps, 0.0f, file_.trimmed(), date, time);
    KALVOR_COMPBOX(INIT_NO_OF_COMPONENTS(), corners.UNIT_FLAG, groups, corners.COMPONENT_NAMES, corners.BOX_AMOUNTS);
    EMTBUF();
    triangle_plot_map();
    CTRSIZ(0.3f);
    // 14: the first level starts from the corner data, as every later one.
    restore_corners(section_);
    // Both ends count: 1000 to 1100 by 25 gives (100 + 25) / 25 = 5 levels, the last at 1100. Each
    // temperature is formed from j, not by repeated adding, so rounding does not build up.
    const auto levels = static_cast<std::int32_t>(std::trunc((end_ + 0.00001f - start_ + interval_) / interval_));
    const bool batch = is_true(command_state().BATCH_MODE);
    for (std::int32_t j = 0; j < levels; ++j) {
        const float t = start_ + static_cast<float>(j) * interval_;
        SET_TEMPERATURE(t);
        scan.LEVEL_OFFSET = 1000 * j;
        scan.START_STATE = 16;
        // Without a user an aborted scan ends the run before the contour file is opened; with one,
        // the cursor step follows even then.
        if (!contour_level_scan(scan) && batch) {
            EMTBUF();
            FRAME();
            return;
        }
        CONTOUR_CURSOR_STEP(section_, t);
    }
    // 15.
    calculation_conditions().RANGE_TOLERANCE = interval_;
    std::int32_t unit = open_result_file_to_write(file_.trimmed());
    if (unit <= 0) {
        unit_write_line(command_state().MESSAGE_UNIT, " ERROR: UNABLE TO OPEN FILE *.con");
        FRAME();
        return;
    }
    ContourFileHead head;
    head.KIND = kind_;
    head.UNIT_FLAG = corners.UNIT_FLAG;
    head.LINES = scan.LINES;
    head.PRESSURE = pressure;
    head.START = start_;
    head.END = end_;
    head.STEP = interval_;
    for (std::size_t k = 0; k < 3; ++k) head.GROUPS[k] = std::string(groups[k]);
    // Names and amounts are added in pairs, so entry i of both lists belongs to the same
    // component; those of class 0 are included.
    for (int c = 1; c <= std::min(INIT_NO_OF_COMPONENTS(), TRIANGLE_MAX_COMPONENTS); ++c) {
        const auto cc = static_cast<std::size_t>(c);
        head.COMPONENTS.emplace_back(INIT_COMPONENT_NAME(c).view().substr(0, 20));
        head.VALUES.push_back({corners.AMOUNTS(1, cc), corners.AMOUNTS(2, cc), corners.AMOUNTS(3, cc)});
    }
    head.TIME = std::string(time.view());
    head.DATE = std::string(date.view());
    head.DATA_FILE = std::string(module_state().SECOND_FILE_NAME.trimmed());
    head.LOG_FILE = std::string(file_name_tables().LOG_FILE_NAME.trimmed());
    const bool written = write_contour_file(unit, head) && close_result_file(unit);
    // If the write fails, the first close is skipped by the &&, so this second call is what gives
    // up the unit.
    close_result_file(unit, false);
    if (!written) diagram_message(" ***Error, the contour file " + std::string(file_.trimmed()) + " could not be written");
    EMTBUF();
    FRAME();
}

void ContourRun::run() {
    // 1.
    const double refine = GETNUM("refine");
    // Refinement is on unless the variable is defined as exactly 0.
    section_.SCAN.REFINE = is_true(UNDEFINED(refine)) || refine != 0.0;
    INITIALISE_BOUNDARY_SET();
    CONTOUR_FILE_NAME(file_);
    // 2.
    if (calculation_conditions().PRINT_LEVEL == -2) return replot();
    compute();
}

}  // namespace

void ITR19() {
    ContourRun run;
    run.run();
}

}  // namespace kv
