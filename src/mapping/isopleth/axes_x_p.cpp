/*
 * Draws the empty composition-pressure diagram: axes and logo first, then the constraints panel,
 * then the group names under the composition axis. NEWISO_AXES_X_P ends by calling
 * NEWISO_CONSTRAINT_BOX_X_P, which sets the group names and search limits again rather than
 * relying on its caller. Both work through the shared mapping state. The panel function leaves the
 * plot in diagram coordinates, which the points drawn later need.
 */
#include "mapping/isopleth/axes_x_p.h"

#include <algorithm>
#include <string>

#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/isopleth/isopleth_frame.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/stored_results/stored_diagrams.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

// The panel's width and middle, in its user units.
constexpr double PANEL_WIDTH = 7.0, PANEL_MIDDLE = 3.5;

void search_limits_from_range() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.boundary_t_high = TEMPERATURE_RANGE_END();
    m.boundary_t_low = TEMPERATURE_RANGE_START();
}

// A group's name at (1, Y) and its components below it, 2.5 apart.
void group_rows(std::string_view name, float y, float first_row, bool start) {
    PLOTCS(1.0f, y, name);
    const int n = INIT_NO_OF_COMPONENTS();
    for (int i = 1; i <= n; ++i) {
        // Row 0 is left empty under the heading: with first_row 85 and three components the rows
        // are 82.5, 80 and 77.5.
        const float row = first_row - 2.5f * static_cast<float>(i);
        PLOTCS(1.0f, row, INIT_COMPONENT_NAME(i).view().substr(0, 20));
        PLOTCS(6.0f, row, constraint_amount_text(start ? GROUP_COMPOSITION_START(i) : GROUP_COMPOSITION_END(i)));
    }
}

void stamp_line(float y, std::string_view marker, std::string_view text) {
    PLOTCS(3.5f, y, fitted_file_text(marker, trim_right(text), CONSTRAINT_PANEL_ROOM));
}

}  // namespace

void NEWISO_AXES_X_P(std::int32_t& STATUS) {
    STATUS = 0;
    ISOPLETH_MAPPING& m = isopleth_mapping();
    search_limits_from_range();
    PAPER();
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    m.start_group_name = GROUP_NAME_START();
    m.end_group_name = GROUP_NAME_END();
    // A defined system mass selects mass fractions, and this one flag decides both the axis title
    // and the P-w or P-x heading.
    const bool mass = !is_true(UNDEFINED(MASS_OF_SYSTEM()));
    const std::string x_title =
        std::string(mass ? "Mass fraction of group " : "Amount fraction of group ") + m.end_group_name.trimmed_str();
    const char* y_title = m.axis_type(2) == AXIS_LOG_PRESSURE ? "Log10 (Pressure / Pa)" : "Pressure / Pa";
    KV_AXIS(0.0f, 1.0f, static_cast<float>(m.y_low), static_cast<float>(m.y_high), -5, 0.0f, -6, 0.0f, x_title, y_title,
            mass ? "New Isopleth P-w" : "New Isopleth P-x");
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
    NEWISO_CONSTRAINT_BOX_X_P();
}

void NEWISO_CONSTRAINT_BOX_X_P() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.start_group_name = GROUP_NAME_START();
    m.end_group_name = GROUP_NAME_END();
    // The panel, its frame and title.
    constraint_box_head();
    const FText<15> t(SGURTC(static_cast<float>(TEMPERATURE())).view());
    // From the middle of the panel; a text too long for that ends a
    // character height short of the frame, so that it never touches it.
    const std::string temperature = "Temperature " + t.trimmed_str() + " K";
    // With a character height of 0.5 the room is 6.5, so a text 4 wide starts at 2.5 instead of
    // 3.5; one wider than the room starts at 0.
    const double room = PANEL_WIDTH - user_character_height();
    PLOTCS(static_cast<float>(std::max(0.0, std::min(PANEL_MIDDLE, room - user_text_width(temperature)))), 92.0f,
           temperature);
    constraint_panel_rule(90.0f);
    // The two groups.
    CTRSIZ(0.45f);
    const float n = static_cast<float>(INIT_NO_OF_COMPONENTS());
    group_rows(m.start_group_name.view(), 87.0f, 85.0f, true);
    // The offsets follow the component count because both groups list every component: for three,
    // the rule is at 75, the end group's name at 71.5 and its rows from 67 down to 62.
    constraint_panel_rule(82.5f - 2.5f * n);
    group_rows(m.end_group_name.view(), 79.0f - 2.5f * n, 77.0f - 2.5f * n, false);
    // The stamp.
    CTRSIZ(0.24f);
    m.time_stamp = TIME_STRING();
    m.date_stamp = OSDAT_EX();
    // The printed time and date come from this returned stamp, not directly from the two fields
    // set above.
    const ResultStamp s = mapping_result_stamp();
    FText<260> results;
    ISOPLETH_FILE_NAME(results);
    PLOTCS(3.5f, 5.5f, "|ICalculated " + s.time.str() + " " + s.date.str());
    stamp_line(4.0f, "|IData ", s.data_file.view());
    stamp_line(2.5f, "|IResults ", results.view());
    stamp_line(1.0f, "|ILog ", s.log_file.view());
    constraint_panel_rule(8.0f);
    EMTBUF();
    // The group names under the ends of the composition axis.
    isopleth_diagram_space();
    search_limits_from_range();
    CLIPON(1);
    // At y = -0.1 the names lie below the map's 0..1 range, outside the diagram's plot space,
    // hence the CLIPON calls around them.
    PLOTCS(0.0f, -0.1f, "|I" + m.start_group_name.str());
    PLOTCS(1.0f, -0.1f, "|I" + m.end_group_name.str());
    CLIPON(0);
    isopleth_diagram_space();
    CLIPON(0);
}

}  // namespace kv
