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
        if (!output_ok(ierr)) return;
        std::int32_t e = 0;
        NEWISOSETUP(e);
        *ierr = e;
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
        if (!output_ok(status)) return;
        std::int32_t s = 0;
        NEWISOPHASES1(s);
        *status = s;
    });
}

void newisophases2(void) { guarded_void("newisophases2", [] { NEWISOPHASES2(); }); }

void newisofirstpoint(const int32_t* i, const int32_t* k, const int32_t* mode, int32_t* status, float* x, float* y,
                      int32_t* izout) {
    guarded_void("newisofirstpoint", [&] {
        const std::int32_t entry = index_in(i), point = index_in(k), m = mode_in(mode);
        if (!(output_ok(status) & output_ok(x) & output_ok(y) & output_ok(izout))) return;
        std::int32_t s = 0, iz = 0;
        float px = 0.0f, py = 0.0f;
        NEWISOFIRSTPOINT(entry, point, m, s, px, py, iz);
        *status = s;
        *x = px;
        *y = py;
        *izout = iz;
    });
}

void newisoedges(int32_t* nfound, int32_t* side) {
    guarded_void("newisoedges", [&] {
        if (!(output_ok(nfound) & output_ok(side))) return;
        const auto given = int_in(side);
        if (!given) return;
        std::int32_t n = 0, s = *given;
        NEWISOEDGES(n, s);
        *nfound = n;
        *side = s;
    });
}

namespace {

using NextPointStep = void (*)(int, int, int, std::int32_t&, float&, float&, std::int32_t&);

void next_point_export(const char* name, NextPointStep step, const int32_t* i1, const int32_t* i2,
                       const int32_t* mode, int32_t* status, float* x, float* y, int32_t* ierr) {
    guarded_void(name, [&] {
        // The line numbers are not read by the step, but are checked as any argument.
        index_in(i1), index_in(i2);
        const std::int32_t m = mode_in(mode);
        if (!(output_ok(status) & output_ok(x) & output_ok(y) & output_ok(ierr))) return;
        std::int32_t s = 0, e = 0;
        float px = *x, py = *y;
        step(0, 0, m, s, px, py, e);
        *status = s;
        *x = px;
        *y = py;
        *ierr = e;
    });
}

}  // namespace

void newisonextpoint(const int32_t* i1, const int32_t* i2, const int32_t* mode, int32_t* status, float* x, float* y,
                     int32_t* ierr) {
    next_point_export("newisonextpoint", NEWISONEXTPOINT, i1, i2, mode, status, x, y, ierr);
}

void newisonextpoint3(const int32_t* i1, const int32_t* i2, const int32_t* mode, int32_t* status, float* x, float* y,
                      int32_t* ierr) {
    next_point_export("newisonextpoint3", NEWISONEXTPOINT3, i1, i2, mode, status, x, y, ierr);
}

void newnewisopart6(const int32_t* i1, int32_t* status, int32_t* ist, int32_t* j) {
    guarded_void("newnewisopart6", [&] {
        index_in(i1);
        if (!(output_ok(status) & output_ok(ist) & output_ok(j))) return;
        std::int32_t st = 0, i = 0, k = 0;
        NEWNEWISOPART6(0, st, i, k);
        *status = st;
        *ist = i;
        *j = k;
    });
}

void newnewisopart63(const int32_t* i1, const int32_t* i2, int32_t* status, int32_t* ist, int32_t* j) {
    guarded_void("newnewisopart63", [&] {
        index_in(i1), index_in(i2);
        if (!(output_ok(status) & output_ok(ist) & output_ok(j))) return;
        std::int32_t st = 0, i = 0, k = 0;
        NEWNEWISOPART63(0, 0, st, i, k);
        *status = st;
        *ist = i;
        *j = k;
    });
}

void newisoextrappoints(const int32_t* entryextra, int32_t* exitextra, float* x, float* y) {
    guarded_void("newisoextrappoints", [&] {
        const auto entry = int_in(entryextra);
        if (!(output_ok(exitextra) & output_ok(x) & output_ok(y)) || !entry) return;
        std::int32_t e = 0;
        float px = *x, py = *y;
        NEWISOEXTRAPPOINTS(*entry, e, px, py);
        *exitextra = e;
        *x = px;
        *y = py;
    });
}

