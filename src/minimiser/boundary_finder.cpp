#include "minimiser/boundary_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_entry.h"
#include "minimiser/stage2.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_state.h"

namespace kv {

BOUNDARY_FINDER_STATE& boundary_finder_state() {
    static BOUNDARY_FINDER_STATE state;
    return state;
}

void reset_boundary_finder_state() { boundary_finder_state() = BOUNDARY_FINDER_STATE{}; }

namespace {

constexpr double SLACK = 1e-7;       // added to STEP in every convergence test
constexpr double END_SLACK = 1e-5;   // subtracted near the range end
constexpr double NO_ESTIMATE = 1e6;  // bound when no phase gives an estimate
constexpr double NO_CANDIDATE = -1000.0;
constexpr int BUDGET = 1000;

bool defined(double x) { return !is_true(UNDEFINED(x)); }
bool usable(int status) { return status == 0 || status == 6; }
int output_level() { return stage1_data().TRACE_LEVEL; }
bool mass_based() { return defined(system_definition().COMPONENT_MASS[0]); }

// A trial whose result the search may not go on from: failure codes 1 and 2.
bool search_stops() {
    const int s = calculation_conditions().S1STATUS;
    return s == 1 || s == 2;
}

// The trace goes to the finder's output units (the calculation's own by default).
void results_line(const std::string& line) {
    const int unit = boundary_finder_state().OUTPUT_RESULTS_UNIT;
    if (unit == 0) return calculation_listing_line(line);
    if (unit > 0) unit_write_line(unit, line);
}
void screen_line(const std::string& line) {
    const int unit = boundary_finder_state().OUTPUT_SCREEN_UNIT;
    if (unit == 0) return calculation_screen_line(line);
    if (unit > 0 && is_true(command_state().SCREEN_OUTPUT_ON)) unit_write_line(unit, line);
}
void both_lines(const std::string& line) {
    results_line(line);
    screen_line(line);
}

void write_lines(const std::vector<std::string>& lines, bool results, bool screen) {
    if (results)
        for (const std::string& l : lines) results_line(l);
    if (screen)
        for (const std::string& l : lines) screen_line(l);
}

// Types 3 and 4: the pressure (or its logarithm) at coordinate SSS.
double pressure_value(double sss, double ttt1, double ttt2) { return ttt2 + (ttt1 - ttt2) * (sss - 1000.0) / 1000.0; }

// Type 1: the composition of component C at line position X.
double line_composition(int c, double x) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    return (1.0 - x) * GROUP_COMPOSITION(cc.START_GROUP, c) + x * GROUP_COMPOSITION(cc.END_GROUP, c);
}

// Type 1: component C's amount (mol) from a group value (a mass when
// compositions are mass-based).
double amount_from_group_value(int c, double value) {
    if (!mass_based()) return value;
    return value / system_definition().COMPONENT_MOLAR_MASS(c);
}

// The presence flags of the active phases, as one record of the store:
// the count and the phase numbers. False when more than fit in a record.
bool write_set(PHASE_SETS& sets, int k, const std::vector<std::int32_t>& pattern) {
    int n = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (pattern[i] == 0) continue;
        if (n + 1 >= PHASE_SET_RECORD) {
            sets(1, k) = 0;
            return false;
        }
        ++n;
        sets(1 + n, k) = static_cast<std::int32_t>(i);
    }
    sets(1, k) = n;
    return true;
}

// The trial line: the value, " Phase pattern" and the presence flags in rows of 30.
std::vector<std::string> trial_lines(int inqstp, double sss, double ttt1, double ttt2, bool first,
                                     const std::vector<std::int32_t>& flags) {
    std::string format;
    RecordItems items;
    switch (inqstp) {
        case 2:
            format = first ? "(' Trial temperature = ',F8.2,/,1X,' Phase pattern'" : "(' Trial temperature = ',F12.6,/,1X,' Phase pattern'";
            items.emplace_back(sss);
            break;
        case 3:
            format = "(' Trial pressure = ',1P,E22.14,/,1X,' Phase pattern'";
            items.emplace_back(pressure_value(sss, ttt1, ttt2));
            break;
        case 4:
            format = "(' Trial log(pressure) = ',1P,E22.14,/,1X,' Phase pattern'";
            items.emplace_back(pressure_value(sss, ttt1, ttt2));
            break;
        default:
            format = mass_based() ? "(' Trial mass fraction = ',F11.5,' Phase pattern'"
                                  : "(' Trial mole fraction = ',F11.5,/,1X,' Phase pattern'";
            items.emplace_back((2000.0 - sss) / 1000.0);
            break;
    }
    const int np = static_cast<int>(flags.size()) - 1;
    // Type 3 writes its first row after the heading on the same line.
    const bool same_line = inqstp == 3;
    for (int row = 0; row * 30 < std::max(np, 1); ++row) format += (row == 0 && same_line) ? ",30I2" : ",/,1X,30I2";
    format += ")";
    for (int i = 1; i <= np; ++i) items.emplace_back(static_cast<int>(flags[static_cast<std::size_t>(i)]));
    return write_record_lines(format, items);
}

}  // namespace

// ---------------------------------------------------------------- SHELL1

void SHELL1() {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.CALC_PRESSURE = cc.PRESSURE_LIST(1);
    cc.CALC_GAS_VOLUME = cc.GAS_VOLUME_LIST(1);
    cc.PRESSURE_VOLUME_SWITCH = defined(cc.CALC_GAS_VOLUME) ? KV_FALSE : KV_TRUE;
    if (defined(tolerance_settings().RESIZE_FACTOR)) ACTIVATE_SYSTEM_RESIZE();
    prepare_problem();
    // The species a warm trial's test lets take part are this preparation's.
    if (calculation_conditions().IERR == 0) note_prepared_system();
}

// ---------------------------------------------------------------- SHELL2

namespace {

void report_trial(int inqstp, double sss) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const ACTIVE_SYSTEM& as = active_system();
    const int level = output_level();
    auto amounts = [&] {
        RecordItems a;
        for (int r = 1; r <= as.NUMBER_OF_COMPONENTS; ++r) a.emplace_back(as.ROW_AMOUNT(r));
        return write_list(a);
    };
    if (usable(cc.S1STATUS)) {
        if (level < 1) return;
        results_line(" OK in transition");
        results_line(write_list({" Temperature = ", cc.CALC_TEMPERATURE}));
        results_line(write_list({" Pressure", cc.CALC_PRESSURE}));
        results_line(write_list({" Volume", cc.CALC_GAS_VOLUME}));
        if (inqstp == BOUNDARY_SEARCH_COMPOSITION) results_line(write_list({"SSS,TTT", (2000.0 - sss) / 1000.0, sss}));
        results_line(" Component mole amounts");
        results_line(amounts());
        results_line(" Phase index");
        RecordItems flags;
        for (int e = 1; e <= as.NUMBER_OF_PHASES; ++e) flags.emplace_back(static_cast<int>(as.PHASE_PRESENT(e)));
        results_line(write_list(flags));
    } else if (level >= -2) {
        results_line(" Failed in transition");
        results_line(write_list({" Pressure", cc.CALC_PRESSURE}));
        results_line(write_list({" Volume", cc.CALC_GAS_VOLUME}));
        if (inqstp == BOUNDARY_SEARCH_COMPOSITION) results_line(write_list({"SSS,TTT", (2000.0 - sss) / 1000.0, sss}));
        results_line(" Component mole amounts");
        results_line(amounts());
    }
}

