/*
 * Draws one property diagram in two passes: UPLOT first works out the values of the selected
 * entries, less the reference's, and then draws frame, curves, key, experimental points, logo and
 * information box. The values are stored in between because the y range must be known before the
 * frame is drawn. NO_PLOT_VALUE marks the points without a value from the evaluation through to
 * the drawing. The number of points is checked before any drawing starts, so a refused plot leaves
 * no partial diagram.
 */
#include "modules/pure_substance/property_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/pure_substance/property_evaluators.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"
#include "plot/axis_logo.h"
#include "plot/caption_box.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/experimental_data.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// Pressures are drawn in bar.
constexpr double PA_PER_BAR = 100000.0;
// The QUANTITY number of Cp; plotted against temperature, it gets its key at the top instead of
// the bottom.
constexpr std::int32_t HEAT_CAPACITY = 4;
/// Character size of the key's names.
constexpr float KEY_CHARACTER_SIZE = 0.6f;
/// The start values of the data range, never left when a point has a value.
constexpr float NO_DATA_MAX = -1.0e25f, NO_DATA_MIN = 1.0e25f;
/// Rounds of a step search that always end within a few (a guard for ranges
/// far smaller than their values, where single precision cannot step).
constexpr int MAX_STEP_ROUNDS = 64;

// Texts of one quantity: word and caption serve absolute plots, the relative_ pair plots against a
// reference entry.
struct QuantityTexts {
    const char* word;
    const char* caption;
    const char* relative_caption;
    const char* relative_word;
};

// Indexed by QUANTITY - 1, so the order must follow the cases of plotted_value, and the factors
// named in the captions must match those applied there. |5 and |6 enclose the exponents.
constexpr QuantityTexts QUANTITY_TEXTS[] = {
    {"Gibbs energy of ", "Gibbs energy / J mol|5-1|6", "Gibbs energy / J mol|5-1|6", "Gibbs energy of "},
    {"Enthalpy of ", "Enthalpy / J mol|5-1|6", "Enthalpy / J mol|5-1|6", "Enthalpy of "},
    {"Entropy of ", "Entropy / J mol|5-1|6 K|5-1|6", "Entropy Difference / J mol|5-1|6 K|5-1|6", "Entropy of "},
    {"Heat Capacity of ", "Cp / J mol|5-1|6 K|5-1|6", "Delta Cp / J mol|5-1|6 K|5-1|6", "Heat capacity of "},
    {"Molar volume of ", "Molar volume * 1E6/ m|53|6", "Molar volume difference * 1E6 / m|53|6", "Molar volume of "},
    {"Compressibility of ", "Compressibility * 1E11/ Pa|5-1|6", "Difference in compressibility * 1E11 / Pa|5-1|6",
     "Compressibility of "},
    {"Expansivity of ", "Expansivity * 1E5/ T|5-1|6", "Difference in expansivity * 1E5/ T|5-1|6", "Expansivity of "},
};

/// The range of entry N used at T: the last of the ranges that hold T, the
/// first range also below the data and the last one above them; 0 when
/// none does (a gap, or no range).
int plot_range(const PURE_SUBSTANCE_DATA& d, int n, double t) {
    const auto nn = static_cast<std::size_t>(n);
    const int ranges = d.UNA_NRANGE(nn);
    int found = 0;
    for (int r = 1; r <= ranges; ++r) {
        const auto rr = static_cast<std::size_t>(r);
        // The upper bound is exclusive here, unlike in CALTH. With ranges 298 to 933 and 933 to
        // 2000, T = 933 uses range 2, while 200 and 2500 are extrapolated from ranges 1 and 2.
        if ((d.UNA_TLOW(rr, nn) <= t && t < d.UNA_THIGH(rr, nn)) || (r == 1 && t <= d.UNA_TLOW(rr, nn)) ||
            (r == ranges && t >= d.UNA_THIGH(rr, nn)))
            found = r;
    }
    return found;
}

