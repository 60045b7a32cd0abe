/*
 * Minimises an objective over species amounts under row and bound constraints, then turns the way
 * it ended into a status, an error or a warning. KV_S1STGE1F_INNER wraps the caller's arrays in a
 * Pass, whose run loop moves from step to step: scale, bounds and start first, then an optional
 * interpolation trial, then cycles of LCQDR calls. A cycle's result is adjusted for misc gaps and
 * compared with a kept reference set, which decides where the next cycle starts; the reference and
 * final sets are extrapolated, and their spread gives the error estimate. Completion checks the
 * row balance and derives the reported quantities before stage1_outcome sets the final codes.
 * Amount sets, flags and the optimiser's saved word are static, so two passes must not overlap.
 */
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datafile/datafile_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/derivative_test.h"
#include "minimiser/free_component_interpolation.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/line_search.h"
#include "minimiser/misc_gap_copies.h"
#include "minimiser/stage1_bounds.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "minimiser/stage1_results.h"
#include "models/model_dispatch.h"
#include "optimise/monitors.h"
#include "optimise/quasi_newton.h"

namespace kv {

// A single record serves all passes. Pass::entry puts it back to its defaults, the steps fill it
// in and stage1_outcome reads it, so its contents describe the latest pass started and last until
// the next entry.
STAGE1_PASS_FLAGS& stage1_pass_flags() {
    static STAGE1_PASS_FLAGS f;
    return f;
}

namespace {

/// Room of the amount sets kept across the calls and cycles of a pass.
constexpr int SET_ROOM = 1600;
/// Most objective evaluations of one optimiser call.
constexpr int MAX_EVALUATIONS = 20000;
// The amounts below (mol) are those of a system of the moderate range; a
// pass takes them times its size factor (stage1_amount_scale).
/// ERRABS is this many times 1e-6 times TOLBND.
constexpr double ERRABS_MULTIPLIER = 5e-6;
/// The smallest TOLBND that is divided once more.
constexpr double TOLBND_LIMIT = 1e-4;
/// Relative accuracy of the amounts that is accepted.
constexpr double ACCEPTED_ERRREL = 0.05;
/// The relative change that counts as moved, and the trace limits.
constexpr double MOVED = 0.015;
// Largest relative deviation of a row sum from its wanted amount. With 0.01, a row of 2 mol may be
// off by 0.02 mol before completion sets inform 19.
constexpr double MASS_BALANCE_LIMIT = 0.01;
// Rows at or below this value times the size factor are left out of the smallest row amount, so an
// empty row cannot pull the trace limit used in accuracy() down to zero.
constexpr double SMALLEST_ROW_AMOUNT = 1e-18;
constexpr double NO_ROW_AMOUNT = 1e20;

// The sets of amounts of the pass (arrays private to the pass, kept between
// calls as their owner's are; nothing is allocated during a pass).
struct PassSets {
    // YSTART feeds the next cycle. YFIRST and YLAST hold the optimiser's amounts of the first and
    // of a later cycle, before the misc gap adjustment, while YREF holds adjusted amounts. YPREV
    // keeps the old reference while a better point is tried out.
    double YSTART[SET_ROOM], YFIRST[SET_ROOM], YLAST[SET_ROOM], YREF[SET_ROOM], YPREV[SET_ROOM];
    // YFINAL is the adjusted result of the last cycle, and YBST with its fractions XBST is the
    // candidate for the answer: the extrapolated set, or a copy of YFINAL when the extrapolation
    // is rejected.
    double YFINAL[SET_ROOM], YBST[SET_ROOM], XBST[SET_ROOM];
    // Phase flags that belong to YREF and YPREV; they must be copied together with those sets, or
    // compare() reports on phases of a different point.
    int PHREF[ACTIVE_SYSTEM::MAX_PHASES], PHPREV[ACTIVE_SYSTEM::MAX_PHASES];
};
// The one static instance keeps its old contents from pass to pass. Entry fills only YSTART, so
// another set may be read only after a cycle of the current pass has written it.
PassSets& pass_sets() {
    static PassSets s;
    return s;
}

/// The optimiser's saved-state word (its count of redundant rows), kept
/// between the calls of a calculation.
int& saved_state_word() {
    static int w = 0;
    return w;
}

/// The objective of the optimiser's amounts, the amounts over the pass's
/// size factor: G / (R T) over the factor at the amounts times it; the
/// gradient (the potentials over R T) is that of the amounts themselves.
void scaled_objective(int& MODE, const int& N, const double* Z, double& OBJF, double* OBJGRD, int* IW,
                      const int& LIW, double* W, const int& LW) {
    // The buffer is static, so nested or concurrent calls would overwrite each other's amounts.
    // Its length is why N is clamped below; entry has already refused a problem with more than
    // SET_ROOM species.
    static double y[SET_ROOM];
    const double f = stage1_data().AMOUNT_SCALE;
    const int n = std::clamp(N, 0, SET_ROOM);
    for (int i = 0; i < n; ++i) y[i] = Z[i] * f;
    KV_S1FNOPT2(MODE, n, y, OBJF, OBJGRD, IW, LIW, W, LW);
    // Only the objective is divided. By the chain rule d(G/f)/d(y/f) equals dG/dy, so dividing the
    // gradient too would make it inconsistent with the function. With f = 1000 and G = -5000 the
    // optimiser sees -5 and an unchanged gradient.
    OBJF /= f;
}

// Negative levels count here, unlike in phase_lists, which starts at 1.
bool message(int level) { return level != 0 && level < 20000; }
bool phase_lists(int level) { return level >= 1 && level <= 19999; }
// Integer division picks out the thousands: 500 gives 0 and no banner, 2500 gives 2 and a banner,
// and 10000 to 10999 give 10 and are left out again.
bool banner(int level) { return level / 1000 != 0 && level / 1000 != 10; }

// The steps a pass moves between.
enum class Step {
    // The usual order is the order of the list up to OPTIMISE. What follows an optimiser call
    // (after_call, process, decide, accuracy) is not a step of its own: these methods call one
    // another and hand back the step to go on with, often an earlier one.
    PASS_START,
    INTERPOLATION,
    CYCLE_SETUP,
    CYCLE_START,
    OPTIMISE,
    COMPLETION,
    COMPLETION_AFTER_INTERPOLATION,
    OUTCOME_FAILURE,
    OUTCOME_COMPLETION,
    DONE
};

// One pass: the arguments, the settings and the working words.
class Pass {
public:
    // Scalars that the pass changes are held as references and arrays as plain pointers, so
    // results land directly in the caller's storage, which has to outlive run(). Lengths and
    // dimensions are copied. No array is owned here.
    Pass(int& fresh_start, int m, int p, int& msglvl, int& solver, int& istage, int* ifree, double* free_step, int n,
         double* y, int& initpt, int& inform, double& gfe, double& ztgnm, double* x, double* gradient, double* xlagr,
         int* lphase_result, int& nactiv, double* rt, int lel, double* qt, int lqt, int* kactiv, int l_kactiv,
         double* w_i, double* w_j, double* w_k, double* bl, double* bu, int l_bounds, int* istate, double* res,
         int l_res, double* ztg, double* clamda, double* hl, int lhl, double* hd, int* lphase, double* ylow,
         int* iw, int liw, double* w, int lw, int& s1status)
        : m_(m), p_(p), msglvl_(msglvl), solver_(solver), istage_(istage), ifree_(ifree), free_step_(free_step),
          n_(n), y_(y), initpt_(initpt), inform_(inform), gfe_(gfe), ztgnm_(ztgnm), x_(x), gradient_(gradient),
          xlagr_(xlagr), lphase_result_(lphase_result), nactiv_(nactiv), rt_(rt), lel_(lel), qt_(qt), lqt_(lqt),
          kactiv_(kactiv), l_kactiv_(l_kactiv), w_i_(w_i), w_j_(w_j), w_k_(w_k), bl_(bl), bu_(bu),
          l_bounds_(l_bounds), istate_(istate), res_(res), l_res_(l_res), ztg_(ztg), clamda_(clamda), hl_(hl),
          lhl_(lhl), hd_(hd), lphase_(lphase), ylow_(ylow), iw_(iw), liw_(liw), w_(w), lw_(lw), s1status_(s1status) {
        (void)fresh_start;
    }

    void run();

private:
    // Arguments.
    int m_, p_;
    int& msglvl_;
    int& solver_;
    int& istage_;
    int* ifree_;
    double* free_step_;
    int n_;
    double* y_;
    int& initpt_;
    int& inform_;
    double& gfe_;
    double& ztgnm_;
    double* x_;
    double* gradient_;
    double* xlagr_;
    int* lphase_result_;
    int& nactiv_;
    double* rt_;
    int lel_;
    double* qt_;
    int lqt_;
    int* kactiv_;
    int l_kactiv_;
    double* w_i_;
    double* w_j_;
    double* w_k_;
    // Both bound arrays hold the m_ rows first and the n_ species after them, so the bound of
    // species s (from 1) is at m_ + s - 1. With 4 rows, species 1 is at index 4.
    double* bl_;
    double* bu_;
    int l_bounds_;
    int* istate_;
    double* res_;
    int l_res_;
    double* ztg_;
    double* clamda_;
    double* hl_;
    int lhl_;
    double* hd_;
    int* lphase_;
    double* ylow_;
    int* iw_;
    int liw_;
    double* w_;
    int lw_;
    int& s1status_;

