// Exports of the isopleth and triangular-section mapper's stepping routines.
#include <string>

#include "frame/error_store.h"
#include "library/export_boundary.h"
#include "library/section_definition.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/edge_scan.h"
#include "mapping/isopleth/extra_points.h"
#include "mapping/isopleth/line_starts.h"
#include "mapping/isopleth/interior_starts.h"
#include "mapping/isopleth/isopleth_setup.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/point_iterators.h"
#include "mapping/isopleth/point_phases.h"
#include "mapping/isopleth/stick_extension.h"

using namespace kv;

extern "C" {

void newisosetup(int32_t* ierr) {
    guarded_void("newisosetup", [&] {
        std::int32_t e = 0;
        NEWISOSETUP(e);
        if (ierr) *ierr = e;
    });
}

namespace {

using SectionSetUp = bool (*)();

void section_setup_export(const char* name, SectionSetUp setup) {
    guarded_void(name, [&] {
        if (!setup()) SET_ERROR(SECTION_SETUP_REFUSED, std::string(name) + ": the number of group steps is not above 0");
    });
}

}  // namespace

void newisosetup_x_t(void) { section_setup_export("newisosetup_x_t", NEWISOSETUP_X_T); }

void newtrisect_setup(void) { section_setup_export("newtrisect_setup", NEWTRISECT_SETUP); }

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

void newisoedges(int32_t* nfound, int32_t* side) {
    guarded_void("newisoedges", [&] {
        std::int32_t n = 0, s = side ? *side : 0;
        NEWISOEDGES(n, s);
        if (nfound) *nfound = n;
        if (side) *side = s;
    });
}

namespace {

using NextPointStep = void (*)(int, int, int, std::int32_t&, float&, float&, std::int32_t&);

void next_point_export(const char* name, NextPointStep step, const int32_t* mode, int32_t* status, float* x, float* y,
                       int32_t* ierr) {
    guarded_void(name, [&] {
        std::int32_t s = 0, e = 0;
        float px = x ? *x : 0.0f, py = y ? *y : 0.0f;
        step(0, 0, mode_in(mode), s, px, py, e);
        if (status) *status = s;
        if (x) *x = px;
        if (y) *y = py;
        if (ierr) *ierr = e;
    });
}

}  // namespace

void newisonextpoint(const int32_t* /*i1*/, const int32_t* /*i2*/, const int32_t* mode, int32_t* status, float* x,
                     float* y, int32_t* ierr) {
    next_point_export("newisonextpoint", NEWISONEXTPOINT, mode, status, x, y, ierr);
}

void newisonextpoint3(const int32_t* /*i1*/, const int32_t* /*i2*/, const int32_t* mode, int32_t* status, float* x,
                      float* y, int32_t* ierr) {
    next_point_export("newisonextpoint3", NEWISONEXTPOINT3, mode, status, x, y, ierr);
}

void newnewisopart6(const int32_t* /*i1*/, int32_t* status, int32_t* ist, int32_t* j) {
    guarded_void("newnewisopart6", [&] {
        std::int32_t st = 0, i = 0, k = 0;
        NEWNEWISOPART6(0, st, i, k);
        if (status) *status = st;
        if (ist) *ist = i;
        if (j) *j = k;
    });
}

void newnewisopart63(const int32_t* /*i1*/, const int32_t* /*i2*/, int32_t* status, int32_t* ist, int32_t* j) {
    guarded_void("newnewisopart63", [&] {
        std::int32_t st = 0, i = 0, k = 0;
        NEWNEWISOPART63(0, 0, st, i, k);
        if (status) *status = st;
        if (ist) *ist = i;
        if (j) *j = k;
    });
}

void newisoextrappoints(const int32_t* entryextra, int32_t* exitextra, float* x, float* y) {
    guarded_void("newisoextrappoints", [&] {
        std::int32_t e = 0;
        float px = x ? *x : 0.0f, py = y ? *y : 0.0f;
        NEWISOEXTRAPPOINTS(entryextra ? *entryextra : 0, e, px, py);
        if (exitextra) *exitextra = e;
        if (x) *x = px;
        if (y) *y = py;
    });
}

namespace {

using StickRoutine = void (*)(int, std::int32_t&);

void sticks_export(const char* name, StickRoutine sticks, int32_t* found) {
    guarded_void(name, [&] {
        std::int32_t f = 0;
        sticks(0, f);
        if (found) *found = f;
    });
}

}  // namespace

void newisosticks3(const int32_t* /*i1*/, int32_t* found) { sticks_export("newisosticks3", NEWISOSTICKS3, found); }

void newisosticks2(const int32_t* /*i1*/, int32_t* added) { sticks_export("newisosticks2", NEWISOSTICKS2, added); }

void newisosticks4(const int32_t* /*i1*/, int32_t* added) { sticks_export("newisosticks4", NEWISOSTICKS4, added); }

namespace {

bool logical_in(const int32_t* p) { return p != nullptr && (*p & 1) != 0; }

void walk_out(bool more, const WalkPoint& p, float* x, float* y, int32_t* more_out, int32_t* line, int32_t* phase,
              int32_t* curve) {
    if (more_out) *more_out = more ? KV_TRUE : KV_FALSE;
    if (!more) return;
    if (x) *x = p.x;
    if (y) *y = p.y;
    if (line) *line = p.line;
    if (phase) *phase = p.phase;
    if (curve) *curve = p.curve;
}

}  // namespace

void newisospitout(const int32_t* status, const int32_t* restart, float* x, float* y, int32_t* more, int32_t* first,
                   int32_t* line, int32_t* phase, int32_t* curve) {
    guarded_void("newisospitout", [&] {
        LOGICAL f = logical_in(first) ? KV_TRUE : KV_FALSE;
        WalkPoint p;
        const bool m = NEWISOSPITOUT(status ? *status : 0, logical_in(restart), f, p);
        if (first) *first = f;
        walk_out(m, p, x, y, more, line, phase, curve);
    });
}

void newisospitoutsticks2(int32_t* first, float* x, float* y, int32_t* more, int32_t* line, int32_t* phase,
                          int32_t* curve) {
    guarded_void("newisospitoutsticks2", [&] {
        LOGICAL f = logical_in(first) ? KV_TRUE : KV_FALSE;
        WalkPoint p;
        const bool m = NEWISOSPITOUTSTICKS2(f, p);
        if (first) *first = f;
        walk_out(m, p, x, y, more, line, phase, curve);
    });
}

void newisorestartpoint(int32_t* status, float* x, float* y) {
    guarded_void("newisorestartpoint", [&] {
        std::int32_t s = 0;
        float px = x ? *x : 0.0f, py = y ? *y : 0.0f;
        NEWISORESTARTPOINT(s, px, py);
        if (status) *status = s;
        if (x) *x = px;
        if (y) *y = py;
    });
}

void newisonextline(void) {}

void givejpoint(int32_t* jpoint) {
    guarded_void("givejpoint", [&] {
        if (jpoint) *jpoint = GIVEJPOINT();
    });
}

void newiso_uservar(int32_t* xaxis, int32_t* yaxis, int32_t* steptype, int32_t* shapetype, int32_t* ierr) {
    guarded_void("newiso_uservar", [&] {
        if (xaxis && yaxis && steptype && shapetype && ierr) NEWISO_USERVAR(*xaxis, *yaxis, *steptype, *shapetype, *ierr);
    });
}

}  // extern "C"
