#include "plot/axis_logo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "frame/banner.h"
#include "frame/fixed_text.h"
#include "plot/device_state.h"
#include "plot/metafile.h"
#include "plot/page_content.h"
#include "plot/plot_devices.h"
#include "plot/plot_modes.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/stroke_font.h"

namespace kv {
namespace {

/// Tick length, in device units.
constexpr double TICK_LENGTH = 0.012;
/// Intervals of the automatic scaling when none is asked.
constexpr int DEFAULT_INTERVALS = 5;
/// Tolerance on tick positions, in steps.
constexpr double TICK_TOLERANCE = 1.0e-6;
/// The logo's texts in its box, in logo sizes: "KALVOR" and the text under
/// it (the version), their character sizes and the heights of their
/// baselines above (below) the box's middle.
constexpr float LOGO_NAME_SIZE = 0.5f;
constexpr float LOGO_NAME_RISE = 0.051f;
constexpr float LOGO_TEXT_SIZE = 0.28f;
constexpr float LOGO_TEXT_DROP = 0.357f;
/// The least room left between the logo and the page's edges or what is
/// drawn, and the search for a clear place: its step and reach (device units).
constexpr float LOGO_MARGIN = 0.005f;
constexpr double LOGO_SEARCH_STEP = 0.005;
constexpr double LOGO_SEARCH_REACH = 0.6;

/// The step of 1, 2, 5 or 10 times a power of ten nearest (by ratio) to
/// RANGE / INTERVALS.
double nice_step(double range, int intervals) {
    const double raw = range / std::max(intervals, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double best = power;
    for (const double f : {2.0, 5.0, 10.0}) {
        if (std::fabs(std::log(f * power / raw)) < std::fabs(std::log(best / raw))) best = f * power;
    }
    return best;
}

int decimals_of(double step) {
    // The least d that makes step * 10^d a whole number of at least 1: a
    // step below 1e-4 is not "whole" at d = 0 just because it is near 0.
    for (int d = 0; d < 9; ++d) {
        const double scaled = std::fabs(step) * std::pow(10.0, d);
        if (std::round(scaled) >= 1.0 && std::fabs(scaled - std::round(scaled)) < 1.0e-4 * scaled) return d;
    }
    return 9;
}

std::string_view title_text(std::string_view text, std::int32_t length) {
    if (length >= 0) return trim_right(text.substr(0, std::min<std::size_t>(static_cast<std::size_t>(length), text.size())));
    return trim_right(text);
}

/// Device lengths in user units along x and y.
double user_dx(double d) {
    const MOD_GRAPHICS& g = mod_graphics();
    return d / (static_cast<double>(g.XS1) - g.XS0) * (static_cast<double>(g.XMAX) - g.XMIN);
}
double user_dy(double d) {
    const MOD_GRAPHICS& g = mod_graphics();
    return d / (static_cast<double>(g.YS1) - g.YS0) * (static_cast<double>(g.YMAX) - g.YMIN);
}

/// The tick positions of S, low to high in value.
template <typename F>
void each_tick(const AxisScale& s, F&& f) {
    const double lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
    for (int k = 0;; ++k) {
        const double v = s.first_tick + k * s.step;
        if (v > hi + TICK_TOLERANCE * s.step || k > 1000) break;
        if (v >= lo - TICK_TOLERANCE * s.step) f(std::fabs(v) < TICK_TOLERANCE * s.step ? 0.0 : v);
    }
}

}  // namespace

AxisScale axis_scale(double min, double max, std::int32_t n, double step) {
    AxisScale s;
    const bool reversed = max < min;
    double lo = std::min(min, max), hi = std::max(min, max);
    if (hi - lo <= 0.0) {
        lo -= 0.5;
        hi += 0.5;
    }
    if (step != 0.0) {
        s.step = std::fabs(step);
        s.first_tick = lo;
    } else {
        const int intervals = n == 0 ? DEFAULT_INTERVALS : std::abs(n);
        s.step = nice_step(hi - lo, intervals);
        if (n > 0) {
            lo = std::floor(lo / s.step + TICK_TOLERANCE) * s.step;
            hi = std::ceil(hi / s.step - TICK_TOLERANCE) * s.step;
        }
        s.first_tick = std::ceil(lo / s.step - TICK_TOLERANCE) * s.step;
    }
    s.low = reversed ? hi : lo;
    s.high = reversed ? lo : hi;
    s.decimals = decimals_of(s.step);
    return s;
}

void KV_AXIS(const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX, const std::int32_t& NXTIC,
             const float& XTIC, const std::int32_t& NYTIC, const float& YTIC, std::string_view X_TITLE,
             std::string_view Y_TITLE, std::string_view TITLE, std::int32_t X_LENGTH, std::int32_t Y_LENGTH,
             std::int32_t TITLE_LENGTH) {
    const std::string_view x_title = title_text(X_TITLE, X_LENGTH);
    const std::string_view y_title = title_text(Y_TITLE, Y_LENGTH);
    const std::string_view title = title_text(TITLE, TITLE_LENGTH);
    record_text("TITLE", title);
    record_text("XANNOT", x_title);
    record_text("YANNOT", y_title);
    record_values("XMIN", {XMIN});
    record_values("XMAX", {XMAX});
    record_values("YMIN", {YMIN});
    record_values("YMAX", {YMAX});
    record_values("NXTIC", {NXTIC});
    record_values("XTIC", {XTIC});
    record_values("NYTIC", {NYTIC});
    record_values("YTIC", {YTIC});
    record_values("AXIS");

    const AxisScale xs = axis_scale(XMIN, XMAX, NXTIC, XTIC);
    const AxisScale ys = axis_scale(YMIN, YMAX, NYTIC, YTIC);
    const float x0 = static_cast<float>(xs.low), x1 = static_cast<float>(xs.high);
    const float y0 = static_cast<float>(ys.low), y1 = static_cast<float>(ys.high);

    const LOGICAL was_on = pause_recording();
    MOD_GRAPHICS& g = mod_graphics();
    const float angle = g.TEXT_ANGLE;
    const float size = g.CTRSIZ_FACTOR;
    MAP(x0, x1, y0, y1);
    CTRSIZ(AXIS_CHARACTER_FACTOR);
    CLIPON(1);
    CTRORI(0.0f);
    DRAW_BOX(x0, y0, x1, y1);

    const double h = character_height();
    const double tx = user_dx(TICK_LENGTH), ty = user_dy(TICK_LENGTH);
    const double sx = x1 > x0 ? 1.0 : -1.0, sy = y1 > y0 ? 1.0 : -1.0;
    const float number_y = static_cast<float>(y0 - sy * user_dy(0.6 * h + 0.5 * TICK_LENGTH) - sy * user_dy(h));
    each_tick(xs, [&](double v) {
        const float x = static_cast<float>(v);
        POSITN(x, y0);
        JOIN(x, static_cast<float>(y0 + sy * ty));
        POSITN(x, y1);
        JOIN(x, static_cast<float>(y1 - sy * ty));
        PLTNFC(x, number_y, x, xs.decimals);
    });
    double widest = 0.0;  // of the numbers, in character heights
    const float number_x = static_cast<float>(x0 - sx * user_dx(0.5 * h));
    each_tick(ys, [&](double v) {
        const float y = static_cast<float>(v);
        POSITN(x0, y);
        JOIN(static_cast<float>(x0 + sx * tx), y);
        POSITN(x1, y);
        JOIN(static_cast<float>(x1 - sx * tx), y);
        const std::string number = fixed_number_text(y, ys.decimals);
        widest = std::max(widest, stroke_text_width(parse_plot_text(number)));
        PLOTCS(number_x, static_cast<float>(y - sy * user_dy(0.35 * h)), "|J" + number);
    });
    const float mid_x = static_cast<float>((xs.low + xs.high) / 2.0);
    const float mid_y = static_cast<float>((ys.low + ys.high) / 2.0);
    if (!x_title.empty()) PLOTCS(mid_x, static_cast<float>(number_y - sy * user_dy(1.6 * h)), "|I" + std::string(x_title));
    if (!title.empty()) PLOTCS(mid_x, static_cast<float>(y1 + sy * user_dy(0.8 * h)), "|I" + std::string(title));
    if (!y_title.empty()) {
        CTRORI(90.0f);
        const double width = h * widest + 1.2 * h;
        PLOTCS(static_cast<float>(x0 - sx * user_dx(width)), mid_y, "|I" + std::string(y_title));
    }
    CTRORI(angle);
    CTRSIZ(size);
    resume_recording(was_on);
    MAP(x0, x1, y0, y1);
}

void KVLOGO(const LOGICAL& SHOW, const float& X_GIVEN, const float& Y_GIVEN, const float& SIZE, std::string_view TEXT,
            std::int32_t LENGTH) {
    if (!is_true(SHOW)) return;
    record_values("LOGO", {X_GIVEN, Y_GIVEN, SIZE});
    const LOGICAL was_on = pause_recording();
    const MOD_GRAPHICS saved = mod_graphics();
    PSPACE(0.0f, 1.3f, 0.0f, 1.0f);
    MAP(0.0f, 1.3f, 0.0f, 1.0f);
    CLIPON(1);
    HRDLIN(1);
    CTRORI(0.0f);
    const float half_w = 1.3f * SIZE, half_h = 0.5f * SIZE;
    // The logo stays on the page, LOGO_MARGIN inside its edges, and clear of
    // what the page already holds: it is moved the least that does so.
    const float x_on = std::clamp(X_GIVEN, half_w + LOGO_MARGIN, 1.3f - half_w - LOGO_MARGIN);
    const float y_on = std::clamp(Y_GIVEN, half_h + LOGO_MARGIN, 1.0f - half_h - LOGO_MARGIN);
    const TextBox box{PlotPoint{x_on - half_w, y_on - half_h}, PlotPoint{x_on + half_w, y_on - half_h},
                      PlotPoint{x_on + half_w, y_on + half_h}, PlotPoint{x_on - half_w, y_on + half_h}};
    const std::optional<PlotPoint> shift =
        clear_shift({box}, LOGO_SEARCH_STEP, LOGO_SEARCH_REACH, LOGO_MARGIN,
                    DeviceBox{LOGO_MARGIN, LOGO_MARGIN, DEVICE_WIDTH - LOGO_MARGIN, DEVICE_HEIGHT - LOGO_MARGIN});
    const float X = shift ? x_on + static_cast<float>(shift->x) : x_on;
    const float Y = shift ? y_on + static_cast<float>(shift->y) : y_on;
    DRAW_BOX(X - half_w, Y - half_h, X + half_w, Y + half_h);
    // "KALVOR" above its text, both inside the box.
    CTRSIZ(SIZE * LOGO_NAME_SIZE / 0.05f);
    PLOTCS(X, Y + LOGO_NAME_RISE * SIZE, "|IKALVOR");
    std::string_view text =
        LENGTH >= 0 ? TEXT.substr(0, std::min<std::size_t>(static_cast<std::size_t>(LENGTH), TEXT.size())) : TEXT;
    text = trim_right(text.substr(0, std::min<std::size_t>(12, text.size())));
    const std::string below = text.empty() ? std::string(BANNER_VERSION_TEXT) : std::string(text);
    CTRSIZ(SIZE * LOGO_TEXT_SIZE / 0.05f);
    PLOTCS(X, Y - LOGO_TEXT_DROP * SIZE, "|I" + below);

    // The drawing state as before (the pen stays where the logo left it).
    MOD_GRAPHICS& g = mod_graphics();
    g.XS0 = saved.XS0;
    g.XS1 = saved.XS1;
    g.YS0 = saved.YS0;
    g.YS1 = saved.YS1;
    g.XMIN = saved.XMIN;
    g.XMAX = saved.XMAX;
    g.YMIN = saved.YMIN;
    g.YMAX = saved.YMAX;
    g.CLIP_MODE = saved.CLIP_MODE;
    g.TEXT_ANGLE = saved.TEXT_ANGLE;
    HRDLIN(saved.LINE_STYLE);
    CTRSIZ(saved.CTRSIZ_FACTOR);
    resume_recording(was_on);
}

void KVLOGO() { KVLOGO(KV_TRUE, LOGO_DEFAULT_X, LOGO_DEFAULT_Y, LOGO_DEFAULT_SIZE); }

}  // namespace kv
