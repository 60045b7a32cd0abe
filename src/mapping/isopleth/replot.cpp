#include "mapping/isopleth/replot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/text_helpers.h"
#include "frame/record_check.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/plot_steps.h"
#include "mapping/stored_results/stored_diagrams.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/metafile.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

/// Points of one contour piece kept for its value label.
constexpr int CONTOUR_BUFFER = 500;
/// Composition steps a section's gap limit takes when "NUMBER_OF_STEPS" is unset or below 1.
constexpr double DEFAULT_SECTION_STEPS = 20.0;

struct Point {
    float x = 0.0f, y = 0.0f;
};

/// One block as read: its head (an isopleth's or a section's), phases and stamp.
struct Block {
    IsoFileHead iso;
    TriBlockHead tri;
    bool triangular = false;
    ResultPhases phases;
    ResultStamp stamp;

    bool begins(std::string_view word) const { return iso.label1.view().substr(0, word.size()) == word; }
    bool isotherm() const { return triangular && begins("Isotherm"); }
    bool liquidus() const { return triangular && begins("Liquidus"); }
};

Point section_position(double x, double y) {
    Point p;
    triangle_plot_position(x, y, p.x, p.y);
    return p;
}

void blank_results_line() {
    const int unit = RESULTS_FILE();
    if (unit > 0) unit_write_line(unit, "");
}

/// A damaged record ends the drawing: said with the file and the record, and
/// counted for the run's exit status as every refused file is.
void report_damage(int unit, int record, std::string_view problem) {
    mapper_report("Replot of " + OSUNAM(unit).trimmed_str() + " ended at record " + std::to_string(record) + ": " +
                  std::string(problem));
    count_refused_file();
}

void report_empty_curve(const ResultFileReader& r, int k) {
    mapper_report("Replot of " + OSUNAM(r.unit()).trimmed_str() + ": curve " + std::to_string(k) + " (record " +
                  std::to_string(r.record()) + ") has no point and is passed over");
}

/// Head values (amounts, conditions, ranges) are drawn in single precision.
constexpr double HEAD_LIMIT = RESULT_VALUE_LIMIT;
/// Stored positions are fractions of the axes or of the triangle's sides.
constexpr double POSITION_LIMIT = 1e3;

bool within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

bool groups_within(std::initializer_list<const ResultGroup*> groups, int n) {
    for (const ResultGroup* g : groups)
        for (int i = 1; i <= n; ++i)
            if (!within(g->amount(u(i)), HEAD_LIMIT)) return false;
    return true;
}

/// Every number of the head that is drawn lies within HEAD_LIMIT.
bool head_within(const Block& b) {
    if (b.triangular) {
        const TriBlockHead& h = b.tri;
        const int n = std::clamp(h.components, 0, RESULT_MAX_COMPONENTS);
        return within(h.pressure, HEAD_LIMIT) && within(h.temperature, HEAD_LIMIT) &&
               within(h.range_start, HEAD_LIMIT) && within(h.range_end, HEAD_LIMIT) &&
               within(h.range_step, HEAD_LIMIT) && groups_within({&h.corner[0], &h.corner[1], &h.corner[2]}, n);
    }
    const IsoFileHead& h = b.iso;
    const int n = std::clamp(h.components, 0, RESULT_MAX_COMPONENTS);
    return std::all_of(h.ranges.begin(), h.ranges.end(), [](float v) { return within(v, HEAD_LIMIT); }) &&
           groups_within({&h.start, &h.end}, n);
}

// ------------------------------------------------------------- frames

void panel_text(float x, float y, const std::string& text) { PLOTCS(x, y, text); }

