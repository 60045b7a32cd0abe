/*
 * Draws a calculated graph as one diagram: framed axes, curves, labels at the curves, key and
 * logo. KVPLOT copies the graph data into single-precision arrays, finds the ranges, scales
 * awkward numbers by a power of ten and draws from the copies. The ranges, label counts and bundle
 * labels are shared through result_graph(), so NLABEL must run before XLABEL, and XLABEL before
 * the key is filled. Titles, given ranges and device codes are changed for the time of the drawing
 * and put back towards its end.
 */
#include "plot/result_graph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/record_format.h"
#include "frame/units_dates.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/diagram_key.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/metafile.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// Character size of the titles that KV_AXIS draws.
constexpr float AXIS_TITLE_SIZE = 0.6f;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

/// Plot space and key space of the two layouts (x low, x high, y low, y high).
constexpr float PLOT_SPACE[2][4] = {{0.2f, 0.95f, 0.1f, 0.931f}, {0.136f, 0.646f, 0.088f, 0.653f}};
// Row 1 serves LAYOUT_TYPE 1 and row 0 any other value. In both, the key starts to the right of
// the plot space's high x: 1.0 after 0.95, and 0.68 after 0.646.
constexpr float KEY_SPACE[2][4] = {{1.0f, 1.299f, 0.02f, 0.98f}, {0.68f, 0.884f, 0.01f, 0.676f}};

/// A curve's label: its name in label mode 5, else its number (X and the
/// magnitude for numbers below 1).
std::string curve_label(int c, int label_mode) {
    const GRAPH_CURVES& C = graph_curves();
    if (label_mode == 5) return trimmed(C.NAME(c).view());
    // An entity of 4 gives "4", and one of -2 gives "X2".
    const int k = C.ENTITY(c);
    return k >= 1 ? std::to_string(k) : "X" + std::to_string(-k);
}

/// The numbers of the curves of a bundle: "=" and the numbers, runs of
/// three or more written first-last (1, 2, 3, 5 gives "=1-3,5").
std::string member_list(const std::vector<int>& numbers) {
    // The numbers are taken in the order given, and only steps of exactly +1 form a run, so a list
    // has to ascend to be shortened. A run of two is written with a comma: 4, 5, 7 gives "=4,5,7".
    std::string list = "=";
    std::size_t i = 0;
    while (i < numbers.size()) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (list.size() > 1) list += ",";
        if (j >= i + 2) {
            list += std::to_string(numbers[i]) + "-" + std::to_string(numbers[j]);
        } else {
            list += std::to_string(numbers[i]);
            if (j == i + 1) list += "," + std::to_string(numbers[j]);
        }
        i = j + 1;
    }
    return list;
}

/// The user's temperature of T (K) by the temperature unit code; 0 for an unknown code.
float user_temperature(double t) {
    // For 300 K the codes 1 to 4 give 300, 26.85, 540 and 80.33.
    switch (unit_settings().TEMPERATURE_UNIT) {
    case 1: return static_cast<float>(t);
    case 2: return static_cast<float>(t - 273.15);
    case 3: return static_cast<float>(1.8 * t);
    case 4: return static_cast<float>(1.8 * t - 459.67);
    default: return 0.0f;
    }
}

// Element 0 of each vector is unused, so that curves and points count from 1 as in the graph data.
// Users of the copies take the number of points as X.size() - 1, so X must hold at least that
// element.
struct Copies {
    std::vector<float> X;               // X[p], p = 1..n
    std::vector<std::vector<float>> Y;  // Y[c][p], c = 1..count
};

/// A given range (ends that differ) is the plotted range, even in reverse.
void given_ranges() {
    RESULT_GRAPH& r = result_graph();
    if (r.ORDINATE_RANGE[0] != r.ORDINATE_RANGE[1]) {
        r.YMIN = static_cast<float>(r.ORDINATE_RANGE[0]);
        r.YMAX = static_cast<float>(r.ORDINATE_RANGE[1]);
    }
    if (r.ABSCISSA_RANGE[0] != r.ABSCISSA_RANGE[1]) {
        r.XMIN = static_cast<float>(r.ABSCISSA_RANGE[0]);
        r.XMAX = static_cast<float>(r.ABSCISSA_RANGE[1]);
    }
}

