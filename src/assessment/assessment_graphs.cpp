/*
 * Plots the progress of a parameter optimisation while it runs: the objective in an upper panel
 * and the parameter changes in a lower one, both against the number of function evaluations.
 * KV_ASSGPH takes one point per call: the first starts a new graph, later ones add a segment to
 * each curve, and a range check may then have the picture drawn again from the stored points. A
 * negative iteration number draws the final picture, which ends with the parameter box of
 * KV_ASSTRC. Points, axis ranges and scale sit in one shared PROGRESS_GRAPH, so points must arrive
 * in unbroken order.
 */
#include "assessment/assessment_graphs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assessment/assessment_state.h"
#include "assessment/parameter_mapping.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/units_dates.h"
#include "modules/calculation/assessment_items.h"
#include "modules/calculation/module_state.h"
#include "plot/axis_logo.h"
#include "plot/diagram_frame.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

// One graph lives for the whole program, so KV_ASSTRC can still read the last point once the run
// has ended.
PROGRESS_GRAPH& progress_graph_state() {
    static PROGRESS_GRAPH graph;
    return graph;
}

// These objects nest: on the final call KV_ASSGPH holds one while KV_ASSTRC makes another. The
// inner one finds triangular coordinates already off and leaves them off; the outer one then
// brings back the caller's setting.
AssessmentPlotSettingsKept::AssessmentPlotSettingsKept()
    : triangular_(device_state().TRIANGULAR_COORDINATES), size_(mod_graphics().CHARACTER_SIZE),
      factor_(mod_graphics().CTRSIZ_FACTOR), angle_(mod_graphics().TEXT_ANGLE),
      hardware_(mod_graphics().HARDWARE_TEXT) {
    device_state().TRIANGULAR_COORDINATES = KV_FALSE;
}

AssessmentPlotSettingsKept::~AssessmentPlotSettingsKept() {
    device_state().TRIANGULAR_COORDINATES = triangular_;
    MOD_GRAPHICS& g = mod_graphics();
    g.CHARACTER_SIZE = size_;
    g.CTRSIZ_FACTOR = factor_;
    g.TEXT_ANGLE = angle_;
    g.HARDWARE_TEXT = hardware_;
}