/// The axis box, logo, constraints panel, stamp and group names of an isopleth block.
void isopleth_frame(const Block& b) {
    const IsoFileHead& h = b.iso;
    PAPER();
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    const int n = std::clamp(h.components, 0, RESULT_MAX_COMPONENTS);
    // The component that changes most from the start to the end group.
    int r = 1;
    double most = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = static_cast<double>(static_cast<float>(h.end.amount(u(i)))) -
                         static_cast<double>(static_cast<float>(h.start.amount(u(i))));
        if (i == 1 || d > most) {
            most = d;
            r = i;
        }
    }
    const float ylow = h.ranges[2], yhigh = h.ranges[3];
    const bool composition = same_text(h.label1.view(), "Composition");
    const auto is = [](const FText<12>& label, std::string_view word) { return same_text(label.view(), word); };
    if (composition) {
        const std::string label = FORMAT_COMPONENT_NAME(h.end.component(u(r)).trimmed()).trimmed_str();
        const std::string x_title = h.mass_units ? "Mass of " + label + " / kg" : "Amount of " + label + " / mol";
        std::string y_title;
        float y0 = ylow, y1 = yhigh;
        if (is(h.label2, "Log Pressure")) {
            y_title = "Log10 (Pressure / Pa)";
        } else if (is(h.label2, "Pressure")) {
            y_title = "Pressure / Pa";
        } else if (is(h.label2, "Temperature")) {
            char letter = 'K';
            USER_TEMPERATURE_CHAR(letter);
            y_title = std::string("Temperature / ") + letter;
            y0 = static_cast<float>(USRT_DBLE(ylow));
            y1 = static_cast<float>(USRT_DBLE(yhigh));
        }
        KV_AXIS(static_cast<float>(h.start.amount(u(r))), static_cast<float>(h.end.amount(u(r))), y0, y1, -5, 0.0f,
                -6, 0.0f, x_title, y_title, h.heading.trimmed());
        MAP(0.0f, 1.0f, ylow, yhigh);
        KV_PLTEXP();
    }
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
    // The constraints panel.
    constraint_panel_frame();
    CTRSIZ(0.45f);
    PLOTCS(3.5f, 96.5f, "|ICONSTRAINTS", 13);
    constraint_panel_rule(95.0f);
    CTRSIZ(0.4f);
    const std::string condition = h.condition.trimmed_str();
    const auto pressure = [&](const FText<12>& label) { return is(label, "Pressure") || is(label, "Log Pressure"); };
    if (!pressure(h.label1) && !pressure(h.label2))
        panel_text(3.5f, 92.0f,
                   is(h.label3, "Pressure") ? "|IPressure " + condition + " Pa" : "|IVolume " + condition + " / m|53|6");
    if (!is(h.label1, "Temperature") && !is(h.label2, "Temperature"))
        panel_text(3.5f, 92.0f, "|ITemperature " + condition + " / K");
    constraint_panel_rule(90.0f);
    CTRSIZ(0.45f);
    if (composition) {
        const float nf = static_cast<float>(n);
        panel_text(1.0f, 87.0f, h.start.name.trimmed_str());
        for (int i = 1; i <= n; ++i) {
            const float y = 85.0f - 2.5f * static_cast<float>(i);
            panel_text(1.0f, y, h.start.component(u(i)).trimmed_str());
            panel_text(6.0f, y, constraint_amount_text(static_cast<float>(h.start.amount(u(i)))));
        }
        constraint_panel_rule(82.5f - 2.5f * nf);
        panel_text(1.0f, 79.0f - 2.5f * nf, h.end.name.trimmed_str());
        for (int i = 1; i <= n; ++i) {
            const float y = 77.0f - 2.5f * static_cast<float>(n + i);
            panel_text(1.0f, y, h.end.component(u(i)).trimmed_str());
            panel_text(6.0f, y, constraint_amount_text(static_cast<float>(h.end.amount(u(i)))));
        }
    }
    // The stamp.
    CTRSIZ(0.24f);
    FText<260> results;
    ISOPLETH_FILE_NAME(results);
    panel_text(3.5f, 7.0f, "|ICalculated " + b.stamp.time.str() + " " + b.stamp.date.str());
    panel_text(3.5f, 5.5f, "|IReplotted " + TIME_STRING().str() + " " + OSDAT_EX().str());
    panel_text(3.5f, 4.0f, fitted_file_text("|IData ", b.stamp.data_file.trimmed_str(), CONSTRAINT_PANEL_ROOM));
    panel_text(3.5f, 2.5f, fitted_file_text("|IResults ", results.trimmed_str(), CONSTRAINT_PANEL_ROOM));
    panel_text(3.5f, 1.0f, fitted_file_text("|ILog ", b.stamp.log_file.trimmed_str(), CONSTRAINT_PANEL_ROOM));
    constraint_panel_rule(9.0f);
    EMTBUF();
    // The diagram again, the group names under the ends of its x axis.
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    MAP(0.0f, 1.0f, ylow, yhigh);
    CTRSIZ(0.6f);
    mod_graphics().HARDWARE_TEXT = 0;
    if (composition) {
        const float y = ylow - (yhigh - ylow) / 10.0f;
        CLIPON(1);
        PLOTCS(0.0f, y, "|I" + h.start.name.trimmed_str());
        PLOTCS(1.0f, y, "|I" + h.end.name.trimmed_str());
        CLIPON(0);
    }
    blank_results_line();
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    MAP(0.0f, 1.0f, ylow, yhigh);
}

