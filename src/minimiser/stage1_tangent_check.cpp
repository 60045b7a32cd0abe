#include "minimiser/stage1_tangent_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/arrays.h"
#include "interface/active_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/stage1_objective.h"
#include "minimiser/stage1_results.h"
#include "minimiser/tangent_plane.h"
#include "models/model_state.h"
#include "models/phase_value_bound.h"

namespace kv {

namespace {

constexpr int MAX_SPECIES = ACTIVE_SYSTEM::MAX_SPECIES;
/// The search of one start: fractions that move by less than 1e-7, at most
/// 60 evaluations, a dominant-eigenvalue step every fifth; a start that
/// comes within 1e-3 of the least composition of an earlier start stops, and
/// so does one whose value is certain to stay above the offer limit.
constexpr TangentLimits SEARCH{60, 1e-7, OFFER_LIMIT, 5, nullptr, 1e-3, CERTAIN_POSITIVE};
/// The offered phase holds at most this share of the system's amount, and
/// the present species give at most this share of their amounts.
constexpr double LARGEST_OFFER = 0.1;
constexpr double LARGEST_GIVE = 0.5;
/// Tries of a smaller amount when the energy does not fall.
constexpr int AMOUNT_TRIES = 12;

struct CheckWork {
    Array1<double, MAX_SPECIES> lambda{}, best{}, offered{}, gradient{}, trial{};
    Array1<std::int32_t, MAX_SPECIES> part{};
    TangentPhase phase{};
    int phase_number = 0;
};
CheckWork& check_work() {
    static CheckWork w;
    return w;
}

const ACTIVE_SYSTEM& as() { return active_system(); }
double stoichiometry(int s, int row) {
    return as().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(row));
}

/// The rows of phase K (species FIRST .. FIRST + COUNT - 1) are component
/// rows with a potential, and added rows of type 1 that touch no other
/// phase and give every species of a group the same coefficient (its
/// site-ratio rows); the species potentials go into the work's LAMBDA.
bool rows_fit(const TangentPhase& t, int N, int M, const double* XLAGR) {
    CheckWork& w = check_work();
    const int nc = std::clamp(as().NUMBER_OF_COMPONENTS, 0, M);
    const int f = t.FIRST, last = t.FIRST + t.COUNT - 1;
    for (int i = f; i <= last; ++i) w.lambda(static_cast<std::size_t>(i)) = 0.0;
    for (int r = 1; r <= M; ++r) {
        bool touches = false;
        for (int i = f; i <= last && !touches; ++i) touches = stoichiometry(i, r) != 0.0;
        if (!touches) continue;
        const double potential = XLAGR[N + r - 1];
        if (potential == NO_MULTIPLIER) return false;
        if (r > nc) {
            if (as().ROW_TYPE(static_cast<std::size_t>(r)) != 1) return false;
            for (int s = 1; s <= N; ++s)
                if ((s < f || s > last) && stoichiometry(s, r) != 0.0) return false;
            for (int v = 1, g0 = f; v <= t.GROUPS; g0 += t.SIZE[v], ++v)
                for (int i = g0 + 1; i < g0 + t.SIZE[v]; ++i)
                    if (stoichiometry(i, r) != stoichiometry(g0, r)) return false;
        }
        for (int i = f; i <= last; ++i) w.lambda(static_cast<std::size_t>(i)) += stoichiometry(i, r) * potential;
    }
    return true;
}

/// What the check proved of phase K (CHECKED 1: its D is nowhere below
/// LEVEL at the work's potentials), for stage 2's exit at the same
/// temperature and pressure (checked_level).
void record_check(int k, const TangentPhase& t, int checked, double level) {
    const CheckWork& w = check_work();
    LEAST_COMPOSITIONS& known = least_compositions();
    const auto uk = static_cast<std::size_t>(k);
    known.CHECKED(uk) = checked;
    known.CHECK_LEVEL(uk) = level;
    known.CHECK_TEMPERATURE(uk) = model_temperature();
    known.CHECK_PRESSURE(uk) = model_pressure();
    known.CHECK_PHASE(uk) = as().PHASE_ACT_TO_INIT(uk);
    known.CHECK_FIRST(uk) = t.FIRST;
    known.CHECK_COUNT(uk) = t.COUNT;
    for (int i = t.FIRST; i < t.FIRST + t.COUNT; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        known.CHECK_LAMBDA(ui) = w.lambda(ui);
        known.CHECK_PART(ui) = w.part(ui);
    }
}

}  // namespace

