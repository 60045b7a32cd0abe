#include "minimiser/warm_step.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/tangent_plane.h"
#include "models/model_state.h"

namespace kv {

namespace {

WarmStepMode mode_from_environment() {
    const char* v = std::getenv("KALVOR_WARM_STEP");
    if (v == nullptr) return WarmStepMode::ON;
    std::string s(v);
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
int component_count() { return std::clamp(as().NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_COMPONENTS); }
/// The stage-2 variables: the species and at most five amount variables a phase.
int variable_count() {
    return std::clamp(std::max(as().NUMBER_OF_VARIABLES, species_count() + 5 * phase_count()), 0,
                      ACTIVE_SYSTEM::MAX_VARIABLES);
}

template <class Table>
void copy_range(const Table& from, Table& to, int n) {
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

/// The test of both forms: REQUIRE_VALUES fails a phase left out without a value.
bool absent_phases_above_the_plane(bool require_values) {
    const ACTIVE_SYSTEM& a = as();
    int first = 1;
    for (int k = 1; k <= phase_count(); first += a.PHASE_SPECIES_COUNT(k), ++k) {
        if (a.PHASE_IN_PLAY(k) == 0 || a.PHASE_PRESENT(k) != 0 || a.PHASE_TYPE_CODE(k) == 1) continue;
        const double value = a.PHASE_LEAST_DRIVING_VALUE(k);
        if (value != 999.0) {
            if (value < WARM_DRIVING_LIMIT) return false;
            continue;
        }
        if (!require_values) continue;
        bool takes_part = false;
        for (int i = first; i < first + a.PHASE_SPECIES_COUNT(k) && i <= species_count() && !takes_part; ++i)
            takes_part = a.SPECIES_USABLE(i) != 0 && warm_step_state().PREPARED.STATUS(i) > 0;
        if (takes_part) return false;
    }
    return true;
}

}  // namespace

WarmStepMode warm_step_mode() { return mode(); }
void set_warm_step_mode(WarmStepMode m) { mode() = m; }

WARM_STEP_STATE& warm_step_state() {
    static WARM_STEP_STATE s;
    return s;
}

void reset_warm_step() {
    WARM_STEP_STATE& w = warm_step_state();
    w.KEPT = KV_FALSE;
    w.PREPARED.NSP = w.LAST.NSP = 0;
    w.TRIALS = w.KEPT_TRIALS = w.FALLEN_BACK = 0;
}

void note_prepared_system() { take_signature(warm_step_state().PREPARED); }

bool same_system_as_last() {
    const WARM_STEP_STATE& w = warm_step_state();
    return is_true(w.KEPT) && same_signature(w.PREPARED, w.LAST);
}

void end_warm_step_point(bool clean) {
    WARM_STEP_STATE& w = warm_step_state();
    if (!clean || w.PREPARED.NSP != species_count() || w.PREPARED.NSP == 0) {
        w.KEPT = KV_FALSE;
        return;
    }
    const ACTIVE_SYSTEM& a = as();
    const LEAST_COMPOSITIONS& known = least_compositions();
    const int nsp = species_count(), nph = phase_count();
    copy_signature(w.PREPARED, w.LAST);
    copy_range(a.SPECIES_AMOUNT, w.AMOUNT, nsp);
    copy_range(known.FRACTIONS, w.LEAST_FRACTIONS, nsp);
    copy_range(known.FOUND, w.LEAST_FOUND, nph);
    w.KEPT = KV_TRUE;
}

void save_state_before_trial() {
    TrialSnapshot& s = snapshot();
    const ACTIVE_SYSTEM& a = as();
    s.nsp = species_count();
    s.nph = phase_count();
    s.nrow = row_count();
    s.ncomp = component_count();
    s.nvar = variable_count();
    copy_range(a.SPECIES_AMOUNT, s.amount, s.nsp);
    copy_range(a.SPECIES_MOLE_FRACTION, s.fraction, s.nsp);
    copy_range(a.SPECIES_DRIVING_VALUE, s.driving, s.nsp);
    copy_range(a.SPECIES_IN_PLAY, s.in_play, s.nvar);
    copy_range(a.SPECIES_STAGE_STATUS, s.status, s.nvar);
    copy_range(a.PHASE_PRESENT, s.present, s.nph);
    copy_range(a.PHASE_G, s.phase_g, s.nph);
    copy_range(a.PHASE_LEAST_DRIVING_VALUE, s.least, s.nph);
    copy_range(a.PHASE_VOLUME_TABLE, s.volume, s.nph);
    copy_range(a.ROW_AMOUNT_FOUND, s.found, s.nrow);
    copy_range(a.REFERENCE_PARTIAL_GIBBS, s.partial, s.ncomp);
    copy_range(a.COMPONENT_ACTIVITY, s.activity, s.ncomp);
    s.reference_total = a.REFERENCE_GIBBS_TOTAL;
    s.ph = a.PH_RESULT;
    s.s1scale = a.S1SCALE;
    s.errabs = a.ERRABS;
    s.errrel = a.ERRREL;
    s.rows = a.NUMBER_OF_ROWS;
    s.added_rows = a.ADDED_ROW_COUNT;
    s.components = a.NUMBER_OF_COMPONENTS;
    const STAGE1_DATA& d = stage1_data();
    copy_range(d.GRADIENT, s.gradient, s.nsp);
    copy_range(d.XLAGR, s.multipliers, s.nsp + s.nrow);
    s.stage2 = stage2_data();
    const CALCULATION_STATE& st = calculation_state();
    s.calc_done = st.CALC_DONE;
    s.prvsol = st.PRVSOL;
    s.stage1_clean = st.STAGE1_CLEAN;
    s.stage2_clean = st.STAGE2_CLEAN;
    s.last_stage = st.LAST_STAGE;
    s.neval_s2 = st.NEVAL_S2;
    s.nres_s2 = st.NRES_S2;
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    s.s1status = cc.S1STATUS;
    s.ierr = cc.IERR;
    s.problem_failed = cc.PROBLEM_FAILED;
    s.gas_volume = cc.CALC_GAS_VOLUME;
    const MODEL_STATE& ms = model_state();
    s.temp_last = ms.TEMP_LAST;
    s.visc = ms.VISC_RESULT;
    s.econd = ms.ECOND_RESULT;
    s.energy_evaluations = ms.ENERGY_EVALUATIONS;
    s.gfail = datafile_state().GFAIL;
    s.iphase = datafile_state().IPHASE_CUR;
    const ERROR_STORE& es = error_store();
    s.entries = es.ENTRY_COUNT;
    copy_range(es.ENTRY_CODE, s.codes, s.entries);
    copy_range(es.ENTRY_REPEATS, s.repeats, s.entries);
}

void restore_state_before_trial() {
    const TrialSnapshot& s = snapshot();
    ACTIVE_SYSTEM& a = active_system();
    copy_range(s.amount, a.SPECIES_AMOUNT, s.nsp);
    copy_range(s.fraction, a.SPECIES_MOLE_FRACTION, s.nsp);
    copy_range(s.driving, a.SPECIES_DRIVING_VALUE, s.nsp);
    copy_range(s.in_play, a.SPECIES_IN_PLAY, s.nvar);
    copy_range(s.status, a.SPECIES_STAGE_STATUS, s.nvar);
    copy_range(s.present, a.PHASE_PRESENT, s.nph);
    copy_range(s.phase_g, a.PHASE_G, s.nph);
    copy_range(s.least, a.PHASE_LEAST_DRIVING_VALUE, s.nph);
    copy_range(s.volume, a.PHASE_VOLUME_TABLE, s.nph);
    copy_range(s.found, a.ROW_AMOUNT_FOUND, s.nrow);
    copy_range(s.partial, a.REFERENCE_PARTIAL_GIBBS, s.ncomp);
    copy_range(s.activity, a.COMPONENT_ACTIVITY, s.ncomp);
    a.REFERENCE_GIBBS_TOTAL = s.reference_total;
    a.PH_RESULT = s.ph;
    a.S1SCALE = s.s1scale;
    a.ERRABS = s.errabs;
    a.ERRREL = s.errrel;
    a.NUMBER_OF_ROWS = s.rows;
    a.ADDED_ROW_COUNT = s.added_rows;
    a.NUMBER_OF_COMPONENTS = s.components;
    STAGE1_DATA& d = stage1_data();
    copy_range(s.gradient, d.GRADIENT, s.nsp);
    copy_range(s.multipliers, d.XLAGR, s.nsp + s.nrow);
    stage2_data() = s.stage2;
    CALCULATION_STATE& st = calculation_state();
    st.CALC_DONE = s.calc_done;
    st.PRVSOL = s.prvsol;
    st.STAGE1_CLEAN = s.stage1_clean;
    st.STAGE2_CLEAN = s.stage2_clean;
    st.LAST_STAGE = s.last_stage;
    st.NEVAL_S2 = s.neval_s2;
    st.NRES_S2 = s.nres_s2;
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.S1STATUS = s.s1status;
    cc.IERR = s.ierr;
    cc.PROBLEM_FAILED = s.problem_failed;
    cc.CALC_GAS_VOLUME = s.gas_volume;
    MODEL_STATE& ms = model_state();
    ms.TEMP_LAST = s.temp_last;
    ms.VISC_RESULT = s.visc;
    ms.ECOND_RESULT = s.econd;
    ms.ENERGY_EVALUATIONS = s.energy_evaluations;
    datafile_state().GFAIL = s.gfail;
    datafile_state().IPHASE_CUR = s.iphase;
    ERROR_STORE& es = error_store();
    es.ENTRY_COUNT = s.entries;
    copy_range(s.codes, es.ENTRY_CODE, s.entries);
    copy_range(s.repeats, es.ENTRY_REPEATS, s.entries);
    forget_least_compositions();
}

void start_trial_from_last_result(bool KEEP_AMOUNTS) {
    const WARM_STEP_STATE& w = warm_step_state();
    ACTIVE_SYSTEM& a = active_system();
    LEAST_COMPOSITIONS& known = least_compositions();
    const int nsp = species_count(), nph = phase_count();
    if (!KEEP_AMOUNTS)
        for (int i = 1; i <= nsp; ++i) a.SPECIES_AMOUNT(i) = a.SPECIES_IN_PLAY(i) == 1 ? w.AMOUNT(i) : 0.0;
    copy_range(w.LEAST_FRACTIONS, known.FRACTIONS, nsp);
    copy_range(w.LEAST_FOUND, known.FOUND, nph);
}

bool no_absent_phase_below_the_plane() { return absent_phases_above_the_plane(true); }
bool no_absent_phase_known_below_the_plane() { return absent_phases_above_the_plane(false); }

}  // namespace kv
