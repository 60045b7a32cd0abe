// STGE1B: the older form of one stage-1 minimisation (STAGE_1=OLD). Its own
// bounds (every species of a solution phase above YMIN), objective FNOPT1,
// immiscibility cycles that lower the bounds of all but one species of each
// copy, merging of coinciding copies, the final phase presence by 500 YMIN,
// a spurious-phase restart from the row amounts, and its own results and
// outcome codes.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "datafile/datafile_state.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/derivative_test.h"
#include "minimiser/free_component_interpolation.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/line_search.h"
#include "minimiser/stage1_bounds.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_iteration.h"
#include "minimiser/stage1_objective.h"
#include "minimiser/stage1_pass.h"
#include "minimiser/stage1_results.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "optimise/monitors.h"
#include "optimise/quasi_newton.h"

namespace kv {

namespace {

/// Most objective evaluations of one optimiser call.
constexpr int MAX_EVALUATIONS = 4000;
/// A phase is present when its largest amount in the component rows reaches this many YMIN.
constexpr double PRESENT_YMIN = 500.0;
/// Coefficients at or below this do not count as taking part in a row.
constexpr double ROW_COEFFICIENT = 1e-15;
/// Fractions of two copies within this are the same.
constexpr double SAME_FRACTION = 0.01;

// The ISP of the calculation at entry (restored at the completion).
std::int32_t* saved_isp() {
    // Static storage, so the array is shared by all calls; run() refills it before
    // after_solution() can change a species class, and completion() copies it back. Its length is
    // MAX_SPECIES, which is why run() rejects a larger N first.
    static std::int32_t isp[ACTIVE_SYSTEM::MAX_SPECIES];
    return isp;
}

// Holds the number of redundant equations found by the optimiser. It outlives the call: optimise()
// clears it unless INITPT is 4 and passes it to LCQDR, and after_solution() reads it for the
// warning.
int& older_saved_state_word() {
    static int w = 0;
    return w;
}

// The arguments of one call.
struct OlderArgs {
    // References in this struct write straight back to the caller's variables, while plain values
    // are private copies. The arrays are 0-based, but species, phase and row numbers run from 1,
    // hence the many [i - 1].
    int& fresh;
    int m, p;
    int& msglvl;
    int& solver;
    int& istage;
    int* ifree;
    double* free_step;
    int n;
    int intpt;
    double* y;
    int& initpt;
    int& inform;
    double& gfe;
    double& ztgnm;
    double* x;
    double* gradient;
    // Species multipliers come first, then those of the rows: the multiplier of row k is xlagr[n +
    // k - 1].
    double* xlagr;
    int* lphase;
    int& nactiv;
    double* rt;
    int lel;
    double* qt;
    int lqt;
    int* kactiv;
    int l_kactiv;
    // The amounts of the previous solution, against which the spurious-phase test measures how far
    // the new one moved.
    double* yold;
    double* w_j;
    // Has two uses that do not overlap: the entry amounts during the derivative test, and a zero
    // vector for the phase calls of completion().
    double* w_k;
    // The first m entries bound the rows and the next n the species, so species i has its bounds
    // at bl[m + i - 1] and bu[m + i - 1]. Equal bounds fix a value; both at zero take a species
    // out.
    double* bl;
    double* bu;
    int l_bounds;
    int* istate;
    // Must hold at least m + 2n values, because optimise() scans that many for the worst violation
    // after an infeasible search.
    double* res;
    int l_res;
    double* ztg;
    double* clamda;
    double* hl;
    int lhl;
    double* hd;
    // Phase flags of the current trial (1 present, 0 absent); they reach the caller's lphase only
    // while istep is 1.
    int* lphasew;
    // The floor of each species amount. It starts at YMIN, times the species' own factor if given,
    // and the immiscibility cycles rewrite it for phases that have copies.
    double* ylow;
    int* iw;
    int liw;
    double* w;
    int lw;
    int& s1status;
};

// One stage-1 minimisation run as a small state machine. run() sets bounds and walks through the
// steps; optimise() calls the optimiser and hands a usable point to after_solution(), which either
// asks for another cycle or trial, or lets completion() build the results. outcome() comes last
// and turns INFORM and the flags kept here into status codes and messages. Inheriting the
// arguments lets the methods use them by name.
class Older : private OlderArgs {
public:
    explicit Older(const OlderArgs& args) : OlderArgs(args) {}
    void run();

private:
    int iprint = 0, out = 0, second = 0;
    // infeasibility is the size of the most negative residual, set only when the optimiser returns
    // 4. solvent_rows is the solvent's coefficient sum over all rows, needed when completion()
    // scales an aqueous system.
    double ymin = 0.0, totamt = 0.0, upper = 0.0, solvent_rows = 0.0, infeasibility = 0.0;
    // largest is the species count of the biggest phase that has copies, and stays 0 when there is
    // none. It fixes how many immiscibility cycles are run.
    int largest = 0, misc_cycles = 1, misc_cycle = 0, saved_initpt = 0;
    LOGICAL warm = KV_FALSE;
    LOGICAL ionic_ok = KV_TRUE, dilute_ok = KV_TRUE;
    // restarted limits the optimiser to one repeat per cycle. undefined_potential records that a
    // component with a nonzero amount got no multiplier.
    bool moved = false, undefined_potential = false, restarted = false;
    int icall = 1, istep = 1;
    double x1 = 0.0, x2 = 0.0, xstart1 = 0.0, xstart2 = 0.0;
    LOGICAL have2 = KV_FALSE, have3 = KV_FALSE;
    // Carried from one KV_S1INTERP call to the next, so it must live as long as the object and not
    // be reset between trials.
    INTERPOLATION_MEMORY memory{};

    enum class Step { INTERPOLATION, CYCLE_SETUP, CYCLE_START, OPTIMISE, COMPLETION, OUTCOME, DONE };

