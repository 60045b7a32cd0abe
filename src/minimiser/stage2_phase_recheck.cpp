// The second look at the solution phases that the set-up of stage 2 drops
// for their small size. Near a phase boundary a stable phase holds little,
// and dropping it on its size alone loses it from the result. Once the
// phase assemblage has settled, each such phase is evaluated at its own best
// composition against the potentials of the rows; when it would lower the
// Gibbs energy it is taken back, and the phase choice makes another pass
// from the amounts on entry, which hold the phase.
#include <algorithm>
#include <cmath>

#include "frame/record_format.h"
#include "interface/active_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/result_checks.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_internal.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/phase_value_bound.h"

namespace kv::stage2 {

namespace {

/// A least driving value below this (units of R T) takes a phase back; it
/// lies above the accuracy of converged row potentials.
constexpr double TAKE_BACK_LIMIT = -1e-9;
/// The search: converged to 1e-13, a dominant-eigenvalue step every fifth.
/// A start that comes within 1e-3 of the least composition of an earlier
/// one stops; where the least value so far lies well above the plane, so
/// does a start whose value is certain to stay above it and above 0.7 of
/// that least value (its sign is settled, and what the starts prove serves
/// the next points). A value certain to lie above 1e-5 ends once the
/// remaining steps can move it by no more than its rounding (it is listed
/// and kept); the search of a value near zero runs to the end.
constexpr TangentLimits stage2_search() {
    TangentLimits l{200, 1e-13, 0.0, 5, nullptr, 1e-3, TangentLimits::NO_LEVEL, CERTAIN_POSITIVE};
    l.ACCURATE_ABOVE = 10.0 * CERTAIN_POSITIVE;
    l.LATER_SHARE = 0.7;
    return l;
}
constexpr TangentLimits STAGE2_SEARCH = stage2_search();

struct RecheckWork {
    Array1<double, MAX_SPECIES> frac{}, lambda{}, start{};
    /// A composition that the test of a present ordering phase's state
    /// read below it, or beyond a rise from it: the search's first start.
    Array1<double, MAX_SPECIES> along{};
    /// By phase: the ratio of the substitution's moves its last search found.
    Array1<double, MAX_PHASES> ratio{};
    /// The row potentials of the exit (the rows in use only).
    Array1<double, MAX_ROWS> compmu{};
    Array1<std::int32_t, MAX_SPECIES> part{};
};
RecheckWork& recheck_work() {
    static RecheckWork w;
    return w;
}

/// A solution phase that the iteration removed (its species' status -1),
/// taken back before or not.
bool removed(const Context& c, int k) {
    const int screened = c.SCREENED(static_cast<std::size_t>(k));
    if (screened == 1 || screened == 3 || LPHASE(k) != 0 || (KPH(k) != 3 && KPH(k) != 5)) return false;
    const int f = phase_layout().FIRST(static_cast<std::size_t>(k));
    for (int i = f; i < f + NSPH(k); ++i)
        if (KSTAT(i) == -1) return true;
    return false;
}

/// Species I (of phase K) may take part: of a phase dropped by the set-up,
/// one that had a status; of a phase the iteration removed, one it held.
bool takes_part(const Context& c, int i) {
    if (active_system().SPECIES_USABLE(static_cast<std::size_t>(i)) == 0) return false;
    const int screened = c.SCREENED(static_cast<std::size_t>(PHASE_OF(i)));
    return screened == 1 || screened == 3 ? c.SCREENED_KSTAT(static_cast<std::size_t>(i)) > 0 : KSTAT(i) == -1;
}

/// The species of phase K that may take part, into the work's PART; true
/// when there are any.
bool mark_parts(const Context& c, int k) {
    RecheckWork& w = recheck_work();
    const int f = phase_layout().FIRST(static_cast<std::size_t>(k));
    bool any = false;
    for (int i = f; i < f + NSPH(k); ++i) {
        w.part(static_cast<std::size_t>(i)) = takes_part(c, i) ? 1 : 0;
        any = any || w.part(static_cast<std::size_t>(i)) != 0;
    }
    return any;
}

/// The potentials of the species of phase K (in the work's LAMBDA) from the
/// potentials COMPMU of the rows of the stage-2 system.
void species_potentials(const Context& c, int k, const double* compmu) {
    RecheckWork& w = recheck_work();
    const int f = phase_layout().FIRST(static_cast<std::size_t>(k));
    for (int i = f; i < f + NSPH(k); ++i) {
        double s = 0.0;
        for (int r = 1; r <= c.nrow; ++r) s += compmu[r - 1] * A(c.ROW_OF(static_cast<std::size_t>(r)), i);
        w.lambda(static_cast<std::size_t>(i)) = s;
    }
}

/// A phase set aside at the start for its size and still out.
bool set_aside(const Context& c, int k) {
    return c.SCREENED(static_cast<std::size_t>(k)) == 1 && LPHASE(k) == 0 && simple_solution_model(MODEL(k));
}

/// The groups of phase K the search normalises in: one for the simple
/// solutions, the sublattices of a model-5 phase; false for other models.
bool search_groups(int k, TangentPhase& phase) {
    phase.GROUPS = 1;
    phase.SIZE[1] = NSPH(k);
    phase.SITES[1] = 1.0;
    if (simple_solution_model(MODEL(k))) return true;
    return MODEL(k) == 5 && tangent_groups(k, MODEL(k), NSPH(k), phase);
}

/// A phase dropped at the start, for its size or for holding nothing, or
/// removed by the iteration, and still out, of a model the search serves
/// (its groups into GROUPS).
bool still_out(const Context& c, int k, TangentPhase& groups) {
    const int screened = c.SCREENED(static_cast<std::size_t>(k));
    return (((screened == 1 || screened == 3) && LPHASE(k) == 0) || removed(c, k)) && search_groups(k, groups);
}

/// least_driving_value of phase K, its groups PHASE (search_groups) and the
/// species taking part (mark_parts) known.
bool least_value_of(Context& c, int k, TangentPhase phase, const double* lambda, const double* start, double& value);

}  // namespace

bool least_driving_value(Context& c, int k, const double* lambda, const double* start, double& value) {
    TangentPhase phase;
    if (!search_groups(k, phase)) {
        value = NO_VALUE;
        return true;
    }
    mark_parts(c, k);
    return least_value_of(c, k, phase, lambda, start, value);
}

namespace {

bool least_value_of(Context& c, int k, TangentPhase phase, const double* lambda, const double* start, double& value) {
    const int f = phase_layout().FIRST(static_cast<std::size_t>(k)), n = NSPH(k);
    RecheckWork& w = recheck_work();
    phase.PHASE = k;
    phase.FIRST = f;
    phase.COUNT = n;
    phase.TAKES_PART = w.part.data();
    // The least composition the tangent check of stage 1 (or the last point
    // of a warm step) found lies near the one at these potentials: the
    // first start, before the even one and the end members.
    LEAST_COMPOSITIONS& known = least_compositions();
    const auto uk = static_cast<std::size_t>(k);
    const bool warm = known.FOUND(uk) != 0;
    bool any_start = false;
    for (int i = f; i < f + n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        w.start(ui) = warm ? known.FRACTIONS(ui) : start[i - 1];
        any_start = any_start || (w.part(ui) != 0 && w.start(ui) > 0.0);
    }
    // Two points of a warm step before: the least composition goes on by
    // the change of its logarithms between them (to no more than a factor
    // of 2 on any fraction; the groups are normalised by the search).
    const bool along = c.warm && warm && known.PREVIOUS_FOUND(uk) != 0;
    if (along)
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            const double y = known.FRACTIONS(ui), before = known.PREVIOUS(ui);
            if (w.part(ui) != 0 && y > 0.0 && before > 0.0)
                w.start(ui) = y * std::clamp(y / before, 0.5, 2.0);
        }
    TangentLimits search = STAGE2_SEARCH;
    int free = -phase.GROUPS;
    for (int i = f; i < f + n; ++i) free += w.part(static_cast<std::size_t>(i)) != 0 ? 1 : 0;
    if (free >= 2 && free <= TangentLimits::MOST_SECANT_DEPTH) search.SECANT_DEPTH = free;
    int evaluations = 0;
    bool converged = false, done = true, searched = false;
    // Where the phase's model shows one least value (D convex), every start
    // ends there: the known one alone gives it. Where the check of this
    // point's stage 1 proved every start above the plane by more than the
    // change of the potentials since can take off, or the model bounds the
    // phase above the plane everywhere, the other starts' sign is settled:
    // the known one alone gives the value, unless it lies near zero.
    // What an earlier exit proved of the phase (its model's bound, or the
    // least level of all its starts), carried to these potentials and
    // this temperature, settles the sign as well: the known start alone
    // gives the value. A bound that settles it is carried on.
    // The convexity test is made only where its answer counts: where
    // nothing else settles the sign, or the value lies near zero.
    double bound = 0.0;
    bool settled = false, one_basin = false, tested = false;
    auto convex = [&]() {
        if (!tested) one_basin = solution_has_one_basin(k, f, n, w.part.data());
        tested = true;
        return one_basin;
    };
    // Where no caller reads the value, a level that settles the sign is
    // the value, with or without a known start: the readers within the
    // calculation test the sign alone. The model's bound is then tried
    // before the convexity test, which only chooses the starts.
    const bool unread = ExitValuesUnread::in_force();
    double level = -TangentLimits::NO_LEVEL;
    if (any_start || unread) {
        level = checked_level(phase, lambda);
        if (!(level > CERTAIN_POSITIVE)) level = carried_level(phase, lambda);
        settled = level > CERTAIN_POSITIVE;
        if (!settled && (unread || !convex()) &&
            phase_value_bound(k, f, n, lambda, w.part.data(), bound, CERTAIN_POSITIVE) && bound > CERTAIN_POSITIVE) {
            settled = true;
            level = bound;
            carry_level(phase, lambda, bound);
        }
    }
    if (unread && settled) {
        value = level;
        ExitValuesUnread::level_taken(k);
        return true;
    }
    if (any_start && (settled || convex())) {
        for (int i = f; i < f + n; ++i) w.frac(static_cast<std::size_t>(i)) = w.start(static_cast<std::size_t>(i));
        // With one free fraction the substitution is a scalar fixed-point
        // iteration, and its dominant-eigenvalue step at every move after
        // the second is Steffensen's: it converges quadratically. With two
        // to four (a ternary solution, the sublattices of an intermetallic
        // phase) the secant step of that depth takes its place, from a
        // start that lies near the least composition; the later starts of
        // a search from every start, most of them stopped after a few
        // steps once their sign is certain, keep the plain substitution.
        // Along a warm step the ratio of the substitution's moves changes
        // little from point to point: the first move goes on by the last
        // point's.
        TangentLimits known_search = search;
        if (free == 1) known_search.ACCELERATE = 1;
        if (free == 1 && along) known_search.FIRST_RATIO = w.ratio(uk);
        done = least_tangent_value(phase, c.NSP, lambda, known_search, w.frac.data(), value, evaluations, &converged);
        if (free == 1 && last_substitution_ratio() != 0.0) w.ratio(uk) = last_substitution_ratio();
        searched = converged && (value > 10.0 * CERTAIN_POSITIVE || convex());
    }
    if (done && !searched) {
        double certain = -TangentLimits::NO_LEVEL;
        // The later starts prove a level near the least value only where
        // it is carried to the next calculations.
        if (!level_carries(phase)) search.LATER_SHARE = 0.0;
        done = least_tangent_value_of_starts(phase, c.NSP, lambda, search, any_start ? w.start.data() : nullptr,
                                             w.frac.data(), value, evaluations, &converged, &certain);
        // What every start proved carries to the next calculations.
        if (done && converged && certain > CERTAIN_POSITIVE) carry_level(phase, lambda, certain);
    }
    calculation_state().NEVAL_S2 += evaluations;
    if (!done) {
        model_failure_exit(c);
        return false;
    }
    // A search that did not converge bounds the least value from above
    // only: below the limit it shows the phase below the plane, above it
    // it shows nothing.
    if (!converged && !(value < TAKE_BACK_LIMIT)) value = NO_VALUE;
    // A least composition of almost nothing but vacancies (an end member of
    // vacancies alone with G = 0 lets a state of a few atoms on many sites
    // lie just below any plane) is no state the phase can be brought in at:
    // stage 2 does not converge on it, and the result's own check names
    // such a phase where stage 1 holds it. It counts as the empty lattice,
    // on the plane.
    double per_unit = 0.0, share = 1.0;
    if (value < 0.0 && formula_unit_atoms(phase, w.frac.data(), per_unit, share) && share < VACANCY_RICH_SHARE)
        value = 0.0;
    // The start of the phase where it is brought in after this call.
    EXIT_LEAST_COMPOSITIONS& found = exit_least_compositions();
    found.FOUND(uk) = 1;
    for (int i = f; i < f + n; ++i) found.FRACTIONS(static_cast<std::size_t>(i)) = w.frac(static_cast<std::size_t>(i));
    // From point to point of a warm step the least composition moves
    // little: the next point's search starts where this one ended.
    if (c.warm) {
        known.PREVIOUS_FOUND(uk) = known.FOUND(uk);
        known.FOUND(uk) = 1;
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            known.PREVIOUS(ui) = known.FRACTIONS(ui);
            known.FRACTIONS(ui) = w.frac(ui);
        }
    }
    return true;
}

}  // namespace

