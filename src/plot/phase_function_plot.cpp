/*
 * Draws one thermodynamic function of a binary system against composition, from curves already
 * held in the Gibbs curve store. FCALC is the entry: it has FDEF turn the graph request into a
 * form (0 as stored, 1 enthalpy-like, 2 entropy-like) and a kind (which quantity), fills the
 * shared plot record with values, and hands over to BBPLOT. BBPLOT settles the limits and draws
 * frame, curves, overlays and key. The record outlives each plot, so FCALC resets ranges and
 * tables before filling them, and BBPLOT relies on what FCALC left there.
 */
#include "plot/phase_function_plot.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/experimental_data.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_module_paths.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/metafile.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// Width a caption line may take in the key's box (0..1 across), in x units.
constexpr double KEY_ROOM = 0.96;

using Store = GIBBS_CURVE_STORE;
using Plot = PHASE_FUNCTION_PLOT;

constexpr double R = GAS_CONSTANT_VALUE;
/// Activities below this are plotted at it; compositions are kept this far inside 0..1.
constexpr double FLOOR = 1.0e-5;
/// exp(v / RT) is plotted up to 1e300.
constexpr double LARGEST_EXPONENT = 690.7755;
/// Values beyond this magnitude do not enter the automatic range.
constexpr double LARGEST_VALUE = 1.0e10;
/// The automatic ordinate keeps below these; larger limits cannot be drawn.
constexpr double HIGHEST_UPPER = 1.0e6, HIGHEST_LOWER = 1.0e5;
/// Limits closer than this draw nothing between them.
constexpr double LEAST_WIDTH = 1.0e-4;

/// Plot space of the diagram and of the key, and the logo, by layout.
struct Layout {
    // Both spaces are in the order PSPACE takes them: low x, high x, low y, high y.
    float diagram[4];
    float key[4];
    float logo[3];
};
// Indexed by BBPLOT's LAYOUT. FCALC passes 1 when the request's layout field is 2 and 0 for all
// other values.
constexpr Layout LAYOUTS[2] = {
    {{0.2f, 0.98211f, 0.1459f, 0.93342f}, {1.05f, 1.299f, 0.1459f, 0.93342f}, {0.045f, 0.1f, 0.054f}},
    {{0.2f, 0.862186f, 0.1459f, 0.812667f}, {0.88f, 1.05f, 0.1459f, 0.812667f}, {0.045f, 0.145f, 0.05f}},
};

// The mark is recognised by exact equality, so a stored value must be tested before any
// arithmetic: a mark that has been added to or scaled is no longer found and would be plotted as a
// number.
bool undefined(double v) { return v == UNDEFINED_MARK; }

/// Kinds of component 1 (even from 2) and of component 2 (odd from 3).
bool of_component_1(int kind) { return kind >= 2 && kind % 2 == 0; }
// The lower bound of 3 matters: kind 1 is odd but is the excess of the whole solution, so it
// belongs to neither component, like kind 0.
bool of_component_2(int kind) { return kind >= 3 && kind % 2 == 1; }

/// The values of one stored point of a curve at T or at T + 1 K.
struct StoredPoint {
    double g, mu1, mu2, a1, a2;
};
// Used for the tables at T and at T + 1 K alike, so that function_value can difference the same
// field of both. POINT counts stored points of the curve, not grid positions.
StoredPoint stored(const Store::CurveTables& t, std::size_t curve, std::size_t point) {
    // An undefined activity is passed through unchanged, because raising it to the floor could
    // turn the mark into a plottable value.
    const auto activity = [](double a) { return undefined(a) ? a : std::max(a, FLOOR); };
    return {t.G(curve, point), t.MU1(curve, point), t.MU2(curve, point), activity(t.A1(curve, point)),
            activity(t.A2(curve, point))};
}

/// The quantity a kind is formed from: G, mu1 or mu2 (and the activities in form 0).
double quantity_of_kind(const StoredPoint& p, int form, int kind) {
    // These two tests must come before the parity tests. In form 0 kinds 4 and 5 are the
    // activities themselves; in the other forms they fall through to mu1 and mu2, from which the
    // partial quantities are differenced.
    if (form == 0 && kind == 4) return p.a1;
    if (form == 0 && kind == 5) return p.a2;
    if (of_component_1(kind)) return p.mu1;
    if (of_component_2(kind)) return p.mu2;
    return p.g;
}

