// The recorder device: while attached it keeps every call that reaches the
// devices, in device units after clipping, whatever the device codes are.
// Tests of every drawing compare its events with the drawing they expect.
//
//   plot_recorder_attach();
//   PAPER(); PSPACE(...); MAP(...); POSITN(x, y); JOIN(x, y);
//   EXPECT_EQ(plot_recorder_lines(), (std::vector<std::string>{"MOVE ...", "LINE ..."}));
//   plot_recorder_detach();
//
// Lines of plot_recorder_lines(), numbers with 4 decimals:
//   MOVE x y                   pen moved (no drawing)
//   LINE x1 y1 x2 y2           a visible segment
//   TEXT x y height angle align "text"   align START, CENTRE or END; then
//                              UNDER_LINES for a point's annotation, which lines may cross
//   HARDWARE_TEXT "text"       text sent to the terminal's own text line
//   POLYGON n x1 y1 ... xn yn  a filled polygon
//   STYLE n                    line style; then FINE for its fine look (set_fine_lines)
//   FONT height                character size selected (CTRSIZ)
//   POSTSCRIPT "line"          a line written by PS_WRITE
//   PAGE_END                   the diagram was finished (FRAME)
//
// A record file (plot_recorder_write) holds the same lines, each PAGE_END
// followed by the name of the plot file the page went to, in quotes.
#pragma once

#include <string>
#include <vector>

#include "plot/stroke_font.h"

namespace kv {

struct PlotEvent {
    enum class Kind { MOVE, LINE, TEXT, HARDWARE_TEXT, POLYGON, STYLE, FONT, POSTSCRIPT, PAGE_END };
    Kind kind = Kind::MOVE;
    std::vector<PlotPoint> points;  // MOVE 1, LINE 2, TEXT 1 (the anchor), POLYGON n
    std::string text;                // TEXT, HARDWARE_TEXT, POSTSCRIPT; PAGE_END the plot file
    double height = 0.0;             // TEXT, FONT
    double angle = 0.0;              // TEXT
    TextAlign align = TextAlign::START;
    bool under_lines = false;        // TEXT: a point's annotation (PlacedText)
    int style = 0;                   // STYLE
    bool fine = false;               // STYLE: in its fine look
};

struct PLOT_RECORDER {
    bool ATTACHED = false;
    std::vector<PlotEvent> EVENTS;
};

/// The one process-wide recorder.
PLOT_RECORDER& plot_recorder();

/// Starts recording with an empty event list.
void plot_recorder_attach();
/// Stops recording; the events stay until the next attach.
void plot_recorder_detach();
/// The events kept so far, one line each (see above).
std::vector<std::string> plot_recorder_lines();
/// The events of one kind only.
std::vector<PlotEvent> plot_recorder_events(PlotEvent::Kind kind);

/// Writes the events kept so far to the file PATH as a record file (see
/// above); false when it cannot be written.
bool plot_recorder_write(const std::string& path);

/// Used by the devices: keeps EVENT when the recorder is attached.
void plot_recorder_keep(PlotEvent event);

}  // namespace kv
