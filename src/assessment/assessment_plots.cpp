/*
 * Draws one of four pictures of the chosen experiments: errors as bars, values against an
 * abscissa, errors as symbols, or calculated against experimental values. The chosen experiments
 * are first copied into a list of points, and the plot of the wanted kind then works on that list
 * alone. Except in the error plot, a point must be marked as taking part before the groups are
 * numbered, and the groups must be numbered before the axes are drawn, because the number of
 * legend rows sets the headroom above the data. The parameter table and the logo follow last.
 */
#include "assessment/assessment_plots.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assessment/assessment_graphs.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/undefined.h"
#include "frame/units_dates.h"
#include "frame/unit_io.h"
#include "modules/calculation/assessment_reports.h"
#include "modules/calculation/module_state.h"
#include "plot/axis_logo.h"
#include "plot/diagram_frame.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

// An uncertainty below this, zero and negative ones included, counts as missing, because the error
// is divided by it.
constexpr double SMALLEST_UNCERTAINTY = 1.0e-36;
// With more bars than this the error plot writes no labels; at 100 bars the letter size is already
// down to 0.07.
constexpr int MOST_LABELLED = 100;

bool defined(double v) { return !is_true(UNDEFINED(v)); }
std::size_t at(int i) { return static_cast<std::size_t>(i); }

/// One chosen experiment as the plots take it.
struct Point {
    // Calculated value, experimental value, uncertainty and abscissa; each may be read as a number
    // only where its has_ flag is set.
    double c = 0.0, e = 0.0, u = 0.0, x = 0.0;
    bool has_c = false, has_e = false, has_u = false, has_x = false;
    std::string label, abscissa_label;
    // Set by a leading * in the label. The data plot then leaves out the symbol and uncertainty
    // bar, but the calculated value still joins its curve; the other plots ignore the flag.
    bool hidden = false;
    int position = 0;  // among the chosen experiments
    // Used by the data plot: 0 not drawn, 1 experimental value with uncertainty, 2 without, 3
    // calculated value only, 4 and 5 the same as 1 and 2 with a calculated value as well. Taking
    // off 3 thus removes the calculated value.
    int state = 0;
    // Positive for points sharing a label suffix, negative for those without one, 0 before
    // numbering.
    int group = 0;
    bool takes_part = false;
    bool usable_error() const { return has_c && has_e && has_u && u >= SMALLEST_UNCERTAINTY; }
    double error() const { return (c - e) / u; }
};

// The sign of the group is dropped and the eleven letters repeat: groups 1, -1 and 12 all give B,
// group 11 gives E.
std::string symbol(int group) {
    static constexpr char LETTER[] = "EBACDGHKJFI";
    return std::string("|2") + LETTER[std::abs(group) % 11] + "|1";
}

void letter_size(float size) {
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(size);
}

void line(double x0, double y0, double x1, double y1) {
    POSITN(static_cast<float>(x0), static_cast<float>(y0));
    JOIN(static_cast<float>(x1), static_cast<float>(y1));
}

void text(double x, double y, std::string_view t) { PLOTCS(static_cast<float>(x), static_cast<float>(y), t); }

// An object serves for one draw() only, since the points are appended to a list that is never
// emptied.
class Plot {
public:
    explicit Plot(int kind) : kind_(kind) {}

