// The stage-1 handling of the copies of immiscible phases and of the
// equivalent sublattices of ordering phases: canonical sublattice order and
// the merging of coinciding copies (KV_S1OMISC), copy order by amount
// (KV_S1FLIP), restart bounds for each miscibility-gap restart (KV_S1YTLM2)
// and the folding of absent copies into the first one (KV_S1YGTBL).
#pragma once

#include "frame/constants.h"
#include "interface/active_state.h"
#include "minimiser/phase_model_blocks.h"

namespace kv {

/// Amount left in each species of an emptied copy (mol).
constexpr double EMPTIED_COPY_AMOUNT = 1e-12;

/// The first active species of each active phase: (k) for phase k, (p + 1)
/// one past the last species of the p active phases.
struct ActivePhaseStarts {
    ActivePhaseStarts();
    int operator()(int k) const { return s[k]; }
    int s[ACTIVE_SYSTEM::MAX_PHASES + 2] = {};
};
/// Some active species from first to first + count - 1 is in play.
bool any_species_in_play(int first, int count);
/// Active phase k has chemical ordering: model 16, or model 5 with an
/// option code of 60 or more.
bool is_ordering_phase(int k);
/// The number of leading equivalent sublattices of a layout: 1 + those
/// after the first that continue the run from sublattice 1 with the same
/// constituent count and a site number within 1e-6 of the one before.
int leading_equivalent_sublattices(const SublatticeLayout& layout);
/// A sublattice whose amounts sum below this has fractions 0 (mol).
constexpr double EMPTY_SUBLATTICE_AMOUNT = 1e-15;

/// The composition measure sum (1 + 0.01 j) x(j) of the n fractions x(1..n).
double composition_measure(const double* x, int n);
/// The relative difference of a species' fractions in two copies above
/// which they differ, by its amounts ya and yb in them: 0.005 when both are
/// at least 5e-4 mol, 0.05 when both are at least 5e-5 mol, else 0.5.
double copy_difference_tolerance(double ya, double yb);

/// Copies A: the leading equivalent sublattices (same constituent count, site
/// numbers within 1e-6) of every ordering phase (model 16, or model 5 with
/// option code 60 or more) sorted by the measure sum x(j)(1 + 0.01 j),
/// largest first (Y and X of those sublattices rewritten, X their
/// normalised fractions). Copies B: the copies of each immiscible phase of 2
/// to 4 copies that have the same composition merged into the lowest one,
/// 1e-12 left behind. CHANGED: -1 when anything was ordered or moved, else
/// 0. LIMIT: 1 (and an immediate return) when an ordering phase has 5 or
/// more equivalent sublattices, else 0. Arguments 4 to 7, 9 and 10 are not read.
void KV_S1OMISC(const int& NSP, double* Y, LOGICAL& CHANGED, const double* UNUSED1, const double* UNUSED2,
                const int& UNUSED3, const double& UNUSED4, const double& UNUSED5, double* X, const double& UNUSED6,
                const double& UNUSED7, int& LIMIT);

/// Orders the copies of each immiscible phase (up to five) by decreasing
/// total amount, totals within 0.1 % by decreasing measure sum (1 + 0.01 j)
/// X(j); swaps Y and X. CHANGED := -1 when it swapped, untouched otherwise.
void KV_S1FLIP(const int& NSP, double* Y, double* X, LOGICAL& CHANGED);

/// Lower-bound values YLOW of the species of every miscibility-gap copy for
/// restart C (scale F, s = F x 1e-6): from the restart points (point e = C
/// mod (r - 1), r - 1 for 0, mixed with s times point r) or, without
/// points, s for every species except the C-th (1e-6). Then BL(NROW + i) :=
/// YLOW(i) for species in play whose lower bound is not 0 (all with FULL).
void KV_S1YTLM2(const LOGICAL& FULL, const int& NSP, const int& UNUSED1, const int& NROW, const int& C,
                const double& F, const double* Y, double* YLOW, const double* UNUSED2, const double* UNUSED3,
                double* BL);

/// Moves the start amounts YSTART of absent second and third copies
/// (LPHASE 0) into the first copy, leaving them at their lower bounds BL.
void KV_S1YGTBL(const int& NSP, double* YSTART, const double* BL, const int& NROW, const int* LPHASE);

}  // namespace kv