    const ACTIVE_SYSTEM& as() const { return active_system(); }
    bool failed() const { return datafile_state().GFAIL != 0; }
    int nsph(int k) const { return as().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); }
    int kind(int k) const { return as().PHASE_TYPE_CODE(static_cast<std::size_t>(k)); }
    // 1, 2 or 3 for the copies of one phase, which stand next to each other in the phase order;
    // below 1 for a phase without copies.
    int imisc(int k) const { return as().MISC_COPY_NUMBER(static_cast<std::size_t>(k)); }
    int isp(int i) const { return as().SPECIES_IN_PLAY(static_cast<std::size_t>(i)); }
    // The solvent's entry in y is an offset from this amount: the real amount is y + bulk_water().
    // With 50 in bulk, y = -10 means 40. Code that compares, divides by or scales the solvent
    // amount has to add it first.
    double bulk_water() const { return system_definition().AQUEOUS_OFFSET_AMOUNT; }
    double rt_() const { return GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE; }
    // Interpolation needs exactly one or two constraints, S1METHOD 1 and a stage other than 3 and
    // 9. Stages 4 and 10 interpolate before the first minimisation but not after a solution, so
    // there a solution goes straight to completion.
    bool interpolating(bool after_solution) const {
        const int nfix = equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS;
        if ((nfix != 1 && nfix != 2) || istage == 3 || istage == 9 || calculation_state().S1METHOD != 1) return false;
        return !(after_solution && (istage == 4 || istage == 10));
    }
    void write(const std::string& line) const { unit_write_line(out, line); }
    // Prints two index-value pairs per line; when n is odd the last line holds one pair and uses
    // the shorter format.
    void list(const char* heading, const double* v) const {
        write(heading);
        for (int i = 1; i <= n; i += 2) {
            RecordItems items{i, v[i - 1]};
            if (i + 1 <= n) {
                items.push_back(i + 1);
                items.push_back(v[i]);
            }
            write(write_record(i + 1 <= n ? "(2(I5,1P,E22.14))" : "(I5,1P,E22.14)", items));
        }
    }
    void interpolate();
    // MODEL_FAILED is kept apart from FAILED because a failed check has already set its error and
    // messages, while a failed model evaluation still needs outcome() to report it.
    enum class Test { PASSED, MODEL_FAILED, FAILED };
    Test derivative_test();
    Step optimise();
    Step after_solution();
    void fractions();
    void merge_copies();
    Step completion();
    void outcome();
};

// Compares the calculated gradient of FNOPT1 with differences of its value, first along a
// direction by CHKGRD and then species by species in a printed table. Only the CHKGRD result
// decides between pass and failure; the table is for the reader. After a complete check the entry
// amounts are put back, so the minimisation starts where the caller asked.
Older::Test Older::derivative_test() {
    // 1: the test point; the amounts at entry are kept in argument 32.
    double* saved = w_k;
    std::copy(y, y + n, saved);
    // Species in play are lifted to at least 1e-4, so that the later step of 1e-9 is at most 1e-5
    // of the amount and does not swamp a trace species.
    for (int i = 1; i <= n; ++i) y[i - 1] = isp(i) != 0 ? std::max(y[i - 1], 1e-4) : 0.0;
    // 2, 3: the directional check.
    double f0 = 0.0;
    const int c = CHKGRD(FNOPT1, n, y, gradient, f0, iw, liw, w, lw);
    if (failed()) return Test::MODEL_FAILED;
    if (c == CHKGRD_PASSED) {
        write("");
        write("Vuvuzodedi, Stage 1 gradient checked OK");
    } else {
        write(" ***FAILED*** gradient check in Stage 1");
        if (iprint >= 0) unit_write_line(second, " ***FAILED*** gradient check in Stage 1");
    }
    // 4 to 6: the table.
    int mode = 2;
    // This value is the base point of every difference quotient below, so it must be taken before
    // any amount is stepped.
    FNOPT1(mode, n, y, gfe, gradient, iw, liw, w, lw);
    if (failed()) return Test::MODEL_FAILED;
    write("  Y                 G approximated    G calculated      G difference");
    bool absent_met = false;
    static double scratch[ACTIVE_SYSTEM::MAX_SPECIES];
    for (int i = 1; i <= n; ++i) {
        if (isp(i) != 0) {
            y[i - 1] += 1e-9;
        } else {
            // A species out of play is not stepped, so its quotient compares two values at the
            // same point and comes out near 0 whatever the calculated gradient is. absent_met then
            // selects the milder message.
            y[i - 1] = 0.0;
            absent_met = true;
        }
        double fi = 0.0;
        mode = 0;
        // The gradient argument is a scratch array here, so the gradient calculated at the base
        // point stays intact for the table.
        FNOPT1(mode, n, y, fi, scratch, iw, liw, w, lw);
        if (failed()) return Test::MODEL_FAILED;
        // The step is undone before the next species, so each quotient varies one amount only.
        y[i - 1] = isp(i) != 0 ? y[i - 1] - 1e-9 : 0.0;
        const double q = (fi - gfe) / 1e-9;
        write(write_record("(1P,4E18.10)", {y[i - 1], q, gradient[i - 1], q - gradient[i - 1]}));
    }
    // 7, 8.
    std::copy(saved, saved + n, y);
    if (c == CHKGRD_PASSED) return Test::PASSED;
    s1status = 1;
    inform = 1;
    datafile_state().GFAIL = 1;
    if (absent_met) {
        if (iprint >= -1) {
            const std::string record = write_list({" Gibbs Energy derivative test not valid as substance classified",
                                                   " absent, check individual gradient approximations match those",
                                                   " calculated"});
            write(record);
            unit_write_line(second, record);
        }
        SET_ERROR(DERIVATIVE_TEST_CODE,
                  "Gibbs Energy derivatives test invalid as substance classified absent, check individual gradient   "
                  "approximations match those calculated");
    } else {
        if (iprint >= -1) {
            const std::string record = write_list({"Error 111, Gibbs Energy derivatives wrong"});
            write(record);
            unit_write_line(second, record);
        }
        SET_ERROR(DERIVATIVE_TEST_CODE, "Gibbs Energy derivatives wrong");
    }
    return Test::FAILED;
}

// icall tells KV_S1INTERP what is wanted: a start, the evaluation of the solution just found, or
// the next trial. Its progress stays in members (istep, x1, x2, have2, have3, memory), so repeated
// calls continue one search.
void Older::interpolate() {
    KV_S1INTERP(icall, s1status, 0, 0, 0, 0, istep, ifree, bl, bu, 0, x1, x2, inform, initpt, y, free_step, have2,
                have3, lphasew, lphase, 2.3e-16, xstart1, xstart2, memory);
}

void Older::run() {
    ACTIVE_SYSTEM& a = active_system();
    iprint = stage1_data().TRACE_LEVEL;
    out = RESULTS_FILE();
    second = calculation_conditions().CALC_SCREEN_UNIT;
    ymin = system_definition().HEADER_TOLERANCE;

    // 1, 2.
    OPTIMISER_SETTINGS& o = optimiser_settings();
    o.RELATIVE_TESTS = KV_TRUE;
    o.STOP_AT_TARGET = KV_FALSE;
    undefined_potential = false;
    // Failure is assumed until the checks are passed, so the early return below leaves both codes
    // at 1.
    inform = 1;
    s1status = 1;
    // Checked before anything is copied: saved_isp() and the scratch array of the derivative test
    // have room for MAX_SPECIES entries only.
    if (l_kactiv < l_res || n > ACTIVE_SYSTEM::MAX_SPECIES) {
        if (iprint >= -1)
            for (int u : {out, second}) {
                unit_write_line(u, "");
                unit_write_line(u, " ***Error*** Vuvuzodedi, Stage 1 -");
                unit_write_line(u, " Array index not large enough");
            }
        SET_ERROR(S1_ARRAY_OR_INPUT_CODE, " Array index not large enough");
        datafile_state().GFAIL = 1;
        return;
    }
    // 3 to 8: the bounds.
    datafile_state().GFAIL = 0;
    // Comes first among the bounds, because upper is derived from totamt and the loop below then
    // overwrites the species part.
    KV_S1BNDG(m, bl, bu, istate, totamt);
    const bool scaled = is_true(a.SPECIES_BOUND_FACTORS_GIVEN);
    for (int i = 1; i <= n; ++i) ylow[i - 1] = ymin * (scaled ? a.SPECIES_BOUND_FACTOR(static_cast<std::size_t>(i)) : 1.0);
    // Far above any amount the components could supply: totamt = 2 gives 200000, totamt = 0.5
    // gives 100000. after_solution() treats an amount that ends up at this limit as an error.
    upper = totamt >= 1.0 ? 100000.0 * totamt : 100000.0;
    largest = 0;
    const double bulkw = bulk_water();
    for (int k = 1, i = 1; k <= p; ++k) {
        // Only first copies are counted; the other copies have the same species.
        if (imisc(k) == 1) largest = std::max(largest, nsph(k));
        for (int q = 1; q <= nsph(k); ++q, ++i) {
            double& l = bl[m + i - 1];
            double& u = bu[m + i - 1];
            if (kind(k) == 1) {
                // Phases of kind 1 have no positive floor, so they can vanish exactly to zero,
                // unlike the species of the other phases.
                ylow[i - 1] = 0.0;
                l = 0.0;
                u = isp(i) == 0 ? 0.0 : upper;
            } else {
                // The solvent's floor is shifted by the bulk amount, since y holds the offset: y
                // >= YMIN - bulk means a real amount of at least YMIN.
                l = kind(k) == 6 && q == 1 ? ymin - bulkw : ylow[i - 1];
                u = upper;
                if (isp(i) != 1) l = u = 0.0;
            }
        }
    }
    std::copy(a.SPECIES_IN_PLAY.data(), a.SPECIES_IN_PLAY.data() + n, saved_isp());
    // With zeros here, the first spurious-phase test counts a solution as changed as soon as one
    // amount exceeds 5 YMIN.
    std::fill_n(yold, n, 0.0);

    // 9: the derivative test.
    if (iprint >= 3 && solver != 1) {
        const Test t = derivative_test();
        if (t == Test::FAILED) return;
        if (t == Test::MODEL_FAILED) {
            inform = 1;
            outcome();
            return;
        }
    }
    // 10 to 12.
    inform = 0;
    gfe = 0.0;
    if (iprint > 1) {
        write("");
        write("");
        write(" On entry to LCQNDR");
        write(write_list({" Temperature", calculation_conditions().CALC_TEMPERATURE}));
        if (iprint > 2) list(" I, Y(I) estimate", y);
        list(" Component amounts", bl);
    }
    // optimise() keeps the stored redundancy count only when INITPT is 4. An incoming 4 would
    // carry over the count of an earlier call, so it is replaced by 0.
    if (initpt == 4) initpt = 0;
    saved_initpt = initpt;
    // A nonzero flag forces a cold start and is used up here. Otherwise the caller's INTPT
    // decides, 3 meaning a warm start.
    if (fresh != 0) {
        warm = KV_FALSE;
        initpt = 0;
        fresh = 0;
    } else {
        warm = to_logical(intpt == 3);
    }
    s1status = 0;
    icall = INTERP_START;
    istep = 1;

    Step step = Step::INTERPOLATION;
    while (step != Step::DONE) {
        switch (step) {
            case Step::INTERPOLATION:
                step = Step::CYCLE_SETUP;
                if (interpolating(false)) {
                    interpolate();
                    // completion() still runs on the last amounts, and outcome() then reports the
                    // exhausted trial count.
                    if (s1status == INTERP_TOO_MANY_TRIALS) step = Step::COMPLETION;
                }
                break;
            case Step::CYCLE_SETUP: {
                const int points = a.STORED_RESTART_COUNT;
                // One plain cycle plus one per stored restart point, or, without stored points,
                // one per species of the largest copied phase. A phase with 3 species and copies
                // gives 4 cycles: restarts follow cycles 1 to 3, and cycle 4 is the final one.
                // Without copies or stored points the count is 1.
                misc_cycles = is_true(calculation_state().NO_MISC_GAP_RESTART) ? 1 : points > 0 ? points + 1 : largest + 1;
                misc_cycle = 0;
                step = Step::CYCLE_START;
                break;
            }
            case Step::CYCLE_START:
                // A spurious-phase restart also enters here and pushes the counter past
                // misc_cycles, so the immiscibility cycles are not repeated after it. An
                // interpolation restart goes through CYCLE_SETUP instead and starts the count
                // again.
                ++misc_cycle;
                restarted = false;
                step = Step::OPTIMISE;
                break;
            case Step::OPTIMISE: step = optimise(); break;
            case Step::COMPLETION: step = completion(); break;
            case Step::OUTCOME:
                outcome();
                step = Step::DONE;
                break;
            case Step::DONE: break;
        }
    }
}

// Runs LCQDR from the current y under the current bounds and sorts its INFORM. A doubtful end is
// tried once more, a hard failure goes to outcome() without results, and the rest goes on to
// after_solution(), which includes codes such as 2, 3 and 12 that outcome() later reports as
// errors.
Older::Step Older::optimise() {
    int& ndep = older_saved_state_word();
    if (initpt != 4) ndep = 0;
    if (iprint > 1) {
        write(" i,ystart,bl");
        for (int i = 1; i <= n; ++i) write(write_record("(I5,2F20.15)", {i, y[i - 1], bl[m + i - 1]}));
    }
    // Of the thousands of MSGLVL, both 0 and 10 mean no banner: 999 and 10500 print none, 1000
    // does.
    const bool banner = msglvl / 1000 != 0 && msglvl / 1000 != 10;
    if (banner) ZARN_TITLE(out, out, "LCQNDR");
    // The limit grows with the problem up to the fixed maximum: 10 species allow 1000, and from 40
    // species on it is 4000.
    const int maxit = std::min(100 * n, MAX_EVALUATIONS);
    const double eta = solver == 3 ? 0.9 : 0.5;
    double xtol = S1_OPTIMALITY_TOLERANCE, alamin = 0.0;
    int ibound = 0;
    // y is both the start and the result. The multipliers, the active set and its factors also
    // come back here and are read by after_solution() and completion(), so nothing may overwrite
    // them in between.
    LCQDR(KV_TRUE, ndep, warm, n, m, m, l_res, active_system().STOICHIOMETRY.data(), ACTIVE_SYSTEM::MAX_SPECIES,
          ibound, bl, bu, l_bounds, istate, initpt, FNOPT1, LINDER, 0, LCIMON, LCMON, msglvl, out, maxit, eta, xtol,
          S1_STEP_LIMIT, 0.0, y, gfe, ztgnm, nactiv, alamin, res, ztg, clamda, kactiv, rt, lel, qt, lqt, hl, lhl, hd,
          inform, iw, liw, w, lw);
    if (banner) RESULT(inform, out, out, 1, KV_FALSE);
    if (iprint > 1) {
        write(" On exit from LCQNDR");
        write(write_list({" GFE", rt_() * gfe}));
        list(" I, Y(I) solution", y);
    }
    const bool doubtful = inform == 2 || inform == 3 || inform == 7 || inform == 8 || inform == 12 ||
                          (inform == 6 && ztgnm > S1_ZTGNM_POOR);
    // The repeat starts from the point just returned, with INITPT and warm as they now stand.
    // Whatever the second run returns is accepted or rejected below. INFORM 8 therefore gets one
    // more chance before it counts as a failure.
    if (!restarted && doubtful) {
        restarted = true;
        if (iprint > 1 || msglvl != 0) write(" LCQNDR RESTART");
        return Step::OPTIMISE;
    }
    if (inform < 0 || inform == 1 || inform == 5 || (inform > 7 && inform != 12)) {
        datafile_state().GFAIL = 1;
        s1status = 1;
        return Step::OUTCOME;
    }
    if (inform == 4) {
        infeasibility = 0.0;
        // A negative residual is a violated bound or row. Residuals 0.2, -3e-5 and -2e-3 give
        // 2e-3, which outcome() calls large because it is not below 1e-4.
        for (int i = 0; i < m + 2 * n; ++i) infeasibility = std::max(infeasibility, -res[i]);
        datafile_state().GFAIL = 1;
        s1status = 1;
        return Step::OUTCOME;
    }
    s1status = 0;
    return after_solution();
}

// Derives x from y by phase kind and sets AQUEOUS_ON on the way. Kinds 3 and 5 get fractions of
// the phase total, kind 6 gets ratios to the solvent, kinds 2 and 4 take the amounts themselves,
// and other kinds keep 0. It must be called again whenever y has been changed and x is to be used.
void Older::fractions() {
    std::fill_n(x, n, 0.0);
    bool aqueous = false;
    for (int k = 1, s = 1; k <= p; s += nsph(k), ++k) {
        const int count = nsph(k);
        switch (kind(k)) {
            case 3:
            case 5: {
                double sum = 0.0;
                for (int i = s; i < s + count; ++i) sum += y[i - 1];
                // A phase with practically nothing in it keeps zero fractions rather than a
                // quotient of two negligible numbers. Otherwise amounts 0.3 and 0.1 give 0.75 and
                // 0.25.
                if (sum >= ymin * ymin)
                    for (int i = s; i < s + count; ++i)
                        if (y[i - 1] > 0.0) x[i - 1] = y[i - 1] / sum;
                break;
            }
            case 6: {
                aqueous = true;
                // The solvent is given 1 and each solute its ratio to the real solvent amount: 0.1
                // of a solute with y = -10 and 50 in bulk gives 0.1 / 40 = 0.0025.
                x[s - 1] = 1.0;
                for (int i = s + 1; i < s + count; ++i)
                    if (y[i - 1] > 0.0) x[i - 1] = y[i - 1] / (y[s - 1] + bulk_water());
                double rows = 0.0;
                for (int r = 1; r <= m; ++r)
                    rows += as().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(r));
                solvent_rows = rows;
                break;
            }
            case 2:
            case 4:
                for (int i = s; i < s + count; ++i) x[i - 1] = y[i - 1];
                break;
            default: break;
        }
    }
    system_definition().AQUEOUS_ON = to_logical(aqueous);
}

