// The older form of one stage-1 minimisation (STGE1B, STAGE_1=OLD; declared
// with the iteration's argument list in stage1_iteration.h), its outcome
// step, and two older stage-1 steps that the live stage 1 does not call: an
// infeasibility restart and a copy tidy-up.
#pragma once

#include "frame/constants.h"

namespace kv {

/// The outcome step of STGE1B: S1STATUS, MODEL_FAIL and the error-store
/// entries (with their message blocks when the trace level is -1 or more)
/// from INFORM (the optimiser's exit code, or 9 and 11 of the final phase
/// presence), S1STATUS (4 or 5 from the interpolation), ZTGNM, ISTAGE, the
/// two limit flags and the infeasibility of an INFORM 4.
void older_stage1_outcome(int& inform, int& s1status, double ztgnm, int istage, LOGICAL ionic_ok, LOGICAL dilute_ok,
                          double infeasibility);

/// The older infeasibility restart of stage 1 (16 arguments): nothing but
/// FAILED = 1 while RESTART_ALLOWED is 0. Otherwise WORST = the largest of 0
/// and -RESIDUALS(i), i = 1..2P+Q, RESTARTED = 1, and for each species s in
/// play below its limit by o < 0 (o = VALUES(s) for a pure condensed phase,
/// else VALUES(s) - LOWER(s); the first species of an aqueous phase counts
/// with the water offset) the row bounds BL, BU move by -2 o: by |A(l,s)|
/// on the component rows (ROW_FLAGS(l) cleared), by A(l,s) on the added
/// rows unless ROW_FLAGS(l) is 1 and A(l,s) >= 0. MODE 1 refuses o below
/// -2e-6 (FAILED = 1 at once, the shifts made so far kept) unless the
/// settings NSET and IFREEMETHOD are nonzero and 1. After the shifts
/// RESTART_ALLOWED = 0, " Infeasibility restart" on the results file at a
/// trace level above 1 or a MONITOR_LEVEL from 1 to 19999, FAILED = 0.
/// Arguments 5 and 15 are declared sizes, not read.
void KV_S1NFS(int& RESTARTED, double& WORST, double* BL, double* BU, const int& UNUSED1, int* ROW_FLAGS, const int& P,
              const int& Q, int& RESTART_ALLOWED, const double* VALUES, const double* LOWER, const int& MODE,
              const int& MONITOR_LEVEL, const double* RESIDUALS, const int& UNUSED2, int& FAILED);

/// The older tidy-up of stage 1 on the species amounts X and fractions Y:
/// the leading equivalent sublattices (same constituent count, site
/// numbers within 1e-6) of every ordering phase in play (model 16, or
/// model 5 with option code 60 or more) in order of falling measure, each
/// taken once (X moved, Y their normalised fractions); STOP = 1 and an
/// immediate return at 5 or more of them. Then the coinciding copies of
/// immiscible phases of two or three copies merge into the lowest one, 1e-12
/// left behind; when all three coincide the second copy takes its value
/// from RESET(OFFSET + s), s the position of the third copy's species.
/// CHANGED = 1 when anything was ordered or moved, else 0. Arguments 1, 4,
/// 7, 8, 10 and 11 are not read.
void OLD_KV_S1OMISC(const int& NSP, double* X, int& CHANGED, const double* UNUSED1, const double* RESET,
                    const int& OFFSET, const double& UNUSED2, const double& UNUSED3, double* Y,
                    const double& UNUSED4, const double& UNUSED5, int& STOP);

}  // namespace kv