// Steps 9 and 10: indicators, present phases and their fractions.
void fill_indicators(bool store, double* indicators, int c) {
    const ACTIVE_SYSTEM& as = active_system();
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    const int np = std::min(as.NUMBER_OF_PHASES, BOUNDARY_FINDER_STATE::MAX_PHASES);
    const int nc = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
    const bool by_mass = mass_based();
    const bool keep = store && c >= 1 && c <= BOUNDARY_FINDER_STATE::MAX_FIELDS;
    f.PRESENT_PHASE_COUNT = 0;
    int first = 1;
    for (int i = 1; i <= np; ++i) {
        const int ns = as.PHASE_SPECIES_COUNT(i);
        double& ind = f.PHASE_INDICATOR(i);
        if (as.PHASE_IN_PLAY(i) == 0) {
            ind = 0.0;
        } else if (as.PHASE_PRESENT(i) != 0 && f.PRESENT_PHASE_COUNT < BOUNDARY_FINDER_STATE::MAX_PRESENT) {
            const int k = ++f.PRESENT_PHASE_COUNT;
            f.PRESENT_PHASE_LIST(k) = i;
            double total = 0.0, mass = 0.0;
            for (int j = 1; j <= nc; ++j) {
                double amount = 0.0;
                for (int s = first; s < first + ns; ++s) amount += as.SPECIES_AMOUNT(s) * as.STOICHIOMETRY(s, j);
                f.PHASE_FRACTIONS(k, j) = amount;
                total += amount;
                mass += as.COMPONENT_MOLAR_MASS(j) * amount;
            }
            ind = mass + 1.0;
            f.PHASE_FRACTIONS(k, nc + 1) = mass;
            for (int j = 1; j <= nc; ++j) {
                double& x = f.PHASE_FRACTIONS(k, j);
                const double divisor = by_mass ? mass : total;
                if (divisor == 0.0) SET_TO_UNDEFINED(x);
                else x = by_mass ? as.COMPONENT_MOLAR_MASS(j) * x / mass : x / total;
            }
            if (keep)
                for (int j = 1; j <= nc + 1; ++j) f.BOUNDARY_PHASE_FRACTIONS(k, j, c) = f.PHASE_FRACTIONS(k, j);
        } else if (as.PHASE_PRESENT(i) != 0) {
            // Beyond the 50 phases whose fractions are kept: the indicator only.
            double mass = 0.0;
            for (int j = 1; j <= nc; ++j)
                for (int s = first; s < first + ns; ++s)
                    mass += as.COMPONENT_MOLAR_MASS(j) * as.SPECIES_AMOUNT(s) * as.STOICHIOMETRY(s, j);
            ind = mass + 1.0;
        } else if (as.PHASE_TYPE_CODE(i) == 1 || ns == 1) {
            NOTACT(i, first, ns, ind);
        } else {
            // An absent solution phase gives no indicator: stage 1 leaves it
            // none, stage 2's exit its least driving value, and a trial's
            // estimates must not depend on which stage ended it.
            ind = 0.0;
        }
        indicators[i] = ind;
        first += ns;
    }
    if (output_level() >= 2) {
        for (int i = 1; i <= np; ++i) {
            const std::string name = as.PHASE_NAME(i).str().substr(0, 20);
            const double ind = f.PHASE_INDICATOR(i);
            const std::string line = ind > 1.0 ? write_record("('       Total phase mass ',A20,1P,E14.6)", {name, ind - 1.0})
                                               : write_record("('       Notional activity  ',A20,1P,E14.6)", {name, ind});
            both_lines(line);
        }
    }
}

}  // namespace