/// QUANTITY of entry N at (T, P), times its plot factor; NO_PLOT_VALUE when no range holds T.
double plotted_value(const PURE_SUBSTANCE_DATA& d, int quantity, int n, double t, double p) {
    const int r = plot_range(d, n, t);
    // V, compressibility and expansivity do not depend on the range, yet they too get no value
    // where the entry has none.
    if (r == 0) return NO_PLOT_VALUE;
    switch (quantity) {
        case 1: return GIBBS(d, r, n, t, p);
        case 2: return ENTH(d, r, n, t, p);
        case 3: return ENTRO(d, r, n, t, p);
        case 4: return CP(d, r, n, t, p);
        case 5: return 1.0e6 * UNAVOL(d, n, t, p);
        case 6: return 1.0e11 * UNCOMP(d, n, t, p);
        default: return 1.0e5 * UNAEXP(d, n, t, p);
    }
}

/// The line styles of the entries of one diagram: 1 for the reference entry
/// (or, without one, entry 1); the others 3, 4, 5, 1, 2, 3, ... in turn.
class LineStyles {
public:
    explicit LineStyles(int reference) : reference_(reference) {}
    // Depends on the order of calls: the curves and the key get the same styles because two
    // separate objects are asked for the same entries in the same order.
    std::int32_t next(int n) {
        if (n == reference_ || (reference_ == 0 && n == 1)) return 1;
        // Counts 3, 4, 5, and then 6 exceeds 5 and wraps to 5 - 4 = 1. The reference entry returns
        // earlier and uses up no number.
        counter_ = counter_ + 1 > 5 ? counter_ - 4 : counter_ + 1;
        return counter_;
    }

private:
    int reference_;
    std::int32_t counter_ = 2;
};

/// The name of the file of the run log, as OSUNAM gives it, in 40 characters.
std::string log_name() {
    const int unit = mod_trace().LOG_UNIT;
    const FText<260> name = unit >= 1 ? OSUNAM(unit) : FText<260>(NOT_CONNECTED_TEXT);
    return std::string(trim_right(name.view().substr(0, 40)));
}

}  // namespace

int plot_point_count(double FIRST, double LAST, double STEP) {
    // 300 to 1000 by 100 gives 8 points, and so does 300 to 1050: a LAST off the steps is not
    // reached.
    const double n = std::trunc(1.0 + (LAST - FIRST) / STEP);
    // Catches huge, infinite and NaN counts before the conversion to int. A huge positive one
    // becomes just too many points, the others 0.
    if (!(std::fabs(n) < 1.0e9)) return n > 0.0 ? MAX_PLOT_POINTS + 1 : 0;
    return static_cast<int>(n);
}

std::string subscript_formula(std::string_view NAME) {
    std::string out;
    for (const char c : trim_right(NAME)) {
        // Digits are wrapped singly, so "12" becomes "|71|8|72|8".
        if ((c >= '0' && c <= '9') || c == '/')
            out += std::string("|7") + c + "|8";
        else
            out += c;
    }
    return out;
}

