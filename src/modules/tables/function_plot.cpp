/*
 * Plots one chosen quantity against another over the temperatures of the table, a curve per
 * pressure. PLTOUT refreshes the quantity texts first, because both axis labels are built from
 * them. For each pressure it then fills the targets, lets TRANST sum the data sets, collects a
 * point per row from CALTPX and hands the curve to PLTTAB. Texts and plot settings are kept in the
 * tables module's state.
 */
#include "modules/tables/function_plot.h"

#include <algorithm>
#include <memory>

#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/menus.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "modules/tables/property_evaluation.h"
#include "modules/tables/property_tables.h"
#include "modules/tables/tables_state.h"
#include "plot/axis_logo.h"
#include "plot/caption_box.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// Characters of a quantity text that a label or heading keeps.
constexpr std::size_t LABEL_WIDTH = 30;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void fetch_quantity_texts() {
    TABLES_MODULE& t = tables_module();
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys;
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts;
    std::int32_t k = 0, s = 0, m = 0;
    SGUGMN(QUANTITY_MENU, keys, k, s, m, texts);
    // The menu is read into local arrays, so a failed fetch cannot leave new texts beside an old
    // count.
    if (command_state().ERROR_CODE != 0) return;
    t.QUANTITY_TEXTS = texts;
    t.QUANTITY_TEXT_COUNT = k + s + m;
}

// The result is padded or cut to 30 characters, but a Q outside 1..QUANTITY_TEXT_COUNT gives an
// empty string. The unit name goes in before the cut, so a long one uses up part of the 30.
std::string quantity_text(int Q) {
    const TABLES_MODULE& t = tables_module();
    if (Q < 1 || Q > t.QUANTITY_TEXT_COUNT) return std::string();
    std::string text(t.QUANTITY_TEXTS(static_cast<std::size_t>(Q)).view());
    if (Q >= 10 && Q <= 16 && equation_state().EQUALS_POSITION != 0 && text.find("Delta") == std::string::npos) {
        const std::size_t percent = text.find('%');
        const std::size_t f = percent == std::string::npos ? trimmed_length(text) : percent + 1;  // 1-based
        std::size_t r = 0;
        while (r + 1 < f && is_letter(text[r])) ++r;
        // Joins the first word to the text from position f on: "H(T) % kJ" has f = 6 and r = 1 and
        // becomes "Delta H% kJ". Keeping r below f stops the last letter of a one-word text
        // without "%" from appearing twice.
        text = "Delta " + text.substr(0, r) + text.substr(std::max<std::size_t>(f, 1) - 1);
        text.resize(80, ' ');
    }
    const FText<20>* unit = Q == 1 ? &t.TEMPERATURE_UNIT_NAME
                            : Q == 2 ? &t.PRESSURE_UNIT_NAME
                            : Q >= 8 ? &t.ENERGY_UNIT_NAME
                                     : nullptr;
    const std::size_t hash = text.find('#');
    if (unit != nullptr && hash != std::string::npos) text.replace(hash, 1, std::string(unit->trimmed()));
    text.resize(LABEL_WIDTH, ' ');
    return text;
}

std::string QUANTITY_LABEL(int Q) {
    const std::string text = quantity_text(Q);
    const std::size_t p = text.find('%');
    if (p == std::string::npos) return std::string(trim_right(text));
    const std::size_t q = text.find('?');
    // For "T%K ?" p is 1 and q is 4, so the two characters "K " are taken and the label is "T /
    // K".
    const std::string unit = text.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
    return text.substr(0, p) + " / " + std::string(trim_right(unit));
}