namespace {

int species_count() { return std::clamp(active_system().NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES); }
int phase_count() { return std::clamp(active_system().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }

// The results of this search's trials that a trial's stage 2 may start
// from: the last usable trial's first, then the latest of each other phase
// set (a few), as presence flags and species amounts, with the least
// compositions known at its end (by species, and their flags by phase).
struct TrialResult {
    std::vector<std::int32_t> present;
    std::vector<double> amount;
    std::vector<double> least;
    std::vector<std::int32_t> found;
};
struct TrialResults {
    static constexpr std::size_t KEPT_SETS = 4;
    std::vector<TrialResult> list;
    // What they were calculated for: the temperature, the pressure and the
    // phases of the active system (a search along the next edge of a
    // section starts where the last one ended).
    double temperature = 0.0, pressure = 0.0;
    std::vector<std::int32_t> phases;
};

// The active system's phases, as loaded.
std::vector<std::int32_t> active_phases() {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<std::int32_t> phases(static_cast<std::size_t>(phase_count()) + 1, 0);
    for (int k = 1; k <= phase_count(); ++k) phases[static_cast<std::size_t>(k)] = as.PHASE_ACT_TO_INIT(k);
    return phases;
}
TrialResults& trial_results() {
    static TrialResults r;
    return r;
}

// The active system's result into T: its phases' presence and its species amounts.
void record_result(TrialResult& t) {
    const ACTIVE_SYSTEM& as = active_system();
    t.present.assign(static_cast<std::size_t>(phase_count()) + 1, 0);
    for (int k = 1; k <= phase_count(); ++k) t.present[static_cast<std::size_t>(k)] = as.PHASE_PRESENT(k) != 0 ? 1 : 0;
    t.amount.resize(static_cast<std::size_t>(species_count()) + 1);
    for (int i = 1; i <= species_count(); ++i) t.amount[static_cast<std::size_t>(i)] = as.SPECIES_AMOUNT(i);
    const LEAST_COMPOSITIONS& known = least_compositions();
    t.found.assign(static_cast<std::size_t>(phase_count()) + 1, 0);
    t.least.assign(static_cast<std::size_t>(species_count()) + 1, 0.0);
    for (int k = 1; k <= phase_count(); ++k) t.found[static_cast<std::size_t>(k)] = known.FOUND(k);
    for (int i = 1; i <= species_count(); ++i) t.least[static_cast<std::size_t>(i)] = known.FRACTIONS(i);
}

// The least compositions of FROM's absent phases start the exit's searches
// of a trial from it, where this point knows none of its own (the
// preparation forgot them; after this point's stage 1, its check's stand):
// the searches are those of the calculation entry's warm trial, which
// starts from the last point's.
void take_least_compositions(const TrialResult& from) {
    const ACTIVE_SYSTEM& as = active_system();
    LEAST_COMPOSITIONS& known = least_compositions();
    int first = 1;
    for (int k = 1; k <= phase_count(); first += as.PHASE_SPECIES_COUNT(k), ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (known.FOUND(uk) != 0 || from.found[uk] == 0) continue;
        known.FOUND(uk) = 1;
        for (int i = first; i < first + as.PHASE_SPECIES_COUNT(k) && i <= species_count(); ++i)
            known.FRACTIONS(static_cast<std::size_t>(i)) = from.least[static_cast<std::size_t>(i)];
    }
}

void keep_trial_result() {
    TrialResults& r = trial_results();
    TrialResult t;
    record_result(t);
    // A phase set is kept once, by its latest result.
    auto same = std::find_if(r.list.begin(), r.list.end(), [&](const TrialResult& k) { return k.present == t.present; });
    if (same != r.list.end()) r.list.erase(same);
    else if (r.list.size() == TrialResults::KEPT_SETS) r.list.pop_back();
    r.list.insert(r.list.begin(), std::move(t));
}

// A trial with stage 2 alone from an earlier trial: with the warm step on,
// after a usable trial of this search, traced at most at the default level.
bool warm_trial_applies() {
    const TrialResults& r = trial_results();
    if (warm_step_mode() == WarmStepMode::OFF || r.list.empty()) return false;

    if (r.list.front().amount.size() != static_cast<std::size_t>(species_count()) + 1 ||
        r.list.front().present.size() != static_cast<std::size_t>(phase_count()) + 1)
        return false;
    return quiet_enough_for_a_warm_trial(output_level());
}

// Runs stage 2 silently (ALONE: accelerated, as a warm trial), the stage
// code and the clean flags put back after it.
void quiet_stage2(bool alone) {
    CALCULATION_STATE& st = calculation_state();
    STAGE1_DATA& d = stage1_data();
    const int stages = d.ISTAGE, trace = d.TRACE_LEVEL;
    const LOGICAL clean1 = st.STAGE1_CLEAN, clean2 = st.STAGE2_CLEAN;
    d.ISTAGE = alone ? 2 : 0;
    d.TRACE_LEVEL = -2;
    // A warm trial's test stands for stage 1's search.
    if (alone) st.STAGE1_CLEAN = KV_TRUE;
    st.STAGE2_CLEAN = KV_TRUE;
    st.LAST_STAGE = 2;
    stage2_data().WARM_TRIAL = alone ? KV_TRUE : KV_FALSE;
    run_stage2();
    stage2_data().WARM_TRIAL = KV_FALSE;
    d.ISTAGE = stages;
    d.TRACE_LEVEL = trace;
    st.STAGE1_CLEAN = clean1;
    st.STAGE2_CLEAN = clean2;
}

enum class Warm { KEPT, PUT_BACK, INTERRUPTED };

// The phases of the result and those its stage 2 found below its plane.
std::vector<std::int32_t> phases_and_phases_below() {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<std::int32_t> set(static_cast<std::size_t>(phase_count()) + 1, 0);
    for (int k = 1; k <= phase_count(); ++k) {
        const double value = as.PHASE_LEAST_DRIVING_VALUE(k);
        const bool below = as.PHASE_IN_PLAY(k) != 0 && value != 999.0 && value < WARM_DRIVING_LIMIT;
        set[static_cast<std::size_t>(k)] = as.PHASE_PRESENT(k) != 0 || below ? 1 : 0;
    }
    return set;
}

// The latest kept trial of phase set SET other than the last trial's (null for none).
const TrialResult* latest_of(const std::vector<std::int32_t>& set) {
    const TrialResults& r = trial_results();
    for (std::size_t i = 1; i < r.list.size(); ++i)
        if (r.list[i].present == set && r.list[i].amount.size() == r.list.front().amount.size()) return &r.list[i];
    return nullptr;
}

// The result of the last trial put back that ended clean.
TrialResult& ended_trial() {
    static TrialResult e;
    return e;
}

// Stage 2 alone from FROM's amounts. Kept when it ends clean with no absent
// phase below the plane of its result and every absent phase's value known
// (the warm step's test, as tight as the calculation entry's): a complete
// equilibrium, so its phase set is certain. Otherwise everything it
// changed is put back, and SET holds the phases it ended with and those it
// found below the plane (empty when it did not end clean).
// ANY_MODE: after this point's stage 1 and 2, kept whatever the warm step's
// mode.
Warm warm_trial(const TrialResult& from, std::vector<std::int32_t>& set, bool any_mode = false) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    ACTIVE_SYSTEM& as = active_system();
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    ++f.WARM_TRIALS;
    save_state_before_trial();
    // Once more with a present phase moved to the lower state that the
    // first run's exit found of it: stage 2 alone keeps the state it starts
    // from.
    bool clean = false;
    for (bool again = false;; again = true) {
        if (any_mode) {
            // After this point's stage 1: the species take part as the
            // preparation let them (stage 1 has put out those of the phases it
            // left out).
            const WARM_STEP_STATE::Signature& prepared = warm_step_state().PREPARED;
            if (prepared.NSP == species_count())
                for (int i = 1; i <= species_count(); ++i) {
                    as.SPECIES_STAGE_STATUS(i) = prepared.STATUS(i);
                    as.SPECIES_IN_PLAY(i) = prepared.STATUS(i) >= 1 ? 1 : 0;
                }
        }
        for (int k = 1; k <= phase_count(); ++k) as.PHASE_PRESENT(k) = from.present[static_cast<std::size_t>(k)];
        for (int i = 1; i <= species_count(); ++i)
            as.SPECIES_AMOUNT(i) = as.SPECIES_IN_PLAY(i) == 1 ? from.amount[static_cast<std::size_t>(i)] : 0.0;
        if (again) move_to_lower_present_states();
        take_least_compositions(from);
        quiet_stage2(true);
        // The user's interrupt was taken by the trial: the search ends with it.
        if (cc.IERR == -2) {
            if (usable(cc.S1STATUS)) cc.S1STATUS = 1;
            return Warm::INTERRUPTED;
        }
        clean = cc.S1STATUS == 0 && cc.IERR == 0;
        if ((any_mode || warm_step_mode() == WarmStepMode::ON) && clean && no_phase_below_the_plane()) {
            ++f.WARM_KEPT;
            return Warm::KEPT;
        }
        if (again || !clean || stage2_data().PRESENT_BELOW == 0) break;
        restore_state_before_trial();
    }
    set.clear();
    if (clean) {
        set = phases_and_phases_below();
        // The result itself, for a trial again from it.
        record_result(ended_trial());
    }
    restore_state_before_trial();
    calculation_state().LAST_STAGE = 1;
    return Warm::PUT_BACK;
}

// Stage 2 alone from the last trial; when put back, once more from the
// latest trial of the phase set that the first one pointed to (the phases
// it ended with and those it found below the plane: a phase that stage 2
// lets go during its run has no value at its exit, and stage 2 brings in
// no solution phase). True when a result is kept or the user stopped the
// search.
bool warm_trials(bool any_mode = false) {
    const TrialResults& r = trial_results();
    std::vector<std::int32_t> set;
    if (warm_trial(r.list.front(), set, any_mode) != Warm::PUT_BACK) return true;
    if (set.empty() || set == r.list.front().present) return false;
    // A result that only lacks the value of a phase it let go (it has no
    // phase known below its plane) is tried again from itself: that phase
    // is then absent from the start and gets its value at the exit.
    const TrialResult own = ended_trial();
    const TrialResult* from = set == own.present ? &own : latest_of(set);
    std::vector<std::int32_t> again;
    return from != nullptr && warm_trial(*from, again, any_mode) != Warm::PUT_BACK;
}

// After a usable stage 1, stage 2 from its result, as the calculation entry
// runs them: a trial is then a complete equilibrium whether a warm trial
// came first or not, so the fields do not depend on the warm step. A
// stage 2 that does not end clean leaves stage 1's result. LAST_TRIED: stage
// 2 alone from the last trial was put back before stage 1.
void stage2_after_stage1(bool last_tried) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    CALCULATION_STATE& st = calculation_state();
    const int s1 = cc.S1STATUS;
    const LOGICAL clean1 = st.STAGE1_CLEAN;
    save_state_before_trial();
    // As after the calculation entry's stage 1 of a point without settings.
    st.STAGE1_CLEAN = KV_TRUE;
    quiet_stage2(false);
    st.STAGE1_CLEAN = clean1;
    if (cc.IERR == -2) return;
    if (cc.S1STATUS == 0 && cc.IERR == 0) {
        // A result that fails the warm step's test (a phase left out below
        // its plane, or one without a value) is tried again with stage 2
        // alone, kept as a warm trial is with the warm step on or off: as
        // the warm step tries it (unless it was tried before stage 1), then
        // from the latest trial of the result's phases with those below its
        // plane (stage 2 brings in no solution phase); else it stands.
        if (no_phase_below_the_plane()) return;
        const TrialResults& r = trial_results();
        if (r.list.empty() || r.list.front().amount.size() != static_cast<std::size_t>(species_count()) + 1) return;
        const std::vector<std::int32_t> below = phases_and_phases_below();
        std::vector<std::int32_t> ignored;
        if (!last_tried && warm_trials(true)) return;
        const TrialResult* from = latest_of(below);
        if (from != nullptr) warm_trial(*from, ignored, true);
        return;
    }
    restore_state_before_trial();
    cc.S1STATUS = s1;
    st.LAST_STAGE = 1;
}

}  // namespace

