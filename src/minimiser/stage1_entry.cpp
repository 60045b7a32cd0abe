/*
 * Chooses between a single plain stage-1 run and a constrained search, and turns the status words
 * left in the shared calculation state into a failure flag, error records and printed reports.
 * Around the search the code keeps two things: the caller's print and required-sum settings, in a
 * local value, and the error store, in one static copy. Both are put back before the outcome is
 * judged, so whatever the trials recorded is dropped while the final error or warning stays.
 * Results come back through S1STATUS, IERR and GFAIL rather than a return value.
 */
#include "minimiser/stage1_entry.h"

#include <algorithm>
#include <memory>

#include "datafile/datafile_state.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

ConstrainedSearch* g_test_search = nullptr;

ERROR_STORE& saved_errors() {
    static ERROR_STORE s;
    return s;
}

// STAGE1PART sets S1STATUS to 1 before its run, so an iteration that leaves the status alone
// counts as failed here.
bool usable(int status) { return status == 0 || status == 6; }

// The two lines of a report, in free form, to the results listing and then
// to the screen.
void report(const char* heading, const char* text) {
    // Level -1 still prints and -2 does not. STAGE1 calls this after restore(), so the level
    // tested is the caller's, not one left by a trial.
    if (stage1_data().TRACE_LEVEL < -1) return;
    const std::string a = write_list({heading}), b = write_list({text});
    unit_write_line(RESULTS_FILE(), a);
    unit_write_line(RESULTS_FILE(), b);
    calculation_screen_line(a);
    calculation_screen_line(b);
}

// What the trial calculations of the constrained search change of the
// caller's settings, kept around the search.
struct SavedSettings {
    int print_level, output_level, message_switch, print_style;
    double required_sum, sum_in_force;
    LOGICAL sum_on;
};

SavedSettings save_and_silence() {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    CALCULATION_STATE& st = calculation_state();
    STAGE1_DATA& d = stage1_data();
    // The values must follow the field order of SavedSettings: the first four fields are all int
    // and the next two both double, so a swapped pair would still compile.
    const SavedSettings s{cc.PRINT_LEVEL,  d.TRACE_LEVEL,           d.PRINT_SWITCH,     st.PRINT_STYLE,
                          cc.REQUIRED_SUM, st.REQUIRED_SUM_IN_FORCE, st.REQUIRED_SUM_ON};
    st.REQUIRED_SUM_ON = KV_FALSE;
    st.REQUIRED_SUM_IN_FORCE = 0.0;
    cc.REQUIRED_SUM = UNDEFINED_MARK;
    cc.PRINT_LEVEL = -2;
    return s;
}

void restore(const SavedSettings& s) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    CALCULATION_STATE& st = calculation_state();
    STAGE1_DATA& d = stage1_data();
    cc.PRINT_LEVEL = s.print_level;
    d.TRACE_LEVEL = s.output_level;
    d.PRINT_SWITCH = s.message_switch;
    st.PRINT_STYLE = s.print_style;
    cc.REQUIRED_SUM = s.required_sum;
    st.REQUIRED_SUM_IN_FORCE = s.sum_in_force;
    st.REQUIRED_SUM_ON = s.sum_on;
}

}  // namespace

void set_constrained_search_for_tests(ConstrainedSearch* search) { g_test_search = search; }

void STORE_ERROR() {
    const ERROR_STORE& e = error_store();
    ERROR_STORE& s = saved_errors();
    // The clamp keeps the loop within the entry arrays: a negative count gives 0 and copies
    // nothing. RESTORE_ERROR relies on this bounded count and does not check again.
    s.ENTRY_COUNT = std::clamp(e.ENTRY_COUNT, 0, ERROR_STORE::MAX_ENTRIES);
    for (int i = 1; i <= s.ENTRY_COUNT; ++i) {
        s.ENTRY_CODE(i) = e.ENTRY_CODE(i);
        s.ENTRY_REPEATS(i) = e.ENTRY_REPEATS(i);
        s.ENTRY_TEXT(i) = e.ENTRY_TEXT(i);
    }
}