bool stage1_tangent_check_applies() {
    return equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS == 0 || is_true(constrained_search().CHECK_TRIAL_PHASES);
}

bool find_phase_to_offer(int N, int M, int P, const int* LPHASE, const double* XLAGR, int& OFFERED, double& VALUE) {
    CheckWork& w = check_work();
    const ACTIVE_SYSTEM& a = as();
    OFFERED = 0;
    VALUE = 0.0;
    w.phase_number = 0;
    int first = 1;
    for (int k = 1; k <= P; first += a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)), ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int count = a.PHASE_SPECIES_COUNT(uk), kind = a.PHASE_TYPE_CODE(uk), model = a.PHASE_MODEL_NUMBER(uk);
        if (LPHASE[k - 1] != 0 || (kind != 3 && kind != 5) || (model != 4 && model != 5)) continue;
        if (first + count - 1 > N) break;
        int in_play = 0;
        for (int i = first; i < first + count; ++i) {
            w.part(static_cast<std::size_t>(i)) = a.SPECIES_IN_PLAY(static_cast<std::size_t>(i)) != 0 ? 1 : 0;
            in_play += w.part(static_cast<std::size_t>(i));
        }
        if (in_play < 2) continue;
        TangentPhase t;
        t.PHASE = k;
        t.FIRST = first;
        t.COUNT = count;
        t.TAKES_PART = w.part.data();
        if (!tangent_groups(k, model, count, t) || !rows_fit(t, N, M, XLAGR)) continue;
        LEAST_COMPOSITIONS& known = least_compositions();
        // Where the model bounds D above the offer limit at every
        // composition, no search can offer the phase: the bound is what the
        // check proves of it, and it finds no least composition (the one
        // found last, if any, stays the first start of the searches after).
        double least = 1e300, certain = 0.0;
        if (phase_value_bound(k, first, count, w.lambda.data(), w.part.data(), least, CERTAIN_POSITIVE) &&
            least > OFFER_LIMIT) {
            record_check(k, t, 1, least);
            continue;
        }
        // Where it shows D convex, every start ends at its one least value:
        // the first (the even composition) alone finds it.
        int evaluations = 0;
        bool converged = false;
        if (solution_has_one_basin(k, first, count, w.part.data())) {
            for (int i = first; i < first + count; ++i) w.best(static_cast<std::size_t>(i)) = 1.0;
            if (!least_tangent_value(t, N, w.lambda.data(), SEARCH, w.best.data(), least, evaluations, &converged,
                                     &certain))
                return false;
        } else if (!least_tangent_value_of_starts(t, N, w.lambda.data(), SEARCH, nullptr, w.best.data(), least,
                                                  evaluations, &converged, &certain))
            return false;
        known.FOUND(uk) = 1;
        for (int i = first; i < first + count; ++i)
            known.FRACTIONS(static_cast<std::size_t>(i)) = w.best(static_cast<std::size_t>(i));
        // What the search of every start proved, for stage 2's exit at the
        // same temperature (checked_level).
        record_check(k, t, converged && certain > -TangentLimits::NO_LEVEL ? 1 : 0, certain);
        if (!(least < OFFER_LIMIT) || least >= VALUE) continue;
        OFFERED = k;
        VALUE = least;
        w.phase = t;
        w.phase_number = k;
        for (int i = first; i < first + count; ++i)
            w.offered(static_cast<std::size_t>(i)) = w.best(static_cast<std::size_t>(i));
    }
    return true;
}

