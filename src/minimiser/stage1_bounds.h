// The bounds of the stage-1 problem and the multipliers of its active rows:
// the row bounds (KV_S1BNDG), the species bounds from the bound factor and
// the total amount scale (KV_S1BNDS), and the multipliers of the active
// constraints at an optimiser's exit with the four limit-row tests (KV_S1LAGM).
#pragma once

#include "frame/constants.h"

namespace kv {

/// Row types of the added rows (the component rows are 0, 1 and 3).
constexpr int ROW_GROUP_BALANCE = 10;
constexpr int ROW_GROUP_BALANCE_ACTIVE = 15;
constexpr int ROW_GROUP_EQUALITY = 20;
constexpr int ROW_IONIC_STRENGTH = 30;
constexpr int ROW_DILUTE_LIMIT = 40;
constexpr int ROW_SUBLATTICE_LIMIT = 50;
constexpr int ROW_ORDERING_LIMIT = 60;

/// Lower-bound value of a species amount before the bound factor (mol), of
/// a moderate system (stage 1 takes it times its size factor).
constexpr double STAGE1_BOUND_UNIT = 1e-6;

/// The rows of the stage-1 problem: ISTATE(1..NROW) cleared, then 1 for the
/// row types 10, 30, 40, 50 and 60 (lower bound only); BL(k) = BU(k) =
/// ROW_AMOUNT(k); TOTAMT := the sum of |ROW_AMOUNT(k)| plus the bulk water
/// once for every active phase of kind 6.
void KV_S1BNDG(int NROW, double* BL, double* BU, int* ISTATE, double& TOTAMT);

/// TOTAMT of the active system's first NROW rows: the sum of |ROW_AMOUNT(k)|
/// plus the bulk water once for every active phase of kind 6.
double active_rows_total(int NROW);

/// The species bounds BL(NROW+i), BU(NROW+i) and their lower-bound values
/// YLOW(i) = BNDFAC x 1e-6 x f, f the pass's size factor (AMOUNT_SCALE; x the
/// species' bound scale when the system data give them). FULL: every bound is
/// set (upper bounds 1e5 x max(TOTAMT, f));
/// otherwise only lower bounds that are not 0 are renewed. Pure phases keep
/// lower bound 0; the solvent of an aqueous phase may go down to YLOW -
/// bulk water; species out of play get both bounds 0. LARGEST: the largest
/// species count of a first miscibility-gap copy (0 when none).
void KV_S1BNDS(const LOGICAL& FULL, const double& TOTAMT, int& LARGEST, const int& NSP, const int& NROW,
               const int& UNUSED, const double& BNDFAC, double* YLOW, double* BL, double* BU);

/// The multipliers CLAMDA(1..NACTIV) of the active constraints KACTIV from
/// the gradient at the optimiser's exit (W from 11 max(NSP, NROW) + 4 NROW
/// + 1) and the factors R, S (LAGMUL), those of the rows divided by the row
/// scale factors (W from 21 max(NSP, NROW) + 6 NROW + 1). An active row of
/// type 10 becomes 15. The limit flags: IONIC (type 30, -1 at entry) and
/// DILUTE (40, -1 at entry) become 0 when an active limit row holds a species
/// above 1e-5 (after its first species) and 5e-6 mol; SUBLATTICE (50) and
/// ORDERING (60) likewise, but only ever set to 0.
void KV_S1LAGM(double* CLAMDA, const int& NSP, const int& NROW, const int& NACTIV, const int* KACTIV,
               const double* UNUSED1, double* W, const double* UNUSED2, const double* R, const int& LR,
               const double* S, const int& LDS, const double* Y, LOGICAL& IONIC, LOGICAL& DILUTE,
               LOGICAL& SUBLATTICE, LOGICAL& ORDERING);

/// The body of KV_S1LAGM shared with the older stage 1: the amounts above
/// which a species breaks an active ionic-strength row (after its first
/// species) and a fraction-limit row; ALL_LIMIT_ROWS: the rows of types 50
/// and 60 are tested too (else only 30 and 40).
void active_row_multipliers(double* CLAMDA, int NSP, int NROW, int NACTIV, const int* KACTIV, double* W,
                            const double* R, int LR, const double* S, int LDS, const double* Y, double ionic_amount,
                            double fraction_amount, bool all_limit_rows, LOGICAL& IONIC, LOGICAL& DILUTE,
                            LOGICAL& SUBLATTICE, LOGICAL& ORDERING);

/// Positions (from 1) in the optimiser's real work space of the gradient at
/// its exit and of the row scale factors.
inline int exit_gradient_position(int nsp, int nrow) { return 11 * (nsp > nrow ? nsp : nrow) + 4 * nrow + 1; }
inline int row_scale_position(int nsp, int nrow) { return 21 * (nsp > nrow ? nsp : nrow) + 6 * nrow + 1; }

}  // namespace kv
