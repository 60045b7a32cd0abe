#include "mapping/binary/gap_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/binary/binary_run.h"
#include "mapping/binary/phase_changes.h"
#include "minimiser/stage1_tangent_check.h"
#include "minimiser/tangent_plane.h"
#include "models/model_state.h"
#include "models/phase_value_bound.h"

namespace kv {

namespace {

/// The search of one start: as stage 1's, stopped at the first composition
/// below the offer limit or once its value is certain to stay above it.
constexpr TangentLimits GAP_SEARCH{60, 1e-7, OFFER_LIMIT, 5, nullptr, 0.0, CERTAIN_POSITIVE};
/// A start leans on its end member by this share of each other fraction.
constexpr double START_SHARE = 1e-2;
/// The second composition lies at least this far from the phase's own.
constexpr double OTHER_COMPOSITION = 1e-2;
/// A phase is checked again once its own state has moved this far from
/// the state of its last check: its fractions by this much, or the
/// temperature by this many K. The plane of a present phase is tangent to
/// it at its own composition, so the check's outcome depends on the
/// phase's temperature and composition only; a gap can open between two
/// checks only where these move.
constexpr double RECHECK_FRACTION = 1e-2;
constexpr double RECHECK_TEMPERATURE = 10.0;
/// Phase kinds of the solutions the test serves.
constexpr int SOLUTION_KIND = 3;
constexpr int SOLUTION_KIND_SPECIES = 5;

struct GapWork {
    std::vector<double> lambda, start, own;
    std::vector<std::int32_t> part;
};

/// The potentials (units of R T) the component rows give the species of
/// phase K (species FIRST .. FIRST + COUNT - 1) into W.LAMBDA; false when
/// another row touches the phase or a potential is undefined.
bool species_potentials(int first, int count, GapWork& w) {
    const ACTIVE_SYSTEM& as = active_system();
    const double rt = GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE;
    if (!(rt > 0.0)) return false;
    const int nc = std::clamp(as.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_COMPONENTS);
    const int rows = std::clamp(as.NUMBER_OF_ROWS, 0, ACTIVE_SYSTEM::MAX_ROWS);
    for (int i = first; i < first + count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        for (int r = nc + 1; r <= rows; ++r)
            if (as.STOICHIOMETRY(ui, static_cast<std::size_t>(r)) != 0.0) return false;
        double lambda = 0.0;
        for (int r = 1; r <= nc; ++r) {
            const double a = as.STOICHIOMETRY(ui, static_cast<std::size_t>(r));
            if (a == 0.0) continue;
            const auto ur = static_cast<std::size_t>(r);
            const double mu = as.REFERENCE_PARTIAL_GIBBS(ur);
            if (is_true(UNDEFINED(mu))) return false;
            const double gref = r <= reference_count() ? reference_list().REF_G(ur) : 0.0;
            lambda += a * (mu + gref) / rt;
        }
        w.lambda[static_cast<std::size_t>(i - 1)] = lambda;
    }
    return true;
}

/// The own fractions of present phase K (by species of the phase, those in
/// play and usable) into OWN; false when it holds nothing.
bool own_fractions(int k, std::vector<double>& own) {
    const ACTIVE_SYSTEM& as = active_system();
    const int count = as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
    int first = 1;
    for (int p = 1; p < k; ++p) first += as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p));
    own.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    if (count < 1 || first + count - 1 > std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES)) return false;
    double total = 0.0;
    for (int i = first; i < first + count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (as.SPECIES_IN_PLAY(ui) == 0 || as.SPECIES_USABLE(ui) == 0) continue;
        own[static_cast<std::size_t>(i - first)] = std::max(as.SPECIES_AMOUNT(ui), 0.0);
        total += own[static_cast<std::size_t>(i - first)];
    }
    if (!(total > 0.0)) return false;
    for (double& y : own) y /= total;
    return true;
}

/// False when phase NAME was last checked at a state within the recheck
/// distances of (T, OWN); else the state is kept as the phase's last check.
bool state_moved(BINARY_RUN& r, const std::string& name, double t, const std::vector<double>& own) {
    auto at = std::find_if(r.GAP_CHECKED.begin(), r.GAP_CHECKED.end(),
                           [&](const BINARY_RUN::GapChecked& c) { return c.NAME == name; });
    if (at != r.GAP_CHECKED.end() && at->FRACTIONS.size() == own.size() && std::fabs(at->T - t) < RECHECK_TEMPERATURE) {
        double moved = 0.0;
        for (std::size_t i = 0; i < own.size(); ++i) moved = std::max(moved, std::fabs(own[i] - at->FRACTIONS[i]));
        if (moved < RECHECK_FRACTION) return false;
    }
    if (at == r.GAP_CHECKED.end()) at = r.GAP_CHECKED.insert(r.GAP_CHECKED.end(), {name, t, {}});
    at->T = t;
    at->FRACTIONS = own;
    return true;
}