// Joins copies of a phase that came out with the same composition, since such copies describe one
// phase, not a miscibility gap. It compares x and changes y, so fractions() must have run on the
// current amounts, and x is out of date afterwards.
void Older::merge_copies() {
    const double mm = ymin;
    auto start = [&](int k) {
        int s = 1;
        for (int j = 1; j < k; ++j) s += nsph(j);
        return s;
    };
    auto same = [&](int a, int b) {
        const int sa = start(a), sb = start(b);
        // One position that differs by more than SAME_FRACTION is enough to keep the copies apart.
        for (int q = 0; q < nsph(b); ++q)
            if (std::fabs(x[sa + q - 1] - x[sb + q - 1]) > SAME_FRACTION) return false;
        return true;
    };
    // Moves copy B into copy A at every position in play (of C) where A holds more than 0.001 YMIN.
    auto move = [&](int a, int b, int c) {
        const int sa = start(a), sb = start(b), sc = start(c);
        for (int q = 0; q < nsph(b); ++q) {
            if (isp(sc + q) == 0 || y[sa + q - 1] <= 0.001 * mm) continue;
            // B is left with 0.01 YMIN and A takes the rest, so the total is kept: in units of
            // YMIN, 400 and 100 become 499.99 and 0.01. Only when the floor of 0.02 YMIN applies
            // does the total rise a little.
            y[sa + q - 1] = std::max(0.02 * mm, y[sa + q - 1] + y[sb + q - 1] - 0.01 * mm);
            y[sb + q - 1] = 0.01 * mm;
            moved = true;
        }
    };
    for (int j = 2; j <= p; ++j) {
        // Three copies are handled together when the loop reaches the third; a pair is handled
        // below only if no third copy follows, so no phase is merged twice.
        if (j >= 3 && imisc(j - 1) == 2 && imisc(j) == 3) {
            const int c1 = j - 2, c2 = j - 1, c3 = j;
            const bool s12 = same(c1, c2), s13 = same(c1, c3), s32 = same(c3, c2);
            // Closeness is not transitive, so the first and third copies may differ by up to twice
            // SAME_FRACTION here; agreement of both with the second is taken as enough to merge
            // all three.
            if (s12 && s32) {
                const int s1 = start(c1), s2 = start(c2), s3 = start(c3);
                for (int q = 0; q < nsph(c3); ++q) {
                    if (isp(s3 + q) == 0 || y[s1 + q - 1] <= 0.001 * mm) continue;
                    // Two copies keep 0.01 YMIN each, hence 0.02 is taken off: 300, 100 and 50 (in
                    // YMIN) become 449.98, 0.01 and 0.01.
                    y[s1 + q - 1] = std::max(0.02 * mm, y[s1 + q - 1] + y[s2 + q - 1] + y[s3 + q - 1] - 0.02 * mm);
                    y[s2 + q - 1] = y[s3 + q - 1] = 0.01 * mm;
                    moved = true;
                }
            } else if (s12) {
                move(c1, c2, c3);
            } else if (s13) {
                move(c1, c3, c3);
            } else if (s32) {
                move(c2, c3, c3);
            }
        } else if (imisc(j) == 2 && (j == p || imisc(j + 1) != 3) && same(j - 1, j)) {
            move(j - 1, j, j);
        }
    }
}

