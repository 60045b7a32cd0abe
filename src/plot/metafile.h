// The plot metafile: a text file with one drawing command per line, a
// keyword followed by its values in list-directed form (texts in double
// quotes, a quote inside doubled). It is written while DEVICE_STATE's
// METAFILE_ON is true and METAFILE_UNIT is not 0, and replayed by UTPLOT.
//
// Records, as written (" " + keyword + values):
//   ;==== / ; NEW DIAGRAM STARTS / ;====   the block PAPER writes
//   PSPACE xlo xhi ylo yhi     MAP xmin xmax ymin ymax (then CLIPON)
//   CLIPON   CLIPOFF   HRDLIN n   POSITN x y   JOIN x y   (user units)
//   LABEL "text" x y size angle   (size: the CTRSIZ factor; angle: degrees)
//   SYMBOL "c" x y size           (also read without quotes)
//   POLYGON n, then n lines " x y"   COLSET r g b k   FILCOL n
//   TITLE "t"  XANNOT "t"  YANNOT "t"  XMIN v  XMAX v  YMIN v  YMAX v
//   NXTIC n  XTIC v  NYTIC n  YTIC v  AXIS     (the arguments of KV_AXIS)
//   LOGO x y size
// Composite routines record their own keyword only: their parts are drawn
// with recording off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/constants.h"
#include "frame/record_format.h"

namespace kv {

/// Lines longer than this are read only up to it.
constexpr std::size_t METAFILE_LINE_WIDTH = 200;
constexpr std::size_t PLOT_COMMAND_LINE_WIDTH = 132;
/// COMMAND_STATE.ERROR_CODE when the plot-command file cannot be opened.
constexpr int PLOT_COMMAND_FILE_NOT_OPENED = 8023;

/// TEXT in double quotes, a quote inside doubled (the form of the texts of
/// LABEL, SYMBOL and the axis records).
std::string quoted_plot_text(std::string_view text);

/// True while drawing is recorded (METAFILE_ON and a metafile unit).
bool metafile_recording();

/// Writes KEYWORD and VALUES as one record (when recording).
void record_values(std::string_view keyword, const RecordItems& values = {});
/// Writes KEYWORD, TEXT in double quotes, then VALUES (when recording).
void record_text(std::string_view keyword, std::string_view text, const RecordItems& values = {});
/// Writes one line as it stands (when recording).
void record_line(std::string_view line);

/// Switches recording off; the value to hand to resume_recording.
LOGICAL pause_recording();
void resume_recording(LOGICAL was_on);

/// Draws the plot symbol LETTER ("|2" LETTER "|1") at (X, Y) in the current
/// character size and records it once, as "SYMBOL" with the CTRSIZ factor:
/// recording is paused while it is drawn, so no LABEL record follows.
void PLOT_SYMBOL(char LETTER, const float& X, const float& Y);

/// Replays the metafile open on UNIT, from its current line to its end,
/// onto the current devices. A new-diagram block starts a new diagram
/// (PAPER; FRAME before every diagram but the first). PLOT_SIZE_PERCENT of 1
/// to 99 shrinks every plot space to that percentage of its values; other
/// values leave it. Words that are no number keep the values of the line
/// before; unknown lines are passed over. A number no device can draw (not
/// finite, beyond the single-precision range, or beyond the 32-bit integers
/// where an integer belongs) ends the replay before its line is drawn, with
/// the file and the line named (RecordCheck).
void UTPLOT(std::int32_t UNIT, std::int32_t PLOT_SIZE_PERCENT = 0);

/// Draws the plot-command file named by GRAPH_MODULE_STATE.OVERLAY_FILE
/// onto the current diagram in the current user units: lines of HRDLIN,
/// POSITN, JOIN, SYMBOL, LABEL, CLIPON and CLIPOFF, in any case, as in the
/// metafile (the sizes and angle of SYMBOL and LABEL may be left out: the
/// current ones are used). A blank name does nothing. A file that cannot be
/// opened sets ERROR_CODE 8023 and draws nothing; its numbers are checked as
/// UTPLOT checks them.
void KV_PLTEXP();

}  // namespace kv