    // Words of the pass.
    int trace_ = 0, debug_ = 0, out_ = 0, second_ = 0;
    bool minus_ = false;
    // tolbnd_ belongs to the whole pass and shrinks by ten after an infeasible call. bndfac_ is
    // the factor handed to the bound routine for the coming cycle; it equals tolbnd_ or is a
    // smaller multiple of it during a restart.
    double tolbnd_ = 1.0, bndfac_ = 1.0, totamt_ = 0.0, minamt_ = NO_ROW_AMOUNT, solvent_rows_ = 0.0;
    /// The size factor of the pass (stage1_amount_scale of TOTAMT).
    double scale_ = 1.0;
    // icycle_ counts from 1, but cycle_start increments it first. Code that wants cycle c next
    // therefore sets it to c - 1, which explains the assignments of 0 and ncycle_ - 1 and the
    // decrement in accuracy().
    int largest_copy_ = 0, ncycle_ = 2, icycle_ = 0, saved_initpt_ = 0;
    // restarted_ limits the optimiser to one repeat per cycle, better_ says that YPREV holds an
    // older reference, and accepted_ says that the extrapolation was used.
    bool restarted_ = false, better_ = false, accepted_ = false;
    int better_cycle_ = 0, accuracy_restarts_ = 0;
    double accuracy_factor_ = 0.1, spurious_factor_ = 0.1;
    // gfe_cycle_ is the optimiser's own objective, saved because evaluate() later overwrites gfe_
    // with the value at the adjusted amounts. The reference and previous values are of the same
    // kind, so compare() sets like against like.
    double gfe_cycle_ = 0.0, gfe_ref_ = 0.0, gfe_prev_ = 0.0;
    bool absent_copy_ = false;
    // The interpolation.
    int icall_ = 1, istep_ = 1;
    double x1_ = 0.0, x2_ = 0.0, xstart1_ = 0.0, xstart2_ = 0.0;
    LOGICAL have2_ = KV_FALSE, have3_ = KV_FALSE;
    // Passed to both KV_S1INTERP calls of a trial, so what the routine stores there lives as long
    // as this Pass object.
    INTERPOLATION_MEMORY memory_{};

    /// The active system, looked up once (the per-species helpers read it in loops).
    const ACTIVE_SYSTEM& as_ = active_system();
    const ACTIVE_SYSTEM& as() const { return as_; }
    // Evaluations report failure through this global flag and not through a return value, so it
    // has to be tested after an evaluation and before its numbers are used.
    bool model_failed() const { return datafile_state().GFAIL != 0; }
    double rt() const { return GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE; }
    double bulk_water() const { return system_definition().AQUEOUS_OFFSET_AMOUNT; }
    int nsph(int k) const { return as().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); }
    int isp(int i) const { return as().SPECIES_IN_PLAY(static_cast<std::size_t>(i)); }
    // The component count is cut to the number of rows, so loops over components stay inside the
    // row arrays.
    int nc() const { return std::clamp(as().NUMBER_OF_COMPONENTS, 0, m_); }
    double phase_threshold() const;
    bool interpolating(bool after_solution) const;

    void write(const std::string& line) const { unit_write_line(out_, line); }
    void both(const std::string& line) const {
        unit_write_line(out_, line);
        if (second_ != out_) unit_write_line(second_, line);
    }
    void species_table(const char* heading, const char* columns) const;
    void phase_list() const;

    Step entry();
    Step pass_start();
    Step interpolation();
    Step cycle_setup();
    Step cycle_start();
    Step optimise();
    Step after_call();
    Step process();
    Step decide();
    Step accuracy();
    Step completion(bool skip_interpolation);
    Step end_of_cycles();

