/*
 * Places texts and numbers on the plot and shortens file names to a given width. The number
 * routines format their value and pass it to PLOTCS, which records the label, clips it by its
 * anchor, moves it onto the page and hands it to the devices. STROKE_TEXT goes another way and
 * draws the letters as pen strokes through POSITN and JOIN. Widths are measured in user units, so
 * they depend on the current window, mapping and character size.
 */
#include "plot/plot_text.h"

#include <algorithm>
#include <cmath>

#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "plot/device_state.h"
#include "plot/metafile.h"
#include "plot/page_content.h"
#include "plot/plot_devices.h"
#include "plot/primitives.h"
#include "plot/stroke_font.h"
#include "plot/text_markup.h"

namespace kv {
namespace {

constexpr std::size_t NUMBER_TEXT_WIDTH = 15;

}  // namespace

void PLOTCS(const float& X, const float& Y, std::string_view TEXT, std::int32_t N, std::int32_t /*DECLARED*/) {
    // A count of zero or more keeps trailing blanks and is limited to the text's length; a
    // negative count means the whole text without its trailing blanks.
    const std::string_view text =
        N >= 0 ? TEXT.substr(0, std::min<std::size_t>(static_cast<std::size_t>(N), TEXT.size())) : trim_right(TEXT);
    if (text.empty()) return;
    const MOD_GRAPHICS& g = mod_graphics();
    // Recorded before the clip test, so a label whose anchor lies outside the window is recorded
    // although no device receives it.
    record_text("LABEL", text, {X, Y, g.CTRSIZ_FACTOR, g.TEXT_ANGLE});
    const PlotPoint at = user_to_device(X, Y);
    if (!inside_clip_window(at)) return;
    PlacedText t;
    t.height = character_height();
    t.angle = g.TEXT_ANGLE;
    t.text = std::string(text);
    t.parsed = parse_plot_text(text);
    // A text that would run off the page is moved back onto it, the least.
    t.anchor = onto_page(t.parsed, at, t.height, t.angle);
    // Only the shift made by onto_page is converted back and added to X and Y. A text that was not
    // moved therefore keeps exactly the position the caller gave, free of rounding from the round
    // trip.
    t.user = {X + (device_to_user(t.anchor).x - device_to_user(at).x), Y + (device_to_user(t.anchor).y - device_to_user(at).y)};
    t.hardware_text = g.HARDWARE_TEXT != 0 && device_detail::tektronix_active();
    t.under_lines = g.TEXT_UNDER_LINES;
    if (t.hardware_text) device_hardware_text(at, plain_plot_text(text));
    device_text(t);
}

// Builds the narrowest F format that holds the value. For 9.999 with 2 decimals, shown is 10.00,
// so k is 2 and the width is 2 + 0 + 1 + 2 = 5, giving "10.00". A negative value gets one more
// place for its sign, and the decimal point has its place even with 0 decimals.
std::string fixed_number_text(double value, std::int32_t decimals) {
    const int d = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, d);
    // The integer digits of the value as it will be written, so that a value
    // that rounds up to a new digit (9.999 with 2 decimals) still fits.
    const double shown = std::round(std::fabs(value) * scale) / scale;
    int k = 11;
    for (int i = 1; i <= 10; ++i) {
        if (shown < std::pow(10.0, i)) {
            k = i;
            break;
        }
    }
    const int w = k + (value < 0.0 ? 1 : 0) + 1 + d;
    const std::string s = write_record("(F" + std::to_string(w) + "." + std::to_string(d) + ")", {value});
    return std::string(FText<NUMBER_TEXT_WIDTH>(s).trimmed());
}

void PLTNFL(const float& X, const float& Y, const float& VALUE, const std::int32_t& DECIMALS) {
    const std::string text = fixed_number_text(VALUE, DECIMALS);
    PLOTCS(X, Y, text, static_cast<std::int32_t>(text.size()));
}

void PLOTNF(const float& X, const float& Y, const float& VALUE, const std::int32_t& DECIMALS) {
    PLTNFL(X, Y, VALUE, DECIMALS);
}

void PLOTNI(const float& X, const float& Y, const std::int32_t& N) {
    const std::string text = std::to_string(N);
    PLOTCS(X, Y, text, static_cast<std::int32_t>(text.size()));
}