/// The plotted ranges from the copies (step 4; the given ranges only with GIVEN).
void data_ranges(const Copies& v, float marker, bool given) {
    // Points equal to the marker are left out. The first real value sets both ends, so nothing is
    // left of an earlier graph; when there is no real value at all, the old ends stay.
    RESULT_GRAPH& r = result_graph();
    const std::size_t np = v.X.size() - 1;
    bool any = false;
    for (std::size_t p = 1; p <= np; ++p) {
        const float x = v.X[p];
        if (x == marker) continue;
        if (!any) r.XMIN = r.XMAX = x;
        any = true;
        r.XMIN = std::min(r.XMIN, x);
        r.XMAX = std::max(r.XMAX, x);
    }
    any = false;
    for (std::size_t p = 1; p <= np; ++p)
        for (std::size_t c = 1; c < v.Y.size(); ++c) {
            const float y = v.Y[c][p];
            if (y == marker) continue;
            if (!any) r.YMIN = r.YMAX = y;
            any = true;
            r.YMIN = std::min(r.YMIN, y);
            r.YMAX = std::max(r.YMAX, y);
        }
    // A flat curve gets a range that reaches to zero: all values 5 give 0 to 5, all -5 give -5 to
    // 0, and all 0 give 0 to 1. This also keeps the divisor of the next test from being zero.
    if (r.YMAX == r.YMIN) {
        if (r.YMIN > 0.0f) r.YMIN = 0.0f;
        else if (r.YMAX < 0.0f) r.YMAX = 0.0f;
        if (r.YMAX == r.YMIN) r.YMAX = 1.0f;
    }
    // A spread that is tiny beside the values is opened by one percent each way. Values from 1000
    // to 1000.001 have a ratio of about 2e6 and are plotted from 990 to 1010.
    if (std::fabs(r.YMAX + r.YMIN) / std::fabs(r.YMAX - r.YMIN) >= 1e6f) {
        r.YMAX += 0.01f * std::fabs(r.YMAX);
        r.YMIN -= 0.01f * std::fabs(r.YMIN);
    }
    if (given) given_ranges();
}

/// "10|5" + n + "|6" in front of TITLE: over a reciprocal ("1/") it replaces the 1.
std::string exponent_title(std::string_view title, int n, bool blank_rule) {
    // For n = 3, "1/T" becomes "10|53|6/T" and "T" becomes "10|53|6x T". With BLANK_RULE a title
    // that starts with a blank gets no second one after the "x".
    const std::string e = "10|5" + std::to_string(n) + "|6";
    const std::string t = trimmed(title);
    if (t.rfind("1/", 0) == 0) return e + t.substr(1);
    if (blank_rule && !t.empty() && t[0] == ' ') return e + "x" + t;
    return e + "x " + t;
}

/// Step 5.2: the shift written into the abscissa title again, times 10^n.
std::string rescaled_shift_title(std::string title, int n) {
    // The text from the sign on is replaced by the scaled shift. A shift of -0.5 with n = 3 turns
    // "T -0.5" into "T -5.E2"; a positive one is written as "+ " and the number. Without a shift,
    // or without a sign after a blank, the title is returned as it came.
    const double shift = graph_module_state().ABSCISSA_SHIFT;
    if (std::fabs(shift) <= 1e-30) return title;
    std::size_t at = title.find(" -");
    if (at == std::string::npos) at = title.find(" +");
    if (at == std::string::npos) return title;
    const double v = shift * std::pow(10.0, n);
    std::string text = tidy_exponent_text(v);
    text = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    return title.substr(0, at + 1) + (v < 0.0 ? "" : "+ ") + trimmed(text);
}

// Ends given as 10 and 2 become 2 and 10. KVPLOT does not put the reversed order back.
void pair_in_order(std::array<double, 2>& range) {
    if (range[0] > range[1]) std::swap(range[0], range[1]);
}

}  // namespace

