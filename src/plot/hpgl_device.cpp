// HPGL output (code 1): on the screen unit as a screen device, on the plot
// file as hard copy. One device unit is 8000 plotter units (the device area
// is 10400 x 8000). A page starts with "IN;SP1;" at its first drawing and
// ends with "PU;SP0;PG;" at FRAME. Line style n selects HPGL line type
// n - 1 (style 1 the solid line, "LT;"). Text is lettered in strokes.
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"
#include "plot/plot_file.h"

namespace kv::device_detail {
namespace {

constexpr double PLOTTER_UNITS = 8000.0;

PLOT_OUTPUT_STATE::Hpgl& out(int target) { return plot_output_state().hpgl[target]; }

void emit(int target, std::string_view line) {
    if (target == 0) {
        unit_write_line(command_state().SCREEN_UNIT, line);
    } else {
        write_plot_record(line);
    }
}

bool usable(int target) { return target == 0 || device_state().PLOT_UNIT > 0; }

std::string style_command(int style) { return style <= 1 ? "LT;" : "LT" + std::to_string(style - 1) + ";"; }

void begin(int target) {
    PLOT_OUTPUT_STATE::Hpgl& h = out(target);
    if (h.page_open) return;
    h.page_open = true;
    h.has_point = false;
    emit(target, "IN;SP1;" + style_command(mod_graphics().LINE_STYLE));
}

std::string point(PlotPoint p) {
    return std::to_string(std::lround(p.x * PLOTTER_UNITS)) + "," + std::to_string(std::lround(p.y * PLOTTER_UNITS));
}

}  // namespace

void hpgl_move(int target, PlotPoint p) {
    if (!usable(target)) return;
    begin(target);
    emit(target, "PU" + point(p) + ";");
    out(target).has_point = true;
    out(target).last = p;
}

void hpgl_line(int target, PlotPoint a, PlotPoint b) {
    if (!usable(target)) return;
    begin(target);
    PLOT_OUTPUT_STATE::Hpgl& h = out(target);
    std::string line;
    if (!h.has_point || h.last.x != a.x || h.last.y != a.y) line = "PU" + point(a) + ";";
    emit(target, line + "PD" + point(b) + ";");
    h.has_point = true;
    h.last = b;
}

void hpgl_style(int target, int style) {
    if (!usable(target) || !out(target).page_open) return;
    emit(target, style_command(style));
}

void hpgl_end_page(int target) {
    PLOT_OUTPUT_STATE::Hpgl& h = out(target);
    if (!h.page_open) return;
    if (usable(target)) emit(target, "PU;SP0;PG;");
    h = PLOT_OUTPUT_STATE::Hpgl{};
}

}  // namespace kv::device_detail
