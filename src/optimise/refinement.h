// Refinement of a final point onto its active constraints.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Moves x back onto all active constraints (kactiv(1..nactiv)) with one
/// range-space step x += Y*s, T*s = violations, when some violation
/// value - normal'x exceeds rtol(j)/100 in magnitude; refined tells whether
/// it did. wres: max(nactiv, n) reals of work; wsol: nactiv reals of work.
/// Arguments 4, 9, 12 and 14 are declared sizes, never read.
void REFCON(const int& n, const int& nactiv, const int& ngc, const int& spare1,
            const double* rtol, const int* kactiv, const double* agc, const int& lagc,
            const int& spare2, const double* bl, const double* bu, const int& spare3,
            const double* rt, const int& spare4, const double* qt, const int& lqt, double* x,
            LOGICAL& refined, double* wres, double* wsol);

}  // namespace kv
