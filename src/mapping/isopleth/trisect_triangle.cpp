/*
 * Checks the settings of a triangular section and then draws its empty page. The step count and
 * the three corner groups are read first, and a bad one leaves through refused before anything is
 * drawn or the mapping state is changed. After that the composition step, the mass flag and the
 * corner compositions are set up, and the frame, stamps and composition box are drawn from them.
 */
#include "mapping/isopleth/trisect_triangle.h"

#include <algorithm>
#include <array>
#include <string>

#include "frame/fixed_text.h"
#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/device_state.h"
#include "plot/primitives.h"
#include "plot/plot_text.h"

namespace kv {

namespace {

// The order lower left, top, lower right is shared by names, group, corner and the rows of
// amounts, so it must change in all of them together.
constexpr const char* CORNER_VARIABLES[3] = {"GROUP_LOWER_LEFT", "GROUP_TOP", "GROUP_LOWER_RIGHT"};

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// For an application other than 20 the liquidus flag is tested first and so wins when both flags
// are set.
std::string application_line(int app) {
    if (app == 20) return "Application - 20 - new_trisect";
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    if (is_true(s.L)) return "Application - 31 - Liquidus";
    if (is_true(s.S)) return "Application - 31 - Solidus";
    return "Application - 31 - Liquidus-misc";
}

int refused(std::int32_t& status) {
    report_setup_failure();
    return status = 1;
}

}  // namespace

void NEWTRISECT_TRIANGLE(const std::int32_t& APP, const float& START, const float& END, const float& STEP,
                         std::int32_t& STATUS) {
    STATUS = 0;
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // 1. A number of steps that gives no step stops the section here.
    std::int32_t steps = 0;
    if (!user_variable_integer("NUMBER_OF_STEPS", steps) || steps < 1) {
        refused(STATUS);
        return;
    }
    // 4. The corner groups by name; one missing stops the section too.
    std::array<FText<20>, 3> names;
    std::array<int, 3> group{};
    for (std::size_t k = 0; k < 3; ++k) {
        names[k] = GETCHR(CORNER_VARIABLES[k]).sub(1, 20);
        group[k] = COMPOSITION_GROUP_NO(names[k].view());
        if (group[k] == 0) {
            refused(STATUS);
            return;
        }
    }
    // Reached with steps at least 1, so the division is defined; 50 steps give a dx of 0.02.
    m.dx = 1.0 / static_cast<double>(steps);
    boundary_set_store().STORE_BOUNDARY_COMPOSITIONS = KV_FALSE;
    // 2, 3.
    const FText<12> word = section_title_word(APP);
    // An undefined system mass selects 0, and the same flag goes to the device state and to the
    // composition box.
    const std::int32_t mass = is_true(UNDEFINED(MASS_OF_SYSTEM())) ? 0 : 1;
    device_state().TRIANGLE_MASS_UNITS = mass;
    // 5. The components of the box: every one whose class is not 0.
    const int n = std::clamp(INIT_NO_OF_COMPONENTS(), 0, TRIANGLE_MAX_COMPONENTS);
    TriangleComponentNames components;
    TriangleCornerAmounts amounts;
    // A component of class 0 is skipped without closing the gap: the others keep their own index
    // i, in components as well as in amounts.
    for (int i = 1; i <= n; ++i) {
        if (INIT_COMPONENT_CLASS(i) == 0) continue;
        components(u(i)) = INIT_COMPONENT_NAME(i).view().substr(0, 20);
        for (int k = 1; k <= 3; ++k) amounts(u(k), u(i)) = static_cast<float>(GROUP_COMPOSITION(group[u(k - 1)], i));
    }
    // These are views into names, which therefore has to outlive the drawing calls below.
    const std::array<std::string_view, 3> corner = {names[0].view(), names[1].view(), names[2].view()};
    // 6, 7.
    KALVOR_DRTRIN4(word.view(), corner, static_cast<float>(TEMPERATURE()), static_cast<float>(PRESSURE()), START, END,
                   STEP);
    CTRSIZ(0.25f);
    CLIPON(1);
    PLOTCS(12.0f, 93.0f, application_line(APP));
    // 8, 9.
    FText<260> file;
    TRISECT_FILE_NAME(file);
    std::array<FText<260>, 3> stamps;
    KALVOR_TIMDATCALC(stamps, 0.0f, file.view(), m.date_stamp, m.time_stamp);
    // 10.
    KALVOR_COMPBOX(n, mass, corner, components, amounts);
    // 11.
    EMTBUF();
    // The map gives nearly equal scales on both axes: 1.2 / 130 is about 0.0092 and 0.93 / 100 is
    // 0.0093 per unit.
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
    CTRSIZ(0.3f);
}

}  // namespace kv
