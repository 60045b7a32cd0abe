// UNIGRD: the minimum of a function of one variable inside an interval, from
// values and derivatives, by the library's safeguarded cubic step finder
// (NEWPTC) started from the middle of the interval.
#pragma once

namespace kv {

/// The function of UNIGRD: its value f and derivative g at x.
using UNIFUN = void (*)(const double& x, double& f, double& g);

/// Results of UNIGRD.
constexpr int UNIGRD_SUCCESS = 0;
constexpr int UNIGRD_NARROW_INTERVAL = 1;
constexpr int UNIGRD_SEARCH_FAILED = 2;

/// Minimises FN over [A, B]. A tolerance of magnitude below 2.3e-16 is
/// raised in place to 1.51657508881031e-8. IFAIL 1 (NEVAL 0, nothing
/// evaluated) unless A + ABSTOL < B. The search starts at the midpoint
/// A + h, h = (B - A)/2, with a first trial h/2 towards B, or towards A
/// when the derivative there is positive; the bracket, relative to the
/// midpoint, is [-h, 0] or [0, h + |B| RELTOL + ABSTOL]. X, F, G: the best
/// point of the search with its value and derivative; on success (IFAIL 0)
/// A and B become the final bracket around X; IFAIL 2: the step finder gave
/// up (A and B as given). NEVAL: the evaluations of FN.
void UNIGRD(UNIFUN FN, double& RELTOL, double& ABSTOL, double& A, double& B, double& X, double& F,
            double& G, int& NEVAL, int& IFAIL);

}  // namespace kv