// Decides what follows a usable optimiser result. The order matters: limits and merging first,
// then any remaining immiscibility cycles, and only in the last cycle the phase presence, the
// constraint interpolation and the spurious-phase test. Each restart changes bounds or start data
// and returns the step to resume at.
Older::Step Older::after_solution() {
    ACTIVE_SYSTEM& a = active_system();
    moved = false;
    // 1: the multipliers and the limit flags.
    LOGICAL unused1 = KV_TRUE, unused2 = KV_TRUE;
    // Must run while the optimiser's multipliers and factors still belong to y, so before the
    // copies are merged. The two limit flags stay in the object until outcome() turns them into
    // errors.
    active_row_multipliers(clamda, n, m, nactiv, kactiv, w, rt, lel, qt, lqt, y, 10.0 * ymin, 5.0 * ymin, false,
                           ionic_ok, dilute_ok, unused1, unused2);
    // 2: redundant equations.
    const int ndep = older_saved_state_word();
    if (ndep != 0 && istage == 1 && iprint >= 1) {
        const std::string line =
            " ***WARNING there are " + write_record("(I3)", {ndep}) + " redundant " + "component equ" + "ations***";
        write(line);
        unit_write_line(second, line);
    }
    // 3, 4: fractions and the merging of coinciding copies.
    fractions();
    if (iprint > 1) list(" I, X(I) before adjustment", x);
    merge_copies();

    // 5: an immiscibility restart.
    if (misc_cycle < misc_cycles) {
        for (int k = 1, i = 1; k <= p; ++k) {
            for (int q = 1; q <= nsph(k); ++q, ++i) {
                if (imisc(k) < 1) continue;
                if (a.STORED_RESTART_COUNT == 0) {
                    // In cycle c only species c of each copy keeps the full floor and the others
                    // drop to a hundredth of it, which draws the next search towards another
                    // composition. In cycle 2 of a three-species phase the floors are 0.01, 1 and
                    // 0.01 YMIN.
                    ylow[i - 1] = q == misc_cycle ? ymin : 0.01 * ymin;
                } else {
                    // Positions or cycles outside the stored table count as 0 and so receive the
                    // smallest floor, 0.01 YMIN. A stored 0.5 gives 0.5 YMIN.
                    const double v = i <= SYSTEM_DEFINITION::RESTART_POSITIONS &&
                                             misc_cycle <= SYSTEM_DEFINITION::MAX_RESTART_POINTS
                                         ? a.STORED_RESTART(static_cast<std::size_t>(i),
                                                            static_cast<std::size_t>(misc_cycle))
                                         : 0.0;
                    ylow[i - 1] = std::max(v * ymin, 0.01 * ymin);
                }
            }
        }
        // Lower bounds that are exactly zero stay so; this leaves the phases of kind 1 and the
        // species out of play as they were.
        for (int i = 1; i <= n; ++i)
            if (isp(i) != 0 && bl[m + i - 1] != 0.0) bl[m + i - 1] = ylow[i - 1];
        if (iprint > 1 && moved) {
            write(" After miscibility phase adjustment");
            list(" I, Y(I)", y);
        }
        // The bounds have just changed, so the active set of the last run no longer fits them and
        // the next run starts cold from the current y.
        initpt = 0;
        warm = KV_FALSE;
        if (iprint > 1 || msglvl != 0) write(" Immiscibility restart");
        return Step::CYCLE_START;
    }

    // 6: the final phase presence.
    SET_TO_UNDEFINED(a.ERRREL);
    // The presence threshold is also published as the absolute error, while the relative error is
    // marked undefined.
    a.ERRABS = PRESENT_YMIN * ymin;
    const int nc = std::clamp(a.NUMBER_OF_COMPONENTS, 0, m);
    for (int k = 1, i = 1; k <= p; ++k) {
        double size = 0.0;
        for (int q = 1; q <= nsph(k); ++q, ++i) {
            const double yi = y[i - 1];
            // Detects an amount resting at the upper limit: with totamt = 2 that is within 0.02 of
            // 200000. INFORM 11 does not stop the pass; outcome() makes it an error unless a
            // restart clears it first.
            const bool big = totamt >= 1.0 ? std::fabs(yi - 100000.0 * totamt) <= 0.01 * totamt
                                           : std::fabs(yi - 100000.0) <= 0.01;
            if (big) inform = 11;
            bool in_rows = false;
            for (int r = 1; r <= nc; ++r)
                if (std::fabs(a.STOICHIOMETRY(static_cast<std::size_t>(i), static_cast<std::size_t>(r))) >
                    ROW_COEFFICIENT)
                    in_rows = true;
            // Species without a coefficient in any component row say nothing about how much
            // substance the phase holds, so they are left out of its size.
            if (!in_rows) continue;
            size = std::max(size, kind(k) == 6 && q == 1 ? yi + bulk_water() : yi);
        }
        // Phases of kind 2 count as present whatever their amount; every other phase needs one
        // species of 500 YMIN or more.
        lphasew[k - 1] = kind(k) == 2 || size >= PRESENT_YMIN * ymin ? 1 : 0;
        if (equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS > 0 && calculation_state().S1METHOD == 1 && lphasew[k - 1] == 0 && kind(k) != 1 && istage != 3 && istage != 9) {
            const EQUILIB_CONSTRAINTS& e = equilib_constraints();
            for (int f = 1; f <= std::min(e.NO_OF_EQUILIB_CONSTRAINTS, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS); ++f) {
                // A constraint refers to a phase that has turned out absent, so its value has no
                // meaning. The search ends with INFORM 9 and no results are built.
                if (e.EQC_PHASE(static_cast<std::size_t>(f)) != k) continue;
                s1status = 1;
                inform = 9;
                return Step::OUTCOME;
            }
        }
    }
    auto swap_copies = [&](int a1, int a2) {
        int s1 = 1;
        for (int j = 1; j < a1; ++j) s1 += nsph(j);
        int s2 = 1;
        for (int j = 1; j < a2; ++j) s2 += nsph(j);
        for (int q = 0; q < nsph(a2); ++q) std::swap(y[s1 + q - 1], y[s2 + q - 1]);
        moved = true;
    };
    // Moves the present copies to the front, amounts and flags together, so that later tests can
    // rely on a lower copy being present first. Flags 0,1 become 1,0; for three copies 1,0,1
    // becomes 1,1,0 and 0,0,1 becomes 1,0,0. For 0,1,1 the second copy moves to the first place
    // and then the third to the second.
    for (int j = 2; j <= p; ++j) {
        if (imisc(j) == 2 && lphasew[j - 1] == 1 && lphasew[j - 2] == 0) {
            lphasew[j - 1] = 0;
            lphasew[j - 2] = 1;
            swap_copies(j, j - 1);
        }
        if (j > 2 && imisc(j) == 3 && lphasew[j - 1] == 1 && lphasew[j - 2] == 0) {
            lphasew[j - 1] = 0;
            if (lphasew[j - 3] == 1) {
                lphasew[j - 2] = 1;
                swap_copies(j, j - 1);
            } else {
                lphasew[j - 3] = 1;
                swap_copies(j, j - 2);
            }
        }
    }
    if (iprint > 1 && moved) {
        write(" After miscibility phase adjustment");
        list(" I, Y(I)", y);
    }
    // The swaps and the merging changed y, so x has to be formed anew before it is listed,
    // interpolated on or returned.
    fractions();
    if (iprint > 1) list(" I, X(I) after adjustment", x);
    if (istep == 1) std::copy(lphasew, lphasew + p, lphase);

    // 7: the interpolation after a solution.
    if (interpolating(true)) {
        if (istep == 1 && iprint > 1) {
            for (int u : {out, second}) {
                unit_write_line(u, "");
                unit_write_line(u, " Phases (present if 1, absent if 0)");
            }
            RecordItems numbers, flags;
            for (int k = 1; k <= p; ++k) {
                numbers.push_back(k);
                flags.push_back(lphasew[k - 1]);
            }
            for (int u : {out, second}) {
                unit_write_line(u, write_list(numbers));
                unit_write_line(u, write_list(flags));
            }
            write("");
            for (int u : {out, second}) unit_write_line(u, " Iterates to solution");
        }
        // Each solution costs two calls of interpolate(): this one judges the solution, and unless
        // it ends the search, the INTERPOLATION step calls again with INTERP_NEXT_TRIAL to set up
        // the next minimisation.
        icall = INTERP_EVALUATE;
        calculation_state().PREVIOUS_SOLUTION_START = KV_TRUE;
        interpolate();
        if (s1status < INTERP_CONVERGED) {
            icall = INTERP_NEXT_TRIAL;
            if (iprint > 1 || msglvl != 0) write(" Interpolation restart");
            return Step::INTERPOLATION;
        }
        return Step::COMPLETION;
    }
    // 8: the spurious-phase test.
    if (equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS == 1 || equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS == 2) {
        if (istage == 4 || istage == 10) return Step::COMPLETION;
    }
    bool changed = false;
    for (int i = 1; i <= n; ++i) {
        // The test must come before yold is overwritten below. It also ends the repetition: once
        // no amount moves by more than 5 YMIN between two solutions, changed stays false and no
        // further spurious-phase restart happens.
        const double d = std::fabs(y[i - 1] - yold[i - 1]);
        if (iprint > 2) write(write_list({" I,Y,DIFFERENCE", i, y[i - 1], d}));
        if (d > 5.0 * ymin) changed = true;
    }
    std::copy(y, y + n, yold);
    bool removed = false;
    ACTIVE_SYSTEM& aw = active_system();
    for (int k = 1, i = 1; k <= p; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int model = aw.PHASE_MODEL_NUMBER(uk);
        const bool skip = model == 1 || model == 6 || model == 12 || model == 13 || model == 15 ||
                          (model == 2 && kind(k) == 2);
        // i is advanced in the loop header, so skipped models still use up their positions and
        // later phases keep the right species numbers.
        for (int q = 1; q <= nsph(k); ++q, ++i) {
            if (skip) continue;
            std::int32_t& flag = aw.SPECIES_IN_PLAY(static_cast<std::size_t>(i));
            double& l = bl[m + i - 1];
            double& u = bu[m + i - 1];
            if (y[i - 1] == 0.0) {
                flag = 0;
                l = u = 0.0;
                continue;
            }
            if (lphasew[k - 1] != 1) continue;
            // The phase is present and the species has an amount although it was out of play, so
            // it returns with its normal bounds.
            if (flag == 0) {
                flag = 1;
                l = ylow[i - 1];
                u = upper;
            }
            const bool solvent = kind(k) == 6 && q == 1;
            // Only a phase without copies, or a first copy whose second copy is absent, may lose a
            // species. In a real miscibility gap a species can be scarce in one copy and plentiful
            // in the other. lphasew[k] is the flag of phase k + 1.
            const bool gap_ok = imisc(k) < 2 && (imisc(k) != 1 || k == p || lphasew[k] != 1);
            if (!solvent && y[i - 1] < 5.0 * ymin && gap_ok && changed) {
                auto drop = [&](int s) {
                    y[s - 1] = 0.0;
                    bl[m + s - 1] = bu[m + s - 1] = 0.0;
                    aw.SPECIES_IN_PLAY(static_cast<std::size_t>(s)) = 0;
                };
                drop(i);
                // The copies follow each other with the same species order, so the same species is
                // dropped from all of them: with 3 species per copy, position 4 takes 7 and 10
                // with it.
                if (imisc(k) == 1 && k < p) {
                    drop(i + nsph(k));
                    if (k + 2 <= p && imisc(k + 2) == 3) drop(i + 2 * nsph(k));
                }
                removed = true;
            }
        }
    }
    if (changed && removed) {
        initpt = 0;
        warm = KV_FALSE;
        // run() has already used up this flag and does not read it again, so the value goes back
        // to the caller.
        fresh = -1;
        // Both bounds take the given amount, so every row is an equality again for the restarted
        // search.
        for (int k = 1; k <= m; ++k) bl[k - 1] = bu[k - 1] = aw.ROW_AMOUNT(static_cast<std::size_t>(k));
        // Clears a code such as 11 that belonged to the solution now being discarded.
        inform = 0;
        if (iprint > 1 || msglvl > 0) write(" Spurious phase restart");
        return Step::CYCLE_START;
    }
    return Step::COMPLETION;
}

