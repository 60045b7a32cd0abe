#include "plot/binary_frame.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/experimental_data.h"
#include "plot/graph_state.h"
#include "plot/metafile.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// Plot space (x low, x high, y low, y high) and logo placement (x, y, size)
/// of the layouts 0, 1, 2 and of any other code.
struct Layout {
    std::array<float, 4> space;
    std::array<float, 3> logo;
};
constexpr Layout LAYOUTS[4] = {
    {{0.2f, 0.98211f, 0.1459f, 0.93342f}, {0.08f, 0.09f, 0.054f}},
    {{0.2f, 0.862186f, 0.1459f, 0.812667f}, {0.1f, 0.1f, 0.045f}},
    {{0.6f, 1.18658f, 0.1459f, 0.73654f}, {0.53f, 0.11f, 0.045f}},
    {{0.2f, 0.895296f, 0.1459f, 0.846005f}, {0.1f, 0.1f, 0.054f}},
};

const Layout& layout_of(std::int32_t code) { return LAYOUTS[code >= 0 && code <= 2 ? code : 3]; }

void plot_space(const Layout& l) { PSPACE(l.space[0], l.space[1], l.space[2], l.space[3]); }

/// The letter of the temperature unit code (blank for an unknown code).
char temperature_letter() {
    char letter = ' ';
    USER_TEMPERATURE_CHAR(letter);
    return letter;
}

/// A box line from (X1, Y) to (X2, Y).
void rule(float x1, float x2, float y) {
    POSITN(x1, y);
    JOIN(x2, y);
}

/// The closed outline through the corners given, starting at the first.
void outline(std::initializer_list<std::pair<float, float>> corners) {
    const auto& first = *corners.begin();
    POSITN(first.first, first.second);
    for (auto it = corners.begin() + 1; it != corners.end(); ++it) JOIN(it->first, it->second);
    JOIN(first.first, first.second);
}

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

/// The composition-axis title and the scale of its numbers: "x(B)" or
/// "w(B)", with " / %" for a basis of 100 (kg or mol), B the label of
/// component 2.
std::pair<std::string, float> composition_title(std::string_view label2) {
    FText<20> pattern;
    pattern.at(1) = is_true(binary_frame().MASS_FRACTIONS) ? 'w' : 'x';
    pattern.at(2) = '(';
    pattern.at(11) = ')';
    const SYSTEM_DEFINITION& sd = system_definition();
    const bool mass_given = sd.COMPONENT_MASS[0] != UNDEFINED_MARK;
    double m = mass_given ? sd.COMPONENT_MASS[0] : sd.COMPONENT_AMOUNT[0];
    if (m != 1.0 && m != 100.0) m = 1.0;
    if (m == 100.0) {
        pattern.at(1) = mass_given ? 'w' : 'x';
        pattern.at(13) = '/';
        pattern.at(15) = '%';
    }
    return {trimmed(pattern.sub(1, 10)) + trimmed(label2) + trimmed(pattern.sub(11, 20)), static_cast<float>(m)};
}

void calculated_caption(float t0, float dt) {
    const char unit = temperature_letter();
    CLIPON(1);
    CTRSIZ(0.4f);
    outline({{1.1f, t0}, {1.1f, t0 + dt}, {1.35f, t0 + dt}, {1.35f, t0}});
    rule(1.1f, 1.35f, t0 + dt * 36.0f / 40.0f);
    rule(1.1f, 1.35f, t0 + 0.055f * dt);
    CTRSIZ(0.35f);
    PLOTCS(1.225f, t0 + dt * 39.0f / 40.0f,
           "|IPressure " + SGURTC(static_cast<float>(SYSTEM_PRESSURE())).trimmed_str() + " Pa");
    CTRSIZ(0.4f);
    rule(1.1f, 1.35f, t0 + dt * 38.5f / 40.0f);
    PLOTCS(1.225f, t0 + dt * 37.5f / 40.0f, "|ITransformation");
    PLOTCS(1.225f, t0 + dt * 36.5f / 40.0f, std::string("|ITemperatures / ") + unit);
}

/// The four stamp and file lines at the foot of the caption box; LINES are
/// their texts from the top down.
/// Width a caption line may take in the box 1.1..1.35, in x units.
constexpr double CAPTION_ROOM = 0.23;

void caption_foot(float t0, float dt, const std::array<std::string, 4>& lines) {
    CTRSIZ(0.2f);
    const float at[4] = {0.038f, 0.028f, 0.018f, 0.008f};
    for (int k = 0; k < 4; ++k) {
        // Centred in the box 1.1..1.35: a file name after a heading and two
        // blanks gives up its leading folders until the line fits it.
        PLOTCS(1.225f, t0 + at[k] * dt, fitted_file_line(lines[static_cast<std::size_t>(k)], CAPTION_ROOM));
    }
}

