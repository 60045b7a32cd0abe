/*
 * Finds where tie lines can start on the edges of a ternary section, drawn as a triangle or a
 * square. search_section_edges sets up two end compositions for one side at a time and calls
 * BTRAN, which computes the phase fields between them and picks out two-phase stretches next to a
 * single phase. Their ends go through edge_fractions into rows of the shared ternary run, and one
 * running count carries on from side to side. The side number must mean the same line, run in the
 * same direction, in the end compositions and in edge_fractions.
 */
#include "mapping/ternary/edge_search.h"

#include <array>
#include <vector>

#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/search_classes.h"
#include "mapping/ternary/mapping_errors.h"
#include "plot/device_state.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

/// One area along the line: its phases and the fraction t where it ends.
struct Area {
    std::int32_t count = 0;
    float end = 0.0f;
    std::array<std::int32_t, 3> phases{};
};

/// Stretch ends stay inside the line.
float clamped(float t) { return t >= 1.0f ? 0.9998f : (t < 0.0001f ? 0.0001f : t); }

/// The stored pair (fractions of components 1 and 2) of fraction T along EDGE.
void edge_fractions(std::int32_t edge, float t, float& x, float& y) {
    if (!square_diagram()) {
        // The third component is what remains, here t itself: t = 0.25 stores (0.0001, 0.7499) and
        // leaves 0.25. Edge 1 thus runs from component 2 to component 3, edge 2 from 3 to 1 and
        // edge 3 from 1 to 2, the order of the corner table in search_section_edges.
        if (edge == 1) {
            x = 0.0001f;
            y = 0.9999f - t;
        } else if (edge == 2) {
            x = t;
            y = 0.0001f;
        } else {
            x = 0.9999f - t;
            y = t;
        }
        return;
    }
    const MOD_GRAPHICS& g = mod_graphics();
    const float low = 0.0009999871f;
    float ci = 0.0f, cj = 0.0f;
    // The two settings place the same four sides in different fractions. Some fractions are
    // negative by design: under setting 1, side 3 at t = 0.25 has cj = -0.749, balanced by 0.999
    // of the remaining component.
    if (g.RECIPROCAL_AXIS_OPTION == 1) {
        switch (edge) {
            case 1: ci = 1.0f - t; cj = t - low; break;
            case 2: ci = low; cj = t - low; break;
            case 3: ci = 1.0f - t; cj = t - 0.999f; break;
            default: ci = 0.999f; cj = t - 0.999f; break;
        }
    } else if (g.RECIPROCAL_AXIS_OPTION == 2) {
        switch (edge) {
            case 1: ci = 0.999f - t; cj = t; break;
            case 2: ci = t - 0.999f; cj = 0.999f; break;
            case 3: ci = 0.001f - t; cj = t; break;
            default: ci = t - 0.001f; cj = 0.001f; break;
        }
    } else {
        return;  // not reached: BTRAN adds no entry without the settings
    }
    std::array<float, 3> c{};
    const int i = g.FIRST_RECIPROCAL_COMPONENT, j = g.SECOND_RECIPROCAL_COMPONENT;
    c[static_cast<std::size_t>(i - 1)] = ci;
    c[static_cast<std::size_t>(j - 1)] = cj;
    // Component numbers 1, 2 and 3 add up to 6, so 6 - i - j is the one left over: i = 1 and j = 3
    // give 2. This needs i and j to be different.
    c[static_cast<std::size_t>(6 - i - j - 1)] = 1.0f - ci - cj;
    x = c[0];
    y = c[1];
}

void set_group(int g, const std::array<double, 3>& amounts) {
    for (int c = 1; c <= 3; ++c) SET_GROUP_COMPOSITION(g, c, amounts[static_cast<std::size_t>(c - 1)]);
}

std::array<double, 3> square_group(float X, float Y) {
    float x = 0.0f, y = 0.0f;
    CNREV(X, Y, x, y);
    // The third amount is taken by difference in double precision, so the group adds up to one.
    return {x, y, 1.0 - static_cast<double>(x) - static_cast<double>(y)};
}

}  // namespace

