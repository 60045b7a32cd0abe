#include "minimiser/obey_constraints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/constrained_polytope.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/feasible_composition.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/polytope_minimiser.h"
#include "minimiser/bracket_interpolation.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_entry.h"
#include "minimiser/stage1_tangent_check.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/zero_finder.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

/// Failure codes of the search (CALCULATION_CONDITIONS.S1STATUS).
constexpr int MET = 0;
constexpr int INEXACT = 6;
constexpr int ISOPLETH_CONSTRAINTS = 1;
constexpr int FAILED = 2;

/// Steps and tolerances of the zero searches.
constexpr double FIRST_STEP = 0.005;
constexpr double BOUNDARY_TOL = 1.0e-5;    // a phase-set boundary (itype 1)
constexpr double VALUE_TOL = 1.0e-9;       // any other constraint
constexpr double ISOPLETH_TOL = 1.0e-4;    // the diagram coordinate, by default
constexpr double GENERAL_THRESHOLD = 0.01; // largest end residual of an inexact point
constexpr double ISOPLETH_THRESHOLD = 0.02;

/// The polytope search of several free values.
constexpr int POLYTOPE_BUDGET = 500;
constexpr double POLYTOPE_FOBJ_AGAIN = 1.0e-5;
constexpr int POLYTOPE_LIW = 310;
constexpr int POLYTOPE_LW = 4160;

/// Bounds of the free values.
constexpr double AMOUNT_MARGIN = 1.0e-4;
constexpr double AMOUNT_CEILING = 1.0e6;
constexpr double T_SCALE = 1000.0, T_LOWEST = 200.0, T_HIGHEST = 1.0e6;
constexpr double P_SCALE = 1000.0, P_LOWEST = 1.0e-10, P_HIGHEST = 1.0e10, P_START_HIGHEST = 2.0e9;

bool defined(double x) { return !is_true(UNDEFINED(x)); }

int active_phases() { return std::clamp(active_system().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }
int active_species() { return std::clamp(active_system().NUMBER_OF_SPECIES, 0, CONSTRAINED_SEARCH::MAX_SPECIES); }

void result(int failure, int detail) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.S1STATUS = failure;
    cc.IERR = detail;
}

// The per-phase tallies of the doubtful-gap test, cleared before a search.
void clear_tallies() {
    PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    for (int j = 1; j <= active_phases(); ++j) {
        s.PLUS_CLASSES(static_cast<std::size_t>(j)) = 0;
        s.MINUS_CLASSES(static_cast<std::size_t>(j)) = 0;
    }
}

// The last trials of a boundary search: the free value, the present flags
// and the row potentials of the trial's stage-1 result, kept so that the
// ends of a claimed boundary can be checked without computing them again.
struct KeptTrial {
    double x = 0.0;
    int n = 0, m = 0, p = 0;
    std::vector<double> xlagr;
    std::vector<int> present;
};
struct KeptTrials {
    static constexpr int KEPT = 12;  // more than the bracket-form probes of one search, both ways
    std::array<KeptTrial, KEPT> trial{};
    int next = 0, count = 0;
    double last_x = 0.0;  // the last trial of all
    void clear() { next = count = 0; }
    const KeptTrial* at(double x) const {
        for (int k = 0; k < count; ++k) {
            const KeptTrial& t = trial[static_cast<std::size_t>((next - 1 - k + KEPT) % KEPT)];
            if (t.x == x) return &t;
        }
        return nullptr;
    }
};
KeptTrials& kept_trials() {
    static KeptTrials t;
    return t;
}

// The residual of the boundary searches: UNIZERO_FUN, with the trial kept.
void boundary_trial(const double& X, double& RES, const int& ITYPE, int* PRESENT, int& IFLAG) {
    UNIZERO_FUN(X, RES, ITYPE, PRESENT, IFLAG);
    KeptTrials& kept = kept_trials();
    kept.last_x = X;
    if (ITYPE != 1 || IFLAG != 0) return;
    const ACTIVE_SYSTEM& as = active_system();
    KeptTrial& t = kept.trial[static_cast<std::size_t>(kept.next)];
    kept.next = (kept.next + 1) % KeptTrials::KEPT;
    kept.count = std::min(kept.count + 1, KeptTrials::KEPT);
    t.x = X;
    t.n = std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    t.m = std::clamp(as.NUMBER_OF_ROWS, 0, ACTIVE_SYSTEM::MAX_ROWS);
    t.p = active_phases();
    const double* xlagr = stage1_data().XLAGR.data();
    t.xlagr.assign(xlagr, xlagr + t.n + t.m);
    t.present.assign(PRESENT, PRESENT + t.p);
}