    // This and lower_bounds differ only in the first flag. Both read bndfac_, so it must be set
    // before the call.
    void full_bounds() { KV_S1BNDS(KV_TRUE, totamt_, largest_copy_, n_, m_, 0, bndfac_, ylow_, bl_, bu_); }
    void lower_bounds() { KV_S1BNDS(KV_FALSE, totamt_, largest_copy_, n_, m_, 0, bndfac_, ylow_, bl_, bu_); }
    // Overwrites gfe_ and gradient_ with the values at y. Callers that still need the optimiser's
    // objective must have saved it, and they must test model_failed() afterwards.
    void evaluate(const double* y) {
        int mode = 2;
        KV_S1FNOPT2(mode, n_, y, gfe_, gradient_, iw_, liw_, w_, lw_);
    }
    // lower and different together decide whether a cycle found a better point. phases is worked
    // out for the printed report and does not influence decide().
    struct Comparison {
        bool lower, different, phases;
    };
    Comparison compare(const double* yr, const int* fr, double gr) const;
    void misc_gap_restart();
    void better_point_restart(const double* s);
    void spurious_restart();
    void print_problem() const;
    void print_exit() const;
};

// Gives the larger of ERRABS and the relative tolerance times the total amount. With ERRABS 5e-6,
// tolerance 1e-5 and a total of 10 mol the threshold is 1e-4. An undefined tolerance leaves ERRABS
// alone, so ERRABS must be up to date before the phases are classified.
double Pass::phase_threshold() const {
    const double errabs = as().ERRABS;
    const double tol = tolerance_settings().PHASE_PRESENT_TOLERANCE;
    if (!is_true(UNDEFINED(tol)) && errabs < tol * totamt_) return tol * totamt_;
    return errabs;
}

// Interpolation needs one or two equilibrium constraints, S1METHOD 1 and a stage other than 3 or
// 9. Stages 4 and 10 do call the routine before the minimisation but are excluded after it, so
// they get no further trials.
bool Pass::interpolating(bool after_solution) const {
    const int nfix = equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS;
    if (nfix != 1 && nfix != 2) return false;
    if (istage_ == 3 || istage_ == 9) return false;
    if (after_solution && (istage_ == 4 || istage_ == 10)) return false;
    return calculation_state().S1METHOD == 1;
}

void Pass::species_table(const char* heading, const char* columns) const {
    write(heading);
    if (columns != nullptr) write(columns);
    for (int s = 1; s <= n_; ++s)
        write(write_record("(I5,1X,A20,1P,4E14.6)", {s, as().SPECIES_NAME(static_cast<std::size_t>(s)),
                                                     bl_[m_ + s - 1], bu_[m_ + s - 1], y_[s - 1], x_[s - 1]}));
}

void Pass::phase_list() const {
    write("Phases present");
    RecordItems items;
    for (int k = 1; k <= p_; ++k) items.push_back(lphase_[k - 1]);
    write(write_list(items));
    write(" ");
}

// Runs until a step returns DONE. The two outcome steps pass through stage1_outcome first; a
// direct DONE from entry() skips it, and the caller then gets the status and flags exactly as
// entry left them.
void Pass::run() {
    Step step = entry();
    while (step != Step::DONE) {
        switch (step) {
            case Step::PASS_START: step = pass_start(); break;
            case Step::INTERPOLATION: step = interpolation(); break;
            case Step::CYCLE_SETUP: step = cycle_setup(); break;
            case Step::CYCLE_START: step = cycle_start(); break;
            case Step::OPTIMISE: step = optimise(); break;
            case Step::COMPLETION: step = completion(true); break;
            case Step::COMPLETION_AFTER_INTERPOLATION: step = completion(false); break;
            case Step::OUTCOME_FAILURE:
                stage1_outcome(inform_, ztgnm_, istage_, initpt_, false, lphase_result_, p_, s1status_);
                step = Step::DONE;
                break;
            case Step::OUTCOME_COMPLETION:
                stage1_outcome(inform_, ztgnm_, istage_, initpt_, true, lphase_result_, p_, s1status_);
                step = Step::DONE;
                break;
            case Step::DONE: break;
        }
    }
}

// Sets up everything the cycles rely on, in a fixed order: the row bounds give the total amount,
// the total gives the size factor, and the factor is needed for the row limit and ERRABS before
// the species bounds are built.
Step Pass::entry() {
    ACTIVE_SYSTEM& a = active_system();
    STAGE1_PASS_FLAGS& f = stage1_pass_flags();
    f = STAGE1_PASS_FLAGS{};
    trace_ = stage1_data().TRACE_LEVEL;
    debug_ = system_definition().DEFAULT_PRINT_LEVEL;
    out_ = RESULTS_FILE();
    second_ = calculation_conditions().CALC_SCREEN_UNIT;
    minus_ = is_true(option_switches().STAGE_1_MINUS);

    // 1: the words of a pass.
    SET_TO_UNDEFINED(a.ERRREL);
    OPTIMISER_SETTINGS& o = optimiser_settings();
    o.RELATIVE_TESTS = KV_TRUE;
    o.STOP_AT_TARGET = KV_FALSE;
    // Status and inform are set to failure values first, so an early return reports a failure
    // without setting them again. They are cleared once the setup has succeeded.
    s1status_ = 1;
    inform_ = 1;
    datafile_state().GFAIL = 0;

    // 2: room for the problem.
    if (l_kactiv_ < l_res_ || n_ > SET_ROOM || p_ > ACTIVE_SYSTEM::MAX_PHASES) {
        SET_TO_UNDEFINED(a.ERRABS);
        if (trace_ > 0) both(" ***FAIL*** Stage 1, array index not large enough");
        datafile_state().GFAIL = 1;
        SET_ERROR(S1_ARRAY_OR_INPUT_CODE, " Array index not large enough");
        f.ERROR_RECORDED = true;
        return Step::DONE;
    }

    // 3 to 6: rows, bounds, start.
    KV_S1BNDG(m_, bl_, bu_, istate_, totamt_);
    scale_ = stage1_amount_scale(totamt_);
    // The factor is published as shared data because scaled_objective and stage1_outcome have no
    // access to the Pass.
    stage1_data().AMOUNT_SCALE = scale_;
    minamt_ = NO_ROW_AMOUNT;
    for (int k = 1; k <= nc(); ++k) {
        const double b = a.ROW_AMOUNT(static_cast<std::size_t>(k));
        if (b > SMALLEST_ROW_AMOUNT * scale_) minamt_ = std::min(minamt_, b);
    }
    a.ERRABS = ERRABS_MULTIPLIER * scale_;
    bndfac_ = 1.0;
    full_bounds();
    PassSets& s = pass_sets();
    // This copy has to come before the derivative test, which receives y_ itself; the amounts are
    // put back from it afterwards. cycle_start also takes its start from here.
    std::copy(y_, y_ + n_, s.YSTART);

    // 7: the derivative test.
    if (trace_ > 2 && solver_ != 1) {
        int failed = 0, failed2 = 0;
        LOGICAL errset = KV_FALSE;
        KV_S1CHKG(n_, y_, gradient_, gfe_, w_k_, 0, iw_, liw_, w_, lw_, failed, failed2, errset);
        if (is_true(errset)) f.ERROR_RECORDED = true;
        std::copy(s.YSTART, s.YSTART + n_, y_);
        if (s1status_ == 1 && model_failed()) return Step::DONE;
        if (s1status_ == 0 && model_failed()) return Step::OUTCOME_FAILURE;
    }

    // 8.
    inform_ = 0;
    f.MAX_INFEASIBILITY = 0.0;
    tolbnd_ = 1.0;
    return Step::PASS_START;
}

// Also entered again after an infeasible call with tighter bounds, so it resets the interpolation
// to its first call. An INITPT of 4 becomes 0, and the value is then saved because after_call
// clears it; completion restores it for the caller.
Step Pass::pass_start() {
    gfe_ = 0.0;
    if (initpt_ == 4) initpt_ = 0;
    saved_initpt_ = initpt_;
    s1status_ = 0;
    icall_ = INTERP_START;
    istep_ = 1;
    return Step::INTERPOLATION;
}

Step Pass::interpolation() {
    if (interpolating(false)) {
        KV_S1INTERP(icall_, s1status_, 0, 0, 0, 0, istep_, ifree_, bl_, bu_, 0, x1_, x2_, inform_, initpt_, y_,
                    free_step_, have2_, have3_, lphase_, lphase_result_, 0.0, xstart1_, xstart2_, memory_);
        // With the trials used up there is nothing more to minimise. This path makes completion
        // skip the interpolation, so the routine is not called again, and the status reaches
        // stage1_outcome unchanged if the row balance holds.
        if (s1status_ == INTERP_TOO_MANY_TRIALS) return Step::COMPLETION;
    }
    return Step::CYCLE_SETUP;
}

Step Pass::cycle_setup() {
    const int points = restart_points().ISTMAX;
    // Two cycles are the least: one for the reference and one for the final set that is compared
    // with it. With 3 restart points there are 4 cycles: 1 gives the reference, 2 and 3 try misc
    // gap starts and 4 is the final one.
    ncycle_ = is_true(calculation_state().NO_MISC_GAP_RESTART) || points == 0 ? 2 : 1 + points;
    icycle_ = 0;
    accuracy_restarts_ = 0;
    accuracy_factor_ = 0.1;
    // Tied to tolbnd_, so after an infeasible call the spurious phase restart shrinks along with
    // the bounds: tolbnd_ 0.1 gives 0.01.
    spurious_factor_ = tolbnd_ * 0.1;
    better_ = false;
    return Step::CYCLE_START;
}

Step Pass::cycle_start() {
    ++icycle_;
    restarted_ = false;
    PassSets& s = pass_sets();
    if (trace_ >= 2) {
        write(" i,ystart,bl");
        for (int i = 1; i <= n_; ++i) write(write_list({i, s.YSTART[i - 1], bl_[m_ + i - 1]}));
    }
    // Every cycle begins from YSTART. An optimiser repeat enters at OPTIMISE instead, so it goes
    // on from the amounts the previous call left in y_.
    std::copy(s.YSTART, s.YSTART + n_, y_);
    return Step::OPTIMISE;
}

void Pass::print_problem() const {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const SYSTEM_DEFINITION& sd = system_definition();
    write("");
    write("");
    write(" On entry to LCQNDR");
    write(write_list({" Temperature", cc.CALC_TEMPERATURE}));
    write(write_list({" Pressure/Vol", is_true(cc.PRESSURE_VOLUME_SWITCH) ? cc.CALC_PRESSURE : cc.CALC_GAS_VOLUME}));
    write(" I, Y(I) estimate");
    for (int i = 1; i <= n_; ++i) write(write_list({i, y_[i - 1]}));
    write(" Component amounts");
    write("Gen RHS");
    for (int k = 1; k <= m_; ++k) write(write_list({k, bl_[k - 1]}));
    for (int k = 1; k <= m_; ++k) write(write_list({k, bu_[k - 1]}));
    write("istate");
    for (int k = 1; k <= m_; ++k) write(write_list({k, istate_[k - 1]}));
    write("Phase classifications");
    RecordItems classes;
    for (int j = 1; j <= sd.NUMBER_OF_PHASES; ++j) classes.push_back(sd.PHASE_CLASS(static_cast<std::size_t>(j)));
    write(write_list(classes));
    write(" BL,BU SIMPLE CONSTRAINTS");
    for (int i = 1; i <= n_; ++i) write(write_list({i, bl_[m_ + i - 1], bu_[m_ + i - 1]}));
    write(" Component classifications");
    RecordItems components;
    for (int c = 1; c <= sd.NUMBER_OF_COMPONENTS; ++c)
        components.push_back(sd.COMPONENT_CLASS(static_cast<std::size_t>(c)));
    write(write_list(components));
    write(write_list({" INITPT = ", initpt_}));
}

void Pass::print_exit() const {
    write("After LCQNDR ");
    write("inform");
    write(write_list({inform_}));
    if (inform_ != 0 && inform_ != 6) return;
    write("GFE,ztgnm");
    write(write_list({gfe_, ztgnm_}));
    write("Active constraints, Lagrange Multipliers");
    for (int j = 1; j <= nactiv_; ++j) write(write_list({kactiv_[j - 1], clamda_[j - 1]}));
    write("y");
    for (int i = 1; i <= n_; ++i) write(write_list({i, y_[i - 1]}));
}

Step Pass::optimise() {
    int& ndep = saved_state_word();
    // The saved word is handed on only when INITPT is 4; any other start must begin with 0, or it
    // would carry the count of an earlier problem into this one.
    if (initpt_ != 4) ndep = 0;
    if (trace_ > 2) print_problem();
    if (banner(msglvl_)) ZARN_TITLE(out_, second_, "LCQNDR");
    // Allows 100 evaluations per species up to the fixed cap: 50 species give 5000, while 200 or
    // more give 20000.
    const int maxit = std::min(100 * n_, MAX_EVALUATIONS);
    const double eta = solver_ == 3 ? 0.9 : 0.5;
    double xtol = S1_OPTIMALITY_TOLERANCE, alamin = 0.0;
    int ibound = 0;
    // Outside the moderate range the optimiser works on the amounts over the
    // size factor, so that its step limit and its tests (relative to 1 + |F|
    // or absolute in the amounts) are those of a moderate system; the
    // multipliers and the projected gradient are the same in both.
    const bool scaled = scale_ != 1.0;
    // Scales the row bounds, species bounds and amounts together, in place in the caller's arrays.
    // They are one set of constraints, so scaling only some of them would change the problem.
    auto times = [&](double f) {
        for (int i = 0; i < std::min(l_bounds_, m_ + n_); ++i) {
            bl_[i] *= f;
            bu_[i] *= f;
        }
        for (int i = 0; i < n_; ++i) y_[i] *= f;
    };
    if (scaled) times(1.0 / scale_);
    // The choice of objective has to agree with the scaling just applied. scaled_objective turns
    // the scaled amounts back into mol before evaluating, whereas KV_S1FNOPT2 takes them as they
    // are.
    LCQDR(KV_TRUE, ndep, KV_FALSE, n_, m_, m_, l_res_, active_system().STOICHIOMETRY.data(), ACTIVE_SYSTEM::MAX_SPECIES,
          ibound, bl_, bu_, l_bounds_, istate_, initpt_, scaled ? scaled_objective : KV_S1FNOPT2, LINDER, 0, LCIMON,
          LCMON, msglvl_, out_, maxit, eta, xtol, S1_STEP_LIMIT, 0.0, y_, gfe_, ztgnm_, nactiv_, alamin, res_, ztg_,
          clamda_, kactiv_, rt_, lel_, qt_, lqt_, hl_, lhl_, hd_, inform_, iw_, liw_, w_, lw_);
    if (scaled) {
        // Undoes the scaling before anything else reads the results. The objective is multiplied
        // because scaled_objective divided it, and the residuals because after_call reads them as
        // amounts. The multipliers, the gradient and ztgnm_ stay as they are.
        times(scale_);
        gfe_ *= scale_;
        for (int i = 0; i < std::min(l_res_, m_ + 2 * n_); ++i) res_[i] *= scale_;
    }
    if (banner(msglvl_)) RESULT(inform_, out_, out_, 1, KV_FALSE);
    if (trace_ >= 2) print_exit();
    return after_call();
}

// Sorts the optimiser's exit codes. Codes 0, 2, 3, 6, 7 and 12 go on to process(), 4 is tried
// again with tighter bounds, 19 goes to the outcome without setting the failure flag, and the rest
// end the pass.
Step Pass::after_call() {
    STAGE1_PASS_FLAGS& f = stage1_pass_flags();
    // 1: one restart of the optimiser from where it stopped.
    const bool doubtful = inform_ == 2 || inform_ == 3 || inform_ == 7 || inform_ == 8 || inform_ == 12 ||
                          (inform_ == 6 && ztgnm_ > S1_ZTGNM_POOR);
    // The repeat is reserved for the first cycle, whose result becomes the reference, and the
    // final one. Code 8 is in both lists, so in these cycles it gets one repeat and counts as a
    // failure only if it comes back.
    if ((icycle_ == 1 || icycle_ >= ncycle_) && !restarted_ && doubtful) {
        restarted_ = true;
        if (debug_ > 0 || message(msglvl_)) write(" LCQNDR RESTART");
        return Step::OPTIMISE;
    }
    if (debug_ > 1) write(write_list({" Inform after lcqndr,exit", inform_, s1status_}));
    if (inform_ < 0) {
        datafile_state().GFAIL = 1;
        s1status_ = 1;
        return Step::OUTCOME_FAILURE;
    }
    const bool failed = inform_ == 1 || inform_ == 5 || (inform_ >= 8 && inform_ <= 11) ||
                        (inform_ >= 13 && inform_ <= 18) || inform_ > 19;
    if (failed) {
        datafile_state().GFAIL = 1;
        s1status_ = 1;
        return Step::OUTCOME_FAILURE;
    }
    if (inform_ == 19) return Step::OUTCOME_FAILURE;
    s1status_ = 0;
    if (inform_ == 4) {
        double worst = 0.0;
        // A negative residual is a violated constraint, so the largest -res is the worst
        // violation. Residuals of -0.002 and 0.5 give 0.002; without a violation the value stays
        // 0.
        for (int i = 0; i < m_ + 2 * n_; ++i) worst = std::max(worst, -res_[i]);
        f.MAX_INFEASIBILITY = worst;
        if (trace_ > 0) write(write_list({" The maximum infeasibility was =", worst, "."}));
        // Each retry divides tolbnd_ by ten and takes ERRABS down with it, from 5e-6 to 5e-7 at
        // size factor 1. It starts over at PASS_START, so the cycle counters and the interpolation
        // begin afresh. Once the limit is reached, the infeasible point is processed like a
        // result, with inform still 4.
        if (tolbnd_ > TOLBND_LIMIT) {
            if (debug_ > 0 || message(msglvl_)) write(" Restart with TOLBND/10");
            tolbnd_ *= 0.1;
            bndfac_ = tolbnd_;
            active_system().ERRABS = ERRABS_MULTIPLIER * tolbnd_ * scale_;
            full_bounds();
            return Step::PASS_START;
        }
    } else if (icycle_ == ncycle_ || (minus_ && icycle_ == ncycle_ - 1)) {
        KV_S1LAGM(clamda_, n_, m_, nactiv_, kactiv_, nullptr, w_, nullptr, rt_, lel_, qt_, lqt_, y_, f.IONIC_OK,
                  f.DILUTE_OK, f.SUBLATTICE_OK, f.ORDERING_OK);
    }
    initpt_ = 0;
    return process();
}

// Turns the raw optimiser amounts into a point that can be compared. The raw amounts are saved
// first, since KV_S1OMISC and KV_S1FLIP may change y_; the fractions are formed again in between,
// and the phases are classified from the adjusted amounts.
Step Pass::process() {
    PassSets& s = pass_sets();
    KV_S1X(y_, x_, solvent_rows_);
    if (trace_ >= 2) {
        write(" On exit from LCQNDR");
        write(write_list({"Inform =", inform_}));
        write(write_list({" GFE", rt() * gfe_}));
        species_table("Lower Bounds, Upper Bounds, Solution amounts, Mole fractions", nullptr);
    }
    gfe_cycle_ = gfe_;
    if (icycle_ == 1) {
        std::copy(y_, y_ + n_, s.YFIRST);
        gfe_ref_ = gfe_;
    } else {
        std::copy(y_, y_ + n_, s.YLAST);
    }
    LOGICAL changed = KV_FALSE;
    int limit = 0;
    KV_S1OMISC(n_, y_, changed, nullptr, nullptr, 0, 0.0, 0.0, x_, 0.0, 0.0, limit);
    KV_S1X(y_, x_, solvent_rows_);
    KV_S1FLIP(n_, y_, x_, changed);
    KV_S1PHABS(y_, phase_threshold(), lphase_);
    if (trace_ > 1) species_table(" After misc gap adjustments", "Lower Bounds, Upper Bounds Solution amounts, Mole fractions");
    if (phase_lists(msglvl_)) phase_list();
    // Notes whether a phase with a misc gap copy number came out absent. decide() runs misc gap
    // restarts only while such a copy exists.
    absent_copy_ = false;
    for (int k = 1; k <= p_; ++k)
        if (as().MISC_COPY_NUMBER(static_cast<std::size_t>(k)) > 0 && lphase_[k - 1] == 0) absent_copy_ = true;
    evaluate(y_);
    if (model_failed()) return Step::OUTCOME_FAILURE;
    return decide();
}

// Compares the current cycle with an older point. Lower means the old objective exceeds the new
// one by more than 1e-10 of its size: old -99 against new -100 is lower, two equal values are not.
Pass::Comparison Pass::compare(const double* yr, const int* fr, double gr) const {
    const double g = gfe_cycle_;
    const double tol = std::fabs(g) * 1e-10;
    Comparison c{gr - tol > g, false, false};
    for (int i = 0; i < n_; ++i)
        if (y_[i] > yr[i] && y_[i] > 9.999999999999999e-05 * scale_ && y_[i] - yr[i] > 0.01 * y_[i]) c.different = true;
    for (int k = 0; k < p_; ++k)
        if (lphase_[k] != fr[k]) c.phases = true;
    if (trace_ > 1 || message(msglvl_)) {
        const double r = rt();
        write(write_list({"Old GFE, New GFE, tol", r * gr, r * g, r * tol}));
        write(write_list({"Are phases, Gibbs energy, species amounts sufficiently different?      ",
                          to_logical(c.phases), to_logical(c.lower), to_logical(c.different)}));
    }
    return c;
}

void Pass::misc_gap_restart() {
    PassSets& s = pass_sets();
    if (trace_ > 1 || message(msglvl_)) write(write_list({" Misc gap restart", icycle_}));
    KV_S1YTLM2(KV_FALSE, n_, 0, m_, icycle_, 0.01, y_, ylow_, nullptr, nullptr, bl_);
    // The new start comes from the reference and not from the cycle just finished. The copy has to
    // precede KV_S1YGTBL, which works on YSTART, and that call follows KV_S1YTLM2, which is given
    // the same lower bounds.
    std::copy(s.YREF, s.YREF + n_, s.YSTART);
    KV_S1YGTBL(n_, s.YSTART, bl_, m_, lphase_);
}

// Begins a new round at a point that may beat the reference. The cycle count goes back to 0, so
// the next result becomes the reference; the old one must be moved to YPREV here, before that
// happens, so that decide() can fall back on it.
void Pass::better_point_restart(const double* from) {
    PassSets& s = pass_sets();
    better_cycle_ = icycle_;
    better_ = true;
    bndfac_ = tolbnd_;
    icycle_ = 0;
    lower_bounds();
    if (trace_ > 1 || message(msglvl_)) write(" Misc gap restart cos better pt?");
    std::copy(from, from + n_, s.YSTART);
    std::copy(s.YREF, s.YREF + n_, s.YPREV);
    std::copy(s.PHREF, s.PHREF + p_, s.PHPREV);
    gfe_prev_ = gfe_ref_;
}

void Pass::spurious_restart() {
    PassSets& s = pass_sets();
    bndfac_ = spurious_factor_;
    lower_bounds();
    if (trace_ > 1 || message(msglvl_)) write(write_list({" Spurious phase restart, times", bndfac_}));
    // Small amounts are pushed down further so that a phase kept alive only by its bounds can
    // vanish. With bndfac_ 0.1 and size factor 1, a first-cycle amount of 1e-6 starts at 1e-7,
    // while 1e-3 is kept.
    for (int i = 0; i < n_; ++i) s.YSTART[i] = s.YFIRST[i] < 2e-6 * scale_ ? s.YFIRST[i] * bndfac_ : s.YFIRST[i];
}

// Chooses between another misc gap start, a new round from a better point, the spurious phase
// restart that leads to the final cycle, and the end. The answer depends on the position in the
// cycles, the comparison with the reference and absent_copy_.
Step Pass::decide() {
    PassSets& s = pass_sets();
    // Ends the pass on the reference set. Its fractions, objective and phases no longer match the
    // working arrays, so end_of_cycles works them out again from y_.
    auto finish_with_reference = [&] {
        std::copy(s.YREF, s.YREF + n_, y_);
        std::fill_n(x_, n_, 0.0);
        return end_of_cycles();
    };
    if (icycle_ == 1) {
        std::copy(y_, y_ + n_, s.YREF);
        std::copy(lphase_, lphase_ + p_, s.PHREF);
        // The first cycle of a new round is the trial of the supposed better point. If it does not
        // beat the old reference, that reference is brought back with its phases and objective,
        // and the count returns to the cycle that proposed the point.
        if (better_) {
            const Comparison c = compare(s.YPREV, s.PHPREV, gfe_prev_);
            if (!(c.lower && c.different)) {
                icycle_ = better_cycle_;
                std::copy(s.YPREV, s.YPREV + n_, s.YREF);
                std::copy(s.YPREV, s.YPREV + n_, s.YSTART);
                std::copy(s.PHPREV, s.PHPREV + p_, s.PHREF);
                gfe_ref_ = gfe_prev_;
            }
        }
        if (icycle_ < ncycle_ - 1) {
            if (!absent_copy_) {
                // Without an absent copy the misc gap cycles are skipped: with 4 cycles the count
                // jumps from 1 to 3, and cycle_start makes the next one cycle 4, the final one.
                icycle_ = ncycle_ - 1;
            } else {
                misc_gap_restart();
                return Step::CYCLE_START;
            }
        } else if (!absent_copy_) {
            icycle_ = ncycle_ - 1;
        }
        if (minus_) return finish_with_reference();
        spurious_restart();
        return Step::CYCLE_START;
    }
    if (icycle_ < ncycle_ - 1) {
        const Comparison c = compare(s.YREF, s.PHREF, gfe_ref_);
        // Another misc gap start is tried only if this one brought no better point and a copy is
        // still absent. In the other cases a new round starts from the amounts just found, before
        // their adjustment.
        if (!(c.lower && c.different) && absent_copy_) {
            misc_gap_restart();
        } else {
            better_point_restart(s.YLAST);
        }
        return Step::CYCLE_START;
    }
    if (icycle_ == ncycle_ - 1) {
        const Comparison c = compare(s.YREF, s.PHREF, gfe_ref_);
        // Last chance for a better point before the final cycle. Unlike the earlier cycles, this
        // one hands on the adjusted amounts in y_.
        if ((c.lower && c.different) || !absent_copy_) {
            better_point_restart(y_);
            return Step::CYCLE_START;
        }
        if (minus_) return finish_with_reference();
        spurious_restart();
        return Step::CYCLE_START;
    }
    std::copy(y_, y_ + n_, s.YFINAL);
    if (minus_) return finish_with_reference();
    return accuracy();
}

Step Pass::end_of_cycles() {
    KV_S1X(y_, x_, solvent_rows_);
    evaluate(y_);
    KV_S1PHABS(y_, phase_threshold(), lphase_);
    return completion(false);
}

// Judges how well the amounts are known from the change between the reference and the final set.
// It either accepts the best set, repeats the last cycle once with smaller bounds, or ends with
// inform 18.
Step Pass::accuracy() {
    PassSets& s = pass_sets();
    ACTIVE_SYSTEM& a = active_system();
    STAGE1_PASS_FLAGS& f = stage1_pass_flags();
    // 1 to 4: the extrapolated end point.
    int mode = 0, code = 0;
    KV_S1YBEST(n_, s.YFINAL, gradient_, gfe_, s.YREF, s.YBST, nullptr, iw_, liw_, w_, lw_, mode, code);
    if (code == YBEST_FAILED) {
        inform_ = -1;
        return Step::OUTCOME_FAILURE;
    }
    if (code == YBEST_REJECTED) {
        accepted_ = false;
        if (trace_ > 1 || message(msglvl_)) {
            write(" Extrapolated species amounts not OK");
            write("Index, First set-species amounts, Last set");
            for (int i = 1; i <= n_; ++i) write(write_list({i, s.YFIRST[i - 1], s.YLAST[i - 1]}));
        }
        // A rejected extrapolation falls back on the final set, which process() has already
        // adjusted, so only its fractions are needed. An accepted one is a new point and goes
        // through the same adjustments as an optimiser result.
        std::copy(s.YFINAL, s.YFINAL + n_, s.YBST);
        KV_S1X(s.YBST, s.XBST, solvent_rows_);
    } else {
        accepted_ = true;
        if (trace_ > 1 || phase_lists(msglvl_)) write(" Extrapolated species amounts OK");
        KV_S1X(s.YBST, s.XBST, solvent_rows_);
        LOGICAL changed = KV_FALSE;
        int limit = 0;
        KV_S1OMISC(n_, s.YBST, changed, nullptr, nullptr, 0, 0.0, 0.0, s.XBST, 0.0, 0.0, limit);
        KV_S1X(s.YBST, s.XBST, solvent_rows_);
        KV_S1FLIP(n_, s.YBST, s.XBST, changed);
    }
    // 5 to 7.
    a.ERRABS = ERRABS_MULTIPLIER * tolbnd_ * scale_;
    evaluate(s.YBST);
    if (model_failed()) return Step::OUTCOME_FAILURE;
    KV_S1PHABS(s.YBST, phase_threshold(), lphase_);
    if (trace_ >= 2) {
        write("Adjusted sets of species amounts");
        write("Index, First set, Last set, Extrapolated set");
        for (int i = 1; i <= n_; ++i) write(write_list({i, s.YREF[i - 1], s.YFINAL[i - 1], s.YBST[i - 1]}));
    }

    // 8: the error estimate over the species in play of the present phases.
    const double bulkw = bulk_water();
    // The index i runs over the species of all phases, and the loop advances it for skipped ones
    // too, so absent phases do not shift the numbering. Example: 0.98 mol in the reference and 1.0
    // in the final set is a change of 0.02, which counts as moved but lies within the accepted
    // 0.05.
    auto estimate = [&](double errabs, double& amax, double& rmax, double& achg) {
        amax = rmax = achg = 0.0;
        int i = 1;
        for (int k = 1; k <= p_; ++k) {
            const int kind = a.PHASE_TYPE_CODE(static_cast<std::size_t>(k));
            for (int q = 1; q <= nsph(k); ++q, ++i) {
                if (lphase_[k - 1] != 1 || isp(i) == 0) continue;
                // For this species y is the amount less a fixed offset. Without adding the offset,
                // a tiny change of a small y would look like a large relative error.
                const double offset = kind == 6 && q == 1 ? bulkw : 0.0;
                const double amount = s.YBST[i - 1] + offset;
                amax = std::max(amax, amount);
                if (amount <= errabs) continue;
                const double rel = std::fabs(1.0 - (s.YREF[i - 1] + offset) / (s.YFINAL[i - 1] + offset));
                rmax = std::max(rmax, rel);
                if (rel > MOVED) achg = std::max(achg, amount);
            }
        }
    };
    // Without a positive amount in a present phase the estimate fails.
    auto errrel_of = [&](double errabs, double amax, double rmax) {
        // The absolute error over the largest amount is a floor: 5e-6 over 1 mol with a largest
        // change of 0.02 gives 0.02. The value 1.0 for no positive amount also avoids a division
        // by zero and lies above the accepted limit.
        return amax > 0.0 ? std::max(errabs / amax, rmax) : 1.0;
    };
    double amax = 0.0, rmax = 0.0, achg = 0.0;
    estimate(a.ERRABS, amax, rmax, achg);
    a.ERRREL = errrel_of(a.ERRABS, amax, rmax);
    auto print_errors = [&] {
        if (trace_ > 1 || message(msglvl_)) {
            write(write_record("(A,1P,E14.6)", {" Errabs =", a.ERRABS}));
            write(write_record("(A,1P,E14.6)", {" Errrel =", a.ERRREL}));
        }
    };
    print_errors();
    if (phase_lists(msglvl_)) phase_list();

    bool restart = false;
    if (a.ERRREL > ACCEPTED_ERRREL) {
        // 11: the amounts that moved decide the threshold.
        const double lim = 1e-4 * totamt_, trace_amount = 0.01 * minamt_;
        // If everything that moved is a trace, ERRABS is raised to the largest such amount and the
        // second estimate leaves those species out. With a total of 1 and a smallest row of 0.001
        // the limits are 1e-4 and 1e-5, so a moved 8e-6 is treated this way, while 0.2 asks for a
        // restart.
        if (achg <= lim && achg <= trace_amount) {
            a.ERRABS = achg;
        } else {
            if (accepted_)
                f.RETRY = true;
            else
                restart = true;
            a.ERRABS = std::max(ERRABS_MULTIPLIER * scale_, std::min(lim, trace_amount));
        }
        double amax2 = 0.0, rmax2 = 0.0, achg2 = 0.0;
        estimate(a.ERRABS, amax2, rmax2, achg2);
        // The first amax can be used again, since the largest amount is taken before the threshold
        // test and the phases have not changed between the two estimates.
        a.ERRREL = errrel_of(a.ERRABS, amax, rmax2);
        KV_S1PHABS(s.YBST, phase_threshold(), lphase_);
        print_errors();
        // 12.
        if (restart || f.RETRY) {
            ++accuracy_restarts_;
            if (accuracy_restarts_ <= 1) {
                // 13: the accuracy restart of the last cycle.
                accuracy_factor_ *= 0.1;
                bndfac_ = tolbnd_ * accuracy_factor_;
                // Stepping back by one makes cycle_start repeat the final cycle. Its factor is
                // tolbnd_ times 0.01, so with both scales at 1 an amount of 1e-7, below the limit
                // of 2e-7, starts at 1e-9. YREF becomes the last final set, and the next estimate
                // compares the two latest sets.
                --icycle_;
                lower_bounds();
                if (trace_ > 1 || message(msglvl_)) write(write_list({" Spurious phase restart, times", bndfac_}));
                for (int i = 0; i < n_; ++i) {
                    s.YSTART[i] = s.YLAST[i] < 2e-5 * bndfac_ * scale_ ? s.YLAST[i] * bndfac_ : s.YLAST[i];
                    s.YFIRST[i] = s.YLAST[i];
                    s.YREF[i] = s.YFINAL[i];
                }
                return Step::CYCLE_START;
            }
            // After the one restart the pass gives up. If this extrapolation was rejected and the
            // moved amounts are not traces, it fails here; otherwise the set is still accepted,
            // and stage1_outcome weighs code 18 by the gradient norm.
            inform_ = 18;
            if (restart) return Step::OUTCOME_FAILURE;
        }
    }
    // 14: accept the extrapolated set.
    std::copy(s.YBST, s.YBST + n_, y_);
    std::copy(s.XBST, s.XBST + n_, x_);
    return completion(false);
}

// Finishes a minimisation in dependent steps: interpolation first, since it may ask for another
// trial, then row sums, scaling and balance, and last the energies and potentials at the amounts
// as they finally stand.
Step Pass::completion(bool skip_interpolation) {
    ACTIVE_SYSTEM& a = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    // 1: the interpolation's evaluation of this minimisation.
    if (!skip_interpolation) {
        if (istep_ == 1) std::copy(lphase_, lphase_ + p_, lphase_result_);
        if (interpolating(true)) {
            if (istep_ == 1 && trace_ > 1) {
                write("");
                write(" Phases (present if 1, absent if 0)");
                RecordItems numbers, flags;
                for (int k = 1; k <= p_; ++k) {
                    numbers.push_back(k);
                    flags.push_back(lphase_[k - 1]);
                }
                write(write_list(numbers));
                write(write_list(flags));
                write("");
                write(" Iterates to solution");
            }
            calculation_state().PREVIOUS_SOLUTION_START = KV_TRUE;
            icall_ = INTERP_EVALUATE;
            KV_S1INTERP(icall_, s1status_, 0, 0, 0, 0, istep_, ifree_, bl_, bu_, 0, x1_, x2_, inform_, initpt_, y_,
                        free_step_, have2_, have3_, lphase_, lphase_result_, 0.0, xstart1_, xstart2_, memory_);
            // Another trial starts from the solution just found, with bounds at tolbnd_, and goes
            // through cycle_setup again. Its cycles therefore count from 1 and have their own
            // accuracy restart.
            if (s1status_ < INTERP_CONVERGED) {
                icall_ = INTERP_NEXT_TRIAL;
                if (trace_ >= 2 || message(msglvl_)) write(" Interpolation restart");
                PassSets& s = pass_sets();
                std::copy(y_, y_ + n_, s.YSTART);
                bndfac_ = tolbnd_;
                lower_bounds();
                return Step::INTERPOLATION;
            }
        }
    }
    // 2.
    std::copy(lphase_, lphase_ + p_, lphase_result_);
    initpt_ = saved_initpt_;

    // 3: the row amounts of the result.
    auto row_sums = [&] {
        for (int k = 1; k <= m_; ++k) {
            double sum = 0.0;
            int i = 1;
            for (int j = 1; j <= p_; ++j) {
                for (int q = 0; q < nsph(j); ++q, ++i)
                    if (lphase_result_[j - 1] == 1 && isp(i) != 0)
                        sum += y_[i - 1] * a.STOICHIOMETRY(static_cast<std::size_t>(i), static_cast<std::size_t>(k));
            }
            a.ROW_AMOUNT_FOUND(static_cast<std::size_t>(k)) = sum;
        }
    };
    row_sums();

    // 4: KV_S1RENM, the scaling to the required sum and the mass balance.
    a.S1SCALE = 1.0;
    const bool scaled = is_true(calculation_state().REQUIRED_SUM_ON) && istage_ == 1;
    if (scaled) {
        double sumb = 0.0;
        for (int k = 1; k <= nc(); ++k) sumb += a.ROW_AMOUNT_FOUND(static_cast<std::size_t>(k));
        const double bulkw = bulk_water();
        const double water = bulkw * solvent_rows_;
        // The offset is part of the real amount but not of the row sums, so it is added above and
        // below. A sum of 2 with 1 required gives 0.5 without an aqueous phase; with water at 55
        // it gives 56/57.
        a.S1SCALE = is_true(system_definition().AQUEOUS_ON) ? (water + calculation_state().REQUIRED_SUM_IN_FORCE) / (water + sumb)
                                                             : calculation_state().REQUIRED_SUM_IN_FORCE / sumb;
        int i = 1;
        for (int j = 1; j <= p_; ++j) {
            const int kind = a.PHASE_TYPE_CODE(static_cast<std::size_t>(j));
            for (int q = 1; q <= nsph(j); ++q, ++i) {
                if (lphase_result_[j - 1] != 1 || isp(i) == 0) continue;
                double& y = y_[i - 1];
                // The full amount is scaled and the offset taken off again. With a factor of 2, an
                // offset of 55 and y = 1 the new y is 2 * 56 - 55 = 57, a full amount of 112.
                // Multiplying y alone would scale only the excess.
                y = kind == 6 && q == 1 ? a.S1SCALE * (bulkw + y) - bulkw : y * a.S1SCALE;
            }
        }
        row_sums();
    }
    double deviation = 0.0;
    for (int k = 1; k <= nc(); ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const double b = a.ROW_AMOUNT(uk);
        // Rows of another type, and rows too small to divide by, are left out. In stage 1 the
        // scaling is divided out first, because ROW_AMOUNT still holds the unscaled amounts; a
        // wanted 2 and a found 1.97 deviate by 0.015 and miss the limit.
        if (a.ROW_TYPE(uk) != 1 || b <= 1e-12 * scale_) continue;
        const double got = istage_ == 1 ? a.ROW_AMOUNT_FOUND(uk) / a.S1SCALE : a.ROW_AMOUNT_FOUND(uk);
        deviation = std::max(deviation, std::fabs((got - b) / b));
    }
    const bool balance_failed = deviation > MASS_BALANCE_LIMIT;
    if (balance_failed) {
        s1status_ = 1;
        inform_ = 19;
    }

    // 5: the objective at the result. A point that misses the mass balance
    // (a trace component) is still a result, listed with a warning: it gets
    // its energies in J and its potentials like any other.
    evaluate(y_);
    if (model_failed()) return Step::OUTCOME_FAILURE;

    // 6: the gas volume of a scaled stage-1-only result.
    if (scaled && !is_true(UNDEFINED(cc.CALC_GAS_VOLUME))) cc.CALC_GAS_VOLUME *= a.S1SCALE;

    // 7: KV_S1MLPP, every phase once more for its own results.
    if (!KV_S1MLPP(n_, p_, y_, x_, w_k_, gradient_, w_i_, w_j_)) return Step::OUTCOME_FAILURE;

    // 8, 9: multipliers, potentials, pH.
    KV_S1LMST(n_, nactiv_, kactiv_, 0, clamda_, xlagr_, 0, x_);
    KV_S1CHPT(n_, gfe_, xlagr_, 0);
    KV_CALCPH(n_, xlagr_);

    // 10: the gradient at the optimiser's exit.
    const double* g = w_ + exit_gradient_position(n_, m_) - 1;
    std::copy(g, g + n_, gradient_);
    return balance_failed ? Step::OUTCOME_FAILURE : Step::OUTCOME_COMPLETION;
}

// The dump of the problem after a failed pass (trace level -1).
void final_dump(int s1status, int inform, int initpt) {
    // Status 0 is a success and 6 a result with a warning; neither is dumped.
    if (s1status == 0 || s1status == 6 || stage1_data().TRACE_LEVEL != -1) return;
    const int out = RESULTS_FILE();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const SYSTEM_DEFINITION& sd = system_definition();
    const ACTIVE_SYSTEM& a = active_system();
    unit_write_line(out, " ");
    unit_write_line(out, " Problem settings giving rise to warning/error");
    unit_write_line(out, write_list({" Temperature", cc.CALC_TEMPERATURE}));
    if (is_true(cc.PRESSURE_VOLUME_SWITCH))
        unit_write_line(out, write_list({" Pressure", cc.CALC_PRESSURE}));
    else
        unit_write_line(out, write_list({" Volume", cc.CALC_GAS_VOLUME}));
    RecordItems amounts{" Composition"};
    for (int k = 1; k <= std::min(a.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_ROWS); ++k)
        amounts.push_back(a.ROW_AMOUNT(static_cast<std::size_t>(k)));
    unit_write_line(out, write_list(amounts));
    RecordItems phases{" Phase classifications"};
    for (int j = 1; j <= sd.NUMBER_OF_PHASES; ++j) phases.push_back(sd.PHASE_CLASS(static_cast<std::size_t>(j)));
    unit_write_line(out, write_list(phases));
    RecordItems components{" Component classifications"};
    for (int c = 1; c <= sd.NUMBER_OF_COMPONENTS; ++c)
        components.push_back(sd.COMPONENT_CLASS(static_cast<std::size_t>(c)));
    unit_write_line(out, write_list(components));
    unit_write_line(out, write_list({" INITPT = ", initpt}));
    unit_write_line(out, write_list({" EXIT, INFORM", s1status, inform}));
}

}  // namespace

