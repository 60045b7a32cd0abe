// The tangent-plane test of one solution phase: the least value over its
// compositions of
//     D = sum_i n_i (mu_i - lambda_i)        (units of R T)
// where n holds one formula unit of the phase at fractions y (n_i = a_v y_i
// on sublattice v of site number a_v; a phase without sublattices has one
// group of site number 1), mu_i are the phase's own species potentials and
// lambda_i the potentials that the rows of the system give its species. A
// negative D means that the phase, at that composition, lowers the Gibbs
// energy of the system: it has a positive driving force.
#pragma once

#include <cstdint>

#include "interface/active_state.h"

namespace kv {

/// What the search runs on: active phase PHASE with species FIRST ..
/// FIRST + COUNT - 1, normalised in GROUPS consecutive groups (sizes and site
/// numbers, index 0 unused); TAKES_PART(i) (species number i, 1-based, the
/// whole system's numbering) is nonzero for the species in play.
struct TangentPhase {
    static constexpr int MAX_GROUPS = 5;
    int PHASE = 0;
    int FIRST = 1;
    int COUNT = 0;
    int GROUPS = 1;
    int SIZE[MAX_GROUPS + 1] = {};
    double SITES[MAX_GROUPS + 1] = {};
    const std::int32_t* TAKES_PART = nullptr;
};

/// The search's limits: at most STEPS evaluations, ended once no fraction
/// moves by TOLERANCE or more, or (STOP_BELOW < 0) at the first composition
/// whose D lies below STOP_BELOW, or (BASIN not null) once every fraction
/// lies within BASIN_RADIUS of BASIN (fractions by species number - 1: a
/// least composition found already). Every ACCELERATE-th step (0: none) goes
/// on along the last change of ln y by the ratio of the last two changes
/// (the dominant-eigenvalue step of a linearly converging substitution).
/// CERTAIN_ABOVE (below NO_LEVEL) ends the search once its least D is
/// certain to stay above that level: the least D found, less ten times
/// what the remaining steps can still take off it, lies above it. What
/// remains is the sum of a geometric series, from the last decrease of the
/// least D and the ratio of the last two (two ratios in a row between 0
/// and 0.9; an accelerated step is never one of the two).
struct TangentLimits {
    static constexpr double NO_LEVEL = 1e300;
    int STEPS = 200;
    double TOLERANCE = 1e-13;
    double STOP_BELOW = 0.0;
    int ACCELERATE = 0;
    const double* BASIN = nullptr;
    double BASIN_RADIUS = 0.0;
    double CERTAIN_ABOVE = NO_LEVEL;
};

/// The level below which stage 1's check and the gap check of a run find
/// a phase (its offer limit, -1e-6) lies this far under the level their
/// searches stop at: a value certain to stay above +1e-6 cannot fall
/// below the offer limit.
constexpr double CERTAIN_POSITIVE = 1e-6;

/// Successive substitution on the tangent condition: at a stationary
/// composition mu_i - lambda_i is the same for every species of a group, so
/// y_i is proportional to y_i exp(lambda_i - mu_i) within its group. Every
/// composition visited bounds the least value from above. A substitution
/// that comes back within TOLERANCE to the composition of two steps before
/// goes round between two compositions (the Laves phases far from their
/// plane do so from their first steps) and ends there. LAMBDA and
/// FRACTIONS are indexed by species number - 1; FRACTIONS holds the start
/// on entry (any non-negative amounts; a group without any starts even) and
/// the composition of the least D found on return (zero for the species not
/// in play). NSYS is the number of species of the system. EVALUATIONS is
/// raised by the phase evaluations made. False when the model failed
/// (DATAFILE_STATE.GFAIL is left set).
bool least_tangent_value(const TangentPhase& phase, int NSYS, const double* LAMBDA, const TangentLimits& limits,
                         double* FRACTIONS, double& VALUE, int& EVALUATIONS);

/// The least compositions the tangent check of stage 1 found last, by
/// active phase, cleared for every problem: the searches that follow at
/// nearly the same potentials (stage 2's take-back of a phase set aside)
/// start from them. FRACTIONS by species number - 1, normalised per group.
struct LEAST_COMPOSITIONS {
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> FRACTIONS{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> FOUND{};
};
LEAST_COMPOSITIONS& least_compositions();
/// No least composition is known (a new problem).
void forget_least_compositions();

/// The groups of active phase K of MODEL with COUNT species: one group for
/// the models without sublattices that the test serves (1 to 4, 14, 18 to
/// 20), the sublattices with their site numbers for model 5. False for any
/// other model or a layout that does not fit the phase.
bool tangent_groups(int K, int MODEL, int COUNT, TangentPhase& phase);

}  // namespace kv