// True when the kept trial T leaves out no phase that OTHER (the present
// flags of the other end of the bracket; null: any phase) holds and the
// tangent-plane check offers at T's row potentials.
bool leaves_out_none_offered(const KeptTrial& t, const int* other) {
    std::vector<int> skip(static_cast<std::size_t>(t.p), 1);
    bool any = false;
    for (int k = 0; k < t.p; ++k)
        if (t.present[static_cast<std::size_t>(k)] == 0 && (other == nullptr || other[k] != 0))
            skip[static_cast<std::size_t>(k)] = 0, any = true;
    if (!any) return true;
    // The check leaves the least compositions that stage 2 starts from as they were.
    const LEAST_COMPOSITIONS known = least_compositions();
    int offered = 0;
    double value = 0.0;
    const bool evaluated = find_phase_to_offer(t.n, t.m, t.p, skip.data(), t.xlagr.data(), offered, value);
    least_compositions() = known;
    return evaluated && offered == 0;
}

// The end X of a bracket is what its residual says (PRESENT: the phase of
// the constraint present, else absent): its kept trial leaves out no phase
// of the other end OTHER (null: no phase at all) that the tangent-plane
// check offers, or, where it
// does, the trial computed again with the check in its stage 1 keeps the
// sign (a driving force below the accuracy of stage 1). An end computed
// again is followed by the search's last trial again, so that the state is
// the one the search left.
bool end_confirmed(double x, bool present, const int* other) {
    KeptTrials& kept = kept_trials();
    const KeptTrial* t = kept.at(x);
    if (t != nullptr && leaves_out_none_offered(*t, other)) return true;
    CONSTRAINED_SEARCH& cs = constrained_search();
    const LOGICAL checking = cs.CHECK_TRIAL_PHASES;
    std::vector<int> flags(static_cast<std::size_t>(active_phases()) + 1, 0);
    double r = 0.0;
    int code = 0;
    const double last = kept.last_x;
    cs.CHECK_TRIAL_PHASES = KV_TRUE;
    boundary_trial(x, r, 1, flags.data(), code);
    cs.CHECK_TRIAL_PHASES = checking;
    const bool confirmed = code == 0 && (present ? r >= 0.0 : r < 0.0);
    if (confirmed && last != x) {
        int again = 0;
        boundary_trial(last, r, 1, flags.data(), again);
    }
    return confirmed;
}

// One zero search with its result arrays.
struct ZeroRun {
    double xx = 0.0, resx = 0.0, xlast = 0.0, xlast2 = 0.0, a = 0.0, b = 0.0, ra = 0.0, rb = 0.0;
    std::vector<double> yx, ya, yb;
    std::vector<int> phx, pha, phb;
    int iflag = 0;

    // UNIZERO on [L, U] from START, restarted once after a doubtful
    // miscibility-gap calculation.
    void run(int itype, int print, double start, double l, double u, double tol) {
        const int nsp = active_species(), nph = active_phases();
        const std::size_t ns = static_cast<std::size_t>(nsp) + 1, np = static_cast<std::size_t>(nph) + 1;
        yx.assign(ns, 0.0);
        ya.assign(ns, 0.0);
        yb.assign(ns, 0.0);
        phx.assign(np, 0);
        pha.assign(np, 0);
        phb.assign(np, 0);
        PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
        s.RESTARTED = KV_FALSE;
        clear_tallies();
        for (int attempt = 0; attempt < 2; ++attempt) {
            kept_trials().clear();
            xx = start;
            UNIZERO(constrained_search().DIRECTION, itype, boundary_trial, print, xx, nsp, yx.data(), resx, nph,
                    phx.data(), l, u, FIRST_STEP, tol, xlast, xlast2, a, b, ra, rb, ya.data(), yb.data(), pha.data(),
                    phb.data(), iflag);
            if (iflag != UNIZERO_DOUBTFUL_GAP) break;
            s.RESTARTED = KV_TRUE;
            s.SUSPECT = KV_FALSE;
        }
    }