// Turns the final amounts into results: restores the species classes, forms the row amounts,
// scales to a required sum, evaluates the objective and every phase again, and derives activities
// and potentials. The order is fixed by what each step reads; in particular scaling must precede
// the evaluations. A model failure on the way skips the remaining results and goes straight to
// outcome().
Older::Step Older::completion() {
    ACTIVE_SYSTEM& a = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double bulkw = bulk_water();
    // 1, 2: the species classes and INITPT back.
    const std::int32_t* saved = saved_isp();
    for (int i = 1; i <= n; ++i) {
        std::int32_t& flag = a.SPECIES_IN_PLAY(static_cast<std::size_t>(i));
        // Only species whose class the spurious-phase test changed need treatment. Their amount is
        // held to at most a hundredth of the floor, so a floor of 1e-6 leaves at most 1e-8, and
        // their bounds are opened again.
        if (flag == saved[i - 1]) continue;
        if (y[i - 1] > ylow[i - 1] / 100.0) {
            y[i - 1] = ylow[i - 1] / 100.0;
            x[i - 1] = ylow[i - 1] / 100.0;
        }
        if (ylow[i - 1] != 0.0) bl[m + i - 1] = ylow[i - 1];
        bu[m + i - 1] = upper;
    }
    // Has to precede the row sums, which count only species in play.
    std::copy(saved, saved + n, a.SPECIES_IN_PLAY.data());
    initpt = saved_initpt;
    // 3, 4: the row amounts and the scaling to the required sum.
    const int nc = std::clamp(a.NUMBER_OF_COMPONENTS, 0, m);
    // Stores the amount found for every row but returns the total of the component rows only; rows
    // beyond them are constraints and hold no substance.
    auto row_sums = [&] {
        double t = 0.0;
        for (int k = 1; k <= m; ++k) {
            double sum = 0.0;
            for (int i = 1; i <= n; ++i)
                if (isp(i) != 0) sum += a.STOICHIOMETRY(static_cast<std::size_t>(i), static_cast<std::size_t>(k)) * y[i - 1];
            a.ROW_AMOUNT_FOUND(static_cast<std::size_t>(k)) = sum;
            if (k <= nc) t += sum;
        }
        return t;
    };
    const double t = row_sums();
    a.S1SCALE = 1.0;
    const bool scaled = is_true(calculation_state().REQUIRED_SUM_ON) && istage == 1;
    if (scaled) {
        const double water = bulkw * solvent_rows;
        // The bulk water is missing from t, so both sides of the aqueous ratio add it. With water
        // = 100, t = 20 and a required sum of 80 the factor is 180 / 120 = 1.5; without water, t =
        // 0.8 and a sum of 1 give 1.25.
        a.S1SCALE = is_true(system_definition().AQUEOUS_ON) ? (water + calculation_state().REQUIRED_SUM_IN_FORCE) / (water + t) : calculation_state().REQUIRED_SUM_IN_FORCE / t;
        for (int k = 1, i = 1; k <= p; ++k)
            for (int q = 1; q <= nsph(k); ++q, ++i) {
                if (isp(i) == 0) continue;
                // The solvent is scaled as a real amount and then turned back into an offset: with
                // 50 in bulk and factor 1.5, y = -10 becomes 40 * 1.5 - 50 = 10.
                y[i - 1] = kind(k) == 6 && q == 1 ? (y[i - 1] + bulkw) * a.S1SCALE - bulkw : y[i - 1] * a.S1SCALE;
            }
        // The stored row amounts must match the scaled y, because the reference energies below are
        // formed from them.
        row_sums();
    }
    // 5, 6: the objective at the result.
    std::fill_n(xlagr, n + m, NO_MULTIPLIER);
    int mode = 2;
    // The amounts may have been merged, swapped, capped or scaled since the optimiser stopped, so
    // its own GFE no longer belongs to them.
    FNOPT1(mode, n, y, gfe, gradient, iw, liw, w, lw);
    if (failed()) return Step::OUTCOME;
    // 7: every phase once more for its own results.
    std::fill_n(w_k, n, 0.0);
    for (int k = 1, first = 1; k <= p; first += nsph(k), ++k) {
        const auto uk = static_cast<std::size_t>(k);
        datafile_state().IPHASE_CUR = a.PHASE_ACT_TO_INIT(uk);
        int option = a.PHASE_DATA_FORMAT_TYPE(uk);
        double scalar = 0.0;
        // gradient and yold can be handed over here: yold is not compared again in this call, and
        // gradient is refilled at the end.
        GFECLC(IOPT_CONVERSIONS, n, nsph(k), a.PHASE_MODEL_NUMBER(uk), a.PHASE_MODEL_ORDINAL(uk), option, first,
               SpeciesVector{y, n}, SpeciesVector{x, n}, SpeciesVector{w_k, n}, scalar, SpeciesVector{gradient, n},
               SpeciesVector{yold, n}, SpeciesVector{w_j, n});
        if (failed()) return Step::OUTCOME;
    }
    // 8: the gas volume of a scaled stage-1-only result.
    if (scaled && !is_true(UNDEFINED(cc.CALC_GAS_VOLUME))) cc.CALC_GAS_VOLUME *= a.S1SCALE;
    // 9: multipliers and pure-phase activities.
    KV_S1LMST(n, nactiv, kactiv, 0, clamda, xlagr, 0, x);
    // 10, 11: energies in J relative to the reference states, component potentials.
    const double RT = rt_();
    gfe *= RT;
    for (int j = 1; j <= p; ++j) a.PHASE_G(static_cast<std::size_t>(j)) *= RT;
    double g = gfe;
    int solvent = 0, solvent_phase = 0;
    if (is_true(system_definition().AQUEOUS_ON))
        for (int k = 1, s = 1; k <= p; s += nsph(k), ++k) {
            // The aqueous phase is recognised by its model number here, not by its kind as in
            // fractions(). Its first species is the solvent.
            const int model = a.PHASE_MODEL_NUMBER(static_cast<std::size_t>(k));
            if (model == 3 || model == 14) {
                solvent = s;
                solvent_phase = k;
            }
        }
    const REFERENCE_LIST& refs = reference_list();
    // The amounts of the components in the phases leave their status in the
    // global error code; the calculation's own code is kept.
    const int error_code = command_state().ERROR_CODE;
    for (int k = 1; k <= nc; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const double gref = refs.REF_G(uk);
        const double v = xlagr[n + k - 1];
        const double mu = v * RT - gref;
        // An exact comparison works because xlagr was filled with this very value, so an untouched
        // entry still equals it.
        if (v == NO_MULTIPLIER) {
            SET_TO_UNDEFINED(a.COMPONENT_ACTIVITY(uk));
            SET_TO_UNDEFINED(a.REFERENCE_PARTIAL_GIBBS(uk));
            // A component with no amount may well lack a potential; only a missing one for a
            // component that is there spoils the whole set.
            if (a.ROW_AMOUNT(uk) != 0.0) undefined_potential = true;
        } else {
            // The activity is exp(mu / RT): mu = 0 gives 1. From 70 RT on, where it would pass
            // about 2.5e30, it is left undefined.
            a.COMPONENT_ACTIVITY(uk) = mu < 70.0 * RT ? std::exp(mu / RT) : UNDEFINED_VALUE();
            a.REFERENCE_PARTIAL_GIBBS(uk) = mu;
        }
        g -= a.ROW_AMOUNT_FOUND(uk) * gref;
        for (int j = 1; j <= p; ++j)
            a.PHASE_G(static_cast<std::size_t>(j)) -= COMPONENT_MOLES_IN_PHASE(k, j, 2) * gref;
        if (solvent > 0) {
            // The bulk water belongs to the aqueous phase alone.
            const double q = a.STOICHIOMETRY(static_cast<std::size_t>(solvent), uk) * gref * bulkw;
            g -= q;
            a.PHASE_G(static_cast<std::size_t>(solvent_phase)) -= q;
        }
    }
    // Must follow the last COMPONENT_MOLES_IN_PHASE call; otherwise the status of those calls
    // would replace the calculation's own error code.
    command_state().ERROR_CODE = error_code;
    a.REFERENCE_GIBBS_TOTAL = g;
    // 12: the pH.
    KV_CALCPH(n, xlagr);
    // Comes after KV_CALCPH, since it also withdraws the pH. One missing potential makes the whole
    // set undefined, not just its own entry.
    if (undefined_potential) {
        for (int k = 1; k <= nc; ++k) {
            SET_TO_UNDEFINED(a.COMPONENT_ACTIVITY(static_cast<std::size_t>(k)));
            SET_TO_UNDEFINED(a.REFERENCE_PARTIAL_GIBBS(static_cast<std::size_t>(k)));
        }
        SET_TO_UNDEFINED(a.PH_RESULT);
    }
    // 13: the gradient at the optimiser's exit.
    const double* gr = w + exit_gradient_position(n, m) - 1;
    // Replaces the gradient evaluated above with the one the optimiser left in its workspace, so
    // the caller gets the values at the exit point, before any adjustment or scaling.
    std::copy(gr, gr + n, gradient);
    return Step::OUTCOME;
}