/// The function (form, kind) at composition X of the point stored as AT_T, PLUS_1.
double function_value(const StoredPoint& at_t, const StoredPoint& plus_1, double x, double t, int form, int kind) {
    // X is the mole fraction of component 2. It must lie strictly inside 0..1 for the kinds that
    // use a logarithm, since 0 times the log of 0 is not a number.
    const double v_t = quantity_of_kind(at_t, form, kind);
    double v = v_t;
    if (form != 0) {
        // The entropy is the fall of G over one kelvin, and the enthalpy is G + T S. With G =
        // -50000 at 1000 K and -50060 at 1001 K, S is 60 and H is -50000 + 1000 * 60 = 10000. Both
        // points must be defined.
        const double w = quantity_of_kind(plus_1, form, kind);
        if (undefined(v_t) || undefined(w)) return UNDEFINED_MARK;
        v = form == 1 ? v_t + t * (v_t - w) : v_t - w;
    }
    if (undefined(v)) return v;
    const double x1 = 1.0 - x;
    const double mixing = x * std::log(x) + x1 * std::log(x1);
    if (form == 0) {
        // The excess is what remains after the ideal mixing term is taken off: the whole sum for
        // kind 1, only the component's own logarithm for kinds 6 to 9. Form 1 has no such step, as
        // ideal mixing adds no enthalpy; form 2 adds R times the logarithms because the ideal
        // entropy is minus that sum.
        if (kind == 1) v -= R * t * mixing;
        else if (kind == 6 || kind == 8) v -= R * t * std::log(x1);
        else if (kind == 7 || kind == 9) v -= R * t * std::log(x);
        // Runs after the ideal part has been removed above, so the exponential gives the activity
        // coefficient and not the activity. An exponent too large to plot becomes a gap in the
        // curve.
        if (kind == 8 || kind == 9) v = v / (R * t) < LARGEST_EXPONENT ? std::exp(v / (R * t)) : UNDEFINED_MARK;
    } else if (form == 2) {
        if (kind == 1) v += R * mixing;
        else if (kind == 6) v += R * std::log(x1);
        else if (kind == 7) v += R * std::log(x);
    }
    return v;
}

void take_into_range(Plot& p, double v) {
    // A value left out here is still stored and drawn; it only has no say in the scale. If no
    // value enters, LEAST stays above GREATEST, which FCALC reads as nothing to draw.
    if (undefined(v) || v == 0.0 || std::fabs(v) >= LARGEST_VALUE) return;
    p.LEAST = std::min(p.LEAST, v);
    p.GREATEST = std::max(p.GREATEST, v);
}

/// The abscissa of mole fraction X: X, or on a mass-fraction axis the mass fraction.
double plotted_x(double x) {
    const Store& s = gibbs_curve_store();
    // Near zero both scales agree, and returning early avoids dividing by X = 0. Without two
    // positive molar masses the mole fraction is kept.
    if (graph_request().FIELDS(REQ_ABSCISSA_SCALE) != 1 || x < FLOOR) return x;
    const double m1 = s.MOLAR_MASS_1, m2 = s.MOLAR_MASS_2;
    if (!(m1 > 0.0 && m2 > 0.0)) return x;
    // For example X = 0.25 with molar masses 20 and 60 gives 1 / (1 + 3 * 20 / 60) = 0.5.
    return 1.0 / (1.0 + (1.0 / x - 1.0) * m1 / m2);
}

// ------------------------------------------------------------ the drawing

std::string upto_blank(std::string_view name) {
    const std::string t(trim_right(name));
    return t.substr(0, t.find(' '));
}

// K is 1 or 2, as the store counts its components.
std::string component(int k) { return upto_blank(gibbs_curve_store().COMPONENT_NAME(static_cast<std::size_t>(k)).view()); }

