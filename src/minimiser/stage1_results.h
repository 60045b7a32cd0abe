// The building blocks of the stage-1 result: mole fractions and phase
// presence of a set of amounts, the extrapolated end point of a pass, the
// multipliers per species and row with the activities of the pure phases,
// the component potentials and the Gibbs energies relative to the
// reference states, and the pH of an aqueous phase.
#pragma once

#include <vector>

#include "frame/constants.h"

namespace kv {

/// The marker of a multiplier or potential without a value.
constexpr double NO_MULTIPLIER = 999.0;

/// Mole fractions X of the amounts Y phase by phase: kinds 2, 3 and 5 y / sum
/// (1/n for a sum at most 1e-20), kind 6 the solvent 1 and the others y /
/// (solvent + bulk water) (1 when that is at most 1e-20 or y is not
/// positive), kind 1 one, kind 4 zero. Sets SYSTEM_DEFINITION.AQUEOUS_ON by
/// whether a phase of kind 6 is active, and SOLVENT_ROW_SUM to the sum over
/// all rows of the solvent's coefficients (the last aqueous phase; kept
/// otherwise).
void KV_S1X(const double* Y, double* X, double& SOLVENT_ROW_SUM);

/// The Gibbs energy of each of the P active phases in turn (GFECLC, the
/// evaluation of the stage-1 results) at the amounts Y and mole fractions X
/// of the N species, with the per-species work arrays WK (cleared first), G,
/// WI and WJ; sets IPHASE_CUR. False, at the first phase that leaves
/// DATAFILE_STATE.GFAIL set.
bool KV_S1MLPP(int N, int P, double* Y, double* X, double* WK, double* G, double* WI, double* WJ);

/// The change CHANGE of the amounts AMOUNTS of the active species SPECIES
/// that moves the rows 1..D.size() of the active system by D and is least
/// relative to the amounts: CHANGE = W A' l with (A W A') l = D, W =
/// diag(AMOUNTS). False when the rows cannot move by D (a residual above
/// 1e-12 SCALE).
bool least_relative_change(const std::vector<int>& SPECIES, const std::vector<double>& AMOUNTS,
                           const std::vector<double>& D, double SCALE, std::vector<double>& CHANGE);

/// The result of stage 1 as the final stage: the phases found absent (below
/// the phase threshold) still hold the small amounts of the optimiser's
/// point, which the present phases then lack. They are given to the species
/// of the present phases by the least change relative to their amounts, so
/// that every component row holds, and the absent phases hold nothing; the
/// mole fractions follow. Nothing changes when no such correction meets
/// every row with positive amounts.
void give_back_absent_amounts();

/// LPHASE(j) := 1 when some species of active phase j has an amount above
/// THRESHOLD (the solvent of an aqueous phase with the bulk water added), else 0.
void KV_S1PHABS(const double* Y, double THRESHOLD, int* LPHASE);

/// Results of KV_S1YBEST.
constexpr int YBEST_ACCEPTED = 0;
constexpr int YBEST_REJECTED = 1;
constexpr int YBEST_FAILED = 3;

/// The extrapolated end point YBST = YFINAL - (YREF - YFINAL) / 9 of the
/// species in play (0 for the others; tiny and negative amounts raised:
/// the solvent to 1e-12 less the bulk water, species of solution phases to
/// 1e-12 unless 0, pure species to 0 when negative), evaluated in MODE 2:
/// RESULT 3 when the evaluation failed, 1 when its G / (R T) exceeds GFE by
/// more than 1 / (R T), else 0. Arguments 3 and 7 are not read; IW, LIW, W,
/// LW go to the objective.
void KV_S1YBEST(const int& NSP, const double* YFINAL, const double* UNUSED1, const double& GFE, const double* YREF,
                double* YBST, const double* UNUSED2, int* IW, const int& LIW, double* W, const int& LW, int& MODE,
                int& RESULT);

/// XLAGR(1..N) the multipliers of the species bounds that are active (999.0
/// where not), XLAGR(N+1..N+NROW) those of the rows; PURE_ACT(s) of the
/// species of a pure phase that takes part its activity: 0.9999999 when
/// present (999.0), exp(-w) for -4.59 < w < 170, 99.0 below, 0 above.
void KV_S1LMST(const int& N, const int& NACTIV, const int* KACTIV, const int& UNUSED1, const double* CLAMDA,
               double* XLAGR, const int& UNUSED2, double* PURE_ACT);

/// GFE and PHASE_G from units of R T to J; the component potentials
/// (COMP_MU = ACTIVE_SYSTEM.REFERENCE_PARTIAL_GIBBS, J, relative to the
/// reference states GREF) and activities (COMPONENT_ACTIVITY); GEQUIL
/// (REFERENCE_GIBBS_TOTAL) and PHASE_G relative to the reference states,
/// the bulk-water term taken off the aqueous phase. True when a component
/// with an amount has no multiplier (all potentials then undefined).
bool KV_S1CHPT(const int& N, double& GFE, const double* XLAGR, const int& UNUSED);

/// The pH of the aqueous phase (ACTIVE_SYSTEM.PH_RESULT) from the reduced
/// potential POT(I + b) of its charge-balance row b: -POT / ln 10, when the
/// hydrogen ion "H/+" (charge 1) of a phase of model 14, 19 or 22 is
/// carried by that row alone and every component with an amount has a
/// potential; else the undefined value.
void KV_CALCPH(const int& I, const double* POT);

}  // namespace kv
