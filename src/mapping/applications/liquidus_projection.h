// Application 16: the liquidus projection of a ternary system. For each
// composition picked with the cursor (or one preset) it finds the first
// three-phase point of the liquid below the liquidus, follows that valley up
// and down with EXTEND and then every valley left pending at the invariant
// points, writes each point to <root>.prj and an account to <root>.pin, and
// draws the valleys into one triangular diagram. Cursor keys "L" and "T"
// place the name of a field's primary phase and the temperature of a saddle
// or invariant point; "A" ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

/// The state of one NB01BD search (one search at a time).
struct ZeroSearch {
    double XA = 0.0, XB = 0.0, FA = 0.0, FB = 0.0;
    double XP = 0.0, FP = 0.0;
    double NEXT = 0.0;
    /// Grid step and counters of the search for a sign change.
    double H = 0.0;
    std::int32_t J = 0, M = 0;
    /// A secant step is kept while the value stays below it.
    double R = 0.0;
    std::int32_t COUNT = 0, LIMIT = 0;
    /// 1 A asked, 2 B asked, 3 looking for a sign change, 4 bracketed.
    std::int32_t PHASE = 0;
};

/// NB01BD's indicator on return.
constexpr std::int32_t ZERO_EVALUATE = 1;
constexpr std::int32_t ZERO_FOUND = 2;
constexpr std::int32_t ZERO_NO_SIGN_CHANGE = 3;
constexpr std::int32_t ZERO_NOT_CONVERGED = 4;

/// A zero of a function of X on [A, B] by reverse communication: called
/// with IND 0 or below it starts (X = A, IND 1); on IND 1 the caller
/// evaluates F at X and calls again. A value of size at most FTOL is a
/// zero (IND 2); a sign change is narrowed by secant steps, each kept only
/// while the new value is at most half the smaller end value, otherwise by
/// bisection; without a sign change the interval is searched on halving
/// grids. IND 3 (no sign change) or 4 (bracketed) when |LIMIT| calls were
/// made or the bracket is narrower than XTOL. LIMIT at most 0: one line
/// "  NB01AD  X=" per call on the screen unit.
void NB01BD(std::int32_t& IND, const double& A, const double& B, const double& FTOL, const double& XTOL, double& X,
            const double& F, const std::int32_t& LIMIT);

/// The state of the one search.
ZeroSearch& zero_search();

/// The root name of a run's files: the simple name of DATA_FILE up to its
/// first "." (of its first 80 characters), cut so that root + ".prj" fits
/// 60 characters with the counter, then the counter (fecrni.mpi and 12:
/// fecrni12; a blank name: UNKNOWN12).
std::string projection_root_name(std::string_view DATA_FILE, std::int32_t COUNTER);

/// Application 16.
void ITR16();

}  // namespace kv