// The wording is also a condition: common_tangents draws only when the title starts with "Gibbs
// energy", which holds for form 0, kind 0 alone. Changing that text switches the tangents off.
std::string ordinate_title(int form, int kind) {
    const std::string c = component(of_component_2(kind) ? 2 : 1);
    const std::string molar = " / J mol|5-1|6";
    const std::string entropy = " / J mol|5-1|6 K|5-1|6";
    if (form == 1) return kind <= 1 ? "Enthalpy" + molar : "Partial Enthalpy of " + c + molar;
    if (form == 2) {
        if (kind == 0) return "Entropy" + entropy;
        if (kind == 1) return "Excess Entropy" + entropy;
        return (kind <= 5 ? "Partial Entropy of " : "Partial Excess Entropy of ") + c + entropy;
    }
    switch (kind) {
    case 0: return "Gibbs energy" + molar;
    case 1: return "Excess Gibbs energy" + molar;
    case 2: case 3: return "Partial Gibbs energy of " + c + molar;
    case 4: case 5: return "Activity of " + c;
    case 6: case 7: return "Partial Excess Gibbs energy of " + c + molar;
    default: return "Activity coefficient of " + c;
    }
}

std::string reference_entry(int k) {
    const Store& s = gibbs_curve_store();
    const std::size_t c = static_cast<std::size_t>(k);
    // A negative code stands for the equilibrium reference, zero for the default one, and a
    // positive code takes the stored reference name.
    const std::int32_t code = s.REFERENCE_CODE(c);
    const std::string label = code < 0 ? "Equilib" : code == 0 ? "default" : s.REFERENCE_NAME(c).trimmed_str();
    return component(k) + " " + label;
}

/// The system, the temperature and the references of the components the kind concerns.
std::string caption(int kind) {
    const Store& s = gibbs_curve_store();
    std::string refs;
    if (kind <= 1) refs = reference_entry(1) + ", " + reference_entry(2);
    else refs = reference_entry(of_component_1(kind) ? 1 : 2);
    std::string text = write_record("(F7.2)", {s.TEMPERATURE}) + " K  ref: " + refs;
    // Pads or cuts the temperature and references to 70 characters; the system name is put in
    // front afterwards and does not count towards them.
    text.resize(70, ' ');
    return s.SYSTEM_NAME.trimmed_str() + "   " + text;
}

/// The automatic ordinate range from the least and greatest value; the tick stays in the record.
void automatic_range(Plot& p) {
    // Clamping before the step is chosen keeps a few huge values from flattening the rest of the
    // diagram. The step aims at about six intervals.
    double lower = static_cast<float>(std::min(p.LEAST, HIGHEST_LOWER));
    double upper = static_cast<float>(std::min(p.GREATEST, HIGHEST_UPPER));
    double d = (upper - lower) / 6.0;
    // A flat curve has no width to divide, and the scaling loop below would never end with a width
    // of zero. One unit on either side gives it a range: 5 becomes 4 to 6.
    if (d < 1e-20) {
        lower -= 1.0;
        upper += 1.0;
        d = (upper - lower) / 6.0;
    }
    // Brings the step to 1 or more by powers of ten; the limits are divided by the same factor at
    // the end. A step of 0.165 is handled as 1.65 with a scale of 10.
    double scale = 1.0;
    while (d * scale < 1.0) scale *= 10.0;
    const double big_d = d * scale;
    const double power = std::pow(10.0, std::floor(std::log10(big_d)));
    const double ratio = big_d / power;
    // Rounds to 1, 2, 5 or 10 times a power of ten, switching at the geometric means (the roots of
    // 2, 10 and 50). For -48300 to -1200 the step 7850 has ratio 7.85, so the tick is 10000 and
    // the limits become -50000 and 0.
    const double tick = ratio < 1.4142135 ? power : ratio < 3.1622777 ? 2.0 * power : ratio < 7.071068 ? 5.0 * power
                                                                                                         : 10.0 * power;
    // Without the slack, a limit already on a tick could be pushed a whole tick outwards by
    // rounding error.
    constexpr double slack = 1e-9;
    const double low = std::floor(lower * scale / tick + slack) * tick;
    const double high = std::ceil(upper * scale / tick - slack) * tick;
    p.TICK = tick / scale;
    p.Y_LOW = std::min(HIGHEST_LOWER, low / scale);
    p.Y_HIGH = std::min(HIGHEST_UPPER, high / scale);
}

