// The isopleth family: the isopleths and sections of applications 14, 20, 25, 26, 27 and 31 and their replot.
//
// The driver of the isopleth and triangular-section applications: 14
// (composition against temperature), 25 (against pressure or log
// pressure), 26 (14 with the liquidus and solidus modes), 27 (14 with only
// the lines that cross one side), 20 (a triangular section at one
// temperature) and 31 (a series of triangular sections at stepped
// temperatures, with the valleys that join them). It sets the diagram up,
// draws its frame, scans its edges, follows, refines and plots each line,
// searches the interior and (isopleths) the sticks, and hands over to the
// cursor run that labels the diagram and writes the result file.
#pragma once

#include <vector>

#include "mapping/isopleth/iso_records.h"

namespace kv {

/// Runs the application of "APPLICATION_CODE"; registered by the shell for
/// 14, 20, 25, 26, 27 and 31. At print level -2 it replots the stored
/// result file instead of computing.
void ITR14();

/// The valley chains of the sections 1 .. section_index of the series
/// store: each junction not yet in a chain starts one; a chain takes, in
/// each following section, the unused junction of the same two phases
/// nearest its last one (squared distance of the sums of both points'
/// coordinates at most 0.5) and stops at the first section without one.
/// At most 100 chains (one results-listing line for the rest).
std::vector<Valley> chain_valleys();

}  // namespace kv
