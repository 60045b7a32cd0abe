#include "mapping/applications/section_surface_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/surfaces/rotated_views.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// The most points along a side and phase names a file may hold.
constexpr int MAX_SIDE = 1125;
constexpr int MAX_NAMES = 750;
/// Room between the highest value and the prism's roof, in value ranges.
constexpr double ROOF_HEADROOM = 0.2;

enum Kind { LIQUIDUS = 0, TEMPERATURE = 1, ENTHALPY = 2, SOLIDUS = 3 };

// The first item of a free-format read of the text: its first word.
std::string first_word(std::string_view text) {
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    const std::size_t to = text.find(' ', from);
    return std::string(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
}

std::string short_text(double x) { return SGURTC(static_cast<float>(x)).trimmed_str(); }

class SurfaceView {
public:
    void run();

private:
    int unit_ = 0;
    Kind kind_ = LIQUIDUS;
    SurfaceHeaderRead header_;
    float temperature_ = 0.0f;
    std::string title_;
    std::int32_t side_ = 0;
    // V(k, i) and c(k, i) at (k - 1) * side + i.
    std::vector<double> value_;
    std::vector<std::int32_t> code_;
    std::vector<std::string> names_;
    // The key of the drawing in hand: codes met and their line styles.
    std::vector<std::pair<std::int32_t, std::int32_t>> key_;
    double key_y_ = 2.0;

    void close() {
        if (unit_ > 0) FILE_CLOSE(unit_);
        unit_ = 0;
    }
    bool read_file();
    void span_stored_values();
    void drawing(double angle);
    void line(double angle, int count, auto at);
    void key_entry(std::int32_t code);
};

bool SurfaceView::read_file() {
    if (header_.read(unit_, &temperature_) != LIQUIDUS_HEADER_READ) return false;
    std::int32_t points = 0;
    if (read_list(unit_, {points}).status != READ_OK || read_list(unit_, {side_}).status != READ_OK) return false;
    if (side_ < 1 || side_ > MAX_SIDE) return false;
    const auto n = static_cast<std::size_t>(side_);
    value_.assign(n * n, UNDEFINED_VALUE());
    code_.assign(n * n, 0);
    for (std::int32_t k = 1; k <= side_; ++k)
        for (std::int32_t i = 1; i <= side_ - k + 1; ++i) {
            std::int32_t row = 0, code = 0;
            double a = 0.0, b = 0.0, v = 0.0;
            if (read_list(unit_, {row, a, b, v, code}).status != READ_OK) return false;
            const std::size_t at = static_cast<std::size_t>((k - 1) * side_ + i - 1);
            value_[at] = v;
            code_[at] = code;
        }
    // The levels, then the names of the codes (a file without levels ends there).
    std::int32_t levels = 0;
    if (read_list(unit_, {levels}).status != READ_OK || levels < 0) return false;
    for (std::int32_t k = 0; k < levels; ++k) {
        double level = 0.0;
        if (read_list(unit_, {level}).status != READ_OK) return false;
    }
    if (levels == 0) return true;
    std::int32_t count = 0;
    if (read_list(unit_, {count}).status != READ_OK || count < 0) return false;
    for (std::int32_t k = 0; k < count && k < MAX_NAMES; ++k) {
        std::int32_t number = 0;
        FText<80> name;
        if (read_list(unit_, {number, name}).status != READ_OK) return false;
        names_.push_back(name.trimmed_str());
    }
    return true;
}

// The view's value range becomes that of the values drawn (the points with a
// value and a code), with a fifth of it above the highest, so that the
// surface stays under the prism's roof and clear of the roof's scale
// numbers. The file's own range is the writer's: the contour applications
// store their contour range there, which need not hold the surface
// (enthalpies up to 4.8 kJ/mol over a range of -2 to 2 rose out of the
// prism into the titles). A file without such values keeps its range.
void SurfaceView::span_stored_values() {
    double low = 0.0, high = 0.0;
    bool any = false;
    for (std::size_t p = 0; p < value_.size(); ++p) {
        const double v = value_[p];
        if (code_[p] == 0 || is_true(UNDEFINED(v)) || !std::isfinite(v)) continue;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    if (!any || !(high > low)) return;
    header_.low = static_cast<float>(low);
    header_.high = static_cast<float>(high + ROOF_HEADROOM * (high - low));
}

void SurfaceView::key_entry(std::int32_t code) {
    const std::int32_t style = key_.empty() || key_.back().second > 5 ? 1 : key_.back().second + 1;
    key_.emplace_back(code, style);
    const bool named = kind_ == LIQUIDUS || kind_ == SOLIDUS;
    HRDLIN(style);
    HRDLIN(1);
    CTRSIZ(kind_ == SOLIDUS ? 0.2f : 0.4f);
    if (named && code >= 1 && code <= static_cast<std::int32_t>(names_.size()))
        PLOTCS(0.89f, static_cast<float>(key_y_ - 0.02), names_[static_cast<std::size_t>(code - 1)]);
    HRDLIN(style);
    POSITN(0.76f, static_cast<float>(key_y_));
    if (named) JOIN(0.86f, static_cast<float>(key_y_));
    key_y_ -= 0.075;
}

// One grid line through the points (k, i) that AT(m, k, i) gives for m = 1..COUNT.
void SurfaceView::line(double angle, int count, auto at) {
    std::int32_t previous = 0;
    for (int m = 1; m <= count; ++m) {
        int k = 0, i = 0;
        at(m, k, i);
        const std::size_t p = static_cast<std::size_t>((k - 1) * side_ + i - 1);
        const double v = value_[p];
        const std::int32_t code = code_[p];
        if (is_true(UNDEFINED(v)) || code == 0) {
            previous = 0;
            continue;
        }
        const double span = side_ > 1 ? side_ - 1.0 : 1.0;
        double u = 0.0, w = 0.0;
        KALVOR_PRICONV((i - 1) / span, (k - 1) / span, v, static_cast<double>(header_.low),
                       static_cast<double>(header_.high), angle, u, w);
        if (code == previous) {
            JOIN(static_cast<float>(u), static_cast<float>(w));
            continue;
        }
        bool known = false;
        for (const auto& [c, style] : key_)
            if (c == code) {
                HRDLIN(style);
                known = true;
            }
        if (!known) key_entry(code);
        POSITN(static_cast<float>(u), static_cast<float>(w));
        previous = code;
    }
}

void SurfaceView::drawing(double angle) {
    std::string line2;
    if (kind_ == ENTHALPY)
        line2 = "|IT/K = " + std::string(SGURTC(temperature_).view()) + "P/Pa = " + short_text(header_.pressure) +
                "       Angle/deg. = " + short_text(angle);
    else
        line2 = "|IP/Pa = " + short_text(header_.pressure) + ", Angle/deg. = " + short_text(angle);
    KALVOR_TRPRAX(title_, line2, static_cast<double>(header_.low), static_cast<double>(header_.high), angle);
    key_y_ = 2.0;
    key_.clear();
    const int n = side_;
    for (int k = 1; k <= n; ++k) line(angle, n - k + 1, [k](int m, int& kk, int& ii) { kk = k, ii = m; });
    for (int c = 1; c <= n; ++c) line(angle, n - c + 1, [n, c](int m, int& kk, int& ii) { kk = m, ii = n - c - m + 2; });
    for (int i = 1; i <= n; ++i) line(angle, n - i + 1, [n, i](int m, int& kk, int& ii) { kk = n - i + 2 - m, ii = i; });
    CTRSIZ(0.35f);
    HRDLIN(1);
    PLOTCS(1.2f, 0.0f,
           header_.flag != 0 ? "|ICompositions are mass fractions" : "|ICompositions are mole fractions", 33);
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
}

void SurfaceView::run() {
    // The whole name, as the contour applications write the file: cut, it
    // would name another file.
    const std::string file = LIQUIDUS_FILE_NAME().trimmed_str();
    FILE_OPEN(unit_, file, "SO");
    if (unit_ <= 0) {
        unit_ = 0;
        unit_write_line(SCREEN, write_list({SURFACE_FILE_REFUSAL}));
        return;
    }
    const bool read = read_file();
    if (header_.kind.view().starts_with("Act")) {
        close();
        unit_write_line(SCREEN, write_list({SURFACE_FILE_REFUSAL}));
        return;
    }
    // A damaged file is refused whole, its record named, before anything is drawn.
    if (!surface_file_sound(unit_, file)) {
        close();
        return;
    }
    if (!read) {
        close();
        diagram_message(LIQUIDUS_FILE_READ_FAILURE);
        return;
    }
    span_stored_values();
    struct KindText {
        std::string_view tag;
        Kind kind;
        std::string_view heading;
        std::size_t tail;
    };
    static constexpr KindText KINDS[] = {
        {"Tem", TEMPERATURE, "|ITemperature Surface - fixed enthalpy", 37},
        {"Ent", ENTHALPY, "|IEnthalpy Surface", 22},
        {"Sol", SOLIDUS, "|ISolidus Surface ", 37},
    };
    KindText kind{"", LIQUIDUS, "|ILiquidus Surface ", 38};
    for (const KindText& k : KINDS)
        if (header_.kind.view().starts_with(k.tag)) kind = k;
    kind_ = kind.kind;
    title_ = std::string(kind.heading) + std::string(trim_right(header_.title.view().substr(kind.tail)));

    SURFACE_VIEW_TEXTS& texts = surface_view_texts();
    texts.VALUE_AXIS_TITLE = kind_ == ENTHALPY ? "|IEnthalpy/1000" : "|IT/K";
    for (std::size_t k = 1; k <= 3; ++k) texts.CORNER_NAMES(k) = header_.groups(k).view();
    texts.STAMP_LINES(1) = "|ICalculated " + first_word(header_.time.view()) + " " + first_word(header_.date.view());
    texts.STAMP_LINES(2) = "|IData file  " + first_word(header_.data.view());
    texts.STAMP_LINES(3) = "|ILog file  " + first_word(header_.log.view());

    const double angle_step = GETNUM("ANGLE");
    const double step = is_true(UNDEFINED(angle_step)) || !std::isfinite(angle_step) ? 0.0 : angle_step;
    double angle = 0.0;
    PAPER();
    FRAME();
    for (;;) {
        drawing(angle);
        if (!turn_view_by_key(step, angle)) {
            EMTBUF();
            FRAME();
            close();
            return;
        }
        if (angle >= 360.0) angle -= 360.0;
        if (angle < 0.0) angle += 360.0;
        FRAME();
        FRAME();
    }
}

}  // namespace

void ITR24() { SurfaceView().run(); }

}  // namespace kv
