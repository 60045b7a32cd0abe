// The plot primitives: the plot space inside the device area (x 0..1.3,
// y 0..1 device units), user coordinates mapped onto it, pen moves and
// clipped lines, line style and text settings. Each call acts on every
// device the codes of DEVICE_STATE select (plot_devices.h) and is recorded
// in the plot metafile while recording is on (metafile.h). Coordinates and
// sizes are single-precision reals.
#pragma once

#include <cstdint>
#include <string_view>

#include "plot/stroke_font.h"

namespace kv {

/// Starts a diagram: writes out the pending Tektronix line (EMTBUF), writes
/// the new-diagram block into the metafile, and resets the plot space and
/// the user ranges to 0..1.3 by 0..1 (not recorded) with clipping to it.
void PAPER();

/// Sets the plot space in device units and records "PSPACE". A value
/// outside the device area, or a low end not below its high end, writes
/// "INVALID VIEWPORT" on MESSAGE_UNIT and changes nothing.
void PSPACE(const float& XLO, const float& XHI, const float& YLO, const float& YHI);

/// Maps the user ranges onto the plot space, records "MAP", then clips to
/// the plot space (CLIPON 0). Equal ends of a range are refused: the map
/// stays as it was and nothing is recorded.
void MAP(const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX);

/// K = 0: lines (and text anchors) are clipped to the plot space, records
/// "CLIPON"; any other value: only to the device area, records "CLIPOFF".
void CLIPON(const std::int32_t& K);

/// Moves the pen to (X, Y) in user units without drawing; records "POSITN".
void POSITN(const float& X, const float& Y);
/// Draws from the pen to (X, Y), clipped; the point becomes the pen; records "JOIN".
void JOIN(const float& X, const float& Y);

/// Line style N (1 solid, 2..6 as each device defines them); other values
/// select 1. Records "HRDLIN".
void HRDLIN(const std::int32_t& N);

/// ON: the lines that follow are those of a wire mesh, each line style in
/// its fine look (thin, its pattern shorter than a cell; line_style_look),
/// so that meshes drawn over each other keep their cells open; off: the
/// styles' own looks. The style in force switches look at once. The
/// metafile keeps the styles only; PAPER turns it off.
void set_fine_lines(bool on);

/// Character size := F x 0.05; the drawn height is that times the height
/// of the plot space. The PostScript output gets its font line.
void CTRSIZ(const float& F);
/// Font: only font 0 exists; stores 0 whatever is given.
void CTRFNT(const std::int32_t& FONT);
/// Text angle in degrees.
void CTRORI(const float& ANGLE);

/// A one-line status text: shown by the windowed program's status line
/// when it registers one; the console forms show nothing.
void OSLINE(std::string_view TEXT);

// ----------------------------------------------- helpers of the plot layer

/// The point (X, Y) in user units in device units.
PlotPoint user_to_device(double x, double y);
/// The device point P in user units.
PlotPoint device_to_user(PlotPoint p);
/// The drawn character height in device units.
double character_height();
/// True when P (device units) lies in the clip window in force.
bool inside_clip_window(PlotPoint p);
/// Clips the segment A-B to the clip window in force; false when nothing is left.
bool clip_to_window(PlotPoint& a, PlotPoint& b);

}  // namespace kv