// Translates INFORM, the limit flags and the interpolation status into s1status, GFAIL, an error
// or warning code and the printed text. On the finished branch s1status becomes 0 for success, 6
// for a usable result with a warning and 2 for an error; the failure branch sets 1.
void Older::outcome() {
    int& fail = datafile_state().GFAIL;
    auto block = [&](const char* heading, std::initializer_list<const char*> lines) {
        // A trace level below -1 suppresses only the text; the stored codes are set all the same.
        if (iprint < -1) return;
        for (int u : {out, second}) {
            unit_write_line(u, "");
            unit_write_line(u, heading);
            for (const char* l : lines) unit_write_line(u, l);
        }
    };
    const char* error_heading = " ***Error*** Vuvuzodedi, Stage 1 -";
    const char* warning_heading = " ***Warning*** Vuvuzodedi, Stage 1 -";
    const double h = S1_OPTIMALITY_TOLERANCE;
    // 1.
    if (s1status == INTERP_TOO_MANY_TRIALS) {
        inform = 2;
        SET_ERROR(S1_INTERPOLATION_CODE, " Too many iterations in interpolation routine");
        block(error_heading, {" Too many iterations in interpolation routine"});
    }
    const bool finished = inform == 0 || inform == 2 || inform == 3 || inform == 6 || inform == 7 || inform == 10 ||
                          inform == 12;
    // s1status 4 or 5 leads to the failure branch whatever INFORM says.
    if (s1status != 4 && s1status != 5 && finished) {
        // 2: the optimiser finished.
        s1status = 0;
        if (inform == 2) {
            fail = 1;
            s1status = 2;
            SET_ERROR(S1_MODEL_OR_LIMIT_CODE, " Too many function evaluations");
            block(error_heading, {" Too many function evaluations"});
        }
        if (!is_true(ionic_ok)) {
            // A violated model limit outranks the optimiser's own doubts: 17 matches none of the
            // tests further down, so a warning there cannot turn the error back into a usable
            // result.
            inform = 17;
            fail = 1;
            s1status = 2;
            SET_ERROR(S1_MODEL_OR_LIMIT_CODE, " Ionic strength limit violated");
            block(error_heading, {"Ionic strength limit violated "});
        }
        if (!is_true(dilute_ok)) {
            inform = 17;
            fail = 1;
            s1status = 2;
            SET_ERROR(S1_MODEL_OR_LIMIT_CODE, " Dilute solution model limit violated");
            if (iprint >= -1)
                for (int u : {out, second})
                    unit_write_line(u, write_list({"Error, Stage 1, Dilute solution model limit violated"}));
        }
        if (inform == 12) {
            fail = 1;
            s1status = 2;
            SET_ERROR(S1_MODEL_OR_LIMIT_CODE, " Not converging");
            block(error_heading, {" Not converging"});
        } else if (inform == 3) {
            fail = 1;
            s1status = 2;
            SET_ERROR(S1_CYCLING_CODE, " Cycling on constraints in optimization routine");
            block(error_heading, {" Cycling on constraints in optimization routine"});
        } else if (inform == 7) {
            fail = 0;
            s1status = 6;
            block(" ***Warning***, Stage 1,", {" Cannot find a lower point but may be at",
                                               " a stationary point. This can happen if two phases",
                                               " have identical data for the current temperature"});
            // The stored warning is raised for stage 1 only; the text is printed for the other
            // stages too.
            if (istage == 1)
                SET_WARNING(S1_STATIONARY_CODE, " Cannot find a lower point but may be at a stationary point. This "
                                                "can happen if two phases have identical data for the current "
                                                "temperature");
        } else if (inform == 10) {
            s1status = 6;
            fail = 0;
            if (istage == 1)
                SET_WARNING(S1_PERTURBED_CODE, "No feasible point, problem perturbed  slightly so that there is  ");
            block(warning_heading, {"No feasible point, problem perturbed slightly so that there is"});
        } else if (inform == 6) {
            // Here no lower point was found, and the size of the projected gradient, in units of
            // h, decides: below 300000 h the result is accepted, above 3000000 h it is an error,
            // and in between, for instance 1000000 h, it is usable with a warning.
            if (ztgnm < 300000.0 * h) {
                s1status = 0;
                fail = 0;
            } else if (ztgnm > 3000000.0 * h) {
                fail = 1;
                s1status = 2;
                SET_ERROR(S1_ACCURACY_CODE, "Convergence criteria not satisfied but cannot find lower point");
                block(error_heading, {"Convergence criteria not satisfied but cannot find lower point"});
            } else {
                s1status = 6;
                fail = 0;
                if (istage == 1)
                    SET_WARNING(S1_ACCURACY_WARNING_CODE, "Convergence criteria not satisfied but cannot find lower point");
                block(warning_heading, {"Convergence criteria not satisfied but cannot find lower point"});
            }
        }
        return;
    }
    // 3: a failure.
    fail = 1;
    s1status = 1;
    // The user interrupt is tested before the other negative codes, which all count as a model
    // failure.
    if (inform == -2) {
        SET_ERROR(S1_INTERRUPT_CODE, " Calculation interrupted by user");
        block(warning_heading, {" Calculation interrupted by user"});
    } else if (inform < 0) {
        SET_ERROR(S1_MODEL_OR_LIMIT_CODE, " Failed in model routine");
        block(error_heading, {" Failed in model routine"});
    } else if (inform == 1) {
        SET_ERROR(S1_ARRAY_OR_INPUT_CODE, " Input data wrong");
        block(error_heading, {" Input data wrong"});
    } else if (inform == 4) {
        // optimise() measured the violation; only the wording depends on it, while the error code
        // is the same for both sizes.
        const bool large = infeasibility >= 1e-4;
        SET_ERROR(S1_FEASIBILITY_CODE, large ? " Cannot find a feasible point         satisfying abundances, site "
                                               "ratios, charge balance, ionic   strength limits etc, the infeasibility "
                                               "was large "
                                             : " Cannot find a feasible point         satisfying abundances, site "
                                               "ratios, charge balance, ionic   strength limits etc, the infeasibility "
                                               "was small ");
        block(error_heading, {" Cannot find a feasible point satisfying abundances,", " site ratios, charge balance etc,",
                              large ? " the infeasibility was large" : " the infeasibility was small"});
    } else if (inform == 5) {
        SET_ERROR(S1_FEASIBILITY_CODE, " Cannot find a feasible point");
        block(error_heading, {" Cannot find a feasible point"});
    } else if (inform == 8) {
        SET_ERROR(S1_OVERFLOW_CODE, " Overflow");
        block(error_heading, {" Overflow"});
    } else if (inform == 9) {
        SET_ERROR(S1_FIXED_IN_ABSENT_CODE, " Phase absent in which fixing value");
        block(error_heading, {" Phase absent in which fixing value"});
    } else if (inform == 11) {
        SET_ERROR(S1_TOO_BIG_CODE, " A species amount too big compared to component amounts");
        block(error_heading, {" A species amount is too big compared to component amounts"});
    } else if (inform > 100) {
        SET_ERROR(S1_INCONSISTENT_CODE, " Inconsistent set of equations        (abundances, site ratios, charge)");
        block(error_heading, {" Inconsistent set of equations", " (abundances, site ratios, charge)"});
    }
}

}  // namespace

