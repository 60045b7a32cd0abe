// The stage-1 iteration as the stage-1 driver calls it: the minimisation of
// the total Gibbs energy over the active species amounts with miscibility-gap
// restarts (KV_S1STGE1F, STAGE_1=NEW and MINUS) and its older form (STGE1B,
// STAGE_1=OLD), both with one argument list of 50 arguments.
#pragma once

namespace kv {

/// The argument list of both stage-1 iterations, in order (m rows, n
/// species, p phases, t equilibrium constraints, k = max(n, m), H = n(n-1)/2
/// or 1 when n = 1; "W" a segment of the driver's work arrays):
///  1 FRESH_START: nonzero starts from the default point, then cleared;
///  2 m; 3 t; 4 max(t, 1); 5 p; 6 the stage-1 message level; 7 the solver
///  option (1..4); 8 the working stage code; 9, 10 the free-component rows
///  and their amount steps (for the interpolation); 11 n; 12 INTPT (3: the
///  older form starts the optimiser warm; not read by the newer one);
///  13 Y, the species amounts (mol; in: start, out: result); 14 INITPT;
///  15 INFORM (the calculation status word); 16 GFE; 17 ZTGNM; 18 X, the
///  species mole fractions; 19 the objective gradient (n); 20 XLAGR (n + m);
///  21 n + m; 22 LPHASE, the phase present flags (p); 23 NACTIV;
///  24 W n(n+1)/2, 25 its length; 26 W n x n, 27 its leading dimension n;
///  28 KACTIV, 29 its length 2(n+m); 30, 31, 32 W n each; 33 BL and 34 BU
///  (n+m each), 35 their length n+m; 36 ISTATE (m); 37 the residuals, 38
///  their length 2(n+m); 39, 40 W n each; 41 W H, 42 H; 43 W n; 44 integer
///  W p; 45 W n; 46 integer W m+2k+160, 47 its length; 48 W 9m+24k, 49 its
///  length; 50 S1STATUS (0 clean, 6 usable with a warning, other failures).
using Stage1Iteration = void(int& FRESH_START, const int& M, const int& T, const int& T1, const int& P,
                             int& MSGLVL, int& SOLVER_OPTION, int& ISTAGE, int* IFREE, double* FREE_STEP,
                             const int& N, int& SPARE, double* Y, int& INITPT, int& INFORM, double& GFE,
                             double& ZTGNM, double* X, double* GRADIENT, double* XLAGR, const int& NM,
                             int* LPHASE, int& NACTIV, double* W_PACKED, const int& L_PACKED,
                             double* W_SQUARE, const int& LD_SQUARE, int* KACTIV, const int& L_KACTIV,
                             double* W_I, double* W_J, double* W_K, double* BL, double* BU, const int& L_BOUNDS,
                             int* ISTATE, double* RES, const int& L_RES, double* W_D, double* W_E, double* W_F,
                             const int& L_F, double* W_G, int* IW_B, double* W_L, int* IW_C, const int& L_IW_C,
                             double* W_H, const int& L_H, int& S1STATUS);

/// STAGE_1=NEW and STAGE_1=MINUS.
Stage1Iteration KV_S1STGE1F;
/// STAGE_1=OLD.
Stage1Iteration STGE1B;

/// Tests only: the routine the stage-1 driver calls in place of both
/// iterations (null: the iterations themselves).
void set_stage1_iteration_for_tests(Stage1Iteration* iteration);
/// The routine the driver calls for the STAGE_1 switch NEW (true) or OLD.
Stage1Iteration* stage1_iteration(bool new_path);

}  // namespace kv