void automatic_y_range(float& DATA_MIN, float& DATA_MAX, float& Y_MIN, float& Y_MAX) {
    float& ymin = DATA_MIN;
    float& ymax = DATA_MAX;
    // Nearly constant data are spread by 0.1 to both sides, so 5 to 5 becomes 4.9 to 5.1. The
    // change reaches the caller, where UPLOT spaces the key by it.
    if (std::fabs(ymax - ymin) < 0.001f) {
        ymin -= 0.1f;
        ymax += 0.1f;
    }
    float d = (ymax - ymin) / 6.0f;
    // Needed for large values, where 0.1 is lost to rounding: near 5000000 single precision steps
    // by 0.5, so 0.1 disappears but 1 does not.
    if (d < 1.0e-20f) {
        ymax += 1.0f;
        ymin -= 1.0f;
        d = (ymax - ymin) / 6.0f;
    }
    int e = 0;
    // Scales the step to 1 or more, since the truncated logarithm below rounds down only for a
    // logarithm that is not negative. e remembers the scaling and f undoes it.
    while (d < 1.0f && e < MAX_STEP_ROUNDS) {
        d *= 10.0f;
        ++e;
    }
    const float p = std::pow(10.0f, std::trunc(std::log10(d)));
    const float r = d / p;
    // Picks the nearest of 1, 2, 5 and 10 on a logarithmic scale; the limits are the square roots
    // of 2, 10 and 50.
    const float s = r < 1.4142135f ? p : r < 3.1622777f ? 2.0f * p : r < 7.071068f ? 5.0f * p : 10.0f * p;
    const float f = std::pow(10.0f, static_cast<float>(e));
    const float low = std::trunc(ymin * f), high = std::trunc(ymax * f);
    // Starts well inside the data and walks outward until strictly below them. For 12.3 to 57.9
    // the step is 10, and lo goes 30, 20, 10.
    float lo = s * (std::trunc(ymin * f / s) + 2.0f);
    for (int k = 0; !(lo < low) && k < MAX_STEP_ROUNDS; ++k) lo -= s;
    // The same walk upward: in that example hi goes 30, 40, 50, 60.
    float hi = s * (std::trunc(ymax * f / s) - 2.0f);
    for (int k = 0; !(hi > high) && k < MAX_STEP_ROUNDS; ++k) hi += s;
    const float t = s / f;
    // The walk may end a full step too far out, so the limit moves back by one step if the data
    // still fit. Here 20 would cut off 12.3, so 10 stays.
    Y_MIN = ymin >= lo / f + t ? lo / f + t : lo / f;
    Y_MAX = hi / f - t >= ymax ? hi / f - t : hi / f;
}

