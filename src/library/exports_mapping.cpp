// Exports of the isopleth and triangular-section mapper's stepping routines.
#include "library/export_boundary.h"
#include "library/section_definition.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/point_phases.h"

using namespace kv;

extern "C" {

void newisosetup(int32_t* ierr) {
    guarded_void("newisosetup", [&] {
        std::int32_t e = 0;
        NEWISOSETUP(e);
        if (ierr) *ierr = e;
    });
}

void newisophases1(int32_t* status) {
    guarded_void("newisophases1", [&] {
        std::int32_t s = 0;
        NEWISOPHASES1(s);
        if (status) *status = s;
    });
}

void newisophases2(void) { guarded_void("newisophases2", [] { NEWISOPHASES2(); }); }

void newisofirstpoint(const int32_t* i, const int32_t* k, const int32_t* mode, int32_t* status, float* x, float* y,
                      int32_t* izout) {
    guarded_void("newisofirstpoint", [&] {
        std::int32_t s = 0, iz = 0;
        float px = 0.0f, py = 0.0f;
        NEWISOFIRSTPOINT(index_in(i), index_in(k), mode_in(mode), s, px, py, iz);
        if (status) *status = s;
        if (x) *x = px;
        if (y) *y = py;
        if (izout) *izout = iz;
    });
}

void newiso_uservar(int32_t* xaxis, int32_t* yaxis, int32_t* steptype, int32_t* shapetype, int32_t* ierr) {
    guarded_void("newiso_uservar", [&] {
        if (xaxis && yaxis && steptype && shapetype && ierr) NEWISO_USERVAR(*xaxis, *yaxis, *steptype, *shapetype, *ierr);
    });
}

}  // extern "C"