/// The limits that cannot be drawn, each with its line; true when none.
/// (The composition tick is fixed at 0.1.)
bool limits_drawable(const Plot& p) {
    // Does not stop at the first bad limit, so that one attempt reports them all.
    bool good = true;
    const auto refuse = [&good](bool bad, std::string_view text) {
        if (!bad) return;
        graph_screen_message(text);
        good = false;
    };
    // Also catches a range mode outside 0 to 3: neither the user's limits nor the automatic range
    // is then applied, and Y_HIGH is still the 1e10 that FCALC set.
    refuse(p.Y_HIGH > HIGHEST_UPPER, "UPPER ENERGY LIMIT UNDEFINED");
    refuse(p.Y_LOW > HIGHEST_LOWER, "LOWER ENERGY LIMIT UNDEFINED");
    refuse(p.TICK < 0.0, "ENERGY TIC INCREMENT UNDEFINED");
    refuse(p.X_HIGH < 0.0, "UPPER COMPOSITION LIMIT UNDEFINED");
    refuse(p.X_LOW < 0.0, "LOWER COMPOSITION LIMIT UNDEFINED");
    return good;
}

void curves(const Plot& p) {
    const Store& s = gibbs_curve_store();
    CLIPON(0);
    for (int i = 1; i <= s.SOLUTION_COUNT; ++i) {
        // Five line styles in turn, so curve 6 looks like curve 1. key_panel uses the same
        // formula, and the two must change together.
        const std::int32_t style = (i - 1) % 5 + 1;
        bool pen_down = false;
        for (int j = 1; j <= s.GRID_POINTS; ++j) {
            const double v = p.VALUE(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            // Lifting the pen breaks the curve here, so the points on either side of a gap are not
            // joined. A single defined point between two gaps draws no line.
            if (undefined(v)) {
                pen_down = false;
                continue;
            }
            const float x = static_cast<float>(plotted_x(s.grid_point(j))), y = static_cast<float>(v);
            if (pen_down) {
                JOIN(x, y);
            } else {
                POSITN(x, y);
                HRDLIN(style);
                pen_down = true;
            }
        }
    }
    HRDLIN(1);
}

void point_phases(const Plot& p) {
    const Store& s = gibbs_curve_store();
    CLIPON(1);
    HRDLIN(1);
    for (int k = 1; k <= s.STOICHIOMETRIC_COUNT; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const double x = plotted_x(s.STOICHIOMETRIC_X2(kk));
        // X_LOW and X_HIGH are in the units of the axis, so the composition is converted by
        // plotted_x before it is compared. Only the abscissa is tested here.
        if (undefined(p.POINT_VALUE(kk)) || x < p.X_LOW || x > p.X_HIGH) continue;
        PLOTCS(static_cast<float>(x), static_cast<float>(p.POINT_VALUE(kk)), "|2E|1");
    }
}

void data_overlay(std::string_view data_file) {
    // At most 20 characters of the name count, and a blank name means no overlay.
    const std::string name(trim_right(data_file.substr(0, std::min<std::size_t>(data_file.size(), 20))));
    if (name.empty()) return;
    GRAPH_MODULE_STATE& g = graph_module_state();
    if (g.EXP_DATA_MODE == 3) {
        // KV_PLTEXP takes no argument and reads the name from the module state. It draws in the
        // current user units, so the diagram's MAP must still be in force.
        g.OVERLAY_FILE = name;
        KV_PLTEXP();
        return;
    }
    // Read only: a data file that is missing is not to be made.
    int unit = 0;
    FILE_OPEN(unit, name, "SO");
    // Returns before the character size is touched, so a failed open leaves the drawing state as
    // it was.
    if (command_state().ERROR_CODE != 0) return;
    CTRSIZ(0.4f);
    EXPLOT(unit, KV_FALSE);
    // Puts back the size BBPLOT set for the diagram; the two values belong together.
    CTRSIZ(0.6f);
    FILE_CLOSE(unit);
}

void common_tangents(const Plot& p, std::string_view title) {
    const Store& s = gibbs_curve_store();
    // The contact points are stored as Gibbs energies, so they fit no other ordinate. Tangents are
    // drawn only with the teaching option on.
    if (!title.starts_with("Gibbs energy") || s.TANGENT_COUNT <= 0 || !is_true(option_switches().TEACHING_ON))
        return;
    CLIPON(0);
    HRDLIN(4);
    const float low = static_cast<float>(p.Y_LOW);
    for (int k = 1; k <= s.TANGENT_COUNT; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const float xa = static_cast<float>(plotted_x(s.TANGENT_X_LOW(kk)));
        const float xb = static_cast<float>(plotted_x(s.TANGENT_X_HIGH(kk)));
        // One stroke for each tangent: up from the lower limit to the first contact point, along
        // the tangent to the second, and down again, so that both compositions can be read on the
        // axis.
        POSITN(xa, low);
        JOIN(xa, static_cast<float>(s.TANGENT_G_LOW(kk)));
        JOIN(xb, static_cast<float>(s.TANGENT_G_HIGH(kk)));
        JOIN(xb, low);
    }
    HRDLIN(1);
}

std::string cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

void key_panel(const Layout& l) {
    const Store& s = gibbs_curve_store();
    // Replaces the diagram's plot space and user units with a box of 0..1 by 0..1. Anything to be
    // drawn in diagram units must come before this call.
    PSPACE(l.key[0], l.key[1], l.key[2], l.key[3]);
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    CLIPON(1);
    CTRSIZ(0.35f);
    const auto rule = [](float y) {
        POSITN(0.0f, y);
        JOIN(1.0f, y);
    };
    POSITN(0.0f, 0.0f);
    JOIN(1.0f, 0.0f);
    JOIN(1.0f, 1.0f);
    JOIN(0.0f, 1.0f);
    JOIN(0.0f, 0.0f);
    const double pressure = SYSTEM_PRESSURE();
    // A pressure that is not positive means the conditions are given by volume, so the volume is
    // shown instead.
    if (pressure > 0.0)
        PLOTCS(0.5f, 0.975f, "|IPressure " + SGURTC(static_cast<float>(pressure)).trimmed_str() + " / Pa");
    else
        PLOTCS(0.5f, 0.975f,
               "|IVolume " + SGURTC(static_cast<float>(calculation_conditions().CALC_GAS_VOLUME)).trimmed_str() +
                   " / m|53|6");
    rule(0.96f);
    PLOTCS(0.5f, 0.935f, "|IKEY");
    for (int k = 1; k <= s.SOLUTION_COUNT; ++k) {
        // The first curve's entry is at 0.90, the second at 0.87, and so on downwards.
        const float y = 0.93f - 0.03f * static_cast<float>(k);
        HRDLIN((k - 1) % 5 + 1);
        POSITN(0.02f, y);
        JOIN(0.27f, y);
        // The sample line takes the curve's style; the name must be written after the return to
        // style 1.
        HRDLIN(1);
        PLOTCS(0.35f, y, curve_phase_name(s.SOLUTION_PHASE(static_cast<std::size_t>(k))).str());
    }
    CTRSIZ(0.25f);
    rule(0.0855f);
    // Long file names give up their leading folders to fit the box.
    PLOTCS(0.5f, 0.06f, fitted_file_text("|I Data ", cut(current_data_file_name().trimmed_str(), 94), KEY_ROOM));
    PLOTCS(0.5f, 0.04f, fitted_file_text("|I Log ", cut(LOG_FILE_NAME().trimmed_str(), 95), KEY_ROOM));
    PLOTCS(0.5f, 0.02f, cut("|IPlotted  " + TIME_STRING().str() + " " + OSDAT_EX().str(), 100));
}

}  // namespace

