// Restart points of the immiscible phases that carry no miscibility-gap
// marks: the pure species and their equimolar mixture (ideal models), the
// neutral ionic pairs of two sublattices (models 11 and 12), or a substitution
// basis of neutral end-member combinations (models 5 and 16), each family
// ended by a centre point.
#pragma once

namespace kv {

/// For each active phase that is copy 1 of an immiscible phase (PHASE_COPY_NO
/// 1), not marked in IPHCOPY(1..LIPHCOPY) and not absent, writes its points
/// into RSTART (LDR x MAXR, the phase's rows cleared on entry) in the rows of
/// every copy, sets ISTART(1..NPH) of the copies and raises ISTMAX. NSPT is
/// the number of active species; CHGV, FPRINT, SITECHG, ZPROJ, SNWORK are
/// work vectors of NSPT, QMAT an NSPT x NSPT work matrix (leading dimension
/// LDQ), TFAC a packed triangle of LTFAC, BASIS (LDB x MAXB) and REDUND
/// (LDRD x MAXRD) work matrices. Every family keeps at most MAXR - 4 points,
/// so that its centre point fits. Reads the active system and the model
/// data; writes no text. IFAIL is 0 on return.
void KV_S1SUBBAS2(const int* IPHCOPY, const int& LIPHCOPY, int& ISTMAX, int* ISTART, const int& NPH,
                  double* RSTART, const int& LDR, const int& MAXR, const int& NSPT, double* CHGV, double* FPRINT,
                  double* SITECHG, double* ZPROJ, double* QMAT, const int& LDQ, double* TFAC, const int& LTFAC,
                  double* SNWORK, double* BASIS, const int& LDB, const int& MAXB, double* REDUND, const int& LDRD,
                  const int& MAXRD, int& IFAIL);

}  // namespace kv
