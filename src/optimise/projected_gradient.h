// The projected gradient Z'g (reverse null-space order: ztg(k) belongs to
// column n+1-k of Q) with its norm, and the Lagrange multipliers of the
// active constraints, from the factorisation of active_set_factor.h.
#pragma once

namespace kv {

/// Keeps ztg(1..nz) and ztgnm (nz = n - nactiv, nactiv the count after the
/// event) up to date. job 3: a constraint was just added by ADDCON; ztg is
/// rotated by cs, sn into the smaller null space. job 2: a constraint was
/// just deleted; the new last component is appended (DELZTG with column
/// nactiv+1, position nz; ztgnm in is the norm of the other components).
/// Other jobs: all components recomputed from Q and g.
void GETZTG(const int& job, const int& n, const int& nactiv, const double* qt, const int& lqt,
            const double* g, const double* cs, const double* sn, double* ztg, double& ztgnm);

/// ztg(ipos) = Q(:,jcol)'g and ztgnm = sqrt(ztgnm^2 + ztg(ipos)^2).
void DELZTG(const int& n, const int& jcol, const int& ipos, const double* qt, const int& lqt,
            const double* g, double* ztg, double& ztgnm);

/// Multipliers lambda(1..nactiv) with Y'g = T'lambda (least-squares
/// multipliers of the active normals in their >= form); work has nactiv
/// entries. Nothing happens when nactiv <= 0. lel is a declared size.
void LAGMUL(const int& n, const int& nactiv, const double* rt, const int& lel, const double* g,
            const double* qt, const int& lqt, double* lambda, double* work);

}  // namespace kv