void SHELL2(bool STORE, double* INDICATORS, int C, int INQSTP, double SSS, double TTT1, double TTT2) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    CALCULATION_STATE& st = calculation_state();
    ACTIVE_SYSTEM& as = active_system();
    // 1: the searched condition.
    switch (INQSTP) {
        case BOUNDARY_SEARCH_COMPOSITION: {
            // A standing resize is undone first: the amounts below are unscaled.
            DEACTIVATE_SYSTEM_RESIZE();
            const double x = (2000.0 - SSS) / 1000.0;
            const SYSTEM_DEFINITION& sd = system_definition();
            for (int j = 1; j <= INIT_NO_OF_COMPONENTS(); ++j) {
                const double a = sd.COMPONENT_CLASS(j) == 0 ? 0.0 : amount_from_group_value(j, line_composition(j, x));
                set_component_amount_for_calculation(j, a);
            }
            SHELL1();
            if (cc.IERR != 0) DEACTIVATE_SYSTEM_RESIZE();
            break;
        }
        case BOUNDARY_SEARCH_TEMPERATURE: cc.CALC_TEMPERATURE = SSS; break;
        case BOUNDARY_SEARCH_PRESSURE: cc.CALC_PRESSURE = pressure_value(SSS, TTT1, TTT2); break;
        case BOUNDARY_SEARCH_LOG_PRESSURE: cc.CALC_PRESSURE = std::pow(10.0, pressure_value(SSS, TTT1, TTT2)); break;
        default: break;
    }
    // 2, 3: stage 1 and its retries; an interrupted run is never retried
    // (stage 1 has cleared the flag, a retry would swallow the interrupt).
    st.LAST_STAGE = 1;
    // On a composition line (each trial prepared afresh) a trial is a
    // complete equilibrium: stage 2 alone from an earlier trial where it
    // passes the warm step's test, else stages 1 and 2. Other searches keep
    // stage 1 alone: their trials are not prepared again, and stage 1 from
    // the state stage 2 leaves misses phases.
    const bool complete = INQSTP == BOUNDARY_SEARCH_COMPOSITION && stage2_alone_possible();
    const bool tried = complete && warm_trial_applies();
    const bool warm = tried && warm_trials();
    if (!warm) run_stage1();
    bool zeroed = false;
    while (!warm && !usable(cc.S1STATUS) && cc.IERR != -2) {
        if (is_true(st.PRVSOL)) {
            st.PRVSOL = KV_FALSE;
        } else if (!zeroed) {
            zeroed = true;
            for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) as.SPECIES_AMOUNT(s) = 0.0;
        } else {
            break;
        }
        run_stage1();
    }
    if (complete && !warm && usable(cc.S1STATUS) && cc.IERR != -2) stage2_after_stage1(tried);
    // 4, 5.
    if (INQSTP == BOUNDARY_SEARCH_COMPOSITION) DEACTIVATE_SYSTEM_RESIZE();
    const bool ok = usable(cc.S1STATUS);
    st.PREVIOUS_SOLUTION_START = KV_FALSE;
    st.PRVSOL = ok ? KV_TRUE : KV_FALSE;
    if (ok) keep_trial_result();
    else trial_results().list.clear();
    report_trial(INQSTP, SSS);
    // 6, 7.
    if (output_level() >= 3) {
        for (const std::string& l : write_record_lines("(/,' Temperature = ',F12.6,' K')", {cc.CALC_TEMPERATURE}))
            both_lines(l);
        if (!search_stops()) VUVUZODEDI_WRITE_RESULTS(output_level(), true, true);
    }
    // 8 to 11.
    if (search_stops()) return;
    fill_indicators(STORE, INDICATORS, C);
}

// ---------------------------------------------------------------- the search

namespace {

// The bracket of one phase field (coordinate 0 = not set).
struct FieldBracket {
    std::vector<std::int32_t> field_pattern, last_pattern, entry_pattern, entry2_pattern, cur_pattern;
    std::vector<double> last_ind, entry_ind, entry2_ind, cur_ind;
    double last = 0.0, entry = 0.0, entry2 = 0.0, pending = 0.0;

    explicit FieldBracket(int np) {
        const auto n = static_cast<std::size_t>(np + 1);
        for (auto* p : {&field_pattern, &last_pattern, &entry_pattern, &entry2_pattern, &cur_pattern}) p->assign(n, 0);
        for (auto* v : {&last_ind, &entry_ind, &entry2_ind, &cur_ind}) v->assign(n, 0.0);
    }
};

class BoundarySearch {
public:
    BoundarySearch(int itrans, int inqstp, double step, int nbdy, int kliq, double pcent, double ttt1, double ttt2)
        : itrans_(itrans), inqstp_(inqstp), step_(step), nbdy_(nbdy), kliq_(kliq), pcent_(pcent), ttt1_(ttt1),
          ttt2_(ttt2), lever_(inqstp == BOUNDARY_SEARCH_COMPOSITION && step > 0.0) {}

    // SHELL4: the search from START towards END.
    void SHELL4(double& start, double& end, double& amount_start, double& amount_end, int& ifail);

private:
    // SHELL5: where field H ends.
    void SHELL5(int h, double& start, double& end);
    // SHELL3: per-phase estimates from two points of field column C.
    void SHELL3(const std::vector<double>& a1, const std::vector<double>& a2, double s1, double s2, int h, int c);

    int count_change(int h) const;
    double prediction(int k) const;
    void start_point_option(bool fallback_to_lower_bound) const;
    void finish(int h, double& start, double& end);
    void trace_trial(double sss, bool first, bool results, bool screen) const;
    void trace_field(int k, bool screen) const;
    void trace_boundary(int k) const;
    void trace_head(double start) const;
    void trace_foot() const;
    void flags_now(std::vector<std::int32_t>& flags) const;
    static int present_count(const std::vector<std::int32_t>& pattern) {
        return static_cast<int>(std::count_if(pattern.begin(), pattern.end(), [](std::int32_t f) { return f != 0; }));
    }
    // Makes the brackets of fields 1..K (held by index 0..K; index 0 unused).
    void reach_field(int k) {
        while (b_.size() <= static_cast<std::size_t>(k)) b_.emplace_back(np_);
    }
    bool record_set(PHASE_SETS& sets, int k, const std::vector<std::int32_t>& pattern, int& ifail);

    const int itrans_, inqstp_;
    const double step_;
    const int nbdy_, kliq_;
    const double pcent_, ttt1_, ttt2_;
    // A composition line searched to a positive accuracy: inside a field of
    // two or more phases their amounts are linear in the line's fraction
    // (the lever rule), so two trials of the field tell where it ends.
    const bool lever_;

