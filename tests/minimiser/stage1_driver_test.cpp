/*
 * Runs STAGE1PART with a recording iteration in place of the real one and checks the work around
 * it: making or reusing the restart points, refusing work arrays that are too short, cutting them
 * into segments and lending the row types to the optimiser. The iteration writes its arguments to
 * g_seen and reports success. The flags that decide on reuse and the call count last from one run
 * to the next, so tests that need a fresh start call SetUp again.
 */
#include "minimiser/stage1_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/system_loader.h"
#include "minimiser/stage1_fixture.h"
#include "shell/layer_hooks.h"

namespace kv {
namespace {

using test::define_system;
using test::fake_stage1;
using test::istart;
using test::rstart;
using test::set_marks;

// What the stage-1 iteration of the tests saw of its arguments.
struct Seen {
    int calls = 0;
    int m = 0, t = 0, t1 = 0, p = 0, n = 0, nm = 0, l_packed = 0, ld_square = 0, l_kactiv = 0, l_bounds = 0;
    int l_res = 0, l_f = 0, l_iw_c = 0, l_h = 0;
    const double *y = nullptr, *packed = nullptr, *square = nullptr, *bl = nullptr, *bu = nullptr, *res = nullptr;
    const double *wd = nullptr, *we = nullptr, *wf = nullptr, *wg = nullptr, *wh = nullptr, *wi = nullptr;
    const double *wj = nullptr, *wk = nullptr, *wl = nullptr;
    const int *kactiv = nullptr, *istate = nullptr, *iw_b = nullptr, *iw_c = nullptr, *lphase = nullptr;
    // The optimiser's settings as they stand inside the run. The driver puts the caller's back
    // before it returns, so a test could not read them afterwards.
    const std::int32_t* row_codes = nullptr;
    int row_code_count = 0, relaxed = 0, s1status_on_entry = 0;
};
Seen g_seen;

void watching_iteration(int&, const int& M, const int& T, const int& T1, const int& P, int&, int&, int&, int*,
                        double*, const int& N, int&, double* Y, int&, int&, double&, double&, double*, double*,
                        double*, const int& NM, int* LPHASE, int&, double* W_PACKED, const int& L_PACKED,
                        double* W_SQUARE, const int& LD_SQUARE, int* KACTIV, const int& L_KACTIV, double* W_I,
                        double* W_J, double* W_K, double* BL, double* BU, const int& L_BOUNDS, int* ISTATE,
                        double* RES, const int& L_RES, double* W_D, double* W_E, double* W_F, const int& L_F,
                        double* W_G, int* IW_B, double* W_L, int* IW_C, const int& L_IW_C, double* W_H,
                        const int& L_H, int& S1STATUS) {
    Seen& s = g_seen;
    ++s.calls;
    s.m = M, s.t = T, s.t1 = T1, s.p = P, s.n = N, s.nm = NM, s.l_packed = L_PACKED, s.ld_square = LD_SQUARE;
    s.l_kactiv = L_KACTIV, s.l_bounds = L_BOUNDS, s.l_res = L_RES, s.l_f = L_F, s.l_iw_c = L_IW_C, s.l_h = L_H;
    s.y = Y, s.packed = W_PACKED, s.square = W_SQUARE, s.bl = BL, s.bu = BU, s.res = RES;
    s.wd = W_D, s.we = W_E, s.wf = W_F, s.wg = W_G, s.wh = W_H, s.wi = W_I, s.wj = W_J, s.wk = W_K, s.wl = W_L;
    s.kactiv = KACTIV, s.istate = ISTATE, s.iw_b = IW_B, s.iw_c = IW_C, s.lphase = LPHASE;
    const OPTIMISER_SETTINGS& o = optimiser_settings();
    s.row_codes = o.ROW_CODES, s.row_code_count = o.ROW_CODE_COUNT, s.relaxed = o.RELAXED_ROW_CODE;
    // Read before the next line overwrites it: the 1 found here is also the status left when the
    // iteration is not called.
    s.s1status_on_entry = S1STATUS;
    S1STATUS = 0;
}

class Stage1Driver : public test::Stage1Test {
protected:
    // Some tests call this again halfway, so it also clears the record and puts the recording
    // iteration back, which one test removes.
    void SetUp() override {
        test::Stage1Test::SetUp();
        g_seen = Seen{};
        set_stage1_iteration_for_tests(watching_iteration);
        // Phase 2 of model 4 (3 species) is immiscible, marked on species 2.
        define_system({{1, 1, 1, 1}, {3, 4, -1, 1}}, {1.0, 2.0});
        // Phase 1 is species 1; phase 2 and its copy take species 2 to 4 and 5 to 7, which gives
        // the n = 7 and p = 3 used below.
        test::prepare_active_system();
        set_marks({-2, 2, 0});
    }
    // The driver with arrays of the given lengths (the standard ones by default).
    void run(int lwork = WORK_ARRAYS::LWORK, int liwork = WORK_ARRAYS::LIWORK, int lwork2 = WORK_ARRAYS::LWORK2,
             int liwork2 = WORK_ARRAYS::LIWORK2) {
        WORK_ARRAYS& w = work_arrays();
        STAGE1PART(w.WORK.data(), lwork, w.IWORK.data(), liwork, w.WORK2.data(), lwork2, w.IWORK2.data(), liwork2);
    }
};

// 42.0 is a mark that the set-up does not produce here: if it is still there after a run the table
// was reused, if it is gone the table was made again.
TEST_F(Stage1Driver, RestartPointsAreMadeOnceForAnUnchangedSystem) {
    run();
    EXPECT_EQ(restart_points().ISTMAX, 2);
    EXPECT_EQ(rstart(3, 1), 1.0);
    EXPECT_EQ(is_true(stage1_data().SYSTEM_CHANGED), false);
    EXPECT_EQ(is_true(stage1_data().BASES_DONE), true);
    restart_points().RSTART(3, 1) = 42.0;
    run();
    EXPECT_EQ(rstart(3, 1), 42.0);  // reused
    EXPECT_EQ(g_seen.calls, 2);

    // Changing MISC_GAP makes them again: under OLD the marks give none and
    // the bases give the pure species.
    option_switches().MISC_GAP_NEW = KV_FALSE;
    // In column 1 the 1.0 moves from species 3 to species 2, so the new contents are checked and
    // not only the loss of the mark.
    run();
    EXPECT_EQ(rstart(3, 1), 0.0);
    EXPECT_EQ(rstart(2, 1), 1.0);
    EXPECT_EQ(istart(2), 4);
    restart_points().RSTART(2, 1) = 42.0;
    run();
    EXPECT_EQ(rstart(2, 1), 42.0);

    // A changed system makes them again, and so does a new system data file.
    stage1_data().SYSTEM_CHANGED = KV_TRUE;
    run();
    EXPECT_EQ(rstart(2, 1), 1.0);
    restart_points().RSTART(2, 1) = 42.0;
    reset_stage1_for_new_system();
    EXPECT_EQ(stage1_data().FRESH_START, 0);
    run();
    EXPECT_EQ(rstart(2, 1), 1.0);
}

// STAGE_1=MINUS is STAGE_1=NEW here.
TEST_F(Stage1Driver, StoredRestartPointsAreTakenAsTheyAre) {
    ACTIVE_SYSTEM& a = active_system();
    // Each column has its own values, for species 7 about 0.7 in column 1 and 8.0 in column 2, so
    // a swap or shift in the copying shows.
    a.STORED_RESTART_COUNT = 2;
    for (int i = 1; i <= 7; ++i) {
        a.STORED_RESTART(static_cast<std::size_t>(i), 1) = 0.1 * i;
        a.STORED_RESTART(static_cast<std::size_t>(i), 2) = 1.0 + i;
    }
    option_switches().STAGE_1_MINUS = KV_TRUE;
    run();
    EXPECT_EQ(restart_points().ISTMAX, 2);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(istart(j), 2);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(rstart(i, 1), 0.1 * i);
        EXPECT_EQ(rstart(i, 2), 1.0 + i);
    }
    EXPECT_EQ(restart_points().RESTART_IWORK(2), 0);  // the marks were not read
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);