namespace {

constexpr int POLYTOPE = 2;
// Floor that keeps decimal logarithms finite: an objective of exactly 0 is taken as 1.0e-36, and
// log_of never goes below -36.
constexpr double SMALLEST = 1.0e-36;
constexpr float LABEL_SIZE = 0.6f;
constexpr std::string_view LOWER_X_TITLE = "NUMBER OF FUNCTIONS";
constexpr std::string_view LOWER_Y_TITLE = "CHANGES IN PARAMETERS (SCALED)";

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Both panels have the same width and a height of 0.4, so a given function count lies at the same
// horizontal place in each.
void upper_panel() { PSPACE(0.2f, 1.0f, 0.531f, 0.931f); }
void lower_panel() { PSPACE(0.2f, 1.0f, 0.1f, 0.5f); }

void linear_map(const PROGRESS_GRAPH& g) { MAP(g.XMIN, g.XMAX, g.YMIN, g.YMAX); }
void log_map(const PROGRESS_GRAPH& g) { MAP(g.XMIN, g.XMAX, g.LOGMIN, g.LOGMAX); }
void change_map(const PROGRESS_GRAPH& g) { MAP(g.XMIN, g.XMAX, g.PMIN, g.PMAX); }

/// The decimal logarithm of a scaled objective (never of 0 or less).
float log_of(float y) { return static_cast<float>(std::log10(std::max(static_cast<double>(y), SMALLEST))); }

// Changes shared text settings without putting them back; that is left to the
// AssessmentPlotSettingsKept held by the calling public function.
void letter_size(float size) {
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(size);
}

std::string_view method_name() {
    switch (module_state().OPTIMISATION_METHOD) {
        case 1: return "LCQNDF";
        case POLYTOPE: return "UPOLYT";
        default: return "LSQNDN";
    }
}

std::string_view end_state(int inform) {
    switch (inform) {
        case 0: return " - COMPLETED";
        case 2: return " - MAXIMUM FUNCTIONS REACHED";
        case -2: return " - ABORTED BY USER";
        default: return " - FAILED TO CONVERGE";
    }
}

void upper_axes(const PROGRESS_GRAPH& g) {
    KV_AXIS(g.XMIN, g.XMAX, g.YMIN, g.YMAX, -5, 0.0f, -6, 0.0f, "  ", g.Y_TITLE.trimmed(), g.TITLE.trimmed());
}

void lower_axes(const PROGRESS_GRAPH& g) {
    lower_panel();
    change_map(g);
    KV_AXIS(g.XMIN, g.XMAX, g.PMIN, g.PMAX, -5, 0.0f, -6, 0.0f, LOWER_X_TITLE, LOWER_Y_TITLE, "  ");
    KVLOGO(KV_TRUE, 0.04f, 0.035f, 0.054f);
}

// Resets the stored run to a single point at x = 0 with all parameter changes 0. YMIN and YMAX are
// fixed here from the starting objective; range_check later moves only the parameter and
// logarithmic ranges.
void first_point(PROGRESS_GRAPH& g, int n, double f) {
    ++g.SINCE_REDRAW;
    g.COUNT = 1;
    g.LOG_START = 0;
    g.X(1) = 0.0f;
    for (int j = 1; j <= n; ++j) g.P(at(j), 1) = 0.0f;
    g.XMIN = 0.0f;
    g.XMAX = static_cast<float>(module_state().MAX_ITERATIONS);
    int s = 0;
    double h = f;
    // Brings the objective into 0.001 to 1000 by factors of 1000, in at most ten steps. For
    // example, 0.00002 becomes 0.02 with s = 3, and 2500000 becomes 2.5 with s = -6. Stored Y
    // values are the objective times 10 to the power s.
    for (int step = 0; step < 10; ++step) {
        if (h < 0.001) {
            h *= 1000.0;
            s += 3;
        } else if (h > 1000.0) {
            h /= 1000.0;
            s -= 3;
        } else {
            break;
        }
    }
    g.EXPONENT = s;
    g.SCALE = static_cast<float>(std::pow(10.0, s));
    g.Y(1) = static_cast<float>(f * g.SCALE);
    g.Y_TITLE = s == 0 ? std::string("MEAN SQUARE OF ERROR ")
                       : "MEAN SQUARE OF ERROR x10|5" + std::to_string(s) + "|6";
    g.YMIN = static_cast<float>(-0.01 * f * g.SCALE);
    g.YMAX = static_cast<float>(1.01 * f * g.SCALE);
    g.LOGMIN = g.LOGMAX = 0.0f;
    g.PMIN = -1.0f;
    g.PMAX = 1.0f;

    PAPER();
    upper_panel();
    linear_map(g);
    FRAME();
    g.TITLE = method_name();
    upper_axes(g);
    lower_axes(g);
    upper_panel();
    linear_map(g);
    HRDLIN(1);
    EMTBUF();
}

/// The range check after a point: true when the graph is to be drawn again.
bool range_check(PROGRESS_GRAPH& g, int n) {
    const int c = g.COUNT;
    // Both extremes start from 0, the value at point 1, so the range found here includes zero and
    // the scan can begin at point 2.
    float big = 0.0f, small = 0.0f;
    for (int j = 1; j <= n; ++j)
        for (int k = 2; k <= c; ++k) {
            big = std::max(big, g.P(at(j), at(k)));
            small = std::min(small, g.P(at(j), at(k)));
        }
    bool changed = false;
    if (g.PMIN > small) {
        g.PMIN = small;
        changed = true;
    }
    if (g.PMAX < big) {
        g.PMAX = big;
        changed = true;
    }
    // Tightens the axis when the curves fill less than half of it. With -1 to 1 and changes from
    // -0.1 to 0.3, the share is 0.4 / 2 = 0.2, so the range becomes -0.1 to 0.3, and the margin
    // below widens it to -0.12 to 0.32.
    if (!changed && g.PMAX != g.PMIN && (big - small) / (g.PMAX - g.PMIN) < 0.5f) {
        g.PMIN = small;
        g.PMAX = big;
        changed = true;
    }
    bool redraw = false;
    if (changed) {
        const float w = (g.PMAX - g.PMIN) / 20.0f;
        g.PMIN -= w;
        g.PMAX += w;
        redraw = true;
    }
    if (g.LOGMAX > log_of(g.Y(at(c)))) redraw = true;
    // The switch to a logarithmic scale happens once per run, when the objective is under a tenth
    // of YMAX and the point is clear of both ends of the x axis. With XMAX = 200 it must lie
    // between 30 and 170, which leaves room for the second axis and its labels.
    if (g.LOG_START == 0 && g.Y(at(c)) < g.YMAX / 10.0f && g.X(at(c)) < 0.85f * g.XMAX &&
        g.X(at(c)) > 0.15f * g.XMAX) {
        g.LOG_START = c;
        const float v = log_of(g.Y(at(c)));
        g.LOGMAX = v + 0.11f;
        g.LOGMIN = v - 2.2f - 0.11f;
        redraw = true;
    }
    return redraw;
}

void further_point(PROGRESS_GRAPH& g, int i, int n, int m, double f, const double* x) {
    g.COUNT = i;
    const int c = i;
    ++g.SINCE_REDRAW;
    g.X(at(c)) = static_cast<float>(m);
    g.Y(at(c)) = static_cast<float>(f) * g.SCALE;
    upper_panel();
    // The switch point itself was reached on the linear scale; only segments that start at or
    // after it are logarithmic. redraw splits the curve in the same place.
    if (g.LOG_START > 0 && c > g.LOG_START) {
        log_map(g);
        POSITN(g.X(at(c - 1)), log_of(g.Y(at(c - 1))));
        JOIN(g.X(at(c)), log_of(g.Y(at(c))));
    } else {
        linear_map(g);
        POSITN(g.X(at(c - 1)), g.Y(at(c - 1)));
        JOIN(g.X(at(c)), g.Y(at(c)));
    }
    lower_panel();
    change_map(g);
    for (int j = 1; j <= n; ++j) {
        g.P(at(j), at(c)) = static_cast<float>(x[j - 1]);
        POSITN(g.X(at(c - 1)), g.P(at(j), at(c - 1)));
        JOIN(g.X(at(c)), g.P(at(j), at(c)));
    }
}

/// The logarithmic axis drawn at the point where the scale switches.
void log_axis(const PROGRESS_GRAPH& g) {
    const float xl = g.X(at(g.LOG_START));
    const float d = (g.XMAX - g.XMIN) / 50.0f;
    linear_map(g);
    POSITN(xl, g.YMIN);
    JOIN(xl, g.YMAX);
    log_map(g);
    letter_size(LABEL_SIZE);
    CTRORI(90.0f);
    PLOTCS(xl - 3.2f * d, (g.LOGMIN + g.LOGMAX) / 2.0f, "log|710|8 E");
    CTRORI(0.0f);
    letter_size(LABEL_SIZE);
    const float margin = (g.LOGMAX - g.LOGMIN) / 20.0f;
    for (int t = -20; t <= 10; ++t) {
        const float y = static_cast<float>(t);
        if (!(g.LOGMIN < y && y < g.LOGMAX)) continue;
        POSITN(xl, y);
        JOIN(xl + d, y);
        // Subtracting the exponent labels the tick with the logarithm of the unscaled objective:
        // with EXPONENT = 3, the tick at -2 reads -5. Ticks within 5% of either end get no number.
        if (y - g.LOGMIN > margin && g.LOGMAX - y > margin) PLOTCS(xl - 2.0f * d, y, std::to_string(t - g.EXPONENT));
    }
}

// Numbers each curve at its latest suitable point. Curve j is matched to the j-th optimised tag,
// so the order of the tags must be that of the values passed to KV_ASSGPH. A label of -1 marks a
// curve as done; one that never stands clear of the others stays unnumbered.
void labels(PROGRESS_GRAPH& g, int n) {
    int count = 0;
    for (int j = 1; j <= tag_count() && count < n; ++j)
        if (tag_at(j).KIND == OPTIMISED_TAG) g.LABEL(at(++count)) = tag_at(j).PARAMETER;
    const float dx = (g.XMAX - g.XMIN) / 20.0f;
    const float dy = (g.PMAX - g.PMIN) / 25.0f;
    // Starts well beyond the axis so that the newest point is not rejected as too close to an
    // earlier label.
    float x0 = 2.0f * static_cast<float>(module_state().MAX_ITERATIONS);
    for (int k = g.COUNT; k >= 1; --k) {
        if (x0 - g.X(at(k)) < dx) continue;
        for (int j = 1; j <= count; ++j) {
            if (g.LABEL(at(j)) < 0) continue;
            const float p = g.P(at(j), at(k));
            bool alone = true;
            for (int o = 1; o <= n && alone; ++o)
                if (o != j && std::fabs(g.P(at(o), at(k)) - p) < dy) alone = false;
            if (!alone || p + dy > g.PMAX || g.X(at(k)) + dx > g.XMAX) continue;
            letter_size(LABEL_SIZE);
            // Ending at the curve's point, where the curve's later points (to
            // its right) never reach, the least away from there that no line crosses.
            plot_text_clear(g.X(at(k)), p, "|J" + std::to_string(g.LABEL(at(j))));
            g.LABEL(at(j)) = -1;
            x0 = g.X(at(k));
        }
    }
}

void redraw(PROGRESS_GRAPH& g, int n, bool final_call) {
    DEVICE_STATE& d = device_state();
    g.SINCE_REDRAW = 0;
    EMTBUF();
    // The wait setting is overridden just for the page changes and put back before anything is
    // drawn.
    const LOGICAL no_wait = d.NO_WAIT;
    d.NO_WAIT = KV_TRUE;
    FRAME();
    if (final_call) d.SCREEN_DEVICE = assessment_state().SAVED_DEVICE;
    PAPER();
    FRAME();
    d.NO_WAIT = no_wait;

    const int c = g.COUNT;
    upper_panel();
    linear_map(g);
    HRDLIN(1);
    g.TITLE = std::string(method_name()) + std::string(final_call ? end_state(assessment_state().INFORM) : "");
    upper_axes(g);
    POSITN(g.X(1), g.Y(1));
    const int l = g.LOG_START;
    if (l > 0) {
        const float top = log_of(g.Y(at(l)));
        const float last = log_of(g.Y(at(c)));
        // Shows 2.2 decades below the switch point until the curve has dropped by 2, then follows
        // it down. With top = 0.5 and last = -1.8, bottom becomes -2.2.
        const float bottom = c > l && top - last >= 2.0f ? last - 0.4f : top - 2.2f;
        const float margin = 0.05f * (top - bottom);
        g.LOGMIN = bottom - margin;
        g.LOGMAX = top + margin;
    }
    for (int k = 2; k <= c; ++k) {
        if (l == 0 || k < l) {
            JOIN(g.X(at(k)), g.Y(at(k)));
        } else if (k == l) {
            // The switch point is visited in both maps: it ends the linear part, and the pen is
            // then placed at its logarithmic height to start the next.
            JOIN(g.X(at(l)), g.Y(at(l)));
            log_axis(g);
            log_map(g);
            POSITN(g.X(at(l)), log_of(g.Y(at(l))));
        } else {
            JOIN(g.X(at(k)), log_of(g.Y(at(k))));
        }
    }
    // If no parameter has moved, range_check can leave both limits at 0; this opens them to -0.001
    // and 0.001 so the map has a height.
    if (g.PMAX - g.PMIN < 0.001f) {
        const float mid = (g.PMIN + g.PMAX) / 2.0f;
        g.PMIN = mid - 0.001f;
        g.PMAX = mid + 0.001f;
    }
    lower_axes(g);
    lower_panel();
    change_map(g);
    for (int j = 1; j <= n; ++j) {
        POSITN(g.X(1), g.P(at(j), 1));
        for (int k = 2; k <= c; ++k) JOIN(g.X(at(k)), g.P(at(j), at(k)));
    }
    labels(g, n);
    EMTBUF();
    if (final_call) KV_ASSTRC(1);
}

/// Width a line may take in the parameter box (0..1 across), in x units.
constexpr double BOX_ROOM = 0.96;

std::string cut(std::string text) {
    if (text.size() > 80) text.resize(80);
    return std::string(trim_right(text));
}

std::string short_number(double v) { return SGURTC(static_cast<float>(v)).trimmed_str(); }

}  // namespace

