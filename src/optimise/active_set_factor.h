// The orthogonal factorisation of the active constraints and its updates.
//
// Q (qt, n x n, leading dimension lqt): columns 1..nactiv (Y) span the
// active normals, columns nactiv+1..n (Z) their null space. T (rt): the
// nactiv x nactiv lower triangle packed by rows, T(i,k) at i(i-1)/2+k, with
// (active normals as rows) * Q = [T 0] and T(i,i) >= 0. Null-space
// quantities are indexed in reverse column order: index k is column n+1-k.
// The list kactiv holds the active constraint numbers in positions
// 1..nactiv (rows of T), then the other constraints kept in view up to nai;
// rtol moves with it; r(j) is the residual of the entry at nactiv+j.
#pragma once

#include "frame/constants.h"

namespace kv {

/// Appends constraint jadd as row nactiv of T (nactiv already counts it,
/// 1 <= nactiv <= n) and rotates Q so the invariant holds again.
/// given: cs(1..n-nactiv+1) already holds b'Q(:,nactiv-1+i) and znorm its
/// norm; otherwise both are computed. On return cs(1..n-nactiv) and
/// sn(1..n-nactiv) hold the rotation sequence (pair k acted on columns
/// nactiv+k-1 and nactiv+k, applied for k = n-nactiv down to 1).
/// Arguments 8 and 10 are declared sizes, not used.
void ADDCON(const int& n, const int& nactiv, const int& ngc, const int& jadd, const LOGICAL& given,
            const double* agc, const int& lagc, const int& lngc, double* rt, const int& lel,
            double* qt, const int& lqt, double* cs, double* sn, double& znorm);

/// Removes row jdel (1..nactiv, nactiv the count before the deletion) of T
/// and restores the factorisation by reflections of Q's columns; nactiv is
/// not changed here. lel is a declared size, not used.
void DELCON(const int& n, const int& nactiv, const int& jdel, double* rt, const int& lel,
            double* qt, const int& lqt);

/// List bookkeeping of a deletion: nactiv-1, ninact+1, nz+1; r(ninact) = 0;
/// the entry at position jdel moves to position nai (kactiv and rtol), the
/// entries after it move down one place.
void DELPRM(int& nactiv, int& ninact, int& nz, const int& nai, const int& jdel, int* kactiv,
            double* rtol, double* r);

/// List bookkeeping of an addition: the entry at position nactiv+jblk moves
/// to nactiv+1 (kactiv and rtol; the entries between move up), r(jblk) is
/// removed (later entries move down), nactiv+1, ninact-1, nz-1; jadd is the
/// constraint now at position nactiv.
void ADDPRM(int& nactiv, int& ninact, int& nz, const int& jblk, int* kactiv, double* rtol,
            double* r, int& jadd);

/// The deletion of the quasi-Newton minimisers: DELCON then DELPRM; sets
/// flag1 (failed step search) false, flag2 (weak convergence test allowed)
/// and flag3 (check the next direction against the released constraint) true.
void DELCRI(const int& n, const int& nai, const int& jdel, int& nactiv, int& ninact, int& nz,
            int* kactiv, double* rt, const int& lel, double* qt, const int& lqt, double* rtol,
            double* r, LOGICAL& flag1, LOGICAL& flag2, LOGICAL& flag3);

}  // namespace kv