/// The triangle, application title, stamp and compositions box of a section block.
void section_frame(const Block& b) {
    const TriBlockHead& h = b.tri;
    PAPER();
    const std::array<std::string, 3> names = {h.corner[0].name.trimmed_str(), h.corner[1].name.trimmed_str(),
                                              h.corner[2].name.trimmed_str()};
    const std::array<std::string_view, 3> corners = {names[0], names[1], names[2]};
    KALVOR_DRTRIN4(h.word.view(), corners, static_cast<float>(h.temperature), static_cast<float>(h.pressure),
                   static_cast<float>(h.range_start), static_cast<float>(h.range_end),
                   static_cast<float>(h.range_step));
    KV_PLTEXP();
    CTRSIZ(0.25f);
    CLIPON(1);
    const char* title = "Application - 31 - Liquidus";
    if (b.begins("Isotherm")) title = "Application - 20 - new_trisect";
    else if (same_text(h.word.view(), "Liquidusmisc")) title = "Application - 31 - Liquidus-misc";
    else if (b.begins("Solidus")) title = "Application - 31 - Solidus";
    PLOTCS(12.0f, 95.0f, title);
    FText<260> results;
    TRISECT_FILE_NAME(results);
    KALVOR_TIMDATREPLOT(b.stamp.time.view(), b.stamp.date.view(),
                        b.stamp.data_file.trimmed(), b.stamp.log_file.trimmed(), 0.0f, results.trimmed());
    const int n = std::clamp(h.components, 0, std::min(RESULT_MAX_COMPONENTS, TRIANGLE_MAX_COMPONENTS));
    auto component = std::make_unique<TriangleComponentNames>();
    auto amounts = std::make_unique<TriangleCornerAmounts>();
    for (int c = 1; c <= n; ++c) {
        (*component)(u(c)) = h.corner[0].component(u(c));
        for (std::size_t k = 1; k <= 3; ++k) (*amounts)(k, u(c)) = static_cast<float>(h.corner[k - 1].amount(u(c)));
    }
    KALVOR_COMPBOX(n, h.mass_units ? 1 : 0, corners, *component, *amounts);
    EMTBUF();
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 1.3f, 1000.0f, 1100.0f);
    CTRSIZ(0.6f);
    mod_graphics().HARDWARE_TEXT = 0;
    blank_results_line();
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
}

// ------------------------------------------------------------- curves

bool same_list(const Array1<std::int32_t, RESULT_MAX_SIDE_PHASES>& a, int na,
               const Array1<std::int32_t, RESULT_MAX_SIDE_PHASES>& b, int nb) {
    if (na != nb) return false;
    for (int j = 1; j <= na; ++j)
        if (a(u(j)) != b(u(j))) return false;
    return true;
}

/// The two side lists of C are those of P, in order or exchanged.
bool same_sides(const StoredCurve& c, const StoredCurve& p) {
    return (same_list(c.iphhi, c.jhimax, p.iphhi, p.jhimax) && same_list(c.iphlo, c.jlomax, p.iphlo, p.jlomax)) ||
           (same_list(c.iphhi, c.jhimax, p.iphlo, p.jlomax) && same_list(c.iphlo, c.jlomax, p.iphhi, p.jhimax));
}

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// M lies between A and B, off the chord AB by less than G of its length:
/// a line through A and M goes on to B.
bool goes_on(Point a, Point m, Point b, float g) {
    const float ab = distance(a, b), am = distance(a, m), mb = distance(m, b);
    return ab > am && ab > mb && (am + mb - ab) / ab < g;
}