void KV_ASSGPH(const int& iter, const int& n, const int& nfun, const double& f, const double* x) {
    PROGRESS_GRAPH& g = progress_graph_state();
    AssessmentPlotSettingsKept kept;
    const double value = std::fabs(f) <= SMALLEST ? SMALLEST : f;
    const int count = std::clamp(n, 0, PROGRESS_GRAPH::MAX_PARAMETERS);
    if (iter < 0) return redraw(g, count, true);
    // The polytope method counts iterations from 0 and the others from 1; from here on i is the
    // 1-based point number.
    const int i = module_state().OPTIMISATION_METHOD == POLYTOPE ? iter + 1 : iter;
    if (i == 1) return first_point(g, count, value);
    // Once a point is missed or the store is full, later points are ignored until a new run starts
    // at point 1, because COUNT no longer advances.
    if (i > PROGRESS_GRAPH::MAX_POINTS || i != g.COUNT + 1 || g.COUNT < 1) return;
    further_point(g, i, count, nfun, value, x);
    // The order of the tests matters: range_check alters the axis limits, so it may run only when
    // a redraw can follow at once. Otherwise new segments would be mapped differently from the
    // axes already on the page.
    if (g.SINCE_REDRAW < module_state().SECOND_WHOLE_NUMBER || !range_check(g, count)) return EMTBUF();
    redraw(g, count, false);
}