RESULT_GRAPH& result_graph() {
    // Created at the first call and never deleted, so references to it stay valid until the
    // program ends.
    static RESULT_GRAPH* const r = new RESULT_GRAPH();
    return *r;
}

std::string tidy_exponent_text(double V) {
    // Trailing zeros of the mantissa and the plus sign of the exponent are taken out, with one
    // leading zero after that sign: 1500 is written as 1.5000000000E+03 and becomes "1.5E3". A
    // negative exponent keeps its form, as in "1.5E-02". The result is padded with blanks to 20
    // characters and may start with a blank, which callers have to strip.
    std::string t = write_record("(1P,E17.10)", {V});
    t.resize(20, ' ');
    for (std::size_t at = t.find("0E"); at != std::string::npos; at = t.find("0E")) t.erase(at, 1);
    if (const std::size_t at = t.find("+0"); at != std::string::npos) t.erase(at, 2);
    else if (const std::size_t plus = t.find('+'); plus != std::string::npos) t.erase(plus, 1);
    t.resize(20, ' ');
    return t;
}

// The power of ten, in steps of three, that brings the magnitude of V above 0.01 and to at most
// 5e4: 0.002 gives 3 (plotted as 2) and 60000 gives -3 (plotted as 60). Zero and non-finite values
// give 0, since scaling would never bring them into the range and the loops would not end.
std::int32_t axis_exponent(double V) {
    double v = std::fabs(V);
    if (v == 0.0 || !std::isfinite(v)) return 0;
    int n = 0;
    if (v <= 0.01) {
        while (v <= 0.01) {
            v *= 1000.0;
            n += 3;
        }
        while (v > 5e4) {
            v /= 1000.0;
            n -= 3;
        }
    } else {
        while (v > 5e4) {
            v /= 1000.0;
            n -= 3;
        }
    }
    return n;
}

// Writes each curve's number or name along the curve, at points where it stands clear of the
// others. It also resets the label counts that XLABEL reads, and both return early for fewer than
// two curves or mode 0, so old counts are not used.
void NLABEL(std::int32_t LABEL_MODE, const std::vector<float>& X, const std::vector<std::vector<float>>& Y) {
    const GRAPH_CURVES& C = graph_curves();
    RESULT_GRAPH& r = result_graph();
    const int nc = std::min(C.COUNT, RESULT_GRAPH::MAX_CURVES);
    if (nc < 2 || LABEL_MODE == 0) return;
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.45f);
    CLIPON(1);
    const float marker = graph_data().GD_MARKER;
    const float dy = r.YMAX - r.YMIN, dx = r.XMAX - r.XMIN;
    const bool names = LABEL_MODE == 5;
    const float y0 = names ? r.YMIN + dy / 20.0f : r.YMIN, y1 = names ? r.YMAX - dy / 20.0f : r.YMAX;
    // Names need more room than numbers, so they keep a fifth of the range free at the right end,
    // where numbers keep a fifty-fifth.
    const float x0 = names ? r.XMIN + dx / 20.0f : r.XMIN, x1 = names ? r.XMAX - dx / 5.0f : r.XMAX - dx / 55.0f;
    const float h = names ? dy / 25.0f : dy / 60.0f;
    const float spacing = names ? dx / 5.0f : dx / 5.5f;
    const bool stacked = contains(graph_module_state().ORDINATE_TITLE.view(), "stacked");
    const std::size_t np = X.size() - 1;
    for (int c = 1; c <= nc; ++c) {
        r.LABEL_COUNT(c) = 0;
        // The marker stands for "no label yet": the first point passes the spacing test as long as
        // it lies farther than the spacing from the marker.
        float last = marker;
        for (std::size_t p = 1; p <= np; ++p) {
            const float y = Y[c][p], x = X[p];
            if (y < y0 || y > y1 || std::fabs(y - marker) < 0.1f) continue;
            if (x < x0 || x > x1 || std::fabs(x - last) < spacing) continue;
            bool crowded = false;
            // A point with another curve closer than H gets no label, as the label could belong to
            // either. For numbers H is the same sixtieth of the range that XLABEL uses to form its
            // bundles, so points refused here can be labelled there.
            for (int o = 1; o <= nc && !crowded; ++o) crowded = o != c && std::fabs(Y[o][p] - y) < h;
            if (crowded) continue;
            ++r.LABEL_COUNT(c);
            // Drawn where no curve, frame or other label crosses it, nearest its point.
            plot_text_clear(x, stacked ? y - 1.5f * h : y + h / 5.0f, curve_label(c, LABEL_MODE));
            last = x;
        }
    }
}

