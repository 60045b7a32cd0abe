// The drawing of a binary diagram while it is mapped: the frame of the run,
// the boundary lines, tie lines and invariant lines of each mapping event,
// and the column of transformation temperatures beside the diagram. The
// coordinates are those the frame leaves: x the composition of component 2,
// y the temperature in K.
#pragma once

#include <cstdint>

namespace kv {

/// The two boundary compositions of a two-phase field at one temperature
/// (K), the first phase first.
struct BoundaryPair {
    float x1 = 0.0f;
    float x2 = 0.0f;
    float t = 0.0f;
};

/// Joins the pair (XA1, XA2) at YA and the pair (XB1, XB2) at YB by two
/// segments from YB to YA, each joining like-ordered ends (the lower
/// composition of one pair to the lower of the other); pairs ordered
/// differently, or with two equal values, are joined crosswise.
void TLPLOT(const float& XA1, const float& XA2, const float& XB1, const float& XB2, const float& YA, const float& YB);

/// The frame of a mapping run (composition 0 to 1, the temperature axis
/// T_LOW..T_HIGH in the user's unit, as put in order by the frame): PLOTNB
/// with layout 0, the "Calculated" caption naming the results file of the
/// run, no data file and the data switch 0, after
/// MODULE_STATE.SECOND_FILE_NAME has become the caption's data file
/// (BINARY_FRAME.MASS_FRACTIONS is the run's to set); then clipping at the
/// plot space, size 0.4, the temperature column at 4.
void DRAW_RUN_FRAME(float t_low, float t_high);

/// The next entry of the temperature column: TL (K) in the user's unit with
/// two decimals at x = 1.26, one fortieth of the axis below the entry before
/// (the first at seven eighths of it); after 33 entries nothing is written.
void TEMPERATURE_LABEL(const float& TL);

/// A tie line at T from X1 to X2.
void DRAW_TIE_LINE(float x1, float x2, float t);
/// The boundary step from the pair LAST to the pair NEXT (TLPLOT): a point
/// accepted while tracing, or a pending boundary reached.
void DRAW_BOUNDARY_STEP(const BoundaryPair& next, const BoundaryPair& last);
/// Both boundary lines from the pair FROM to the end point END: each
/// composition of FROM to the one of END in the same place. Also a closing
/// point already stored for the same phase pair (no label).
void DRAW_TO_END_POINT(const BoundaryPair& from, const BoundaryPair& end);
/// An invariant bracketed between BRACKET (the tie line on the side of the
/// last accepted pair LAST) and the new phase set at T_NEW_SIDE: the step
/// from LAST to BRACKET, the invariant line across BRACKET and the label of
/// the mean of the two bracket temperatures.
void DRAW_INVARIANT(const BoundaryPair& bracket, const BoundaryPair& last, float t_new_side);
/// The melting (or transition) point MELTING of a pure component reached
/// from LAST: both boundary lines, then its label.
void DRAW_MELTING_POINT(const BoundaryPair& last, const BoundaryPair& melting);
/// A field closing inside the diagram at CLOSING, reached from LAST: its
/// label, then both boundary lines.
void DRAW_CLOSING_POINT(const BoundaryPair& last, const BoundaryPair& closing);

/// The end of a run's drawing: size 0.5, then FRAME.
void END_RUN_DRAWING();

}  // namespace kv
