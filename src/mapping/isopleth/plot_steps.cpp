/*
 * Draws the diagram while curves are being traced: a dot for a computed point and a label for a
 * finished curve. NEWISOLABEL picks a place on the curve, stores it in the shared label records so
 * that later labels can keep clear of it, and returns a number for NEWISOPLOTNUMBER to draw. A
 * number of 0 means there is nothing left to draw, because the curve was too short or the liquidus
 * text is handled here. Curve positions come from the shared isopleth_mapping() tables, counted
 * from 1.
 */
#include "mapping/isopleth/plot_steps.h"

#include <algorithm>
#include <string>

#include "frame/options.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/label_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

constexpr std::size_t u(int i) { return static_cast<std::size_t>(i); }

constexpr double TRIANGLE_HEIGHT = 86.60254037844386;

bool triangular(int app) { return app == 20 || app == 31; }

// Left squared so that it compares directly with 0.001, which stands for a distance of about
// 0.032.
float dist2(float x1, float y1, float x2, float y2) { return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2); }

// Phase J stands on a side of curve K.
bool on_a_side(const ISOPLETH_MAPPING& m, int k, int j) {
    for (int i = 1; i <= std::min(m.jhimax(u(k)), ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++i)
        if (m.iphhi(u(k), u(i)) == j) return true;
    for (int i = 1; i <= std::min(m.jlomax(u(k)), ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++i)
        if (m.iphlo(u(k), u(i)) == j) return true;
    return false;
}

}  // namespace

// The apex (0, 1) lands at (62, 98.60). The inputs are taken by value, which lets NEWISOLABEL pass
// the same X and Y as input and output.
void triangle_plot_position(double x, double y, float& X, float& Y) {
    X = static_cast<float>(100.0 * (x + 0.5 * y) + 12.0);
    Y = static_cast<float>(TRIANGLE_HEIGHT * y + 12.0);
}

void NEWISOPLOTPOINT(float X, float Y) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.boundary_t_high = TEMPERATURE_RANGE_END();
    m.boundary_t_low = TEMPERATURE_RANGE_START();
    POSITN(X, Y);
    JOIN(X, Y);
    CTRSIZ(0.1f);
    CTRSIZ(0.06f);
    if (!is_true(option_settings().ISO_SMALL_DOTS_ON)) PLOTCS(X, Y, "|2E|1", 5);
}

void NEWISOLABEL(int APP, bool ENDFLAG, float& X, float& Y, std::int32_t& NUMBER) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    CTRSIZ(triangular(APP) ? 0.2f : 0.3f);
    const int kc = ENDFLAG ? m.icurve : m.icurve - 1;
    X = Y = 0.0f;
    NUMBER = 0;
    if (kc < 1 || kc > ISOPLETH_MAPPING::MAX_CURVES || m.jpointmax(u(kc)) <= 1) return;
    const int last = std::min(m.jpointmax(u(kc)), ISOPLETH_MAPPING::MAX_CURVE_POINTS);
    // With 10 points mid is 5 and the label goes to point 6; with 2 points it goes to point 2.
    const int mid = last / 2;
    const auto px = [&](int j) { return static_cast<float>(m.xpoint(u(kc), u(j))); };
    const auto py = [&](int j) { return static_cast<float>(m.tpoint(u(kc), u(j))); };
    int at = mid + 1;
    LABEL_RECORDS& labels = label_records();
    const int g = std::clamp(labels.group, 1, LABEL_RECORDS::MAX_GROUPS);
    if (g != 1 || labels.labelcount(1) != 0) {
        bool clash = false;
        for (int group = 1; group <= g && !clash; ++group)
            for (int l = 1; l <= std::min(labels.labelcount(u(group)), LABEL_RECORDS::MAX_LABELS); ++l) {
                // Recorded positions are in curve coordinates, the same units as px and py,
                // because they are stored before the triangle conversion below.
                const float lx = labels.labelx(u(group), u(l)), ly = labels.labely(u(group), u(l));
                const float d = dist2(lx, ly, px(mid + 1), py(mid + 1));
                if (d >= 0.001f) continue;
                // With mid = 5 the label moves to point 3 or point 8. From mid = 3 upward mid + 3
                // stays on the curve, since last is at least 2 * mid.
                clash = true;
                // Back towards the start when the point before the middle
                // lies farther from the close label, else on past it.
                if (dist2(lx, ly, px(mid), py(mid)) > d) at = mid == 1 ? 1 : mid == 2 ? 1 : mid - 2;
                else at = mid == 1 ? 2 : mid == 2 ? 4 : mid + 3;
                break;
            }
    }
    X = px(at);
    Y = py(at);
    // A full group still gets its label drawn, but the position is not remembered for later clash
    // tests.
    if (labels.labelcount(u(g)) < LABEL_RECORDS::MAX_LABELS) {
        const int l = ++labels.labelcount(u(g));
        labels.labelx(u(g), u(l)) = X;
        labels.labely(u(g), u(l)) = Y;
        labels.labelvalue(u(g), u(l)) = m.zph(u(kc));
    }
    if (!liquidus_boundary_mode()) {
        NUMBER = m.zph(u(kc));
        return;
    }
    std::string text = "|I";
    // Walking the active phases instead of the two side lists gives ascending numbers and names a
    // phase on both sides once: phases 3 and 5 give "|I3 + 5".
    for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j) {
        if (!special_phase(j) || !on_a_side(m, kc, j)) continue;
        if (text.size() > 2) text += " + ";
        text += std::to_string(j);
    }
    if (text.size() > 50) text.resize(50);
    if (triangular(APP)) triangle_plot_position(X, Y, X, Y);
    if (text.size() > 2) PLOTCS(X, Y, text, static_cast<std::int32_t>(text.size()));
}

void NEWISOPLOTNUMBER(float X, float Y, std::int32_t NUMBER) {
    if (NUMBER == 0) return;
    if (is_true(option_settings().ISO_LINE_LABELS_ON)) PLOTNI(X, Y, NUMBER);
    // Restored even with line labels off, so that the larger size set by NEWISOLABEL does not
    // carry over to the next drawing.
    CTRSIZ(0.06f);
}

}  // namespace kv