void BTRAN(EdgeTieLines& ENDS, StartTieLinePhases& PHASES, std::int32_t& COUNT, const std::int32_t& EDGE) {
    double from = 0.0, to = 1.0, accuracy = 0.001, percent = 0.0, start = 0.0, end = 0.0;
    int wanted = 20, sole = 0, ifail = 0, failed = 0;
    // Of these arguments only the failure flag is read afterwards; the fields themselves come from
    // the boundary set store.
    COMPUTE_BOUNDARY_COMPOSITION(from, to, accuracy, wanted, sole, percent, start, end, ifail, failed);

    // A square without reciprocal settings gives its sides no compositions.
    const MOD_GRAPHICS& g = mod_graphics();
    const bool placed = !square_diagram() || g.RECIPROCAL_AXIS_OPTION == 1 || g.RECIPROCAL_AXIS_OPTION == 2;
    std::vector<Area> areas;
    if (failed == 0 && placed) {
        const int fields = number_of_phase_fields();
        const BOUNDARY_SET_STORE& store = boundary_set_store();
        for (int i = 1; i <= fields; ++i) {
            const int n = BOUNDARY_NO_OF_PHASES(i);
            if (n < 1) continue;
            Area a;
            a.count = n;
            // Stored values fall from 2000 at the start of the line, so 1400 becomes t = 0.6. The
            // last field has no boundary after it and ends at 1.
            a.end = i < fields ? static_cast<float>((2000.0 - store.CURRENT_VALUES(static_cast<std::size_t>(i))) / 1000.0)
                               : 1.0f;
            for (int k = 1; k <= 3; ++k) a.phases[static_cast<std::size_t>(k - 1)] = k <= n ? BOUNDARY_PHASE_NO(k, i) : 0;
            // A field ending exactly at 0 has no length on the line and would only stand between
            // real neighbours.
            if (a.end != 0.0f) areas.push_back(a);
        }
    }

    // Two-phase stretches with a single-phase neighbour; a stretch taken as
    // the second of a pair is not taken again as the first of the next.
    std::size_t last_second = 0;  // 1-based; 0 none
    // Compares neighbours, so a line with fewer than two areas adds nothing.
    for (std::size_t i = 1; i < areas.size(); ++i) {
        const Area& here = areas[i - 1];
        const Area& next = areas[i];
        float t1 = 0.0f, t2 = 0.0f;
        std::int32_t a = 0, b = 0;
        if (here.count == 2 && next.count == 1 && i != last_second + 1) {
            t1 = i == 1 ? 0.0001f : areas[i - 2].end;
            t2 = here.end;
            a = here.phases[0];
            b = here.phases[1];
        } else if (here.count == 1 && next.count == 2) {
            t1 = here.end;
            t2 = next.end;
            a = next.phases[0];
            b = next.phases[1];
            // For areas of 1, 2 and 1 phases ending at 0.2, 0.7 and 1, the first pass stores 0.2
            // to 0.7. The mark then stops the second pass from storing the same stretch again.
            last_second = i;
        } else {
            continue;
        }
        // COUNT covers all sides together, so the check comes before each new row; rows already
        // stored stay valid when the table is full.
        if (COUNT >= TERNARY_START_TIE_LINES) {
            report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
            break;
        }
        const auto e = static_cast<std::size_t>(++COUNT);
        // Clamping keeps fractions off zero: an end at 1 becomes 0.9998, so 0.9999 - t gives
        // 0.0001 and not a negative number.
        edge_fractions(EDGE, clamped(t1), ENDS(e, 1), ENDS(e, 2));
        edge_fractions(EDGE, clamped(t2), ENDS(e, 3), ENDS(e, 4));
        PHASES(e, 1) = a;
        PHASES(e, 2) = b;
        PHASES(e, 3) = 1;
    }
    clear_start_point_switches();
}

void search_section_edges() {
    TERNARY_RUN& r = ternary_commons().RUN;
    const std::array<double, 3> kept = {COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), COMPONENT_AMOUNT(3)};
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 2;
    c.GROUP_NAME(1) = "A";
    c.GROUP_NAME(2) = "B";
    // Whole rows are cleared first because set_group writes components 1 to 3 only.
    for (std::size_t g = 1; g <= 2; ++g) c.GROUP_AMOUNT(g).fill(0.0);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
    c.RANGE_START = 0.001;
    c.RANGE_TOLERANCE = 0.001;
    c.RANGE_END = 0.998;
    SET_TEMPERATURE(static_cast<double>(r.TEMPERATURE));

    if (!square_diagram()) {
        // The first corner is repeated at the end so that edge 3 can take entries 3 and 4 like the
        // other edges.
        const std::array<std::array<double, 3>, 4> corner = {{{0.001, 0.998, 0.001},
                                                              {0.001, 0.001, 0.998},
                                                              {0.998, 0.001, 0.001},
                                                              {0.001, 0.998, 0.001}}};
        for (std::int32_t edge = 1; edge <= 3; ++edge) {
            set_group(1, corner[static_cast<std::size_t>(edge - 1)]);
            set_group(2, corner[static_cast<std::size_t>(edge)]);
            BTRAN(r.START_ENDS, r.START_PHASES, r.START_TIE_LINE_COUNT, edge);
        }
    } else {
        // Each row is the start and end point of a side on a 0 to 100 square, set 0.1 inside it.
        // Row order gives the side number passed to BTRAN.
        const std::array<std::array<float, 4>, 4> sides = {{{0.0f, 99.9f, 100.0f, 99.9f},
                                                            {99.9f, 0.0f, 99.9f, 100.0f},
                                                            {0.0f, 0.1f, 100.0f, 0.1f},
                                                            {0.1f, 0.0f, 0.1f, 100.0f}}};
        for (std::int32_t side = 1; side <= 4; ++side) {
            const std::array<float, 4>& s = sides[static_cast<std::size_t>(side - 1)];
            set_group(1, square_group(s[0], s[1]));
            set_group(2, square_group(s[2], s[3]));
            BTRAN(r.START_ENDS, r.START_PHASES, r.START_TIE_LINE_COUNT, side);
        }
    }
    // Only the amounts return to their values at entry; the groups and range stay as set here, and
    // the temperature is left at that of the section.
    for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, kept[static_cast<std::size_t>(i - 1)]);
    SET_TEMPERATURE(static_cast<double>(r.TEMPERATURE));
}

}  // namespace kv