void replotted_caption(std::int32_t layout, const std::string& stamp) {
    const BINARY_FRAME& f = binary_frame();
    CTRSIZ(0.2f);
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    CLIPON(1);
    if (layout == 0) {
        outline({{1.1f, 0.0f}, {1.35f, 0.0f}, {1.35f, 1.0f}, {1.1f, 1.0f}});
        rule(1.35f, 1.1f, 0.055f);
        rule(1.1f, 1.35f, 38.5f / 40.0f);
        CTRSIZ(0.35f);
        PLOTCS(1.225f, 37.5f / 40.0f, "|ITransformation");
        PLOTCS(1.225f, 36.5f / 40.0f, std::string("|ITemperatures / ") + temperature_letter());
        rule(1.1f, 1.35f, 36.0f / 40.0f);
    } else if (layout == 1) {
        outline({{1.1f, 0.0f}, {1.35f, 0.0f}, {1.35f, 0.055f}, {1.1f, 0.055f}});
    } else {
        return;
    }
    if (f.REPLOT_PRESSURE != static_cast<float>(UNDEFINED_MARK)) {
        outline({{1.1f, 1.0f}, {1.1f, 38.5f / 40.0f}, {1.35f, 38.5f / 40.0f}, {1.35f, 1.0f}});
        CTRSIZ(0.35f);
        PLOTCS(1.225f, 39.0f / 40.0f, "|IPressure " + SGURTC(f.REPLOT_PRESSURE).trimmed_str() + " / Pa");
    }
    caption_foot(0.0f, 1.0f,
                 {"|IReplotted  " + stamp, "|I" + f.REPLOT_DATA_SOURCE.trimmed_str(),
                  "|IResults file  " + f.REPLOT_RESULTS_FILE.trimmed_str(), "|I" + f.REPLOT_LOG_LINE.trimmed_str()});
}

/// The experimental data of the graph settings.
void experimental_data(std::string_view data_file, std::int32_t data_switch) {
    const GRAPH_MODULE_STATE& gs = graph_module_state();
    const std::string name = trimmed(data_file.substr(0, std::min<std::size_t>(data_file.size(), 20)));
    if (name.empty()) return;
    if (gs.EXP_DATA_MODE == 1) {
        KV_GENEXP(name, gs.EXP_DATA_KEY.view(), gs.EXP_DATA_FIELDS(1), gs.EXP_DATA_FIELDS(2), gs.EXP_DATA_FIELDS(3));
    } else if (gs.EXP_DATA_MODE == 2 && data_switch == 1) {
        // Read only: a missing file is not to be created.
        int unit = 0;
        FILE_OPEN(unit, name, "SO");
        if (command_state().ERROR_CODE != 0) return;
        CTRSIZ(0.4f);
        if (name.ends_with(".LUK")) EXPLUK(unit);
        else EXPLOT(unit, KV_FALSE);
        CTRSIZ(0.6f);
        FILE_CLOSE(unit);
    } else if (gs.EXP_DATA_MODE == 3 && data_switch == 1) {
        graph_module_state().OVERLAY_FILE = name;
        KV_PLTEXP();
    }
}

}  // namespace

BINARY_FRAME& binary_frame() {
    static BINARY_FRAME state;
    return state;
}

void PLOTNB(const float& X_LEFT, const float& X_RIGHT, float& T_LOW, float& T_HIGH, std::string_view DATA_FILE,
            const std::int32_t& LAYOUT, const std::int32_t& CAPTION_MODE, const std::int32_t& DATA_SWITCH,
            std::string_view RESULTS_FILE) {
    const Layout& layout = layout_of(LAYOUT);
    PAPER();
    plot_space(layout);
    const std::string label1 = FORMAT_COMPONENT_NAME(COMPONENT_NAME(1).view()).trimmed_str();
    const std::string label2 = FORMAT_COMPONENT_NAME(COMPONENT_NAME(2).view()).trimmed_str();
    const std::string title = label1 + "-" + label2;
    if (T_LOW > T_HIGH) std::swap(T_LOW, T_HIGH);
    const auto [x_title, m] = composition_title(label2);
    const std::string t_title = std::string("Temperature / ") + temperature_letter();
    const std::int32_t nx = -5, ny = -6;
    const float step = 0.0f;
    KV_AXIS(m * X_LEFT, m * X_RIGHT, T_LOW, T_HIGH, nx, step, ny, step, x_title, t_title, title);

    MAP(X_LEFT, X_RIGHT, T_LOW, T_HIGH);
    mod_graphics().HARDWARE_TEXT = 0;
    CLIPON(1);
    const float dt = T_HIGH - T_LOW;
    const float y_names = T_LOW - dt / 10.0f;
    // The component names under the axis ends at the axis titles' size,
    // whatever size an earlier drawing left in force.
    CTRSIZ(AXIS_CHARACTER_FACTOR);
    if (X_LEFT == 0.0f) PLOTCS(0.0f, y_names, "|I" + label1);
    if (X_RIGHT == 1.0f) PLOTCS(1.0f, y_names, "|I" + label2);
    CLIPON(0);
    const std::string stamp = TIME_STRING().str() + "  " + OSDAT_EX().str();

    if (CAPTION_MODE == 1) {
        calculated_caption(T_LOW, dt);
        caption_foot(T_LOW, dt,
                     {"|ICalculated  " + stamp, "|IData file  " + binary_frame().DATA_FILE_NAME.trimmed_str(),
                      "|IResults file  " + trimmed(RESULTS_FILE), "|ILog file  " + LOG_FILE_NAME().trimmed_str()});
        CTRSIZ(0.4f);
    } else {
        replotted_caption(LAYOUT, stamp);
    }

    CLIPON(0);
    const float low_k = CTRT(T_LOW), high_k = CTRT(T_HIGH);
    MAP(X_LEFT, X_RIGHT, low_k, high_k);
    KVLOGO(KV_TRUE, layout.logo[0], layout.logo[1], layout.logo[2], "");
    plot_space(layout);
    MAP(X_LEFT, X_RIGHT, low_k, high_k);
    experimental_data(DATA_FILE, DATA_SWITCH);
    EMTBUF();
}

}  // namespace kv