// One record for the whole run, made at the first call. FORM and KIND keep their values from one
// plot to the next.
PHASE_FUNCTION_PLOT& phase_function_plot() {
    static PHASE_FUNCTION_PLOT record;
    return record;
}

// Sets FORM and KIND from the requested quantity and entity. Quantity 4 with entity 2, for
// instance, gives form 0 and index 1 of {8, 9}, kind 9: the activity coefficient of component 2.
// An unlisted quantity changes neither.
void FDEF() {
    Plot& p = phase_function_plot();
    GRAPH_REQUEST& rq = graph_request();
    const std::int32_t q = rq.FIELDS(REQ_QUANTITY), e = rq.FIELDS(REQ_ENTITY);
    const auto by_entity = [&p](std::int32_t entity, std::initializer_list<std::int32_t> kinds) {
        // An entity outside the list leaves KIND as it was.
        if (entity >= 0 && entity < static_cast<std::int32_t>(kinds.size())) p.KIND = *(kinds.begin() + entity);
    };
    switch (q) {
    case 0:
    case 1:
        p.FORM = 0;
        return by_entity(e, {0, 2, 3, 1});
    case 2:
        p.FORM = 1;
        return by_entity(e, {0, 2, 3});
    case 9:
        p.FORM = 2;
        return by_entity(e, {0, 2, 3});
    case 13:
        p.FORM = 2;
        by_entity(rq.FIELDS(REQ_CONTAINING), {1, 6, 7});
        // The field is used up here, so calling FDEF a second time for the same request would find
        // entity 0 and choose kind 1.
        rq.FIELDS(REQ_CONTAINING) = 0;
        return;
    case 5:
        p.FORM = 0;
        // There is no whole-solution entry for this quantity, so entity 1 is the first in the
        // list.
        return by_entity(e - 1, {6, 7});
    case 3:
        p.FORM = 0;
        return by_entity(e - 1, {4, 5});
    case 4:
        p.FORM = 0;
        return by_entity(e - 1, {8, 9});
    default: return;
    }
}

