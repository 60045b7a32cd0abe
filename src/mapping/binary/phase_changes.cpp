#include "mapping/binary/phase_changes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/search_classes.h"

namespace kv {

namespace {

/// Compound compositions closer than this to a trial are stepped over.
constexpr double COMPOUND_DISTANCE = 0.001;
/// The bracket is closed when its two sides lie this close (K).
constexpr float BRACKET_WIDTH = 0.01f;
/// Halvings of the step after the first trial.
constexpr int MAX_HALVINGS = 10;
/// A gap phase whose composition moved this far in one step (and more than
/// half of the tie line) stands on the gap's other side.
constexpr float SET_SWITCH_JUMP = 0.05f;

/// Exchanges XT's entries unless they lie in the order of the reference R.
void align(CompositionPair& xt, const CompositionPair& r) {
    if ((r(1) < r(2) && xt(2) < xt(1)) || (r(1) > r(2) && xt(1) < xt(2))) std::swap(xt(1), xt(2));
}

bool one_phase_gap(const PairNames& names, const FText<80>& first) { return names(1) == names(2) && names(1) == first; }

/// The phase has two or more composition sets among the active phases.
bool has_second_set(std::int32_t phase) { return other_composition_set(phase) != phase; }

}  // namespace

std::int32_t other_composition_set(std::int32_t PHASE) {
    // Names of one width are blank-padded alike: equal names, equal bytes.
    const FText<80> name = ACT_PHASE_NAME(PHASE);
    for (int k = 1, n = ACT_NO_OF_PHASES(); k <= n; ++k)
        if (k != PHASE && ACT_PHASE_NAME(k).view() == name.view()) return k;
    return PHASE;
}

std::int32_t switched_composition_set(const PhasePair& PN, const CompositionPair& XN, const PhasePair& PB,
                                      const CompositionPair& XB) {
    const PairNames n = pair_names(PN), b = pair_names(PB);
    if (!(n(1) == b(1)) || !(n(2) == b(2)) || n(1) == n(2)) return 0;
    const float limit = std::max(SET_SWITCH_JUMP, 0.5f * std::abs(XB(1) - XB(2)));
    for (std::size_t k = 1; k <= 2; ++k)
        if (has_second_set(PN(k)) && std::abs(XN(k) - XB(k)) > limit) return static_cast<std::int32_t>(k);
    return 0;
}

PairNames pair_names(const PhasePair& pair) {
    PairNames names;
    names(1) = ACT_PHASE_NAME(pair(1));
    names(2) = ACT_PHASE_NAME(pair(2));
    return names;
}

void PMATCH(const PhasePair& NEW_PAIR, const PhasePair& REF_PAIR, const PairNames& REF_NAMES, std::int32_t& CODE,
            std::int32_t& SIDE, const CompositionPair& NEW_X, const CompositionPair& REF_X) {
    const PairNames names = pair_names(NEW_PAIR);
    const FText<80>&a = names(1), &b = names(2), &n1 = REF_NAMES(1), &n2 = REF_NAMES(2);
    const int q1 = REF_PAIR(1), q2 = REF_PAIR(2);
    if ((q1 < q2 && a == n1 && b == n2) || (q1 > q2 && a == n2 && b == n1)) {
        CODE = 0;
        return;
    }
    if (a == n1 && !(b == n2)) CODE = 2, SIDE = 2;
    else if (a == n2 && !(b == n1)) CODE = 2, SIDE = 1;
    else if (b == n1 && !(a == n2)) CODE = 1, SIDE = 2;
    else if (b == n2 && !(a == n1)) CODE = 1, SIDE = 1;
    else {
        CODE = -1;
        return;
    }
    // Two sets of one phase: the set on the side where the surviving phase
    // lay before is its continuation.
    const int m = CODE, l = 3 - CODE, w = SIDE, k = 3 - SIDE;
    const bool reversed = (NEW_X(m) > NEW_X(l) && REF_X(k) > REF_X(w)) || (NEW_X(l) > NEW_X(m) && REF_X(w) > REF_X(k));
    if (!reversed) return;
    if (a == b)
        CODE = 3 - CODE;
    else if (n1 == n2)
        SIDE = 3 - SIDE;
}

bool DISTEP(const CompositionPair& XL, const CompositionPair& XE, float TL, float TE, float H, float& X, float& T) {
    // One unit of composition counts as the width of the range, whichever
    // way the range was given.
    const double ts = TEMPERATURE_RANGE_START();
    const double width = std::abs(TEMPERATURE_RANGE_END() - ts);
    if (width == 0.0) return false;
    const float a = (XL(1) + XL(2)) * 0.5f, e = (XE(1) + XE(2)) * 0.5f;
    const auto b = static_cast<float>((TL - ts) / width), o = static_cast<float>((TE - ts) / width);
    const auto s = static_cast<float>(H / width);
    const float dist = std::sqrt((e - a) * (e - a) + (o - b) * (o - b));
    if (dist == 0.0f) return false;
    const float lambda = s / (dist + s);
    X = (a - lambda * e) / (1.0f - lambda);
    const float t = (b - lambda * o) / (1.0f - lambda);
    T = static_cast<float>(ts + width * t);
    return true;
}

void XMISC(const CompositionPair& XA, const CompositionPair& XB, CompositionPair& XT, const PairNames& NAMES_A,
           const PairNames& NAMES_B, const PairNames& TARGET_NAMES) {
    if (!(TARGET_NAMES(1) == TARGET_NAMES(2))) return;
    if (one_phase_gap(NAMES_B, TARGET_NAMES(1)))
        align(XT, XB);
    else if (one_phase_gap(NAMES_A, TARGET_NAMES(1)))
        align(XT, XA);
}

void PHTRAN(const CompositionPair& XA, const PhasePair& PA, float TA, const CompositionPair& XB,
            const CompositionPair& XP, const PhasePair& PB, float TB, float TP, float& TB_SIDE, float& TA_SIDE,
            std::int32_t D, CompositionPair& XB_SIDE, CompositionPair& XA_SIDE, bool ALONG, float S,
            const CompoundCompositions& COMPOUNDS, std::int32_t N, std::int32_t& FAILURE) {
    XB_SIDE = XB;
    TB_SIDE = TB;
    XA_SIDE = XA;
    TA_SIDE = TA;
    FAILURE = 0;
    const PairNames names_a = pair_names(PA), names_b = pair_names(PB);
    PairNames side_a = names_a, side_b = names_b;
    // A's pair named as B's: the trials are told apart by the gap phase's side.
    const std::int32_t switched = switched_composition_set(PA, XA, PB, XB);
    const SavedSearchSettings saved;
    keep_only_phases_named({names_a(1), names_a(2), names_b(1), names_b(2)});
    prune_components();

    // The first trial halfway to A; coincident points leave only the
    // temperature form, at the composition the amounts hold.
    float h = S * 0.5f, x = 0.0f, t = 0.0f;
    const bool along = ALONG && DISTEP(XB, XP, TB, TP, h, x, t);
    if (along)
        set_point_amounts(x);
    else {
        t = TB + (static_cast<float>(D) * 0.5f) * S;
        x = static_cast<float>(COMPONENT_AMOUNT(2));
    }
    clear_start_point_switches();
    for (int k = 1;; ++k) {
        for (int i = 1; i <= N; ++i) {
            if (std::abs(x - COMPOUNDS(static_cast<std::size_t>(i))) < COMPOUND_DISTANCE) {
                x += std::abs(XB(1) - XB(2)) / 10.0f;
                set_point_amounts(x);
            }
        }
        SET_TEMPERATURE(t);
        std::int32_t found = 0;
        PointPhases phases;
        PointCompositions compositions;
        BMCALC(found, phases, compositions);
        if (point_failed()) return;
        if (found != 2) {
            FAILURE = 1;
            return;
        }
        PhasePair trial;
        CompositionPair xt;
        for (std::size_t j = 1; j <= 2; ++j) trial(j) = phases(j), xt(j) = compositions(j);
        std::int32_t code = 0, side = 0;
        PMATCH(trial, PB, names_b, code, side, xt, XB);
        bool b_side = code == 0;
        if (b_side && switched != 0) {
            const auto k = static_cast<std::size_t>(switched);
            b_side = std::abs(xt(k) - XB(k)) <= std::abs(xt(k) - XA(k));
        }
        (b_side ? TB_SIDE : TA_SIDE) = t;
        (b_side ? XB_SIDE : XA_SIDE) = xt;
        (b_side ? side_b : side_a) = pair_names(trial);
        if (std::abs(TB_SIDE - TA_SIDE) < BRACKET_WIDTH || k > MAX_HALVINGS) break;
        // Half as far again, towards the other side.
        const float half = std::ldexp(S, -(k + 1));
        if (along) {
            h += b_side ? half : -half;
            DISTEP(XB, XP, TB, TP, h, x, t);
            set_point_amounts(x);
        } else {
            t += static_cast<float>(D) * (b_side ? half : -half);
        }
        clear_start_point_switches();
    }
    XMISC(XA, XB, XB_SIDE, names_a, names_b, side_b);
    XMISC(XA, XB, XA_SIDE, names_a, names_b, side_a);
}

}  // namespace kv