/// True when phase K, present, lies below its tangent plane at a second
/// composition.
bool undercut_elsewhere(int k, GapWork& w) {
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(k);
    const int kind = as.PHASE_TYPE_CODE(uk), count = as.PHASE_SPECIES_COUNT(uk);
    if ((kind != SOLUTION_KIND && kind != SOLUTION_KIND_SPECIES) || count < 2) return false;
    int first = 1;
    for (int p = 1; p < k; ++p) first += as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p));
    TangentPhase t;
    t.PHASE = k;
    t.FIRST = first;
    t.COUNT = count;
    if (!tangent_groups(k, as.PHASE_MODEL_NUMBER(uk), count, t) || t.GROUPS != 1) return false;
    const int nsp = std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    if (first + count - 1 > nsp) return false;
    w.lambda.assign(static_cast<std::size_t>(nsp), 0.0);
    w.part.assign(static_cast<std::size_t>(nsp), 0);
    w.own.assign(static_cast<std::size_t>(nsp), 0.0);
    double total = 0.0;
    int in_play = 0;
    for (int i = first; i < first + count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (as.SPECIES_IN_PLAY(ui) == 0 || as.SPECIES_USABLE(ui) == 0) continue;
        w.part[ui - 1] = 1;
        ++in_play;
        total += std::max(as.SPECIES_AMOUNT(ui), 0.0);
    }
    if (in_play < 2 || !(total > 0.0)) return false;
    // A phase whose D is strictly convex over its compositions has one
    // least value, at the composition where the plane touches it (its own):
    // no second composition can lie below the plane.
    if (solution_has_one_basin(k, first, count, w.part.data())) return false;
    if (!species_potentials(first, count, w)) return false;
    for (int i = first; i < first + count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (w.part[ui - 1] != 0) w.own[ui - 1] = std::max(as.SPECIES_AMOUNT(ui), 0.0) / total;
    }
    t.TAKES_PART = w.part.data();
    for (int end = first; end < first + count; ++end) {
        if (w.part[static_cast<std::size_t>(end - 1)] == 0) continue;
        w.start.assign(static_cast<std::size_t>(nsp), 0.0);
        for (int i = first; i < first + count; ++i)
            if (w.part[static_cast<std::size_t>(i - 1)] != 0) w.start[static_cast<std::size_t>(i - 1)] = i == end ? 1.0 : START_SHARE;
        double value = 0.0;
        int evaluations = 0;
        if (!least_tangent_value(t, nsp, w.lambda.data(), GAP_SEARCH, w.start.data(), value, evaluations)) {
            datafile_state().GFAIL = 0;
            return false;
        }
        if (value >= OFFER_LIMIT) continue;
        double away = 0.0;
        for (int i = first; i < first + count; ++i) {
            const auto j = static_cast<std::size_t>(i - 1);
            if (w.part[j] != 0) away = std::max(away, std::fabs(w.start[j] - w.own[j]));
        }
        if (away >= OTHER_COMPOSITION) return true;
    }
    return false;
}

}  // namespace

void note_unclassified_gaps() {
    BINARY_RUN& r = binary_run();
    const ACTIVE_SYSTEM& as = active_system();
    const int phases = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    const double t = calculation_conditions().CALC_TEMPERATURE;
    GapWork w;
    std::vector<double> own;
    for (int k = 1; k <= phases; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (as.PHASE_PRESENT(uk) == 0 || other_composition_set(k) != k) continue;
        const std::string name = as.PHASE_NAME(uk).trimmed_str();
        if (std::find(r.GAP_WARNED.begin(), r.GAP_WARNED.end(), name) != r.GAP_WARNED.end()) continue;
        if (!own_fractions(k, own) || !state_moved(r, name, t, own)) continue;
        if (!undercut_elsewhere(k, w)) continue;
        r.GAP_WARNED.push_back(name);
        SET_WARNING(UNCLASSIFIED_GAP_WARNING, " " + name + " lowers G at a second composition; classify its gap with "
                                                  "Classify Miscibility(" + name + ") 1");
    }
}

}  // namespace kv