void FCALC() {
    Plot& p = phase_function_plot();
    const Store& s = gibbs_curve_store();
    GRAPH_MODULE_STATE& g = graph_module_state();
    const GRAPH_REQUEST& rq = graph_request();
    // The range starts inside out, so the first value taken in sets both ends.
    p.LEAST = LARGEST_VALUE;
    p.GREATEST = -LARGEST_VALUE;
    p.X_LOW = 0.0;
    p.X_HIGH = 1.0;
    p.Y_LOW = -LARGEST_VALUE;
    p.Y_HIGH = LARGEST_VALUE;
    const std::string data_file(g.GRAPH_TITLE.view().substr(0, 20));
    FDEF();
    // Puts the larger limit first in each pair: 1 and 2 for the ordinate, 3 and 4 for the
    // composition. The assignments further down rely on this order, so the user may enter limits
    // either way round.
    for (std::size_t first : {1u, 3u})
        if (g.AXIS_LIMITS(first) < g.AXIS_LIMITS(first + 1)) std::swap(g.AXIS_LIMITS(first), g.AXIS_LIMITS(first + 1));
    // A composition range: the axis spans the grid the curves were calculated on.
    if (s.RANGE_SWITCH != 0) {
        p.X_LOW = plotted_x(s.GRID_START);
        p.X_HIGH = plotted_x(s.GRID_END);
    }
    if (s.NO_CURVES != 0) return;
    // Must precede the loops, which index the fixed-size table by curve and grid point.
    if (s.SOLUTION_COUNT > Plot::MAX_CURVES || s.GRID_POINTS > Plot::MAX_POINTS) {
        graph_screen_message("TOO MANY CURVES OR POINTS TO PLOT: AT MOST 30 CURVES OF 201 POINTS");
        return;
    }

    const double t = s.TEMPERATURE;
    // Grid points a curve does not reach keep the mark, which curves shows as a gap.
    p.VALUE.fill(UNDEFINED_MARK);
    for (int i = 1; i <= s.SOLUTION_COUNT; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        std::size_t stored_point = 0;
        for (int j = 1; j <= s.GRID_POINTS; ++j) {
            double x = 0.0;
            // The tables hold only the points inside a solution's own range, packed from 1, so
            // stored_point advances only when curve_point accepts. If grid points 1 to 3 lie
            // outside, grid point 4 reads stored point 1 but is written to column 4.
            if (!curve_point(s.RANGE_SWITCH != 0, s.grid_point(j), s.SOLUTION_LOW(ii), s.SOLUTION_HIGH(ii), x)) continue;
            ++stored_point;
            const double v = function_value(stored(s.AT_T, ii, stored_point), stored(s.AT_T_PLUS_1, ii, stored_point),
                                            x, t, p.FORM, p.KIND);
            take_into_range(p, v);
            p.VALUE(ii, static_cast<std::size_t>(j)) = v;
        }
    }
    p.POINT_VALUE.fill(UNDEFINED_MARK);
    // A stoichiometric phase has a single composition, so only the whole-phase function is formed
    // for it, by the same differences as in function_value.
    if (p.KIND == 0) {
        for (int k = 1; k <= s.STOICHIOMETRIC_COUNT; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            const double g_t = s.STOICHIOMETRIC_G(kk), g_1 = s.STOICHIOMETRIC_G_PLUS_1(kk);
            double v = g_t;
            if (p.FORM != 0) v = undefined(g_t) || undefined(g_1) ? UNDEFINED_MARK
                                 : p.FORM == 1                    ? g_t + t * (g_t - g_1)
                                                                  : g_t - g_1;
            take_into_range(p, v);
            p.POINT_VALUE(kk) = v;
        }
    }
    const std::int32_t range_mode = rq.FIELDS(REQ_RANGE_MODE);
    if (range_mode == 1 || range_mode == 3) {
        p.Y_LOW = g.AXIS_LIMITS(2);
        p.Y_HIGH = g.AXIS_LIMITS(1);
    }
    // Comes after the grid's range was set, so limits given by the user take precedence over it.
    if (range_mode == 2 || range_mode == 3) {
        p.X_LOW = g.AXIS_LIMITS(4);
        p.X_HIGH = g.AXIS_LIMITS(3);
    }
    // No value to scale or to draw.
    if (p.LEAST > p.GREATEST) {
        graph_screen_message("VALUES UNDEFINED");
        return;
    }
    const LOGICAL automatic = to_logical(range_mode == 0 || range_mode == 2);
    const std::int32_t layout = rq.FIELDS(REQ_LAYOUT) == 2 ? 1 : 0;
    BBPLOT(automatic, data_file, layout);
}