    // More than the table's 500 columns: a warning, and the columns stored.
    a.STORED_RESTART_COUNT = 600;
    // Without this the table of the first run would be reused and the count of 600 would have no
    // effect.
    stage1_data().SYSTEM_CHANGED = KV_TRUE;
    run();
    EXPECT_EQ(restart_points().ISTMAX, SYSTEM_DEFINITION::MAX_RESTART_POINTS);
    EXPECT_EQ(error_store().ENTRY_CODE(1), -125);
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "Too many miscibility gap restarts requested");
}

// With STAGE_1_NEW off the restart table is neither made nor cleared, so the mark survives even
// the first run after SetUp. SYSTEM_CHANGED ends false all the same, while BASES_DONE is not set.
TEST_F(Stage1Driver, TheOlderPathLeavesTheTableAlone) {
    option_switches().STAGE_1_NEW = KV_FALSE;
    restart_points().RSTART(3, 1) = 42.0;
    run();
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(rstart(3, 1), 42.0);
    EXPECT_FALSE(is_true(stage1_data().SYSTEM_CHANGED));
    EXPECT_FALSE(is_true(stage1_data().BASES_DONE));
    // The switch chooses the routine: NEW (and MINUS) the passes, OLD the older form.
    set_stage1_iteration_for_tests(nullptr);
    // Only addresses are compared, so neither routine runs.
    EXPECT_EQ(stage1_iteration(false), &STGE1B);
    EXPECT_EQ(stage1_iteration(true), &KV_S1STGE1F);
}