/// GOES_ON for two steps of one length from M along A to M and M to B:
/// the turn at M alone decides, however short either step is.
bool turns_little(Point a, Point m, Point b, float g) {
    const float am = distance(a, m), mb = distance(m, b);
    if (am == 0.0f) return true;  // the point again: nothing to draw across
    if (mb == 0.0f) return goes_on(a, m, b, g);
    const Point a1{m.x - (m.x - a.x) / am, m.y - (m.y - a.y) / am}, b1{m.x + (b.x - m.x) / mb, m.y + (b.y - m.y) / mb};
    return goes_on(a1, m, b1, g);
}

/// VALUE truncated toward zero, as a whole number ("-1500" for -1500.7).
std::string whole_text(double value) {
    double t = std::trunc(value);
    if (t == 0.0) t = 0.0;  // no "-0"
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", t);
    return text;
}

/// The contour value written beside the middle of every contour piece of
/// more than three points.
class ContourValues {
public:
    explicit ContourValues(double value) : text_("|J" + whole_text(value)) {}

    /// P0 was reached (LIFTED: the pen was lifted there); LAST: it ends the block's curves.
    void at(Point p0, bool lifted, bool last) {
        if (lifted) end_piece(p0);
        if (size_ < CONTOUR_BUFFER) points_[u(size_++)] = p0;
        if (last) end_piece(p0);
    }

private:
    void end_piece(Point p0) {
        if (size_ > 3) {
            const Point m = points_[u((size_ + 1) / 2 - 1)];
            POSITN(m.x, m.y);
            CTRSIZ(0.2f);
            PLOTCS(m.x + 1.0f, m.y, text_);
            POSITN(p0.x, p0.y);
        }
        size_ = 0;
    }

    std::string text_;
    std::array<Point, CONTOUR_BUFFER> points_{};
    int size_ = 0;
};

/// Draws the curves of the block (only reads and checks them unless DRAW);
/// false at a damaged record.
bool draw_curves(ResultFileReader& r, const Block& b, bool contour_values, bool new_diagram, bool draw_them) {
    std::int32_t count = 0;
    if (!r.curve_count(count)) return false;
    if (draw_them) {
        CTRSIZ(0.6f);
        HRDLIN(1);
    }
    const float g = gap_limit(b.triangular, new_diagram && draw_them);
    const float ylow = b.iso.ranges[2], yhigh = b.iso.ranges[3];
    std::unique_ptr<ContourValues> values;
    if (draw_them && b.triangular && contour_values && !b.isotherm())
        values = std::make_unique<ContourValues>(b.tri.temperature);
    auto c = std::make_unique<StoredCurve>();
    auto previous = std::make_unique<StoredCurve>();  // line 0 before the first curve
    Point p0, p1, p2;
    // Points of the current line so far: P2 and P1 give the line's direction
    // only when both are its own.
    int line_points = 0;
    for (int k = 1; k <= count; ++k) {
        if (!r.curve(*c)) return false;
        // A curve of no point has nothing to draw and is no curve a next
        // one continues: named and passed over, the rest drawn.
        if (c->points == 0) {
            if (draw_them) report_empty_curve(r, k);
            continue;
        }
        const bool breakable = c->zph > 0 || c->zph == -999;
        for (int j = 1; j <= c->points; ++j) {
            const double x = c->x(u(j)), y = c->y(u(j));
            if (!within(x, POSITION_LIMIT) || !within(y, POSITION_LIMIT)) {
                report_damage(r.unit(), r.record() - c->points + j, "a point lies beyond the diagram");
                return false;
            }
            p2 = p1;
            p1 = p0;
            p0 = b.triangular ? section_position(x, y) : Point{static_cast<float>(x), static_cast<float>(y)};
            if (j == 1 && c->line != previous->line) line_points = 0;
            ++line_points;
            bool draw = false;
            if (breakable && (std::fabs(p0.x - p1.x) > g || std::fabs(p0.y - p1.y) > g)) draw = false;
            else if (j == 1 && c->line != previous->line) draw = false;
            else if (j > 1 || k == 1) draw = true;
            else if (c->zph != previous->zph) draw = false;
            else if (same_sides(*c, *previous)) draw = true;
            else if (b.triangular) draw = true;
            else if (line_points > 2) draw = goes_on(p2, p1, p0, g);
            // After a first curve of one point the line's direction is that
            // of this curve's first two points (P2 is another line's point,
            // or none), by the turn alone: a first step beyond a node may be
            // a small part of one, and any turn onto it would pass. With no
            // direction on either side the pen is lifted.
            else if (c->points >= 2)
                draw = turns_little(p1, p0, Point{static_cast<float>(c->x(2)), static_cast<float>(c->y(2))}, g);
            const float px = b.triangular ? p0.x : static_cast<float>(x);
            const float py = b.triangular ? p0.y : static_cast<float>(ylow + (yhigh - ylow) * y);
            if (!draw_them) continue;
            if (draw) JOIN(px, py);
            else POSITN(px, py);
            if (values) values->at(p0, !draw, k == count && j == c->points);
        }
        std::swap(c, previous);
    }
    return true;
}

