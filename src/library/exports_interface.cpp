// Exports of the system state, the active state and equilibrium, and the
// conditions and calculation entries, under their lower-case names.
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_energies.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/results_writing.h"
#include "minimiser/system_classes.h"
#include "library/export_boundary.h"
#include "library/library_start.h"
#include "library/library_system.h"
#include "library/result_exports.h"

using namespace kv;

namespace {

template <std::size_t N, typename F>
void text1(const char* name, char* out, int32_t length, const int32_t* i, F f) {
    guarded_void(name, [&] {
        const auto k = int_in(i);
        if (!k) return text_blank(out, length);
        const FText<N> t = f(*k);
        text_out(out, length, t.view());
    });
}
// Setters: nothing happens without both the index and the value.
std::optional<std::int32_t> value_in(const std::int32_t* v) { return int_in(v); }
std::optional<double> value_in(const double* v) { return real_in(v); }

/// A setter of index and value; what it set makes stale what CHANGED says
/// (conditions_changed for an amount, system_changed for a class).
template <typename V, typename F>
void set1(const char* name, const int32_t* i, const V* v, F f, void (*changed)()) {
    guarded_void(name, [&] {
        const auto k = int_in(i);
        const auto x = value_in(v);
        if (!k || !x) return;
        f(*k, *x);
        changed();
    });
}

/// The stages setting that lists the last results again and computes nothing.
constexpr int LIST_AGAIN_STAGES = 11;

/// Error-store code of a calculation that ended without a result of its own.
constexpr int NOT_FINITE_RESULT_CODE = 9003;

/// True when the calculation just run left a result of its own: CONVERGED
/// (for an equilibrium, a stage reached a usable result in this call: the
/// calculation entry's CALC_DONE, which every preparation clears) and a
/// Gibbs energy that is a finite number and not the undefined value. A
/// stage 2 that failed alone leaves the Gibbs energy of an earlier
/// calculation, a failed one the undefined value; a temperature so high
/// that R T ln T overflows ends with warnings only. Any of them has failed,
/// whatever its own report said: an error entry says so, unless the
/// calculation recorded an error itself.
bool own_result_or_recorded(const char* name, bool converged) {
    const double g = SYSTEM_GIBBS_ENERGY();
    const bool finite = std::isfinite(g);
    if (converged && finite && !is_true(UNDEFINED(g))) return true;
    const ERROR_STORE& e = error_store();
    for (int k = 1; k <= e.ENTRY_COUNT && k <= ERROR_STORE::MAX_ENTRIES; ++k)
        if (e.ENTRY_CODE(k) > 0) return false;
    SET_ERROR(NOT_FINITE_RESULT_CODE,
              std::string(name) + (finite ? ": the calculation reached no result of its own - no equilibrium was found"
                                          : ": the Gibbs energy found is not a finite number - no equilibrium was found"));
    return false;
}

/// True when the conditions give the calculation a temperature to run at,
/// else recorded (TEMPERATURE_UNDEFINED_CODE, the export named): before the
/// first set_temperature or step_temperature the calculation runs no point
/// at all and would end without a word. Listing the last results again
/// (stages 11) needs none.
bool temperature_given_or_recorded(const char* name) {
    if (!is_true(command_state().INITIALISED_FLAG) || STAGES_REQUIRED() == LIST_AGAIN_STAGES) return true;
    if (calculation_conditions().NUMBER_OF_TEMPERATURES >= 1) return true;
    SET_ERROR(TEMPERATURE_UNDEFINED_CODE, std::string(name) + ": no temperature is set - nothing calculated");
    return false;
}

}  // namespace

