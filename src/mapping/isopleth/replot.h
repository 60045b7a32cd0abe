// The replot of a stored isopleth (".iso") or triangular section (".tri"):
// a diagram comes back from its file alone, without a calculation. One call
// of JOINUPDOTS reads one block: its head, then (for a new diagram) the
// frame, key and stamp of the block, then the stored curves joined into
// lines, the user labels, the contour values of a contour section and,
// after the last contour block, the valleys.
//
// Joining: a point is drawn to, or the pen is lifted at it, so that the
// pieces of one boundary traced apart join up again and unrelated curves
// stay apart:
// - a jump of more than the gap limit in x or y lifts the pen, except on a
//   stick (label phase 0 or negative, other than -999);
// - the first point of a curve of another line lifts the pen;
// - the other points of a curve are drawn to;
// - the first point of a curve that goes on with the previous curve's line
//   is drawn to when both have the same label phase and the same side lists
//   (also exchanged), always on a triangular section, else when the line
//   goes on straight through its last two points and the new one; after a
//   first curve of one point, through that point and the new curve's first
//   two (the pen is lifted when the new curve holds one point too).
// The gap limit is 0.1 of the axis for 20 or fewer composition steps and 2
// over the steps for more; on a section 400 units over "NUMBER_OF_STEPS".
//
// A damaged file (a record missing, malformed or out of range) is said with
// one line naming the file and the record, on the results listing and the
// screen, and counted for the run's exit status; the label count alone may
// be missing. JOINUPDOTS checks each record as it reads it and ends the
// drawing there; the replots of a whole file (NEWISOJOINUP,
// replot_section_file) first read the file through without drawing and
// rewind it, so that a damaged file draws nothing, not even its page.
#pragma once

#include <cstdint>

namespace kv {

/// Reads one diagram block from the open UNIT and draws it. NEWDIAGRAM: a
/// new page with the block's frame first; otherwise onto the diagram in
/// force (its plot space and map). MORE (in/out): in, the previous call
/// announced another contour block; out, for a contour block ("Liquidus",
/// "Liquidusmisc", "Solidus") whether another one follows, false after a
/// damaged record, else as it came. Contour values are written when
/// NEWDIAGRAM or MORE is true on entry. The valleys are read and drawn after
/// a liquidus block that has no block after it. False when a damaged record
/// ended the drawing (reported). Reads nothing beyond its block and writes
/// no file; the caller owns the unit.
bool JOINUPDOTS(int UNIT, bool NEWDIAGRAM, bool& MORE);

/// At print level -2 draws the stored isopleth: opens the isopleth result
/// file ("SOR"), checks it through, JOINUPDOTS with a new diagram, closes it,
/// EMTBUF and FRAME; IERR 2 (also for a damaged file, reported and not drawn). A file that does not open: IERR 1, nothing drawn. At any other
/// print level the print level becomes -3 and IERR is 0.
void NEWISOJOINUP(std::int32_t& IERR);

/// At print level -2 JOINUPDOTS(UNIT, FIRST, MORE) and IERR 2; at any other
/// the print level becomes -3 and IERR is 0. The caller opens and closes UNIT.
void NEWTRISECTJOINUP(int UNIT, bool FIRST, bool& MORE, std::int32_t& IERR);

/// The gap limit of the join: on a section 400 units (a side is 100) over
/// "NUMBER_OF_STEPS" (20 steps, with one results-listing line when REPORT,
/// when it is unset or below 1); on an isopleth 2 over the composition
/// steps above 20 of them, else 0.1. A jump farther in x or y lifts the pen.
float gap_limit(bool triangular, bool report);

/// The driver's replot of applications 14, 25, 26 and 27: NEWISOJOINUP, and
/// for a file that does not open " ***FAILED TO OPEN FILE *.iso" on the
/// results listing and the screen.
void replot_isopleth_file();

/// The driver's replot of applications 20 and 31: the triangular-section
/// result file opened ("SOR"; when it does not open " ERROR: UNABLE TO
/// OPEN FILE *.tri" on the screen and nothing drawn), its first
/// block on a new diagram and, for application 31, every further contour
/// block onto the same diagram while the previous block announces one; then
/// the file closed, EMTBUF and FRAME.
void replot_section_file(int APP);

}  // namespace kv
