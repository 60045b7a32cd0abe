// STGE2B: the stage-2 iteration. Each phase-choice pass chooses a basic
// set, sets the start values and runs the non-ideality iterations: the
// right-hand sides of the reactions of the non-basic species from the last
// evaluation, a first step from the reactions, the component amount
// satisfaction by linearised mass-balance steps and a new evaluation, until
// the right-hand sides stop changing; then the phase choice removes vanished
// phases or adds the most favourable condensed substance. The accuracy
// estimates and results follow (stage2_exit.cpp).
#include <algorithm>
#include <cmath>

#include "frame/constants.h"
#include "frame/record_format.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_dense.h"
#include "minimiser/stage2_internal.h"
#include "minimiser/warm_step.h"
#include "optimise/problem_form.h"

namespace kv::stage2 {

namespace {

constexpr int PHASE_CHOICE_LIMIT = 10;
constexpr int NON_IDEALITY_LIMIT = 5;
constexpr int SATISFACTION_CYCLES = 20;
constexpr double ZTG_TOLERANCE = 1.516575089e-07;
/// The largest right-hand side the test scales by (units of R T): the test
/// stays below 1e-4, a tenth of the exit's limit on a reaction's residual.
/// Right-hand sides of 1e5 (end members of antisites far above the plane,
/// which cancel within their reactions) let the others pass at 0.05.
constexpr double ZTG_SCALE_LIMIT = 660.0;
constexpr double FIRST_STEP_TRACE = 1.5e-5;
constexpr double SATISFIED_TRACE = 1.5e-4;
constexpr double RESTART_DRIFT = 0.01;
constexpr double CONDENSED_REMOVAL = 1e-10;
constexpr double NEGATIVE_POTENTIAL = -1e-10;
/// Non-ideality iterations of a damped pass, and the range of its damping.
constexpr int DAMPED_LIMIT = 25;
constexpr double LEAST_DAMPING = 0.02;
/// The shorter steps tried where an iteration's satisfaction empties a
/// phase (a sixteenth of the change at the least).
constexpr int EMPTYING_HALVINGS = 4;
/// The warm trial: non-ideality iterations of a pass, and the factor of its
/// tighter convergence test (successive iterates agree sooner from a start
/// that is already nearly converged, before the result is; at a tenth of
/// the usual test a Pb-Sn-Bi step drifted 1e-7 mol from the solution by
/// hand, at a hundredth it agrees to 1e-10 at the same cost).
constexpr int WARM_LIMIT = 25;
constexpr double WARM_TOLERANCE_FACTOR = 0.01;
/// The iterates that the acceleration of the warm trial mixes. Mixing::step
/// solves its least-squares problem for one or two differences only (with
/// more, none of its solves would run and the mixing would be off).
constexpr int MIXING_DEPTH = 2;
static_assert(MIXING_DEPTH == 2, "Mixing::step solves for one or two differences");
static_assert(MIXING_DEPTH == WARM_STEP_STATE::Mixing::DEPTH, "a warm trial keeps the mixing's differences");
/// A warm trial's satisfaction ends after one step whose changes are below
/// this (see satisfy_amounts).
constexpr double CUT_STEP = 1e-4;
/// A secant difference of the mixing is kept for the next warm trial when
/// its largest entry exceeds this, relative to the largest right-hand side
/// (a difference of converged iterates is mostly rounding).
constexpr double KEPT_DIFFERENCE = 1e-9;

enum class Outcome { LEFT, EXITED, RESTART };

struct IterationWork {
    Array1<double, MAX_ROWS> b{}, x{}, compmu{};
    /// Per basic species, the term its reactions take.
    Array1<double, MAX_ROWS> basic_terms{};
    Array1<double, MAX_SPECIES> change{};
    /// The mixing of the warm trial: the last residual and image, and the
    /// differences of the last MIXING_DEPTH residuals and images.
    Array1<double, MAX_SPECIES> last_f{}, last_g{};
    Array2<double, MAX_SPECIES, MIXING_DEPTH> df{}, dg{};
    /// The variables before a satisfaction step.
    Array1<double, MAX_VARIABLES> before{};
    /// The variables and the right-hand sides before an iteration's
    /// satisfaction, for its shortened step (shorten_emptying_step).
    Array1<double, MAX_VARIABLES> entry{};
    Array1<double, MAX_SPECIES> last_rhs{}, full_rhs{};
};

IterationWork& iteration_work() {
    static IterationWork w;
    return w;
}

/// The damping of the non-ideality iteration. Each iteration takes the
/// right-hand sides r of the last evaluation as fixed: a fixed-point
/// iteration r <- F(r), which diverges when the excess terms of a phase
/// change faster with its composition than the ideal terms (its changes
/// alternate and grow). Once a change d = F(r) - r is larger than the one
/// before, the iteration takes r + w d instead, w from the ratio u of the
/// two changes along the last: w := w / (1 - u), which a map of that one
/// ratio would take to its fixed point. Undamped (w = 1) until then, so a converging pass runs
/// as before. A pass whose changes shrink too slowly to meet the test
/// within the plain limit (they alternate at a ratio near -1: the same
/// eigenvalue, just inside the unit circle) is damped from there on.
struct Damping {
    double w = 1.0, last_norm = 0.0;
    bool on = false;
    int count = 0;  // changes kept