void PLTNFC(const float& X, const float& Y, const float& VALUE, const std::int32_t& DECIMALS) {
    const FText<NUMBER_TEXT_WIDTH> text("|I" + fixed_number_text(VALUE, DECIMALS));
    PLOTCS(X, Y, text.trimmed(), static_cast<std::int32_t>(text.length()));
}

// Scales the character height by the horizontal mapping, which suits measuring text widths: height
// 0.02 in a window 0.5 wide that spans 100 user units gives 4. The absolute value allows for an
// axis running backwards, and a window without width gives 0.
double user_character_height() {
    const MOD_GRAPHICS& g = mod_graphics();
    const double device_width = static_cast<double>(g.XS1) - g.XS0, user_width = static_cast<double>(g.XMAX) - g.XMIN;
    return device_width > 0.0 ? character_height() / device_width * std::fabs(user_width) : 0.0;
}

double user_text_width(std::string_view TEXT) { return stroke_text_width(parse_plot_text(TEXT)) * user_character_height(); }

// With "/data/run/a.out" the cut goes from 5 to 9, trying ".../run/a.out" and then ".../a.out".
// After that single characters go, but the last one always stays, so a very small WIDTH can still
// be exceeded. Without a usable character height nothing can be measured and the whole text is
// returned.
std::string fitted_file_text(std::string_view PREFIX, std::string_view NAME, double WIDTH) {
    const double h = user_character_height();
    const std::string name(trim_right(NAME));
    auto fits = [&](const std::string& text) { return user_text_width(text) <= WIDTH; };
    const std::string whole = std::string(PREFIX) + name;
    if (h <= 0.0 || fits(whole)) return whole;
    constexpr std::string_view MORE = "...";
    // Whole leading folders give way, so that the file's own name (after the
    // last "/") stays; when even it alone does not fit (a name too long for
    // any box, or one cut short where it was kept), its leading characters
    // give way too, so that the line never runs out of its box.
    const std::size_t own = name.rfind('/');
    auto shortened = [&](std::size_t cut) { return std::string(PREFIX) + std::string(MORE) + name.substr(cut); };
    std::size_t cut = own == std::string::npos || own == 0 ? 0 : name.find('/', 1);
    if (cut > 0) {
        while (cut < own && !fits(shortened(cut))) cut = name.find('/', cut + 1);
        if (fits(shortened(cut))) return shortened(cut);
    }
    while (cut + 1 < name.size() && !fits(shortened(cut))) ++cut;
    return shortened(cut);
}

// The first pair of blanks ends the label, which is kept whole with them; only what follows is
// shortened. A line without such a pair comes back unchanged, whatever its width.
std::string fitted_file_line(std::string_view LINE, double WIDTH) {
    const std::size_t name = LINE.find("  ");
    if (name == std::string_view::npos) return std::string(LINE);
    return fitted_file_text(LINE.substr(0, name + 2), LINE.substr(name + 2), WIDTH);
}

void STROKE_TEXT(const float& X, const float& Y, const float& SIZE, std::string_view TEXT) {
    const MOD_GRAPHICS& g = mod_graphics();
    // SIZE is a fraction of the window's height in device units: 0.05 in a window 0.8 high gives
    // letters 0.04 high.
    const double height = static_cast<double>(SIZE) * (static_cast<double>(g.YS1) - g.YS0);
    const PlotPoint at = user_to_device(X, Y);
    // The strokes below go through the ordinary pen calls, so recording is paused around them. The
    // state found here must reach resume_recording on every path, so a return added in between
    // would leave it paused.
    const LOGICAL was_on = pause_recording();
    for (const Polyline& line : layout_stroke_text(parse_plot_text(trim_right(TEXT)), at.x, at.y, height, g.TEXT_ANGLE)) {
        for (std::size_t k = 0; k < line.size(); ++k) {
            // The layout is in device units, but POSITN and JOIN take user coordinates. Each
            // polyline starts with a move, which keeps separate strokes unconnected.
            const PlotPoint u = device_to_user(line[k]);
            const float ux = static_cast<float>(u.x), uy = static_cast<float>(u.y);
            if (k == 0) {
                POSITN(ux, uy);
            } else {
                JOIN(ux, uy);
            }
        }
    }
    resume_recording(was_on);
}

}  // namespace kv
