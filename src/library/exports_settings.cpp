// Exports of the module and calculation settings, the temperature stepping,
// the counts and names by mode, the index-checked getters of the active
// state, the Gibbs energies of the last equilibrium, the listings and the
// graph record of a point.
#include "database/database_files.h"
#include "frame/undefined.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "library/export_boundary.h"
#include "mapping/stored_results/graph_points.h"
#include "library/library_start.h"
#include "library/library_system.h"
#include "library/result_exports.h"
#include "minimiser/equilibrium_energies.h"
#include "minimiser/results_writing.h"
#include "modules/listing/settings_listing.h"
#include "plot/graph_commands.h"
#include "plot/graph_state.h"

using namespace kv;

namespace {

// These two overloads let set0 serve integer and real settings alike: the type of the caller's
// pointer picks int_in or real_in, and an empty optional means that there is no value to set.
std::optional<std::int32_t> value_in(const std::int32_t* v) { return int_in(v); }
std::optional<double> value_in(const double* v) { return real_in(v); }

/// A setter of one value; a condition of the next calculation when CHANGED
/// is given (conditions_changed: the results are stale once it is set).
template <typename V, typename F>
void set0(const char* name, const V* v, F f, void (*changed)() = nullptr) {
    // The results are marked stale only after f has taken the value. A call without a readable
    // value returns before both steps, so the last results go on answering.
    guarded_void(name, [&] {
        const auto x = value_in(v);
        if (!x) return;
        f(*x);
        if (changed != nullptr) changed();
    });
}
// The two states age differently: conditions_changed clears only the results, system_changed
// clears both. After set_pressure, act_phase_no therefore still answers while act_component_moles
// is refused.
constexpr Reads ACTIVE = Reads::ACTIVE_STATE;
constexpr Reads RESULTS = Reads::RESULTS;

}  // namespace