// n = 7 species, m = 2 rows, p = 3 phases, t = 0: H = 21, k = 7.
TEST_F(Stage1Driver, WorkArraysMustHoldTheProblem) {
    struct Case {
        const char* name;
        int lwork, liwork, lwork2, liwork2;
        bool runs;
    };
    // h is n(n - 1) / 2 = 21. The bounds come to 21 + 77 + 26 + 168 = 292 for WORK, 3 + 4 + 14 +
    // 160 = 181 for IWORK, 49 + 28 = 77 for WORK2 and 2 * 9 = 18 for IWORK2.
    const int h = 21, n = 7, m = 2, p = 3, k = 7;
    const int lwork = h + 11 * n + 13 * m + 24 * k, liwork = p + 2 * m + 2 * k + 160;
    const int lwork2 = n * n + n * (n + 1) / 2, liwork2 = 2 * (n + m);
    const Case cases[] = {
        {"exact", lwork, liwork, lwork2, liwork2, true},
        {"WORK", lwork - 1, liwork, lwork2, liwork2, false},
        {"IWORK", lwork, liwork - 1, lwork2, liwork2, false},
        {"WORK2", lwork, liwork, lwork2 - 1, liwork2, false},
        {"IWORK2", lwork, liwork, lwork2, liwork2 - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Set back by hand so that a 1 found after a refusal comes from this run and not from the
        // case before.
        datafile_state().GFAIL = 0;
        run(c.lwork, c.liwork, c.lwork2, c.liwork2);
        EXPECT_EQ(g_seen.calls, c.runs ? 1 : 0);
        EXPECT_EQ(datafile_state().GFAIL, c.runs ? 0 : 1);
        EXPECT_EQ(calculation_conditions().S1STATUS, c.runs ? 0 : 1);
        // IERR is 1 in both outcomes, so it does not tell a refusal from a run; GFAIL and S1STATUS
        // do.
        EXPECT_EQ(calculation_conditions().IERR, 1);
        EXPECT_FALSE(is_true(stage1_data().SYSTEM_CHANGED));
    }
}

// For n = 1 the formula n(n - 1) / 2 gives 0, but the segment keeps a length of 1. WORK then needs
// 1 + 11 + 13 + 24 = 49 elements: a length of 49 runs and 48 is refused.
TEST_F(Stage1Driver, OneSpeciesHasAPackedTriangleOfOne) {
    SetUp();
    define_system({{1, 1, 1, 1}}, {1.0});
    test::prepare_active_system();
    set_marks({});
    const int need = 1 + 11 + 13 + 24;  // H = 1
    run(need, 1 + 2 + 2 + 160, 2, 4);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.l_f, 1);
    SetUp();
    define_system({{1, 1, 1, 1}}, {1.0});
    test::prepare_active_system();
    run(need - 1, 1 + 2 + 2 + 160, 2, 4);
    EXPECT_EQ(g_seen.calls, 0);
}