// Labels places where curves run too close for single numbers: the bundle gets a short name such
// as X1 at the curve, and its members, as in "X1=1-3,5", are stored for the key.
void XLABEL(std::int32_t LABEL_MODE, const std::vector<float>& X, const std::vector<std::vector<float>>& Y) {
    const GRAPH_CURVES& C = graph_curves();
    RESULT_GRAPH& r = result_graph();
    // Cleared before the early return, so that the key does not show the bundles of an earlier
    // graph.
    r.BUNDLE_COUNT = 0;
    const int nc = std::min(C.COUNT, RESULT_GRAPH::MAX_CURVES);
    if (contains(graph_module_state().ORDINATE_TITLE.view(), "stacked") || nc < 2 || LABEL_MODE == 0 ||
        LABEL_MODE == 5)
        return;
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.45f);
    CLIPON(1);
    const float marker = graph_data().GD_MARKER;
    const float g = (r.YMAX - r.YMIN) / 60.0f, a = (r.XMAX - r.XMIN) / 55.0f;
    const std::size_t np = X.size() - 1;
    for (int c = 1; c <= nc; ++c)
        for (std::size_t p = 1; p <= np; ++p) {
            const float y = Y[c][p], x = X[p];
            if (y < r.YMIN || y > r.YMAX || std::fabs(y - marker) < 0.1f) continue;
            if (x < r.XMIN || x >= r.XMAX - a) continue;
            // A bundle is labelled only from its uppermost curve, so that it is not handled again
            // for each member. A neighbour calls for a label only while it has at most two, which
            // stops the labels from repeating along the whole run.
            bool partner = false, above = false;
            for (int o = 1; o <= nc; ++o) {
                if (o == c) continue;
                const float yo = Y[o][p];
                if (std::fabs(yo - y) < g && r.LABEL_COUNT(o) <= 2) partner = true;
                if (yo > y && yo - y < g) above = true;
            }
            if (!partner || above) continue;
            std::vector<int> numbers;
            for (int o = 1; o <= nc; ++o)
                if (std::fabs(Y[o][p] - y) < g) {
                    numbers.push_back(C.ENTITY(o));
                    ++r.LABEL_COUNT(o);
                }
            const std::string list = member_list(numbers);
            if (r.BUNDLE_COUNT >= RESULT_GRAPH::MAX_BUNDLES) return;
            bool known = false;
            // The same set of curves is named once only. The entry "X1=1-3" is split into "X1" and
            // "=1-3", and the second part is compared with the new list. Curves that coincide
            // exactly both count as uppermost, and this test drops the second.
            for (int b = 1; b <= r.BUNDLE_COUNT && !known; ++b) {
                const std::string entry = trimmed(r.BUNDLE(b).view());
                const std::string number = "X" + std::to_string(b);
                known = entry.rfind(number, 0) == 0 && entry.substr(number.size()) == list;
            }
            if (known) continue;
            // The last slot is kept for the notice, so at most MAX_BUNDLES - 1 bundles get a
            // label.
            if (r.BUNDLE_COUNT == RESULT_GRAPH::MAX_BUNDLES - 1) {
                r.BUNDLE(++r.BUNDLE_COUNT) = "-- extra ignored --";
                return;
            }
            ++r.BUNDLE_COUNT;
            const std::string label = "X" + std::to_string(r.BUNDLE_COUNT);
            r.BUNDLE(r.BUNDLE_COUNT) = label + list;
            plot_text_clear(x, y + g / 5.0f, label);
        }
}