extern "C" {

// ---- databases --------------------------------------------------------------------

int32_t kv_no_available_dbases(void) {
    return guarded("kv_no_available_dbases", 0, [] { return available_databases().DATABASE_COUNT; });
}

void kv_title_available_dbase(char* title, int32_t title_length, const int32_t* i) {
    guarded_void("kv_title_available_dbase", [&] {
        const int32_t k = index_in(i);
        const AVAILABLE_DATABASES& a = available_databases();
        // Numbers run from 1: with DATABASE_COUNT 3, the numbers 1 to 3 give a title, and 0 or 4
        // blank the caller's text so that no earlier title is left in it. The test has to precede
        // the cast, which would turn a negative number into a huge index.
        if (k >= 1 && k <= a.DATABASE_COUNT) text_out(title, title_length, a.DB(static_cast<std::size_t>(k)).DB_TITLE.view());
        else text_blank(title, title_length);
    });
}

// ---- module and settings ----------------------------------------------------------

void kv_set_module(const int32_t* module) { set0("kv_set_module", module, [](int32_t m) { KV_SET_MODULE(m); }); }
void set_comp_type(const int32_t* type) { set0("set_comp_type", type, SET_COMP_TYPE, conditions_changed); }
int32_t print_level(void) { return get0("print_level", 0, PRINT_LEVEL); }
// Without a CHANGED function the last results stay valid, as this setting is not treated as a
// condition of the calculation.
void set_message_level(const int32_t* n) { set0("set_message_level", n, SET_MESSAGE_LEVEL); }
void set_stages_required(const int32_t* n) { set0("set_stages_required", n, SET_STAGES_REQUIRED); }
int32_t stages_required(void) { return get0("stages_required", 0, STAGES_REQUIRED); }
void set_init_point_option(const int32_t* n) { set0("set_init_point_option", n, SET_INIT_POINT_OPTION); }
void set_temperature_class(const int32_t* cls) {
    set0("set_temperature_class", cls, SET_TEMPERATURE_CLASS, conditions_changed);
}
void set_pressure_class(const int32_t* cls) { set0("set_pressure_class", cls, SET_PRESSURE_CLASS, conditions_changed); }
// A species class decides what the active state contains, so system_changed is called rather than
// conditions_changed: the numbering of active phases and species is refused too, until a
// preparation has succeeded.
void set_species_class(const int32_t* i, const int32_t* cls) {
    guarded_void("set_species_class", [&] {
        const auto k = int_in(i), c = int_in(cls);
        // Tests whether the values are present, not what they are: class 0 is passed on.
        if (!k || !c) return;
        SET_SPECIES_CLASS(*k, *c);
        system_changed();
    });
}
// The undefined value is returned even when x cannot be written, so a caller may use the result
// alone.
double set_to_undefined(double* x) {
    return guarded("set_to_undefined", UNDEFINED_MARK, [&] {
        if (output_ok(x)) SET_TO_UNDEFINED(*x);
        return UNDEFINED_VALUE();
    });
}

// ---- conditions -------------------------------------------------------------------

void set_pressure(const double* p) { set0("set_pressure", p, SET_PRESSURE, conditions_changed); }
void set_volume_of_gas(const double* v) { set0("set_volume_of_gas", v, SET_VOLUME_OF_GAS, conditions_changed); }
double pressure(void) { return get0("pressure", UNDEFINED_MARK, PRESSURE); }
void step_temperature(const double* start, const double* end, const double* step) {
    guarded_void("step_temperature", [&] {
        const auto a = real_in(start), b = real_in(end), c = real_in(step);
        // All three values or none: if one is missing, the stepping set before stays and the
        // results remain current.
        if (!a || !b || !c) return;
        STEP_TEMPERATURE(*a, *b, *c);
        conditions_changed();
    });
}

// ---- counts and names -------------------------------------------------------------

int32_t num_components(void) { return get0("num_components", 0, NUM_COMPONENTS); }
int32_t num_phases(const int32_t* mode) {
    // Mode 2 counts the active phases, mode 3 those present at the last equilibrium.
    return guarded("num_phases", -1, [&] {
        const int32_t m = mode_in(mode);
        // A null mode counts as mode 1 and needs no check. After a changed condition mode 2 still
        // answers, but mode 3 gives -1, which cannot be mistaken for a count of 0.
        if ((m == 2 || m == 3) && !current_or_recorded(m == 2 ? ACTIVE : RESULTS)) return -1;
        return NUM_PHASES(m);
    });
}
void phase_name(char* name, int32_t name_length, const int32_t* i, const int32_t* mode) {
    guarded_void("phase_name", [&] {
        const int32_t k = index_in(i), m = mode_in(mode);
        // The text is blanked before leaving, so that the caller does not go on with a name from
        // an earlier call.
        if (m == 2 && !active_state_current_or_recorded()) return text_blank(name, name_length);
        text_out(name, name_length, PHASE_NAME(k, m).view());
    });
}
int32_t act_phase_no(const char* name, int32_t name_length) {
    return result_of_text(ACTIVE, "act_phase_no", 0, name, name_length, ACT_PHASE_NO);
}
double act_component_moles(const int32_t* i) {
    // The amounts come from an equilibrium and need current results, whereas the species count
    // below is fixed by the preparation and needs only the active state.
    return result1(RESULTS, "act_component_moles", UNDEFINED_MARK, i, ACT_COMPONENT_MOLES);
}
int32_t act_no_of_species_in_phase(const int32_t* i) {
    return result1(ACTIVE, "act_no_of_species_in_phase", 0, i, ACT_NO_OF_SPECIES_IN_PHASE);
}
int32_t component_reference(const int32_t* c) { return get1("component_reference", 0, c, COMPONENT_REFERENCE); }
int32_t ref_component_class(const int32_t* c) { return get1("ref_component_class", 0, c, COMPONENT_REFERENCE); }

// ---- Gibbs energies of the last equilibrium -----------------------------------------

double system_gibbs_energy(void) {
    return result0(RESULTS, "system_gibbs_energy", UNDEFINED_MARK, SYSTEM_GIBBS_ENERGY);
}
double ref_system_gibbs_energy(void) {
    return result0(RESULTS, "ref_system_gibbs_energy", UNDEFINED_MARK, REF_SYSTEM_GIBBS_ENERGY);
}
double component_gibbs_energy(const int32_t* i) {
    return result1(RESULTS, "component_gibbs_energy", UNDEFINED_MARK, i, COMPONENT_GIBBS_ENERGY);
}

// ---- listings and the graph record -------------------------------------------------

void vuvuzodedi_write_input(const int32_t* unit) {
    guarded_void("vuvuzodedi_write_input", [&] {
        if (const auto u = int_in(unit)) VUVUZODEDI_WRITE_INPUT(*u);
    });
}
void vuvuzodedi_write_results(const int32_t* option, const int32_t* results, const int32_t* screen) {
    guarded_void("vuvuzodedi_write_results", [&] {
        const auto o = int_in(option), r = int_in(results), s = int_in(screen);
        // Only the lowest bit of the two flags counts: 1, 3 and -1 mean true, 0 and 2 false. The
        // results are checked last, so a call with an unreadable argument records no missing
        // equilibrium.
        if (o && r && s && results_current_or_recorded()) VUVUZODEDI_WRITE_RESULTS(*o, (*r & 1) != 0, (*s & 1) != 0);
    });
}
// The model data are demanded for any point, current results only for numbers from 0 up: -1 passes
// with stale results but is still refused while the searched system has no model data. The order
// of the tests keeps *k from being read when k is empty.
void store_plot(const int32_t* n) {
    guarded_void("store_plot", [&] {
        const auto k = int_in(n);
        // Point -1 closes the graph file: no equilibrium of its own is stored.
        if (k && system_data_read_or_recorded() && (*k < 0 || results_current_or_recorded())) STORE_PLOT(*k);
    });
}

}  // extern "C"
