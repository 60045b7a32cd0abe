/*
 * Prepares one stage-1 run and hands it to an iteration function. STAGE1PART takes the problem
 * sizes from the active system, remakes the restart points when they are stale, checks the room,
 * cuts the caller's work arrays into segments and calls the iteration. The state lives in single
 * shared objects, so a change of system must be announced through reset_stage1_for_new_system
 * before the next run. Failure is reported through status fields, not a return value.
 */
#include "minimiser/stage1_driver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "datafile/datafile_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/misc_gap_restarts.h"
#include "minimiser/stage1_iteration.h"
#include "minimiser/substitution_bases.h"
#include "optimise/quasi_newton.h"

namespace kv {

namespace {

// When set, it replaces the iteration of both paths.
Stage1Iteration* g_test_iteration = nullptr;

// The problem sizes of one call.
struct Sizes {
    // Species, rows, phases and equilibrium constraints, then the larger of n and m, and the
    // length n(n-1)/2 of one work segment.
    int n, m, p, t, k, h;
};

// Points the optimiser's row codes at the stage-1 row types for the length
// of the run and puts the caller's view back afterwards.
class RowCodeScope {
public:
    // The settings are copied before the three fields are overwritten. Only the pointer to the
    // codes is kept, so the array must outlive this object.
    RowCodeScope(const std::int32_t* codes, int count) : saved_(optimiser_settings()) {
        OPTIMISER_SETTINGS& s = optimiser_settings();
        s.ROW_CODES = codes;
        s.ROW_CODE_COUNT = count;
        s.RELAXED_ROW_CODE = S1_CODE_RELAXED_BALANCE;
    }
    ~RowCodeScope() {
        OPTIMISER_SETTINGS& s = optimiser_settings();
        // Puts back just the three fields, so that other settings changed during the run keep
        // their new values.
        s.ROW_CODES = saved_.ROW_CODES;
        s.ROW_CODE_COUNT = saved_.ROW_CODE_COUNT;
        s.RELAXED_ROW_CODE = saved_.RELAXED_ROW_CODE;
    }
    // A copy would restore the settings a second time, at the end of its own life.
    RowCodeScope(const RowCodeScope&) = delete;
    RowCodeScope& operator=(const RowCodeScope&) = delete;

private:
    OPTIMISER_SETTINGS saved_;
};

// Step 6: the restart points as generated, on the results listing.
void list_restart_points(const Sizes& z) {
    const RESTART_POINTS& r = restart_points();
    const int unit = RESULTS_FILE();
    unit_write_line(unit, write_list({" Calculated miscibility gap restart points"}));
    unit_write_line(unit, write_list({" ISTMAX", r.ISTMAX}));
    unit_write_line(unit, write_list({" ISTART"}));
    RecordItems counts;
    for (int i = 1; i <= z.p; ++i) counts.push_back(r.ISTART(static_cast<std::size_t>(i)));
    unit_write_line(unit, write_list(counts));
    unit_write_line(unit, write_list({" i    j   RSTART(i,j)>0.0"}));
    for (int j = 1; j <= r.ISTMAX; ++j) {
        for (int i = 1; i <= z.n; ++i) {
            const double v = r.RSTART(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            // Most of the table can be zeros, so only the other entries get a line.
            if (v == 0.0) continue;
            unit_write_line(unit, write_record("(A20,I5,I5,F8.5)", {SPECIES_NAME(i, 2), i, j, v}));
        }
        unit_write_line(unit, " ");
    }
}

// Steps 2 to 7: the restart points and the bases for the current system.
void make_restart_points(const Sizes& z, double* WORK, int LWORK, double* WORK2, int LWORK2) {
    STAGE1_DATA& d = stage1_data();
    RESTART_POINTS& r = restart_points();
    const ACTIVE_SYSTEM& as = active_system();
    // Recorded before any branch is taken, so a pass without room for the bases also counts as
    // done. The points are made again only after a change of system or of this option.
    d.BASES_MISC_GAP = option_switches().MISC_GAP_NEW;
    d.BASES_DONE = KV_TRUE;
    const int n = z.n, p = std::min(z.p, RESTART_POINTS::PHASES);
    // Number of columns for two n by u blocks in WORK2, which start after 5 n values. For n = 10
    // and LWORK2 = 1000 this gives 50 - 7 = 43 columns, if the table allows them, and 50 + 860 =
    // 910 values are used.
    const int u = std::max(std::min(LWORK2 / (2 * n) - 7, RESTART_POINTS::COLUMNS - 1), 0);
    int ifail = 0;
    const int packed = n * (n + 1) / 2;

    // The bases need n*n + n(n+1)/2 values of WORK, which is 155 for 10 species. With the bases
    // switched off the test does not apply.
    if (n * n + packed > LWORK && d.SUBST_BASES_ON != 0) {
        // Step 3: no room for the bases; the table keeps what it holds.
        ifail = 1;
        r.ISTMAX = 0;
    } else if (as.STORED_RESTART_COUNT > 0) {
        // Step 4: the points stored with the system.
        // At most the table's columns, and at most the columns stored.
        int s = as.STORED_RESTART_COUNT;
        if (s > RESTART_POINTS::COLUMNS) {
            s = RESTART_POINTS::COLUMNS;
            SET_WARNING(TOO_MANY_RESTARTS_CODE, "Too many miscibility gap restarts requested");
        }
        s = std::min(s, SYSTEM_DEFINITION::MAX_RESTART_POINTS);
        r.ISTMAX = 0;
        const int rows = std::min(n, SYSTEM_DEFINITION::RESTART_POSITIONS);
        for (int j = 1; j <= s; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            for (int i = 1; i <= rows; ++i)
                r.RSTART(static_cast<std::size_t>(i), uj) = as.STORED_RESTART(static_cast<std::size_t>(i), uj);
        }
        // Stored points are not divided among the phases: each phase gets the same number s.
        for (int i = 1; i <= p; ++i) r.ISTART(static_cast<std::size_t>(i)) = s;
        r.ISTMAX = s;
    } else {
        // Step 5: generated points.
        r.ISTMAX = 0;
        for (int i = 1; i <= p; ++i) r.ISTART(static_cast<std::size_t>(i)) = 0;
        // All zero again, the pages given back: the generators touch the points they make.
        r.RSTART.fill(0.0);
        const int liphcopy = RESTART_POINTS::COPY_MARKS, ldr = RESTART_POINTS::ROWS, maxr = RESTART_POINTS::COLUMNS;
        // Runs whether the bases are on or off. The call below works on the same marks, counts and
        // table, so the order of the two matters.
        KV_S1SUBBAS3(r.RESTART_IWORK.data(), liphcopy, r.ISTMAX, r.ISTART.data(), p, r.RSTART.data(), ldr, maxr);
        if (d.SUBST_BASES_ON != 0) {
            KV_S1SUBBAS2(r.RESTART_IWORK.data(), liphcopy, r.ISTMAX, r.ISTART.data(), p, r.RSTART.data(), ldr, maxr,
                         n, WORK2, WORK2 + n, WORK2 + 3 * n, WORK2 + 2 * n, WORK, n, WORK + n * n, packed,
                         WORK2 + 4 * n, WORK2 + 5 * n, n, u, WORK2 + 5 * n + u * n, n, u, ifail);
        }
    }

    // The points are listed at level 2 exactly, the warning at level 2 and above. A failure code
    // other than 1 can bring both.
    if (d.TRACE_LEVEL == 2 && ifail != 1 && r.ISTMAX > 0) list_restart_points(z);
    if (ifail != 0 && d.TRACE_LEVEL >= 2) {
        const std::string line = write_list({" ***Warning in KV_S1SUBBAS, IFAIL", ifail});
        unit_write_line(RESULTS_FILE(), line);
        unit_write_line(calculation_conditions().CALC_SCREEN_UNIT, line);
    }
}

}  // namespace

// This object and the two after it are built on first use and live until the program ends, so each
// caller works on the same data.
RESTART_POINTS& restart_points() {
    static RESTART_POINTS r;
    return r;
}

STAGE1_DATA& stage1_data() {
    static STAGE1_DATA d;
    return d;
}

WORK_ARRAYS& work_arrays() {
    static WORK_ARRAYS w;
    return w;
}

double stage1_amount_scale(double TOTAL) {
    // The negated comparison also catches a total that is not a number. The factor 1 leaves the
    // amounts as they are.
    if (!(TOTAL > 0.0) || !std::isfinite(TOTAL)) return 1.0;
    if (TOTAL >= MODERATE_SYSTEM_LEAST && TOTAL <= MODERATE_SYSTEM_MOST) return 1.0;
    // The system over the factor holds from 1 to 2 mol.
    return std::exp2(std::floor(std::log2(TOTAL)));
}

void reset_stage1_state() {
    RESTART_POINTS& r = restart_points();
    // Rebuilt in place, which avoids a second whole table as a temporary. The address stays the
    // same.
    std::destroy_at(&r);
    std::construct_at(&r);
    stage1_data() = STAGE1_DATA{};
}

void reset_stage1_for_new_system() {
    STAGE1_DATA& d = stage1_data();
    // Either of these two flags makes the next new-path run remake the restart points; the old
    // points stay in the table until then.
    d.SYSTEM_CHANGED = KV_TRUE;
    d.BASES_DONE = KV_FALSE;
    d.FRESH_START = 0;
    d.NEVAL_TOTAL = 0;
}

void set_stage1_iteration_for_tests(Stage1Iteration* iteration) { g_test_iteration = iteration; }

Stage1Iteration* stage1_iteration(bool new_path) {
    if (g_test_iteration != nullptr) return g_test_iteration;
    return new_path ? &KV_S1STGE1F : &STGE1B;
}

void STAGE1PART(double* WORK, const int& LWORK, int* IWORK, const int& LIWORK, double* WORK2, const int& LWORK2,
                int* IWORK2, const int& LIWORK2) {
    STAGE1_DATA& d = stage1_data();
    ACTIVE_SYSTEM& as = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    Sizes z{};
    // The counts are capped at the table sizes before any length is worked out from them.
    z.n = std::min(as.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES);
    z.m = std::min(as.NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_ROWS);
    z.p = std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
    z.t = std::max(equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS, 0);
    z.k = std::max(z.n, z.m);
    // One species would give a length of 0, so 1 is used; 5 species give 10.
    z.h = z.n == 1 ? 1 : z.n * (z.n - 1) / 2;
    // Only the new path makes restart points, but step 8 clears SYSTEM_CHANGED on both. After an
    // older-path run, BASES_DONE still tells a later new-path run that they are due.
    const bool new_path = is_true(option_switches().STAGE_1_NEW);

    // Step 1: the restart points are made again when the set-up is stale.
    if (new_path && z.n >= 1 &&
        (is_true(d.SYSTEM_CHANGED) || !is_true(d.BASES_DONE) ||
         (option_switches().MISC_GAP_NEW & 1) != (d.BASES_MISC_GAP & 1)))
        make_restart_points(z, WORK, LWORK, WORK2, LWORK2);

    // Step 8.
    d.SYSTEM_CHANGED = KV_FALSE;
    // Set to failure in advance, so that the early return below leaves a failed status.
    cc.S1STATUS = 1;
    cc.IERR = 1;

    // Step 9: room for the problem (a problem without species has none).
    const int n = z.n, m = z.m, p = z.p, k = z.k, h = z.h;
    // The WORK length is the sum of the segments cut in step 10. For n = 5 and m = 3, k is 5 and h
    // is 10, which makes 10 + 55 + 39 + 120 = 224. A segment that changes its length must change
    // this test as well.
    if (n < 1 || LWORK2 < n * n + n * (n + 1) / 2 || LIWORK2 < 2 * (n + m) || LWORK < h + 11 * n + 13 * m + 24 * k ||
        LIWORK < p + 2 * m + 2 * k + 160) {
        datafile_state().GFAIL = 1;
        return;
    }

    // Step 10: the segments.
    datafile_state().GFAIL = 0;
    // Each segment starts where the one before it ends. WORK may just have served the bases in
    // step 5, whose contents are overwritten from here on.
    double* wa = WORK;
    double* wb = wa + (n + m);
    double* wc = wb + (n + m);
    double* wd = wc + 2 * (n + m);
    double* we = wd + n;
    double* wf = we + n;
    double* wg = wf + h;
    double* wh = wg + n;
    double* wi = wh + 9 * m + 24 * k;
    double* wj = wi + n;
    double* wk = wj + n;
    double* wl = wk + n;
    int* iwa = IWORK;
    int* iwb = iwa + m;
    int* iwc = iwb + p;
    double* w2a = WORK2;
    double* w2b = WORK2 + n * (n + 1) / 2;

    // Step 11: the stage-1 iteration, with the row types as the optimiser's row codes.
    const RowCodeScope codes(as.ROW_TYPE.data(), m);
    // t1 is an array dimension and stays at least 1 when there are no equilibrium constraints.
    const int t1 = std::max(z.t, 1), nm = n + m, packed = n * (n + 1) / 2, twice = 2 * (n + m);
    const int liwc = m + 2 * k + 160, lwh = 9 * m + 24 * k;
    // A local copy, so that the system's own setting cannot be changed through the argument.
    int solver_option = system_definition().OPTIMISATION_ROUTINE_TYPE;
    // The iteration gets the arrays of the active system and the stage-1 data themselves, not
    // copies, so what it writes is at once the shared state. The lengths passed along must match
    // the segments above.
    stage1_iteration(new_path)(
        d.FRESH_START, m, z.t, t1, p, d.PRINT_SWITCH, solver_option, d.ISTAGE, as.FREE_COMPONENT_ROW.data(),
        as.FREE_COMPONENT_STEP.data(), n, d.SPARE, as.SPECIES_AMOUNT.data(), d.INITPT, cc.IERR, d.GFE, d.ZTGNM,
        as.SPECIES_MOLE_FRACTION.data(), d.GRADIENT.data(), d.XLAGR.data(), nm, as.PHASE_PRESENT.data(), d.NACTIV,
        w2a, packed, w2b, n, IWORK2, twice, wi, wj, wk, wa, wb, nm, iwa, wc, twice, wd, we, wf, h, wg, iwb, wl, iwc,
        liwc, wh, lwh, cc.S1STATUS);
}

// Uses the shared work arrays. The first of them is also the one that write_results_listing hands
// to the listing, so it should not be reused between a run and its listing.
void run_stage1_part() {
    WORK_ARRAYS& w = work_arrays();
    STAGE1PART(w.WORK.data(), WORK_ARRAYS::LWORK, w.IWORK.data(), WORK_ARRAYS::LIWORK, w.WORK2.data(),
               WORK_ARRAYS::LWORK2, w.IWORK2.data(), WORK_ARRAYS::LIWORK2);
}

}  // namespace kv
