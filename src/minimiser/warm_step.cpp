#include "minimiser/warm_step.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/tangent_plane.h"
#include "models/model_state.h"
#include "platform/environment.h"

namespace kv {

namespace {

WarmStepMode mode_from_environment() {
    const std::optional<std::string> v = environment_variable("KALVOR_WARM_STEP");
    if (!v) return WarmStepMode::ON;
    std::string s = *v;
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return (s == "OFF" || s == "NO" || s == "FALSE" || s == "0") ? WarmStepMode::OFF : WarmStepMode::ON;
}

WarmStepMode& mode() {
    static WarmStepMode m = mode_from_environment();
    return m;
}

const ACTIVE_SYSTEM& as() { return active_system(); }

int species_count() { return std::clamp(as().NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES); }
int phase_count() { return std::clamp(as().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }
int row_count() { return std::clamp(as().NUMBER_OF_ROWS, 0, ACTIVE_SYSTEM::MAX_ROWS); }

template <class From, class To>
void copy_range(const From& from, To& to, int n) {
    std::copy_n(from.data(), n, to.data());
}

/// The copy of save_state_before_trial.
struct TrialSnapshot {
    int nsp = 0, nph = 0, nrow = 0, ncomp = 0, nvar = 0;
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> amount{}, fraction{}, driving{}, gradient{};
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES + ACTIVE_SYSTEM::MAX_ROWS> multipliers{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_VARIABLES> in_play{}, status{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> present{};
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> phase_g{}, least{}, volume{};
    Array1<double, ACTIVE_SYSTEM::MAX_ROWS> found{};
    Array1<double, ACTIVE_SYSTEM::MAX_COMPONENTS> partial{}, activity{};
    double reference_total = 0.0, ph = 0.0, s1scale = 1.0, errabs = 0.0, errrel = 0.0;
    std::int32_t rows = 0, added_rows = 0, components = 0;
    STAGE2_DATA stage2{};
    /// The entry's words and the stage-2 counters of CALCULATION_STATE.
    LOGICAL calc_done = KV_FALSE, prvsol = KV_FALSE, stage1_clean = KV_FALSE, stage2_clean = KV_FALSE;
    std::int32_t last_stage = 0, neval_s2 = 0, nres_s2 = 0;
    std::int32_t s1status = 0, ierr = 0, problem_failed = 0;
    double gas_volume = 0.0;
    double temp_last = 0.0, visc = 0.0, econd = 0.0;
    std::int32_t energy_evaluations = 0, gfail = 0, iphase = 0;
    int entries = 0;
    Array1<std::int32_t, ERROR_STORE::MAX_ENTRIES> codes{}, repeats{};
};

TrialSnapshot& snapshot() {
    static TrialSnapshot s;
    return s;
}

void take_signature(WARM_STEP_STATE::Signature& s) {
    const ACTIVE_SYSTEM& a = as();
    s.NSP = species_count();
    s.NPH = phase_count();
    s.NROW = row_count();
    s.NCOMP = a.NUMBER_OF_COMPONENTS;
    for (int k = 1; k <= s.NPH; ++k) {
        s.PHASE(k) = a.PHASE_ACT_TO_INIT(k);
        s.MODEL(k) = a.PHASE_MODEL_NUMBER(k);
        s.KIND(k) = a.PHASE_TYPE_CODE(k);
        s.IN_PLAY(k) = a.PHASE_IN_PLAY(k);
    }
    for (int i = 1; i <= s.NSP; ++i) {
        s.STATUS(i) = a.SPECIES_STAGE_STATUS(i);
        s.USABLE(i) = a.SPECIES_USABLE(i);
    }
    for (int r = 1; r <= s.NROW; ++r) s.ROW_TYPE(r) = a.ROW_TYPE(r);
}

void copy_signature(const WARM_STEP_STATE::Signature& from, WARM_STEP_STATE::Signature& to) {
    to.NSP = from.NSP;
    to.NPH = from.NPH;
    to.NROW = from.NROW;
    to.NCOMP = from.NCOMP;
    for (auto [f, t] : {std::pair{&from.PHASE, &to.PHASE}, std::pair{&from.MODEL, &to.MODEL},
                        std::pair{&from.KIND, &to.KIND}, std::pair{&from.IN_PLAY, &to.IN_PLAY}})
        copy_range(*f, *t, from.NPH);
    copy_range(from.STATUS, to.STATUS, from.NSP);
    copy_range(from.USABLE, to.USABLE, from.NSP);
    copy_range(from.ROW_TYPE, to.ROW_TYPE, from.NROW);
}

bool same_signature(const WARM_STEP_STATE::Signature& a, const WARM_STEP_STATE::Signature& b) {
    if (a.NSP != b.NSP || a.NPH != b.NPH || a.NROW != b.NROW || a.NCOMP != b.NCOMP) return false;
    const auto same = [](const auto& x, const auto& y, int n) { return std::equal(x.data(), x.data() + n, y.data()); };
    return same(a.PHASE, b.PHASE, a.NPH) && same(a.MODEL, b.MODEL, a.NPH) && same(a.KIND, b.KIND, a.NPH) &&
           same(a.IN_PLAY, b.IN_PLAY, a.NPH) && same(a.STATUS, b.STATUS, a.NSP) && same(a.USABLE, b.USABLE, a.NSP) &&
           same(a.ROW_TYPE, b.ROW_TYPE, a.NROW);
}

/// Whether PREPARED and LAST are the same system, as found by the last
/// comparison: valid until either changes (note_prepared_system,
/// end_warm_step_point, resume_warm_start, reset_warm_step), so that a
/// point compares them once, at its start, and its end reuses the answer.
struct SignatureMemo {
    bool valid = false, same = false;
};
SignatureMemo& signature_memo() {
    static SignatureMemo m;
    return m;
}
bool prepared_same_as_last() {
    SignatureMemo& m = signature_memo();
    if (!m.valid) {
        const WARM_STEP_STATE& w = warm_step_state();
        m.same = same_signature(w.PREPARED, w.LAST);
        m.valid = true;
    }
    return m.same;
}
void signatures_changed() { signature_memo().valid = false; }

/// The length of the used part of a signature as one list.
std::size_t packed_length(std::int32_t nsp, std::int32_t nph, std::int32_t nrow) {
    return static_cast<std::size_t>(4 + 4 * nph + 2 * nsp + nrow);
}

/// LAST's signature as one list (counts, the phase tables, the species
/// tables, the row types), made when a mapper first keeps a result of it
/// or taken from the list a result is resumed from; emptied whenever LAST
/// is set otherwise.
std::vector<std::int32_t>& last_packed() {
    static std::vector<std::int32_t> v;
    return v;
}

void pack_last_signature() {
    const WARM_STEP_STATE::Signature& s = warm_step_state().LAST;
    std::vector<std::int32_t>& v = last_packed();
    const auto nsp = static_cast<std::size_t>(s.NSP), nph = static_cast<std::size_t>(s.NPH);
    v.resize(packed_length(s.NSP, s.NPH, s.NROW));
    std::int32_t* to = v.data();
    const auto put = [&to](const std::int32_t* from, std::size_t n) { to = std::copy_n(from, n, to); };
    const std::int32_t counts[4] = {s.NSP, s.NPH, s.NROW, s.NCOMP};
    put(counts, 4);
    for (const auto* a : {&s.PHASE, &s.MODEL, &s.KIND, &s.IN_PLAY}) put(a->data(), nph);
    for (const auto* a : {&s.STATUS, &s.USABLE}) put(a->data(), nsp);
    put(s.ROW_TYPE.data(), static_cast<std::size_t>(s.NROW));
}

/// A species of the prepared problem that may take part at this point.
bool may_take_part(int i) {
    return i <= species_count() && as().SPECIES_USABLE(i) != 0 && warm_step_state().PREPARED.STATUS(i) > 0;
}

/// The test of both forms: the phases in play that the result leaves out
/// below its plane, counted up to MOST; REQUIRE_VALUES counts a phase left
/// out without a value too. A one-species phase is brought in by stage 2
/// itself when it lies below the plane; its driving value is a cross-check.
int absent_phases_below_the_plane(bool require_values, int most) {
    const ACTIVE_SYSTEM& a = as();
    int below = 0;
    int first = 1;
    for (int k = 1; k <= phase_count() && below < most; first += a.PHASE_SPECIES_COUNT(k), ++k) {
        if (a.PHASE_IN_PLAY(k) == 0 || a.PHASE_PRESENT(k) != 0) continue;
        const int last = first + a.PHASE_SPECIES_COUNT(k) - 1;
        if (a.PHASE_TYPE_CODE(k) == 1) {
            for (int i = first; i <= last; ++i) {
                const double y = i <= species_count() ? a.SPECIES_DRIVING_VALUE(i) : 999.0;
                if (may_take_part(i) && y != 999.0 && y < WARM_DRIVING_LIMIT) {
                    ++below;
                    break;
                }
            }
            continue;
        }
        const double value = a.PHASE_LEAST_DRIVING_VALUE(k);
        if (value != 999.0) {
            if (value < WARM_DRIVING_LIMIT) ++below;
            continue;
        }
        if (!require_values) continue;
        for (int i = first; i <= last; ++i)
            if (may_take_part(i)) {
                ++below;
                break;
            }
    }
    return below;
}
bool absent_phases_above_the_plane(bool require_values) { return absent_phases_below_the_plane(require_values, 1) == 0; }

}  // namespace

namespace {

/// The conditions a result depends on: temperature, pressure and the row amounts.
void current_conditions(Array1<double, WARM_STEP_STATE::MAX_CONDITIONS>& c) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const ACTIVE_SYSTEM& a = as();
    c(1) = cc.CALC_TEMPERATURE;
    c(2) = cc.CALC_PRESSURE;
    const int nrow = row_count();
    for (int r = 1; r <= nrow; ++r) c(2 + r) = a.ROW_AMOUNT(r);
}

/// The step S from the last result's conditions to this point's as a
/// multiple of the step from the point before to the last: 0 when there is
/// no point before, the phases differ, or this point leaves the line
/// through the two (or lies behind the last, or more than two steps on).
double step_along_the_line() {
    const WARM_STEP_STATE& w = warm_step_state();
    if (!is_true(w.BEFORE_KEPT)) return 0.0;
    const WARM_STEP_STATE::Result &last = w.last_result(), &before = w.result_before();
    const int nph = phase_count();
    for (int k = 1; k <= nph; ++k)
        if ((last.PRESENT(k) != 0) != (before.PRESENT(k) != 0)) return 0.0;
    // This point's conditions in the order of current_conditions, read in
    // place (no table of the largest system's size is filled per point).
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const ACTIVE_SYSTEM& a = as();
    const int n = 2 + row_count();
    double d0d0 = 0.0, d0d1 = 0.0, d1d1 = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double now = i == 1 ? cc.CALC_TEMPERATURE : i == 2 ? cc.CALC_PRESSURE : a.ROW_AMOUNT(i - 2);
        const double d0 = last.CONDITIONS(i) - before.CONDITIONS(i), d1 = now - last.CONDITIONS(i);
        d0d0 += d0 * d0;
        d0d1 += d0 * d1;
        d1d1 += d1 * d1;
    }
    if (!(d0d0 > 0.0) || !(d1d1 > 0.0)) return 0.0;
    const double s = d0d1 / d0d0;
    // The part of the new step off the line, relative to the step.
    const double off = d1d1 - s * d0d1;
    if (!(s > 0.0) || s > 2.0 || !(off <= 1e-18 * d1d1)) return 0.0;
    return s;
}

}  // namespace

WarmStepMode warm_step_mode() { return mode(); }
void set_warm_step_mode(WarmStepMode m) { mode() = m; }

bool stage2_model(int model) {
    return (model >= 1 && model <= 5) || model == 11 || model == 12 || model == 13 || model == 14 || model == 18 ||
           model == 19 || model == 20 || model == 22;
}

bool stage2_alone_possible() {
    const EQUILIB_CONSTRAINTS& ec = equilib_constraints();
    if (ec.NO_OF_EQUILIB_CONSTRAINTS != 0 || is_true(ec.IN_CONSTRAINT_EVAL)) return false;
    if (!is_true(UNDEFINED(tolerance_settings().RESIZE_FACTOR)) || is_true(calculation_state().REQUIRED_SUM_ON))
        return false;
    const ACTIVE_SYSTEM& a = as();
    for (int e = 1; e <= phase_count(); ++e)
        if (a.PHASE_IN_PLAY(e) != 0 && (!stage2_model(a.PHASE_MODEL_NUMBER(e)) || a.MISC_COPY_NUMBER(e) != 0))
            return false;
    return true;
}

bool quiet_enough_for_a_warm_trial(int trace) {
    return trace <= 0 && system_definition().DEFAULT_PRINT_LEVEL <= 1;
}

WARM_STEP_STATE& warm_step_state() {
    static WARM_STEP_STATE s;
    return s;
}

void reset_warm_step() {
    WARM_STEP_STATE& w = warm_step_state();
    w.KEPT = KV_FALSE;
    w.BEFORE_KEPT = KV_FALSE;
    w.PREPARED.NSP = w.LAST.NSP = 0;
    w.MIXING.STORED = 0;
    w.TRIALS = w.KEPT_TRIALS = w.FALLEN_BACK = 0;
    signatures_changed();
    last_packed().clear();
}

void note_prepared_system() {
    take_signature(warm_step_state().PREPARED);
    signatures_changed();
}

bool same_system_as_last() { return is_true(warm_step_state().KEPT) && prepared_same_as_last(); }

void end_warm_step_point(bool clean) {
    WARM_STEP_STATE& w = warm_step_state();
    if (!clean || w.PREPARED.NSP != species_count() || w.PREPARED.NSP == 0) {
        w.KEPT = w.BEFORE_KEPT = KV_FALSE;
        return;
    }
    const ACTIVE_SYSTEM& a = as();
    const LEAST_COMPOSITIONS& known = least_compositions();
    const int nsp = w.PREPARED.NSP, nph = phase_count();
    // The last result becomes the one before when this point is of its
    // system. LAST then equals PREPARED already; a point of another system
    // takes its place.
    const bool same = prepared_same_as_last();
    w.BEFORE_KEPT = is_true(w.KEPT) && same ? KV_TRUE : KV_FALSE;
    if (is_true(w.BEFORE_KEPT)) {
        w.LAST_RESULT = 1 - w.LAST_RESULT;
    } else if (!same) {
        copy_signature(w.PREPARED, w.LAST);
        signature_memo() = SignatureMemo{true, true};
        last_packed().clear();
    }
    WARM_STEP_STATE::Result& last = w.last_result();
    current_conditions(last.CONDITIONS);
    copy_range(a.PHASE_PRESENT, last.PRESENT, nph);
    copy_range(a.SPECIES_AMOUNT, last.AMOUNT, nsp);
    copy_range(known.FRACTIONS, w.LEAST_FRACTIONS, nsp);
    copy_range(known.FOUND, w.LEAST_FOUND, nph);
    copy_range(known.PREVIOUS, w.LEAST_PREVIOUS, nsp);
    copy_range(known.PREVIOUS_FOUND, w.LEAST_PREVIOUS_FOUND, nph);
    w.KEPT = KV_TRUE;
}

namespace {

/// POINT's records beside the carried ones (CARRIED_LEVELS::RESTORED), for
/// the phases whose record they are not already.
void resume_levels(const WarmStartPoint& point) {
    CARRIED_LEVELS& c = carried_levels();
    const auto& from = point.levels;
    c.RESTORED.resize(c.BY_PHASE.size());
    for (std::size_t k = 0; k < c.RESTORED.size(); ++k)
        c.RESTORED[k] = k < from.size() && from[k] && from[k]->KEPT && from[k] != c.BY_PHASE[k] ? from[k] : nullptr;
}

}  // namespace

bool keep_warm_start(WarmStartPoint& point) {
    const WARM_STEP_STATE& w = warm_step_state();
    // Emptied, not rebuilt: a point kept again keeps its lists' capacity.
    point.signature.clear();
    point.amount.clear();
    if (!is_true(w.KEPT)) {
        point.levels.clear();
        return false;
    }
    point.levels = carried_levels().BY_PHASE;
    const std::size_t nsp = static_cast<std::size_t>(w.LAST.NSP), nph = static_cast<std::size_t>(w.LAST.NPH);
    const std::vector<std::int32_t>& packed = last_packed();
    if (packed.empty()) pack_last_signature();
    point.signature.resize(packed.size() + nph);
    std::copy_n(w.LEAST_FOUND.data(), nph, std::copy(packed.begin(), packed.end(), point.signature.data()));
    point.amount.resize(2 * nsp);
    std::copy_n(w.last_result().AMOUNT.data(), nsp, point.amount.data());
    std::copy_n(w.LEAST_FRACTIONS.data(), nsp, point.amount.data() + nsp);
    return true;
}

void resume_warm_start(const WarmStartPoint& point) {
    WARM_STEP_STATE& w = warm_step_state();
    w.KEPT = KV_FALSE;
    const std::vector<std::int32_t>& v = point.signature;
    if (v.size() < 4) return;
    const std::int32_t nsp = v[0], nph = v[1], nrow = v[2];
    if (nsp < 0 || nsp > WARM_STEP_STATE::MAX_SPECIES || nph < 0 || nph > WARM_STEP_STATE::MAX_PHASES || nrow < 0 ||
        nrow > WARM_STEP_STATE::MAX_ROWS || v.size() != packed_length(nsp, nph, nrow) + static_cast<std::size_t>(nph) ||
        point.amount.size() != 2 * static_cast<std::size_t>(nsp))
        return;
    // LAST takes the point's signature unless it holds it already.
    std::vector<std::int32_t>& packed = last_packed();
    if (packed.empty()) pack_last_signature();
    const std::size_t length = packed_length(nsp, nph, nrow);
    if (packed.size() != length || !std::equal(packed.begin(), packed.end(), v.begin())) {
        signatures_changed();
        WARM_STEP_STATE::Signature& s = w.LAST;
        s.NSP = nsp;
        s.NPH = nph;
        s.NROW = nrow;
        s.NCOMP = v[3];
        const std::int32_t* at = v.data() + 4;
        const auto take = [&at](std::int32_t* to, std::int32_t n) {
            std::copy_n(at, n, to);
            at += n;
        };
        for (auto* t : {&s.PHASE, &s.MODEL, &s.KIND, &s.IN_PLAY}) take(t->data(), nph);
        for (auto* t : {&s.STATUS, &s.USABLE}) take(t->data(), nsp);
        take(s.ROW_TYPE.data(), nrow);
        packed.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(length));
    }
    std::copy_n(v.data() + length, nph, w.LEAST_FOUND.data());
    std::copy_n(point.amount.data(), nsp, w.last_result().AMOUNT.data());
    std::copy_n(point.amount.data() + nsp, nsp, w.LEAST_FRACTIONS.data());
    // The point before the last is not this one's neighbour: none of the
    // phases of this system has a previous least composition.
    std::fill_n(w.LEAST_PREVIOUS_FOUND.data(), nph, 0);
    w.BEFORE_KEPT = KV_FALSE;
    w.KEPT = KV_TRUE;
    resume_levels(point);
}

namespace {

/// The live state and its copy: KEEP copies the live state into the copy,
/// otherwise the copy back into the live state.
template <class Table, class Kept>
void exchange_range(bool keep, Table& live, Kept& kept, int n) {
    if (keep) copy_range(live, kept, n);
    else copy_range(kept, live, n);
}
template <class T, class U>
void exchange_value(bool keep, T& live, U& kept) {
    if (keep) kept = live;
    else live = kept;
}

/// The state of save_state_before_trial, one way or the other.
void exchange_trial_state(bool keep) {
    TrialSnapshot& s = snapshot();
    ACTIVE_SYSTEM& a = active_system();
    if (keep) {
        s.nsp = std::clamp(a.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
        s.nph = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
        s.nrow = std::clamp(a.NUMBER_OF_ROWS, 0, ACTIVE_SYSTEM::MAX_ROWS);
        s.ncomp = std::clamp(a.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_COMPONENTS);
        // The stage-2 variables: the species and at most five amount variables a phase.
        s.nvar = std::clamp(std::max(a.NUMBER_OF_VARIABLES, s.nsp + 5 * s.nph), 0, ACTIVE_SYSTEM::MAX_VARIABLES);
    }
    exchange_range(keep, a.SPECIES_AMOUNT, s.amount, s.nsp);
    exchange_range(keep, a.SPECIES_MOLE_FRACTION, s.fraction, s.nsp);
    exchange_range(keep, a.SPECIES_DRIVING_VALUE, s.driving, s.nsp);
    exchange_range(keep, a.SPECIES_IN_PLAY, s.in_play, s.nvar);
    exchange_range(keep, a.SPECIES_STAGE_STATUS, s.status, s.nvar);
    exchange_range(keep, a.PHASE_PRESENT, s.present, s.nph);
    exchange_range(keep, a.PHASE_G, s.phase_g, s.nph);
    exchange_range(keep, a.PHASE_LEAST_DRIVING_VALUE, s.least, s.nph);
    exchange_range(keep, a.PHASE_VOLUME_TABLE, s.volume, s.nph);
    exchange_range(keep, a.ROW_AMOUNT_FOUND, s.found, s.nrow);
    exchange_range(keep, a.REFERENCE_PARTIAL_GIBBS, s.partial, s.ncomp);
    exchange_range(keep, a.COMPONENT_ACTIVITY, s.activity, s.ncomp);
    exchange_value(keep, a.REFERENCE_GIBBS_TOTAL, s.reference_total);
    exchange_value(keep, a.PH_RESULT, s.ph);
    exchange_value(keep, a.S1SCALE, s.s1scale);
    exchange_value(keep, a.ERRABS, s.errabs);
    exchange_value(keep, a.ERRREL, s.errrel);
    exchange_value(keep, a.NUMBER_OF_ROWS, s.rows);
    exchange_value(keep, a.ADDED_ROW_COUNT, s.added_rows);
    exchange_value(keep, a.NUMBER_OF_COMPONENTS, s.components);
    STAGE1_DATA& d = stage1_data();
    exchange_range(keep, d.GRADIENT, s.gradient, s.nsp);
    exchange_range(keep, d.XLAGR, s.multipliers, s.nsp + s.nrow);
    exchange_value(keep, stage2_data(), s.stage2);
    CALCULATION_STATE& st = calculation_state();
    exchange_value(keep, st.CALC_DONE, s.calc_done);
    exchange_value(keep, st.PRVSOL, s.prvsol);
    exchange_value(keep, st.STAGE1_CLEAN, s.stage1_clean);
    exchange_value(keep, st.STAGE2_CLEAN, s.stage2_clean);
    exchange_value(keep, st.LAST_STAGE, s.last_stage);
    exchange_value(keep, st.NEVAL_S2, s.neval_s2);
    exchange_value(keep, st.NRES_S2, s.nres_s2);
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    exchange_value(keep, cc.S1STATUS, s.s1status);
    exchange_value(keep, cc.IERR, s.ierr);
    exchange_value(keep, cc.PROBLEM_FAILED, s.problem_failed);
    exchange_value(keep, cc.CALC_GAS_VOLUME, s.gas_volume);
    MODEL_STATE& ms = model_state();
    exchange_value(keep, ms.TEMP_LAST, s.temp_last);
    exchange_value(keep, ms.VISC_RESULT, s.visc);
    exchange_value(keep, ms.ECOND_RESULT, s.econd);
    exchange_value(keep, ms.ENERGY_EVALUATIONS, s.energy_evaluations);
    DATAFILE_STATE& ds = datafile_state();
    exchange_value(keep, ds.GFAIL, s.gfail);
    exchange_value(keep, ds.IPHASE_CUR, s.iphase);
    // The error store: the entries in use, their codes and repeat counts
    // (an entry recorded again only raised its count).
    ERROR_STORE& es = error_store();
    exchange_value(keep, es.ENTRY_COUNT, s.entries);
    exchange_range(keep, es.ENTRY_CODE, s.codes, s.entries);
    exchange_range(keep, es.ENTRY_REPEATS, s.repeats, s.entries);
}

}  // namespace

void save_state_before_trial() { exchange_trial_state(true); }

void restore_state_before_trial() {
    exchange_trial_state(false);
    forget_least_compositions();
}

void start_trial_from_last_result(bool KEEP_AMOUNTS) {
    const WARM_STEP_STATE& w = warm_step_state();
    const WARM_STEP_STATE::Result &last = w.last_result(), &before = w.result_before();
    ACTIVE_SYSTEM& a = active_system();
    LEAST_COMPOSITIONS& known = least_compositions();
    const int nsp = species_count(), nph = phase_count();
    if (!KEEP_AMOUNTS) {
        // Along a step of like points the amounts go on as their logarithms
        // went from the point before to the last: ln n = ln n_last + S (ln
        // n_last - ln n_before), a start one order nearer the new point's
        // solution than the last result; a change of more than a factor e
        // (a species that appears or vanishes) is no line to go on along.
        const double s = step_along_the_line();
        for (int i = 1; i <= nsp; ++i) {
            double n = a.SPECIES_IN_PLAY(i) == 1 ? last.AMOUNT(i) : 0.0;
            if (s > 0.0 && n > 0.0 && before.AMOUNT(i) > 0.0) {
                const double change = s * std::log(n / before.AMOUNT(i));
                if (std::fabs(change) <= 1.0) n *= std::exp(change);
            }
            a.SPECIES_AMOUNT(i) = n;
        }
    }
    copy_range(w.LEAST_FRACTIONS, known.FRACTIONS, nsp);
    copy_range(w.LEAST_FOUND, known.FOUND, nph);
    copy_range(w.LEAST_PREVIOUS, known.PREVIOUS, nsp);
    copy_range(w.LEAST_PREVIOUS_FOUND, known.PREVIOUS_FOUND, nph);
}

bool move_to_lower_present_states() {
    ACTIVE_SYSTEM& a = active_system();
    const PRESENT_LOWER_STATES& lower = present_lower_states();
    bool moved = false;
    for (int k = 1, first = 1; k <= phase_count(); first += a.PHASE_SPECIES_COUNT(k), ++k) {
        TangentPhase groups;
        const int count = a.PHASE_SPECIES_COUNT(k);
        if (lower.BELOW(k) == 0 || a.PHASE_PRESENT(k) == 0 || first + count - 1 > species_count() ||
            !tangent_groups(k, a.PHASE_MODEL_NUMBER(k), count, groups))
            continue;
        for (int g = 1, i = first; g <= groups.GROUPS; i += groups.SIZE[g], ++g) {
            double total = 0.0;
            for (int j = i; j < i + groups.SIZE[g]; ++j) total += a.SPECIES_IN_PLAY(j) == 1 ? a.SPECIES_AMOUNT(j) : 0.0;
            for (int j = i; j < i + groups.SIZE[g]; ++j)
                if (a.SPECIES_IN_PLAY(j) == 1) a.SPECIES_AMOUNT(j) = total * lower.FRACTIONS(j);
        }
        moved = true;
    }
    return moved;
}

bool move_to_disordered_states() {
    ACTIVE_SYSTEM& a = active_system();
    const PRESENT_LOWER_STATES& lower = present_lower_states();
    bool moved = false;
    for (int k = 1; k <= phase_count(); ++k) {
        const int g = lower.PAIR_FIRST(k), h = lower.PAIR_SECOND(k), size = lower.PAIR_SIZE(k);
        if (size < 1 || a.PHASE_PRESENT(k) == 0 || g < 1 || h < 1 || std::max(g, h) + size - 1 > species_count())
            continue;
        for (int j = 0; j < size; ++j) {
            double& x = a.SPECIES_AMOUNT(g + j);
            double& y = a.SPECIES_AMOUNT(h + j);
            if (a.SPECIES_IN_PLAY(g + j) != 1 || a.SPECIES_IN_PLAY(h + j) != 1 || x == y) continue;
            x = y = 0.5 * (x + y);
            moved = true;
        }
    }
    return moved;
}

bool no_phase_below_the_plane() {
    return stage2_data().PRESENT_BELOW == 0 && absent_phases_above_the_plane(true);
}
bool no_absent_phase_known_below_the_plane() { return absent_phases_above_the_plane(false); }

int absent_phases_known_below_the_plane() { return absent_phases_below_the_plane(false, phase_count()); }

}  // namespace kv