int take_back_screened_phases(Context& c, const double* compmu) {
    const PHASE_LAYOUT& l = phase_layout();
    RecheckWork& w = recheck_work();
    int taken = 0;
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (!set_aside(c, k)) continue;
        const int f = l.FIRST(uk), n = NSPH(k);
        species_potentials(c, k, compmu);
        double value = 0.0;
        if (!least_driving_value(c, k, w.lambda.data(), c.ENTRY_XMOL.data(), value)) return -1;
        // Kept for the exit while these row potentials hold.
        c.SCREENED_VALUE(uk) = value;
        c.SCREENED_VALUE_AT(uk) = c.choices;
        if (c.iprint >= 2)
            calculation_listing_line(write_list({" Small phase dropped, least driving value", k, value}));
        if (!(value < TAKE_BACK_LIMIT)) continue;
        // Taken back with the amounts it had; the rows it carries are in use.
        c.SCREENED(uk) = 2;
        LPHASE(k) = 1;
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            KSTAT(i) = c.SCREENED_KSTAT(ui);
            ISP(i) = KSTAT(i) > 0 ? 1 : 0;
            c.XMOL(i) = 0.0;
            if (ISP(i) == 0) continue;
            for (int r = 1; r <= c.NROW0; ++r)
                if (A(r, i) != 0.0 && c.IROWUS(r) == 0) c.IROWUS(r) = 1;
        }
        debug_lines(c, {" Small solution phase is stable, taken back"});
        ++taken;
    }
    if (taken > 0) c.taken_back = true;
    if (taken > 0)
        for (int i = 1; i <= c.NSP; ++i)
            if (ISP(i) != 0 && KPH(PHASE_OF(i)) != 1) c.XMOL(i) = c.XMOL0(i) = c.ENTRY_XMOL(static_cast<std::size_t>(i));
    return taken;
}

