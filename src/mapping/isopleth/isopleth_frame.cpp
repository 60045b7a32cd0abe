/*
 * Draws the frame of an isopleth page from the mapping state and the calculation's conditions. The
 * axes step begins the page and sets a map in the stored y range, the box step moves to the side
 * panel and back, and isopleth_diagram_space leaves the 0 to 1 map for the diagram. Plot space,
 * map, font and character size are shared device state, so whatever was set last governs the next
 * text drawn.
 */
#include "mapping/isopleth/isopleth_frame.h"

#include <algorithm>

#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/units_dates.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/stored_results/stored_diagrams.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

// Only trailing blanks go: "Fe  " gives "Fe", and text that is all blanks gives an empty string.
std::string trimmed(std::string_view s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

void text_at(float x, float y, const std::string& text) {
    PLOTCS(x, y, text, static_cast<std::int32_t>(text.size()));
}

// The rows of one end group: its name at (1, NAME_Y), its components from
// FIRST_ROW_Y down in steps of 2.5, each with its amount at x 6.
void group_rows(std::string_view name, float name_y, float first_row_y, double (*amount)(int)) {
    CTRSIZ(0.45f);
    text_at(1.0f, name_y, trimmed(name));
    const int n = INIT_NO_OF_COMPONENTS();
    for (int i = 1; i <= n; ++i) {
        const float y = first_row_y - 2.5f * static_cast<float>(i - 1);
        text_at(1.0f, y, trimmed(INIT_COMPONENT_NAME(i).view().substr(0, 20)));
        text_at(6.0f, y, constraint_amount_text(amount(i)));
    }
}

}  // namespace

void isopleth_diagram_space() {
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    CTRFNT(0);
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.6f);
}

void constraint_box_head() {
    constraint_panel_frame();
    CTRFNT(0);
    CTRSIZ(0.45f);
    text_at(3.5f, 96.5f, "|ICONSTRAINTS");
    constraint_panel_rule(95.0f);
    CTRSIZ(0.4f);
}

void NEWISO_AXES_X_T(float, float, FText<20>& STARTNAME, FText<20>& ENDNAME) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    PAPER();
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    STARTNAME = GROUP_NAME_START();
    ENDNAME = GROUP_NAME_END();
    // The component shown is the one whose amount grows most along the range.
    const int n = INIT_NO_OF_COMPONENTS();
    int shown = 1;
    double most = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double growth = GROUP_COMPOSITION_END(i) - GROUP_COMPOSITION_START(i);
        // Taking the first component unconditionally gives a valid choice even when no amount
        // grows. The strict comparison leaves a tie with the earlier component: from (1, 0, 0) to
        // (0, 0.5, 0.5) the growths are -1, 0.5 and 0.5, and component 2 is shown.
        if (i == 1 || growth > most) {
            most = growth;
            shown = i;
        }
    }
    const std::string name = trimmed(FORMAT_COMPONENT_NAME(INIT_COMPONENT_NAME(shown).view()).view());
    const bool mass = is_true(m.mass_units);
    const std::string x_title = mass ? "Mass of " + name + " / kg" : "Amount of " + name + " / mol";
    char letter = 'K';
    const std::int32_t unit = unit_settings().TEMPERATURE_UNIT;
    if (unit == 2) letter = 'C';
    const std::string y_title = std::string("Temperature / ") + letter;
    const LIQUIDUS_PHASE_SETS& ls = liquidus_phase_sets();
    const std::string kind = is_true(ls.L) ? "Liquidus " : is_true(ls.LM) ? "Liquidusmisc " : "";
    const std::string title = "New Isopleth " + kind + (mass ? "T-w" : "T-x");
    // The stored range is in kelvin; the shift changes only the limits handed to the axis.
    const double shift = unit == 2 ? CELSIUS_ZERO : 0.0;
    KV_AXIS(static_cast<float>(GROUP_COMPOSITION_START(shown)), static_cast<float>(GROUP_COMPOSITION_END(shown)),
            static_cast<float>(m.y_low - shift), static_cast<float>(m.y_high - shift), -5, 0.0f, -6, 0.0f, x_title,
            y_title, title);
    // The map takes the unshifted limits, so y coordinates after this call are kelvin even under a
    // Celsius axis.
    MAP(0.0f, 1.0f, static_cast<float>(m.y_low), static_cast<float>(m.y_high));
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
}