    // The acceptance of the result with THRESHOLD on the smaller end
    // residual; ALWAYS3 and ALWAYS8 accept those codes whatever the residuals.
    bool accepted(int itype, int print, double threshold, bool always8) {
        const int out = RESULTS_FILE();
        if (iflag == UNIZERO_INTERRUPTED) {
            result(FAILED, -2);
            return false;
        }
        if (iflag == UNIZERO_ZERO_FOUND) {
            result(MET, 0);
            return true;
        }
        const bool inexact = iflag == UNIZERO_ITERATIONS || iflag == UNIZERO_DISCONTINUITY ||
                             iflag == UNIZERO_INTERVAL_END || iflag == UNIZERO_WIDE_STOP;
        const bool always = iflag == UNIZERO_DISCONTINUITY || (always8 && iflag == UNIZERO_WIDE_STOP);
        if (inexact && (always || std::min(std::fabs(ra), std::fabs(rb)) < threshold)) {
            result(INEXACT, iflag);
            if (print > 0) unit_write_line(out, write_list({" Warning in unizero,iflag,itype", iflag, itype}));
            if (iflag == UNIZERO_DISCONTINUITY && itype != 1) {
                const double sum = std::fabs(ra) + std::fabs(rb);
                const double alpha = sum > 0.0 ? std::fabs(rb) / sum : 0.5;
                INTERPOLATE_SPECIATION(active_species(), ya.data(), yb.data(), alpha);
            }
            return true;
        }
        result(FAILED, iflag);
        if (print > 0) unit_write_line(out, write_list({" Fails in unizero,iflag", iflag}));
        return false;
    }

    // An accepted boundary (itype 1) is one: its bracket has the phase on
    // one side and not on the other, and both ends are confirmed
    // (end_confirmed): the absent end against the phases of the other end,
    // the present end against every phase it leaves out (a trial that
    // misses a phase stable there can hold the constraint's phase instead).
    // Ends of one sign are no bracket, whatever the code. A search that ran
    // into the end of its interval claims no boundary; one that found no
    // bracket of the wanted form (its ends apart) claims one without a
    // bracket.
    bool boundary_holds() const {
        if (iflag == UNIZERO_INTERVAL_END) return a == b;
        if ((ra >= 0.0) == (rb >= 0.0)) return false;
        const bool absent_a = ra < 0.0;
        return end_confirmed(absent_a ? a : b, false, absent_a ? phb.data() : pha.data()) &&
               end_confirmed(absent_a ? b : a, true, nullptr);
    }

    // A failed boundary search whose ends both leave the phase out may have
    // missed it in its trials: true when the end XX's absence is not
    // confirmed against every phase it leaves out.
    bool absence_doubtful() const {
        if (iflag == UNIZERO_INTERRUPTED || !(ra < 0.0 && rb < 0.0) || kept_trials().at(xx) == nullptr) return false;
        return !end_confirmed(xx, false, nullptr);
    }
};

// A search of one free value, accepted or not (the result code set). A
// boundary that fails its check, or a failed boundary search whose absent
// ends are doubtful, is searched again with the tangent-plane check in the
// stage 1 of every trial, and a second failure is a failed search.
bool accepted_search(ZeroRun& z, int itype, int print, double start, double l, double u, double tol,
                     double threshold, bool always8) {
    z.run(itype, print, start, l, u, tol);
    bool found = z.accepted(itype, print, threshold, always8);
    if (itype != 1 || (found ? z.boundary_holds() : !z.absence_doubtful())) return found;
    CONSTRAINED_SEARCH& cs = constrained_search();
    if (is_true(cs.TRIAL_INTERRUPTED)) {
        result(FAILED, -2);
        return false;
    }
    cs.CHECK_TRIAL_PHASES = KV_TRUE;
    z.run(itype, print, start, l, u, tol);
    found = z.accepted(itype, print, threshold, always8) && z.boundary_holds();
    cs.CHECK_TRIAL_PHASES = KV_FALSE;
    if (!found && calculation_conditions().S1STATUS != FAILED) {
        result(FAILED, OBEY_NOT_A_BOUNDARY);
        if (print > 0) unit_write_line(RESULTS_FILE(), " No phase boundary where unizero found one");
    }
    return found;
}