    int np_ = 0;
    int kact_ = 0;  // active number of KLIQ's first copy, 0 for none
    double amount_start_ = 0.0;
    double range_end_ = 0.0;
    double sss_ = 0.0;
    int budget_ = BUDGET;
    int status_ = 0;
    double multiple_ = 0.0;
    bool first_trial_switch_ = false;
    bool estimate_on_ = true;
    std::vector<FieldBracket> b_;
    std::vector<double> estimate_;
    // ESTIMATE_ holds the estimates of field H's last two trials (not the
    // next field's); NEXT_ESTIMATE_ is where the next field's two nearest
    // trials put the boundary (0 none).
    bool field_estimates_ = false;
    double next_estimate_ = 0.0;
    // The next field's estimate that a trial was made at.
    double next_tried_ = 0.0;
    // The trial between the two sides of a change of several phases is made.
    bool between_tried_ = false;
    // ESTIMATE_ holds the linear estimates of a field of several phases
    // (B's last trial of the field among them) on a composition line.
    bool several_field_estimates(const FieldBracket& b) const {
        return lever_ && field_estimates_ && present_count(b.last_pattern) > 1;
    }
    // The nearest estimate at or beyond END (NO_ESTIMATE for none), as a distance.
    double nearest_estimate(double end) const {
        double c = NO_ESTIMATE;
        for (int i = 1; i <= np_; ++i) {
            const double d = estimate_[static_cast<std::size_t>(i)] - end;
            if (d >= 0.0 && d < c) c = d;
        }
        return c;
    }
    // A trial at an estimated end E of a composition line lies a tenth of a
    // step past it, on the side of the search's end. Between two trials of a
    // field of fixed phase compositions (a binary edge, a tie-triangle) the
    // lever rule is exact, so a phase's amount at E is zero to rounding and
    // which side a calculation takes depends on where it started from
    // (stage 1 or stage 2, the previous trial); a tenth of a step (1e-4 of
    // the line at the usual accuracy) leaves the phase set certain and the
    // boundary within the accuracy. Elsewhere the estimates extrapolate
    // curved amounts and stay where they fall.
    double past_the_end(double e) const { return lever_ ? e - 0.1 * step_ : e; }
    // The pattern and indicators of the trial at the multiple point.
    std::vector<std::int32_t> aside_pattern_;
    std::vector<double> aside_ind_;
};

void BoundarySearch::flags_now(std::vector<std::int32_t>& flags) const {
    const ACTIVE_SYSTEM& as = active_system();
    for (int i = 1; i <= np_; ++i) flags[static_cast<std::size_t>(i)] = as.PHASE_PRESENT(i) != 0 ? 1 : 0;
}

bool BoundarySearch::record_set(PHASE_SETS& sets, int k, const std::vector<std::int32_t>& pattern, int& ifail) {
    if (write_set(sets, k, pattern)) return true;
    // A field of more phases than a record holds is not written past it.
    SET_ERROR(BOUNDARY_DIMENSION_CODE, " More phases in a phase field than PBOUND can hold");
    ifail = 4;
    return false;
}

double BoundarySearch::prediction(int k) const {
    const BOUNDARY_SET_STORE& s = boundary_set_store();
    if (k < 1 || k > MAX_PHASE_FIELDS) return 0.0;
    const double h0 = s.HISTORY(1)(k), h1 = s.HISTORY(2)(k), h2 = s.HISTORY(3)(k), h3 = s.HISTORY(4)(k);
    const bool u1 = is_true(s.UNCHANGED(1)(k)), u2 = is_true(s.UNCHANGED(2)(k)), u3 = is_true(s.UNCHANGED(3)(k));
    if (!u3) return h3;
    if (!u2) return 2.0 * h3 - h2;
    if (!u1) return 3.0 * (h3 - h2) + h1;
    return 4.0 * (h3 + h1) - 6.0 * h2 - h0;
}

void BoundarySearch::start_point_option(bool fallback_to_lower_bound) const {
    CALCULATION_STATE& st = calculation_state();
    STAGE1_DATA& d = stage1_data();
    st.INTPT = itrans_;
    d.INITPT = itrans_ == 4 ? 4 : itrans_ == 3 ? 1 : 0;
    const bool full = is_true(st.PREVIOUS_SOLUTION_START);
    if (fallback_to_lower_bound) {
        if (!is_true(st.PRVSOL) || (itrans_ == 4 && !full)) {
            st.INTPT = 3;
            d.INITPT = 1;
        }
    } else if (itrans_ == 4 && !full) {
        st.INTPT = 1;
        d.INITPT = 0;
    }
}

void BoundarySearch::trace_trial(double sss, bool first, bool results, bool screen) const {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<std::int32_t> flags(static_cast<std::size_t>(np_ + 1), 0);
    for (int i = 1; i <= np_; ++i) flags[static_cast<std::size_t>(i)] = as.PHASE_PRESENT(i);
    write_lines(trial_lines(inqstp_, sss, ttt1_, ttt2_, first, flags), results, screen);
}

void BoundarySearch::trace_field(int k, bool screen) const {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<std::string> lines{write_record("(' Area',I3)", {k})};
    const std::vector<std::int32_t>& pattern = b_[static_cast<std::size_t>(k)].field_pattern;
    for (int i = 1; i <= np_; ++i)
        if (pattern[static_cast<std::size_t>(i)] != 0) lines.push_back(write_list({as.PHASE_NAME(i).trimmed_str()}));
    write_lines(lines, true, screen);
}

void BoundarySearch::trace_head(double start) const {
    switch (inqstp_) {
        case BOUNDARY_SEARCH_TEMPERATURE:
            both_lines(write_record("(' Maximum temperature',F9.3)", {start}));
            results_line(write_record("(' Maximum error in boundary temperature',F9.3)", {step_}));
            break;
        case BOUNDARY_SEARCH_PRESSURE:
            both_lines(write_record("(' Maximum pressure',1P,E22.14)", {pressure_value(start, ttt1_, ttt2_)}));
            results_line(write_record("(' Maximum error in boundary pressure',1P,E22.14)",
                                      {(ttt1_ - ttt2_) * step_ / 1000.0}));
            break;
        case BOUNDARY_SEARCH_LOG_PRESSURE:
            both_lines(write_record("(' Maximum log(pressure)',1P,E22.14)", {pressure_value(start, ttt1_, ttt2_)}));
            results_line(write_record("(' Maximum error in boundary log(pressure)',1P,E22.14)",
                                      {(ttt1_ - ttt2_) * step_ / 1000.0}));
            break;
        default:
            results_line(write_record(mass_based() ? "(' Maximum error in mass fraction',F11.5)"
                                                   : "(' Maximum error in mole fraction',F11.5)",
                                      {step_ / 1000.0}));
            break;
    }
}

void BoundarySearch::trace_boundary(int k) const {
    const double t = boundary_set_store().CURRENT_VALUES(k);
    switch (inqstp_) {
        case BOUNDARY_SEARCH_TEMPERATURE: both_lines(write_record("(' Boundary temperature',F8.2)", {t})); break;
        case BOUNDARY_SEARCH_PRESSURE:
            both_lines(write_record("(' Boundary pressure',1P,E22.14)", {pressure_value(t, ttt1_, ttt2_)}));
            break;
        case BOUNDARY_SEARCH_LOG_PRESSURE: {
            const double v = pressure_value(t, ttt1_, ttt2_);
            both_lines(write_record("(' Boundary log(pressure)',1P,E22.14)", {v}));
            both_lines(write_record("(' Boundary pressure',1P,E22.14)", {std::pow(10.0, v)}));
            break;
        }
        default: {
            const double x = (2000.0 - t) / 1000.0;
            const bool by_mass = mass_based();
            both_lines(write_record(by_mass ? "(' Boundary mass fraction',F11.5)" : "(' Boundary mole fraction',F11.5)",
                                    {x}));
            both_lines(by_mass ? " Boundary component masses" : " Boundary component moles");
            for (int c = 1; c <= INIT_NO_OF_COMPONENTS(); ++c) both_lines(write_list({line_composition(c, x)}));
            break;
        }
    }
    if (k == BOUNDARY_FINDER_STATE::MAX_FIELDS - 1)
        both_lines(" ***WARNING***Maximum number of NBDYMX-1 boundaries found");
}

void BoundarySearch::trace_foot() const {
    const bool screen = output_level() >= 0;
    std::vector<std::string> lines;
    switch (inqstp_) {
        case BOUNDARY_SEARCH_TEMPERATURE:
            lines = write_record_lines("(' Minimum temperature = ',F8.2,/)", {range_end_});
            break;
        case BOUNDARY_SEARCH_PRESSURE:
            lines = write_record_lines("(' Minimum pressure = ',1P,E22.14,/)", {pressure_value(range_end_, ttt1_, ttt2_)});
            break;
        case BOUNDARY_SEARCH_LOG_PRESSURE:
            lines = write_record_lines("(' Minimum log(pressure) = ',1P,E22.14,/)",
                                       {pressure_value(range_end_, ttt1_, ttt2_)});
            break;
        default: break;
    }
    write_lines(lines, true, screen);
}

int BoundarySearch::count_change(int h) const {
    const ACTIVE_SYSTEM& as = active_system();
    const LIQUIDUS_PHASE_SETS& l = liquidus_phase_sets();
    const std::vector<std::int32_t>& field = b_[static_cast<std::size_t>(h)].field_pattern;
    auto changed = [&](int i) { return (field[static_cast<std::size_t>(i)] != 0) != (as.PHASE_PRESENT(i) != 0); };
    auto kind = [&](int i) { return l.KIND_ACT(i); };
    const bool liquidus = is_true(l.L) || is_true(l.LM);
    int v = 0;
    if (h == 1 && pcent_ >= 1e-10 && kact_ != 0) {
        const double amount = b_[1].cur_ind[static_cast<std::size_t>(kact_)] - 1.0;
        if (amount > (100.0 - pcent_) * amount_start_ / 100.0) return 0;
        for (int i = 1; i <= np_; ++i) v += changed(i) ? 1 : 0;
    } else if (liquidus && is_true(l.SECOND_SOLID)) {
        for (int i = 1; i <= np_; ++i) v += (changed(i) && kind(i) == 2) ? 1 : 0;
    } else if (liquidus) {
        for (int i = 1; i <= np_; ++i) {
            const bool further_copy = is_true(l.LM) && kind(i) == 1 && as.MISC_COPY_NUMBER(i) > 1;
            if ((kind(i) == 2 || further_copy) && changed(i)) return 1;
        }
    } else if (is_true(l.S)) {
        for (int i = 1; i <= np_; ++i)
            if (kind(i) == 1 && changed(i)) return 1;
    } else if (is_true(l.BOUNDARIES)) {
        for (int i = 1; i <= np_; ++i) v += (changed(i) && kind(i) != 0) ? 1 : 0;
    } else {
        for (int i = 1; i <= np_; ++i) v += changed(i) ? 1 : 0;
    }
    return v;
}

void BoundarySearch::SHELL3(const std::vector<double>& a1, const std::vector<double>& a2, double s1, double s2, int h,
                            int c) {
    auto line_at = [&](std::size_t i, double target) {
        return s1 + (target - a1[i]) * (s2 - s1) / (a2[i] - a1[i]);
    };
    if (kact_ != 0) {
        const auto k = static_cast<std::size_t>(kact_);
        double e = -1.0;
        if (estimate_on_ && h == 1 && pcent_ > 1e-10 && std::fabs(a1[k] - a2[k]) > 1e-10) {
            const double target = (100.0 - pcent_) * amount_start_ / 100.0 + 1.0;
            const bool falling = c == 1 ? (amount_start_ - 1e-4 > a1[k] - 1.0 && amount_start_ - 1e-4 > a2[k] - 1.0)
                                        : (a1[k] - 1.0 > 1e-4 && a2[k] - 1.0 > 1e-4);
            if (falling) e = line_at(k, target);
        }
        if (e > 0.0) {
            std::fill(estimate_.begin(), estimate_.end(), -1.0);
            estimate_[k] = e;
            return;
        }
    }
    std::fill(estimate_.begin(), estimate_.end(), -2.0);
    if (!estimate_on_) return;
    for (int n = 1; n <= np_; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (std::fabs(a1[i] - a2[i]) < 1e-10) continue;
        if ((a1[i] > 1.0) != (a2[i] > 1.0)) estimate_[i] = -1.0;
        else estimate_[i] = ((a1[i] - 1.0) * s2 - s1 * (a2[i] - 1.0)) / (a1[i] - a2[i]);
    }
}

// The hand-over to field H + 1: its first trial and the start variable.
void BoundarySearch::finish(int h, double& start, double& end) {
    FieldBracket& bn = b_[static_cast<std::size_t>(h + 1)];
    const double r = prediction(h + 1);
    auto first_trial = [&](double from) {
        double t = from - 20.0;
        if (!first_trial_switch_ && r != 0.0 && r < from - step_) {
            t = r;
            first_trial_switch_ = true;
        }
        if (t < range_end_ + step_ - END_SLACK) t = range_end_;
        return t;
    };
    if (multiple_ == 0.0) {
        end = bn.pending != 0.0 ? bn.pending : first_trial(bn.entry);
        start = bn.last;
        return;
    }
    const double m = multiple_;
    bn.entry = bn.entry2 = bn.last = m;
    bn.field_pattern = aside_pattern_;
    bn.last_pattern = bn.entry_pattern = bn.entry2_pattern = aside_pattern_;
    bn.last_ind = bn.entry_ind = bn.entry2_ind = aside_ind_;
    bn.pending = 0.0;
    end = first_trial(m);
    start = m;
    multiple_ = 0.0;
}

void BoundarySearch::SHELL5(int h, double& start, double& end) {
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    ACTIVE_SYSTEM& as = active_system();
    reach_field(h + 1);
    FieldBracket& bh = b_[static_cast<std::size_t>(h)];
    FieldBracket& bn = b_[static_cast<std::size_t>(h + 1)];
    const double n = prediction(h);
    bool p = h == 1 || first_trial_switch_;
    bool q = false;
    first_trial_switch_ = false;
    estimate_on_ = status_ != 2;
    field_estimates_ = false;
    next_estimate_ = next_tried_ = 0.0;
    between_tried_ = false;
    const double tol = step_ + SLACK;
    const int level = output_level();
    std::vector<std::int32_t> now(static_cast<std::size_t>(np_ + 1), 0);

    // The candidate rules of a step beyond the field (V >= 1): predictions,
    // then Z; never closer to START than STEP. AHEAD_OF bounds the prediction
    // from behind when it is not 0.
    auto candidate_beyond = [&](double z, double ahead_of) {
        double cand = NO_CANDIDATE;
        auto fits = [&](double c) { return c > bn.entry && (ahead_of == 0.0 || c < ahead_of); };
        if (!p) {
            p = true;
            if (n != 0.0 && fits(n)) cand = n;
        } else if (!q) {
            q = true;
            if (n != 0.0 && fits(n + step_)) cand = n + step_;
        }
        if (cand == NO_CANDIDATE || cand < range_end_ + step_ - END_SLACK) cand = z;
        if (start - cand <= tol) cand = start - step_;
        end = cand;
    };

    for (;;) {
        sss_ = end;
        if (budget_ < 0) {
            if (level >= -1) both_lines(write_list({" FAIL 100 ITERATIONS"}));
            return;
        }
        --budget_;
        start_point_option(true);
        if (bh.pending == 0.0) {
            SHELL2(false, bh.cur_ind.data(), h, inqstp_, sss_, ttt1_, ttt2_);
            ++f.BOUNDARY_STAGE1_COUNT;
            if (search_stops()) return;
            flags_now(bh.cur_pattern);
            const int debug = f.DEBUG_SETTING;
            if (debug > 0 || level > 0) trace_trial(sss_, false, true, level > 0);
        } else {
            for (int i = 1; i <= np_; ++i) as.PHASE_PRESENT(i) = bh.field_pattern[static_cast<std::size_t>(i)];
        }
        flags_now(now);
        const int v = count_change(h);

        if (v == 0) {
            if (sss_ <= bn.entry + tol || sss_ <= multiple_ + tol) {
                status_ = sss_ <= bn.entry + tol ? 1 : 2;
                bh.last_pattern = bh.cur_pattern;
                return finish(h, start, end);
            }
            status_ = 1;
            if (sss_ == range_end_) return;
            SHELL3(bh.cur_ind, bh.last_ind, sss_, bh.last, h, h);
            field_estimates_ = true;
            int k = 0;
            double nearest = NO_ESTIMATE;
            for (int i = 1; i <= np_; ++i) {
                const double e = estimate_[static_cast<std::size_t>(i)];
                if (e >= 0.0 && sss_ - e >= 0.0 && sss_ - e < nearest) {
                    nearest = sss_ - e;
                    k = i;
                }
            }
            start = sss_;
            double cand = range_end_;
            // A linear estimate of the end: from a phase present at both
            // trials of a field of several phases on a composition line
            // (alone, its amount is the whole line's), not bounded by the
            // steps below and tried nine tenths of a step inside the field,
            // so that the step after it ends a tenth of a step past the
            // estimate (a trial nearer the end holds a trace of the phase,
            // which stage 1 finds less accurately); or, without one, from
            // the next field's two nearest trials, once (the end lies below
            // this trial then); or a quarter of the way from the next
            // field's nearest trial, for an estimate from two trials of it
            // that lie apart.
            const auto ik = static_cast<std::size_t>(k);
            const bool own = k != 0 && lever_ && present_count(bh.cur_pattern) > 1 && bh.last_ind[ik] > 1.0 &&
                             bh.cur_ind[ik] > 1.0;
            bool linear = true;
            if (own) {
                cand = estimate_[ik] + 0.9 * step_;
            } else if (lever_ && next_estimate_ > bn.entry && next_estimate_ != next_tried_) {
                cand = std::min(past_the_end(next_estimate_), sss_);
                next_tried_ = next_estimate_;
            } else if (lever_ && bn.entry != 0.0 && present_count(bn.field_pattern) > 1) {
                cand = bn.entry + std::max(step_, 0.25 * (sss_ - bn.entry));
            } else {
                linear = false;
                if (k != 0) {
                    const double e = estimate_[ik];
                    const double at_last = bh.last_ind[ik];
                    cand = (at_last > 0.9 && at_last < 1.1) ? e : e + (sss_ - e) / 10.0;
                }
            }
            bool predicted = false;
            auto ahead_and_behind_next = [&](double c) { return c < sss_ && c > bn.entry; };
            if (!p) {
                p = true;
                if (n != 0.0 && ahead_and_behind_next(n)) {
                    cand = n;
                    predicted = true;
                }
            } else if (!q) {
                q = true;
                if (n != 0.0) {
                    if (ahead_and_behind_next(n + step_)) {
                        cand = n + step_;
                        predicted = true;
                    }
                    if (ahead_and_behind_next(n - step_)) {
                        cand = n - step_;
                        predicted = true;
                    }
                }
            }
            if (sss_ - cand < tol) cand = sss_ - step_;
            if (bn.entry + step_ > cand) cand = bn.entry + step_;
            if (bn.entry == 0.0 && multiple_ + step_ > cand) cand = multiple_ + step_;
            if (sss_ - cand > 200.0 && !predicted && !linear) cand = sss_ - 10.0 * (bh.last - sss_);
            if (sss_ - cand > 200.0 && !predicted && !linear) cand = sss_ - 200.0;
            end = cand < range_end_ + step_ - END_SLACK ? range_end_ : cand;
            bh.last = sss_;
            bh.last_ind = bh.cur_ind;
            bh.last_pattern = bh.cur_pattern;
            bh.pending = 0.0;
            estimate_on_ = true;
            continue;
        }

        if (v == 1) {
            status_ = 1;
            bh.pending = 0.0;
            multiple_ = 0.0;
            if (bn.last == 0.0 || now != bn.field_pattern) {
                bn.field_pattern = now;
                bn.last = bn.entry = bn.entry2 = end;
                bn.last_ind = bn.entry_ind = bn.entry2_ind = bh.cur_ind;
                bn.last_pattern = bn.entry_pattern = bn.entry2_pattern = bh.cur_pattern;
                std::fill(bn.cur_ind.begin(), bn.cur_ind.end(), 0.0);
                std::fill(bn.cur_pattern.begin(), bn.cur_pattern.end(), 0);
                bn.pending = 0.0;
            } else if (end < bn.entry) {
                if (level >= -1) both_lines(write_list({" FAIL SHOULD NOT GET TO LABEL MMM in SHELL5"}));
                return;
            } else if (end == bn.entry) {
                // The known nearest point again: nothing changes.
            } else if (bn.pending == 0.0) {
                bn.pending = bn.last;
                bn.cur_ind = bn.last_ind;
                bn.cur_pattern = bn.last_pattern;
                bn.last = bn.entry = bn.entry2 = end;
                bn.last_ind = bn.entry_ind = bn.entry2_ind = bh.cur_ind;
                bn.last_pattern = bn.entry_pattern = bn.entry2_pattern = bh.cur_pattern;
            } else {
                bn.entry2 = bn.entry;
                bn.entry2_ind = bn.entry_ind;
                bn.entry2_pattern = bn.entry_pattern;
                bn.entry = end;
                bn.entry_ind = bh.cur_ind;
                bn.entry_pattern = bh.cur_pattern;
            }
            if (bh.last - end <= tol) {
                bh.pending = bh.last;
                return finish(h, start, end);
            }
            start = bh.last;
            double z = end + (start - end) * 0.5;
            const double d = start - end;
            // Towards an estimate C beyond END, never closer to either end than STEP.
            auto towards = [&](double c) {
                if (c < 1.1 * d)
                    z = c < 0.99 * d ? (c < tol ? end + step_ : std::max(past_the_end(end + c), end + step_))
                                     : end + 0.99 * d;
            };
            if (bn.pending != 0.0) {
                if (bn.entry2 != bn.entry) SHELL3(bn.entry2_ind, bn.entry_ind, bn.entry2, bn.entry, h, h + 1);
                else if (bn.last != bn.entry2) SHELL3(bn.last_ind, bn.entry2_ind, bn.last, bn.entry2, h, h + 1);
                else SHELL3(bn.cur_ind, bn.last_ind, bn.pending, bn.last, h, h + 1);
                field_estimates_ = false;
                const double c = nearest_estimate(end);
                next_estimate_ = c < NO_ESTIMATE ? end + c : 0.0;
                towards(c);
            } else if (const double c = several_field_estimates(bh) ? nearest_estimate(end) : NO_ESTIMATE;
                       c < 1.1 * d) {
                // The first trial of the next field: where this field's last
                // two trials put its end.
                towards(c);
            } else if (lever_ && present_count(bh.cur_pattern) > 1) {
                // No estimate yet: a second trial a quarter of the way in
                // gives the next field's phases a linear estimate of where
                // they end, or a bracket of a quarter.
                z = end + std::max(step_, 0.25 * d);
            }
            candidate_beyond(z, 0.0);
            continue;
        }

        // Several phases changed at once.
        status_ = 2;
        bh.pending = sss_;
        multiple_ = sss_;
        aside_pattern_ = now;
        aside_ind_ = bh.cur_ind;
        if (start - sss_ <= tol) {
            // On a composition line a change of several phases within a step
            // may pass a field of no width (a line compound alone at its
            // composition), which lies where a phase of this field ends:
            // one trial there first.
            if (several_field_estimates(bh) && !between_tried_) {
                const double c = nearest_estimate(sss_);
                if (c > SLACK && sss_ + c < start - SLACK) {
                    between_tried_ = true;
                    end = sss_ + c;
                    bh.pending = 0.0;
                    continue;
                }
            }
            bh.pending = start;
            return finish(h, start, end);
        }
        const double z = sss_ + (start - sss_) * 0.5;
        candidate_beyond(z, bh.pending);
        bh.pending = 0.0;
    }
}

void BoundarySearch::SHELL4(double& start, double& end, double& amount_start, double& amount_end, int& ifail) {
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    BOUNDARY_SET_STORE& store = boundary_set_store();
    const ACTIVE_SYSTEM& as = active_system();
    const int level = output_level();
    // 1.
    np_ = as.NUMBER_OF_PHASES;
    if (np_ > BOUNDARY_FINDER_STATE::MAX_PHASES) {
        if (level >= -1) both_lines(write_list({" FAIL, DIMENSIONS IN PBOUND EXCEEDED"}));
        SET_ERROR(BOUNDARY_DIMENSION_CODE, " More active phases than PBOUND can hold");
        ifail = 4;
        return;
    }
    // 2, 3.
    if (inqstp_ == BOUNDARY_SEARCH_COMPOSITION) model_state().TEMP_LAST = -1.0;
    store.CURRENT_VALUES.fill(0.0);
    for (int k = 1; k <= MAX_PHASE_FIELDS; ++k) {
        store.CURRENT_SETS(1, k) = 0;
        store.LOW_SIDE_SETS(1, k) = 0;
        store.HIGH_SIDE_SETS(1, k) = 0;
    }
    // Brackets are made as the search reaches their fields (most searches
    // find a few of the hundred it may hold).
    b_.clear();
    reach_field(1);
    estimate_.assign(static_cast<std::size_t>(np_ + 1), -2.0);
    // 4.
    range_end_ = end;
    const double p1 = prediction(1);
    end = (p1 != 0.0 && end + step_ < p1 && p1 < start - step_) ? p1 : start - (start - end) / 40.0;
    // 5, 6.
    if (level >= 0) trace_head(start);
    start_point_option(false);
    // 7.
    FieldBracket& b1 = b_[1];
    SHELL2(false, b1.last_ind.data(), 1, inqstp_, start, ttt1_, ttt2_);
    ++f.BOUNDARY_STAGE1_COUNT;
    if (search_stops()) return;
    // 8.
    flags_now(b1.field_pattern);
    if (!record_set(store.CURRENT_SETS, 1, b1.field_pattern, ifail)) return;
    if (!record_set(store.HIGH_SIDE_SETS, 1, b1.field_pattern, ifail)) return;
    // 9: KLIQ's first copy, and nothing else present beside it.
    kact_ = 0;
    if (kliq_ != 0) {
        for (int e = 1; e <= np_ && kact_ == 0; ++e)
            if (as.PHASE_ACT_TO_INIT(e) == kliq_) kact_ = e;
        for (int e = 1; e <= np_; ++e) {
            if (e == kact_ || as.PHASE_PRESENT(e) == 0) continue;
            ifail = 1;
            return;
        }
    }
    // 10, 11, 12.
    if (level >= 1) trace_trial(start, true, true, true);
    b1.last = b1.entry = start;
    b1.last_pattern = b1.entry_pattern = b1.field_pattern;
    b1.entry_ind = b1.last_ind;
    amount_start_ = kact_ != 0 ? b1.last_ind[static_cast<std::size_t>(kact_)] - 1.0 : 0.0;
    amount_start = amount_start_;
    // 13.
    budget_ = BUDGET;
    const LIQUIDUS_PHASE_SETS& l = liquidus_phase_sets();
    const bool sides = is_true(l.L) || is_true(l.LM) || is_true(l.S);
    int k = 1;
    for (;;) {
        if (f.DEBUG_SETTING != 0 || level >= 0) trace_field(k, level >= 0);
        SHELL5(k, start, end);
        if (search_stops()) return;
        store.CURRENT_VALUES(k) = b_[static_cast<std::size_t>(k + 1)].entry;
        if (sss_ == range_end_) {
            ifail = 2;
            break;
        }
        if (budget_ < 0) {
            ifail = 3;
            return;
        }
        if (level >= 0) trace_boundary(k);
        ++k;
        FieldBracket& bk = b_[static_cast<std::size_t>(k)];
        if (is_true(store.STORE_BOUNDARY_COMPOSITIONS)) {
            SHELL2(true, bk.entry_ind.data(), k, inqstp_, bk.entry, ttt1_, ttt2_);
            ++f.BOUNDARY_STAGE1_COUNT;
            if (search_stops()) return;
        }
        if (!record_set(store.CURRENT_SETS, k, bk.field_pattern, ifail)) return;
        if (sides) {
            if (!record_set(store.LOW_SIDE_SETS, k - 1, b_[static_cast<std::size_t>(k - 1)].last_pattern, ifail)) return;
            if (!record_set(store.HIGH_SIDE_SETS, k, bk.entry_pattern, ifail)) return;
        }
        if (k == BOUNDARY_FINDER_STATE::MAX_FIELDS || k - 1 == nbdy_ || store.CURRENT_VALUES(k - 1) == range_end_) break;
    }
    // 14.
    amount_end = kact_ != 0 ? std::max(0.0, b_[static_cast<std::size_t>(k)].entry_ind[static_cast<std::size_t>(kact_)] - 1.0)
                            : 0.0;
    // 15 to 18: after a composition search the amounts are the end group's
    // at every output level; only the trace depends on it.
    const bool trace = level >= 0 || f.DEBUG_SETTING != 0;
    if (trace) {
        if (sss_ != range_end_) trace_field(k, level >= 0);
        trace_foot();
    }
    if (inqstp_ != BOUNDARY_SEARCH_COMPOSITION) return;
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    std::vector<std::string> lines{mass_based() ? " Final component masses" : " Final component moles"};
    for (int c = 1; c <= INIT_NO_OF_COMPONENTS(); ++c) {
        const double value = GROUP_COMPOSITION(cc.END_GROUP, c);
        set_component_amount_for_calculation(c, amount_from_group_value(c, value));
        lines.push_back(write_list({value}));
    }
    if (level >= 0) write_lines(lines, true, true);
}

/// The component amounts and masses the caller set (and the count of its
/// substance inputs), kept at the finder's entry and given back when the
/// search leaves with a failure: a composition search sets every amount for
/// its trials, and the conditions as set must still compute after it failed.
/// A search that ran through keeps what it leaves (after a composition
/// search, the end group's amounts). Failed: a failure flag, a status other
/// than done and end of range, or an error recorded while it ran (a search
/// whose every trial was refused, as on groups never set, can still reach
/// the end of its range).
class CallerAmounts {
public:
    CallerAmounts(const int& ifail, const int& ierr)
        : ifail_(ifail), ierr_(ierr), errors_(NUMBER_OF_ERRORS()), amounts_(system_definition().COMPONENT_AMOUNT),
          masses_(system_definition().COMPONENT_MASS), inputs_(calculation_conditions().SUBSTANCE_INPUT_COUNT) {}
    ~CallerAmounts() {
        if (ierr_ == 0 && (ifail_ == 0 || ifail_ == 2) && NUMBER_OF_ERRORS() <= errors_) return;
        SYSTEM_DEFINITION& sd = system_definition();
        sd.COMPONENT_AMOUNT = amounts_;
        sd.COMPONENT_MASS = masses_;
        calculation_conditions().SUBSTANCE_INPUT_COUNT = inputs_;
    }
    CallerAmounts(const CallerAmounts&) = delete;
    CallerAmounts& operator=(const CallerAmounts&) = delete;

private:
    const int& ifail_;
    const int& ierr_;
    int errors_;
    decltype(SYSTEM_DEFINITION::COMPONENT_AMOUNT) amounts_;
    decltype(SYSTEM_DEFINITION::COMPONENT_MASS) masses_;
    std::int32_t inputs_;
};

}  // namespace