    void draw() {
        const EXPERIMENT_STORE& s = experiment_store();
        const ASSESSMENT_PLOT_SETTINGS& p = assessment_plot_settings();
        // The stored count is limited to the array size, so a wrong count cannot lead outside the
        // store, which is indexed from 1.
        const int n = std::clamp(s.COUNT, 0, EXPERIMENT_STORE::MAX_EXPERIMENTS);
        for (int k = 1; k <= n; ++k) {
            if (p.SELECTED(at(k)) <= 0) continue;
            Point q;
            q.c = s.CALCULATED(at(k)), q.e = s.EXPERIMENTAL(at(k)), q.u = s.UNCERTAINTY(at(k)), q.x = s.ABSCISSA(at(k));
            q.has_c = defined(q.c), q.has_e = defined(q.e), q.has_u = defined(q.u), q.has_x = defined(q.x);
            q.label = s.LABEL(at(k)).trimmed_str();
            q.abscissa_label = s.ABSCISSA_LABEL(at(k)).trimmed_str();
            // The star has to go before the common start of the labels is sought, or one hidden
            // point would leave the labels with no common start.
            if (q.label.starts_with("*")) {
                q.hidden = true;
                q.label.erase(0, 1);
            }
            // Counts the chosen experiments only, so it differs from the store index k once one
            // has been passed over.
            q.position = static_cast<int>(points_.size()) + 1;
            points_.push_back(q);
        }
        if (n < 1 || points_.empty()) {
            unit_write_line(command_state().SCREEN_UNIT, " NO EXPERIMENTS DEFINED");
            return;
        }
        // This must stand before graph_title(), which indexes its headings with the kind.
        if (kind_ < ERROR_PLOT || kind_ > CORRELATION_PLOT) return;
        title_ = graph_title();
        if (kind_ != ERROR_PLOT) find_prefix();
        switch (kind_) {
            case ERROR_PLOT: error_plot(); break;
            case DATA_PLOT: data_plot(); break;
            case RESIDUAL_PLOT: residual_plot(); break;
            default: correlation_plot(); break;
        }
        KV_ASSTRC(2);
        KVLOGO(KV_TRUE, 0.04f, 0.035f, 0.054f);
        FRAME();
    }

private:
    std::string graph_title() const {
        const MODULE_STATE& m = module_state();
        const std::string_view own = m.CORRELATION_PLOT_TITLE.view();
        // A title of the user's own wins, but one that is empty or starts with a blank counts as
        // not given.
        if (!own.empty() && own[0] != ' ') return m.CORRELATION_PLOT_TITLE.trimmed_str();
        const std::string file = m.EXPERIMENT_FILE_NAME.trimmed_str();
        std::string name = (file.empty() ? std::string("UNKNOWN") : SIMFIL(file).trimmed_str()) + " " +
                           datime_ex_text().trimmed_str();
        // The limit applies to file name and date alone; the heading is put in front afterwards,
        // so the whole title can be longer than 80 characters.
        if (name.size() > 80) name.resize(80);
        static constexpr std::string_view HEADING[] = {"Error Plot: ", "Data Plot: ", "Residual Plot: ",
                                                       "Correlation Plot: "};
        return std::string(HEADING[kind_ - 1]) + name;
    }

    // Finds the start that all labels share, for the axis title, and the length to skip for the
    // legend. Labels Cp-A1 and Cp-A2 share "Cp-A"; the cut at the dash gives the prefix "Cp" and
    // k_ = 3, so the suffixes are A1 and A2. A colon shortens the prefix but not k_: H:run 1 and
    // H:run 2 give "H" with k_ = 6 and the suffixes 1 and 2.
    void find_prefix() {
        std::string p = points_.front().label;
        std::size_t k = p.size();
        for (std::size_t i = 1; i < points_.size(); ++i)
            while (k > 0 && points_[i].label.compare(0, k, p, 0, k) != 0) --k;
        if (k == 0) {
            prefix_.clear();
            k_ = 0;
            return;
        }
        p.resize(k);
        if (const std::size_t dash = p.find('-'); dash != std::string::npos) {
            p.resize(dash);
            k = dash + 1;
        }
        if (const std::size_t colon = p.find(':'); colon != std::string::npos) p.resize(colon);
        prefix_ = std::string(trim_right(p));
        k_ = k;
    }

    std::string suffix(const Point& q) const { return q.label.size() > k_ ? q.label.substr(k_) : std::string(); }