void BBPLOT(const LOGICAL& AUTOMATIC, std::string_view DATA_FILE, const std::int32_t& LAYOUT) {
    Plot& p = phase_function_plot();
    const Store& s = gibbs_curve_store();
    // The checks that can refuse the plot all come before PAPER, so a refused plot starts no
    // diagram.
    if (undefined(s.TEMPERATURE) || s.TEMPERATURE < 1.0) return graph_notice(CURVES_TEMPERATURE_UNDEFINED);
    // Must come before the limits are checked, since it replaces the wide starting values.
    if (is_true(AUTOMATIC)) automatic_range(p);
    if (!limits_drawable(p)) return;

    const Layout& l = LAYOUTS[LAYOUT == 1 ? 1 : 0];
    PAPER();
    PSPACE(l.diagram[0], l.diagram[1], l.diagram[2], l.diagram[3]);
    const std::string y_title = ordinate_title(p.FORM, p.KIND);
    const std::string x_title =
        std::string(graph_request().FIELDS(REQ_ABSCISSA_SCALE) == 1 ? "w|7" : "x|7") + component(2) + "|8";
    const float x_low = static_cast<float>(p.X_LOW), x_high = static_cast<float>(p.X_HIGH);
    const float y_low = static_cast<float>(p.Y_LOW), y_high = static_cast<float>(p.Y_HIGH);
    // With too narrow a composition range neither diagram nor key is drawn; with too narrow an
    // ordinate range the logo and key still appear. The page is ended in both cases.
    if (std::fabs(p.X_HIGH - p.X_LOW) >= LEAST_WIDTH) {
        if (std::fabs(p.Y_HIGH - p.Y_LOW) >= LEAST_WIDTH) {
            const std::int32_t nx = -4, ny = -6;
            const float step = 0.0f;
            KV_AXIS(x_low, x_high, y_low, y_high, nx, step, ny, step, x_title, y_title, caption(p.KIND));
            CLIPON(1);
            CTRSIZ(0.6f);
            // A tenth of the height below the axis: for -50000 to 0 the names stand at -55000.
            const float y_names = y_low - (y_high - y_low) / 10.0f;
            // A component is named only where the axis really ends at it; an axis from 0.2 to 1
            // names component 2 alone.
            if (x_low == 0.0f) PLOTCS(0.0f, y_names, "|I" + s.COMPONENT_NAME(1).trimmed_str());
            if (x_high == 1.0f) PLOTCS(1.0f, y_names, "|I" + s.COMPONENT_NAME(2).trimmed_str());
            curves(p);
            if (p.KIND == 0) point_phases(p);
            data_overlay(DATA_FILE);
            common_tangents(p, y_title);
        }
        const LOGICAL show = KV_TRUE;
        KVLOGO(show, l.logo[0], l.logo[1], l.logo[2]);
        key_panel(l);
    }
    EMTBUF();
    FRAME();
}

}  // namespace kv
