// The automatic scaling of the optimised tags: for every optimised tag
// without a scale (undefined, or 1e-10 or less) a first step from the
// parameter's term text, then trials of growing size up and down, each a
// full evaluation of the objective, until a step changes the objective
// clearly; a better point met on the way (fewer bad points) moves the tag.
// The scales found are written, and the start vector X reproduces, in
// scaled units, the best point found.
#pragma once

namespace kv {

/// One point kept by the search: its objective, its bad-point count and the
/// increment that led to it.
struct ScalingPoint {
    double f = 0.0;
    int bad = 0;
    double step = 0.0;
};

/// The code of a trial that sets no stop flag (a trial that leaves the code
/// as it was reuses it).
constexpr int NO_CLASSIFICATION = 0;

/// Judges the trial (objective FTR, NTR bad points, increment D) against
/// the reference (FREF, NREF) and the kept points: KEEP1 the nearest
/// clearly higher point, KEEP2 the lowest, KEEP3 the one with the fewest
/// bad points (updated as the code says). C: 2, 3 bad points not better;
/// 5 clearly higher; 6, 8 clearly lower; 7, 9 slightly lower; 10 to 12
/// fewer bad points; 13, 14 slightly higher; left as it was for equal
/// objectives. "Clearly": |FTR - FREF| > FACTOR x FREF.
void TAGCOMPARE(double FACTOR, int NREF, double FREF, double D, int NTR, double FTR, ScalingPoint& KEEP1,
                ScalingPoint& KEEP2, ScalingPoint& KEEP3, int& C);

/// The first step of the search of parameter B with the value V (stored
/// value plus addition): 0.1 V (0.1 for |V| up to 1e-10), replaced by the
/// step of the last entry of the term tables its term text holds (the
/// aqueous table for an interaction parameter whose name holds "AQ" or
/// "aq" and a ",").
double scaling_first_step(int B, double V);

/// The scaling before a run of M optimised tags: X(1..M) the start vector.
/// STATUS 0 finished; -1 the objective came back undefined; -2 the user
/// interrupted a trial; -3 the user interrupted the first evaluation. A
/// stop records 4999, gives every tag its value and scale back and sets the
/// run's INFORM to -2; a stop in the final evaluation returns -2 at once.
void TAGAUTOSCALE(double* X, int M, int& STATUS);

}  // namespace kv
