// The progress graph of a running assessment optimisation.
#pragma once

namespace kv {

/// Adds the point (iteration number iter, n parameters x(1..n), evaluation
/// number nfun, objective value f) to the progress graph; a negative iter
/// closes the graph. Not available in this build: records error 9100
/// (CALCULATION_NOT_BUILT_CODE) and draws nothing.
void KV_ASSGPH(const int& iter, const int& n, const int& nfun, const double& f, const double* x);

}  // namespace kv