extern "C" {

// ---- system state and initial state -------------------------------------------

int32_t init_no_of_components(void) { return get0("init_no_of_components", 0, INIT_NO_OF_COMPONENTS); }
int32_t init_no_of_phases(void) { return get0("init_no_of_phases", 0, INIT_NO_OF_PHASES); }
int32_t init_no_of_species(void) { return get0("init_no_of_species", 0, INIT_NO_OF_SPECIES); }
int32_t init_point_option(void) { return get0("init_point_option", 0, INIT_POINT_OPTION); }

int32_t num_species(const int32_t* j, const int32_t* mode) {
    return guarded("num_species", -1, [&] {
        const int32_t k = index_in(j), m = mode_in(mode);
        return m == 2 && !active_state_current_or_recorded() ? -1 : NUM_SPECIES(k, m);
    });
}

double component_amount(const int32_t* i) {
    return get1("component_amount", UNDEFINED_MARK, i, COMPONENT_AMOUNT);
}
double component_mass(const int32_t* i) { return get1("component_mass", UNDEFINED_MARK, i, COMPONENT_MASS); }
double component_molar_mass(const int32_t* i) {
    return get1("component_molar_mass", UNDEFINED_MARK, i, COMPONENT_MOLAR_MASS);
}
double init_component_moles(const int32_t* i) {
    return get1("init_component_moles", UNDEFINED_MARK, i, INIT_COMPONENT_MOLES);
}
int32_t init_component_class(const int32_t* i) {
    return get1("init_component_class", 0, i, INIT_COMPONENT_CLASS);
}
int32_t init_species_class(const int32_t* i) { return get1("init_species_class", 0, i, INIT_SPECIES_CLASS); }
int32_t init_phase_class(const int32_t* i) { return get1("init_phase_class", -1, i, INIT_PHASE_CLASS); }
int32_t phase_class(const int32_t* i) { return get1("phase_class", -1, i, PHASE_CLASS); }
int32_t phase_misc(const int32_t* i) { return get1("phase_misc", -1, i, PHASE_MISC); }
int32_t init_phase_misc(const int32_t* i) { return get1("init_phase_misc", 0, i, INIT_PHASE_MISC); }

void component_name(char* name, int32_t name_length, const int32_t* i) {
    text1<40>("component_name", name, name_length, i, COMPONENT_NAME);
}
void init_component_name(char* name, int32_t name_length, const int32_t* i) {
    text1<40>("init_component_name", name, name_length, i, INIT_COMPONENT_NAME);
}
void init_phase_name(char* name, int32_t name_length, const int32_t* i) {
    text1<80>("init_phase_name", name, name_length, i, INIT_PHASE_NAME);
}
void species_name(char* name, int32_t name_length, const int32_t* i, const int32_t* mode) {
    text1<20>("species_name", name, name_length, i, [&](int k) {
        const int32_t m = mode_in(mode);
        return m == 2 && !active_state_current_or_recorded() ? FText<20>() : SPECIES_NAME(k, m);
    });
}

int32_t component_num(const char* name, int32_t name_length) {
    return guarded("component_num", 0, [&] { return COMPONENT_NUM(text_in(name, name_length)); });
}
int32_t init_component_no(const char* name, int32_t name_length) {
    return guarded("init_component_no", 0, [&] { return INIT_COMPONENT_NO(text_in(name, name_length)); });
}
int32_t init_phase_no(const char* name, int32_t name_length) {
    return guarded("init_phase_no", 0, [&] { return INIT_PHASE_NO(text_in(name, name_length)); });
}
int32_t species_num(const char* name, int32_t name_length, const int32_t* mode) {
    return guarded("species_num", 0, [&] {
        const std::string_view t = text_in(name, name_length);
        const int32_t m = mode_in(mode);
        return m == 2 && !active_state_current_or_recorded() ? 0 : SPECIES_NUM(t, m);
    });
}

void set_component_amount(const int32_t* i, const double* amount) {
    set1("set_component_amount", i, amount, SET_COMPONENT_AMOUNT, conditions_changed);
}
void set_component_mass(const int32_t* i, const double* mass) {
    set1("set_component_mass", i, mass, SET_COMPONENT_MASS, conditions_changed);
}
void set_init_component_amount(const int32_t* i, const double* amount) {
    set1("set_init_component_amount", i, amount, SET_INIT_COMPONENT_AMOUNT, conditions_changed);
}
void set_init_component_mass(const int32_t* i, const double* mass) {
    set1("set_init_component_mass", i, mass, SET_INIT_COMPONENT_MASS, conditions_changed);
}
void set_init_component_class(const int32_t* i, const int32_t* cls) {
    set1("set_init_component_class", i, cls, SET_INIT_COMPONENT_CLASS, system_changed);
}
void set_init_species_class(const int32_t* i, const int32_t* cls) {
    set1("set_init_species_class", i, cls, SET_INIT_SPECIES_CLASS, system_changed);
}
void set_init_phase_class(const int32_t* i, const int32_t* cls) {
    set1("set_init_phase_class", i, cls, SET_INIT_PHASE_CLASS, system_changed);
}
void set_phase_class(const int32_t* i, const int32_t* cls) {
    set1("set_phase_class", i, cls, SET_PHASE_CLASS, system_changed);
}
void set_phase_misc(const int32_t* i, const int32_t* misc) {
    set1("set_phase_misc", i, misc, SET_PHASE_MISC, system_changed);
}

// ---- active state and equilibrium -----------------------------------------------

constexpr Reads ACTIVE = Reads::ACTIVE_STATE;
constexpr Reads RESULTS = Reads::RESULTS;
int32_t act_no_of_phases(void) { return result0(ACTIVE, "act_no_of_phases", 0, ACT_NO_OF_PHASES); }
int32_t act_no_of_components(void) { return result0(ACTIVE, "act_no_of_components", 0, ACT_NO_OF_COMPONENTS); }
int32_t act_no_of_species(void) { return result0(ACTIVE, "act_no_of_species", 0, ACT_NO_OF_SPECIES); }
void act_phase_name(char* name, int32_t name_length, const int32_t* i) {
    result_text1<80>(ACTIVE, "act_phase_name", name, name_length, i, ACT_PHASE_NAME);
}
void act_component_name(char* name, int32_t name_length, const int32_t* i) {
    result_text1<40>(ACTIVE, "act_component_name", name, name_length, i, ACT_COMPONENT_NAME);
}
int32_t act_component_no(const char* name, int32_t name_length) {
    return result_of_text(ACTIVE, "act_component_no", 0, name, name_length, ACT_COMPONENT_NO);
}
int32_t phase_init_to_act(const int32_t* i) { return result1(ACTIVE, "phase_init_to_act", -1, i, PHASE_INIT_TO_ACT); }
int32_t init_phase_no_from_active_no(const int32_t* k) {
    return result1(ACTIVE, "init_phase_no_from_active_no", 0, k, INIT_PHASE_NO_FROM_ACTIVE_NO);
}
int32_t act_phase_class(const int32_t* i) { return result1(ACTIVE, "act_phase_class", -1, i, ACT_PHASE_CLASS); }
void kalvor_save_system_class(void) {
    guarded_void("kalvor_save_system_class", [] { KALVOR_SAVE_SYSTEM_CLASS(); });
}
void kalvor_restore_system_class(void) {
    guarded_void("kalvor_restore_system_class", [] {
        KALVOR_RESTORE_SYSTEM_CLASS();
        system_changed();
    });
}
int32_t equil_no_of_phases(void) { return result0(RESULTS, "equil_no_of_phases", 0, EQUIL_NO_OF_PHASES); }
int32_t phase_stable(const int32_t* p) { return result1(RESULTS, "phase_stable", 0, p, PHASE_STABLE); }
int32_t phase_present_at_equilibrium(const int32_t* k) {
    return result1(RESULTS, "phase_present_at_equilibrium", 0, k, PHASE_PRESENT_AT_EQUILIBRIUM);
}
void equil_phase_name(char* name, int32_t name_length, const int32_t* k) {
    result_text1<80>(RESULTS, "equil_phase_name", name, name_length, k, EQUIL_PHASE_NAME);
}
int32_t equil_phase_no(const char* name, int32_t name_length) {
    return result_of_text(RESULTS, "equil_phase_no", 0, name, name_length, EQUIL_PHASE_NO);
}
int32_t equil_no_of_species(void) { return result0(RESULTS, "equil_no_of_species", 0, EQUIL_NO_OF_SPECIES); }
void equil_species_name(char* name, int32_t name_length, const int32_t* k) {
    result_text1<20>(RESULTS, "equil_species_name", name, name_length, k, EQUIL_SPECIES_NAME);
}

// ---- conditions and calculation ---------------------------------------------------

void set_temperature(const double* t) {
    guarded_void("set_temperature", [&] {
        const auto v = real_in(t);
        if (!v || !temperature_within_data_or_recorded(*v, "set_temperature")) return;
        SET_TEMPERATURE(*v);
        conditions_changed();
    });
}
double temperature(void) { return get0("temperature", UNDEFINED_MARK, TEMPERATURE); }
double system_pressure(void) { return get0("system_pressure", UNDEFINED_MARK, SYSTEM_PRESSURE); }
void compute_equilibrium(void) {
    // Results are there afterwards only when this call prepared the system
    // as it stands and reached a result of its own: a refused or failed
    // calculation leaves none, neither the last system's nor the last call's.
    guarded_void("compute_equilibrium", [] {
        LIBRARY_STATE& l = library_state();
        // Stages 11 list the last results again: only results that answer for this system.
        if (STAGES_REQUIRED() == LIST_AGAIN_STAGES) {
            if (!is_true(command_state().INITIALISED_FLAG) || results_current_or_recorded()) COMPUTE_EQUILIBRIUM();
            return;
        }
        l.RESULTS_CURRENT = false;
        if (!temperature_given_or_recorded("compute_equilibrium")) return;
        const long long prepared = l.PREPARATIONS;
        COMPUTE_EQUILIBRIUM();
        if (!is_true(command_state().INITIALISED_FLAG)) return;
        const bool converged = is_true(calculation_state().CALC_DONE);
        results_left(l.PREPARATIONS != prepared && l.ACTIVE_STATE_CURRENT &&
                     own_result_or_recorded("compute_equilibrium", converged));
    });
}
void compute_non_equilibrium(void) {
    // It prices the active system of the last preparation: after a search,
    // a read or a change of class that is no longer this system's.
    guarded_void("compute_non_equilibrium", [] {
        LIBRARY_STATE& l = library_state();
        l.RESULTS_CURRENT = false;
        if (!system_data_read_or_recorded()) return;
        if (is_true(command_state().INITIALISED_FLAG) && !active_state_current_or_recorded()) return;
        COMPUTE_NON_EQUILIBRIUM();
        if (is_true(command_state().INITIALISED_FLAG)) results_left(own_result_or_recorded("compute_non_equilibrium", true));
    });
}
void initialise_vuvuzodedi(void) { guarded_void("initialise_vuvuzodedi", [] { INITIALISE_VUVUZODEDI(); }); }

void set_group_composition(const int32_t* g, const int32_t* c, const double* value) {
    guarded_void("set_group_composition", [&] {
        const auto k = int_in(g), j = int_in(c);
        const auto v = real_in(value);
        if (k && j && v) SET_GROUP_COMPOSITION(*k, *j, *v);
    });
}
double group_composition(const int32_t* g, const int32_t* c) {
    return guarded("group_composition", UNDEFINED_MARK,
                   [&] { return GROUP_COMPOSITION(index_in(g), index_in(c)); });
}
double group_composition_start(const int32_t* c) {
    return get1("group_composition_start", UNDEFINED_MARK, c, GROUP_COMPOSITION_START);
}
double group_composition_end(const int32_t* c) {
    return get1("group_composition_end", UNDEFINED_MARK, c, GROUP_COMPOSITION_END);
}
int32_t composition_group_no(const char* name, int32_t name_length) {
    return guarded("composition_group_no", 0, [&] { return COMPOSITION_GROUP_NO(text_in(name, name_length)); });
}
int32_t temperature_range(void) { return get0("temperature_range", KV_FALSE, TEMPERATURE_RANGE); }
double temperature_range_start(void) {
    return get0("temperature_range_start", UNDEFINED_MARK, TEMPERATURE_RANGE_START);
}
double temperature_range_end(void) { return get0("temperature_range_end", UNDEFINED_MARK, TEMPERATURE_RANGE_END); }
double temperature_range_tolerance(void) {
    return get0("temperature_range_tolerance", UNDEFINED_MARK, TEMPERATURE_RANGE_TOLERANCE);
}
void group_name_start(char* name, int32_t name_length) {
    guarded_void("group_name_start", [&] { text_out(name, name_length, GROUP_NAME_START().view()); });
}
void group_name_end(char* name, int32_t name_length) {
    guarded_void("group_name_end", [&] { text_out(name, name_length, GROUP_NAME_END().view()); });
}
int32_t no_of_group_steps(void) { return get0("no_of_group_steps", 0, NO_OF_GROUP_STEPS); }
double pressure_range_start(void) { return get0("pressure_range_start", UNDEFINED_MARK, PRESSURE_RANGE_START); }
double pressure_range_end(void) { return get0("pressure_range_end", UNDEFINED_MARK, PRESSURE_RANGE_END); }
double pressure_range_tolerance(void) {
    return get0("pressure_range_tolerance", UNDEFINED_MARK, PRESSURE_RANGE_TOLERANCE);
}
void create_composition_group(const char* name, int32_t name_length, int32_t* number) {
    guarded_void("create_composition_group", [&] {
        const int g = CREATE_COMPOSITION_GROUP(text_in(name, name_length));
        put(number, g);
    });
}
void composition_group_name(char* name, int32_t name_length, const int32_t* g) {
    text1<20>("composition_group_name", name, name_length, g, COMPOSITION_GROUP_NAME);
}
int32_t no_of_composition_groups(void) { return get0("no_of_composition_groups", 0, NO_OF_COMPOSITION_GROUPS); }
void range_composition(const int32_t* start, const int32_t* end, const double* tolerance) {
    guarded_void("range_composition", [&] {
        const auto a = int_in(start), b = int_in(end);
        const auto t = real_in(tolerance);
        if (a && b && t) RANGE_COMPOSITION(*a, *b, *t);
    });
}
void set_number_of_group_steps(const int32_t* n) {
    guarded_void("set_number_of_group_steps", [&] {
        if (const auto k = int_in(n)) SET_NUMBER_OF_GROUP_STEPS(*k);
    });
}
void set_temperature_range(const double* start, const double* end, const double* tolerance) {
    guarded_void("set_temperature_range", [&] {
        const auto a = real_in(start), b = real_in(end), t = real_in(tolerance);
        if (a && b && t) SET_TEMPERATURE_RANGE(*a, *b, *t);
    });
}
int32_t composition_range(void) { return get0("composition_range", KV_FALSE, COMPOSITION_RANGE); }
double composition_range_start(const int32_t* c) {
    return get1("composition_range_start", UNDEFINED_MARK, c, COMPOSITION_RANGE_START);
}
double composition_range_end(const int32_t* c) {
    return get1("composition_range_end", UNDEFINED_MARK, c, COMPOSITION_RANGE_END);
}
int32_t results_file(void) { return get0("results_file", 0, RESULTS_FILE); }
int32_t undefined(const double* x) {
    return guarded("undefined", KV_FALSE, [&] {
        const auto v = real_in(x);
        return v ? UNDEFINED(*v) : KV_FALSE;
    });
}
void oscput(double* t) {
    guarded_void("oscput", [&] {
        if (output_ok(t)) OSCPUT(*t);
    });
}
void set_print_level(const int32_t* level) {
    guarded_void("set_print_level", [&] {
        if (const auto l = int_in(level)) SET_PRINT_LEVEL(*l);
    });
}
void log_file_name(char* name, int32_t name_length) {
    guarded_void("log_file_name", [&] { text_out(name, name_length, LOG_FILE_NAME().view()); });
}
float get_cpu_time(void) { return get0("get_cpu_time", 0.0f, GET_CPU_TIME); }
void reset_cpu_time(void) { guarded_void("reset_cpu_time", [] { RESET_CPU_TIME(); }); }

}  // extern "C"