// The outer form with the full argument list. It only packs the arguments and runs one Older
// object; the unnamed parameters are ignored, and the work arrays get their meaning from their
// position in OlderArgs, for example W_I as yold, W_E as clamda and W_L as ylow.
void STGE1B(int& FRESH_START, const int& M, const int&, const int&, const int& P, int& MSGLVL, int& SOLVER_OPTION,
            int& ISTAGE, int* IFREE, double* FREE_STEP, const int& N, int& INTPT, double* Y, int& INITPT, int& INFORM,
            double& GFE, double& ZTGNM, double* X, double* GRADIENT, double* XLAGR, const int&, int* LPHASE,
            int& NACTIV, double* W_PACKED, const int& L_PACKED, double* W_SQUARE, const int& LD_SQUARE, int* KACTIV,
            const int& L_KACTIV, double* W_I, double* W_J, double* W_K, double* BL, double* BU, const int& L_BOUNDS,
            int* ISTATE, double* RES, const int& L_RES, double* W_D, double* W_E, double* W_F, const int& L_F,
            double* W_G, int* IW_B, double* W_L, int* IW_C, const int& L_IW_C, double* W_H, const int& L_H,
            int& S1STATUS) {
    // The values are matched to the members by order alone. Neighbours often have the same type,
    // so a swapped pair would compile without complaint; a change here must follow OlderArgs
    // exactly.
    Older run(OlderArgs{FRESH_START, M,       P,       MSGLVL,   SOLVER_OPTION, ISTAGE,   IFREE,  FREE_STEP, N,
              INTPT,       Y,       INITPT,  INFORM,   GFE,           ZTGNM,    X,      GRADIENT,  XLAGR,
              LPHASE,      NACTIV,  W_PACKED, L_PACKED, W_SQUARE,     LD_SQUARE, KACTIV, L_KACTIV, W_I,
              W_J,         W_K,     BL,      BU,       L_BOUNDS,      ISTATE,   RES,    L_RES,     W_D,
              W_E,         W_F,     L_F,     W_G,      IW_B,          W_L,      IW_C,   L_IW_C,    W_H,
              L_H,         S1STATUS});
    run.run();
}

}  // namespace kv
