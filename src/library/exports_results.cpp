// Exports of the boundary sets and searches and of the result quantities,
// under their lower-case names.
#include <algorithm>

#include "interface/boundary_sets.h"
#include "interface/composition_quantities.h"
#include "interface/phase_quantities.h"
#include "interface/system_totals.h"
#include "library/export_boundary.h"
#include "library/library_system.h"
#include "library/result_exports.h"

using namespace kv;

namespace {

// Index and mode; a null mode pointer means mode 1.
// Every quantity here is a result of the last equilibrium.
template <typename F>
double get_mode(const char* name, const int32_t* i, const int32_t* mode, F f) {
    return guarded(name, UNDEFINED_MARK, [&] {
        const int32_t k = index_in(i), m = mode_in(mode);
        // The quantity is read only while RESULTS_CURRENT is set and no boundary search has begun
        // since the results were left: with SEARCHES_AT_RESULTS 2 and SEARCHES_BEGUN 3, f is not
        // called. An error entry naming the running export is recorded instead and UNDEFINED_MARK
        // goes back, so a value of an outdated state does not pass for an answer.
        return results_current_or_recorded() ? f(k, m) : UNDEFINED_MARK;
    });
}
// Works as get_mode does, with two indices. They go to f in the order the caller gave them, since
// the quantities differ in which index comes first; swapping a and b here would break the exports
// built on it.
template <typename F>
double get_pair_mode(const char* name, const int32_t* a, const int32_t* b, const int32_t* mode, F f) {
    return guarded(name, UNDEFINED_MARK, [&] {
        const int32_t j = index_in(a), k = index_in(b), m = mode_in(mode);
        return results_current_or_recorded() ? f(j, k, m) : UNDEFINED_MARK;
    });
}
// Passed to result0, result1 and result_of_text as the state that must be current, so that
// quantities without a mode argument meet the same demand as those read through get_mode and
// get_pair_mode.
constexpr Reads RESULTS = Reads::RESULTS;

// The ten arguments of a boundary search: inputs copied in, outputs copied
// back; the caller's status words are left as they were when nothing runs.
using Search = void (*)(double&, double&, double&, int&, int&, double&, double&, double&, int&, int&);
/// The status of a boundary search that could not run (as that of a build without the finder).
constexpr int32_t BOUNDARY_SEARCH_REFUSED_STATUS = 4;
// Runs the boundary search given by s for the four exports that share these ten arguments. Three
// outcomes stay apart: an unreadable argument changes nothing, a system without model data sets
// only the two status words, and a search that returns has a7 to a10 copied back.
void search(const char* name, Search s, const double* a1, const double* a2, const double* a3, const int32_t* a4,
            const int32_t* a5, const double* a6, double* a7, double* a8, int32_t* a9, int32_t* a10) {
    guarded_void(name, [&] {
        const auto r1 = real_in(a1), r2 = real_in(a2), r3 = real_in(a3), r6 = real_in(a6);
        const auto i4 = int_in(a4), i5 = int_in(a5);
        // The single & evaluates all four checks even when the first has failed; && would stop
        // there and leave the later pointers unchecked.
        const bool outputs = output_ok(a7) & output_ok(a8) & output_ok(a9) & output_ok(a10);
        // The inputs are tested for having a value, not for being non-zero: an input of 0 goes on
        // to the search. The dereferences of the optionals and of the output pointers below rely
        // on this return.
        if (!r1 || !r2 || !r3 || !i4 || !i5 || !r6 || !outputs) return;
        // The searches evaluate the models before they prepare a problem.
        if (!system_data_read_or_recorded()) {
            *a9 = BOUNDARY_SEARCH_REFUSED_STATUS;
            *a10 = 1;
            // a7 and a8 keep what the caller had in them, so with a9 at 4 and a10 at 1 they must
            // not be read as found values. This refusal lasts from a search that changed the
            // initial state until a system data file has been read in full or the library is shut
            // down.
            return;
        }
        // The search takes its arguments by non-const reference, so the inputs need variables of
        // their own; whatever it writes into b1 to b6 is dropped.
        double b1 = *r1, b2 = *r2, b3 = *r3, b6 = *r6;
        int b4 = *i4, b5 = *i5;
        // The outputs start from the caller's values, so one that the search leaves alone is
        // copied back unchanged. They are written back only after s has returned: an exception out
        // of s leaves all four as they were.
        double b7 = *a7, b8 = *a8;
        int b9 = *a9, b10 = *a10;
        // The finder gives the caller's amounts back after a failed search;
        // the results of the last calculation no longer answer after any
        // search (SEARCHES_BEGUN).
        s(b1, b2, b3, b4, b5, b6, b7, b8, b9, b10);
        *a7 = b7;
        *a8 = b8;
        *a9 = b9;
        *a10 = b10;
    });
}

}  // namespace