void KV_ASSTRC(const int& mode) {
    AssessmentPlotSettingsKept kept;
    const PROGRESS_GRAPH& g = progress_graph_state();
    const MODULE_STATE& m = module_state();
    PSPACE(1.02f, 1.28f, 0.1f, 0.931f);
    MAP(0.0f, 1.0f, 0.0f, 100.0f);
    CTRORI(0.0f);
    POSITN(0.0f, 0.0f);
    JOIN(0.0f, 100.0f);
    JOIN(1.0f, 100.0f);
    JOIN(1.0f, 0.0f);
    JOIN(0.0f, 0.0f);
    POSITN(0.0f, 97.2f);
    JOIN(1.0f, 97.2f);
    POSITN(0.0f, 6.9f);
    JOIN(1.0f, 6.9f);
    letter_size(0.25f);
    PLOTCS(0.5f, 98.2f, "|IPARAMETER VALUES");

    letter_size(0.2f);
    const std::string experiment = m.EXPERIMENT_FILE_NAME.trimmed_str();
    // Long file names give up their leading folders to fit the box.
    const auto named = [](std::string_view head, const std::string& name) {
        // The line is kept to 80 characters, as every line of the box.
        const std::size_t room = 80 - std::min<std::size_t>(head.size(), 80);
        return fitted_file_text(head, name.substr(0, std::min(room, name.size())), BOX_ROOM);
    };
    const std::string foot[] = {
        cut("|IOptimisation: " + assessment_run_record().STAMP.trimmed_str()),
        cut("|IPlotted: " + datime_ex_text().trimmed_str()),
        named("|IData: ", m.SECOND_FILE_NAME.trimmed_str()),
        experiment.empty() ? std::string("|IExperiment: None") : named("|IExperiment: ", experiment),
        named("|IResults: ", m.FILE_NAME_ROOT.trimmed_str()),
        named("|ILog: ", file_name_tables().LOG_FILE_NAME.trimmed_str()),
    };
    // The six lines run from 5.7 down to 0.7; a seventh would fall below the box.
    float y = 5.7f;
    for (const std::string& line : foot) {
        PLOTCS(0.5f, y, line);
        y -= 1.0f;
    }

    letter_size(0.24f);
    constexpr float COLUMN[] = {0.02f, 0.17f, 0.44f, 0.72f};
    constexpr float STEP = 1.6f;
    y = 95.4f;
    if (tag_count() == 0) {
        PLOTCS(0.5f, y, "|IParameters as in datafile");
        y -= STEP;
    }
    bool head = false;
    for (int j = 1; j <= tag_count(); ++j) {
        const MODIFIED_PARAMETER& t = tag_at(j);
        if (t.KIND != 1 && t.KIND != OPTIMISED_TAG) continue;
        // The heading waits for the first tag of a listed kind, so it does not appear over an
        // empty table.
        if (!head) {
            PLOTCS(COLUMN[0], y, "Index");
            PLOTCS(COLUMN[1], y, "Value in file");
            if (mode == 1) {
                PLOTCS(COLUMN[2], y, "Start of run");
                PLOTCS(COLUMN[3], y, "End of run");
            } else {
                PLOTCS(COLUMN[2], y, "Current value");
            }
            y -= STEP;
            head = true;
        }
        // Rows start at 93.8, so 54 fit, the last at 9.0; the next would be at 7.4 and gives way
        // to the message.
        if (y < 8.0f) {
            PLOTCS(COLUMN[0], y, "* NO ROOM FOR OTHER PARAMETERS *");
            y -= STEP;
            break;
        }
        const double a = data_file_value(t.PARAMETER);
        std::string index = std::to_string(t.PARAMETER);
        if (index.size() > 10) index.resize(10);
        PLOTCS(COLUMN[0], y, index);
        PLOTCS(COLUMN[1], y, short_number(a));
        if (mode == 1) {
            // Both columns are the value in the data file plus a change: the tag's stored offset
            // for the start, the current addition for the end.
            PLOTCS(COLUMN[2], y, short_number(a + t.OFFSET));
            PLOTCS(COLUMN[3], y, short_number(a + addition(t.PARAMETER)));
        } else {
            PLOTCS(COLUMN[2], y, short_number(a + addition(t.PARAMETER)));
        }
        y -= STEP;
    }

    std::string footer = "|IMean squ error = ";
    if (mode == 1) {
        // Dividing by SCALE undoes the plot scaling, so a stored 0.02 with SCALE = 1000 prints as
        // 0.00002. With no point stored, 0 is shown.
        const double last = g.COUNT >= 1 ? static_cast<double>(g.Y(at(g.COUNT))) / g.SCALE : 0.0;
        footer += short_number(last) + "    Tolerance = " + short_number(m.OPTIMISATION_TOLERANCE);
    } else {
        const EXPERIMENT_STORE& e = experiment_store();
        // Without a positive sum of weights the plain sum of squares is printed, which avoids a
        // division by zero.
        footer += short_number(e.SUM_OF_WEIGHTS > 0.0 ? e.SUM_OF_SQUARES / e.SUM_OF_WEIGHTS : e.SUM_OF_SQUARES);
    }
    PLOTCS(0.5f, y - 0.5f, footer);
    EMTBUF();
}

void rescale_graph_changes(int j, double scale, int points) {
    PROGRESS_GRAPH& g = progress_graph_state();
    if (j < 1 || j > PROGRESS_GRAPH::MAX_PARAMETERS || scale == 0.0) return;
    const int last = std::min(points, PROGRESS_GRAPH::MAX_POINTS);
    for (int k = 1; k <= last; ++k) g.P(at(j), at(k)) = static_cast<float>(g.P(at(j), at(k)) / scale);
}

}  // namespace kv