    /// D(1..N) := F(r) - r; R := r + w D; OLD(1..N) the r used last.
    void step(DataPool<double> r, DataPool<double> old, int n) {
        IterationWork& iw = iteration_work();
        double norm = 0.0, along = 0.0, last = 0.0;
        for (int i = 1; i <= n; ++i) {
            const double d = r(i) - old(i);
            norm = std::max(norm, std::fabs(d));
            along += d * iw.change(static_cast<std::size_t>(i));
            last += iw.change(static_cast<std::size_t>(i)) * iw.change(static_cast<std::size_t>(i));
        }
        if (count > 0 && (on || norm > last_norm) && last > 0.0) {
            on = true;
            const double u = along / last;
            if (u < 1.0) w = std::clamp(w / (1.0 - u), LEAST_DAMPING, 1.0);
        }
        for (int i = 1; i <= n; ++i) {
            const double d = r(i) - old(i);
            iw.change(static_cast<std::size_t>(i)) = d;
            if (on) r(i) = old(i) + w * d;
        }
        last_norm = norm;
        ++count;
    }
};

/// The acceleration of the warm trial (Anderson mixing of depth 2): with
/// the images g = F(x) of the last iterates x and their residuals f = g - x,
/// the next iterate is g - DG gamma, gamma the least-squares solution of
/// DF gamma = f over the differences DF, DG of the last residuals and images.
/// A linearly converging map (the warm start's contraction of about 0.7 per
/// iteration) then converges in a few iterations; a difference that adds
/// nothing to the others (a near-singular system) is left out.
struct Mixing {
    int stored = 0;  // differences kept (0..MIXING_DEPTH)
    bool first = true;