/// The user labels (only read and checked unless DRAW); true also when the
/// file ends before their count.
bool draw_labels(ResultFileReader& r, const Block& b, bool& absent, bool draw) {
    std::vector<ResultLabel> labels;
    absent = false;
    if (!r.labels(labels)) {
        absent = r.labels_absent();
        return absent;
    }
    for (std::size_t k = 0; k < labels.size(); ++k)
        if (!within(labels[k].x, POSITION_LIMIT) || !within(labels[k].y, POSITION_LIMIT)) {
            report_damage(r.unit(), r.record() - static_cast<int>(labels.size() - 1 - k),
                          "a label lies beyond the diagram");
            return false;
        }
    if (!draw) return true;
    CTRSIZ(0.3f);
    const float ylow = b.iso.ranges[2], yhigh = b.iso.ranges[3];
    for (const ResultLabel& l : labels) {
        CLIPON(1);
        const Point p = b.triangular ? section_position(l.x, l.y) : Point{l.x, ylow + (yhigh - ylow) * l.y};
        PLOTCS(p.x, p.y, l.text.trimmed());
        CLIPON(0);
    }
    return true;
}

/// The valleys block: each valley through the midpoints of its points, in
/// line style 4 (only read and checked unless DRAW).
bool draw_valleys(ResultFileReader& r, bool draw) {
    std::vector<Valley> valleys;
    if (!r.valleys(valleys)) return false;
    for (const Valley& v : valleys)
        for (const ValleyPoint& q : v.points)
            if (!within(q.x1, POSITION_LIMIT) || !within(q.y1, POSITION_LIMIT) || !within(q.x2, POSITION_LIMIT) ||
                !within(q.y2, POSITION_LIMIT)) {
                report_damage(r.unit(), r.record(), "a valley point lies beyond the diagram");
                return false;
            }
    if (!draw) return true;
    HRDLIN(4);
    for (const Valley& v : valleys) {
        if (v.points.size() < 2) continue;
        for (std::size_t j = 0; j < v.points.size(); ++j) {
            const ValleyPoint& q = v.points[j];
            const Point p = section_position((static_cast<double>(q.x1) + q.x2) / 2.0, (static_cast<double>(q.y1) + q.y2) / 2.0);
            if (j == 0) {
                POSITN(p.x, p.y);
                HRDLIN(4);
            } else {
                JOIN(p.x, p.y);
            }
        }
    }
    return true;
}

/// One block from UNIT, every record checked as it is read; drawn when
/// DRAW (as JOINUPDOTS says), else only read.
bool read_block(int UNIT, bool NEWDIAGRAM, bool& MORE, bool draw) {
    const bool contour_values = NEWDIAGRAM || MORE;
    ResultFileReader r(UNIT);
    auto b = std::make_unique<Block>();
    // A failed read is reported here; a value out of range where it was checked.
    const auto damaged = [&] {
        MORE = false;
        if (!r.ok()) report_damage(UNIT, r.record(), r.problem());
        return false;
    };
    if (!r.diagram_head(b->iso, b->tri, b->triangular)) return damaged();
    if (b->triangular) b->iso.ranges = {0.0f, 1.3f, 1000.0f, 1100.0f};
    if (!head_within(*b)) {
        report_damage(UNIT, r.record(), "a number of the head is beyond 1E30");
        return damaged();
    }
    if (!r.phases(b->phases) || !r.stamp(b->stamp)) return damaged();
    const bool contours = b->triangular && !b->isotherm();
    if (contours) MORE = another_section_follows(b->tri.temperature, b->tri.range_step, b->tri.range_end);
    if (NEWDIAGRAM && draw) {
        if (b->triangular) section_frame(*b);
        else isopleth_frame(*b);
    }
    if (!draw_curves(r, *b, contour_values, NEWDIAGRAM, draw)) return damaged();
    bool absent = false;
    if (!draw_labels(r, *b, absent, draw)) return damaged();
    // A file may end before the label count, but not a series that owes its valleys.
    if (absent) return !(b->liquidus() && !MORE) || damaged();
    if (b->liquidus() && !MORE && !draw_valleys(r, draw)) return damaged();
    return true;
}

