// STAGE1: the one entry through which a calculation runs stage 1. Without
// user equilibrium constraints it runs the stage-1 set-up and iteration
// (STAGE1PART); with constraints in force it hands the work to the
// constrained search, which runs STAGE1PART as its trial calculations,
// around which it keeps the error store and the calculation's print
// settings, and reports the outcome.
#pragma once

#include "frame/error_store.h"

namespace kv {

/// Error-store code of a constrained stage 1 that failed or is inexact.
constexpr int CONSTRAINED_STAGE1_CODE = 124;

/// Runs stage 1 with the four work arrays and their lengths (3375750,
/// 13500, 3375750, 5000 for the calculation's own), handed on unchanged.
/// Raises CALCULATION_STATE.STAGE1_CALL_COUNT and clears the constraint
/// evaluator's flags at every entry. The constraints are obeyed when
/// S1METHOD is 2, they are not suspended (IN_CONSTRAINT_EVAL) and at least
/// one is in force; otherwise STAGE1PART runs alone. A result S1STATUS other
/// than 0 and 6 sets DATAFILE_STATE.GFAIL (STAGE1_FAILED) to 1. A failed
/// constrained search records error 124 "Failed to find sufficient accuracy
/// in obeying   constraint" (none when IERR is -2), an inexact one warning
/// 124 (and first the discontinuity warning for IERR 3), each also written
/// as two lines to the results listing and the screen when the reduced
/// print level is -1 or more. With S1STATUS 0 or 6, and S1METHOD 2 with the
/// constraints not suspended, NEVAL_S1 takes NEVAL_TOTAL.
void STAGE1(double* WORK, const int& LWORK, int* IWORK, const int& LIWORK, double* WORK2, const int& LWORK2,
            int* IWORK2, const int& LIWORK2);
/// STAGE1 with the calculation's own work arrays.
void run_stage1();

/// The saved copy of the error store (one, not nested): STORE_ERROR copies
/// the entries in, RESTORE_ERROR puts exactly those back.
void STORE_ERROR();
void RESTORE_ERROR();

/// The constrained search (obeying the equilibrium constraints): with the
/// stage-1 work arrays, leaves the failure code in S1STATUS (0 met, 6 a
/// point without full accuracy, 1 an isopleth with more than one
/// constraint, 2 failed) and the detail code in IERR (-2 nothing is to be
/// reported).
void OBEY_EQUILIB_CONSTRAINTS(double* WORK, const int& LWORK, int* IWORK, const int& LIWORK, double* WORK2,
                              const int& LWORK2, int* IWORK2, const int& LIWORK2);
/// Tests only: the routine STAGE1 runs in place of the constrained search
/// (null: the search itself).
using ConstrainedSearch = void(double* WORK, const int& LWORK, int* IWORK, const int& LIWORK, double* WORK2,
                               const int& LWORK2, int* IWORK2, const int& LIWORK2);
void set_constrained_search_for_tests(ConstrainedSearch* search);

/// The detail code with which the constrained search says that the
/// isopleth conversions of the diagram point it needs are not part of this
/// build (STAGE1 then records 9100 with this text in place of error 124).
constexpr int CONSTRAINED_SEARCH_NOT_BUILT = 9100;
constexpr const char* CONSTRAINED_SEARCH_NOT_BUILT_TEXT =
    "OBEY_EQUILIB_CONSTRAINTS: the isopleth diagram-point conversions are not available in this build";

}  // namespace kv
