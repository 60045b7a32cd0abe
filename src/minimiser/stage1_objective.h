// The objectives of stage 1: the total Gibbs energy of the active system
// over R T and its gradient (the chemical potentials over R T) at trial
// species amounts, from one pass of the whole-system evaluation GFECL.
// KV_S1FNOPT2 serves the stage-1 minimisation (less the optimiser's origin);
// FNOPT1 the older stage 1 and the property routines (no origin; a vanishing
// solvent refuses the evaluation).
#pragma once

#include "frame/arrays.h"
#include "interface/active_state.h"

namespace kv {

/// The per-species vectors that the objectives prepare for and receive
/// from the model routines, kept until the next evaluation: XMF mole
/// fractions (solution phases), XLN logarithmic variables by phase kind,
/// GTERM1 and GTERM2 the composition-independent part of the chemical
/// potential and the coefficient of XLN in it (read by stage 2).
struct STAGE1_OBJECTIVE_VECTORS {
    static constexpr int LENGTH = ACTIVE_SYSTEM::MAX_SPECIES;
    Array1<double, LENGTH> XMF{};
    Array1<double, LENGTH> XLN{};
    Array1<double, LENGTH> GTERM1{};
    Array1<double, LENGTH> GTERM2{};
};
STAGE1_OBJECTIVE_VECTORS& stage1_objective_vectors();

/// Amounts and fractions at or below this count as zero (logarithms,
/// gradients); amounts of a moderate system, which stage 1 takes times its
/// size factor (STAGE1_DATA.AMOUNT_SCALE).
constexpr double STAGE1_TINY_AMOUNT = 1e-12;
/// A solution phase whose amounts sum to at most this is empty (likewise).
constexpr double STAGE1_EMPTY_PHASE = 1e-20;

/// The objective call-back of the stage-1 minimisation (the optimiser's
/// objective protocol, optimise/problem_form.h): OBJF := G / (R T) of the
/// active system at Y less OPTIMISER_SETTINGS.OBJECTIVE_ORIGIN, OBJGRD its
/// derivatives by the amounts, with those of the species that take no part
/// or whose amount is at most 1e-12 cleared (except in pure phases). With a
/// size factor other than 1 (STAGE1_DATA.AMOUNT_SCALE) the system is
/// evaluated at its amounts, its added water and a given gas volume over the
/// factor, and the value and the phases' Gibbs energies times it. Counts
/// STAGE1_DATA.NEVAL_TOTAL and NEVAL_S1 first (MODEL_STATE.ENERGY_EVALUATIONS
/// takes NEVAL_S1, for models 7 and 10). MODE goes to GFECL unchanged; a model
/// failure (DATAFILE_STATE.GFAIL) returns MODE -1 at once. IW, LIW, W, LW
/// are not used.
void KV_S1FNOPT2(int& MODE, const int& N, const double* Y, double& OBJF, double* OBJGRD, int* IW, const int& LIW,
                 double* W, const int& LW);

/// KV_S1FNOPT2 without the origin, which refuses (MODE -1, nothing
/// evaluated, OBJF and OBJGRD as they were) when the solvent of an aqueous
/// phase plus the bulk water falls below 1e-12 mol.
void FNOPT1(int& MODE, const int& N, const double* Y, double& OBJF, double* OBJGRD, int* IW, const int& LIW,
            double* W, const int& LW);

/// A stand-in for the whole-system evaluation of FNOPT1, for tests that
/// drive the property routines with a hand-made Gibbs energy (null: the
/// real evaluation). The program never registers one.
using SystemEvaluation = void (*)(int& MODE, const int& N, const double* Y, double& F, double* G, int* IW,
                                  const int& LIW, double* W, const int& LW);
void set_system_evaluation(SystemEvaluation evaluation);

}  // namespace kv
