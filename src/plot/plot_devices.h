// The output devices under the plot primitives. The primitives hand every
// drawing call, in device units (x 0..1.3, y 0..1) and after clipping, to
// the device_* routines, which pass it on to each device that the codes of
// DEVICE_STATE select at the moment of the call, and to the recorder.
//
// Screen codes: 0 Tektronix (the pending text line, shown by EMTBUF),
// 1 HPGL on SCREEN_UNIT, 2 and 3 the window device (drawn through the
// routines the windowed program registers), 4 and 5 nothing (PostScript
// exists only as hard copy). Hard-copy codes: 0 Tektronix (the pending text
// line, written to the plot file by EMTBUF), 1 HPGL, 4 PostScript, 5
// encapsulated PostScript, all on the plot file; nothing while PLOT_UNIT is 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/stroke_font.h"
#include "plot/text_markup.h"

namespace kv {

/// A text ready for the devices.
struct PlacedText {
    PlotPoint anchor;         // device units
    PlotPoint user;           // the same point in user units
    double height = 0.05;     // character height, device units
    double angle = 0.0;       // degrees
    std::string text;         // as given to PLOTCS (markup included)
    ParsedText parsed;
    /// The Tektronix terminal shows the text on its own text line instead.
    bool hardware_text = false;
    /// An annotation of a point, which the diagram's lines may cross.
    bool under_lines = false;
};

/// Device codes.
constexpr int DEVICE_NONE = -1;
constexpr int DEVICE_TEKTRONIX = 0;
constexpr int DEVICE_HPGL = 1;
constexpr int DEVICE_SCREEN_VGA = 2;
constexpr int DEVICE_WINDOW = 3;
constexpr int DEVICE_POSTSCRIPT = 4;
constexpr int DEVICE_EPS = 5;

/// Device units: the width and height of the device area.
constexpr double DEVICE_WIDTH = 1.3;
constexpr double DEVICE_HEIGHT = 1.0;

/// Error-store code of a plot or metafile line that could not be written.
constexpr int PLOT_OUTPUT_FAILED = 8101;

void device_move(PlotPoint p);
void device_line(PlotPoint a, PlotPoint b);
void device_text(const PlacedText& text);
/// The hardware-text form of PLOTCS: the text goes to the Tektronix
/// terminal's own text line at the pen position.
void device_hardware_text(PlotPoint at, std::string_view text);
void device_polygon(const std::vector<PlotPoint>& corners);
void device_line_style(int style);
/// CTRSIZ: the character height in device units.
void device_font(double height);
/// PS_WRITE: one line for the PostScript output, when there is one.
void device_postscript_line(std::string_view line);
/// FRAME: ends the page of every device that drew on it.
void device_end_page();
/// PAPER: a new diagram begins (the window device may report again, and
/// the windowed program is told through DIAGRAM_START).
void device_new_diagram();

/// Records in the error store that the plot output file NAME could not be
/// written (PLOT_OUTPUT_FAILED, once per file).
void record_plot_output_failure(std::string_view name);
/// Writes out the plot file and the metafile; a failure is recorded as above.
void flush_plot_outputs();

// ------------------------------------------------- the devices themselves
namespace device_detail {

bool postscript_active();
void ps_move(PlotPoint p);
void ps_line(PlotPoint a, PlotPoint b);
void ps_text(const PlacedText& t);
void ps_polygon(const std::vector<PlotPoint>& c);
void ps_style(int style);
void ps_font(double height);
void ps_raw(std::string_view line);
void ps_end_page();

bool tektronix_active();
void tek_move(PlotPoint p);
void tek_line(PlotPoint a, PlotPoint b);
void tek_alpha_text(PlotPoint at, std::string_view text);
void tek_end_page();

/// HPGL on the screen (TARGET 0) or the plot file (TARGET 1).
void hpgl_move(int target, PlotPoint p);
void hpgl_line(int target, PlotPoint a, PlotPoint b);
void hpgl_style(int target, int style);
void hpgl_end_page(int target);

/// Device units as pixels of the window device's drawing.
void window_pixels(PlotPoint p, int& ix, int& iy);
void window_line(PlotPoint a, PlotPoint b);
void window_text(const PlacedText& t);
void window_polygon(const std::vector<PlotPoint>& c);
void window_end_page();

}  // namespace device_detail

/// Output state of the devices: open pages, last points, fonts.
struct PLOT_OUTPUT_STATE {
    struct PostScript {
        bool page_open = false;
        std::string file;          // the plot file the page was opened in
        bool has_point = false;    // a current point in the open path
        PlotPoint last;
        int segments = 0;          // segments in the open path
        double font_points = -1.0; // the size of the last font line
        bool fine_styles = false;  // the page defines the fine-look procedures F1..F6
    } ps;
    struct Tektronix {
        bool page_open = false;
        bool graph_mode = false;   // the pending line is in vector mode
        int last_x = -1, last_y = -1;
    } tek;
    struct Hpgl {
        bool page_open = false;
        bool has_point = false;
        PlotPoint last;
    } hpgl[2];
    /// The metafile left out a pen record (POSITN, JOIN) of a number no
    /// replay reads: its next JOIN is written as a POSITN, as a device
    /// starts the next line afresh.
    bool metafile_pen_lost = false;
    /// The window device reported as missing in this diagram.
    bool window_reported = false;
    /// The last file whose failed write was recorded.
    std::string failed_file;
};

PLOT_OUTPUT_STATE& plot_output_state();

}  // namespace kv