void UPLOT(std::int32_t MODE, double FIRST, double LAST, double STEP, double OTHER, float& YMIN, float& YMAX,
           std::int32_t AUTO_Y, const FText<40>& EXP_FILE, std::int32_t LAYOUT, std::int32_t QUANTITY,
           std::int32_t REFERENCE, const UnaryStatus& STATUS, std::int32_t KEY_GIVEN, double& KEY_X, double& KEY_Y) {
    COMMAND_STATE& cs = command_state();
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    const bool by_pressure = MODE == 2;
    const bool normal = LAYOUT == 0;
    // Keeps both the text table index and the switch in plotted_value within the seven quantities.
    const int quantity = std::clamp<int>(QUANTITY, 1, 7);
    const int count = std::clamp<int>(d.UNA_COUNT, 0, MAX_UNARY_ENTRIES);
    // A reference number outside the data set counts as none. Its STATUS is not looked at: an
    // unselected reference is subtracted without being drawn.
    const int reference = REFERENCE >= 1 && REFERENCE <= count ? REFERENCE : 0;
    const bool cp_by_temperature = quantity == HEAT_CAPACITY && !by_pressure;

    const int points = plot_point_count(FIRST, LAST, STEP);
    if (points > MAX_PLOT_POINTS) {
        cs.ERROR_CODE = UNARY_TOO_MANY_POINTS;
        SGUEMS();
        unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
        SGUEBF();
        return;
    }
    const std::string x_caption = by_pressure ? "Pressure / Bar" : "Temperature / K";
    const QuantityTexts& texts = QUANTITY_TEXTS[quantity - 1];
    const std::string formula = subscript_formula(d.UNA_COMPONENT.view());
    std::string title = std::string(reference != 0 ? texts.relative_word : texts.word) + formula;
    if (reference != 0)
        title += " relative to " + std::string(trim_right(d.UNA_NAME(static_cast<std::size_t>(reference)).view()));
    else if (quantity <= 2)
        title += " relative to H(SER)";
    title = std::string(trim_right(title)) + ", " + SGURTC(static_cast<float>(OTHER)).trimmed_str() +
            (by_pressure ? " K" : " Pa");
    // Cuts a long title to 80 characters; the fixed temperature or pressure stands last and is
    // lost first.
    title.resize(std::min<std::size_t>(title.size(), 80));
    const std::string y_caption = reference != 0 ? texts.relative_caption : texts.caption;

    // The values: the factor applied, the reference's value subtracted.
    auto at = [&](int i, double& t, double& p) {
        // Computed from the index rather than by repeated addition, so rounding errors do not
        // build up along the curve.
        const double x = FIRST + (i - 1) * STEP;
        t = by_pressure ? OTHER : x;
        p = by_pressure ? x : OTHER;
        return x;
    };
    std::vector<double> reference_values(static_cast<std::size_t>(std::max(points, 0)), 0.0);
    for (int i = 1; i <= points && reference != 0; ++i) {
        double t = 0.0, p = 0.0;
        at(i, t, p);
        reference_values[static_cast<std::size_t>(i - 1)] = plotted_value(d, quantity, reference, t, p);
    }
    // Slot 0 stays unused so that entry numbers index directly. Unselected entries keep an empty
    // vector, so later loops must repeat the STATUS test before reading one.
    std::vector<std::vector<double>> values(static_cast<std::size_t>(count) + 1);
    float data_max = NO_DATA_MAX, data_min = NO_DATA_MIN;
    bool any = false;
    for (int n = 1; n <= count; ++n) {
        if (STATUS(static_cast<std::size_t>(n)) != UNARY_NORMAL) continue;
        std::vector<double>& v = values[static_cast<std::size_t>(n)];
        v.assign(static_cast<std::size_t>(std::max(points, 0)), NO_PLOT_VALUE);
        for (int i = 1; i <= points; ++i) {
            const auto ii = static_cast<std::size_t>(i - 1);
            // Without a reference value there is no difference to draw, so the point keeps its
            // marker.
            if (reference != 0 && reference_values[ii] == NO_PLOT_VALUE) continue;
            double t = 0.0, p = 0.0;
            at(i, t, p);
            double value = plotted_value(d, quantity, n, t, p);
            // Must come before the subtraction, which would turn the marker into an
            // ordinary-looking number.
            if (value == NO_PLOT_VALUE) continue;
            if (reference != 0) value -= reference_values[ii];
            v[ii] = value;
            data_max = std::max(data_max, static_cast<float>(value));
            data_min = std::min(data_min, static_cast<float>(value));
            any = true;
        }
    }

    // The diagram.
    const float x_scale = by_pressure ? static_cast<float>(1.0 / PA_PER_BAR) : 1.0f;
    // Converts the stepped variable to axis units, Pa to bar when pressure is stepped (100000
    // becomes 1). FIRST, LAST and KEY_X are in the stepped unit and must pass through it.
    auto x_of = [&](double x) { return static_cast<float>(x) * x_scale; };
    PAPER();
    if (normal)
        PSPACE(0.25f, 1.1f, 0.1459f, 0.9f);
    else
        PSPACE(0.2f, 0.719097f, 0.1459f, 0.670913f);
    // Skipped without data, because data_min and data_max then still hold their reversed start
    // values.
    if (any && AUTO_Y == 1) automatic_y_range(data_min, data_max, YMIN, YMAX);
    // Without any value the y range stays the driver's, or 0 to 1 when that is none.
    const bool y_range_usable = YMIN < YMAX;
    const float y_low = any || y_range_usable ? YMIN : 0.0f, y_high = any || y_range_usable ? YMAX : 1.0f;
    KV_AXIS(x_of(FIRST), x_of(LAST), y_low, y_high, 4, 0.0f, -6, 0.0f, x_caption, y_caption, title);

    if (any) {
        LineStyles styles(reference);
        for (int n = 1; n <= count; ++n) {
            if (STATUS(static_cast<std::size_t>(n)) != UNARY_NORMAL) continue;
            // Called even for an entry that turns out to have no points, so that the key's styles
            // stay in step.
            HRDLIN(styles.next(n));
            bool started = false;
            for (int i = 1; i <= points; ++i) {
                const double v = values[static_cast<std::size_t>(n)][static_cast<std::size_t>(i - 1)];
                if (v == NO_PLOT_VALUE) continue;
                double t = 0.0, p = 0.0;
                const float x = x_of(at(i, t, p)), y = static_cast<float>(v);
                // The first point with a value places the pen and later ones are joined to it. The
                // flag is not reset at a missing point, so a line spans the gap.
                if (started)
                    JOIN(x, y);
                else
                    POSITN(x, y);
                started = true;
            }
            POSITN(x_of((FIRST + LAST) / 2.0), (y_low + y_high) / 2.0f);
        }

        // The key: a short line in each curve's style and the entry's name, the
        // names in the size of the frame's texts whatever the plot before left.
        CTRSIZ(KEY_CHARACTER_SIZE);
        // The key's spacing follows the data, not YMIN and YMAX, even when the y range was given.
        const double range = static_cast<double>(data_max) - data_min, width = LAST - FIRST;
        LineStyles key_styles(reference);
        // Counts the lines of the key, not the entries, so skipped entries leave no empty line.
        int k = 1;
        for (int n = 1; n <= count; ++n) {
            if (STATUS(static_cast<std::size_t>(n)) != UNARY_NORMAL) continue;
            HRDLIN(key_styles.next(n));
            // Repeated for each entry with the same result; k does the moving. FIRST = 300 and
            // LAST = 1300 give KEY_X = 350, a line to 450 and the name at 475.
            if (KEY_GIVEN == 0) {
                KEY_X = FIRST + width / 20.0;
                KEY_Y = cp_by_temperature ? data_max - range / 20.0 : data_min + range / 20.0;
            }
            // The reference is a line at zero and is left out of the key, except for Cp against
            // temperature.
            if (n == reference && !cp_by_temperature) continue;
            // Lines lie a twentieth of the data range apart, downward from the top for Cp against
            // temperature and otherwise upward.
            const double y = cp_by_temperature ? KEY_Y - range * (k - 1) / 20.0 : KEY_Y + range * (k - 1) / 20.0;
            POSITN(x_of(KEY_X), static_cast<float>(y));
            JOIN(x_of(KEY_X + width / 10.0), static_cast<float>(y));
            POSITN(x_of(KEY_X + width / 10.0), static_cast<float>(y));
            // Back to style 1, so that the name is not written in the curve's style.
            HRDLIN(1);
            CTRFNT(0);
            // Either way the name sits 0.3 of a line spacing below its line.
            const double label_y =
                cp_by_temperature ? KEY_Y - range * (k - 0.7) / 20.0 : KEY_Y + range * (k - 1.3) / 20.0;
            // A flat curve puts the key on its line: the name is drawn the least
            // away from its place that keeps it clear of the lines.
            plot_text_clear(x_of(KEY_X + width / 8.0), static_cast<float>(label_y),
                            trim_right(d.UNA_NAME(static_cast<std::size_t>(n)).view()));
            ++k;
        }
    }

    // The experimental data, when their file exists.
    if (!EXP_FILE.is_blank() && OSFINQ(EXP_FILE.trimmed())) {
        int unit = 0;
        FILE_OPEN(unit, EXP_FILE.trimmed(), "SOR");
        if (cs.ERROR_CODE == 0) {
            CTRSIZ(0.4f);
            EXPLOT(unit, KV_FALSE);
            CTRSIZ(0.6f);
            FILE_CLOSE(unit);
        }
        // Trouble with the experimental file must not fail the plot, so its code is cleared and
        // the diagram is finished.
        cs.ERROR_CODE = 0;
    }

    // The logo and the information box.
    if (normal)
        KVLOGO(KV_TRUE, 0.15f, 0.1f, 0.054f);
    else
        KVLOGO(KV_TRUE, 0.125f, 0.11f, 0.04f);
    // Taken once, so that the box and the run log show the same time.
    const std::string stamp = datime_ex_text().trimmed_str();
    const std::string captions[3] = {
        std::string(trim_right("Data  " + pure_substance_settings().UNARY_DATA_FILE.trimmed_str())),
        std::string(trim_right("Log  " + log_name())), "Plotted  " + stamp};
    if (normal)
        draw_caption_box(0.05f, 0.25f, 0.02f, 0.06f, 3.5f, captions);
    else
        draw_caption_box(0.02f, 0.22f, 0.03f, 0.07f, 3.5f, captions);
    KV_TRACE(TRACE_PLOT, 0, stamp);
    EMTBUF();
    FRAME();
}

}  // namespace kv