// Turns the last inform code, the gradient norm and the limit flags into the final status, the
// global failure flag and at most a few messages. Codes that leave no usable point end in the
// first half; the second half grades points that can be reported. Both INFORM and S1STATUS may be
// replaced on the way.
void stage1_outcome(int& INFORM, double ZTGNM, int ISTAGE, int INITPT, bool FROM_COMPLETION, const int* LPHASE,
                    int NPH, int& S1STATUS) {
    STAGE1_PASS_FLAGS& f = stage1_pass_flags();
    int& fail = datafile_state().GFAIL;
    const bool echo = stage1_data().TRACE_LEVEL > 0;
    const int out = RESULTS_FILE(), second = calculation_conditions().CALC_SCREEN_UNIT;
    auto both = [&](const std::string& first_text, const std::string& second_text) {
        unit_write_line(out, first_text);
        if (second != out) unit_write_line(second, second_text);
    };
    auto error = [&](int code, const char* text) {
        SET_ERROR(code, text);
        // Marking the error is what keeps the fallbacks below from adding a second, more general
        // message for the same failure.
        f.ERROR_RECORDED = true;
    };
    auto echo_lines = [&](std::initializer_list<const char*> lines) {
        if (!echo) return;
        for (const char* l : lines) both(l, l);
    };

    bool result_branch = false;
    if (FROM_COMPLETION) {
        if (S1STATUS == INTERP_TOO_MANY_TRIALS) {
            INFORM = 2;
            error(S1_INTERPOLATION_CODE, " too many iterations in interpolation routine");
            echo_lines({"Error, Stage 1, too many iterations in interpolation routine"});
        } else if (S1STATUS == INTERP_FAILED) {
            error(S1_INTERPOLATION_CODE, " failed in interpolation routine");
            echo_lines({"Error, Stage 1, failed in interpolation routine"});
        }
        const int i = INFORM;
        // Only a pass that came through completion can have a result. Code 4 is not in the list,
        // so an infeasible point is reported as an error even though completion worked out its
        // quantities.
        result_branch = S1STATUS != 4 && S1STATUS != 5 &&
                        (i == 0 || i == 2 || i == 3 || i == 6 || i == 7 || i == 10 || i == 12 || i == 16 || i == 18);
    }

    if (!result_branch) {
        // A missed row balance is a warning and not a failure: the flag set earlier is cleared,
        // the status becomes 6 and the function returns before the error branch can set them back.
        if (INFORM == 19) {
            fail = 0;
            S1STATUS = 6;
            SET_WARNING(S1_FEASIBILITY_CODE,
                        " Less than two dec agreement for component amounts, may be trace component, try "
                        "decreasing [phase_present_rel_tol or if small try resizing system upward");
            if (echo) {
                both(" Warning, Stage 1", " Warning, Stage 1");
                const char* t = " Less than two dec agreement for component amounts, may be trace component, try "
                                "decreasing [phase_present_rel_tol or if small try resizing system upward";
                both(t, t);
            }
            return;
        }
        fail = 1;
        S1STATUS = 1;
        // Has to be tested before the general negative case, which would otherwise report an
        // interruption as a model failure.
        if (INFORM == -2) {
            error(S1_INTERRUPT_CODE, " Calculation interrupted by user");
            echo_lines({" Calculation interrupted by user"});
        } else if (INFORM < 0) {
            error(S1_MODEL_OR_LIMIT_CODE, " Failed in model routine");
            echo_lines({" Failed in model routine"});
        } else if (INFORM == 1) {
            error(S1_ARRAY_OR_INPUT_CODE, " input data wrong");
            echo_lines({"Error, Stage1, input data wrong"});
        } else if (INFORM == 4) {
            // The limit follows the size of the system: at factor 1 a violation of 1e-3 mol is
            // large and 1e-5 is small, while at factor 1000 the dividing line is 0.1 mol.
            const bool large = f.MAX_INFEASIBILITY >= 1e-4 * stage1_data().AMOUNT_SCALE;
            error(S1_FEASIBILITY_CODE,
                  large ? " Cannot find a feasible point satisfying abundances, site ratios, charge balance, ionic "
                          "strength limits etc, the infeasibility was large "
                        : " Cannot find a feasible point satisfying abundances, site ratios, charge balance, ionic "
                          "strength limits etc, the infeasibility was small ");
            if (echo) {
                unit_write_line(out, write_list({" The maximum infeasibility was =", f.MAX_INFEASIBILITY, "."}));
                echo_lines({"Error, Stage 1, ", " Cannot find a feasible point satisfying abundances,",
                            " site ratios, charge balance, ionic strength limits etc,"});
                echo_lines({large ? " the infeasibility was large" : " the infeasibility was small"});
            }
        } else if (INFORM == 5) {
            error(S1_FEASIBILITY_CODE, " cannot find a feasible point");
            echo_lines({"Error, Stage 1, cannot find a feasible point"});
        } else if (INFORM == 8) {
            error(S1_OVERFLOW_CODE, " overflow");
            echo_lines({"Error, Stage 1, overflow"});
        } else if (INFORM == 9) {
            error(S1_FIXED_IN_ABSENT_CODE, " phase absent in which fixing value");
            echo_lines({"Error, Stage 1, phase absent in which fixing value"});
        } else if (INFORM == 11) {
            error(S1_TOO_BIG_CODE, " a species amount too big compared to component amounts");
            if (echo) {
                both("Error, Stage 1, a species amount too big compared to component",
                     "Error, Stage 1, a species amount too big compared to component");
                both("amounts", " amounts");
            }
        } else if (INFORM > 100) {
            error(S1_INCONSISTENT_CODE, " inconsistent set of equations (abundances, site ratios, charge)");
            echo_lines({"Error, Stage 1, inconsistent set of equations (abundances,", " site ratios, charge)"});
        } else if (!f.ERROR_RECORDED) {
            // No failure ends without a word: the console would say only that
            // the command failed, and a library caller would find nothing.
            // The accuracy check that gave up after its restart (18) is the
            // accuracy failure; another code of the minimiser says itself; one
            // it reports as a success failed in a model or the extrapolation.
            if (INFORM == 18) {
                error(S1_ACCURACY_CODE, "Failed to find sufficient accuracy");
                echo_lines({"Error, Stage 1,", "Failed to find sufficient accuracy"});
            } else if (INFORM == 0 || INFORM == 3 || INFORM == 6 || INFORM == 7 || INFORM == 10 || INFORM == 12 ||
                       INFORM == 16) {
                error(S1_MODEL_OR_LIMIT_CODE, " Failed in model routine");
                echo_lines({" Failed in model routine"});
            } else {
                const std::string text = " Failed in minimiser, exit code " + std::to_string(INFORM);
                SET_ERROR(S1_MODEL_OR_LIMIT_CODE, text);
                f.ERROR_RECORDED = true;
                if (echo) both(text, text);
            }
        }
        final_dump(S1STATUS, INFORM, INITPT);
        return;
    }

    // The result branch.
    enum class Go { REDUCED, ACCURACY_FAILURE, DUMP, STOP };
    // A point the optimiser could not improve, by its gradient norm: an
    // accuracy failure above the poor limit, exact below the good one,
    // else of reduced accuracy (S1STATUS 6).
    auto by_accuracy = [&] {
        if (ZTGNM > S1_ZTGNM_POOR) return Go::ACCURACY_FAILURE;
        S1STATUS = ZTGNM < S1_ZTGNM_GOOD ? 0 : 6;
        return S1STATUS == 0 ? Go::STOP : Go::REDUCED;
    };
    // Sets status 2 in any case, but adds its message only if no error has been recorded, so a
    // more specific one from before stays the reported cause.
    auto accuracy_failure = [&] {
        S1STATUS = 2;
        if (!f.ERROR_RECORDED) {
            fail = 1;
            error(S1_ACCURACY_CODE, "Failed to find sufficient accuracy");
            echo_lines({"Error, Stage 1,", "Failed to find sufficient accuracy"});
        }
        final_dump(S1STATUS, INFORM, INITPT);
    };
    auto reduced_accuracy = [&] {
        // A more specific warning has already said what is wrong, so the general one is dropped;
        // the status and the failure flag stay as that branch set them.
        if (f.WARNING_RECORDED) return;
        fail = 0;
        if (ISTAGE == 1) SET_WARNING(S1_ACCURACY_WARNING_CODE, "Less accuracy than normal");
        echo_lines({"Warning, Stage 1,", "Less accuracy than normal"});
        if (S1STATUS == 2)
            accuracy_failure();
        else
            final_dump(S1STATUS, INFORM, INITPT);
    };
    auto limit = [&](const char* text, const char* echo1, const char* echo2) {
        // None of the branches below handles 17, so a violated limit takes the generic way: status
        // 2 leads to accuracy_failure, which finds the error recorded and only writes the dump.
        INFORM = 17;
        fail = 1;
        S1STATUS = 2;
        error(S1_MODEL_OR_LIMIT_CODE, text);
        if (echo) both(echo1, echo2);
    };
    // 1: the limit rows.
    if (is_true(f.IONIC_OK)) S1STATUS = 0;
    if (!is_true(f.IONIC_OK))
        limit(" Ionic strength limit violated", "Error, Stage 1, Ionic strength limit violated",
              "Error, Stage 1, Ionic strength limit violated");
    if (!is_true(f.SUBLATTICE_OK))
        limit(" Va:Va:.. sublat limit violated", "Error, Stage 1, Va:Va:.. sublattice limit violated",
              "Error, Stage 1, Va:Va:... sublattice limit violated");
    if (!is_true(f.ORDERING_OK))
        limit(" Va:Va:.. Chem ord limit violated", "Error, Stage 1, Va:Va:.. Chem ord limit violated",
              "Error, Stage 1, Va:Va:... Chem ord limit violated");
    if (!is_true(f.DILUTE_OK)) {
        const ACTIVE_SYSTEM& a = active_system();
        bool present = false;
        // A dilute limit matters only if a phase of that model is present in the result. If it is
        // absent the violation has no effect on the reported amounts, and a warning with status 6
        // is enough.
        for (int k = 1; k <= NPH; ++k)
            if (LPHASE[k - 1] == 1 && a.PHASE_MODEL_NUMBER(static_cast<std::size_t>(k)) == 18) present = true;
        if (present) {
            limit(" Dilute solution model limit violated", "Error, Stage 1, Dilute solution model limit violated",
                  "Error, Stage 1, Dilute solution model limit violated");
        } else {
            INFORM = 17;
            fail = 0;
            S1STATUS = 6;
            f.WARNING_RECORDED = true;
            SET_WARNING(S1_MODEL_OR_LIMIT_CODE, " Dilute solution model limit violated, however phase not present");
            if (echo)
                both("Warning, Stage 1, Dilute solution model limit violated,however phase not present",
                     "Warning, Stage 1, Dilute solution model limit violated, however phase not present");
        }
    }

    Go go = Go::DUMP;
    bool generic = false;
    // Covers both the optimiser's own evaluation limit and an interpolation that ran out of
    // trials, which was given the same code above.
    if (INFORM == 2) {
        fail = 1;
        S1STATUS = 2;
        error(S1_MODEL_OR_LIMIT_CODE, " too many function evaluations");
        echo_lines({"Error, Stage 1, too many function evaluations"});
        generic = true;
    } else if (INFORM == 12) {
        // The gradient norm decides what a stalled search is worth: above the poor limit it is an
        // error, below the good limit a full success, and in between a result of reduced accuracy.
        if (ZTGNM > S1_ZTGNM_POOR) {
            fail = 1;
            S1STATUS = 2;
            error(S1_MODEL_OR_LIMIT_CODE, " Not converging");
            echo_lines({"Error, Stage 1 - not converging"});
            generic = true;
        } else if (ZTGNM < S1_ZTGNM_GOOD) {
            fail = 0;
            S1STATUS = 0;
            go = Go::STOP;
        } else {
            fail = 0;
            S1STATUS = 6;
            go = Go::REDUCED;
        }
    } else if (INFORM == 3) {
        fail = 0;
        S1STATUS = 6;
        f.WARNING_RECORDED = true;
        SET_WARNING(S1_CYCLING_CODE, "cycling on constraints in optimization routine");
        echo_lines({"Warning, Stage 1, cycling on constraints in optimization routine"});
        go = Go::REDUCED;
    } else if (INFORM == 7) {
        fail = 0;
        go = by_accuracy();
        if (go == Go::REDUCED) {
            const std::string pad(33, ' ');
            if (echo)
                for (const std::string& l :
                     {std::string("Warning, Stage 1,"), pad + " Cannot find a lower point but may be at",
                      std::string(" a stationary point. This can happen if two phases"),
                      std::string(" have identical data for the current temperature")})
                    both(l, l);
            f.WARNING_RECORDED = true;
            // The warning is stored for stage 1 alone. Other stages keep status 6 and stop here,
            // without a further message.
            if (ISTAGE == 1)
                SET_WARNING(S1_STATIONARY_CODE,
                            " cannot find a lower point but may be at a stationary point. This can happen if two "
                            "phaseshave identical data for the current temperature");
            else
                go = Go::STOP;
        }
    } else if (INFORM == 10) {
        S1STATUS = 6;
        fail = 0;
        f.WARNING_RECORDED = true;
        if (ISTAGE == 1) SET_WARNING(S1_PERTURBED_CODE, "No feasible point, problem perturbed    slightly so that there is.");
        const char* text = "No feasible point, problem perturbed  slightly so that there is.";
        if (echo) {
            unit_write_line(out, "Warning, Stage 1,");
            unit_write_line(out, text);
            if (second != out) unit_write_line(second, "Warning, Stage 1,");
        }
        unit_write_line(second, text);
        if (stage1_data().TRACE_LEVEL >= 0) {
            const std::string line = write_list({" The maximum infeasibility was =", f.MAX_INFEASIBILITY});
            if (echo && second != out) unit_write_line(out, line);
            unit_write_line(second, line);
        }
        go = Go::REDUCED;
    } else if (INFORM == 16) {
        go = Go::STOP;
    } else if (INFORM == 18) {
        // RETRY says that an accepted extrapolation still had too large an error. Then the
        // gradient norm decides between reduced accuracy and failure.
        if (!f.RETRY) {
            go = Go::STOP;
        } else if (ZTGNM <= S1_ZTGNM_POOR) {
            S1STATUS = 6;
            go = Go::REDUCED;
        } else {
            go = Go::ACCURACY_FAILURE;
        }
    } else if (INFORM == 6) {
        fail = 0;
        go = by_accuracy();
    } else {
        generic = true;
    }
    // Codes without a decision of their own are sorted by the status reached so far. For code 0
    // with all limits met that is 0, and final_dump then returns without writing.
    if (generic) go = S1STATUS == 6 ? Go::REDUCED : S1STATUS == 2 ? Go::ACCURACY_FAILURE : Go::DUMP;
    switch (go) {
        case Go::REDUCED: reduced_accuracy(); break;
        case Go::ACCURACY_FAILURE: accuracy_failure(); break;
        case Go::DUMP: final_dump(S1STATUS, INFORM, INITPT); break;
        case Go::STOP: break;
    }
}

