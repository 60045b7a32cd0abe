// The progress graph of a running assessment optimisation.
#pragma once

namespace kv {

/// Adds the point (iteration number iter, n parameters x(1..n), evaluation
/// number nfun, objective value f) to the progress graph; a negative iter
/// closes the graph. Not available in this build: records error 9100
/// (CALCULATION_NOT_BUILT_CODE) and draws nothing.
void KV_ASSGPH(const int& iter, const int& n, const int& nfun, const double& f, const double* x);

/// Divides the changes of optimised parameter J (1-based) that the graph
/// recorded at its first POINTS points by SCALE, so that the graph shows
/// them in the units of the scale the automatic scaling chose. The graph
/// of this build records no points: nothing to divide.
void rescale_graph_changes(int j, double scale, int points);

}  // namespace kv