// ---------------------------------------------------------------- TRANSN

void TRANSN(int ITRANS, int INQSTP, double T1, double T2, double STEP, int NBDY, int KLIQ, double PCENT,
            double& AMOUNT_START, double& AMOUNT_END, int& IFAIL, int& IERR) {
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    BOUNDARY_SET_STORE& store = boundary_set_store();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const CallerAmounts caller(IFAIL, IERR);
    // 1.
    f.BOUNDARY_STAGE1_COUNT = 0;
    f.WARM_TRIALS = f.WARM_KEPT = 0;
    const double ttt1 = std::max(T1, T2), ttt2 = std::min(T1, T2);
    store.PRESSURE_HIGH_END = ttt1;
    store.PRESSURE_LOW_END = ttt2;
    // 2.
    if (INQSTP == BOUNDARY_SEARCH_COMPOSITION) {
        SYSTEM_DEFINITION& sd = system_definition();
        const int nc = INIT_NO_OF_COMPONENTS();
        for (int c = 1; c <= nc; ++c) set_component_amount_for_calculation(c, 1.0);
        const int slots = std::min(sd.NUMBER_OF_COLUMNS, SYSTEM_DEFINITION::MAX_COLUMNS);
        for (int c = nc + 1; c <= slots; ++c) sd.COMPONENT_AMOUNT[static_cast<std::size_t>(c)] = 0.0;
    } else if (INQSTP == BOUNDARY_SEARCH_TEMPERATURE) {
        cc.CALC_TEMPERATURE = ttt1;
    }
    // 3, 4.
    SHELL1();
    IERR = cc.IERR;
    // The trials of the last search serve this one when it is of the same
    // system at the same temperature and pressure: the next edge of a
    // section starts at the corner where the last one ended.
    {
        TrialResults& r = trial_results();
        std::vector<std::int32_t> phases = active_phases();
        if (IERR != 0 || r.temperature != cc.CALC_TEMPERATURE || r.pressure != cc.CALC_PRESSURE || r.phases != phases) {
            r = TrialResults{};
            r.temperature = cc.CALC_TEMPERATURE;
            r.pressure = cc.CALC_PRESSURE;
            r.phases = std::move(phases);
        }
    }
    command_state().ERROR_CODE = cc.IERR;
    if (IERR != 0) {
        IFAIL = 4;
        DEACTIVATE_SYSTEM_RESIZE();
        return;
    }
    // 5.
    IFAIL = 0;
    double start = 0.0, end = 0.0, accuracy = 0.0;
    if (INQSTP == BOUNDARY_SEARCH_COMPOSITION || INQSTP == BOUNDARY_SEARCH_TEMPERATURE) {
        accuracy = (!defined(STEP) || STEP > 20.0) ? 1.0 : STEP;
        start = ttt1;
        end = defined(ttt2) ? ttt2 : ttt1 - 100.0;
        if (ttt1 == ttt2) {
            start = ttt2;
            end = ttt2 - 100.0;
        }
    } else if (INQSTP == BOUNDARY_SEARCH_PRESSURE || INQSTP == BOUNDARY_SEARCH_LOG_PRESSURE) {
        start = 2000.0;
        end = 1000.0;
        // Equal limits: one unit, no division by zero; the search then finds no change.
        accuracy = ttt1 != ttt2 ? 1000.0 * STEP / (ttt1 - ttt2) : 1.0;
    } else {
        SET_ERROR(BOUNDARY_INPUT_CODE, " INQSTP VALUE NOT ALLOWED");
        IFAIL = 5;
        IERR = 1;
        DEACTIVATE_SYSTEM_RESIZE();
        return;
    }
    // 6.
    BoundarySearch search(ITRANS, INQSTP, accuracy, NBDY, KLIQ, PCENT, ttt1, ttt2);
    search.SHELL4(start, end, AMOUNT_START, AMOUNT_END, IFAIL);
    // 7, 8.
    if (!usable(cc.S1STATUS)) IERR = cc.IERR;
    if (IERR != 0) {
        IFAIL = 4;
        if (IERR == -2) SET_ERROR(BOUNDARY_ABORT_CODE, " User abort");
    } else if (IFAIL == 3) {
        IERR = 1;
        SET_ERROR(BOUNDARY_BUDGET_CODE, " More than 1000 calls of Stage1");
    } else if (IFAIL == 1) {
        SET_ERROR(BOUNDARY_INPUT_CODE, " Phase number KLIQ not unique at maximum temperature");
    } else if (IFAIL == 2 && NBDY == 1) {
        SET_WARNING(BOUNDARY_NONE_FOUND_CODE, " No boundary found above minimum temperature");
    }
    // 9.
    DEACTIVATE_SYSTEM_RESIZE();
    calculation_state().LAST_STAGE = 0;
}

}  // namespace kv