// The isopleth branch: the free diagram coordinate.
void isopleth_search(int itype, int t) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    // 3.
    if (t >= 2) {
        calculation_conditions().S1STATUS = ISOPLETH_CONSTRAINTS;
        return;
    }
    if (!diagram_point_conversions_registered()) {
        result(FAILED, CONSTRAINED_SEARCH_NOT_BUILT);
        return;
    }
    // 4.
    double x = 0.0, y = 0.0, xlim = 0.0, ylim = 0.0;
    QUANTITIES_TO_XY(x, y, xlim, ylim);
    cs.XP = x;
    cs.YP = y;
    const bool x_free = cs.JXCLAS == -1;
    const double start = x_free ? x : y;
    const int print = stage1_data().TRACE_LEVEL > 0 ? 1 : 0;
    // 5.
    double l = 0.0, u = 1.0;
    if (cs.SECTION_LIMIT_MODE == 1 || is_true(cs.SECTION_CUT)) {
        if (cs.JXCLAS == 2) {
            l = ylim;
        } else if (cs.JYCLAS == 2) {
            l = xlim;
        } else if (std::fabs(xlim - 1.0) >= 1.0e-12 && std::fabs(cs.SLOPE) >= 1.0e-12) {
            u = x_free ? (cs.INTERCEPT - y) / (-cs.SLOPE) : cs.SLOPE * x + cs.INTERCEPT;
        }
    }
    // 6.
    const double setting = tolerance_settings().DIAGRAM_BOUNDARY_TOLERANCE;
    const double tol = defined(setting) ? std::clamp(setting, 1.0e-6, 0.01) : ISOPLETH_TOL;
    // 7.
    const double kept = cs.DIRECTION;
    if (itype != 1) {
        cs.DIRECTION = 0.0;
        cs.WASNARROWNEG = KV_FALSE;
        cs.POS = KV_FALSE;
    }
    // 8.
    ZeroRun z;
    const bool found = accepted_search(z, itype, print, start, l, u, tol, ISOPLETH_THRESHOLD, true);
    cs.DIRECTION = kept;
    // 9, 10.
    if (!found) return;
    cs.V(1) = z.xx;
    if (x_free) {
        x = z.xx;
        if (cs.JYCLAS == 2) y = cs.SLOPE * x + cs.INTERCEPT;
    } else {
        y = z.xx;
        if (cs.JXCLAS == 2) x = (y - cs.INTERCEPT) / cs.SLOPE;
    }
    cs.XP = x;
    cs.YP = y;
    XY_TO_QUANTITIES(x, y);
}

/// Feasibility set-up codes that give no composition.
bool no_composition(int ifail) { return ifail == 1 || ifail == 2 || ifail == 4 || ifail == 5 || ifail == 7; }

