// The stage-1 driver STAGE1PART: the one entry through which every stage-1
// run passes. When the set-up is stale it fills the restart-point table of
// the phases with a miscibility gap (from the points stored with the system,
// or from the data-file marks and the substitution bases); it checks the four
// stage-1 work arrays, divides them into the segments of the stage-1
// iteration and runs the iteration. Also the shared data of the stage-1 set-up.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"

namespace kv {

/// The restart points of the phases with a miscibility gap, shared with the
/// restart-point generators and the stage-1 iteration.
struct RESTART_POINTS {
    static constexpr int ROWS = 1500;     // active species (the leading dimension)
    static constexpr int COLUMNS = 500;   // points
    static constexpr int PHASES = 750;    // active phases
    static constexpr int COPY_MARKS = 1000;
    /// RSTART(i, j): point j of the phase of active species i, one relative
    /// amount per species (rows 1..n used); its pages are taken as written.
    PagedArray2<double, ROWS, COLUMNS> RSTART{};
    /// Points of each active phase (1..p).
    Array1<std::int32_t, PHASES> ISTART{};
    /// Largest count in ISTART (0..500); also N_RSTART, the points made before stage 1.
    std::int32_t ISTMAX = 0;
    /// The copy marks (IPHCOPY) that the mark generator leaves for the
    /// substitution bases; 1000 entries.
    Array1<std::int32_t, COPY_MARKS> RESTART_IWORK{};
};
RESTART_POINTS& restart_points();

/// The words of the stage-1 set-up and those that the problem preparation
/// and the stage-1 iteration share with the driver.
struct STAGE1_DATA {
    /// The system or the problem changed since stage 1 last ran (true -1).
    LOGICAL SYSTEM_CHANGED = KV_TRUE;
    /// Restart points and bases exist for the current system.
    LOGICAL BASES_DONE = KV_FALSE;
    /// The MISC_GAP switch at the last computation of the restart points.
    LOGICAL BASES_MISC_GAP = KV_FALSE;
    /// Nonzero: the problem has copies of an immiscible phase, bases are built.
    std::int32_t SUBST_BASES_ON = 0;
    /// The minimiser's trace level (-6..3), the low part of the print level.
    std::int32_t TRACE_LEVEL = 0;
    /// The stage-1 message level (the optimiser's message control).
    std::int32_t PRINT_SWITCH = 0;
    /// Nonzero: the next stage-1 iteration starts from the default point.
    std::int32_t FRESH_START = 0;
    /// The working stage code of the calculation.
    std::int32_t ISTAGE = 0;
    /// The start option of the stage-1 minimisation.
    std::int32_t INITPT = 0;
    /// Argument 12 of the iteration, not read by it.
    std::int32_t SPARE = 0;
    /// The stage-1 objective value and the norm of its projected gradient.
    double GFE = 0.0;
    double ZTGNM = 0.0;
    /// The objective gradient, one value per active species.
    Array1<double, 1500> GRADIENT{};
    /// Multipliers per active species, then per row.
    Array1<double, 1500 + 1000> XLAGR{};
    /// Active constraints at the optimiser's exit.
    std::int32_t NACTIV = 0;
    /// Objective evaluations: of the stage-1 run (cleared by the problem
    /// preparation; EVALUATION_COUNT) and in all (cleared by a new system and
    /// by the constrained search; CONSTRAINED_EVALUATION_COUNT). The stage-1
    /// objectives raise both before every evaluation.
    std::int32_t NEVAL_S1 = 0;
    std::int32_t NEVAL_TOTAL = 0;
    /// The free-component method and the set flag of the stage-1 settings
    /// that the older infeasibility restart (KV_S1NFS) reads: with NSET
    /// nonzero and IFREEMETHOD 1 its restart mode 1 also shifts deep
    /// violations. No command sets them; the live stage 1 reads neither.
    std::int32_t IFREEMETHOD = 0;
    std::int32_t NSET = 0;
    /// The size factor of the stage-1 pass in progress (stage1_amount_scale).
    /// It keeps the last pass's factor until the next problem preparation
    /// sets it back to 1, so a caller between passes saves and restores it.
    double AMOUNT_SCALE = 1.0;
};
STAGE1_DATA& stage1_data();

/// The total amounts (mol) of the moderate range: the systems stage 1's own
/// amounts (bounds, thresholds, steps) are made for. Its lower end lies
/// below 1 mol, so that the amounts of a mole of a system, which sum to 1
/// within rounding, are taken as they stand.
constexpr double MODERATE_SYSTEM_LEAST = 0.5;
constexpr double MODERATE_SYSTEM_MOST = 10000.0;

/// The size factor of a system of TOTAL mol in all: 1 inside the moderate
/// range (and for a total that is not positive and finite), else the power
/// of two that takes the total to 1 to 2 mol. Stage 1 takes its own amounts
/// as those of a moderate system times the factor, and its optimiser works
/// on the amounts over it, so that a system k times another outside the
/// range gives k times the other's result; a power of two scales and
/// unscales the amounts exactly.
double stage1_amount_scale(double TOTAL);

/// Rebuilds the restart points and the stage-1 words in place with their
/// initial values.
void reset_stage1_state();

/// What a new system data file resets: SYSTEM_CHANGED true, BASES_DONE false,
/// the fresh-start flag and NEVAL_TOTAL 0 (registered with the reader's load resets).
void reset_stage1_for_new_system();

/// The four stage-1 work arrays of the calculation.
struct WORK_ARRAYS {
    static constexpr int LWORK = 3375750;  // 1500^2 + 1500*1501/2
    static constexpr int LIWORK = 13500;
    static constexpr int LWORK2 = 3375750;
    static constexpr int LIWORK2 = 5000;
    Array1<double, LWORK> WORK{};
    Array1<std::int32_t, LIWORK> IWORK{};
    Array1<double, LWORK2> WORK2{};
    Array1<std::int32_t, LIWORK2> IWORK2{};
};
WORK_ARRAYS& work_arrays();

/// The code of the stage-1 rows whose lower bounds the optimiser's
/// zero-setting fallback relaxes.
constexpr int S1_CODE_RELAXED_BALANCE = 10;

/// Runs stage 1 for the active system with the four work arrays and their
/// lengths. Reads the STAGE_1 and MISC_GAP switches, the active system (n
/// species, p phases, m rows), the equilibrium constraints in force (t) and
/// STAGE1_DATA; fills the restart points when stale; sets SYSTEM_CHANGED
/// false, S1STATUS (STAGE1_IFAIL) and IERR (CALC_STATUS) to 1 before the run;
/// DATAFILE_STATE.GFAIL (CALC_ERROR) 1 when a work array is too short for the
/// problem (or there is no species), else 0, and then calls the iteration.
/// Writes the restart-point listing (trace level 2) and the bases warning
/// (trace level 2 and more) to the results listing and the screen. Records
/// warning 125 when more than 500 stored restart points are given.
void STAGE1PART(double* WORK, const int& LWORK, int* IWORK, const int& LIWORK, double* WORK2, const int& LWORK2,
                int* IWORK2, const int& LIWORK2);

/// STAGE1PART with the calculation's own work arrays.
void run_stage1_part();

}  // namespace kv