TEST_F(Stage1Driver, TheIterationGetsItsSegmentsAndTheRowCodes) {
    equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 0;
    active_system().ROW_TYPE(2) = 10;
    // A view of one code, against the m = 2 that the driver installs, so a missing restore shows
    // in both the pointer and the count.
    const std::int32_t before[1] = {20};
    optimiser_settings().ROW_CODES = before;
    optimiser_settings().ROW_CODE_COUNT = 1;
    run();
    const Seen& s = g_seen;
    const int n = 7, m = 2, p = 3, k = 7, h = 21;
    const WORK_ARRAYS& w = work_arrays();
    const double* work = w.WORK.data();
    EXPECT_EQ(s.m, m);
    EXPECT_EQ(s.t, 0);
    EXPECT_EQ(s.t1, 1);
    EXPECT_EQ(s.p, p);
    EXPECT_EQ(s.n, n);
    EXPECT_EQ(s.nm, n + m);
    EXPECT_EQ(s.y, active_system().SPECIES_AMOUNT.data());
    EXPECT_EQ(s.lphase, active_system().PHASE_PRESENT.data());
    EXPECT_EQ(s.packed, w.WORK2.data());
    EXPECT_EQ(s.l_packed, n * (n + 1) / 2);
    EXPECT_EQ(s.square, w.WORK2.data() + n * (n + 1) / 2);
    EXPECT_EQ(s.ld_square, n);
    EXPECT_EQ(s.kactiv, w.IWORK2.data());
    EXPECT_EQ(s.l_kactiv, 2 * (n + m));
    // Offsets in WORK with these sizes: bl 0, bu 9, res 18, wd 36, we 43, wf 50, wg 71, wh 78, wi
    // 264, wj 271, wk 278, wl 285, end 292. A longer segment moves those behind it, so the size
    // bound has to change with it.
    EXPECT_EQ(s.bl, work);
    EXPECT_EQ(s.bu, work + (n + m));
    EXPECT_EQ(s.l_bounds, n + m);
    EXPECT_EQ(s.res, work + 2 * (n + m));
    EXPECT_EQ(s.l_res, 2 * (n + m));
    EXPECT_EQ(s.wd, work + 4 * (n + m));
    EXPECT_EQ(s.we, s.wd + n);
    EXPECT_EQ(s.wf, s.we + n);
    EXPECT_EQ(s.l_f, h);
    EXPECT_EQ(s.wg, s.wf + h);
    EXPECT_EQ(s.wh, s.wg + n);
    EXPECT_EQ(s.l_h, 9 * m + 24 * k);
    EXPECT_EQ(s.wi, s.wh + 9 * m + 24 * k);
    EXPECT_EQ(s.wj, s.wi + n);
    EXPECT_EQ(s.wk, s.wj + n);
    EXPECT_EQ(s.wl, s.wk + n);
    EXPECT_EQ(s.wl + n, work + h + 11 * n + 13 * m + 24 * k);  // the segments fill the bound
    EXPECT_EQ(s.istate, w.IWORK.data());
    EXPECT_EQ(s.iw_b, w.IWORK.data() + m);
    EXPECT_EQ(s.iw_c, w.IWORK.data() + m + p);
    EXPECT_EQ(s.l_iw_c, m + 2 * k + 160);
    EXPECT_EQ(s.s1status_on_entry, 1);
    // The row types are the optimiser's row codes during the run, and the
    // caller's view is back afterwards.
    EXPECT_EQ(s.row_codes, active_system().ROW_TYPE.data());
    EXPECT_EQ(s.row_code_count, m);
    EXPECT_EQ(s.relaxed, S1_CODE_RELAXED_BALANCE);
    EXPECT_EQ(optimiser_settings().ROW_CODES, before);
    EXPECT_EQ(optimiser_settings().ROW_CODE_COUNT, 1);
    EXPECT_EQ(optimiser_settings().RELAXED_ROW_CODE, 0);
}

