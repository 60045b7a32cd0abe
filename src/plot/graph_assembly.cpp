/*
 * Turns the calculated series of a graph into a finished drawing or a table. GRAPH_ASSEMBLY builds
 * one Assembly per pass, and run() takes the numbered steps in a fixed order, each editing the
 * shared series, titles, request and ranges in place for the next one. A pass that does not draw
 * ends after the settings list is on its basis. A drawing pass goes on to units, logarithm,
 * factors, ranges and output, after which restore() puts back the abscissa range, the axis shifts
 * and the temperature settings. The negative heat-capacity check borrows the shared request for a
 * run of its own and then returns it.
 */
#include "plot/graph_assembly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "plot/graph_data.h"
#include "plot/graph_naming.h"
#include "plot/graph_quantities.h"
#include "plot/graph_stacking.h"
#include "plot/graph_state.h"
#include "plot/graph_table.h"
#include "plot/result_graph.h"

namespace kv {

namespace {

/// Characters of a graph's title.
constexpr std::size_t TITLE_WIDTH = 80;

// When set, output() calls this in place of KVPLOT, and does so without asking
// KV_PLOT_SUPPRESSED(). Null keeps the built-in drawing.
GraphDrawingStep g_drawing = nullptr;

/// Code whose message tells that the settings list cannot change its basis.
constexpr int BASIS_WITH_BALANCE = 8018;
/// A logarithmic abscissa without two successive positive values.
constexpr int LOG_ABSCISSA_REFUSED = 8017;
// Searches for bounds start with low at +1e30 and high at -1e30, so low > high afterwards means
// that no defined value was met.
constexpr double BIG_START = 1e30;
// An ordinate spread at or below this gets no automatic shift; the abscissa is shifted without
// this test.
constexpr double LEAST_WIDTH = 2.220446049250313e-16;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }
bool starts(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

/// "a" + "x10|5" + "b" + "|6" for a number text "aEb" (an "E" after its first character).
std::string times_ten(const std::string& t) {
    // "1.5E-3" has its "E" at index 3 and becomes "1.5x10|5-3|6". Text without an "E", or with one
    // in front, comes back unchanged.
    const std::size_t e = t.find('E');
    if (e == std::string::npos || e == 0) return t;
    return t.substr(0, e) + "x10|5" + trimmed(t.substr(e + 1)) + "|6";
}

// "1x10|5-3|6" becomes "10|5-3|6", while "1.5x10|5-3|6" stays because the "x" must follow the 1
// directly.
std::string without_leading_one(const std::string& t) { return starts(t, "1x") ? t.substr(2) : t; }

// The work of one pass. The references bind to the process-wide graph state, so changes made here
// are seen by later passes and by the drawing, while the plain members last for this pass only.
// The object keeps a reference to its GRAPH_PASS, which must outlive it.
class Assembly {
public:
    explicit Assembly(const GRAPH_PASS& in) : in_(in) {}

    bool run() {
        // Goes before some_value(), so that a graph whose calculations all failed is seen as
        // having no values.
        failed_points();
        if (!some_value()) {
            graph_screen_message("VALUES UNDEFINED", true);
            // Puts the request back to the caller's copy, if one was given, since this graph is
            // abandoned.
            if (in_.ENTRY_REQUEST != nullptr) rq_ = *in_.ENTRY_REQUEST;
            return false;
        }
        if (in_.drawing()) containing();
        if (!in_.TWO_PASS && R(REQ_ABSCISSA_SCALE) == 2 && R(REQ_ABSCISSA_CODE) == 12) reciprocal_abscissa();
        // In a two-pass graph the abscissa's scale acts on the curve values of pass 1, not on the
        // stored abscissa. For the same reason reciprocal_abscissa() and log_abscissa() are left
        // out of two-pass graphs.
        const bool first_of_two = in_.TWO_PASS && in_.PASS == 1;
        if ((in_.drawing() && R(REQ_ORDINATE_SCALE) == 2) || (first_of_two && R(REQ_ABSCISSA_SCALE) == 2))
            reciprocal_ordinate();
        // 6. The logarithm, unless the quantity took it already.
        if ((in_.drawing() && R(REQ_ORDINATE_SCALE) == 1) || (first_of_two && R(REQ_ABSCISSA_SCALE) == 1))
            LOGRPH(gm_.ORDINATE_TITLE, C_.COUNT, N_, d_.GD_LOG_FLOOR, d_.GD_MARKER, C_.LOG_TAKEN != KV_FALSE ? 1 : 0);
        plot_title();
        // Returns true although nothing is drawn: false is kept for the one case in which no curve
        // holds a value.
        if (!abscissa_check()) return true;
        drawing_choices();
        if (in_.drawing()) key_entries();
        amount_basis();
        if (!in_.drawing()) return true;

        linear_reference();
        // Saved before units() converts the range and before shifted() can choose a shift, so that
        // restore() brings back the stored units and the shifts as they were set.
        saved_range_ = r_.ABSCISSA_RANGE;
        saved_abscissa_shift_ = gm_.ABSCISSA_SHIFT;
        saved_ordinate_shift_ = gm_.ORDINATE_SHIFT;
        units();
        // A refused logarithm skips the scaling and the output, but restore() below still runs
        // because units() has already changed the settings.
        if (log_abscissa()) {
            ordinate_factor();
            ordinate_range();
            // Stays behind ordinate_range(), whose window test compares the abscissa with the axis
            // limits before this factor and the shift are applied.
            abscissa_factor();
            abscissa_range();
            output();
        }
        restore();
        return true;
    }

private:
    int& R(int field) { return rq_.FIELDS(field); }
    // A value within DISTANCE of the marker counts as undefined, which leaves room for rounding
    // between float and double. A NaN also counts as undefined, because the comparison is then
    // false.
    bool defined(double v, double distance = 0.1) const { return std::fabs(v - marker_) > distance; }
    // Factors and shifts no larger in size than floor_ count as not given. The same test guards
    // the divisions by molar masses.
    bool set(double v) const { return std::fabs(v) > floor_; }
    std::string ordinate_title() const { return trimmed(gm_.ORDINATE_TITLE.view()); }
    std::string abscissa_title() const { return trimmed(d_.GD_ABSCISSA_TITLE.view()); }
    double& X(int p) { return d_.GD_ABSCISSA(p); }

    // 1. Only successful calculations (and those with a warning) keep their values.
    void failed_points() {
        for (int p = 1; p <= N_; ++p) {
            const int status = d_.GD_POINT_STATUS[static_cast<std::size_t>(p)];
            // Any other status blanks the point in every curve. The point itself and its abscissa
            // stay, so the numbering of the points does not change.
            if (status == 0 || status == 6) continue;
            for (int c = 1; c <= C_.COUNT; ++c) Y_(c, p) = marker_;
        }
    }

    // 2. Some curve holds a value.
    bool some_value() const {
        // A pass without curves is not treated as undefined and goes on through the steps.
        if (C_.COUNT < 1) return true;
        for (int c = 1; c <= C_.COUNT; ++c)
            for (int p = 1; p <= N_; ++p)
                if (defined(Y_(c, p))) return true;
        return false;
    }

    // 3. Only the curves of phases or species that contain component k.
    void containing() {
        const int k = R(REQ_CONTAINING);
        // A component number outside 1..GD_NCOMP means no filter: the title and all the curves
        // stay as they are.
        if (k < 1 || k > d_.GD_NCOMP) return;
        std::string t = ordinate_title();
        const std::size_t close = t.find(')');
        const std::string name = trimmed(d_.GD_COMP_NAME(k).view());
        // The words go in front of the first ")", so "n(phase)" becomes "n(phase containing Fe)"
        // for component Fe.
        if (close != std::string::npos) gm_.ORDINATE_TITLE = t.substr(0, close) + " containing " + name + t.substr(close);
        // The size of the coefficient counts, so a negative one also makes the species contain the
        // component. A species number outside the table never does.
        auto holds = [&](int s) { return s >= 1 && s <= d_.GD_NSPECIES && std::fabs(d_.GD_STOICH(k, s)) > 1e-6f; };
        int kept = 0;
        for (int c = 1; c <= C_.COUNT; ++c) {
            const int e = C_.ENTITY(c);
            bool stays = false;
            // For entity kind 1 the curve belongs to a phase, which stays as soon as one of its
            // species holds the component. The species of a phase are numbered consecutively from
            // GD_PHASE_FIRST.
            if (C_.ENTITY_KIND == 1 && e >= 1 && e <= d_.GD_NPHASE) {
                for (int s = d_.GD_PHASE_FIRST(e); s < d_.GD_PHASE_FIRST(e) + d_.GD_PHASE_NSPECIES(e) && !stays; ++s)
                    stays = holds(s);
            } else {
                stays = holds(e);
            }
            if (!stays) continue;
            // Kept curves move down to close the gaps. The target never lies above the source, so
            // no curve still to be examined is overwritten. If curves 1 and 3 of 3 stay, curve 3
            // goes to place 2 and its range pair from elements 4 and 5 to elements 2 and 3.
            if (++kept == c) continue;
            C_.ENTITY(kept) = C_.ENTITY(c);
            C_.NAME(kept) = C_.NAME(c);
            C_.RANGE[static_cast<std::size_t>(2 * kept - 2)] = C_.RANGE[static_cast<std::size_t>(2 * c - 2)];
            C_.RANGE[static_cast<std::size_t>(2 * kept - 1)] = C_.RANGE[static_cast<std::size_t>(2 * c - 1)];
            for (int p = 1; p <= N_; ++p) Y_(kept, p) = Y_(c, p);
        }
        C_.COUNT = kept;
    }

    double reciprocal(double v) const {
        // The marker is passed through untouched, otherwise an undefined point would turn into an
        // ordinary number. A value too close to zero becomes the marker instead of a huge
        // reciprocal; 0.25 gives 4.
        if (!defined(v, 0.01)) return v;
        return std::fabs(v) > floor_ ? 1.0 / v : marker_;
    }

    // 4. 1/x on the stored abscissa.
    void reciprocal_abscissa() {
        // "T/K" becomes "1/(T/K)", which no longer starts with "T/K". units() therefore leaves the
        // reciprocal values alone and does not convert them as temperatures.
        d_.GD_ABSCISSA_TITLE = ("1/(" + abscissa_title() + ")").substr(0, 72);
        for (int p = 1; p <= N_; ++p) X(p) = reciprocal(X(p));
    }

    // 5. 1/v on every curve.
    void reciprocal_ordinate() {
        gm_.ORDINATE_TITLE = ("1/(" + ordinate_title() + ")").substr(0, 72);
        for (int c = 1; c <= C_.COUNT; ++c)
            for (int p = 1; p <= N_; ++p) Y_(c, p) = reciprocal(Y_(c, p));
    }

    // 7. The head line up to its "!F", or the user's title.
    void plot_title() {
        const std::string head = d_.GD_HEAD.str();
        const std::size_t f = head.find("!F");
        // At least one character is taken, so a head that begins with "!F" does not give an empty
        // title.
        std::string title = f == std::string::npos ? head.substr(0, 80) : head.substr(0, std::max<std::size_t>(f, 1));
        // A head longer than the title keeps its end (the file's number, the
        // time and the date): the path's leading folders give way to "...".
        const std::string shown(trim_right(title));
        if (shown.size() > TITLE_WIDTH) {
            // Three characters go to the dots and leave 77. For a text of 100 characters the
            // search for "/" starts at index 23: a slash at 30 gives "..." and 70 characters, no
            // slash gives "..." and the last 77.
            const std::size_t keep = TITLE_WIDTH - 3;
            const std::size_t slash = shown.find('/', shown.size() - keep);
            title = "..." + shown.substr(slash == std::string::npos ? shown.size() - keep : slash);
        }
        // The marker pair means that no range is set. It stays in force when abscissa_check() ends
        // the run, and key_entries() tests for it.
        r_.ORDINATE_RANGE = {marker_, marker_};
        r_.ABSCISSA_RANGE = {marker_, marker_};
        // A GRAPH_TITLE equal to the head in its first 80 characters is not taken as the user's
        // own, so the shortened head title stays.
        if (!KV_PLOT_SUPPRESSED() && gm_.GRAPH_TITLE.view().substr(0, 80) != d_.GD_HEAD.view().substr(0, 80))
            title = gm_.GRAPH_TITLE.str().substr(0, 80);
        r_.PLOT_TITLE = title;
    }

    // 8. At least two successive abscissa values, and distinct ones.
    bool abscissa_check() {
        int first = 0;
        for (int p = 1; p <= N_ && first == 0; ++p)
            if (defined(X(p))) first = p;
        // Refuses when no value is defined, when only the last one is, or when the neighbour after
        // the first defined value is undefined.
        if (first == 0 || first == N_ || !defined(X(first + 1))) {
            graph_screen_message("TOO MANY ABSCISSA VALUES ARE UNDEFINED", true);
            return false;
        }
        low_ = high_ = X(first);
        for (int p = first; p <= N_; ++p) {
            if (!defined(X(p))) continue;
            low_ = std::min(low_, X(p));
            high_ = std::max(high_, X(p));
        }
        // An abscissa of 298.15 throughout would have width 0. Moving both ends outwards gives
        // 298.1499 to 298.1501, a width of 0.0002, and abscissa_range() falls back on this range
        // later.
        if (std::fabs(low_ - 298.15) <= 0.001) low_ = 298.1499;
        if (std::fabs(high_ - 298.15) <= 0.001) high_ = 298.1501;
        const double tiny = d_.GD_TINY;
        // Besides a vanishing width, this also refuses values that are all smaller in size than
        // GD_TINY.
        if (std::fabs(high_ - low_) < tiny || (std::fabs(high_) < tiny && std::fabs(low_) < tiny)) {
            graph_screen_message("ABSCISSA VALUES ARE NOT DISTINCT", false);
            return false;
        }
        return true;
    }

    // 9. Ranges, labels, layout and devices.
    void drawing_choices() {
        r_.ABSCISSA_RANGE = {low_, high_};
        // Modes 2 and 3 take the abscissa limits from AXIS_LIMITS, modes 1 and 3 the ordinate
        // limits in ordinate_range(). Other modes take the bounds from the values.
        const int mode = R(REQ_RANGE_MODE);
        if (mode == 2 || mode == 3) r_.ABSCISSA_RANGE = {gm_.AXIS_LIMITS(3), gm_.AXIS_LIMITS(4)};
        label_mode_ = R(REQ_LABEL_MODE) == 3 ? 0 : R(REQ_LABEL_MODE);
        // The request counts one higher than the stored type. A value other than 1 or 2 leaves the
        // layout already in force, and the device choice below works the same way outside 1 to 3.
        if (R(REQ_LAYOUT) == 2) r_.LAYOUT_TYPE = 1;
        else if (R(REQ_LAYOUT) == 1) r_.LAYOUT_TYPE = 0;
        switch (R(REQ_DEVICE_CHOICE)) {
        case 1: r_.HARDCOPY_SWITCH = r_.TERMINAL_SWITCH = 1; break;
        case 2: r_.HARDCOPY_SWITCH = 0; r_.TERMINAL_SWITCH = 1; break;
        case 3: r_.HARDCOPY_SWITCH = 1; r_.TERMINAL_SWITCH = 0; break;
        default: break;
        }
        // Limits may be given in descending order, but the count of shown points needs the lower
        // one first.
        if (r_.ABSCISSA_RANGE[1] < r_.ABSCISSA_RANGE[0]) std::swap(r_.ABSCISSA_RANGE[0], r_.ABSCISSA_RANGE[1]);
    }

    // 10. How many points were calculated and are shown, and the stepping limits.
    void key_entries() {
        const std::array<double, 2> range = r_.ABSCISSA_RANGE;
        const bool all = range[0] == marker_ && range[1] == marker_;
        // The window is widened by a millionth of its width, so that end points are not lost when
        // the doubles are rounded to float. For 300 to 2300 the margin is 0.002.
        const float w = static_cast<float>(std::fabs(range[1] - range[0])) / 1e6f;
        const float lo = static_cast<float>(range[0]) - w, hi = static_cast<float>(range[1]) + w;
        int shown = 0;
        for (int p = 1; p <= N_; ++p) {
            if (!defined(X(p))) continue;
            const float x = static_cast<float>(X(p));
            shown += all || (x >= lo && x <= hi);
        }
        add_graph_setting("No. of calculations", static_cast<float>(N_));
        add_graph_setting("No. shown on plot", static_cast<float>(shown));
        if (!in_.TWO_PASS || in_.PASS != 2) return;
        const std::string stepped(in_.STEPPED_TITLE);
        // The limits are listed only for a title that names a real stepped quantity.
        if (starts(stepped, "Calculation") || stepped.find("stepping in") != std::string::npos) return;
        // A heading without a value of its own, hence the marker; the two entries after it share
        // one title, first step before last.
        add_graph_setting("STEPPING LIMITS", marker_);
        add_graph_setting(stepped.substr(0, 20), static_cast<float>(in_.FIRST_STEPPED));
        add_graph_setting(stepped.substr(0, 20), static_cast<float>(in_.LAST_STEPPED));
    }

    /// The component whose name (at most WIDTH characters) stands in TITLE
    /// from FROM up to its first ")"; 0 when none.
    int component_in(const std::string& title, std::size_t from, std::size_t width) const {
        // For "x(Fe)" with FROM 2 the ")" is at index 4 and the name is "Fe". The stored names are
        // cut to WIDTH before the comparison, and the first match wins.
        const std::size_t close = title.find(')');
        if (close == std::string::npos || close < from) return 0;
        const std::string name = title.substr(from, close - from);
        for (int c = 1; c <= d_.GD_NCOMP; ++c)
            if (!name.empty() && trimmed(d_.GD_COMP_NAME(c).view()).substr(0, width) == name) return c;
        return 0;
    }

    // 11. The settings list on the mole or the mass basis asked for.
    void amount_basis() {
        const bool mass = d_.GD_MASS_DOMINANT != KV_FALSE;
        const int basis = R(REQ_AMOUNT_BASIS);
        // Works only when the basis asked for differs from the one in force. The flag set at the
        // end lets a further pass find the list already converted and leave it.
        if (!((basis == 1 && mass) || (basis == 2 && !mass))) return;
        COMMAND_STATE& cs = command_state();
        if (d_.GD_BALANCE_USED != 0) {
            // The code is set for SGUEMS() and cleared after the message, so the refusal does not
            // stop the graph. The list keeps its present basis.
            cs.ERROR_CODE = BASIS_WITH_BALANCE;
            SGUEMS();
            unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
            cs.ERROR_CODE = 0;
            return;
        }
        const double moles = d_.GD_TOTAL_MOLES, kg = d_.GD_TOTAL_MASS;
        // Fractions need both totals, defined and not zero, because one of them is a divisor in
        // each direction. The conversions between moles and kilograms of a component use its molar
        // mass alone.
        const bool totals = defined(moles) && defined(kg) && set(moles) && set(kg);
        for (int e = 1; e <= d_.GD_NSETTING; ++e) {
            float& v = d_.GD_SETTING_VALUE(e);
            if (!defined(v)) continue;
            const std::string t = trimmed(d_.GD_SETTING_TITLE(e).view());
            // Without a ")" the position is npos and close + 1 wraps round to 0. The whole title
            // is then compared with the unit, so such an entry does not match.
            const std::size_t close = t.find(')');
            if (basis == 2 && starts(t, "x(") && totals) {
                if (const int c = component_in(t, 2, 18); c != 0 && set(d_.GD_MOLAR_MASS(c))) {
                    // Mass of the component over total mass: x = 0.5 in 2 mol with a molar mass of
                    // 0.056 kg/mol and 0.1 kg in all gives w = 0.56.
                    v = static_cast<float>(v * moles * d_.GD_MOLAR_MASS(c) / kg);
                    d_.GD_SETTING_TITLE(e) = "w" + t.substr(1);
                }
            } else if (basis == 1 && starts(t, "w(") && totals) {
                if (const int c = component_in(t, 2, 18); c != 0 && set(d_.GD_MOLAR_MASS(c))) {
                    v = static_cast<float>(v * kg / (moles * d_.GD_MOLAR_MASS(c)));
                    d_.GD_SETTING_TITLE(e) = "x" + t.substr(1);
                }
            } else if (basis == 2 && starts(t, "n(") && t.substr(close + 1) == "/mol") {
                if (const int c = component_in(t, 2, 18); c != 0) {
                    v = static_cast<float>(v * d_.GD_MOLAR_MASS(c));
                    // In "n(Fe)/mol" the ")" is at index 4, so "(Fe)" is carried over and the
                    // title becomes "mass(Fe)/kg".
                    d_.GD_SETTING_TITLE(e) = "mass" + t.substr(1, close) + "/kg";
                }
            } else if (basis == 1 && starts(t, "mass(") && t.substr(close + 1) == "/kg") {
                if (const int c = component_in(t, 5, 15); c != 0 && set(d_.GD_MOLAR_MASS(c))) {
                    v = static_cast<float>(v / d_.GD_MOLAR_MASS(c));
                    // In "mass(Fe)/kg" the ")" is at index 7; four characters from index 4 are
                    // "(Fe)", which gives "n(Fe)/mol".
                    d_.GD_SETTING_TITLE(e) = "n" + t.substr(4, close - 3) + "/mol";
                }
            }
        }
        d_.GD_MASS_DOMINANT = basis == 2 ? KV_TRUE : KV_FALSE;
    }

    // 12. Gibbs energy, enthalpy or entropy against the line through the first and last present point.
    void linear_reference() {
        int& form = R(REQ_FORM);
        const int q = R(REQ_QUANTITY);
        if (form == 1 && (q == 15 || q == 17 || q == 22)) {
            const int b = C_.FIRST_PRESENT, a = C_.LAST_PRESENT;
            // Both ends of the line must be real points with different abscissas, otherwise the
            // slope would divide by zero. The curves and their title then stay unchanged.
            if (b < 1 || a < 1 || b > N_ || a > N_ || std::fabs(X(a) - X(b)) <= floor_) return;
            auto G = [&](int p) { return d_.GD_SYS_VALUE(p, 1); };
            auto H = [&](int p) { return d_.GD_SYS_VALUE(p, 2); };
            // The entropy follows from G = H - T S. A temperature that is not above floor_ gives
            // the marker instead of a division by zero.
            auto S = [&](int p) {
                const double t = d_.GD_POINT_T(p);
                return t > floor_ ? (H(p) - G(p)) / t : static_cast<double>(marker_);
            };
            auto F = [&](int p) { return q == 15 ? G(p) : q == 17 ? H(p) : S(p); };
            const double slope = (F(a) - F(b)) / (X(a) - X(b));
            for (int c = 1; c <= C_.COUNT; ++c)
                for (int p = 1; p <= N_; ++p) {
                    double& v = Y_(c, p);
                    if (!defined(v)) continue;
                    // Subtracts the line, so the system's own curve becomes 0 at both ends. With F
                    // = -10 at x = 0 and -30 at x = 1 the slope is -20, and -25 at x = 0.5 becomes
                    // -5. For quantity 15 the system value replaces the curve value first.
                    v = (q == 15 ? G(p) : v) - F(b) - slope * (X(p) - X(b));
                }
            std::string t = ordinate_title();
            if (const std::size_t at = t.find("of system"); at != std::string::npos)
                gm_.ORDINATE_TITLE = t.substr(0, at) + "(linear reference)" + t.substr(at + 9);
        } else if (q != 8 && q != 19 && q != 29 && q != 15 && q != 17 && q != 22) {
            // Other quantities have no such form, so the shared request is cleared and does not
            // claim one.
            form = 0;
        }
    }

    // 13. Temperatures and pressures in the user's units.
    void units() {
        const int tu = unit_settings().TEMPERATURE_UNIT;
        // Unit 1 needs no conversion, as the stored values are already in kelvin.
        if (tu > 1) {
            char letter = 'K';
            USER_TEMPERATURE_CHAR(letter);
            for (int e = 1; e <= d_.GD_NSETTING; ++e) {
                std::string t = d_.GD_SETTING_TITLE(e).str();
                const std::string before = e >= 2 ? d_.GD_SETTING_TITLE(e - 1).str() : std::string();
                for (std::size_t at : {std::size_t{0}, std::size_t{3}}) {
                    // The unit may stand at the start of the title or after three leading
                    // characters. An entry is left alone when the title before it has "STEPPED" at
                    // the same position.
                    if (t.substr(at, 2) != "T/" || (e >= 2 && before.substr(at, 7) == "STEPPED")) continue;
                    t[at + 2] = letter;
                    d_.GD_SETTING_TITLE(e) = t;
                    converted_.push_back({e, at + 2});
                    float& v = d_.GD_SETTING_VALUE(e);
                    if (defined(v)) {
                        // The old value is kept rather than converted back later, so restore()
                        // returns it without rounding error. An undefined value only has its title
                        // changed.
                        saved_values_.push_back({e, v});
                        v = USRT(v);
                    }
                    break;
                }
            }
            if (starts(abscissa_title(), "T/K")) {
                std::string t = d_.GD_ABSCISSA_TITLE.str();
                t[2] = letter;
                d_.GD_ABSCISSA_TITLE = t;
                // A range that equals the user's axis limits is already in the user's unit and
                // must not be converted a second time. Only a range that differs at one end by
                // more than 0.01 is converted.
                if (std::fabs(r_.ABSCISSA_RANGE[0] - gm_.AXIS_LIMITS(3)) > 0.01 ||
                    std::fabs(r_.ABSCISSA_RANGE[1] - gm_.AXIS_LIMITS(4)) > 0.01)
                    for (double& e : r_.ABSCISSA_RANGE) e = USRT_DBLE(e);
                for (int p = 1; p <= N_; ++p)
                    if (defined(X(p))) X(p) = USRT_DBLE(X(p));
            }
        }
        const int pu = unit_settings().PRESSURE_UNIT;
        // Unit 1 is pascal: only settings still in atmospheres need a change, so 2 atm becomes
        // 202650 Pa.
        if (pu == 1) {
            for (int e = 1; e <= d_.GD_NSETTING; ++e) {
                const std::string t = d_.GD_SETTING_TITLE(e).str();
                float& v = d_.GD_SETTING_VALUE(e);
                if (!starts(t, "P/atm") || !defined(v)) continue;
                d_.GD_SETTING_TITLE(e) = "P/Pa" + t.substr(5);
                v = v * 101325.0f;
            }
            return;
        }
        // The unit word of the pressure code in force.
        static constexpr const char* WORDS[] = {"Pa", "bar", "atm", "mmHg", "psi", "psig"};
        // Codes 1 to 6 pick their word from the list, any other code falls back to "atm".
        const std::string unit = std::string("P/") + (pu >= 1 && pu <= 6 ? WORDS[pu - 1] : "atm");
        if (starts(abscissa_title(), "P/Pa")) {
            d_.GD_ABSCISSA_TITLE = unit + d_.GD_ABSCISSA_TITLE.str().substr(4);
            for (int p = 1; p <= N_; ++p)
                if (defined(X(p))) X(p) = USRP(static_cast<float>(X(p)));
            for (double& e : r_.ABSCISSA_RANGE) e = USRP_DBLE(e);
        }
        for (int e = 1; e <= d_.GD_NSETTING; ++e) {
            const std::string t = d_.GD_SETTING_TITLE(e).str();
            float& v = d_.GD_SETTING_VALUE(e);
            if (!starts(t, "P/Pa") || !defined(v)) continue;
            // The new title no longer starts with "P/Pa", so a further run of this step does not
            // convert the value again. Pressures are not among the settings that restore() puts
            // back.
            d_.GD_SETTING_TITLE(e) = unit + t.substr(4);
            v = USRP(v);
        }
    }

    // 14. A logarithmic stored abscissa; false when it cannot be formed (8017).
    bool log_abscissa() {
        if (in_.TWO_PASS || R(REQ_ABSCISSA_SCALE) != 1 || starts(abscissa_title(), "log")) return true;
        COMMAND_STATE& cs = command_state();
        if (N_ == 0) {
            cs.ERROR_CODE = LOG_ABSCISSA_REFUSED;
            return false;
        }
        const double log_floor = d_.GD_LOG_FLOOR;
        for (int p = 1; p <= N_; ++p) {
            if (!defined(X(p))) continue;
            // Values below the floor become undefined, which keeps zero and negative numbers out
            // of the logarithm.
            X(p) = X(p) < log_floor ? static_cast<double>(marker_) : std::log10(X(p));
        }
        bool pair = false;
        // A line needs two neighbouring values. If 0 lies below the floor, the abscissa 1, 0, 10
        // turns into 0, undefined, 1: no pair is left and the graph is refused.
        for (int p = 1; p < N_ && !pair; ++p) pair = defined(X(p)) && defined(X(p + 1));
        if (!pair) {
            cs.ERROR_CODE = LOG_ABSCISSA_REFUSED;
            return false;
        }
        d_.GD_ABSCISSA_TITLE = "log|710|8 " + abscissa_title().substr(0, 40);
        return true;
    }

    /// The factor F times every defined value, and its title (15, 17).
    std::string factor_title(double f, const std::string& title) {
        const std::string t = SGURTC(static_cast<float>(f)).trimmed_str();
        const std::size_t e = t.find('E');
        // If the factor's text is "1E-3", the lead is "1x10|5-3|6", and with the leading "1x"
        // dropped the title reads "10|5-3|6x (title)".
        const std::string lead = e != std::string::npos && e > 0 ? times_ten(t) : t;
        return without_leading_one(lead + "x (" + title + ")");
    }

    // 15. The ordinate's factor.
    void ordinate_factor() {
        const double f = gm_.ORDINATE_FACTOR;
        if (!set(f)) return;
        for (int c = 1; c <= C_.COUNT; ++c)
            for (int p = 1; p <= N_; ++p)
                if (defined(Y_(c, p))) Y_(c, p) *= f;
        gm_.ORDINATE_TITLE = factor_title(f, ordinate_title());
    }

    // 17. The abscissa's factor.
    void abscissa_factor() {
        const double f = gm_.ABSCISSA_FACTOR;
        if (!set(f)) return;
        for (int p = 1; p <= N_; ++p)
            if (defined(X(p))) X(p) *= f;
        d_.GD_ABSCISSA_TITLE = factor_title(f, abscissa_title());
    }

    /// The shift of an axis whose values run from LOW to
    /// HIGH (chosen when none is set and the numbers would be awkward), its
    /// text appended to TITLE; the range handed on (16, 18).
    std::array<double, 2> shifted(double low, double high, double& shift, bool factor, bool least_width,
                                  FText<80>& title) {
        // A shift already set is used as it is; only an unset one may be chosen here. The caller
        // must add the shift to its values afterwards, since only the bounds are moved in this
        // function.
        double o = shift;
        if (!set(o)) {
            const double s = low + high, w = std::fabs(high - low);
            // A shift is chosen when the width is tiny beside the size of the numbers. The test
            // for w > 0 also keeps log10 away from zero.
            if (std::fabs(1e-5 * s) > w && (!least_width || w > LEAST_WIDTH) && w > 0.0) {
                const double k = 1.0 - std::round(std::log10(w));
                const double ten = std::pow(10.0, k);
                // The negative middle of the range, rounded to one decimal place finer than the
                // width's power of ten. For 1000000 to 1000002, w = 2 gives k = 1 and a shift of
                // -1000001, so the axis runs from -1 to 1.
                o = -std::round(ten * s / 2.0) / ten;
                shift = o;
            }
        }
        if (!set(o)) return {low, high};
        const std::string t = trimmed(without_leading_one(times_ten(tidy_exponent_text(o))));
        const std::string base = trimmed(title.view());
        // A title that carries a factor already has its brackets. A negative shift brings its own
        // sign, so only a positive one gets a "+".
        title = (factor ? base : "(" + base + ")") + (o < 0.0 ? " " : " +") + t;
        return {low + o, high + o};
    }

    // 16. The ordinate bounds, the given limits, the shift.
    void ordinate_range() {
        double low = BIG_START, high = -BIG_START;
        const int mode = R(REQ_RANGE_MODE);
        // Range mode 2 scales the ordinate to the points inside the abscissa window, when it holds any.
        const double a = gm_.AXIS_LIMITS(3), b = gm_.AXIS_LIMITS(4);
        const bool window = mode == 2 && a != b;
        // If pass 1 finds nothing inside the window, low stays above high and pass 2 takes all the
        // points. Without a window the loop starts at pass 2.
        for (int pass = window ? 1 : 2; pass <= 2 && low > high; ++pass)
            for (int c = 1; c <= C_.COUNT; ++c)
                for (int p = 1; p <= N_; ++p) {
                    const double v = Y_(c, p);
                    if (!defined(v)) continue;
                    if (pass == 1 && !(X(p) > std::min(a, b) && X(p) < std::max(a, b))) continue;
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
        // Curves that are constant within floor_ keep their own bounds even when limits are given.
        if ((mode == 1 || mode == 3) && std::fabs(high - low) > floor_) {
            low = gm_.AXIS_LIMITS(1);
            high = gm_.AXIS_LIMITS(2);
        }
        const std::array<double, 2> range =
            shifted(low, high, gm_.ORDINATE_SHIFT, set(gm_.ORDINATE_FACTOR), true, gm_.ORDINATE_TITLE);
        // Tested after shifted(), which may just have chosen the shift. Values and range must move
        // by the same amount or the curves would leave the axis.
        if (set(gm_.ORDINATE_SHIFT))
            for (int c = 1; c <= C_.COUNT; ++c)
                for (int p = 1; p <= N_; ++p)
                    if (defined(Y_(c, p))) Y_(c, p) += gm_.ORDINATE_SHIFT;
        r_.ORDINATE_RANGE = range;
    }

    // 18. The abscissa bounds, the given limits, the shift.
    void abscissa_range() {
        double low = BIG_START, high = -BIG_START;
        for (int p = 1; p <= N_; ++p) {
            if (!defined(X(p))) continue;
            low = std::min(low, X(p));
            high = std::max(high, X(p));
        }
        // Values all alike (298.15 K throughout): the widened range of the abscissa check.
        if (high <= low) {
            low = r_.ABSCISSA_RANGE[0];
            high = r_.ABSCISSA_RANGE[1];
        }
        const int mode = R(REQ_RANGE_MODE);
        if ((mode == 2 || mode == 3) && std::fabs(high - low) > floor_) {
            low = gm_.AXIS_LIMITS(3);
            high = gm_.AXIS_LIMITS(4);
        }
        const std::array<double, 2> range =
            shifted(low, high, gm_.ABSCISSA_SHIFT, set(gm_.ABSCISSA_FACTOR), false, d_.GD_ABSCISSA_TITLE);
        // As for the ordinate, the values follow the shift that shifted() applied to the bounds,
        // including one it chose itself.
        if (set(gm_.ABSCISSA_SHIFT))
            for (int p = 1; p <= N_; ++p)
                if (defined(X(p))) X(p) += gm_.ABSCISSA_SHIFT;
        r_.ABSCISSA_RANGE = range;
    }

    // 19. Zero curves, the heat-capacity check, stacking and the drawing; or the table.
    void output() {
        std::int32_t& table = *in_.TABLE_OPTION;
        // A table replaces the drawing altogether. Its base name comes from the file mark in the
        // head when there is one, otherwise from the caller's file name.
        if (table >= 1) {
            const std::string head = d_.GD_HEAD.str();
            const std::string base =
                file_root_mark(head) == std::string::npos ? std::string(in_.FILE_NAME) : head_file_root(head).substr(0, 260);
            KVTABU(base, option_settings().MAX_CHAR / 14, table);
            return;
        }
        // Applies to a linear ordinate only. When the ordinate limits were given, KV_ZAP0 is
        // called only if 0 lies within them.
        if (R(REQ_ORDINATE_SCALE) == 0) {
            const int mode = R(REQ_RANGE_MODE);
            if (mode == 0 || mode == 2) KV_ZAP0(Y_, 0);
            else if (r_.ORDINATE_RANGE[0] <= 0.0 && r_.ORDINATE_RANGE[1] >= 0.0) KV_ZAP0(Y_, 1);
        }
        // Mode 1 only checks for negative values and returns before anything is stacked or drawn.
        if (in_.MODE == 1) return heat_capacity_warning();
        const int option = R(REQ_STACK_OPTION);
        // Option 7 gives mode 2, any other option one less than itself: 1 gives 0. Option 0 gives
        // -1 and skips the stacking.
        r_.STACK_MODE = option == 7 ? 2 : option - 1;
        if (option != 0) KV_STACKPLOT(in_.STACK_PHASES);
        if (g_drawing != nullptr) g_drawing();
        else if (!KV_PLOT_SUPPRESSED()) KVPLOT(label_mode_, r_.LAYOUT_TYPE);
    }

    void heat_capacity_warning() {
        for (int c = 1; c <= C_.COUNT; ++c)
            for (int p = 1; p <= N_; ++p) {
                const double v = Y_(c, p);
                // Undefined points are passed over first, so the marker cannot raise the warning.
                // The first negative value ends the search, which limits the message to one per
                // check.
                if (!defined(v, 0.01) || v >= 0.0) continue;
                COMMAND_STATE& cs = command_state();
                cs.MESSAGE_LINE = "WARNING: NEGATIVE Cp VALUES FOUND (UNCLASSIFIED MISCIBILITY GAPS?)";
                CENTRE(cs.SCREEN_UNIT, cs.MESSAGE_LINE.view());
                return;
            }
    }

    // 20. What belongs to this graph only goes back.
    void restore() {
        r_.ABSCISSA_RANGE = saved_range_;
        gm_.ABSCISSA_SHIFT = saved_abscissa_shift_;
        gm_.ORDINATE_SHIFT = saved_ordinate_shift_;
        // The recorded position tells which character goes back to "K". This list is separate from
        // the values because an entry with an undefined value has a changed title but nothing
        // saved.
        for (const auto& [e, at] : converted_) {
            std::string t = d_.GD_SETTING_TITLE(e).str();
            t[at] = 'K';
            d_.GD_SETTING_TITLE(e) = t;
        }
        for (const auto& [e, v] : saved_values_) d_.GD_SETTING_VALUE(e) = v;
    }

    const GRAPH_PASS& in_;
    GRAPH_DATA& d_ = graph_data();
    GRAPH_SERIES& Y_ = graph_series();
    GRAPH_CURVES& C_ = graph_curves();
    GRAPH_REQUEST& rq_ = graph_request();
    GRAPH_MODULE_STATE& gm_ = graph_module_state();
    RESULT_GRAPH& r_ = result_graph();
    // Initialised from d_, so it must stay declared after it; the same holds for the two constants
    // below.
    const float marker_ = d_.GD_MARKER;
    const double floor_ = d_.GD_LOG_FLOOR;
    // Clamped so that the loops over points stay inside the arrays even if the stored count is out
    // of range.
    const int N_ = std::clamp(d_.GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS);
    // The ends of the defined abscissa values, set by abscissa_check() and read by
    // drawing_choices().
    double low_ = 0.0, high_ = 0.0;
    int label_mode_ = 0;
    std::array<double, 2> saved_range_{};
    double saved_abscissa_shift_ = 0.0, saved_ordinate_shift_ = 0.0;
    // Entry number and character index of each temperature letter changed by units().
    std::vector<std::pair<int, std::size_t>> converted_;
    std::vector<std::pair<int, float>> saved_values_;
};

}  // namespace

bool GRAPH_ASSEMBLY(const GRAPH_PASS& PASS) { return Assembly(PASS).run(); }

void set_graph_drawing_step(GraphDrawingStep step) { g_drawing = step; }

void check_negative_heat_capacity(std::string_view FILE_NAME, const STACK_PHASE_LIST* STACK_PHASES) {
    const std::string title = trimmed(graph_data().GD_ABSCISSA_TITLE.view());
    // Runs only for a bare temperature abscissa: three characters starting with "T/", whatever the
    // unit letter.
    if (KV_PLOT_SUPPRESSED() || title.size() != 3 || !starts(title, "T/")) return;
    GRAPH_REQUEST& rq = graph_request();
    // The whole request is copied because the check overwrites the shared one. Clearing all the
    // fields first drops the user's scales, limits and component filter, so the check sees the
    // plain values.
    const GRAPH_REQUEST kept = rq;
    rq.FIELDS.fill(0);
    rq.FIELDS(REQ_QUANTITY) = 19;
    rq.FIELDS(REQ_ABSCISSA_CODE) = 12;
    rq.FIELDS(REQ_FORM) = 2;
    std::int32_t table = 0;
    KVGPH2(FILE_NAME, STACK_PHASES, table, 1);
    rq = kept;
}

}  // namespace kv