/// The check pass before a file is drawn: its blocks as the drawing would
/// take them (the first; with SERIES every further one the previous
/// announces), read and checked but not drawn, and the file rewound. False
/// (the damage reported and counted) when a record is damaged: nothing of
/// the file is to be drawn then.
bool file_reads(int unit, bool series) {
    bool more = false, first = true, sound = true;
    do {
        sound = read_block(unit, first, more, false);
        first = false;
    } while (sound && series && more);
    unit_rewind(unit);
    return sound;
}

}  // namespace

float gap_limit(bool triangular, bool report) {
    if (!triangular) {
        const int steps = NO_OF_GROUP_STEPS();
        return steps > 20 ? 2.0f / static_cast<float>(steps) : 0.1f;
    }
    double steps = std::trunc(GETNUM("NUMBER_OF_STEPS"));
    if (!(steps >= 1.0)) {
        steps = DEFAULT_SECTION_STEPS;
        const int unit = RESULTS_FILE();
        if (unit > 0 && report)
            unit_write_line(unit, write_list({"NUMBER_OF_STEPS is unset or below 1: the replot takes 20 steps"}));
    }
    return static_cast<float>(400.0 / steps);
}


bool JOINUPDOTS(int UNIT, bool NEWDIAGRAM, bool& MORE) { return read_block(UNIT, NEWDIAGRAM, MORE, true); }

void NEWISOJOINUP(std::int32_t& IERR) {
    IERR = 0;
    if (PRINT_LEVEL() != -2) {
        SET_PRINT_LEVEL(-3);
        return;
    }
    FText<260> name;
    ISOPLETH_FILE_NAME(name);
    int unit = 0;
    if (KALVOR_FXOPEN(unit, name.trimmed(), "SOR")) {
        IERR = 1;
        return;
    }
    bool more = false;
    // A damaged file draws nothing: no page is begun for it.
    const bool sound = file_reads(unit, false);
    if (sound) JOINUPDOTS(unit, true, more);
    FILE_CLOSE(unit);
    IERR = 2;
    if (!sound) return;
    EMTBUF();
    FRAME();
}

void NEWTRISECTJOINUP(int UNIT, bool FIRST, bool& MORE, std::int32_t& IERR) {
    IERR = 0;
    if (PRINT_LEVEL() != -2) {
        SET_PRINT_LEVEL(-3);
        return;
    }
    JOINUPDOTS(UNIT, FIRST, MORE);
    IERR = 2;
}

void replot_isopleth_file() {
    std::int32_t ierr = 0;
    NEWISOJOINUP(ierr);
    if (ierr == 1) mapper_report(" ***FAILED TO OPEN FILE *.iso");
}

void replot_section_file(int APP) {
    FText<260> name;
    TRISECT_FILE_NAME(name);
    int unit = 0;
    if (KALVOR_FXOPEN(unit, name.trimmed(), "SOR")) {
        unit_write_line(SCREEN, " ERROR: UNABLE TO OPEN FILE *.tri");
        return;
    }
    if (PRINT_LEVEL() == -2 && !file_reads(unit, APP == 31)) {
        FILE_CLOSE(unit);  // a damaged file draws nothing
        return;
    }
    bool more = false, first = true;
    std::int32_t ierr = 0;
    do {
        NEWTRISECTJOINUP(unit, first, more, ierr);
        first = false;
    } while (APP == 31 && more && ierr == 2);
    FILE_CLOSE(unit);
    EMTBUF();
    FRAME();
}

}  // namespace kv
