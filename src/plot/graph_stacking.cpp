/*
 * Rewrites the assembled curves in place: values in GRAPH_SERIES, with names, entity numbers,
 * ranges and the count in GRAPH_CURVES. A value close to the data marker means "no value at this
 * point", so a curve is taken off the plot by filling it with the marker while it keeps its
 * number. Lines made here are appended behind the last curve with entity 0. KV_STACKPLOT drops one
 * such line from the end before it counts the curves, so a zero line left there by KV_ZAP0 does
 * not enter the stack.
 */
#include "plot/graph_stacking.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/result_graph.h"

namespace kv {

namespace {

// Stands for an open end of a curve's range.
constexpr float BIG = 1e10f;

// Strips the right side only, so a name such as " Zero line" keeps its leading blank.
std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

// The clamp keeps the point loops inside the arrays whatever count is stored.
int points() { return std::clamp(graph_data().GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS); }

// Curves count from 1 but RANGE is a flat array from 0: curve 3 uses elements 4 and 5.
void set_range(GRAPH_CURVES& C, int k, float low, float high) {
    C.RANGE[static_cast<std::size_t>(2 * (k - 1))] = low;
    C.RANGE[static_cast<std::size_t>(2 * k - 1)] = high;
}

/// Adds the line K (entity 0) named NAME with every value VALUE.
void add_line(GRAPH_SERIES& Y, GRAPH_CURVES& C, int k, std::string_view name, double value, float low, float high) {
    // Entity 0 marks a line that belongs to no entity of the graph file. K must be the next free
    // curve and within MAX_CURVES, which the callers check, because the count is set to it at the
    // end.
    C.ENTITY(k) = 0;
    C.NAME(k) = name;
    set_range(C, k, low, high);
    for (int p = 1; p <= points(); ++p) Y(k, p) = value;
    C.COUNT = k;
}

/// The list text of the zero curves' entity numbers: runs written first-last.
class NumberList {
public:
    // Numbers must come in ascending order for runs to form. Adding 2, 3, 4, 7 gives "2", "2-3",
    // "2-4", "2-4,7": while a run goes on, its old end is cut off at run_start_ and the new one
    // written. Once the text has 30 characters, further numbers are dropped.
    void add(int number) {
        const std::string n = std::to_string(number).substr(0, 4);
        if (text_.empty()) {
            text_ = n;
        } else if (text_.size() < 30) {
            if (number == previous_ + 1) {
                if (run_) text_.resize(run_start_);
                run_start_ = text_.size();
                text_ += "-" + n;
                run_ = true;
            } else {
                text_ += "," + n;
                run_ = false;
            }
            if (text_.size() > 30) text_.resize(30);
        }
        previous_ = number;
    }
    /// The name of the zero line: cut after its last separator within 20 characters, which becomes "+".
    std::string name() const {
        // "1,3,5,7,9,11,13,15,17" has 21 characters and becomes "1,3,5,7,9,11,13,15+", so no
        // number is shown cut in half.
        if (text_.size() <= 20) return text_;
        for (std::size_t i = 20; i >= 1; --i)
            if (text_[i - 1] == ',' || text_[i - 1] == '-') return text_.substr(0, i - 1) + "+";
        return text_.substr(0, 20);
    }

private:
    std::string text_;
    int previous_ = 0;
    // True while the text ends in "-n", which the next consecutive number replaces.
    bool run_ = false;
    std::size_t run_start_ = 0;
};

}  // namespace

void KV_ZAP0(GRAPH_SERIES& SERIES, std::int32_t LIMIT_SWITCH) {
    GRAPH_CURVES& C = graph_curves();
    const GRAPH_DATA& d = graph_data();
    const int n = C.COUNT, np = points();
    // One free curve is needed for the zero line.
    if (n >= GRAPH_CURVES::MAX_CURVES || n < 0) return;
    // The spare curve is filled before it is known to be needed; it stays outside the count unless
    // add_line takes it in.
    for (int p = 1; p <= np; ++p) SERIES(n + 1, p) = 0.0;
    const double marker = d.GD_MARKER;
    auto defined = [&](double v) { return std::fabs(v - marker) > 0.1; };
    float m = 0.0f;
    if (LIMIT_SWITCH != 0) {
        const RESULT_GRAPH& r = result_graph();
        m = (static_cast<float>(r.ORDINATE_RANGE[1]) - static_cast<float>(r.ORDINATE_RANGE[0])) / 1000.0f;
    } else {
        // Both limits start at 0, so the span always includes zero: data from 5 to 8 gives a span
        // of 8 and a band of 0.008.
        double high = 0.0, low = 0.0;
        for (int c = 1; c <= n; ++c)
            for (int p = 1; p <= np; ++p) {
                const double v = SERIES(c, p);
                if (!defined(v)) continue;
                if (v > high) high = v;
                else if (v < low) low = v;
            }
        m = static_cast<float>((high - low) / 1000.0);
    }
    NumberList list;
    float low_end = -BIG, high_end = BIG;
    int zeros = 0, previous = 0;
    // Without points every curve would pass the test below, hence the condition on np.
    for (int c = 1; c <= n && np >= 1; ++c) {
        bool zero = true;
        for (int p = 1; p <= np && zero; ++p) {
            const double v = SERIES(c, p);
            // One undefined point is enough to keep a curve out of the zero group.
            zero = defined(v) && v > -m && v < m;
        }
        if (!zero) continue;
        list.add(C.ENTITY(c));
        // The added line gets the overlap of the ranges of the curves it replaces.
        low_end = std::max(low_end, C.RANGE[static_cast<std::size_t>(2 * (c - 1))]);
        high_end = std::min(high_end, C.RANGE[static_cast<std::size_t>(2 * c - 1)]);
        // Blanking lags one curve behind: a curve is cleared when the next zero curve turns up,
        // and the last one after the loop. A lone zero curve therefore stays untouched.
        if (++zeros >= 2)
            for (int p = 1; p <= np; ++p) SERIES(previous, p) = marker;
        previous = c;
    }
    if (zeros < 2) return;
    for (int p = 1; p <= np; ++p) SERIES(previous, p) = marker;
    add_line(SERIES, C, n + 1, list.name(), 0.0, low_end, high_end);
}

// Names are changed in a copy and the values only after the check for negatives, so that a refusal
// leaves the curves, their names and their count as they were.
void KV_STACKPLOT(const STACK_PHASE_LIST* REMOVED) {
    GRAPH_SERIES& Y = graph_series();
    GRAPH_CURVES& C = graph_curves();
    GRAPH_MODULE_STATE& gm = graph_module_state();
    const double marker = graph_data().GD_MARKER;
    const int np = points();
    auto defined = [&](double v) { return std::fabs(v - marker) > 0.0001; };

    // 1, 2. The line of an earlier reshaping goes; the removed phases' curves take a "*".
    int n = C.COUNT;
    if (n >= 1 && C.ENTITY(n) == 0) --n;
    std::vector<std::string> names(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int c = 1; c <= n; ++c) names[static_cast<std::size_t>(c)] = trimmed(C.NAME(c).view());
    const int removed = REMOVED == nullptr ? 0 : std::clamp(REMOVED->COUNT, 0, STACK_PHASE_LIST::MAX_PHASES);
    for (int i = 1; i <= removed; ++i) {
        int first = 0;
        // The phase is found by its entity number, but the star goes to every curve sharing its
        // name, so all curves of that name leave together.
        for (int c = 1; c <= n && first == 0; ++c)
            if (C.ENTITY(c) == REMOVED->PHASE(i)) first = c;
        if (first == 0) continue;
        const std::string name = names[static_cast<std::size_t>(first)];
        for (int c = 1; c <= n; ++c)
            if (names[static_cast<std::size_t>(c)] == name) names[static_cast<std::size_t>(c)] = ("*" + name).substr(0, 20);
    }
    // Commits the copied names and, through the count, drops the earlier line.
    auto take_names = [&] {
        C.COUNT = n;
        for (int c = 1; c <= n; ++c) C.NAME(c) = names[static_cast<std::size_t>(c)];
    };
    if (n < 2) return take_names();

    // 4. The stacking order: curves with positive values by their count, the other free curves, the removed ones.
    std::vector<std::pair<int, int>> positive;  // (count, curve)
    std::vector<int> others, starred;
    for (int c = 1; c <= n; ++c) {
        // The star alone decides: a curve whose name already begins with one is treated as removed
        // even if REMOVED does not list it.
        if (names[static_cast<std::size_t>(c)].rfind('*', 0) == 0) {
            starred.push_back(c);
            continue;
        }
        int count = 0;
        for (int p = 1; p <= np; ++p) count += Y(c, p) > 0.0;
        if (count > 0) positive.emplace_back(count, c);
        else others.push_back(c);
    }
    // With fewer than two positive curves there is nothing to stack: the removed curves are
    // blanked, but the title stays and no line is added.
    if (positive.size() < 2) {
        take_names();
        for (int c : starred)
            for (int p = 1; p <= np; ++p) Y(c, p) = marker;
        return;
    }
    // The curves present at the most points form the base of the stack. Equal counts keep their
    // curve order: counts 3, 10, 3 give the order 2, 1, 3.
    std::stable_sort(positive.begin(), positive.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> order;
    for (const auto& [count, c] : positive) order.push_back(c);
    order.insert(order.end(), others.begin(), others.end());

    // A negative value cannot be stacked: every curve stays as it is.
    for (int c : order)
        for (int p = 1; p <= np; ++p)
            if (defined(Y(c, p)) && Y(c, p) < 0.0) {
                const int unit = command_state().SCREEN_UNIT;
                unit_write_line(unit, "");
                unit_write_line(unit, " NEGATIVE VALUES CANNOT BE STACKED - THE CURVES ARE DRAWN UNSTACKED");
                return;
            }

    take_names();
    for (int c : starred)
        for (int p = 1; p <= np; ++p) Y(c, p) = marker;

    // 6, 7. The running totals; a zero between zeros (or an end) is left out.
    std::vector<double> total(static_cast<std::size_t>(np) + 1, 0.0);
    for (int c : order) {
        for (int p = 1; p <= np; ++p) {
            double& v = Y(c, p);
            // Must come before the totals are added, when zeros can no longer be recognised. The
            // values 0, 0, 2, 0, 0 keep only the zeros next to the 2, so the band still closes on
            // the curve below.
            if (!defined(v) || v != 0.0) continue;
            const bool before = p == 1 || !defined(Y(c, p - 1)) || Y(c, p - 1) == 0.0;
            const bool after = p == np || !defined(Y(c, p + 1)) || Y(c, p + 1) == 0.0;
            if (before && after) v = marker;
        }
        for (int p = 1; p <= np; ++p) {
            double& v = Y(c, p);
            if (!defined(v)) continue;
            // Values 2 and 3 at one point become 2 and 5, and the total ends at 5. An undefined
            // point adds nothing and leaves the total for the next curve.
            v += total[static_cast<std::size_t>(p)];
            total[static_cast<std::size_t>(p)] = v;
        }
    }

    // 8. Fractions of the total, and the title.
    const int mode = result_graph().STACK_MODE;
    const bool fractional = mode == 1 || mode == 2;
    if (fractional)
        for (int c = 1; c <= n; ++c)
            for (int p = 1; p <= np; ++p) {
                double& v = Y(c, p);
                if (!defined(v)) continue;
                // The total now equals the top of the stack, so 2 and 5 become 0.4 and 1. A zero
                // total leaves the point undefined instead of dividing by zero.
                const double t = total[static_cast<std::size_t>(p)];
                v = t == 0.0 ? marker : v / t;
            }
    gm.ORDINATE_TITLE = trimmed(gm.ORDINATE_TITLE.view()) + (fractional ? " (fractional stacked plot)" : " (stacked plot)");

    // 9, 10. The zero line and the key entry of the removed phases.
    if (n + 1 > GRAPH_CURVES::MAX_CURVES) return;
    add_line(Y, C, n + 1, " Zero line", 0.0, 0.0f, BIG);
    // This line has no defined point; it exists for its name, which explains the star.
    if (removed > 0 && n + 2 <= GRAPH_CURVES::MAX_CURVES) add_line(Y, C, n + 2, " *=Removed from plot", marker, 0.0f, BIG);
}

bool KV_PLOT_SUPPRESSED() {
    return command_state().SCREEN_OUTPUT_ON == KV_FALSE && startup_data().LIBRARY_CALLER_CODE == -1;
}

}  // namespace kv
