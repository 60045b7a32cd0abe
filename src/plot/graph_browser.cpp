/*
 * Answers a browsing caller's questions about the graph held in the process-wide GRAPH_DATA store
 * and fills the caller's buffers with the curves of one plot. GPH_LOAD_FILE comes first, since the
 * queries read whatever the store holds at that moment. GPH_CREATE_PLOT passes its options to
 * KVGPH2 through the shared graph request and catches the finished curves in a temporarily
 * installed drawing step. Items are numbered from 1, and a number outside the lists gives blanks,
 * 0 or false rather than an error.
 */
#include "plot/graph_browser.h"

#include <algorithm>
#include <cstddef>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/units_dates.h"
#include "plot/graph_assembly.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_state.h"
#include "plot/graph_writer.h"
#include "plot/result_graph.h"

namespace kv {

namespace {

GRAPH_DATA& gd() { return graph_data(); }
// The stored count is clamped to the array size, so loops and range checks built on it stay inside
// the arrays; a negative count acts as none.
int points() { return std::clamp(gd().GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS); }
int phases() { return std::clamp(gd().GD_NPHASE, 0, GRAPH_DATA::MAX_PHASES); }
int species() { return std::clamp(gd().GD_NSPECIES, 0, GRAPH_DATA::MAX_SPECIES); }
/// A value the file defines: not its marker (the reader keeps no values for a
/// phase the file carries no block of).
bool defined(float v) { return v != gd().GD_MARKER; }
bool defined(double v) { return v != static_cast<double>(gd().GD_MARKER); }

// The plot being taken: where the caller's buffers are, and what came.
struct PlotTarget {
    double* x = nullptr;
    float* y = nullptr;
    GRAPH_PLOT plot;
    bool drawn = false;
};
// The drawing step takes no arguments, so the caller's buffers reach it through this one global;
// two plots must not be built at the same time.
PlotTarget g_target;

void take_plot(int curves) {
    const GRAPH_DATA& d = gd();
    g_target.plot.POINTS = points();
    g_target.plot.CURVES = curves;
    g_target.plot.ABSCISSA_TITLE = d.GD_ABSCISSA_TITLE;
    g_target.plot.ORDINATE_TITLE = graph_module_state().ORDINATE_TITLE;
    g_target.plot.GRAPH_TITLE = result_graph().PLOT_TITLE;
    // All 1125 entries are copied whatever the point count, so X needs room for 1125 values and Y
    // for 1500 x 1125.
    for (int p = 1; p <= GRAPH_PLOT_POINTS; ++p) g_target.x[p - 1] = d.GD_ABSCISSA(static_cast<std::size_t>(p));
    const GRAPH_SERIES& s = graph_series();
    // The matrix has a row for point 0, which is skipped here. Curve 3 at point 2 lies at v[2 *
    // 1500 + 2] = v[3002] and lands in y[1502].
    const double* from = s.v.data() + GRAPH_SERIES::MAX_CURVES;  // point 1, curve 1
    std::transform(from, from + static_cast<std::size_t>(GRAPH_PLOT_CURVES) * GRAPH_PLOT_POINTS, g_target.y,
                   [](double v) { return static_cast<float>(v); });
}

void take_drawn_plot() {
    g_target.drawn = true;
    take_plot(graph_curves().COUNT);
}

}  // namespace

int GPH_LOAD_FILE(std::string_view NAME) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    KVGPH1(NAME);
    // Success is judged by the point count, not by ERROR_CODE. A failed load leaves the count at 0
    // or below, which is why it is missing from the counts reset further down.
    if (gd().GD_NPOINT > 0) {
        cs.ERROR_CODE = 0;
        return 0;
    }
    // What the reader took in before it failed is no graph.
    GRAPH_DATA& d = gd();
    d.GD_NCOMP = d.GD_NPHASE = d.GD_NSPECIES = d.GD_NUSER = 0;
    // A load that gave no points but set no code still has to return something other than 0, hence
    // the fallback.
    const int code = cs.ERROR_CODE != 0 ? cs.ERROR_CODE : GRAPH_RECORD_BAD;
    SET_ERROR(code, cs.MESSAGE_LINE.trimmed_str() + " " + std::string(NAME));
    cs.ERROR_CODE = 0;
    return code;
}

int GPH_NUM_ITEMS(std::int32_t& COMPONENTS, std::int32_t& PHASES, std::int32_t& SPECIES) {
    COMPONENTS = std::clamp(gd().GD_NCOMP, 0, GRAPH_DATA::MAX_COMPONENTS);
    PHASES = phases();
    SPECIES = species();
    return COMPONENTS;
}

FText<20> GPH_ITEM_NAME(int LIST, int ITEM) {
    const GRAPH_DATA& d = gd();
    const auto i = static_cast<std::size_t>(ITEM);
    switch (LIST) {
    case 1: return ITEM >= 1 && ITEM <= std::min(d.GD_NCOMP, GRAPH_DATA::MAX_COMPONENTS) ? d.GD_COMP_NAME(i) : FText<20>();
    case 2: return ITEM >= 1 && ITEM <= phases() ? d.GD_PHASE_NAME(i) : FText<20>();
    case 3: return ITEM >= 1 && ITEM <= species() ? d.GD_SPECIES_NAME(i) : FText<20>();
    default: return FText<20>();
    }
}

int GPH_PHASE_NUM_FROM_SPECIES(int S) {
    return S >= 1 && S <= species() ? gd().GD_SPECIES_PHASE(static_cast<std::size_t>(S)) : 0;
}