bool start_with_offered_phase(int N, int M, int P, const int* LPHASE, double* Y, int* IW, int LIW, double* W,
                              int LW) {
    CheckWork& w = check_work();
    const ACTIVE_SYSTEM& a = as();
    if (w.phase_number == 0) return false;
    const TangentPhase& t = w.phase;
    // One formula unit of the offered phase, and what it holds of each row.
    std::vector<double> unit(static_cast<std::size_t>(t.COUNT), 0.0), d(static_cast<std::size_t>(M), 0.0);
    double atoms = 0.0;
    for (int v = 1, g0 = t.FIRST; v <= t.GROUPS; g0 += t.SIZE[v], ++v)
        for (int i = g0; i < g0 + t.SIZE[v]; ++i)
            unit[static_cast<std::size_t>(i - t.FIRST)] = t.SITES[v] * w.offered(static_cast<std::size_t>(i));
    const int nc = std::clamp(a.NUMBER_OF_COMPONENTS, 0, M);
    double scale = 1.0, total = 0.0;
    for (int r = 1; r <= M; ++r) {
        double held = 0.0;
        for (int i = t.FIRST; i < t.FIRST + t.COUNT; ++i)
            held += stoichiometry(i, r) * unit[static_cast<std::size_t>(i - t.FIRST)];
        d[static_cast<std::size_t>(r - 1)] = -held;
        const double amount = a.ROW_AMOUNT(static_cast<std::size_t>(r));
        scale = std::max(scale, std::fabs(amount));
        if (r <= nc) {
            atoms += std::fabs(held);
            total += std::fabs(amount);
        }
    }
    if (!(atoms > 0.0)) return false;
    // The present species give it, least relative to their amounts.
    std::vector<int> donors;
    std::vector<double> amounts, change;
    int first = 1;
    for (int k = 1; k <= P; first += a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)), ++k) {
        if (LPHASE[k - 1] != 1) continue;
        for (int i = first; i < first + a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)) && i <= N; ++i)
            if (a.SPECIES_IN_PLAY(static_cast<std::size_t>(i)) != 0 && Y[i - 1] > 0.0) {
                donors.push_back(i);
                amounts.push_back(Y[i - 1]);
            }
    }
    if (donors.empty() || !least_relative_change(donors, amounts, d, scale, change)) return false;
    double amount = LARGEST_OFFER * total / atoms;
    for (std::size_t c = 0; c < donors.size(); ++c)
        if (change[c] < 0.0) amount = std::min(amount, LARGEST_GIVE * amounts[c] / -change[c]);
    // The largest of the amounts tried whose Gibbs energy lies below the result's.
    int mode = 0;
    double before = 0.0;
    KV_S1FNOPT2(mode, N, Y, before, w.gradient.data(), IW, LIW, W, LW);
    if (mode < 0) return false;
    for (int attempt = 1; attempt <= AMOUNT_TRIES; ++attempt, amount *= 0.25) {
        std::copy(Y, Y + N, w.trial.data());
        for (int i = t.FIRST; i < t.FIRST + t.COUNT; ++i)
            w.trial(static_cast<std::size_t>(i)) += amount * unit[static_cast<std::size_t>(i - t.FIRST)];
        for (std::size_t c = 0; c < donors.size(); ++c)
            w.trial(static_cast<std::size_t>(donors[c])) += amount * change[c];
        double after = 0.0;
        mode = 0;
        KV_S1FNOPT2(mode, N, w.trial.data(), after, w.gradient.data(), IW, LIW, W, LW);
        if (mode < 0) return false;
        if (after < before) {
            std::copy(w.trial.data(), w.trial.data() + N, Y);
            return true;
        }
    }
    return false;
}

}  // namespace kv