void RESTORE_ERROR() {
    const ERROR_STORE& s = saved_errors();
    ERROR_STORE& e = error_store();
    e.ENTRY_COUNT = s.ENTRY_COUNT;
    for (int i = 1; i <= s.ENTRY_COUNT; ++i) {
        e.ENTRY_CODE(i) = s.ENTRY_CODE(i);
        e.ENTRY_REPEATS(i) = s.ENTRY_REPEATS(i);
        e.ENTRY_TEXT(i) = s.ENTRY_TEXT(i);
    }
}

void STAGE1(double* WORK, const int& LWORK, int* IWORK, const int& LIWORK, double* WORK2, const int& LWORK2,
            int* IWORK2, const int& LIWORK2) {
    CALCULATION_STATE& st = calculation_state();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    EQUILIB_CONSTRAINTS& e = equilib_constraints();
    // 1.
    ++st.STAGE1_CALL_COUNT;
    reset_phase_set_constraint_flags();
    // 2.
    const bool mode2 = st.S1METHOD == 2 && !is_true(e.IN_CONSTRAINT_EVAL);
    if (!mode2 || e.NO_OF_EQUILIB_CONSTRAINTS < 1) {
        // 3. The plain path.
        STAGE1PART(WORK, LWORK, IWORK, LIWORK, WORK2, LWORK2, IWORK2, LIWORK2);
        if (!usable(cc.S1STATUS)) {
            datafile_state().GFAIL = 1;
            return;
        }
    } else {
        // 3. The starting state of every trial.
        ACTIVE_SYSTEM& as = active_system();
        CONSTRAINED_SEARCH& search = constrained_search();
        const int n = std::clamp(as.NUMBER_OF_SPECIES, 0, CONSTRAINED_SEARCH::MAX_SPECIES);
        for (int s = 1; s <= n; ++s) {
            search.YOBEYSTORE(s) = as.SPECIES_AMOUNT(s);
            search.XOBEYSTORE(s) = 0.0;
        }
        // 4, 5.
        const SavedSettings saved = save_and_silence();
        STORE_ERROR();
        (g_test_search != nullptr ? *g_test_search : OBEY_EQUILIB_CONSTRAINTS)(WORK, LWORK, IWORK, LIWORK, WORK2,
                                                                              LWORK2, IWORK2, LIWORK2);
        // This must come before the SET_ERROR and SET_WARNING calls below, as restoring later
        // would wipe out what they add.
        RESTORE_ERROR();
        restore(saved);
        // restore() writes neither word, so both still hold what the search left.
        const int r = cc.S1STATUS, d = cc.IERR;
        if (!usable(r)) {
            // Set ahead of the detail checks, so that the silent exit for -2 also marks the
            // calculation as failed.
            datafile_state().GFAIL = 1;
            if (d == -2) return;
            if (d == CONSTRAINED_SEARCH_NOT_BUILT) {
                SET_ERROR(CALCULATION_NOT_BUILT_CODE, CONSTRAINED_SEARCH_NOT_BUILT_TEXT);
                return;
            }
            SET_ERROR(CONSTRAINED_STAGE1_CODE, "Failed to find sufficient accuracy in obeying   constraint");
            report("Error, Stage 1,", "Failed to find sufficient accuracy in obeying constraint");
            return;
        }
        if (r == 6) {
            // Detail 3 gives two warnings, this one and then the accuracy one, since 3 also
            // differs from -2; detail 0 gives the accuracy warning alone.
            if (d == 3) {
                SET_WARNING(CONSTRAINED_STAGE1_CODE, "There is a discontinuity in the constraint at this point");
                report("Warning, Stage 1,", "There is a discontinuity in the constraint at this point");
            }
            if (d != -2) {
                SET_WARNING(CONSTRAINED_STAGE1_CODE, "May not be full accuracy in obeying   constraint");
                report("Warning, Stage 1,", "May not be full accuracy in obeying constraint");
            }
        }
    }
    // 6.
    if (mode2) stage1_data().NEVAL_S1 = stage1_data().NEVAL_TOTAL;
}

void run_stage1() {
    WORK_ARRAYS& w = work_arrays();
    STAGE1(w.WORK.data(), WORK_ARRAYS::LWORK, w.IWORK.data(), WORK_ARRAYS::LIWORK, w.WORK2.data(),
           WORK_ARRAYS::LWORK2, w.IWORK2.data(), WORK_ARRAYS::LIWORK2);
}

}  // namespace kv