    /// R(1..N) holds g = F(OLD) on entry and the next iterate on return.
    void step(DataPool<double> r, DataPool<double> old, int n) {
        IterationWork& w = iteration_work();
        auto f = [&](int i) { return r(i) - old(i); };
        if (!first) {
            // The newest difference goes first; the oldest drops out.
            for (int q = std::min(stored, MIXING_DEPTH - 1); q >= 1; --q)
                for (int i = 1; i <= n; ++i) {
                    const auto ui = static_cast<std::size_t>(i), uq = static_cast<std::size_t>(q);
                    w.df(ui, uq + 1) = w.df(ui, uq);
                    w.dg(ui, uq + 1) = w.dg(ui, uq);
                }
            for (int i = 1; i <= n; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                w.df(ui, 1) = f(i) - w.last_f(ui);
                w.dg(ui, 1) = r(i) - w.last_g(ui);
            }
            stored = std::min(stored + 1, MIXING_DEPTH);
        }
        first = false;
        for (int i = 1; i <= n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            w.last_f(ui) = f(i);
            w.last_g(ui) = r(i);
        }
        // The normal equations of the least-squares problem.
        double a[MIXING_DEPTH][MIXING_DEPTH] = {}, b[MIXING_DEPTH] = {}, gamma[MIXING_DEPTH] = {};
        for (int i = 1; i <= n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            for (int p = 0; p < stored; ++p) {
                const double dp = w.df(ui, static_cast<std::size_t>(p + 1));
                b[p] += dp * w.last_f(ui);
                for (int q = 0; q < stored; ++q) a[p][q] += dp * w.df(ui, static_cast<std::size_t>(q + 1));
            }
        }
        int used = stored;
        if (used == 2) {
            const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
            if (det > 1e-10 * a[0][0] * a[1][1]) {
                gamma[0] = (b[0] * a[1][1] - a[0][1] * b[1]) / det;
                gamma[1] = (a[0][0] * b[1] - a[1][0] * b[0]) / det;
            } else {
                used = 1;
            }
        }
        if (used == 1) gamma[0] = a[0][0] > 0.0 ? b[0] / a[0][0] : 0.0;
        if (!std::isfinite(gamma[0]) || !std::isfinite(gamma[1])) used = 0;
        for (int i = 1; i <= n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            double x = w.last_g(ui);
            for (int p = 0; p < used; ++p) x -= gamma[p] * w.dg(ui, static_cast<std::size_t>(p + 1));
            r(i) = x;
        }
    }
};

/// The secant differences a warm trial's mixing starts from: the kept
/// ones of the last converged trial (WARM_STEP_STATE.MIXING) when its basic
/// set is this call's. The map r -> F(r) of a trial from a neighbouring
/// point has nearly the neighbour's derivative, so that the first mixed
/// iterate is already a secant step rather than the plain image; the
/// trial's own differences take their place as they come.
void take_kept_differences(const Context& c, Mixing& m) {
    const WARM_STEP_STATE::Mixing& k = warm_step_state().MIXING;
    const int nnb = stage2_data().NNB;
    if (k.STORED == 0 || k.NSP != c.NSP || k.NNB != nnb || k.NB != c.NB) return;
    for (int j = 1; j <= nnb; ++j)
        if (k.NONBASIC(static_cast<std::size_t>(j)) != c.NONBASIC(static_cast<std::size_t>(j))) return;
    for (int q = 1; q <= c.NB; ++q)
        if (k.BASIC(static_cast<std::size_t>(q)) != c.BASIC(static_cast<std::size_t>(q))) return;
    IterationWork& w = iteration_work();
    for (int p = 1; p <= k.STORED; ++p)
        for (int j = 1; j <= nnb; ++j) {
            const auto uj = static_cast<std::size_t>(j), up = static_cast<std::size_t>(p);
            w.df(uj, up) = k.DF(uj, up);
            w.dg(uj, up) = k.DG(uj, up);
        }
    m.stored = k.STORED;
}

/// At the end of a converged warm trial: its differences above rounding
/// are kept for the next trial with its basic set; a trial without any
/// leaves the kept ones as they are.
void keep_differences(const Context& c, const Mixing& m) {
    const int nnb = stage2_data().NNB;
    if (m.stored == 0 || nnb < 1 || nnb > WARM_STEP_STATE::Mixing::MAX_REACTIONS ||
        c.NB > WARM_STEP_STATE::Mixing::MAX_REACTIONS)
        return;
    const IterationWork& w = iteration_work();
    double largest = 0.0;
    for (int j = 1; j <= nnb; ++j) largest = std::max(largest, std::fabs(c.ZTGRHS(j)));
    WARM_STEP_STATE::Mixing& k = warm_step_state().MIXING;
    int kept = 0;
    for (int p = 1; p <= m.stored; ++p) {
        const auto up = static_cast<std::size_t>(p);
        double size = 0.0;
        for (int j = 1; j <= nnb; ++j) size = std::max(size, std::fabs(w.df(static_cast<std::size_t>(j), up)));
        if (!(size > KEPT_DIFFERENCE * largest)) continue;
        if (kept == 0) {
            // The first difference above rounding replaces the kept set.
            k.STORED = 0;
            k.NSP = c.NSP;
            k.NB = c.NB;
            k.NNB = nnb;
            for (int j = 1; j <= nnb; ++j) k.NONBASIC(static_cast<std::size_t>(j)) = c.NONBASIC(static_cast<std::size_t>(j));
            for (int q = 1; q <= c.NB; ++q) k.BASIC(static_cast<std::size_t>(q)) = c.BASIC(static_cast<std::size_t>(q));
        }
        const auto uk = static_cast<std::size_t>(++kept);
        for (int j = 1; j <= nnb; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            k.DF(uj, uk) = w.df(uj, up);
            k.DG(uj, uk) = w.dg(uj, up);
        }
        k.STORED = kept;
    }
}

/// The first step of the first non-ideality iteration; RESTART when the
/// component totals have drifted too far from their targets.
Outcome first_step(Context& c) {
    const ACTIVE_SYSTEM& as = active_system();
    ACTIVE_SYSTEM& aw = active_system();
    STAGE2_DATA& d = stage2_data();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double cap = c.aqueous_on ? -1.609437912 : 1.0;
    double* const basic = iteration_work().basic_terms.data();
    for (int q = 1; q <= c.NB; ++q) basic[q - 1] = first_step_value(c, c.BASIC(static_cast<std::size_t>(q)));
    for (int j = 1; j <= d.NNB; ++j) {
        const int i = c.NONBASIC(static_cast<std::size_t>(j));
        const int k = PHASE_OF(i);
        if (!modelled(MODEL(k))) continue;
        double y = -c.ZTGRHS(j);
        for (int q = 1; q <= c.NB; ++q) y += basic[q - 1] * zmat(c, j, q);
        const int kind = KPH(k);
        if ((kind == 3 || kind == 5) && y > 0.0) y = 0.0;
        if (kind == 6 && y > cap) y = cap;
        c.YY(i) = y;
    }
    for (int i = 1; i <= c.NSP; ++i)
        if (ISP(i) == 0) c.YY(i) = 0.0;
    int ntrace = 0;
    CALCNX(c.NSP, c.NVAR, c.YY.p, c.XMOL.p, c.XFRAC.p, FIRST_STEP_TRACE, ntrace, cc.IERR);
    d.TRACE_INDICATOR = ntrace;
    if (cc.IERR == 1) {
        fails_to_converge_exit(c);
        return Outcome::EXITED;
    }
    if (c.restart_marker == 0) {
        for (int r = 1; r <= c.NROW0; ++r) aw.ROW_AMOUNT_FOUND(static_cast<std::size_t>(r)) = 0.0;
        for (int r = 1; r <= c.NROW0; ++r) {
            const int t = ROW_TYPE(r);
            if (c.IROWUS(r) != 1 || t == 10 || t == 30 || t == 40) continue;
            double total = 0.0;
            for (int i = 1; i <= c.NSP; ++i)
                if (ISP(i) != 0) total += c.XMOL(i) * A(r, i);
            aw.ROW_AMOUNT_FOUND(static_cast<std::size_t>(r)) = total;
        }
        double largest = 0.0;
        for (int r = 1; r <= c.NROW0; ++r) {
            const int t = ROW_TYPE(r);
            if (c.IROWUS(r) == 1 || t == 0 || t == 10 || t == 30 || t == 40) continue;
            largest = std::max(largest, std::fabs(as.ROW_AMOUNT_KEPT(static_cast<std::size_t>(r)) -
                                                  as.ROW_AMOUNT_FOUND(static_cast<std::size_t>(r))));
        }
        if (largest >= RESTART_DRIFT) {
            c.restart_marker = 1;
            debug_lines(c, {" Restart at AAA because component totals have changed too much"});
            d.IFORCE = 0;
            c.iexcl = 0;
            return Outcome::RESTART;
        }
    }
    c.restart_marker = 2;
    // Nothing reads this evaluation without non-basic species, nor in the
    // first pass of a warm trial (one first step, no repeat that would take
    // its right-hand sides): the satisfaction that follows reads none of it
    // and evaluates where it ends (stage 1 plus has none, and ends on this one).
    if ((stage2_data().NNB == 0 || (c.warm && c.choices == 0)) && c.istage != 5) return Outcome::LEFT;
    return evaluate(c, 1) ? Outcome::LEFT : Outcome::EXITED;
}

/// A phase-amount variable that held something before the iteration's
/// satisfaction (IterationWork.entry) and was taken to its bound 0.
bool emptied_phase(const Context& c) {
    const double* const entry = iteration_work().entry.data();
    for (int v = c.NSP + 1; v <= c.NVAR; ++v)
        if (ISP(v) != 0 && entry[v - 1] > 0.0 && c.YY(v) == 0.0) return true;
    return false;
}

/// The trace indicator after a satisfaction step.
int trace_indicator(const Context& c) {
    for (int q = 1; q <= c.NB; ++q) {
        const int i = c.BASIC(static_cast<std::size_t>(q));
        bool named = false;
        for (int m = 1; m <= NFIX() && !named; ++m) named = FIX_SPECIES(static_cast<std::size_t>(m)) == i;
        if (!named && c.XMOL(i) < SATISFIED_TRACE) return 1;
    }
    return 0;
}

void list_iteration_state(const Context& c) {
    if (c.iprint < 2) return;
    calculation_listing_line(" Species amounts");
    for (int i = 1; i <= c.NSP; ++i) calculation_listing_line(write_list({i, c.XMOL(i)}));
    calculation_listing_line(" Stage 2 variables - logged mole/site fractions - YY");
    for (int i = 1; i <= c.NSP; ++i) calculation_listing_line(write_list({i, c.YY(i)}));
    if (c.NVAR > c.NSP) {
        calculation_listing_line(" Stage 2 variables - phase amounts");
        for (int v = c.NSP + 1; v <= c.NVAR; ++v) calculation_listing_line(write_list({v, c.YY(v)}));
    }
}

/// The largest change of a variable from BEFORE to the present values: of
/// a logarithm as it stands, of an amount relative to its old value (an
/// amount that was 0 counts as a large change).
double largest_change(const Context& c, const double* before) {
    double largest = 0.0;
    for (int v = 1; v <= c.NVAR; ++v) {
        if (ISP(v) == 0) continue;
        const double d = std::fabs(c.YY(v) - before[v - 1]);
        const int k = v <= c.NSP ? PHASE_OF(v) : 0, kind = k > 0 ? KPH(k) : 0;
        const bool logged = k > 0 && kind != 1 && modelled(MODEL(k)) &&
                            !(kind == 6 && v == phase_layout().FIRST(static_cast<std::size_t>(k)));
        if (logged) {
            largest = std::max(largest, d);
        } else if (d != 0.0) {
            const double old = std::fabs(before[v - 1]);
            largest = std::max(largest, old > 0.0 ? d / old : 1e300);
        }
    }
    return largest;
}

/// The component amount satisfaction: pairs of linearised steps; false when
/// an exit was taken. In a warm trial a satisfaction ends at the first
/// settled step, and (MAY_CUT) after a step whose changes are all below
/// CUT_STEP: Newton's step leaves the balance off by about the square of
/// that step, which the next non-ideality iteration's first step takes up
/// with the new right-hand sides; CUT tells whether it ended so. The
/// iteration then ends only on a satisfaction run to the end.
bool satisfy_amounts(Context& c, bool may_cut, bool& cut) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    STAGE2_DATA& d = stage2_data();
    double* const before = iteration_work().before.data();
    c.accuracy = true;
    cc.S1STATUS = 0;
    cut = false;
    bool done = false;
    for (int r = 1; r <= SATISFACTION_CYCLES && !done; ++r) {
        for (int half = 1; half <= 2 && !done; ++half) {
            if (c.iprint >= 2)
                calculation_listing_line(write_list({" Component amount satisfaction iteration ", 2 * r - 2 + half}));
            if (may_cut) std::copy_n(c.YY.p, c.NVAR, before);
            cc.IERR = LINMAT(c);
            if (cc.IERR == -1 || cc.IERR == 1) {
                fails_to_converge_exit(c);
                return false;
            }
            if (half == 1 && take_abort_request()) {
                interrupt_exit(c);
                return false;
            }
            if (cc.IERR == 0 && (half == 2 || r > 1 || c.warm)) done = true;
            if (!done && may_cut && cc.IERR == 2 && largest_change(c, before) < CUT_STEP) done = cut = true;
        }
    }
    if (!done) {
        debug_lines(c, {" ***Warning***, Failure to converge, component amount satisfact'ion"});
        c.accuracy = false;
    }
    d.IFORCE = 0;
    int ntrace = 0;
    CALCNX(c.NSP, c.NVAR, c.YY.p, c.XMOL.p, c.XFRAC.p, SATISFIED_TRACE, ntrace, cc.IERR);
    if (cc.IERR == 1) {
        fails_to_converge_exit(c);
        return false;
    }
    d.TRACE_INDICATOR = trace_indicator(c);
    return evaluate(c, 2);
}

/// The iteration's satisfaction emptied a phase that held something: its
/// new right-hand sides lie too far from the last ones. A step of the
/// non-ideality iteration (the first from a start away from the solution,
/// or one past a phase that comes in) can move the mass balance so far that
/// a phase's amount falls below 0 and is held at 0, where nothing brings it
/// back: the pass ends without it, however far below the plane it lies.
/// The satisfaction is taken again from the same variables at half the
/// change, up to EMPTYING_HALVINGS times; where each shorter step empties
/// it too, the phase leaves at the full step, as before. False when the
/// calculation ended.
bool shorten_emptying_step(Context& c, bool unconfirmed, bool& cut) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    IterationWork& w = iteration_work();
    const int nnb = stage2_data().NNB;
    std::copy_n(c.ZTGOLD.p, nnb, w.full_rhs.data());
    auto again = [&](double share) {
        std::copy_n(w.entry.data(), c.NVAR, c.YY.p);
        for (int i = 1; i <= nnb; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            c.ZTGRHS(i) = c.ZTGOLD(i) = w.last_rhs(ui) + share * (w.full_rhs(ui) - w.last_rhs(ui));
        }
        cc.IERR = 0;
        return satisfy_amounts(c, c.warm && unconfirmed, cut);
    };
    double share = 1.0;
    for (int h = 1; h <= EMPTYING_HALVINGS; ++h) {
        share *= 0.5;
        if (!again(share)) return false;
        if (!emptied_phase(c)) return true;
    }
    return again(1.0);
}