bool screened_driving_values(Context& c) {
    RecheckWork& w = recheck_work();
    // The row potentials of the last phase choice, as it left them in XLAGR.
    Array1<double, MAX_ROWS>& compmu = w.compmu;
    for (int r = 1; r <= c.nrow; ++r)
        compmu(static_cast<std::size_t>(r)) = c.XLAGR(c.NSP + c.ROW_OF(static_cast<std::size_t>(r)));
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        TangentPhase groups;
        if (!still_out(c, k, groups) || !mark_parts(c, k)) {
            c.SCREENED_VALUE(uk) = NO_VALUE;
            continue;
        }
        if (c.SCREENED_VALUE_AT(uk) == c.choices && c.choices > 0) continue;
        species_potentials(c, k, compmu.data());
        double value = 0.0;
        if (!least_value_of(c, k, groups, w.lambda.data(), c.ENTRY_XMOL.data(), value)) return false;
        c.SCREENED_VALUE(uk) = value;
        c.SCREENED_VALUE_AT(uk) = c.choices;
    }
    return true;
}

namespace {

/// Phase K (of model 5, its groups PHASE) has two sublattices that may
/// exchange their contents: the same site number and the same constituents
/// in the same order. Its ordered states then come in pairs about the
/// disordered one, which is stationary by symmetry: stage 2 from a
/// disordered start keeps it, a saddle once the ordered state is lower.
bool orders(int k, const TangentPhase& phase, int& pair_g, int& pair_h) {
    if (MODEL(k) != 5 || phase.GROUPS < 2) return false;
    const ACTIVE_SYSTEM& as = active_system();
    const int rows = as.NUMBER_OF_COMPONENTS;
    int first[TangentPhase::MAX_GROUPS + 2] = {};
    first[1] = phase_layout().FIRST(static_cast<std::size_t>(k));
    for (int g = 1; g <= phase.GROUPS; ++g) first[g + 1] = first[g] + phase.SIZE[g];
    for (int g = 1; g < phase.GROUPS; ++g)
        for (int h = g + 1; h <= phase.GROUPS; ++h) {
            if (phase.SIZE[g] != phase.SIZE[h] || phase.SIZE[g] < 2 ||
                std::fabs(phase.SITES[g] - phase.SITES[h]) > 1e-9 * phase.SITES[g])
                continue;
            bool same = true;
            for (int j = 0; j < phase.SIZE[g] && same; ++j)
                for (int r = 1; r <= rows && same; ++r)
                    same = A(r, first[g] + j) == A(r, first[h] + j);
            if (same) {
                pair_g = g;
                pair_h = h;
                return true;
            }
        }
    return false;
}

/// Sublattices G and H of PHASE drawn apart by more than this (in any
/// constituent's fraction) hold an ordered state, in the basin stage 2
/// found.
constexpr double ORDERED_APART = 1e-3;
/// The second difference of D (units of R T) along an exchange of the
/// sublattices' contents, divided by the square of the exchange, below
/// which the disordered state counts as a saddle or near one: the search
/// runs. For a Bragg-Williams ordering it is 8 (1 - Tc / T) in the site
/// fractions, so the search runs within about 1 % above Tc.
constexpr double SADDLE_CURVATURE = 0.08;
/// The shares of the largest exchange at which D is read along each
/// exchange direction, both ways: a first-order ordering, whose ordered
/// state lies lower while the disordered one is a least value, shows there
/// (below the state, or falling again beyond a rise: another basin).
constexpr double EXCHANGE_SHARES[] = {1e-3, 0.25, 0.5, 0.75, 0.98};
/// The shares of the way from an ordered state to the disordered one (the
/// two sublattices at their mean contents) at which D is read: past a
/// first-order ordering the ordered state stays a least value above the
/// disordered one. The end first, where that shows; then halfway, where
/// a state of lesser order would.
constexpr double DISORDERING_SHARES[] = {1.0, 0.5};

/// D of PHASE at the fractions FRAC (one evaluation, no step); false when
/// the model failed.
bool value_at(const TangentPhase& phase, int nsp, const double* lambda, double* frac, double& value,
              int& evaluations) {
    TangentLimits once = STAGE2_SEARCH;
    once.STEPS = 1;
    return least_tangent_value(phase, nsp, lambda, once, frac, value, evaluations);
}

/// Whether the present state START of PHASE (sublattices G and H exchange
/// their contents; HERE its D) may have a lower state of its ordering, as
/// the state itself shows. Where G and H are drawn apart (an ordered
/// state), where D along the way to the disordered state lies below it.
/// Where they hold the same contents, unless D rises along every exchange
/// of them, near the state (the curvature) and out to the fractions'
/// bounds, each reading above the one nearer the state. ALONG is set when
/// a reading below the state, or falling beyond a rise, is left in the
/// work's ALONG for the search to start from. FAILED is set when the model
/// failed.
bool lower_state_possible(const TangentPhase& phase, int g, int h, int nsp, RecheckWork& w, double here,
                          int& evaluations, bool& along, bool& failed) {
    int first_g = phase.FIRST, first_h = phase.FIRST;
    for (int v = 1; v < g; ++v) first_g += phase.SIZE[v];
    for (int v = 1; v < h; ++v) first_h += phase.SIZE[v];
    const int size = phase.SIZE[g];
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    const int f = phase.FIRST, n = phase.COUNT;
    // D at the work's FRAC into VALUE; KEEP leaves FRAC in the work's ALONG.
    double value = 0.0;
    const auto read = [&]() {
        if (value_at(phase, nsp, w.lambda.data(), w.frac.data(), value, evaluations)) return true;
        failed = true;
        return false;
    };
    const auto keep = [&]() {
        for (int i = f; i < f + n; ++i) w.along(at(i)) = w.frac(at(i));
        along = true;
    };
    double apart = 0.0;
    for (int j = 0; j < size; ++j) {
        // A constituent in play on one of the two only: no exchange to test.
        if ((w.part(at(first_g + j)) != 0) != (w.part(at(first_h + j)) != 0)) return true;
        if (w.part(at(first_g + j)) != 0)
            apart = std::max(apart, std::fabs(w.start(at(first_g + j)) - w.start(at(first_h + j))));
    }
    if (apart > ORDERED_APART) {
        for (const double share : DISORDERING_SHARES) {
            for (int i = f; i < f + n; ++i) w.frac(at(i)) = w.start(at(i));
            for (int j = 0; j < size; ++j) {
                const double yg = w.start(at(first_g + j)), yh = w.start(at(first_h + j));
                w.frac(at(first_g + j)) = yg + share * (0.5 * (yg + yh) - yg);
                w.frac(at(first_h + j)) = yh + share * (0.5 * (yg + yh) - yh);
            }
            if (!read()) return true;
            if (value < here + WARM_DRIVING_LIMIT) {
                keep();
                return true;
            }
        }
        return false;
    }
    for (int a = 0; a < size; ++a)
        for (int b = a + 1; b < size; ++b) {
            const int ga = first_g + a, gb = first_g + b, ha = first_h + a, hb = first_h + b;
            if (w.part(at(ga)) == 0 || w.part(at(gb)) == 0) continue;
            const double most = std::min({w.start(at(ga)), w.start(at(gb)), w.start(at(ha)), w.start(at(hb))});
            if (!(most > 0.0)) return true;
            double near[2] = {0.0, 0.0};
            for (int sign = 0; sign < 2; ++sign) {
                double before = here;
                for (const double share : EXCHANGE_SHARES) {
                    const double u = (sign == 0 ? share : -share) * most;
                    for (int i = f; i < f + n; ++i) w.frac(at(i)) = w.start(at(i));
                    w.frac(at(ga)) += u;
                    w.frac(at(gb)) -= u;
                    w.frac(at(ha)) -= u;
                    w.frac(at(hb)) += u;
                    if (!read()) return true;
                    if (value < here + WARM_DRIVING_LIMIT) return true;
                    if (value < before + WARM_DRIVING_LIMIT) {
                        keep();
                        return true;
                    }
                    before = value;
                    if (share == EXCHANGE_SHARES[0]) near[sign] = value;
                }
            }
            const double u = EXCHANGE_SHARES[0] * most;
            if ((near[0] + near[1] - 2.0 * here) / (u * u) < SADDLE_CURVATURE) return true;
        }
    return false;
}

}  // namespace