namespace {

using StickRoutine = void (*)(int, std::int32_t&);

void sticks_export(const char* name, StickRoutine sticks, const int32_t* i1, int32_t* found) {
    guarded_void(name, [&] {
        index_in(i1);
        if (!output_ok(found)) return;
        std::int32_t f = 0;
        sticks(0, f);
        *found = f;
    });
}

}  // namespace

void newisosticks3(const int32_t* i1, int32_t* found) { sticks_export("newisosticks3", NEWISOSTICKS3, i1, found); }

void newisosticks2(const int32_t* i1, int32_t* added) { sticks_export("newisosticks2", NEWISOSTICKS2, i1, added); }

void newisosticks4(const int32_t* i1, int32_t* added) { sticks_export("newisosticks4", NEWISOSTICKS4, i1, added); }

namespace {

bool logical_in(const int32_t* p) { return (inout_in(p, 0) & 1) != 0; }

void walk_out(bool more, const WalkPoint& p, float* x, float* y, int32_t* more_out, int32_t* line, int32_t* phase,
              int32_t* curve) {
    *more_out = more ? KV_TRUE : KV_FALSE;
    if (!more) return;
    *x = p.x;
    *y = p.y;
    *line = p.line;
    *phase = p.phase;
    *curve = p.curve;
}

/// The outputs of a walk are all there (each missing one recorded).
bool walk_outputs_ok(float* x, float* y, int32_t* more, int32_t* first, int32_t* line, int32_t* phase,
                     int32_t* curve) {
    return output_ok(x) & output_ok(y) & output_ok(more) & output_ok(first) & output_ok(line) & output_ok(phase) &
           output_ok(curve);
}

}  // namespace

void newisospitout(const int32_t* status, const int32_t* restart, float* x, float* y, int32_t* more, int32_t* first,
                   int32_t* line, int32_t* phase, int32_t* curve) {
    guarded_void("newisospitout", [&] {
        const auto s = int_in(status);
        const bool again = logical_in(restart);
        if (!walk_outputs_ok(x, y, more, first, line, phase, curve) || !s) return;
        LOGICAL f = logical_in(first) ? KV_TRUE : KV_FALSE;
        WalkPoint p;
        const bool m = NEWISOSPITOUT(*s, again, f, p);
        *first = f;
        walk_out(m, p, x, y, more, line, phase, curve);
    });
}

void newisospitoutsticks2(int32_t* first, float* x, float* y, int32_t* more, int32_t* line, int32_t* phase,
                          int32_t* curve) {
    guarded_void("newisospitoutsticks2", [&] {
        if (!walk_outputs_ok(x, y, more, first, line, phase, curve)) return;
        LOGICAL f = logical_in(first) ? KV_TRUE : KV_FALSE;
        WalkPoint p;
        const bool m = NEWISOSPITOUTSTICKS2(f, p);
        *first = f;
        walk_out(m, p, x, y, more, line, phase, curve);
    });
}

void newisorestartpoint(int32_t* status, float* x, float* y) {
    guarded_void("newisorestartpoint", [&] {
        if (!(output_ok(status) & output_ok(x) & output_ok(y))) return;
        std::int32_t s = 0;
        float px = *x, py = *y;
        NEWISORESTARTPOINT(s, px, py);
        *status = s;
        *x = px;
        *y = py;
    });
}

void newisonextline(void) {}

void givejpoint(int32_t* jpoint) {
    guarded_void("givejpoint", [&] {
        put(jpoint, GIVEJPOINT());
    });
}

void newiso_uservar(int32_t* xaxis, int32_t* yaxis, int32_t* steptype, int32_t* shapetype, int32_t* ierr) {
    guarded_void("newiso_uservar", [&] {
        if (output_ok(xaxis) & output_ok(yaxis) & output_ok(steptype) & output_ok(shapetype) & output_ok(ierr))
            NEWISO_USERVAR(*xaxis, *yaxis, *steptype, *shapetype, *ierr);
    });
}

}  // extern "C"