/// The non-ideality iterations of one phase-choice pass.
Outcome iterate(Context& c, int pass) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    STAGE2_DATA& d = stage2_data();
    // The warm trial, the pass after a phase set aside was taken back (it
    // starts from the amounts on entry, far from the new assemblage's
    // solution) and a call with a phase brought in iterate accelerated.
    const bool accelerated = c.warm || c.taken_back || c.brought_in;
    int limit = (c.one_step || c.istage == 5) ? 1 : accelerated ? WARM_LIMIT : NON_IDEALITY_LIMIT;
    Damping damping;
    Mixing mixing;
    if (c.warm) take_kept_differences(c, mixing);
    // The last satisfaction ended after one step (a warm trial): the
    // iteration does not end on it, the next satisfaction runs to the end.
    bool cut = false;
    // Step 6's right-hand sides of the fixed values, which no iteration
    // changes (the reactions' right-hand sides come before them).
    for (int v = 1; v <= c.NVAR; ++v) {
        c.ZTGRHS(d.NNB + v) = c.YFIX(v);
        c.SPARE53(v) = 0.1;
    }
    for (int it = 1;; ++it) {
        // The first iteration repeats its first step with the right-hand
        // sides of each evaluation, three times; not so the first pass of a
        // warm trial, whose start already holds the reactions at the last
        // result's right-hand sides (a repeat moved nothing the
        // satisfaction that follows does not move, at an evaluation each).
        const bool repeat_first_step = !c.one_step && c.istage != 5 && !(c.warm && c.choices == 0);
        const int sub_limit = (it == 1 && repeat_first_step) ? 3 : 1;
        if (c.iprint >= 2) {
            calculation_listing_line(" ");
            calculation_listing_line(
                write_list({" Stage 2,Phase choice iteration ", pass, " Non-ideality iteration ", it}));
        }
        bool confirm = false;
        for (int sub = 1; sub <= sub_limit; ++sub) {
            // Step 3.
            const int nnb = d.NNB;
            if (nnb > 0) reduced_right_hand_sides(c);
            if (c.istage == 5 && it > limit) return Outcome::LEFT;
            // Step 4: the convergence test.
            if (!c.one_step && it > 1) {
                if (nnb == 0) return Outcome::LEFT;
                double largest = 0.0;
                for (int i = 1; i <= nnb; ++i) largest = std::max(largest, std::fabs(c.ZTGOLD(i)));
                const double tol =
                    ZTG_TOLERANCE * std::min(largest, ZTG_SCALE_LIMIT) * (accelerated ? WARM_TOLERANCE_FACTOR : 1.0);
                if (c.iprint >= 2) {
                    calculation_listing_line(" ");
                    calculation_listing_line(write_list({" Convergence tolerance on ZTg RHS ", tol}));
                    calculation_listing_line(" ");
                    calculation_listing_line(" Comparison of ZTg RHS with last iteration");
                    calculation_listing_line(" OK?   I  new RHS               difference");
                }
                bool converged = true;
                for (int i = 1; i <= nnb && converged; ++i) {
                    const double diff = std::fabs(c.ZTGOLD(i) - c.ZTGRHS(i));
                    converged = !(diff > tol);
                    if (c.iprint >= 2)
                        calculation_listing_line(write_list({converged ? KV_TRUE : KV_FALSE, i, c.ZTGRHS(i), diff}));
                }
                if (converged && !cut) {
                    if (c.warm) keep_differences(c, mixing);
                    return Outcome::LEFT;
                }
                if (converged) confirm = true;
            }
            // Step 5: the limit test.
            if (!c.one_step) {
                if (it > limit && !accelerated && !damping.on && nnb > 0 && c.istage != 2 && c.istage != 8) {
                    // Every change was no larger than the one before, yet
                    // the test is not met: the damped pass goes on. Not so
                    // stage 2 alone from the last result: its failure is
                    // what sends the robust code to stage 1 first.
                    damping.on = true;
                    limit = DAMPED_LIMIT;
                }
                if (it > limit) {
                    if (c.iprint >= 2) calculation_listing_line(write_list({" Inner iteration >", limit}));
                    cc.S1STATUS = 3;
                    c.accuracy = false;
                    return Outcome::LEFT;
                }
                if (it > 1) std::copy_n(c.ZTGOLD.p, nnb, iteration_work().last_rhs.data());
                if (it > 1 && accelerated) {
                    mixing.step(c.ZTGRHS, c.ZTGOLD, nnb);
                } else if (it > 1) {
                    damping.step(c.ZTGRHS, c.ZTGOLD, nnb);
                    if (damping.on) limit = DAMPED_LIMIT;
                }
                for (int i = 1; i <= nnb; ++i) c.ZTGOLD(i) = c.ZTGRHS(i);
            }
            // Step 6 (the fixed values' right-hand sides are set above).
            for (int m = 1; m <= NFIX(); ++m) {
                const int i = FIX_SPECIES(static_cast<std::size_t>(m));
                if (i >= 1 && i <= c.NSP) c.YY(i) = c.YFIX(i);
            }
            // Step 7.
            if (it == 1) {
                const Outcome o = first_step(c);
                if (o != Outcome::LEFT) return o;
            }
            c.restart_marker = 2;
        }
        // Step 9.
        list_iteration_state(c);
        cc.IERR = 0;
        // Only where a phase has come in (taken back or brought in): there the
        // start lies away from the solution and a phase emptied stays out.
        // Elsewhere a phase held at 0 for an iteration comes back in the next.
        const bool shortened = (c.taken_back || c.brought_in) && it > 1 && !c.one_step && c.istage != 5 && d.NNB > 0;
        if (shortened) std::copy_n(c.YY.p, c.NVAR, iteration_work().entry.data());
        if (c.istage != 5 && !satisfy_amounts(c, c.warm && !confirm && d.NNB > 0, cut)) return Outcome::EXITED;
        if (shortened && emptied_phase(c) && !shorten_emptying_step(c, !confirm, cut)) return Outcome::EXITED;
        // Step 10.
        d.GSYS *= c.rt;
        if (c.one_step) return Outcome::LEFT;
        c.restart_marker = 2;
    }
}