void KVPLOT(std::int32_t LABEL_MODE, std::int32_t LAYOUT_TYPE) {
    GRAPH_DATA& d = graph_data();
    const GRAPH_SERIES& S = graph_series();
    const GRAPH_CURVES& C = graph_curves();
    GRAPH_MODULE_STATE& gm = graph_module_state();
    RESULT_GRAPH& r = result_graph();
    DEVICE_STATE& dev = device_state();
    const float marker = d.GD_MARKER;
    const int layout = LAYOUT_TYPE == 1 ? 1 : 0;

    // 1. Single-precision copies.
    const int np = std::clamp(d.GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS);
    // The counts are held to the sizes of the arrays, and a negative count is taken as none. The
    // copies start out filled with the marker.
    const int nc = std::clamp(C.COUNT, 0, GRAPH_CURVES::MAX_CURVES);
    Copies v;
    v.X.assign(static_cast<std::size_t>(np) + 1, marker);
    v.Y.assign(static_cast<std::size_t>(nc) + 1, std::vector<float>(static_cast<std::size_t>(np) + 1, marker));
    for (int p = 1; p <= np; ++p) {
        v.X[static_cast<std::size_t>(p)] = static_cast<float>(d.GD_ABSCISSA(p));
        for (int c = 1; c <= nc; ++c) v.Y[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)] = static_cast<float>(S(c, p));
    }

    // 2. The devices of this graph.
    const std::int32_t hardcopy = dev.HARDCOPY_DEVICE, terminal = dev.SCREEN_DEVICE;
    PAPER();
    // The code -1 takes a device out of this graph. The saved codes go back only after FRAME, so
    // that the closing calls act on the same devices as the drawing.
    if (r.HARDCOPY_SWITCH == 0) dev.HARDCOPY_DEVICE = -1;
    if (r.TERMINAL_SWITCH == 0) dev.SCREEN_DEVICE = -1;
    CTRORI(0.0f);

    // 3. A logarithmic ordinate compares with the logarithm of the small-value bound.
    const bool log_ordinate = gm.ORDINATE_TITLE.view().substr(0, 3) == "log";
    const float tiny = d.GD_TINY;
    // A bound of 0.001 becomes -3. A bound of zero or below has no logarithm and stays as it is.
    if (log_ordinate && tiny > 0.0f) d.GD_TINY = std::log10(tiny);

    // 4. Ranges.
    data_ranges(v, marker, true);

    // 5, 6. Powers of ten for awkward numbers.
    const FText<80> abscissa_title = d.GD_ABSCISSA_TITLE, ordinate_title = gm.ORDINATE_TITLE;
    int n = 0, m = 0;
    if (!contains(d.GD_ABSCISSA_TITLE.view(), "x (")) {
        // The end with the larger magnitude decides: a range of -800000 to 100 gives n = -3 and is
        // plotted from -800 to 0.1.
        n = axis_exponent(std::fabs(r.XMAX) > std::fabs(r.XMIN) ? r.XMAX : r.XMIN);
        if (n != 0) {
            const float f = static_cast<float>(std::pow(10.0, n));
            for (int p = 1; p <= np; ++p) {
                float& x = v.X[static_cast<std::size_t>(p)];
                // The marker must keep its value, or the missing points would be taken for data in
                // the ranges and the curves.
                if (std::fabs(x - marker) > 0.01f) x *= f;
            }
            // The given range has to follow the copies, or the axis would show a different part of
            // the data.
            for (double& e : r.ABSCISSA_RANGE) e *= std::pow(10.0, n);
            d.GD_ABSCISSA_TITLE = exponent_title(rescaled_shift_title(d.GD_ABSCISSA_TITLE.str(), n), n, true);
        }
    }
    if (!contains(gm.ORDINATE_TITLE.view(), "x (")) {
        m = axis_exponent(std::fabs(r.YMAX) > std::fabs(r.YMIN) ? r.YMAX : r.YMIN);
        if (m != 0) {
            const float f = static_cast<float>(std::pow(10.0, m));
            for (int c = 1; c <= nc; ++c)
                for (int p = 1; p <= np; ++p) {
                    float& y = v.Y[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
                    // Values equal to the small-value bound keep their value, as the markers do.
                    if (y != marker && y != d.GD_TINY) y *= f;
                }
            for (double& e : r.ORDINATE_RANGE) e *= std::pow(10.0, m);
            gm.ORDINATE_TITLE = exponent_title(gm.ORDINATE_TITLE.view(), m, false);
        }
    }
    // 7. The ranges of the rescaled copies; 8. the given ranges, in order.
    if (n != 0 || m != 0) data_ranges(v, marker, false);
    // Only now are the given ends sorted and set over the ranges of the rescaled copies, which
    // were found without them.
    pair_in_order(r.ORDINATE_RANGE);
    pair_in_order(r.ABSCISSA_RANGE);
    given_ranges();

    // 9, 10. The framed axes.
    const float* ps = PLOT_SPACE[layout];
    PSPACE(ps[0], ps[1], ps[2], ps[3]);
    // The data's ordinate range is widened a sixtieth each way, so that no
    // curve runs along the frame; limits the user gave (range modes 1 and 3)
    // are kept as given.
    const std::int32_t range_mode = graph_request().FIELDS(REQ_RANGE_MODE);
    const bool ordinate_given = range_mode == 1 || range_mode == 3;
    const float dy = ordinate_given ? 0.0f : (r.YMAX - r.YMIN) / 60.0f;
    // True for an abscissa that ends beyond 1e4 in magnitude, or for a range at most 0.001 wide
    // that does not start at zero, such as 5 to 5.0005.
    const bool fine = std::fabs(r.XMAX) > 1e4f || (r.XMAX - r.XMIN <= 0.001f && r.XMIN != 0.0f);
    // The title names the graph file: a long path gives up its leading
    // folders so that the title stays within the width of the diagram.
    const float size = mod_graphics().CTRSIZ_FACTOR;
    // The fit measures at the character size in force, so the title's size has to be set first;
    // the earlier factor goes back after it. The width is still PAPER's user range of 1.3, as no
    // MAP has been called here yet.
    CTRSIZ(AXIS_TITLE_SIZE);
    const std::string title = fitted_file_text("", r.PLOT_TITLE.trimmed(), std::fabs(mod_graphics().XMAX - mod_graphics().XMIN));
    CTRSIZ(size);
    KV_AXIS(r.XMIN, r.XMAX, r.YMIN - dy, r.YMAX + dy, fine ? -5 : -6, 0.0f, -10, 0.0f, d.GD_ABSCISSA_TITLE.view(),
            gm.ORDINATE_TITLE.view(), title);

    // 11. The curves: a missing point breaks the line; style 4 outside the curve's temperature range.
    for (int c = 1; c <= nc; ++c) {
        const std::vector<float>& y = v.Y[static_cast<std::size_t>(c)];
        // The limits lie in pairs, low then high: curve 3 has elements 4 and 5.
        const float low = C.RANGE[static_cast<std::size_t>(2 * (c - 1))], high = C.RANGE[static_cast<std::size_t>(2 * c - 1)];
        int p = 1;
        while (p <= np && std::fabs(y[static_cast<std::size_t>(p)] - marker) <= 0.1f) ++p;
        bool broken = true;
        for (; p <= np; ++p) {
            const std::size_t i = static_cast<std::size_t>(p);
            if (std::fabs(y[i] - marker) <= 0.1f || std::fabs(v.X[i] - marker) <= 0.1f) {
                broken = true;
                continue;
            }
            // The first point after a gap only places the pen, so a single point between two gaps
            // draws nothing.
            if (broken) {
                POSITN(v.X[i], y[i]);
                broken = false;
                continue;
            }
            POSITN(v.X[i - 1], y[i - 1]);
            const float t = user_temperature(d.GD_POINT_T(p));
            // The point at the end of a segment decides its style. With limits 300 and 500, the
            // step from 290 to 310 is drawn in style 1 and the one from 490 to 510 in style 4.
            // Equal limits mean that no range is known to hold, and the whole curve takes style 4.
            HRDLIN(t < low || t > high || low == high ? 4 : 1);
            JOIN(v.X[i], y[i]);
        }
    }
    HRDLIN(1);

    // 12, 13. Labels and the user's plot commands.
    NLABEL(LABEL_MODE, v.X, v.Y);
    // Has to follow NLABEL, whose counts it reads and raises. Mode 3 draws no bundle labels, and
    // the zero count keeps old ones out of the key.
    if (LABEL_MODE != 3) XLABEL(LABEL_MODE, v.X, v.Y);
    else r.BUNDLE_COUNT = 0;
    KV_PLTEXP();

    // 14, 15. What the drawing changed goes back.
    d.GD_TINY = tiny;
    // KV_PLTEXP has run by now, so the user's commands still met the scaled ranges and titles.
    // XMIN to YMAX are not put back and stay in the scaled units.
    if (n != 0) {
        for (double& e : r.ABSCISSA_RANGE) e /= std::pow(10.0, n);
        d.GD_ABSCISSA_TITLE = abscissa_title;
    }
    if (m != 0) {
        for (double& e : r.ORDINATE_RANGE) e /= std::pow(10.0, m);
        gm.ORDINATE_TITLE = ordinate_title;
    }

    // 16. The key: one entry per curve, the settings list, the bundle labels and the file names.
    const float* ks = KEY_SPACE[layout];
    PSPACE(ks[0], ks[1], ks[2], ks[3]);
    DIAGRAM_KEY& key = diagram_key();
    key.KIND_WORD = 0;
    key.UNDEFINED_MARKER = marker;
    // Curves beyond the room of the key are plotted but not listed.
    key.ENTRY_COUNT = std::min(nc, DIAGRAM_KEY::MAX_ENTRIES);
    for (int c = 1; c <= key.ENTRY_COUNT; ++c) {
        key.ENTRY_NAME(c) = C.NAME(c);
        key.ENTRY_NUMBER(c) = C.ENTITY(c);
        key.ENTRY_FLAG(c) = 1;
    }
    key.CONSTRAINT_COUNT = std::clamp(d.GD_NSETTING, 0, DIAGRAM_KEY::MAX_CONSTRAINTS);
    for (int e = 1; e <= key.CONSTRAINT_COUNT; ++e) {
        key.CONSTRAINT_LABEL(e) = d.GD_SETTING_TITLE(e);
        key.CONSTRAINT_VALUE(e) = d.GD_SETTING_VALUE(e);
    }
    // These lines tell the reader which curves stand behind the labels X1, X2 and so on in the
    // plot.
    key.EXTRA_COUNT = std::min(r.BUNDLE_COUNT, DIAGRAM_KEY::MAX_EXTRA_LINES);
    for (int b = 1; b <= key.EXTRA_COUNT; ++b) key.EXTRA_LINE(b) = r.BUNDLE(b);
    key.DATA_NAME = d.GD_MPI_NAME;
    key.RESULTS_NAME = d.GD_GPH_NAME;
    key.CALCULATION_STAMP = d.GD_DATE_TEXT;
    std::int32_t kind = LABEL_MODE, info = 1, third = 1;
    KEYLAB(kind, info, third);

    // 17. The logo.
    if (layout == 1) KVLOGO(KV_TRUE, 0.033f, 0.061f, 0.054f);
    else KVLOGO();

    // 18. End of the diagram.
    mod_graphics().HARDWARE_TEXT = 0;
    // The label routines switched clipping to the whole device area; this sets it back to the plot
    // space.
    CLIPON(0);
    EMTBUF();
    FRAME();
    dev.HARDCOPY_DEVICE = hardcopy;
    dev.SCREEN_DEVICE = terminal;
}

}  // namespace kv