// The unnamed parameters are not used; they keep the argument list in the shape the caller
// expects. The Pass lives only for this call, so whatever must last until the next one is kept in
// the static records.
void KV_S1STGE1F_INNER(int& FRESH_START, const int& M, const int&, const int&, const int& P, int& MSGLVL,
                       int& SOLVER_OPTION, int& ISTAGE, int* IFREE, double* FREE_STEP, const int& N, int&, double* Y,
                       int& INITPT, int& INFORM, double& GFE, double& ZTGNM, double* X, double* GRADIENT,
                       double* XLAGR, const int&, int* LPHASE, int& NACTIV, double* W_PACKED, const int& L_PACKED,
                       double* W_SQUARE, const int& LD_SQUARE, int* KACTIV, const int& L_KACTIV, double* W_I,
                       double* W_J, double* W_K, double* BL, double* BU, const int& L_BOUNDS, int* ISTATE,
                       double* RES, const int& L_RES, double* W_D, double* W_E, double* W_F, const int& L_F,
                       double* W_G, int* IW_B, double* W_L, int* IW_C, const int& L_IW_C, double* W_H,
                       const int& L_H, int& S1STATUS) {
    Pass pass(FRESH_START, M, P, MSGLVL, SOLVER_OPTION, ISTAGE, IFREE, FREE_STEP, N, Y, INITPT, INFORM, GFE, ZTGNM,
              X, GRADIENT, XLAGR, LPHASE, NACTIV, W_PACKED, L_PACKED, W_SQUARE, LD_SQUARE, KACTIV, L_KACTIV, W_I,
              W_J, W_K, BL, BU, L_BOUNDS, ISTATE, RES, L_RES, W_D, W_E, W_F, L_F, W_G, IW_B, W_L, IW_C, L_IW_C, W_H,
              L_H, S1STATUS);
    pass.run();
}

}  // namespace kv