TEST_F(Stage1Driver, TraceLevelTwoListsTheRestartPoints) {
    // Only species 3 is renamed. Its counterpart in the copy, species 6, must still print as S3,
    // so the name goes with the species number.
    active_system().SPECIES_NAME(3) = "B";
    stage1_data().TRACE_LEVEL = 2;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    run();
    const std::string listing = unit_capture_end(test::TEST_RESULTS_UNIT);
    // A20, I5, I5, F8.5.
    auto line = [](std::string name, const char* i, const char* j, const char* v) {
        // Fits one-digit indices and seven-character values only: four spaces and a digit make I5,
        // one space and 1.00000 make F8.5.
        name.resize(20, ' ');
        return name + "    " + i + "    " + j + " " + v + "\n";
    };
    // Entries of 0 are left out, so column 1 lists just species 3 and 6, while column 2 has 0.01
    // for the other species of the phase and lists all six.
    EXPECT_EQ(listing, "  Calculated miscibility gap restart points\n"
                       "  ISTMAX 2\n"
                       "  ISTART\n"
                       " 0 2 2\n"
                       "  i    j   RSTART(i,j)>0.0\n" +
                           line("B", "3", "1", "1.00000") + line("S3", "6", "1", "1.00000") + " \n" +
                           line("S2", "2", "2", "0.01000") + line("B", "3", "2", "1.00000") +
                           line("S4", "4", "2", "0.01000") + line("S2", "5", "2", "0.01000") +
                           line("S3", "6", "2", "1.00000") + line("S4", "7", "2", "0.01000") + " \n");
}

// No room for the bases: the warning from trace level 2 on, no listing; at
// trace level 2 with no point there is no listing either.
TEST_F(Stage1Driver, NoRoomForTheBasesGivesOnlyAWarning) {
    const int n = 7;
    for (const int trace : {3, 1}) {
        SCOPED_TRACE(trace);
        SetUp();
        stage1_data().TRACE_LEVEL = trace;
        restart_points().RSTART(1, 1) = 5.0;
        unit_capture_begin(test::TEST_RESULTS_UNIT);
        unit_capture_begin(6);
        // Only WORK is short: the bases need 49 + 28 = 77 elements of it and get 76. The 5.0 put
        // into the table must survive, with a point count of 0.
        run(n * n + n * (n + 1) / 2 - 1);
        const std::string listing = unit_capture_end(test::TEST_RESULTS_UNIT);
        const std::string screen = unit_capture_end(6);
        const std::string warning = trace >= 2 ? "  ***Warning in KV_S1SUBBAS, IFAIL 1\n" : "";
        EXPECT_EQ(listing, warning);
        EXPECT_EQ(screen, warning);
        EXPECT_EQ(restart_points().ISTMAX, 0);
        EXPECT_EQ(rstart(1, 1), 5.0);
    }
    SetUp();
    set_marks({});
    active_system().MISC_COPY_NUMBER(2) = 0;  // nothing immiscible: no point at all
    active_system().MISC_COPY_NUMBER(3) = 0;
    stage1_data().TRACE_LEVEL = 2;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    run();
    EXPECT_EQ(unit_capture_end(test::TEST_RESULTS_UNIT), "");
}

TEST_F(Stage1Driver, ANewSystemResetsTheSetUpThroughTheLoader) {
    // The list of load resets is global: it is emptied first so that only the hooks installed here
    // act, and again at the end so that none stays for later tests.
    clear_load_resets();
    install_layer_hooks();
    install_layer_hooks();  // a second start-up registers nothing twice
    // Each of the three gets the opposite of what the reset leaves, so a reset that did not run
    // shows in all of them.
    stage1_data().SYSTEM_CHANGED = KV_FALSE;
    stage1_data().BASES_DONE = KV_TRUE;
    stage1_data().FRESH_START = 1;
    unit_feed_input(61, "not a system data file\n");
    datafile_state().DATAFILE_UNIT = 61;
    READM1();  // the resets run before the file is read; the load then fails
    EXPECT_TRUE(is_true(stage1_data().SYSTEM_CHANGED));
    EXPECT_FALSE(is_true(stage1_data().BASES_DONE));
    EXPECT_EQ(stage1_data().FRESH_START, 0);
    datafile_state().DATAFILE_UNIT = 0;
    clear_load_resets();
}

}  // namespace
}  // namespace kv