void PLTTAB(float P, LOGICAL NEW_DIAGRAM, std::string_view X_LABEL, std::string_view Y_LABEL, std::string_view TITLE,
            const std::vector<CurvePoint>& POINTS, float XMIN, float XMAX, float YMIN, float YMAX) {
    COMMAND_STATE& cs = command_state();
    if (is_true(NEW_DIAGRAM)) {
        PAPER();
        PSPACE(0.35f, 1.15f, 0.15f, 0.9f);
        // YMIN 0 and YMAX 200 give d = 2 and an axis from -2 to 202. The four limits are used only
        // in this branch, so a curve added to an existing diagram does not rescale it.
        const float d = (YMAX - YMIN) * 0.01f;
        KV_AXIS(XMIN, XMAX, YMIN - d, YMAX + d, 4, 0.0f, 6, 0.0f, X_LABEL, Y_LABEL, TITLE);
    }
    for (std::size_t i = 0; i < POINTS.size(); ++i) {
        if (i == 0)
            POSITN(POINTS[i].first, POINTS[i].second);
        else
            JOIN(POINTS[i].first, POINTS[i].second);
    }
    KVLOGO(KV_TRUE, 0.15f, 0.10f, 0.054f);
    const std::string log_name(trim_right(LOG_FILE_NAME().view().substr(0, 80)));
    // The captions keep the blanks after their headings.
    draw_caption_box(0.05f, 0.25f, 0.02f, 0.06f, 4.5f,
                     {"Pressure / Pa = " + SGURTC(P).trimmed_str(), "Log  " + log_name,
                      "Plotted  " + datime_ex_text().trimmed_str()});
    EMTBUF();
    // While words of the command line wait, the next command runs at once.
    if (cs.READ_POSITION > cs.LINE_END) FRAME();
}

void PLTOUT(const std::int32_t* UNITS, int COUNT) {
    TABLES_MODULE& t = tables_module();
    fetch_quantity_texts();
    const std::string x_label = QUANTITY_LABEL(t.PLOT_X_QUANTITY), y_label = QUANTITY_LABEL(t.PLOT_Y_QUANTITY);
    settle_table_title();
    auto work = std::make_unique<PROPERTY_WORK>();
    for (int e = 0; e < COUNT; ++e) {
        if (UNITS[e] == 0) continue;
        const int np = pressure_count();
        // The product is 0 as soon as one factor is, and the return also drops the units still to
        // come.
        if (temperature_count() * np * t.EQUATION_USABLE == 0) {
            unit_write_line(command_state().SCREEN_UNIT, " INDEPENDANT VARIABLE NOT SET");
            return;
        }
        float p = 0.0f;
        for (int i = 1; i <= np; ++i) {
            p = next_pressure(i, p);
            // The targets are filled anew for each pressure, since TRANST inserts rows into column
            // 2 and raises last.
            int first = 1, last = fill_targets(*work), code = ROWS_NONE_INSIDE;
            TCHEK(first, last, *work, code);
            if (code == ROWS_NONE_INSIDE) {
                unit_write_line(command_state().SCREEN_UNIT, " ALL TEMPERATURES OUTSIDE RANGE");
                return;
            }
            TRANST(p, first, last, *work, true);
            std::vector<CurvePoint> points;
            for (int r = first; r <= last; ++r) {
                QUANTITY_VALUES values{};
                // With PLOT set, CALTPX puts the x quantity in entry 1 and the y quantity in entry
                // 2.
                CALTPX(work->TEMPERATURES(r, 2), p, values, r, *work, true);
                points.emplace_back(values(1), values(2));
            }
            float y_min = t.PLOT_Y_MIN, y_max = t.PLOT_Y_MAX;
            if (!is_true(t.PLOT_FIXED_Y)) {
                // The range of the values, also when neither range is chosen.
                y_min = y_max = points.front().second;
                for (const CurvePoint& c : points) {
                    y_min = std::min(y_min, c.second);
                    y_max = std::max(y_max, c.second);
                }
                // A constant 5 gets the range 4 to 6; with a zero span the margin added in PLTTAB
                // would be zero too.
                if (y_min == y_max) {
                    y_max += 1.0f;
                    y_min -= 1.0f;
                }
            }
            PLTTAB(p, t.PLOT_NEW_DIAGRAM, x_label, y_label, t.PLOT_TITLE.view(), points, points.front().first,
                   points.back().first, y_min, y_max);
        }
    }
}

}  // namespace kv
