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
#include "minimiser/equilibrium_energies.h"
#include "minimiser/results_writing.h"
#include "modules/listing/settings_listing.h"
#include "plot/graph_commands.h"
#include "plot/graph_state.h"

using namespace kv;

namespace {

std::optional<std::int32_t> value_in(const std::int32_t* v) { return int_in(v); }
std::optional<double> value_in(const double* v) { return real_in(v); }

template <typename V, typename F>
void set0(const char* name, const V* v, F f) {
    guarded_void(name, [&] {
        if (const auto x = value_in(v)) f(*x);
    });
}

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
        if (k >= 1 && k <= a.DATABASE_COUNT) text_out(title, title_length, a.DB(static_cast<std::size_t>(k)).DB_TITLE.view());
        else text_blank(title, title_length);
    });
}

// ---- module and settings ----------------------------------------------------------

void kv_set_module(const int32_t* module) { set0("kv_set_module", module, [](int32_t m) { KV_SET_MODULE(m); }); }
void set_comp_type(const int32_t* type) { set0("set_comp_type", type, SET_COMP_TYPE); }
int32_t print_level(void) { return get0("print_level", 0, PRINT_LEVEL); }
void set_message_level(const int32_t* n) { set0("set_message_level", n, SET_MESSAGE_LEVEL); }
void set_stages_required(const int32_t* n) { set0("set_stages_required", n, SET_STAGES_REQUIRED); }
int32_t stages_required(void) { return get0("stages_required", 0, STAGES_REQUIRED); }
void set_init_point_option(const int32_t* n) { set0("set_init_point_option", n, SET_INIT_POINT_OPTION); }
void set_temperature_class(const int32_t* cls) { set0("set_temperature_class", cls, SET_TEMPERATURE_CLASS); }
void set_pressure_class(const int32_t* cls) { set0("set_pressure_class", cls, SET_PRESSURE_CLASS); }
void set_species_class(const int32_t* i, const int32_t* cls) {
    guarded_void("set_species_class", [&] {
        const auto k = int_in(i), c = int_in(cls);
        if (k && c) SET_SPECIES_CLASS(*k, *c);
    });
}
double set_to_undefined(double* x) {
    return guarded("set_to_undefined", UNDEFINED_MARK, [&] {
        if (output_ok(x)) SET_TO_UNDEFINED(*x);
        return UNDEFINED_VALUE();
    });
}

// ---- conditions -------------------------------------------------------------------

void set_pressure(const double* p) { set0("set_pressure", p, SET_PRESSURE); }
void set_volume_of_gas(const double* v) { set0("set_volume_of_gas", v, SET_VOLUME_OF_GAS); }
double pressure(void) { return get0("pressure", UNDEFINED_MARK, PRESSURE); }
void step_temperature(const double* start, const double* end, const double* step) {
    guarded_void("step_temperature", [&] {
        const auto a = real_in(start), b = real_in(end), c = real_in(step);
        if (a && b && c) STEP_TEMPERATURE(*a, *b, *c);
    });
}

// ---- counts and names -------------------------------------------------------------

int32_t num_components(void) { return get0("num_components", 0, NUM_COMPONENTS); }
int32_t num_phases(const int32_t* mode) {
    return guarded("num_phases", -1, [&] { return NUM_PHASES(mode_in(mode)); });
}
void phase_name(char* name, int32_t name_length, const int32_t* i, const int32_t* mode) {
    guarded_void("phase_name", [&] { text_out(name, name_length, PHASE_NAME(index_in(i), mode_in(mode)).view()); });
}
int32_t act_phase_no(const char* name, int32_t name_length) {
    return guarded("act_phase_no", 0, [&] { return ACT_PHASE_NO(text_in(name, name_length)); });
}
double act_component_moles(const int32_t* i) {
    return get1("act_component_moles", UNDEFINED_MARK, i, ACT_COMPONENT_MOLES);
}
int32_t act_no_of_species_in_phase(const int32_t* i) {
    return get1("act_no_of_species_in_phase", 0, i, ACT_NO_OF_SPECIES_IN_PHASE);
}
int32_t component_reference(const int32_t* c) { return get1("component_reference", 0, c, COMPONENT_REFERENCE); }
int32_t ref_component_class(const int32_t* c) { return get1("ref_component_class", 0, c, COMPONENT_REFERENCE); }

// ---- Gibbs energies of the last equilibrium -----------------------------------------

double system_gibbs_energy(void) { return get0("system_gibbs_energy", UNDEFINED_MARK, SYSTEM_GIBBS_ENERGY); }
double ref_system_gibbs_energy(void) {
    return get0("ref_system_gibbs_energy", UNDEFINED_MARK, REF_SYSTEM_GIBBS_ENERGY);
}
double component_gibbs_energy(const int32_t* i) {
    return get1("component_gibbs_energy", UNDEFINED_MARK, i, COMPONENT_GIBBS_ENERGY);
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
        if (o && r && s) VUVUZODEDI_WRITE_RESULTS(*o, (*r & 1) != 0, (*s & 1) != 0);
    });
}
void store_plot(const int32_t* n) {
    guarded_void("store_plot", [&] {
        if (const auto k = int_in(n); k && system_data_read_or_recorded()) STORE_PLOT(*k);
    });
}

}  // extern "C"