void NEWISO_CONSTRAINT_BOX_X_T() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.start_group_name = GROUP_NAME_START();
    m.end_group_name = GROUP_NAME_END();
    constraint_box_head();
    const double p = PRESSURE();
    // An undefined pressure means the gas volume is shown as the condition instead.
    const std::string condition =
        !is_true(UNDEFINED(p))
            ? "|IPressure " + trimmed(SGURTC(static_cast<float>(p)).view()) + " Pa"
            : "|IVolume " + trimmed(SGURTC(static_cast<float>(calculation_conditions().CALC_GAS_VOLUME)).view()) +
                  " m|53|6";
    text_at(3.5f, 92.0f, condition);
    constraint_panel_rule(90.0f);
    // Everything below moves down with the component count. With 3 components the start rows stand
    // at 82.5, 80 and 77.5 with the rule at 75; the end group's name is at 71.5, its rows at 67,
    // 64.5 and 62, and its rule at 59.
    const float n = static_cast<float>(INIT_NO_OF_COMPONENTS());
    group_rows(m.start_group_name.view(), 87.0f, 82.5f, GROUP_COMPOSITION_START);
    constraint_panel_rule(82.5f - 2.5f * n);
    group_rows(m.end_group_name.view(), 79.0f - 2.5f * n, 77.0f - 2.5f * (n + 1.0f), GROUP_COMPOSITION_END);
    constraint_panel_rule(74.5f - 5.0f * n);
    if (is_true(option_settings().ISO_LINE_LABELS_ON)) {
        CTRSIZ(0.24f);
        text_at(1.0f, 71.0f - 5.0f * n, "Active phase numbers");
        text_at(1.0f, 69.0f - 5.0f * n, "for zero phase fraction lines");
        for (int k = 1; k <= ACT_NO_OF_PHASES(); ++k) {
            // With 3 components the two heading lines are at 56 and 54, and phase 1 follows at 52.
            const float y = 69.0f - 5.0f * n - 2.0f * static_cast<float>(k);
            text_at(1.0f, y, "|J" + std::to_string(k));
            text_at(2.0f, y, trimmed(ACT_PHASE_NAME(k).view()));
        }
    }
    CTRSIZ(0.24f);
    FText<260> results;
    ISOPLETH_FILE_NAME(results);
    const ResultStamp stamp = mapping_result_stamp();
    text_at(3.5f, 5.5f, "|ICalculated " + stamp.time.str() + " " + stamp.date.str());
    text_at(3.5f, 4.0f, fitted_file_text("|IData ", trimmed(stamp.data_file.view()), CONSTRAINT_PANEL_ROOM));
    text_at(3.5f, 2.5f, fitted_file_text("|IResults ", trimmed(results.view()), CONSTRAINT_PANEL_ROOM));
    text_at(3.5f, 1.0f, fitted_file_text("|ILog ", trimmed(stamp.log_file.view()), CONSTRAINT_PANEL_ROOM));
    constraint_panel_rule(8.0f);
    EMTBUF();
    // The panel's map is still current here, so the diagram's must return before the group names
    // are placed at x 0 and 1.
    isopleth_diagram_space();
    // The names at y -0.1 fall below the plot space, at about 0.16 - 0.1 * 0.74 = 0.086 on the
    // page, so clipping is lifted while they are drawn and restored after.
    CLIPON(1);
    text_at(0.0f, -0.1f, "|I" + trimmed(m.start_group_name.view()));
    text_at(1.0f, -0.1f, "|I" + trimmed(m.end_group_name.view()));
    CLIPON(0);
}

void NEWISOAXESANDBOX_X_T() {
    FText<20> start, end;
    // The returned names are not used further; the box step fetches them again itself.
    NEWISO_AXES_X_T(0.0f, 0.0f, start, end);
    NEWISO_CONSTRAINT_BOX_X_T();
    isopleth_diagram_space();
    CLIPON(0);
}

}  // namespace kv