    /// Group numbers over the points that take part.
    void groups() {
        // One counter serves both signs, so the absolute value of a group is unique. Suffixes A,
        // B, A and none give the groups 1, 2, 1 and -3.
        int c = 0;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            Point& q = points_[i];
            if (!q.takes_part) continue;
            q.group = 0;
            const bool named = k_ > 0 && q.label.size() > k_;
            for (std::size_t j = 0; j < i && q.group == 0; ++j) {
                const Point& o = points_[j];
                if (!o.takes_part) continue;
                if (named ? (o.group > 0 && suffix(o) == suffix(q)) : o.group < 0) q.group = o.group;
            }
            if (q.group == 0) q.group = named ? ++c : -(++c);
        }
        count_ = c;
        // Five legend entries go in a row: 5 groups need one row, 6 need two. Without groups one
        // row is still kept.
        rows_ = c > 0 ? (c - 1) / 5 + 1 : 1;
    }

    void legend(double x1, double x2, double y1, double y2) const {
        static constexpr double F[] = {0.04, 0.24, 0.44, 0.64, 0.84};
        const double dx = x2 - x1, dy = y2 - y1;
        for (int t = 1; t <= count_; ++t) {
            const double x = x1 + F[(t - 1) % 5] * dx;
            // Rows run downwards at steps of dy/20, the last one half a step above the data. With
            // two rows, entry 1 stands 1.5 steps above y2 and entry 6 stands 0.5 steps above it.
            const double y = y2 + (0.5 + rows_ - 1) * dy / 20.0 - ((t - 1) / 5) * dy / 20.0;
            for (const Point& q : points_) {
                if (!q.takes_part || std::abs(q.group) != t) continue;
                if (q.group > 0) {
                    letter_size(0.4f);
                    text(x - 0.02 * dx, y + 0.19 * dy / 20.0, symbol(t));
                    letter_size(0.35f);
                    text(x, y, suffix(q));
                } else if (kind_ == DATA_PLOT) {
                    letter_size(0.4f);
                    text(x - 0.02 * dx, y + 0.19 * dy / 20.0, symbol(t));
                    letter_size(0.35f);
                    text(x, y, "Experiment");
                }
                // The first point found speaks for its whole group, so each group is entered at
                // most once.
                break;
            }
        }
    }

    void page() const {
        PAPER();
        PSPACE(0.2f, 1.0f, 0.1f, 0.931f);
    }

    void axes(double x1, double x2, double y1, double y2, std::string_view xt, std::string_view yt) const {
        KV_AXIS(static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(y1), static_cast<float>(y2), -5,
                0.0f, -6, 0.0f, xt, yt, title_);
    }

    /// The power a of ten that brings a range of width D to 0.1 .. 10 (at most 30 steps).
    static int range_exponent(double d) {
        // A width of 0.004 gives 2 (0.4), one of 250 gives -2 (2.5). The limit on the passes ends
        // the loop for a width of zero, which multiplying never changes.
        int a = 0;
        for (int pass = 0; pass < 30; ++pass) {
            if (d < 0.1) d *= 10.0, ++a;
            else if (d > 10.0) d /= 10.0, --a;
            else break;
        }
        return a;
    }
    /// TITLE with the factor 10^A of its numbers, as the error plot writes it.
    static std::string scaled_title(std::string_view title, int a) {
        return a != 0 ? std::string(title) + " x10|5" + std::to_string(a) + "|6" : std::string(title);
    }

    void error_plot() {
        const int ns = static_cast<int>(points_.size());
        // Starting from zero keeps the zero line inside the range even when all errors have one
        // sign. If no error is usable, or all are zero, the axis runs from -1 to 1.
        double lo = 0.0, hi = 0.0;
        for (const Point& q : points_)
            if (q.usable_error()) lo = std::min(lo, q.error()), hi = std::max(hi, q.error());
        const double w = hi - lo;
        const double x1 = w > 0.0 ? lo - 0.05 * w : -1.0, x2 = w > 0.0 ? hi + 0.05 * w : 1.0;
        const int a = range_exponent(x2 - x1);
        const std::string xt = scaled_title("Error = (Calc.-Exp.)/Unc.", a);
        const double top = ns + 0.5;
        const double f = std::pow(10.0, a);
        page();
        MAP(static_cast<float>(x1), static_cast<float>(x2), 0.5f, static_cast<float>(top));
        axes(f * x1, f * x2, 0.5, top,
             xt, ns < experiment_store().COUNT ? "Position on List of Selected Experiments" : "Experiment Number");
        // The axes were numbered in errors times f, but the bars are drawn in the errors
        // themselves, so the unscaled range has to be set again.
        MAP(static_cast<float>(x1), static_cast<float>(x2), 0.5f, static_cast<float>(top));
        HRDLIN(1);
        line(0.0, 0.5, 0.0, top);
        const float s = 0.47f - 0.004f * static_cast<float>(ns);
        CTRORI(0.0f);
        letter_size(s);
        for (const Point& q : points_) {
            const double p = q.position;
            // An experiment without a usable error keeps its place in the list and gets a line
            // across the full width instead of a bar.
            if (!q.usable_error()) {
                HRDLIN(4);
                line(x1, p, x2, p);
                HRDLIN(1);
                continue;
            }
            const double e = q.error();
            POSITN(0.0f, static_cast<float>(p - 0.5));
            JOIN(static_cast<float>(e), static_cast<float>(p - 0.5));
            JOIN(static_cast<float>(e), static_cast<float>(p + 0.5));
            JOIN(0.0f, static_cast<float>(p + 0.5));
            JOIN(0.0f, static_cast<float>(p - 0.5));
            if (ns > MOST_LABELLED) continue;
            std::string label = q.label.substr(0, 12);
            label = std::string(trim_right(label));
            // A label of 12 characters is reckoned as a sixth of the axis; b is the share of this
            // label and qq adds a tenth as margin. On an axis 6 wide, 6 characters give b = 0.5
            // and qq = 0.55.
            const double h = (x2 - x1) / 6.0, b = static_cast<double>(label.size()) * h / 12.0, qq = 1.1 * b;
            double x = 0.0;
            bool place = true;
            // The label goes inside the bar if it fits, otherwise to the right of the bar,
            // otherwise to its left, and is left out if neither side has room. With b = 0.5 and h
            // = 1, an error of 2 puts it at 0.1 inside the bar, and 0.3 puts it at 0.4 beyond the
            // end. An error of exactly zero meets none of the conditions and gets no label.
            if (std::fabs(e) > b) x = e > 0.0 ? 0.1 * h : e + 0.1 * h;
            else if (e > 0.0 && x2 - e > qq) x = e + 0.1 * h;
            else if (e < 0.0 && std::fabs(x2) > qq) x = 0.1 * h;
            else if (e < 0.0 && e - x1 > qq) x = e - b;
            else if (e > 0.0 && std::fabs(x1) > qq) x = -b;
            else place = false;
            if (place) text(x, p - (0.29595 - 0.417 * s), label);
        }
    }

    void data_plot() {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        bool any_x = false, any_y = false;
        std::string xt;
        auto take_y = [&](double v) {
            y1 = any_y ? std::min(y1, v) : v;
            y2 = any_y ? std::max(y2, v) : v;
            any_y = true;
        };
        for (Point& q : points_) {
            const bool u = q.has_u && q.u >= SMALLEST_UNCERTAINTY;
            q.state = !q.has_x ? 0 : q.has_e ? (q.has_c ? (u ? 4 : 5) : (u ? 1 : 2)) : q.has_c ? 3 : 0;
            if (q.state == 0) continue;
            x1 = any_x ? std::min(x1, q.x) : q.x;
            x2 = any_x ? std::max(x2, q.x) : q.x;
            any_x = true;
            if (q.state != 3) take_y(q.e);
            // Both ends of the uncertainty bar count towards the range, so that the bar stays
            // within the axes.
            if (q.state == 1 || q.state == 4) take_y(q.e - std::fabs(q.u)), take_y(q.e + std::fabs(q.u));
            if (q.state >= 3) take_y(q.c);
            if (xt.empty()) xt = q.abscissa_label;
            // Points with a calculated value only get no symbol and no legend entry; they appear
            // only through the curves.
            q.takes_part = !q.hidden && q.state != 3;
        }
        groups();
        const double dx = x2 - x1, dy = y2 - y1;
        page();
        axes(x1 - dx / 25.0, x2 + dx / 25.0, y1 - dy / 25.0, y2 + (0.5 + rows_) * dy / 20.0, xt,
             prefix_.empty() ? std::string("Calculated / Experimental Values") : prefix_);
        HRDLIN(1);
        CTRORI(0.0f);
        legend(x1, x2, y1, y2);
        for (const Point& q : points_) {
            if (!q.takes_part) continue;
            letter_size(0.4f);
            text(q.x, q.e, symbol(q.group));
            if (q.state == 1 || q.state == 4) {
                line(q.x, q.e - q.u, q.x, q.e + q.u);
                line(q.x - dx / 100.0, q.e - q.u, q.x + dx / 100.0, q.e - q.u);
                line(q.x - dx / 100.0, q.e + q.u, q.x + dx / 100.0, q.e + q.u);
            }
        }
        letter_size(0.6f);
        calculated_lines();
    }

    // Calculated points with the same text after the first colon form one curve; labels without a
    // colon all share the empty key.
    static std::string series_key(const Point& q) {
        const std::size_t colon = q.label.find(':');
        return colon == std::string::npos ? std::string() : std::string(trim_right(q.label.substr(colon + 1)));
    }

    // Draws one curve per pass of the outer loop. Curves with a key come first, and the points
    // without one are joined together at the end. The states are used up on the way, so a second
    // call would draw nothing.
    void calculated_lines() {
        for (;;) {
            Point* last = nullptr;
            bool left = false;
            for (Point& q : points_)
                if (q.state >= 3) {
                    left = true;
                    if (!series_key(q).empty()) last = &q;
                }
            if (!left) return;
            const std::string key = last != nullptr ? series_key(*last) : std::string();
            bool first = true;
            for (;;) {
                Point* next = nullptr;
                // Taking the smallest abscissa left joins the points from left to right whatever
                // their order in the store; at equal abscissas the earlier point goes first.
                for (Point& q : points_)
                    if (q.state >= 3 && series_key(q) == key && (next == nullptr || q.x < next->x)) next = &q;
                if (next == nullptr) break;
                if (first) POSITN(static_cast<float>(next->x), static_cast<float>(next->c));
                else JOIN(static_cast<float>(next->x), static_cast<float>(next->c));
                first = false;
                // Marks the calculated value as drawn: 3 becomes 0, 4 becomes 1 and 5 becomes 2.
                // Both loops end only because of this.
                next->state -= 3;
            }
        }
    }

    void residual_plot() {
        double y1 = 0.0, y2 = 0.0;
        bool any = false;
        for (Point& q : points_) {
            q.takes_part = q.usable_error();
            if (!q.takes_part) continue;
            y1 = any ? std::min(y1, q.error()) : q.error();
            y2 = any ? std::max(y2, q.error()) : q.error();
            any = true;
        }
        // These two steps bring zero into the range, because the zero line is drawn across the
        // plot below.
        if (y1 > 0.0 && y2 > 0.0) y1 = 0.0;
        if (y1 < 0.0) y2 = std::max(y2, 0.0);
        const std::string label = points_.front().abscissa_label;
        bool by_abscissa = !label.empty();
        double x1 = 0.0, x2 = 0.0;
        bool any_x = false;
        for (const Point& q : points_) {
            // The abscissa is used only if every chosen point, even one without a usable error,
            // carries the same non-empty label and the values differ; otherwise the points are set
            // out by their position.
            if (q.abscissa_label != label) by_abscissa = false;
            if (!q.has_x) continue;
            x1 = any_x ? std::min(x1, q.x) : q.x;
            x2 = any_x ? std::max(x2, q.x) : q.x;
            any_x = true;
        }
        if (!any_x || x2 <= x1) by_abscissa = false;
        if (!by_abscissa) x1 = 1.0, x2 = static_cast<double>(points_.size());
        groups();
        const double dx = x2 - x1, dy = y2 - y1;
        // The ordinate is numbered in units of 10^-a when the errors span
        // less than 0.1, so that its ticks read apart at any size of error.
        const double yl = y1 - dy / 25.0, yh = y2 + (0.5 + rows_) * dy / 20.0;
        // Negative powers are cut to 0, so wide ranges keep their plain numbers. The test for an
        // empty range avoids the exponent 30 that a width of zero would give.
        const int a = yh > yl ? std::max(range_exponent(yh - yl), 0) : 0;
        const double f = std::pow(10.0, a);
        page();
        axes(x1 - dx / 25.0, x2 + dx / 25.0, f * yl, f * yh, by_abscissa ? label : std::string("Experiment Number"),
             scaled_title(prefix_.empty() ? std::string("Error = (Calc.-Exp.)/Unc.")
                                          : "Error (" + prefix_ + ") = (Calc.-Exp.)/Unc.",
                          a));
        // As in the error plot, the symbols are placed in unscaled errors, so the map must go back
        // from the factor f.
        MAP(static_cast<float>(x1 - dx / 25.0), static_cast<float>(x2 + dx / 25.0), static_cast<float>(yl),
            static_cast<float>(yh));
        HRDLIN(4);
        line(x1, 0.0, x2, 0.0);
        HRDLIN(1);
        CTRORI(0.0f);
        legend(x1, x2, y1, y2);
        letter_size(0.4f);
        for (const Point& q : points_) {
            if (!q.takes_part || (by_abscissa && !q.has_x)) continue;
            text(by_abscissa ? q.x : q.position, q.error(), symbol(q.group));
        }
    }

    void correlation_plot() {
        double lo = 0.0, hi = 0.0, elo = 0.0, ehi = 0.0;
        bool any = false;
        for (Point& q : points_) {
            q.takes_part = q.has_c && q.has_e;
            if (!q.takes_part) continue;
            const double u = q.has_u ? std::fabs(q.u) : 0.0;
            // Both axes start from one common range over the calculated values and the
            // experimental values with their uncertainty, so either can be read against the other.
            lo = any ? std::min({lo, q.c, q.e - u}) : std::min(q.c, q.e - u);
            hi = any ? std::max({hi, q.c, q.e + u}) : std::max(q.c, q.e + u);
            elo = any ? std::min(elo, q.e) : q.e;
            ehi = any ? std::max(ehi, q.e) : q.e;
            any = true;
        }
        const std::string xt = prefix_.empty() ? std::string("Experimental") : "Experimental (" + prefix_ + ")";
        // "Experimental" has 12 letters, so the rest is the bracketed prefix: "Experimental (Cp)"
        // gives "Calculated (Cp)". The two texts must be changed together.
        const std::string yt = prefix_.empty() ? std::string("Calculated") : "Calculated" + xt.substr(12);
        groups();
        const double d = hi - lo;
        page();
        axes(lo - d / 25.0, hi + d / 25.0, lo - d / 25.0, hi + (0.5 + rows_) * d / 20.0, xt, yt);
        HRDLIN(4);
        // The line of equal values spans only the experimental values, not the whole axis.
        line(elo, elo, ehi, ehi);
        HRDLIN(1);
        CTRORI(0.0f);
        legend(lo, hi, lo, hi);
        for (const Point& q : points_) {
            if (!q.takes_part) continue;
            // Without an uncertainty the bar shrinks to its two end strokes, which then fall
            // together at the point.
            const double u = q.has_u ? q.u : 0.0;
            letter_size(0.4f);
            text(q.e, q.c, symbol(q.group));
            line(q.e - u, q.c, q.e + u, q.c);
            line(q.e - u, q.c - d / 100.0, q.e - u, q.c + d / 100.0);
            line(q.e + u, q.c - d / 100.0, q.e + u, q.c + d / 100.0);
        }
    }

    int kind_;
    std::vector<Point> points_;
    std::string title_, prefix_;
    // Number of characters to skip in each label; it can exceed the length of prefix_, which loses
    // its dash or colon and trailing blanks.
    std::size_t k_ = 0;
    int count_ = 0, rows_ = 1;
};

}  // namespace

void KV_ASSREG(const int& kind) {
    // This has to be a named object: it lives until the plot is finished and then puts the
    // settings back, on an early return from draw() as well.
    AssessmentPlotSettingsKept kept;
    Plot(kind).draw();
}

}  // namespace kv