enum class Choice { DONE, NEXT_PASS, EXITED };

/// The phase choice after a pass.
Choice phase_choice(Context& c, int& pass) {
    const ACTIVE_SYSTEM& as = active_system();
    const PHASE_LAYOUT& l = phase_layout();
    STAGE2_DATA& d = stage2_data();
    IterationWork& w = iteration_work();
    ++c.choices;
    // Step 1: vanished phases leave.
    int removed = 0;
    if (c.istage != 5) {
        for (int k = 1; k <= c.NPH; ++k) {
            const int f = l.FIRST(static_cast<std::size_t>(k)), n = NSPH(k);
            if (KPH(k) == 1) {
                if (c.YY(f) < CONDENSED_REMOVAL && ISP(f) == 1) {
                    if (c.iprint >= 2) {
                        calculation_listing_line(write_list({"Have any cond species amounts gone to zero? ", f, c.YY(f)}));
                        calculation_listing_line("Yes remove from system");
                    }
                    ++removed;
                    c.iexcl = f;
                    KSTAT(f) = -1;
                    ISP(f) = 0;
                    LPHASE(k) = 0;
                }
                c.YY(f) = std::max(c.YY(f), 0.0);
            } else {
                double sum = 0.0;
                bool any = false;
                for (int i = f; i < f + n; ++i) {
                    sum += c.XMOL(i);
                    any = any || ISP(i) == 1;
                }
                if (sum == 0.0 && any) {
                    ++removed;
                    LPHASE(k) = 0;
                    // It holds nothing now, as a phase the set-up drops for
                    // holding nothing, and stays out for the rest of the
                    // call: marked so, it keeps the species that took part
                    // and gets its least driving value at the exit (the
                    // next pass's start values clear its species' status).
                    const auto uk = static_cast<std::size_t>(k);
                    if (c.SCREENED(uk) != 1 && c.SCREENED(uk) != 3) {
                        c.SCREENED(uk) = 3;
                        for (int i = f; i < f + n; ++i) c.SCREENED_KSTAT(static_cast<std::size_t>(i)) = KSTAT(i);
                    }
                    for (int i = f; i < f + n; ++i) {
                        KSTAT(i) = -1;
                        ISP(i) = 0;
                        c.XLAGR(i) = 0.0;
                        if (c.XMOL(i) < 0.0) c.XMOL(i) = 0.0;
                    }
                }
            }
        }
        d.NABSB += removed;
    }
    // Step 2: the potentials of the rows from the basic species.
    for (int k = 1; k <= c.NB; ++k) w.b(static_cast<std::size_t>(k)) = c.MU(c.LBASIS0(k));
    RTSOL(c.NB, c.LR, c.R, w.b.data(), w.x.data());
    for (int r = c.NB + 1; r <= c.nrow; ++r) w.x(static_cast<std::size_t>(r)) = 0.0;
    AX(c.nrow, c.nrow, c.Q, c.NDIM, w.x.data(), w.compmu.data());
    // Step 3: the reduced potentials.
    for (int i = 1; i <= c.NSP; ++i) {
        if (ISP(i) == 1) {
            c.XLAGR(i) = NO_VALUE;
            continue;
        }
        double s = c.MU(i);
        for (int r = 1; r <= c.nrow; ++r) s -= w.compmu(static_cast<std::size_t>(r)) * A(c.ROW_OF(static_cast<std::size_t>(r)), i);
        c.XLAGR(i) = s;
    }
    for (int r = 1; r <= c.NROW0; ++r) {
        const int p = c.PLACE_OF(static_cast<std::size_t>(r));
        c.XLAGR(c.NSP + r) = p > 0 ? w.compmu(static_cast<std::size_t>(p)) : NO_VALUE;
    }
    // Step 4: the candidates.
    double least = 100000.0;
    int candidate = 0;
    c.another_phase = false;
    for (int k = 1; k <= c.NPH; ++k) {
        const int f = l.FIRST(static_cast<std::size_t>(k)), n = NSPH(k);
        if (KPH(k) == 1) {
            if (KSTAT(f) == 0) continue;
            for (int s = f; s < f + n; ++s)
                if (c.XLAGR(s) < least) {
                    least = c.XLAGR(s);
                    candidate = s;
                }
        } else {
            for (int s = f; s < f + n; ++s) {
                if (as.SPECIES_USABLE(static_cast<std::size_t>(s)) == 0 || ISP(s) != 0 || !(c.XLAGR(s) < NEGATIVE_POTENTIAL))
                    continue;
                c.another_phase = true;
                if (c.iprint >= 2) calculation_listing_line(write_list({" Negative Lagrange Multiplier", s, c.XLAGR(s)}));
            }
        }
    }
    if (least < 0.0 && c.iprint >= 2) calculation_listing_line(write_list({" Most Negative Lagrange Multiplier", least}));
    // Step 5: the decision.
    if (c.istage == 5) {
        if (least < NEGATIVE_POTENTIAL) c.another_phase = true;
        return Choice::DONE;
    }
    const bool negative = least < NEGATIVE_POTENTIAL;
    if (removed == 0 && !negative) {
        // Settled: a phase dropped for its size that would lower the Gibbs
        // energy comes back for another pass.
        const int taken = take_back_screened_phases(c, w.compmu.data());
        if (taken < 0) return Choice::EXITED;
        if (taken == 0) return Choice::DONE;
    }
    if (removed == 0 && negative) {
        KSTAT(candidate) = 1;
        ISP(candidate) = 1;
        LPHASE(PHASE_OF(candidate)) = 1;
        d.IFORCE = candidate;
    }
    if (negative && c.iprint >= 2) {
        calculation_listing_line(" Condensed substance becomes present");
        calculation_listing_line(write_list({" Substance number, Lagrange Multiplier", candidate, least}));
    }
    // Step 6.
    if (++pass > PHASE_CHOICE_LIMIT) {
        calculation_conditions().S1STATUS = 2;
        c.accuracy = false;
        return Choice::DONE;
    }
    return Choice::NEXT_PASS;
}

}  // namespace