extern "C" {

// ---- boundary sets --------------------------------------------------------------

void initialise_boundary_set(void) { guarded_void("initialise_boundary_set", [] { INITIALISE_BOUNDARY_SET(); }); }
void initialise_boundary_set_but16(void) {
    guarded_void("initialise_boundary_set_but16", [] { INITIALISE_BOUNDARY_SET_BUT16(); });
}
void init_boundary_set_except_last(void) {
    guarded_void("init_boundary_set_except_last", [] { INIT_BOUNDARY_SET_EXCEPT_LAST(); });
}
void save_boundary_set(const int32_t* n) {
    guarded_void("save_boundary_set", [&] {
        // Only an empty optional stops the call; a number of 0 counts as a value and is passed on
        // to SAVE_BOUNDARY_SET.
        if (const auto k = int_in(n)) SAVE_BOUNDARY_SET(*k);
    });
}
// Compares two record arrays owned by the caller, after cutting n down to what both hold. When an
// argument cannot be read, all_same is not written, so the caller must not take its old value for
// a verdict.
void compare_boundary_sets(const int32_t* n, const int32_t* sets1, const int32_t* sets2,
                           const int32_t* record_length, const int32_t* count1, int32_t* flags,
                           const int32_t* count2, int32_t* all_same) {
    guarded_void("compare_boundary_sets", [&] {
        const auto k = int_in(n), length = int_in(record_length), c1 = int_in(count1), c2 = int_in(count2);
        const bool arrays = output_ok(sets1) & output_ok(sets2) & output_ok(flags) & output_ok(all_same);
        if (!k || !length || !c1 || !c2 || !arrays) return;
        // Boundaries 1..n read records 1..n+1 of both arrays: never past the caller's arrays.
        // In 64 bits, and at least 0: a record count of INT_MIN must not wrap round to a large one.
        const int boundaries = static_cast<int>(std::max<std::int64_t>(
            0, std::min<std::int64_t>({*k, std::int64_t{*c1} - 1, std::int64_t{*c2} - 1})));
        // With n 5, count1 4 and count2 6 the bound above is min(5, 3, 5) = 3; with a count of 0
        // it is max(0, -1) = 0. The verdict starts as true and stays in a local LOGICAL, reaching
        // the caller's int32_t only once the comparison has returned.
        LOGICAL same = KV_TRUE;
        COMPARE_BOUNDARY_SETS(boundaries, sets1, sets2, *length, *c1, flags, *c2, same);
        *all_same = same;
    });
}
// The mode is read with int_in, not with mode_in as in the result getters: a missing mode does not
// fall back to 1 but makes the call do nothing.
void save_special_boundary_set(const int32_t* n, const int32_t* mode) {
    guarded_void("save_special_boundary_set", [&] {
        const auto k = int_in(n), m = int_in(mode);
        if (k && m) SAVE_SPECIAL_BOUNDARY_SET(*k, *m);
    });
}
// Follows the same rule on its arguments as save_special_boundary_set: without a number or a mode
// nothing is restored and the present set stays in place.
void restore_special_boundary_set(const int32_t* n, const int32_t* mode) {
    guarded_void("restore_special_boundary_set", [&] {
        const auto k = int_in(n), m = int_in(mode);
        if (k && m) RESTORE_SPECIAL_BOUNDARY_SET(*k, *m);
    });
}
// The getters of the boundary sets name no state that must be current, unlike the result
// quantities further down, so they remain usable after a boundary search, which voids the results
// of the last calculation.
int32_t boundary_no_of_phases(const int32_t* s) {
    return get1("boundary_no_of_phases", 0, s, BOUNDARY_NO_OF_PHASES);
}
int32_t boundary_phase_no(const int32_t* j, const int32_t* s) {
    return guarded("boundary_phase_no", 0, [&] { return BOUNDARY_PHASE_NO(index_in(j), index_in(s)); });
}
int32_t high_boundary_no_of_phases(const int32_t* s) {
    return get1("high_boundary_no_of_phases", 0, s, HIGH_BOUNDARY_NO_OF_PHASES);
}
int32_t high_boundary_phase_no(const int32_t* j, const int32_t* s) {
    return guarded("high_boundary_phase_no", 0,
                   [&] { return HIGH_BOUNDARY_PHASE_NO(index_in(j), index_in(s)); });
}
double phase_boundary_temperature(const int32_t* k) {
    return get1("phase_boundary_temperature", UNDEFINED_MARK, k, PHASE_BOUNDARY_TEMPERATURE);
}
double phase_boundary_pressure(const int32_t* k) {
    return get1("phase_boundary_pressure", UNDEFINED_MARK, k, PHASE_BOUNDARY_PRESSURE);
}
double phase_boundary_composition(const int32_t* k) {
    // The fallback is 1.0 here, not UNDEFINED_MARK as for the temperature and the pressure, so a
    // caller cannot detect a failure by testing for the mark.
    return get1("phase_boundary_composition", 1.0, k, PHASE_BOUNDARY_COMPOSITION);
}
// a1 to a6 are inputs, a7 to a10 are written; a4, a5, a9 and a10 are the integers. The order has
// to match the Search type, through which search calls the finder.
void compute_boundary_temperature(const double* a1, const double* a2, const double* a3, const int32_t* a4,
                                  const int32_t* a5, const double* a6, double* a7, double* a8, int32_t* a9,
                                  int32_t* a10) {
    search("compute_boundary_temperature", COMPUTE_BOUNDARY_TEMPERATURE, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
void compute_boundary_pressure(const double* a1, const double* a2, const double* a3, const int32_t* a4,
                               const int32_t* a5, const double* a6, double* a7, double* a8, int32_t* a9,
                               int32_t* a10) {
    search("compute_boundary_pressure", COMPUTE_BOUNDARY_PRESSURE, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
void compute_boundary_composition(const double* a1, const double* a2, const double* a3, const int32_t* a4,
                                  const int32_t* a5, const double* a6, double* a7, double* a8, int32_t* a9,
                                  int32_t* a10) {
    search("compute_boundary_composition", COMPUTE_BOUNDARY_COMPOSITION, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
void compute_boundary_log_pressure(const double* a1, const double* a2, const double* a3, const int32_t* a4,
                                   const int32_t* a5, const double* a6, double* a7, double* a8, int32_t* a9,
                                   int32_t* a10) {
    search("compute_boundary_log_pressure", COMPUTE_BOUNDARY_LOG_PRESSURE, a1, a2, a3, a4, a5, a6, a7, a8, a9,
           a10);
}

// ---- result quantities ------------------------------------------------------------

double phase_amount(const int32_t* p, const int32_t* c, const int32_t* mode) {
    return get_pair_mode("phase_amount", p, c, mode, PHASE_AMOUNT);
}
double phase_mass(const int32_t* p, const int32_t* c, const int32_t* mode) {
    return get_pair_mode("phase_mass", p, c, mode, PHASE_MASS);
}
double phase_enthalpy(const int32_t* i) {
    return result1(RESULTS, "phase_enthalpy", UNDEFINED_MARK, i, PHASE_ENTHALPY);
}
double phase_volume(const int32_t* i) { return result1(RESULTS, "phase_volume", UNDEFINED_MARK, i, PHASE_VOLUME); }
double phase_gibbs_energy(const int32_t* i) {
    return result1(RESULTS, "phase_gibbs_energy", UNDEFINED_MARK, i, PHASE_GIBBS_ENERGY);
}
double mass_in_phase(const int32_t* j, const int32_t* mode) {
    return get_mode("mass_in_phase", j, mode, MASS_IN_PHASE);
}
double moles_of_species_in_phase(const int32_t* j, const int32_t* mode) {
    return get_mode("moles_of_species_in_phase", j, mode, MOLES_OF_SPECIES_IN_PHASE);
}
// Here c comes before p, while phase_amount and phase_mass take p first; the pair is handed on as
// it stands, so callers must keep to the order of each export.
double component_x_of_phase(const int32_t* c, const int32_t* p, const int32_t* mode) {
    return get_pair_mode("component_x_of_phase", c, p, mode, COMPONENT_X_OF_PHASE);
}
double component_w_of_phase(const int32_t* c, const int32_t* p, const int32_t* mode) {
    return get_pair_mode("component_w_of_phase", c, p, mode, COMPONENT_W_OF_PHASE);
}
double component_moles_in_phase(const int32_t* i, const int32_t* j, const int32_t* mode) {
    return get_pair_mode("component_moles_in_phase", i, j, mode, COMPONENT_MOLES_IN_PHASE);
}
double moles_of_components_in_phase(const int32_t* p, const int32_t* mode) {
    return get_mode("moles_of_components_in_phase", p, mode, MOLES_OF_COMPONENTS_IN_PHASE);
}
double species_moles_in_system(const int32_t* s, const int32_t* mode) {
    return get_mode("species_moles_in_system", s, mode, SPECIES_MOLES_IN_SYSTEM);
}
double species_mass_in_system(const int32_t* s, const int32_t* mode) {
    return get_mode("species_mass_in_system", s, mode, SPECIES_MASS_IN_SYSTEM);
}
double mole_fraction(const char* text, int32_t text_length) {
    return result_of_text(RESULTS, "mole_fraction", UNDEFINED_MARK, text, text_length, MOLE_FRACTION);
}
double weight_fraction(const char* text, int32_t text_length) {
    // A refusal gives 0.0, which can also be a real fraction; only the error store tells the two
    // apart. mole_fraction gives UNDEFINED_MARK instead.
    return result_of_text(RESULTS, "weight_fraction", 0.0, text, text_length, WEIGHT_FRACTION);
}
double partial_pressure(const char* species, int32_t species_length) {
    return result_of_text(RESULTS, "partial_pressure", UNDEFINED_MARK, species, species_length, PARTIAL_PRESSURE);
}
// This and the two initial totals below are read through get0, which is given no state to demand,
// so a changed condition does not make them refuse as it does system_volume.
double system_mass(void) { return get0("system_mass", UNDEFINED_MARK, SYSTEM_MASS); }
double total_initial_moles(void) { return get0("total_initial_moles", UNDEFINED_MARK, TOTAL_INITIAL_MOLES); }
double total_initial_mass(void) { return get0("total_initial_mass", UNDEFINED_MARK, TOTAL_INITIAL_MASS); }
// Unlike the initial totals above, this needs current results: after set_pressure it is refused
// until a new calculation has left its results.
double act_component_mass(const int32_t* i) {
    return result1(RESULTS, "act_component_mass", UNDEFINED_MARK, i, ACT_COMPONENT_MASS);
}
double system_volume(void) { return result0(RESULTS, "system_volume", UNDEFINED_MARK, SYSTEM_VOLUME); }
double system_enthalpy(void) { return result0(RESULTS, "system_enthalpy", UNDEFINED_MARK, SYSTEM_ENTHALPY); }
double ph_activity(void) { return result0(RESULTS, "ph_activity", UNDEFINED_MARK, PH_ACTIVITY); }
double ref_partial_system_gibbs_energy(const int32_t* i) {
    return result1(RESULTS, "ref_partial_system_gibbs_energy", UNDEFINED_MARK, i, REF_PARTIAL_SYSTEM_GIBBS_ENERGY);
}
double mass_of_system(void) { return get0("mass_of_system", UNDEFINED_MARK, MASS_OF_SYSTEM); }

}  // extern "C"