LOGICAL GPH_SPECIES_STABLE(int S) {
    const GRAPH_DATA& d = gd();
    // A species whose flag is 0 is reported as not stable without looking at its values.
    if (S < 1 || S > species() || d.GD_SPECIES_FLAG(static_cast<std::size_t>(S)) == 0) return KV_FALSE;
    for (int p = 1; p <= points(); ++p)
        if (d.GD_SPECIES_VALUE(static_cast<std::size_t>(S), static_cast<std::size_t>(p), 1) > 0.0f) return KV_TRUE;
    return KV_FALSE;
}

void GET_GPH_PHASE_INFO(int P, std::int32_t& AMOUNT, std::int32_t& VOLUME) {
    AMOUNT = VOLUME = KV_FALSE;
    const GRAPH_DATA& d = gd();
    if (P < 1 || P > phases() || d.GD_PHASE_FLAG(static_cast<std::size_t>(P)) == 0) return;
    const auto pp = static_cast<std::size_t>(P);
    // The scan ends as soon as both answers are true; a phase with just one of them defined is
    // scanned to the last point.
    for (int p = 1; p <= points() && (AMOUNT == KV_FALSE || VOLUME == KV_FALSE); ++p) {
        if (defined(d.GD_PHASE_VALUE(pp, static_cast<std::size_t>(p), 2))) AMOUNT = KV_TRUE;
        if (defined(d.GD_PHASE_VALUE(pp, static_cast<std::size_t>(p), 4))) VOLUME = KV_TRUE;
    }
}

std::array<std::int32_t, 7> GET_GPH_INFO() {
    const GRAPH_DATA& d = gd();
    bool same = true, viscosity = false, volume = false, ph = false;
    const int np = points();
    for (int p = 1; p <= np; ++p) {
        const auto up = static_cast<std::size_t>(p);
        // The comparison is exact and starts from true, so a graph without points also counts as
        // having one abscissa value.
        if (d.GD_ABSCISSA(up) != d.GD_ABSCISSA(1)) same = false;
        if (defined(d.GD_SYS_VALUE(up, 5))) ph = true;
        // The pH is tested before this line because it counts without phases; system volume and
        // viscosity do not.
        if (phases() == 0) continue;
        if (defined(d.GD_SYS_VALUE(up, 4))) volume = true;
        for (int q = 1; q <= phases() && !viscosity; ++q)
            if (d.GD_PHASE_FLAG(static_cast<std::size_t>(q)) != 0 &&
                defined(d.GD_PHASE_VALUE(static_cast<std::size_t>(q), up, 5)))
                viscosity = true;
    }
    return {to_logical(same), d.GD_PRESSURE_AXIS, to_logical(viscosity), to_logical(volume), to_logical(ph),
            std::clamp(d.GD_NUSER, 0, GRAPH_DATA::MAX_USER), unit_settings().TEMPERATURE_UNIT};
}

void KV_SET_GPH_UNITS(int KIND, int VALUE) {
    UNIT_SETTINGS& u = unit_settings();
    switch (KIND) {
    case 1: u.ENERGY_UNIT = 1; break;
    case 2:
        if (VALUE >= 1 && VALUE <= 4) u.TEMPERATURE_UNIT = VALUE;
        break;
    // Pressure choice 2 is stored as unit 3, and KV_GET_GPH_UNITS turns it back into 2. Other
    // values leave the unit alone.
    case 3:
        if (VALUE == 1) u.PRESSURE_UNIT = 1;
        else if (VALUE == 2) u.PRESSURE_UNIT = 3;
        break;
    case 4:
        if (VALUE == 1 || VALUE == 2) u.AMOUNT_UNIT = graph_request().AMOUNT_BASIS() = VALUE;
        break;
    default: break;
    }
}

int KV_GET_GPH_UNITS(int KIND) {
    switch (KIND) {
    case 1: return 1;
    case 2: return unit_settings().TEMPERATURE_UNIT;
    case 3: return unit_settings().PRESSURE_UNIT == 1 ? 1 : 2;
    case 4: return graph_request().AMOUNT_BASIS() == 2 ? 2 : 1;
    default: return 0;
    }
}

FText<260> KV_GET_GPH_FILE_NAME() { return graph_writer_state().CURRENT_GRAPH_FILE; }

GRAPH_PLOT GPH_CREATE_PLOT(std::string_view FILE_NAME, const std::int32_t* OPTIONS, double* X, float* Y) {
    GRAPH_REQUEST& rq = graph_request();
    // This replaces the whole request, including field 13: OPTIONS[12] overrides an amount basis
    // set earlier through KV_SET_GPH_UNITS.
    for (int f = 1; f <= 20; ++f) rq.FIELDS(static_cast<std::size_t>(f)) = OPTIONS[f - 1];
    graph_request_committed();
    // The target must be in place before KVGPH2 runs, because the drawing step writes through its
    // pointers.
    g_target = PlotTarget{X, Y, GRAPH_PLOT{}, false};
    set_graph_drawing_step(take_drawn_plot);
    std::int32_t table = 0;
    KVGPH2(FILE_NAME, &graph_module_state().STACK_PHASES, table, 0);
    // Left installed, the step would copy a later plot into buffers that belong to a finished
    // call.
    set_graph_drawing_step(nullptr);
    // When the drawing step was not reached, the buffers and titles are still filled from the
    // current store, with a curve count of 0.
    if (!g_target.drawn) take_plot(0);
    // A refused plot therefore shows to the caller as CURVES 0, not as a pending error code.
    command_state().ERROR_CODE = 0;
    return g_target.plot;
}

}  // namespace kv