double first_step_value(const Context& c, int i) {
    const int k = PHASE_OF(i), kind = KPH(k);
    if (kind == 1 || !modelled(MODEL(k))) return 0.0;
    if (kind == 6 && i == phase_layout().FIRST(static_cast<std::size_t>(k))) return 0.0;
    return c.YY(i);
}

void reduced_right_hand_sides(Context& c) {
    const STAGE2_DATA& d = stage2_data();
    auto t = [&c](int i) {
        if (KPH(PHASE_OF(i)) == 1) return c.MU(i);
        const double g2 = c.GTERM2(i);
        return std::fabs(g2) > EPS ? c.GTERM1(i) / g2 : c.GTERM1(i);
    };
    // The terms of the basic species, once for every reaction.
    double* const basic = iteration_work().basic_terms.data();
    for (int q = 1; q <= c.NB; ++q) basic[q - 1] = t(c.BASIC(static_cast<std::size_t>(q)));
    for (int j = 1; j <= d.NNB; ++j) {
        const int i = c.NONBASIC(static_cast<std::size_t>(j));
        double s = -t(i);
        for (int q = 1; q <= c.NB; ++q) s += basic[q - 1] * zmat(c, j, q);
        c.ZTGRHS(j) = -s;
    }
}

int count_nonbasic(const Context& c) {
    int n = 0;
    for (int i = 1; i <= c.NSP; ++i)
        if (c.IBASIS(i) != 1 && ISP(i) != 0) ++n;
    return n;
}

