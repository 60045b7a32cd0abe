#include "library/section_definition.h"

#include <cmath>

#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "interface/system_totals.h"

namespace kv {

namespace {

/// The whole-number part of V (held inside the 4-byte range).
std::int32_t whole(double v) { return static_cast<std::int32_t>(std::trunc(std::fmax(-2147483648.0, std::fmin(v, 2147483647.0)))); }

/// Axis code of variable NAME into CODE; false when the variable is absent
/// or a text (CODE untouched) or the code lies outside 0..4.
bool axis(const char* name, std::int32_t& code) {
    const double v = GETNUM(name);
    if (is_true(UNDEFINED(v))) return false;
    code = whole(v);
    return code >= 0 && code <= 4;
}

}  // namespace

void NEWISO_USERVAR(std::int32_t& XAXIS, std::int32_t& YAXIS, std::int32_t& STEPTYPE, std::int32_t& SHAPETYPE,
                    std::int32_t& IERR) {
    IERR = 0;
    if (!axis("XAXIS", XAXIS) || !axis("YAXIS", YAXIS)) {
        IERR = 1;
        return;
    }
    STEPTYPE = whole(GETNUM("STEPTYPE"));
    if (STEPTYPE == 1 && !is_true(UNDEFINED(MASS_OF_SYSTEM()))) {
        IERR = 1;
        return;
    }
    SHAPETYPE = whole(GETNUM("SHAPETYPE"));
    if (SHAPETYPE != 0 && SHAPETYPE != 1) IERR = 1;
}

}  // namespace kv
