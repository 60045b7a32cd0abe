// Horizontal sticks of an isopleth: for each traced curve between two
// phase fields that differ by one phase, the y below the curve's middle
// where the amount of the phase both fields share (a composition set of a
// miscibility gap) has a kink, and a two-point curve at that y between the
// nearest curves to its left and right.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

/// Candidates a search holds.
constexpr int MAX_HORIZONTAL_STICK_CANDIDATES = 100;

using StickCandidateReals = Array1<double, MAX_HORIZONTAL_STICK_CANDIDATES>;
using StickCandidatePhases = Array1<std::int32_t, MAX_HORIZONTAL_STICK_CANDIDATES>;

/// The candidates: for every curve of at least five points and an x extent
/// of 0.003 or more whose two phase sets share a phase of a gap copy above 0
/// and differ by exactly one phase (of copy 1 at most), with that shared
/// phase present and the other absent 0.01 above its middle point and both
/// present 0.01 below: the middle point's x and y (YSTART), the highest
/// crossing of another curve below it (YLIMIT, only segments along which x
/// increases; 0 when none), the shared and the differing phase. N candidates;
/// one beyond the 100th is dropped (one results-listing line a call). Uses
/// icurve as its loop variable.
void NEWISOHORSTICKPOSS(StickCandidateReals& X, StickCandidateReals& YSTART, StickCandidateReals& YLIMIT,
                        StickCandidatePhases& SHARED, StickCandidatePhases& DIFFERING, std::int32_t& N);

/// The ends of a horizontal stick through (X, Y): the nearest ends of
/// horizontal curves at Y and the first points of the segments crossing Y,
/// XEND1 to the left and XEND2 to the right; 0 and 1 when there is none.
void NEWISOHORSTICKXENDS(double X, double Y, double& XEND1, double& XEND2);

/// Appends a horizontal stick for every candidate whose kink is found
/// (NEWISOHORSTICKT3), from XEND2 to XEND1 with minus the differing phase
/// as its label; ADDED 1 when one was. A full curve table stops it.
void NEWISOHORSTICKS(std::int32_t& ADDED);

}  // namespace kv
