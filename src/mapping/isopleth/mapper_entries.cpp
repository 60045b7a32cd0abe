/*
 * Copies stored conditions into the one shared mapping state, and wraps the appended-curves walk
 * for callers that keep its switches as integers and its point as two floats.
 */
#include "mapping/isopleth/mapper_entries.h"

#include <algorithm>

#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_iterators.h"

namespace kv {

void NEWISO_SETUP1(int XTYPE, int YTYPE, int MASSMODE, int TRISECT) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.axis_type(1) = XTYPE;
    m.axis_type(2) = YTYPE;
    const bool mass_set = !is_true(UNDEFINED(MASS_OF_SYSTEM()));
    m.system_mass_set = to_logical(mass_set);
    // Other modes keep this inverse: with a mass set, MASSMODE 0 gives false where 3 gives true.
    bool mass_axes = !mass_set;
    if (MASSMODE == 1) mass_axes = false;
    else if (MASSMODE == 2) mass_axes = true;
    else if (MASSMODE == 3) mass_axes = mass_set;
    m.mass_units = to_logical(mass_axes);
    m.triangle_shape = TRISECT;
    m.corner_cut = KV_FALSE;
    m.x_low = 0.0, m.x_high = 1.0;
    // Every y axis kind but composition takes the pressure range.
    if (YTYPE == AXIS_COMPOSITION) m.y_low = 0.0, m.y_high = 1.0;
    else m.y_low = PRESSURE_RANGE_START(), m.y_high = PRESSURE_RANGE_END();
    // The clamp keeps the index within the corner arrays; entries past n keep their earlier
    // values.
    const int n = std::clamp(INIT_NO_OF_COMPONENTS(), 0, ISOPLETH_MAPPING::MAX_COMPONENTS);
    for (int i = 1; i <= n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        m.corner_lower_left(ui) = GROUP_COMPOSITION_START(i);
        m.corner_lower_right(ui) = GROUP_COMPOSITION_END(i);
    }
}

void NEWISOSPITOUTSTICKS(std::int32_t& FIRST, float& X, float& Y, std::int32_t& MORE) {
    LOGICAL first = to_logical(FIRST != 0);
    WalkPoint p;
    // Preloaded so that a walk that yields no point hands X and Y back unchanged.
    p.x = X, p.y = Y;
    MORE = NEWISOSPITOUTSTICKS2(first, p) ? 1 : 0;
    // Cleared even when no point came, so a new walk needs FIRST set again.
    FIRST = 0;
    X = p.x, Y = p.y;
}

void NEWISOMORELINES() {}
void NEWISONODECHECK() {}
void NEWISORESTART1() {}
void NEWISORESTART2() {}
void NEWISORESTART3() {}
void READ_WHICH_III() {}

}  // namespace kv