void STGE2B(Context& c) {
    ACTIVE_SYSTEM& as = active_system();
    STAGE1_DATA& s1 = stage1_data();
    STAGE2_DATA& d = stage2_data();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    c.istage = s1.ISTAGE;
    c.iprint = s1.TRACE_LEVEL;
    c.one_step = is_true(system_definition().S2_ONE_STEP);
    c.silent = STAGES_REQUIRED() == 4 && c.istage == 2;
    c.rt = GAS_CONSTANT_VALUE * cc.CALC_TEMPERATURE;
    c.bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    c.aqueous_on = is_true(system_definition().AQUEOUS_ON);
    c.warm = is_true(d.WARM_TRIAL);
    c.brought_in = is_true(d.BRING_IN_TRIAL);
    {
        EXIT_LEAST_COMPOSITIONS& found = exit_least_compositions();
        std::fill_n(found.FOUND.data(), std::clamp(c.NPH, 0, static_cast<int>(found.FOUND.size())), 0);
    }
    d.PRESENT_BELOW = 0;
    d.ESTIMATE_SHORT = KV_FALSE;
    c.XMOL = pool_of(as.SPECIES_AMOUNT);
    c.XFRAC = pool_of(as.SPECIES_MOLE_FRACTION);
    c.MU = pool_of(s1.GRADIENT);
    c.XLAGR = pool_of(s1.XLAGR);

    if (!set_up(c)) return;
    d.IFORCE = 0;
    c.iexcl = 0;
    c.restart_marker = 0;
    int pass = 1;
    for (;;) {
        c.accuracy = true;
        choose_basic_set(c);
        if (!start_values(c)) return;
        const Outcome o = iterate(c, pass);
        if (o == Outcome::EXITED) return;
        if (o == Outcome::RESTART) {
            pass = 1;
            continue;
        }
        // The phase choice and the exit read the absent phases' values as
        // the pass's first evaluation left them (evaluated here if none did).
        if (!evaluate_absent_phases(c)) return;
        const Choice choice = phase_choice(c, pass);
        if (choice == Choice::EXITED) return;
        if (choice == Choice::DONE) break;
    }
    final_exit(c);
}

}  // namespace kv::stage2