bool present_phases_searched(Context& c) {
    STAGE2_DATA& d = stage2_data();
    d.PRESENT_BELOW = 0;
    PRESENT_LOWER_STATES& lower = present_lower_states();
    RecheckWork& w = recheck_work();
    const ACTIVE_SYSTEM& as = active_system();
    const PHASE_LAYOUT& l = phase_layout();
    bool potentials = false;
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        lower.BELOW(uk) = 0;
        lower.PAIR_SIZE(uk) = 0;
        TangentPhase phase;
        int pair_g = 0, pair_h = 0;
        if (LPHASE(k) == 0 || KPH(k) != 5 || !search_groups(k, phase) || !orders(k, phase, pair_g, pair_h)) continue;
        const int f = l.FIRST(static_cast<std::size_t>(k)), n = NSPH(k);
        lower.PAIR_FIRST(uk) = f;
        lower.PAIR_SECOND(uk) = f;
        for (int g = 1; g < pair_g; ++g) lower.PAIR_FIRST(uk) += phase.SIZE[g];
        for (int g = 1; g < pair_h; ++g) lower.PAIR_SECOND(uk) += phase.SIZE[g];
        lower.PAIR_SIZE(uk) = phase.SIZE[pair_g];
        int free = -phase.GROUPS;
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            w.part(ui) = ISP(i) != 0 && as.SPECIES_USABLE(ui) != 0 ? 1 : 0;
            free += w.part(ui);
        }
        if (free < 1) continue;
        // The present composition, group by group: the known start, and the
        // basin the other starts stop in.
        bool empty = false;
        for (int g = 1, i = f; g <= phase.GROUPS; i += phase.SIZE[g], ++g) {
            double sum = 0.0;
            for (int j = i; j < i + phase.SIZE[g]; ++j)
                if (w.part(static_cast<std::size_t>(j)) != 0) sum += std::max(c.XMOL(j), 0.0);
            empty = empty || !(sum > 0.0);
            for (int j = i; j < i + phase.SIZE[g]; ++j) {
                const auto uj = static_cast<std::size_t>(j);
                w.start(uj) = w.part(uj) != 0 && sum > 0.0 ? std::max(c.XMOL(j), 0.0) / sum : 0.0;
            }
        }
        if (empty) continue;
        if (!potentials) {
            for (int r = 1; r <= c.nrow; ++r)
                w.compmu(static_cast<std::size_t>(r)) = c.XLAGR(c.NSP + c.ROW_OF(static_cast<std::size_t>(r)));
            potentials = true;
        }
        phase.PHASE = k;
        phase.FIRST = f;
        phase.COUNT = n;
        phase.TAKES_PART = w.part.data();
        species_potentials(c, k, w.compmu.data());
        // D at the present composition (the plane's, to stage 2's
        // residuals), then the other starts, which end at the first value
        // below it by the limit: the sign is all the test reads.
        TangentLimits here = STAGE2_SEARCH;
        here.STEPS = 1;
        double value = 0.0;
        int evaluations = 0;
        for (int i = f; i < f + n; ++i) w.frac(static_cast<std::size_t>(i)) = w.start(static_cast<std::size_t>(i));
        bool done = least_tangent_value(phase, c.NSP, w.lambda.data(), here, w.frac.data(), value, evaluations);
        // The search from the starts only where the state may have a lower one.
        bool along = false, failed = false;
        if (done && !lower_state_possible(phase, pair_g, pair_h, c.NSP, w, value, evaluations, along, failed)) {
            calculation_state().NEVAL_S2 += evaluations;
            continue;
        }
        done = done && !failed;
        TangentLimits search = STAGE2_SEARCH;
        search.STOP_BELOW = std::min(value, 0.0) + WARM_DRIVING_LIMIT;
        search.LATER_SHARE = 0.0;
        // Just below the ordering the ordered states lie a few hundredths
        // from the disordered one: a start stops only close beside it.
        search.BASIN_RADIUS = 1e-4;
        if (free >= 2 && free <= TangentLimits::MOST_SECANT_DEPTH) search.SECANT_DEPTH = free;
        // First from where the test of the state read D below it, or
        // falling again (another basin lies that way), until the search
        // comes back to the state.
        if (done && along) {
            for (int i = f; i < f + n; ++i) w.frac(static_cast<std::size_t>(i)) = w.along(static_cast<std::size_t>(i));
            TangentLimits from = search;
            from.BASIN = w.start.data();
            done = least_tangent_value(phase, c.NSP, w.lambda.data(), from, w.frac.data(), value, evaluations);
        }
        // Then from the present composition with the two sublattices'
        // contents drawn apart (the ordered states lie that way, close
        // beside the disordered one just below the ordering), then from
        // the other starts.
        if (done && !(value < search.STOP_BELOW)) {
            int first_g = f, first_h = f;
            for (int g = 1; g < pair_g; ++g) first_g += phase.SIZE[g];
            for (int g = 1; g < pair_h; ++g) first_h += phase.SIZE[g];
            for (int i = f; i < f + n; ++i) w.frac(static_cast<std::size_t>(i)) = w.start(static_cast<std::size_t>(i));
            for (int j = 0; j < phase.SIZE[pair_g]; ++j) {
                const double apart = j % 2 == 0 ? 0.2 : -0.2;
                w.frac(static_cast<std::size_t>(first_g + j)) *= 1.0 + apart;
                w.frac(static_cast<std::size_t>(first_h + j)) *= 1.0 - apart;
            }
            TangentLimits drawn = search;
            drawn.BASIN = w.start.data();
            done = least_tangent_value(phase, c.NSP, w.lambda.data(), drawn, w.frac.data(), value, evaluations);
        }
        if (done && !(value < search.STOP_BELOW))
            done = least_tangent_value_of_starts(phase, c.NSP, w.lambda.data(), search, w.start.data(), w.frac.data(),
                                                 value, evaluations);
        calculation_state().NEVAL_S2 += evaluations;
        if (!done) {
            model_failure_exit(c);
            return false;
        }
        if (!(value < search.STOP_BELOW)) continue;
        double moved = 0.0;
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (w.part(ui) != 0) moved = std::max(moved, std::fabs(w.frac(ui) - w.start(ui)));
        }
        if (!(moved > 10.0 * search.BASIN_RADIUS)) continue;
        // The lower state is the least value of the basin found: stage 2
        // starts from it, and from a composition on the way down (a
        // reading of the test, a search stopped at the first value below)
        // its few non-ideality iterations need not reach it.
        TangentLimits least = STAGE2_SEARCH;
        least.SECANT_DEPTH = search.SECANT_DEPTH;
        evaluations = 0;
        done = least_tangent_value(phase, c.NSP, w.lambda.data(), least, w.frac.data(), value, evaluations);
        calculation_state().NEVAL_S2 += evaluations;
        if (!done) {
            model_failure_exit(c);
            return false;
        }
        ++d.PRESENT_BELOW;
        lower.BELOW(static_cast<std::size_t>(k)) = 1;
        for (int i = f; i < f + n; ++i) lower.FRACTIONS(static_cast<std::size_t>(i)) = w.frac(static_cast<std::size_t>(i));
    }
    return true;
}

}  // namespace kv::stage2
