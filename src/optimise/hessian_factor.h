// Updates of the factor L*D*L' of the projected Hessian approximation of the
// quasi-Newton minimisers. L (hl) is unit lower triangular, its strict lower
// part packed by rows (L(i,k), k < i, at (i-1)(i-2)/2+k); D is in hd; both
// are indexed in the reverse null-space order of active_set_factor.h.
#pragma once

#include "frame/constants.h"

namespace kv {

/// The one routine that changes the factor (nz = n - nactiv, the size now).
/// job in: 3 = after a step (added: make the add-constraint step first with
/// the rotations cs, sn left by ADDCON); any other value = a constraint was
/// deleted (new unit last row, D(nz) = 1). job out: 0, or 1 when the BFGS
/// update was not completed. steplen: the step as a multiple of the
/// direction (0: no update and no condition bound); pz the step in
/// null-space coordinates; ztgo, ztgn the projected gradients at the start
/// and end of the step. cbound, cond out: bound on the condition of D and
/// the condition before it was enforced. wrk: at least 2n reals.
/// BFGS by outer-product update and downdate of L*D*L' (Fletcher-Powell form).
void GTPHQ(int& job, const int& n, const int& nactiv, const LOGICAL& added, const double& steplen,
           const double* cs, const double* sn, const double* pz, const double* ztgo,
           const double* ztgn, double* hl, const int& lhl, double* hd, double& cbound,
           double& cond, double* wrk, const int& lwrk);

/// L*D*L' + sigma*z*z' (z overwritten), over nz; the quasi-Newton update
/// adds with sigma = 1. Returns false when a diagonal entry becomes
/// non-positive or collapses (below 1 and 1e36 times below its old value):
/// the update stops at that entry, the factor keeps the changes made so far.
bool MODCHL(int nz, double* hl, double* hd, double* z, double sigma = 1.0);

/// L*D*L' - z*z' (z overwritten; p: work of nz entries), over nz.
void NMDCHL(int nz, double* hl, double* hd, double* z, double* p);

/// Bounds the condition of D(1..nz) by cbound: when max/min > cbound every
/// entry is raised to the power ln(cbound)/ln(cond). cond out: max/min.
void MDCOND(int nz, double* hd, double cbound, double& cond);

}  // namespace kv