// A start of the free components that a required total amount (or mass,
// MASS) can hold: the composition of the feasibility set-up (from all ones:
// component amounts adding up to one that the species make up with every
// row of the problem balanced), its part of the free and balance components
// scaled to REST, what the fixed components leave of the total (mol, or kg).
// False, STARTS unchanged, when there is no such composition.
bool feasible_free_starts(bool mass, double rest, std::vector<double>& starts) {
    const ACTIVE_SYSTEM& as = active_system();
    const SYSTEM_DEFINITION& sd = system_definition();
    const int n = std::max(as.NUMBER_OF_SPECIES, 0), nc = std::clamp(INIT_NO_OF_COMPONENTS(), 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS);
    const int nr = std::max(as.NUMBER_OF_ROWS, 0);
    const int nvar = n + nc, nclin = nr + 1, lb = nclin + nvar, lel = nvar * (nvar + 1) / 2;
    const int lw = 10 * nvar + 7 * nclin, liw = 2 * nvar + nclin + 160, lngc = nclin, lcon = 2 * lb;
    const auto size = [](int k) { return static_cast<std::size_t>(std::max(k, 1)); };
    std::vector<double> a(size(nvar * nclin)), bl(size(lb)), bu(size(lb)), x(size(nvar), 1.0), res(size(lcon)),
        rt(size(lel + 1)), qt(size(nvar * nvar)), w(size(lw));
    std::vector<int> state(size(nclin)), kactiv(size(lcon)), iw(size(liw));
    int ifail = 0;
    COMPUTE_FEASPT(n, nvar, nclin, lngc, lcon, a.data(), nvar, bl.data(), bu.data(), lb, state.data(), x.data(),
                   kactiv.data(), res.data(), rt.data(), lel, qt.data(), nvar, ifail, iw.data(), liw, w.data(), lw);
    if (no_composition(ifail)) return false;
    double share = 0.0;
    for (int k = 1; k <= nc; ++k) {
        const int cls = sd.COMPONENT_CLASS(static_cast<std::size_t>(k));
        if (cls != -1 && cls != 2) continue;
        const double c = x[static_cast<std::size_t>(n + k - 1)];
        if (!(c >= 0.0)) return false;
        share += mass ? c * sd.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(k)) : c;
    }
    if (!(share > 0.0) || !(rest > 0.0)) return false;
    for (int k = 1; k <= nc; ++k)
        if (sd.COMPONENT_CLASS(static_cast<std::size_t>(k)) == -1)
            starts[static_cast<std::size_t>(k)] = x[static_cast<std::size_t>(n + k - 1)] * rest / share;
    return true;
}

