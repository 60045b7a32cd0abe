#include "mapping/surfaces/rotated_views.h"

#include <cmath>
#include <string>
#include <utility>

#include "frame/number_text.h"
#include "interface/system_state.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/graphics_input.h"
#include "plot/primitives.h"

namespace kv {

SURFACE_VIEW_TEXTS& surface_view_texts() {
    static SURFACE_VIEW_TEXTS texts;
    return texts;
}

namespace {

// (VALUE - LOW) / (HIGH - LOW), 0 for a range of no width.
double fraction_of(double value, double low, double high) {
    return high == low ? 0.0 : (value - low) / (high - low);
}

// The plot primitives take single precision.
void move_to(double u, double v) { POSITN(static_cast<float>(u), static_cast<float>(v)); }
void line_to(double u, double v) { JOIN(static_cast<float>(u), static_cast<float>(v)); }
void text_at(double u, double v, std::string_view text, std::int32_t n = -1) {
    PLOTCS(static_cast<float>(u), static_cast<float>(v), text, n);
}

// Pen moves, lines and texts at model points of a view, through its
// projection PROJECT(a, b, value, u, v).
template <class Project>
struct ViewPen {
    Project project;
    void move(double a, double b, double value) const {
        double u = 0.0, v = 0.0;
        project(a, b, value, u, v);
        move_to(u, v);
    }
    void line(double a, double b, double value) const {
        double u = 0.0, v = 0.0;
        project(a, b, value, u, v);
        line_to(u, v);
    }
    void text(double a, double b, double value, std::string_view text) const {
        double u = 0.0, v = 0.0;
        project(a, b, value, u, v);
        text_at(u, v, text);
    }
};
template <class Project>
ViewPen<Project> view_pen(Project project) {
    return {project};
}

// The number text of a tick: single precision, as the axes write it.
std::string number_text(double value) { return SGURTC(static_cast<float>(value)).trimmed_str(); }

/// Joules in a kilojoule: the box view titles its Gibbs energies in kJ/mol.
constexpr double JOULES_PER_KILOJOULE = 1000.0;

}  // namespace

void KALVOR_PRICONV(const double& X1, const double& X2, const double& Z, const double& ZMIN, const double& ZMAX,
                    const double& ANGLE, double& U, double& V) {
    // The triangle of side 1 about its centroid, turned, then sheared by its depth.
    const double b = 0.5 - X1 - 0.5 * X2;
    const double a = (X2 - 1.0 / 3.0) * std::cos(M_PI / 6.0);
    const double phi = ANGLE / 90.0 * (M_PI / 2.0);
    const double depth = b * std::sin(phi) + a * std::cos(phi);
    U = b * std::cos(phi) - a * std::sin(phi) + 0.1 * depth;
    V = 0.8 * depth + 1.5 * fraction_of(Z, ZMIN, ZMAX);
}

void KALVOR_XTGCONV(const double& X, const double& T, const double& TMIN, const double& TMAX, const double& VALUE,
                    const double& VMIN, const double& VMAX, double& U, double& V) {
    // The sine of 15 degrees is kept in single precision, as the view was drawn.
    constexpr double SIN15 = static_cast<double>(0.258819f);
    const double t = 1.4 * fraction_of(T, TMIN, TMAX);
    const double w = fraction_of(VALUE, VMIN, VMAX);
    U = 0.965926 * t + 0.866025 * X;
    V = SIN15 * (1.4 - t) + 0.5 * X + w;
}

TickSteps surface_tick_steps(double H, double F, bool FLOOR_NEGATIVE) {
    double h = H, f = F, decade = 1.0, scale = 1.0;
    for (int k = 0; k < 21; ++k) {
        if (h > 10.0) {
            h /= 10.0;
            decade *= 10.0;
        } else if (h < 1.0) {
            h *= 10.0;
            decade /= 10.0;
        }
        if (std::fabs(f) > 10.0) {
            f /= 10.0;
            scale *= 10.0;
        } else if (std::fabs(f) < 1.0) {
            f *= 10.0;
            scale /= 10.0;
        }
    }
    TickSteps t;
    const double ratio = H / decade;
    t.step = ratio < 3.0 ? 0.25 * decade : ratio < 6.0 ? 0.5 * decade : decade;
    if (FLOOR_NEGATIVE && f < 0.0) f -= 1.0;
    const double start = std::trunc(f) * scale;
    // A start off the step grid (a low end just below a power of ten gives
    // -0.005 for steps of 0.25) would put every tick at an odd value: the
    // start moves onto the grid the same way, toward zero or down.
    if (t.step > 0.0) {
        double q = start / t.step;
        const double whole = std::round(q);
        if (std::fabs(q - whole) < 1e-9) q = whole;
        t.start = (FLOOR_NEGATIVE ? std::floor(q) : std::trunc(q)) * t.step;
    } else {
        t.start = start;
    }
    return t;
}

void widen_empty_range(double& LOW, double& HIGH) {
    if (HIGH != LOW) return;
    LOW -= 0.5;
    HIGH += 0.5;
}

void KALVOR_TRPRAX(std::string_view TITLE, std::string_view LINE2, const double& ZMIN, const double& ZMAX,
                   const double& ANGLE, const double& /*UNUSED*/) {
    const SURFACE_VIEW_TEXTS& texts = surface_view_texts();
    double zmin = ZMIN, zmax = ZMAX;
    widen_empty_range(zmin, zmax);
    const double angle = ANGLE;
    const auto project = [&](double x1, double x2, double z, double& u, double& v) {
        KALVOR_PRICONV(x1, x2, z, zmin, zmax, angle, u, v);
    };
    const auto pen = view_pen(project);
    const auto move_at = [&](double x1, double x2, double z) { pen.move(x1, x2, z); };
    const auto line_at = [&](double x1, double x2, double z) { pen.line(x1, x2, z); };
    const auto text_on = [&](double x1, double x2, double z, std::string_view text) { pen.text(x1, x2, z, text); };

    PSPACE(0.072f, 1.128f, 0.05f, 0.95f);
    MAP(-1.584f, 1.584f, -0.46f, 2.404f);
    mod_graphics().HARDWARE_TEXT = 0;
    CLIPON(1);
    HRDLIN(1);
    CTRSIZ(0.45f);
    text_at(0.0, 2.35, TITLE);
    text_at(0.0, 2.2, LINE2);

    // The stamp box and its three lines.
    move_to(0.7, -0.07);
    line_to(0.7, -0.23);
    line_to(1.7, -0.23);
    line_to(1.7, -0.07);
    line_to(0.7, -0.07);
    CTRSIZ(0.2f);
    text_at(1.2, -0.12, texts.STAMP_LINES(1).view(), 35);
    // Long file names give up their leading folders to fit the box 0.7..1.7.
    text_at(1.2, -0.155, fitted_file_line(trim_right(texts.STAMP_LINES(2).view()), 0.96));
    text_at(1.2, -0.19, fitted_file_line(trim_right(texts.STAMP_LINES(3).view()), 0.96));

    // Floor, roof and the three vertical edges.
    CTRSIZ(0.35f);
    static constexpr double CORNERS[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};
    for (const double z : {zmin, zmax}) {
        move_at(CORNERS[0][0], CORNERS[0][1], z);
        for (const int c : {1, 2, 0}) line_at(CORNERS[c][0], CORNERS[c][1], z);
    }
    for (const auto& c : CORNERS) {
        move_at(c[0], c[1], zmax);
        line_at(c[0], c[1], zmin);
    }

    // Corner names, composition ticks and their numbers, on the roof.
    static constexpr double NAME_AT[3][2] = {{1.1, -0.05}, {-0.05, 1.1}, {-0.05, -0.05}};
    for (int c = 0; c < 3; ++c)
        text_on(NAME_AT[c][0], NAME_AT[c][1], zmax, "|I" + texts.CORNER_NAMES(static_cast<std::size_t>(c) + 1).trimmed_str());
    for (int k = 1; k <= 4; ++k) {
        const double t = 0.2 * k;
        move_at(t, 0.0, zmax);  // corner 3 to corner 1
        line_at(t, -0.05, zmax);
        move_at(1.0 - t, t, zmax);  // corner 1 to corner 2
        line_at(1.05 - t, t, zmax);
        move_at(0.0, 1.0 - t, zmax);  // corner 3 to corner 2
        line_at(-0.05, 1.05 - t, zmax);
    }
    static constexpr const char* FRACTIONS[4] = {"|I.2", "|I.4", "|I.6", "|I.8"};
    for (int k = 1; k <= 4; ++k) {
        const double t = 0.2 * k;
        const char* label = FRACTIONS[k - 1];
        text_on(-0.1, 1.1 - t, zmax, label);  // the fraction of corner 3 along x1 = 0
        text_on(t, -0.1, zmax, label);        // of corner 1 along x2 = 0
        text_on(1.1 - t, t, zmax, label);     // of corner 2 along x1 + x2 = 1
    }

    // The value axis stands at the leftmost corner (the earlier of a tie).
    int axis = 0;
    double left = 0.0;
    for (int c = 0; c < 3; ++c) {
        double u = 0.0, v = 0.0;
        project(CORNERS[c][0], CORNERS[c][1], zmin, u, v);
        if (c == 0 || u < left) {
            axis = c;
            left = u;
        }
    }
    static constexpr double TICK_END[3][2] = {{1.05, 0.0}, {-0.05, 1.05}, {0.0, -0.05}};
    const double width = zmax - zmin;
    const TickSteps ticks = surface_tick_steps(width, zmin);
    CTRSIZ(0.35f);
    for (int j = -25; j <= 25; ++j) {
        const double value = ticks.start + ticks.step * j;
        if (!(value > zmin && value < zmin + 0.9 * width)) continue;
        move_at(CORNERS[axis][0], CORNERS[axis][1], value);
        double u = 0.0, v = 0.0;
        project(TICK_END[axis][0], TICK_END[axis][1], value, u, v);
        line_to(u, v);
        text_at(u - 0.02, v, "|J" + number_text(value));
    }

    // The value-axis title and its upward arrow, in plot user coordinates.
    CTRSIZ(0.4f);
    double u = 0.0, v = 0.0;
    project(CORNERS[axis][0], CORNERS[axis][1], zmin + 0.45 * width, u, v);
    text_at(u - 0.5, v, texts.VALUE_AXIS_TITLE.trimmed());
    move_to(u - 0.5, v + 0.1);
    line_to(u - 0.5, v + 0.4);
    line_to(u - 0.48, v + 0.36);
    move_to(u - 0.5, v + 0.4);
    line_to(u - 0.52, v + 0.36);
    HRDLIN(1);
}

void KALVOR_XTGAXIS(const double& /*UNUSED1*/, const double& TMIN, const double& TMAX, const double& /*UNUSED4*/,
                    const double& VMIN, const double& VMAX, const double& PMIN, const double& PMAX,
                    const std::int32_t& AXIS_MODE, const std::int32_t& VOLUME_SWITCH) {
    double tmin = TMIN, tmax = TMAX, vmin = VMIN, vmax = VMAX, pmin = PMIN, pmax = PMAX;
    widen_empty_range(tmin, tmax);
    widen_empty_range(vmin, vmax);
    widen_empty_range(pmin, pmax);
    const double dt = tmax - tmin, dv = vmax - vmin;
    const auto project = [&](double x, double t, double value, double& u, double& v) {
        KALVOR_XTGCONV(x, t, tmin, tmax, value, vmin, vmax, u, v);
    };
    const auto pen = view_pen(project);
    const auto move_at = [&](double x, double t, double value) { pen.move(x, t, value); };
    const auto line_at = [&](double x, double t, double value) { pen.line(x, t, value); };

    // Floor and the four vertical edges.
    move_at(0.0, tmin, vmin);
    line_at(0.0, tmax, vmin);
    line_at(1.0, tmax, vmin);
    line_at(1.0, tmin, vmin);
    line_at(0.0, tmin, vmin);
    for (const auto& [x, t] : {std::pair{0.0, tmin}, std::pair{0.0, tmax}, std::pair{1.0, tmax}, std::pair{1.0, tmin}}) {
        move_at(x, t, vmin);
        line_at(x, t, vmax);
    }
    mod_graphics().HARDWARE_TEXT = 0;
    CLIPON(1);
    CTRSIZ(0.5f);

    // The second axis along the back edge at Tmax.
    // A tick of the second axis at X from the back edge outwards; its end.
    const auto tick_at = [&](double x, double& u, double& v) {
        move_at(x, tmax, vmin);
        project(x, tmax + dt / 40.0, vmin, u, v);
        line_to(u, v);
    };
    double u = 0.0, v = 0.0;
    if (AXIS_MODE == BOX_COMPOSITION) {
        static constexpr const char* FRACTIONS[4] = {" .2 ", " .4 ", " .6 ", " .8 "};
        for (int k = 0; k <= 5; ++k) {
            const std::string label = k == 0   ? " " + INIT_COMPONENT_NAME(1).trimmed_str()
                                      : k == 5 ? " " + INIT_COMPONENT_NAME(2).trimmed_str()
                                               : std::string(FRACTIONS[k - 1]);
            tick_at(0.2 * k, u, v);
            text_at(u, v - 0.02, label, static_cast<std::int32_t>(label.size()));
        }
    } else {
        const bool log_axis = AXIS_MODE == BOX_LOG_PRESSURE;
        const double a = log_axis ? pmin - LOG10_ATMOSPHERE : pmin / 101325.0;
        const double b = log_axis ? pmax - LOG10_ATMOSPHERE : pmax / 101325.0;
        const TickSteps ticks = surface_tick_steps(b - a, a);
        for (int j = -1; j <= 50; ++j) {
            const double c = ticks.start + ticks.step * j;
            const double w = log_axis ? c + LOG10_ATMOSPHERE : 101325.0 * c;
            if (!(w > pmin && w < pmax)) continue;
            const double x = (w - pmin) / (pmax - pmin);
            tick_at(x, u, v);
            project(x - 0.02, tmax + dt / 20.0, vmin, u, v);
            text_at(u, v, number_text(c));
        }
    }
    // Its arrow and title.
    move_at(0.6, tmax + dt / 7.0, vmin);
    line_at(0.56, tmax + 11.0 * dt / 70.0, vmin);
    move_at(0.56, tmax + 9.0 * dt / 70.0, vmin);
    line_at(0.6, tmax + dt / 7.0, vmin);
    line_at(0.4, tmax + dt / 7.0, vmin);
    project(0.43, tmax + dt / 5.0, vmin, u, v);
    text_at(u, v - 0.02, AXIS_MODE == BOX_COMPOSITION    ? "x|7" + INIT_COMPONENT_NAME(2).trimmed_str() + "|8"
                         : AXIS_MODE == BOX_LOG_PRESSURE ? std::string("log|710|8 P/atm")
                                                         : std::string("P/atm"));

    // The value axis on the front left edge; volumes show no negative number.
    // The Gibbs energies are drawn in J/mol and titled in kJ/mol: their
    // numbers are written in kJ/mol, so that the title and the numbers agree.
    {
        const TickSteps ticks = surface_tick_steps(dv, vmin, true);
        const double shown = VOLUME_SWITCH != 0 ? 1.0 : 1.0 / JOULES_PER_KILOJOULE;
        for (int k = -1; k <= 50; ++k) {
            const double value = ticks.start + ticks.step * k;
            if (!(value > vmin && value < vmax)) continue;
            const std::string text = ("|J" + number_text(value * shown)).substr(0, 20);
            if (VOLUME_SWITCH != 0 && text.size() > 2 && text[2] == '-') continue;
            move_at(0.0, tmin, value);
            project(0.0, tmin - dt / 40.0, value, u, v);
            line_to(u, v);
            text_at(u - 0.02, v, text);
        }
        move_at(0.0, tmin, vmax + 0.05 * dv);
        line_at(0.0, tmin, vmax + 0.25 * dv);
        line_at(0.0, tmin - dt / 90.0, vmax + 0.2 * dv);
        move_at(0.0, tmin + dt / 90.0, vmax + 0.2 * dv);
        line_at(0.0, tmin, vmax + 0.25 * dv);
        project(0.0, tmin - dt / 100.0, vmax + 0.12 * dv, u, v);
        text_at(u, v, VOLUME_SWITCH != 0 ? "|JV/m|53|6" : "|JG/kJmol|5-1|6");
    }

    // The temperature axis along the front edge at x = 0.
    {
        const TickSteps ticks = surface_tick_steps(dt, tmin);
        for (int m = -1; m <= 50; ++m) {
            const double t = ticks.start + ticks.step * m;
            if (!(t > tmin && t < tmax)) continue;
            move_at(0.0, t, vmin);
            project(-0.04, t, vmin, u, v);
            line_to(u, v);
            text_at(u, v - 0.05, "|J" + number_text(t));
        }
        move_at(-0.27, tmin + 0.45 * dt, vmin);
        line_at(-0.27, tmin + 0.6 * dt, vmin);
        line_at(-0.29, tmin + 0.57 * dt, vmin);
        move_at(-0.25, tmin + 0.57 * dt, vmin);
        line_at(-0.27, tmin + 0.6 * dt, vmin);
        project(-0.27, tmin + 0.37 * dt, vmin, u, v);
        text_at(u, v - 0.025, "T/K");
    }
}

bool turn_view_by_key(double STEP, double& ANGLE) {
    float x = 0.0f, y = 0.0f;
    char key = ' ';
    CURSOR(x, y, key);
    if (key == 'A' || key == 'a') return false;
    if (key == 'L' || key == 'l') ANGLE -= STEP;
    else if (key == 'R' || key == 'r' || key == 'F' || key == 'f') ANGLE += STEP;
    return true;
}

}  // namespace kv
