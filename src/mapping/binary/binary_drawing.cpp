/*
 * Turns mapping events into line segments and temperature labels on the current plot. The frame
 * must come first: it stores the axis limits and resets the label counter, both of which the
 * temperature column reads from the run's state. The event functions then combine the same few
 * segment and label helpers.
 */
#include "mapping/binary/binary_drawing.h"

#include <string>

#include "frame/units_dates.h"
#include "mapping/binary/binary_run.h"
#include "modules/calculation/module_state.h"
#include "plot/binary_frame.h"
#include "plot/diagram_frame.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// The last count of the temperature column that is still written.
constexpr std::int32_t LAST_COLUMN_ENTRY = 37;

void segment(float x1, float y1, float x2, float y2) {
    POSITN(x1, y1);
    JOIN(x2, y2);
}

}  // namespace

void TLPLOT(const float& XA1, const float& XA2, const float& XB1, const float& XB2, const float& YA, const float& YB) {
    // Joining like-ordered ends keeps the two lines from crossing: (0.2, 0.4) and (0.6, 0.3) give
    // 0.3 to 0.2 and 0.6 to 0.4. With equal values in one pair both branches draw the same lines.
    if ((XA1 < XA2 && XB1 < XB2) || (XA1 > XA2 && XB1 > XB2)) {
        segment(XB1, YB, XA1, YA);
        segment(XB2, YB, XA2, YA);
    } else {
        segment(XB1, YB, XA2, YA);
        segment(XB2, YB, XA1, YA);
    }
}

void DRAW_RUN_FRAME(float t_low, float t_high) {
    BINARY_RUN& rs = binary_run();
    const MODULE_STATE& m = module_state();
    binary_frame().DATA_FILE_NAME = m.SECOND_FILE_NAME;
    const float x_left = 0.0f, x_right = 1.0f;
    // No data file of its own: only key-text lines of the graph settings are drawn.
    const std::int32_t layout = 0, calculated = 1, data_switch = 0;
    PLOTNB(x_left, x_right, t_low, t_high, "", layout, calculated, data_switch, rs.NBR_FILE_NAME.view());
    CLIPON(0);
    CTRSIZ(0.4f);
    rs.AXIS_LOW = t_low;
    rs.AXIS_HIGH = t_high;
    rs.TEMPERATURE_COLUMN_COUNTER = 4;
}

void TEMPERATURE_LABEL(const float& TL) {
    BINARY_RUN& rs = binary_run();
    CTRSIZ(0.4f);
    CLIPON(1);
    // The counter starts at 4 and is raised before use, so the first label has k = 5; it goes on
    // rising after the column is full.
    const std::int32_t k = ++rs.TEMPERATURE_COLUMN_COUNTER;
    if (k <= LAST_COLUMN_ENTRY) {
        // On an axis from 300 to 1300 the first label lies at 1175 and the last, k = 37, at 375.
        const float y = rs.AXIS_LOW + (rs.AXIS_HIGH - rs.AXIS_LOW) * static_cast<float>(40 - k) / 40.0f;
        PLOTNF(1.26f, CTRT(y), USRT(TL), 2);
    }
    CLIPON(0);
}

void DRAW_TIE_LINE(float x1, float x2, float t) { segment(x1, t, x2, t); }

void DRAW_BOUNDARY_STEP(const BoundaryPair& next, const BoundaryPair& last) {
    TLPLOT(next.x1, next.x2, last.x1, last.x2, next.t, last.t);
}

// Ends are joined by place, without the ordering test of TLPLOT.
void DRAW_TO_END_POINT(const BoundaryPair& from, const BoundaryPair& end) {
    segment(from.x1, from.t, end.x1, end.t);
    segment(from.x2, from.t, end.x2, end.t);
}

// The line is drawn at the bracket's own temperature, while the label gives the mean: 1000.0 and
// 1000.5 are labelled 1000.25 before unit conversion and rounding.
void DRAW_INVARIANT(const BoundaryPair& bracket, const BoundaryPair& last, float t_new_side) {
    DRAW_BOUNDARY_STEP(bracket, last);
    DRAW_TIE_LINE(bracket.x1, bracket.x2, bracket.t);
    TEMPERATURE_LABEL((bracket.t + t_new_side) / 2.0f);
}

void DRAW_MELTING_POINT(const BoundaryPair& last, const BoundaryPair& melting) {
    DRAW_TO_END_POINT(last, melting);
    TEMPERATURE_LABEL(melting.t);
}

void DRAW_CLOSING_POINT(const BoundaryPair& last, const BoundaryPair& closing) {
    TEMPERATURE_LABEL(closing.t);
    DRAW_TO_END_POINT(last, closing);
}

void END_RUN_DRAWING() {
    CTRSIZ(0.5f);
    FRAME();
}

}  // namespace kv