// Step 11 of the general branch: the free values with their bounds and the
// linear row on the free amounts. Returns their number.
int set_up_free_values() {
    CONSTRAINED_SEARCH& cs = constrained_search();
    const SYSTEM_DEFINITION& sd = system_definition();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const int nc = std::clamp(INIT_NO_OF_COMPONENTS(), 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS);
    const bool mass_given = defined(sd.COMPONENT_MASS[0]);
    const bool total_given = defined(sd.COMPONENT_AMOUNT[0]);
    const double total = sd.COMPONENT_AMOUNT[0], total_mass = sd.COMPONENT_MASS[0];
    // The first pass: the fixed amounts.
    double fixed = 0.0, fixed_mass = 0.0;
    int nfree = 0;
    for (int i = 1; i <= nc; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const int cls = sd.COMPONENT_CLASS(ui);
        cs.COMPONENT_CLASS(ui) = cls;
        if (cls == -1) ++nfree;
        if (cls == 0 || cls == -1 || cls == 2) continue;
        fixed += sd.COMPONENT_AMOUNT[ui];
        if (mass_given) fixed_mass += std::fabs(sd.COMPONENT_AMOUNT[ui] * sd.COMPONENT_MOLAR_MASS(ui));
    }
    // Free amounts that would leave the balance below zero start from a
    // composition the required total can hold.
    std::vector<double> starts(static_cast<std::size_t>(nc) + 1, 0.0);
    double free_sum = 0.0, free_mass = 0.0;
    for (int i = 1; i <= nc; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        starts[ui] = sd.COMPONENT_AMOUNT[ui];
        if (sd.COMPONENT_CLASS(ui) != -1) continue;
        free_sum += starts[ui];
        free_mass += starts[ui] * sd.COMPONENT_MOLAR_MASS(ui);
    }
    if (nfree >= 1 && mass_given && total_mass - fixed_mass - free_mass < 0.0)
        feasible_free_starts(true, total_mass - fixed_mass, starts);
    else if (nfree >= 1 && !mass_given && total_given && total - fixed - free_sum < 0.0)
        feasible_free_starts(false, total - fixed, starts);
    // The second pass: one value per free component.
    int k = 0;
    double sum_start = 0.0, sum_mass_start = 0.0;
    const double scale = std::max(fixed, 1.0);
    for (int i = 1; i <= nc && k < CONSTRAINED_SEARCH::MAX_FREE_VALUES; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (sd.COMPONENT_CLASS(ui) != -1) continue;
        const auto uk = static_cast<std::size_t>(++k);
        const double start = starts[ui], m = sd.COMPONENT_MOLAR_MASS(ui);
        cs.OFFSET(uk) = start;
        cs.SCALE(uk) = scale;
        cs.MOLAR_MASS(uk) = m;
        cs.V(uk) = 0.0;
        cs.ROW(uk) = 0.0;
        cs.V_LOWER(uk) = -start / scale + AMOUNT_MARGIN;
        if (mass_given) {
            cs.V_UPPER(uk) = (total_mass - m * start - fixed_mass) / (m * scale);
            if (nfree == 1) cs.V_LOWER(uk) = -m * start / (m * scale) + AMOUNT_MARGIN;
            if (nfree >= 2) cs.ROW(uk) = m * scale;
        } else if (total_given) {
            cs.V_UPPER(uk) = (total - fixed - start) / scale;
            if (nfree >= 2) cs.ROW(uk) = scale;
        } else {
            cs.V_UPPER(uk) = (AMOUNT_CEILING - fixed - start) / scale;
        }
        sum_start += start;
        sum_mass_start += m * start;
    }
    cs.ROW_LOWER = cs.ROW_UPPER = 0.0;
    if (nfree >= 2 && mass_given) {
        cs.ROW_LOWER = -sum_mass_start;
        cs.ROW_UPPER = total_mass - fixed_mass - sum_mass_start;
    } else if (nfree >= 2 && total_given) {
        cs.ROW_LOWER = -sum_start;
        cs.ROW_UPPER = total - fixed - sum_start;
    }
    auto add = [&](double start, double scale_k, double lowest, double highest) {
        if (k >= CONSTRAINED_SEARCH::MAX_FREE_VALUES) return false;
        const auto uk = static_cast<std::size_t>(++k);
        cs.OFFSET(uk) = start;
        cs.SCALE(uk) = scale_k;
        cs.MOLAR_MASS(uk) = 0.0;
        cs.V(uk) = 0.0;
        cs.ROW(uk) = 0.0;
        cs.V_LOWER(uk) = (lowest - start) / scale_k;
        cs.V_UPPER(uk) = (highest - start) / scale_k;
        return true;
    };
    cs.TEMPERATURE_FREE = to_logical(cc.TEMPERATURE_CLASS == -1 && add(cc.CALC_TEMPERATURE, T_SCALE, T_LOWEST, T_HIGHEST));
    double p = cc.CALC_PRESSURE;
    if (!defined(p) || p < P_LOWEST || p > P_START_HIGHEST) p = STANDARD_PRESSURE;
    cs.PRESSURE_FREE = to_logical(cc.PRESSURE_CLASS == -1 && add(p, P_SCALE, P_LOWEST, P_HIGHEST));
    cs.NUMBER_OF_FREE_VALUES = k;
    return k;
}

// Step 15: several free values by the constrained polytope search.
void polytope_search(int n) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    const int neq = 0, nineq = 0, nrange = 1, ncon = 1, ldrng = 1, iprint = 0, maxcal = POLYTOPE_BUDGET, ibound = 0;
    double tolf = 1.0e-6, tolc = 1.0e-4, rho = 1.0, fobj = 0.0;
    double rnglo[1] = {cs.ROW_LOWER}, rngup[1] = {cs.ROW_UPPER}, cval[1] = {0.0};
    int ifail = 0;
    static int iw[POLYTOPE_LIW];
    static double w[POLYTOPE_LW];
    for (int k = 1; k <= n; ++k) cs.V(static_cast<std::size_t>(k)) = 0.0;
    auto call = [&] {
        CPOLYT(n, neq, nineq, nrange, ncon, ldrng, iprint, maxcal, tolf, tolc, rnglo, rngup, ibound,
               cs.V_LOWER.data(), cs.V_UPPER.data(), rho, cs.V.data(), fobj, cval, ifail, iw, POLYTOPE_LIW, w,
               POLYTOPE_LW, CPOLYT_FUN1, CPOLYT_CON1);
    };
    call();
    const bool may_repeat = ifail == POLYTOPE_CONVERGED || ifail == POLYTOPE_BUDGET_SPENT ||
                            ifail == POLYTOPE_NO_ACCEPTABLE_POINT;
    if (may_repeat && fobj > POLYTOPE_FOBJ_AGAIN) call();
    if (ifail != 0)
        result(FAILED, ifail);
    else
        result(MET, 0);
}

}  // namespace

void CPOLYT_FUN1(int& IFLAG, const int& N, const double* XC, double& G) {
    double residuals[EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS] = {};
    static int present[ACTIVE_SYSTEM::MAX_PHASES];
    int inform = 0;
    const int t = EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS, itype = 0;
    CPOLYT_FUN2(inform, N, XC, G, t, residuals, itype, present);
    if (inform == -2 && !is_true(constrained_search().TRIAL_INTERRUPTED)) inform = CPOLYT_TRIAL_FAILED;
    IFLAG = inform;
}

// The adapters take the call-back forms of the two minimisers.
static_assert(std::is_same_v<decltype(&SFUNUPOLYT), PolytopeObjective>);
static_assert(std::is_same_v<decltype(&SFUNOBEY), OBJFUN>);

void SFUNUPOLYT(int& IFLAG, const int& N, const double* XC, double& G, int*, const int&, double*,
                const int&) {
    CPOLYT_FUN1(IFLAG, N, XC, G);
}

void SFUNOBEY(int& MODE, const int& N, const double* XC, double& G, double*, int* IW, const int& LIW,
              double* W, const int& LW) {
    SFUNUPOLYT(MODE, N, XC, G, IW, LIW, W, LW);
}

void UNIFUN_FUN1(const double& X, double& G) {
    int iflag = 0;
    CPOLYT_FUN1(iflag, 1, &X, G);
}

void CPOLYT_CON1(const int& N, const int& /*NCON*/, const double* XC, double* CVAL) {
    const CONSTRAINED_SEARCH& cs = constrained_search();
    double c = 0.0;
    for (int i = 1; i <= std::min(N, CONSTRAINED_SEARCH::MAX_FREE_VALUES); ++i)
        c += cs.ROW(static_cast<std::size_t>(i)) * XC[i - 1];
    CVAL[0] = c;
}

void OBEY_EQUILIB_CONSTRAINTS(double*, const int&, int*, const int&, double*, const int&, int*, const int&) {
    CONSTRAINED_SEARCH& cs = constrained_search();
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    const SYSTEM_DEFINITION& sd = system_definition();
    // 1.
    const int type1 = e.EQC_TYPE(1);
    const int itype = type1 == 10 || type1 == 15 ? 1 : 0;
    stage1_data().NEVAL_TOTAL = 0;
    cs.TRIAL_INTERRUPTED = KV_FALSE;
    // 2. A free component amount ends the isopleth mode for good.
    const int nc = std::clamp(INIT_NO_OF_COMPONENTS(), 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS);
    for (int i = 1; i <= nc; ++i)
        if (sd.COMPONENT_CLASS(static_cast<std::size_t>(i)) == -1) cs.DIAGRAM_POINT = KV_FALSE;
    if (is_true(cs.DIAGRAM_POINT)) return isopleth_search(itype, e.NO_OF_EQUILIB_CONSTRAINTS);

    // 11, 12. With nothing free there is nothing to search: a failed search.
    const int n = set_up_free_values();
    if (n == 0) return result(FAILED, OBEY_NO_FREE_INPUT);
    // 13.
    cs.DIRECTION = 0.0;
    cs.WASNARROWNEG = KV_FALSE;
    cs.POS = KV_FALSE;
    bool found = false;
    if (n == 1) {
        // 14.
        ZeroRun z;
        const int print = stage1_data().TRACE_LEVEL > 0 ? 1 : 0;
        found = accepted_search(z, itype, print, 0.0, cs.V_LOWER(1), cs.V_UPPER(1),
                                itype == 1 ? BOUNDARY_TOL : VALUE_TOL, GENERAL_THRESHOLD, false);
        if (found) cs.V(1) = z.xx;
    } else {
        // 15.
        polytope_search(n);
        found = calculation_conditions().S1STATUS == MET;
    }
    // 16. The found point into the conditions; after a failed search the
    // free values go back to their start, which the trials changed.
    if (!found) cs.V.fill(0.0);
    set_free_values(cs.V.data(), false);
}

}  // namespace kv
