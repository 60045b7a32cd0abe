/*
 * Checks a loaded problem and builds from it the active system that stage 1 works on.
 * prepare_problem runs the steps in one fixed order through run_preparation; they hand their
 * findings on in one PreparationContext and write the rest into the shared state records. A step
 * that fails gives false, which ends the run with the three failure flags at 1. The order matters:
 * print levels are decoded before the first check can report, component amounts are summed before
 * a fixed volume needs them, and the initial point comes last. Sublattice layouts read on the way
 * go through a memo that lasts for one preparation.
 */
#include "minimiser/problem_preparation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/preparation_steps.h"
#include "minimiser/reference_states.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/tangent_plane.h"
#include "models/model_state.h"

namespace kv {

namespace {

// The one pressure not above 1e-60 that check_conditions accepts. The comparison is exact, so a
// rounded value would be refused.
constexpr double STEPPED_MARK = -1030507.0;

bool defined(double x) { return !is_true(UNDEFINED(x)); }

// Settings of the list: the types that select stage-1 method 2, and those
// that make any count of free items acceptable.
bool selects_method_2(int type) { return type >= 8 && type != 21 && type != 22 && type != 51 && type != 52; }
// One setting of these types is enough for count_free_items to accept the problem without
// counting.
bool frees_the_count(int type) { return type == 10 || type == 11 || type == 12 || type == 15; }

// The stored count is held between 0 and the table length, so that loops from 1 to it stay inside
// the table. A stored -1 gives 0 and the loops do nothing.
int setting_count() {
    return std::clamp(calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS, 0,
                      CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
}

// Step 1.
void reset_for_a_problem() {
    // Runs before any check can fail, so that a refused problem does not leave the phase results
    // of the last calculation standing as its own.
    MODEL_STATE& ms = model_state();
    calculation_state().CALC_DONE = KV_FALSE;
    ms.VISC_ON = KV_FALSE;
    ms.ECOND_ON = KV_FALSE;
    ms.TEMP_LAST = TEMP_LAST_RESET;
    SET_TO_UNDEFINED(active_system().PH_RESULT);
}

// Steps 2 to 7.
void decode_settings(PreparationContext& c) {
    CALCULATION_STATE& st = calculation_state();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    STAGE1_DATA& d = stage1_data();
    const int n = setting_count();
    // 2. Stage-1 method; the fixed-volume setting is noted only under the older constraints.
    c.fixed_volume = false;
    // With the new constraints method 2 is taken whatever the settings are. Otherwise one setting
    // decides: type 16 gives method 2 and notes the fixed volume, while type 21 alone leaves
    // method 1.
    if (is_true(option_switches().CONSTRAINTS_NEW)) {
        st.S1METHOD = 2;
    } else {
        st.S1METHOD = 1;
        for (int i = 1; i <= n; ++i) {
            if (selects_method_2(cc.EQSET_TYPE(i))) st.S1METHOD = 2;
            if (cc.EQSET_TYPE(i) == 16) c.fixed_volume = true;
        }
    }
    // 3.
    st.NO_MISC_GAP_RESTART = is_true(option_switches().MISCIBILITY_GAP_RESTART_ON) ? KV_FALSE : KV_TRUE;
    // 4. Levels.
    if (!is_true(command_state().SCREEN_OUTPUT_ON)) {
        // These levels are overwritten in the user's conditions themselves, not in a copy. It must
        // happen before the split below, which sets the TRACE_LEVEL that preparation_failed and
        // check_required_sum consult.
        cc.MESSAGE_LEVEL = 0;
        cc.PRINT_LEVEL = -2;
    }
    split_print_level(cc.PRINT_LEVEL, st.PRINT_STYLE, d.TRACE_LEVEL);
    d.PRINT_SWITCH = cc.MESSAGE_LEVEL;
    d.ISTAGE = c.stages;
    // 5. Required sum.
    st.REQUIRED_SUM_ON = defined(cc.REQUIRED_SUM) ? KV_TRUE : KV_FALSE;
    st.REQUIRED_SUM_IN_FORCE = is_true(st.REQUIRED_SUM_ON) ? cc.REQUIRED_SUM : 0.0;
    // 6.
    normalise_initial_point(c);
    // 7.
    c.nfix = is_true(equilib_constraints().IN_CONSTRAINT_EVAL) ? 0 : n;
}

// Steps 8 to 10.
bool check_conditions(const PreparationContext& c) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double t = cc.CALC_TEMPERATURE;
    // Written as !(t > 1e-20) so that a NaN is refused along with zero and negative temperatures.
    if (!defined(t) || !(t > 1e-20)) return preparation_failed(TEMPERATURE_UNDEFINED_CODE, " Temperature undefined");
    if (!c.predominance()) {
        bool ok = false;
        if (c.pressure_given) {
            const double p = cc.CALC_PRESSURE;
            ok = defined(p) && (p > 1e-60 || p == STEPPED_MARK);
        } else {
            const double v = cc.CALC_GAS_VOLUME;
            ok = defined(v) && v > 1e-20;
        }
        // With a fixed-volume setting noted, a missing pressure passes here, because
        // fix_the_volume can work it out once the component amounts are known.
        if (!ok && !c.fixed_volume) return preparation_failed(PRESSURE_UNDEFINED_CODE, " Pressure or volume undefined");
    }
    // During a constraint evaluation nfix is 0, so stage code 5 then passes even with settings in
    // the list.
    if (c.stages == 5 && c.nfix != 0)
        return preparation_failed(STAGE1_PLUS_SETTING_CODE, "Fixing an equilibrium value not allowed in Stage1 plus",
                                  " Fixing an equilibrium value not allowed in Stage 1 plus");
    return true;
}

// Step 14: a fixed system volume sets the pressure of an ideal gas.
bool fix_the_volume(const PreparationContext& c) {
    // Needs c.sumrhs, so it runs after build_components. It turns the problem into one of given
    // pressure, which is why run_preparation reads the switch again afterwards.
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const int n = setting_count();
    for (int i = 1; i <= n; ++i) {
        if (cc.EQSET_TYPE(i) != 16) continue;
        cc.PRESSURE_VOLUME_SWITCH = KV_TRUE;
        SET_TO_UNDEFINED(cc.GAS_VOLUME_LIST(1));
        // A pressure already in the list wins over the volume, and CALC_PRESSURE then stays as it
        // is. With two settings of type 16 the first computes the pressure and the second finds it
        // listed.
        if (!defined(cc.PRESSURE_LIST(1))) {
            // A volume that is not positive gives no pressure.
            if (!(cc.EQSET_VALUE(i) > 0.0))
                return preparation_failed(PRESSURE_UNDEFINED_CODE, " Pressure or volume undefined");
            // The ideal gas law, p = nRT/V: 2 mol at 300 K with a setting value of 10 give 2 * 300
            // * R / 10 = 60 R.
            cc.CALC_PRESSURE = c.sumrhs * cc.CALC_TEMPERATURE * GAS_CONSTANT_VALUE / cc.EQSET_VALUE(i);
        }
        cc.PRESSURE_LIST(1) = cc.CALC_PRESSURE;
    }
    return true;
}

// Step 15.
bool count_free_items(const PreparationContext& c) {
    // A constraint evaluation sets nfix to 0 while items may still be free, so the comparison
    // below would refuse a valid problem.
    if (is_true(equilib_constraints().IN_CONSTRAINT_EVAL) || c.predominance()) return true;
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const int n = setting_count();
    for (int i = 1; i <= n; ++i)
        if (frees_the_count(cc.EQSET_TYPE(i))) return true;
    // Each equilibrium value that is set needs one item free in return. One free component and a
    // free temperature make 2, which agrees with nfix 2 and is refused with nfix 1.
    const int items = c.free_items + (cc.TEMPERATURE_CLASS == -1 ? 1 : 0) + (cc.PRESSURE_CLASS == -1 ? 1 : 0);
    if (items == c.nfix) return true;
    return preparation_failed(AMOUNTS_CODE, "Number of items set free differs from number of equilibrium values set",
                              "Number of components set free differs from number of equilibrium  values set");
}

// Step 18.
bool check_gas(const PreparationContext& c) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    // A problem with given pressure needs no gas phase. An undefined volume is let through here,
    // since check_conditions does not ask for one in a predominance diagram.
    if (!is_true(calculation_state().GAS_PRESENT) && !c.pressure_given && defined(cc.CALC_GAS_VOLUME))
        return preparation_failed(PRESSURE_UNDEFINED_CODE, " Volume set but no gas present",
                                  " Volume defined but no gas present");
    return true;
}

// Step 24.
void mark_present_species() {
    ACTIVE_SYSTEM& as = active_system();
    for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) {
        // Reduces the stage status to 1 or 0 and takes the amount from species out of play.
        // check_coverage reads this mark, so it has to be set first.
        as.SPECIES_IN_PLAY(s) = as.SPECIES_STAGE_STATUS(s) >= 1 ? 1 : 0;
        if (as.SPECIES_IN_PLAY(s) == 0) as.SPECIES_AMOUNT(s) = 0.0;
    }
}

// Steps 25 and 26.
bool check_coverage() {
    const ACTIVE_SYSTEM& as = active_system();
    const SYSTEM_DEFINITION& sd = system_definition();
    // Zero rows would pass the loop below unnoticed, and zero species could show up as a coverage
    // error, so both are refused first with their own codes.
    if (as.NUMBER_OF_ROWS == 0) return preparation_failed(NO_COMPONENTS_CODE, "No components in system", " No components in system");
    if (as.NUMBER_OF_SPECIES == 0) return preparation_failed(NO_SPECIES_CODE, "No species in system", " No species in system");
    for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) {
        if (sd.COMPONENT_CLASS(k) == 0 || as.ROW_AMOUNT(k) == 0.0) continue;
        bool made = false;
        // A coefficient of either sign counts, and the search ends at the first species found. The
        // limit 1e-12 keeps a rounding remainder from counting as content.
        for (int s = 1; s <= as.NUMBER_OF_SPECIES && !made; ++s)
            made = as.SPECIES_IN_PLAY(s) == 1 && std::fabs(as.STOICHIOMETRY(s, k)) > 1e-12;
        if (!made && sd.COMPONENT_AMOUNT[static_cast<std::size_t>(k)] != 0.0)
            return preparation_failed(COMPONENT_COVERAGE_CODE,
                                      "There is a phase that cannot be made out of the given components",
                                      " There is a phase that cannot be made out of the given components");
    }
    return true;
}

// Step 27: the required sum of component values. Its refusal is recorded
// but does not end the preparation; it clears the switch, so that the sum
// is never applied to a setting it does not fit.
void check_required_sum() {
    // Reads the constraints in force, so it belongs after the settings are mapped. With no
    // constraint in the table the sum stays on, unless the system is aqueous.
    CALCULATION_STATE& st = calculation_state();
    if (!is_true(st.REQUIRED_SUM_ON)) return;
    const bool say = is_true(command_state().SCREEN_OUTPUT_ON) && stage1_data().TRACE_LEVEL != -2;
    if (is_true(system_definition().AQUEOUS_ON)) {
        st.REQUIRED_SUM_ON = KV_FALSE;
        if (say) {
            calculation_listing_and_screen(" ***WARNING***, renormalisation not allowed");
            calculation_listing_and_screen(" with aqueous systems");
        }
        return;
    }
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    for (int l = 1; l <= e.NO_OF_EQUILIB_CONSTRAINTS; ++l) {
        if (e.EQC_TYPE(l) >= 2) continue;
        if (say) calculation_listing_and_screen(" Cannot set sum for this type of equilibrium setting");
        // SET_ERROR is called without preparation_stopped, so the failure flags stay untouched and
        // the run goes on. The first constraint of a type below 2 ends the search, which gives one
        // error entry at most.
        SET_ERROR(PREPARATION_CLASS_CODE, " Cannot set sum for this type of equilibrium setting");
        st.REQUIRED_SUM_ON = KV_FALSE;
        st.REQUIRED_SUM_IN_FORCE = 0.0;
        return;
    }
}

// Step 28.
bool check_species_sum() {
    const ACTIVE_SYSTEM& as = active_system();
    int sum = 0;
    // The phase counts and the species list must agree: phases of 2, 1 and 4 species need
    // NUMBER_OF_SPECIES to be 7.
    for (int e = 1; e <= as.NUMBER_OF_PHASES; ++e) sum += as.PHASE_SPECIES_COUNT(e);
    if (sum == as.NUMBER_OF_SPECIES) return true;
    return preparation_failed(SPECIES_SUM_CODE, "The total number of species not the sum of those in each phase",
                              " The total number of species not the sum of those in each phase");
}

// Step 29: the scale of the system, the method of a free temperature or
// pressure, and the classification-changed flag.
void finish_classes(const PreparationContext& c) {
    CALCULATION_STATE& st = calculation_state();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const SYSTEM_DEFINITION& sd = system_definition();
    const ACTIVE_SYSTEM& as = active_system();
    double scale = 0.0;
    // Absolute amounts keep opposite signs from cancelling. Amounts 1 and -0.5 give 1.5; an
    // aqueous system with 10 mol of bulk water adds 30, making 31.5.
    for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) scale += std::fabs(as.ROW_AMOUNT(k));
    if (is_true(sd.AQUEOUS_ON)) scale += 3.0 * c.bulk_water;
    st.SYSTEM_AMOUNT_SCALE = scale;
    // Overrides the choice of decode_settings, which looked at the list of settings and not at
    // these two classes.
    if (cc.TEMPERATURE_CLASS == -1 || cc.PRESSURE_CLASS == -1) st.S1METHOD = 2;

    const int np = std::clamp(sd.NUMBER_OF_PHASES, 0, SYSTEM_DEFINITION::MAX_PHASES);
    // The counts are compared before the classes, and a difference skips the loops below, so they
    // run over entries that both the saved and the present system have. The first preparation
    // counts as changed because nothing is saved yet.
    bool changed = !is_true(st.CLASSES_SAVED) || st.SAVED_PHASE_COUNT != np || st.SAVED_COLUMN_COUNT != c.columns ||
                   st.SAVED_TEMPERATURE_CLASS != cc.TEMPERATURE_CLASS || st.SAVED_PRESSURE_CLASS != cc.PRESSURE_CLASS;
    for (int p = 1; p <= np && !changed; ++p) changed = st.SAVED_PHASE_CLASS(p) != sd.PHASE_CLASS(p);
    for (int k = 1; k <= c.columns && !changed; ++k) changed = st.SAVED_COMPONENT_CLASS(k) != sd.COMPONENT_CLASS(k);
    if (changed) {
        // The flag is raised here and not lowered: with unchanged classes it keeps its value. The
        // copy saved below is what the next preparation compares with.
        stage1_data().SYSTEM_CHANGED = KV_TRUE;
        st.CLASSES_SAVED = KV_TRUE;
        st.SAVED_PHASE_COUNT = np;
        st.SAVED_COLUMN_COUNT = c.columns;
        for (int p = 1; p <= np; ++p) st.SAVED_PHASE_CLASS(p) = sd.PHASE_CLASS(p);
        for (int k = 1; k <= c.columns; ++k) st.SAVED_COMPONENT_CLASS(k) = sd.COMPONENT_CLASS(k);
        st.SAVED_TEMPERATURE_CLASS = cc.TEMPERATURE_CLASS;
        st.SAVED_PRESSURE_CLASS = cc.PRESSURE_CLASS;
    }
    st.PREVIOUS_SOLUTION_START = (st.INTPT == 2 || st.INTPT == 4) ? KV_TRUE : KV_FALSE;
}

// The sublattice layouts read during one preparation. A sublattice phase's
// layout is read for its slot, its added rows, its charges and its count of
// variables: three or four reads a preparation of the same model data,
// which nothing changes while the problem is prepared. Outside a
// preparation every call reads afresh.
class LayoutMemo {
public:
    // One preparation: the memo is in use, and empty, while it lasts.
    struct Scope {
        // Opening and closing both empty the memo, so no layout outlives its preparation; the
        // destructor sees to it on early returns too. Scopes must not nest, since the inner one
        // would switch the memo off for the outer one when it closes.
        Scope() { memo().start(true); }
        ~Scope() { memo().start(false); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    static LayoutMemo& memo() {
        static LayoutMemo m;
        return m;
    }
    // read_sublattice_layout through the memo.
    bool read(int model, int ordinal, int h, SublatticeLayout& layout) {
        // Outside a Scope count_ is 0, so this search finds nothing and the layout is read from
        // the model data.
        for (int i = 0; i < count_; ++i) {
            const Entry& e = entries_[static_cast<std::size_t>(i)];
            if (e.model == model && e.ordinal == ordinal && e.h == h) {
                layout = e.layout;
                return true;
            }
        }
        // A failed read is not kept, so a later call for the same phase tries again.
        if (!read_sublattice_layout(model, ordinal, h, layout)) return false;
        // The first 32 layouts are kept. Once the memo is full, further ones are simply read at
        // each call, which costs time but changes no result.
        if (on_ && count_ < SIZE) entries_[static_cast<std::size_t>(count_++)] = Entry{model, ordinal, h, layout};
        return true;
    }

private:
    static constexpr int SIZE = 32;
    struct Entry {
        int model = 0, ordinal = 0, h = 0;
        SublatticeLayout layout;
    };
    void start(bool on) {
        on_ = on;
        count_ = 0;
    }
    bool on_ = false;
    int count_ = 0;
    std::array<Entry, SIZE> entries_{};
};

bool run_preparation() {
    // The object needs its name: an unnamed one would be destroyed at the end of this statement
    // and switch the memo off at once.
    const LayoutMemo::Scope layouts;
    const SYSTEM_DEFINITION& sd = system_definition();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    PreparationContext c;
    c.module = command_state().MODULE_NUMBER;
    c.stages = STAGES_REQUIRED();
    c.bulk_water = sd.AQUEOUS_OFFSET_AMOUNT;
    c.components = std::clamp(sd.NUMBER_OF_COMPONENTS, 0, SYSTEM_DEFINITION::MAX_COLUMNS);
    // The columns include the components, so their count is not allowed below that: 5 components
    // with a stored column count of 3 give 5 columns.
    c.columns = std::clamp(std::max(sd.NUMBER_OF_COLUMNS, c.components), 0, SYSTEM_DEFINITION::MAX_COLUMNS);

    reset_for_a_problem();
    decode_settings(c);
    // Read before check_conditions, which asks for a pressure or a gas volume according to it.
    c.pressure_given = is_true(cc.PRESSURE_VOLUME_SWITCH);
    if (!check_conditions(c)) return false;
    // 11.
    stage1_data().NEVAL_S1 = 0;
    // No stage-1 pass of this problem has taken its size factor yet.
    stage1_data().AMOUNT_SCALE = 1.0;
    // The models' copy of the count goes with it, so that models 7 and 10
    // start their inner solves cold on a new calculation.
    model_state().ENERGY_EVALUATIONS = 0;
    calculation_state().NEVAL_S2 = 0;
    calculation_state().NRES_S2 = 0;
    forget_least_compositions();
    classify_extra_rows(c);
    // 12, 13.
    if (!build_components(c)) return false;
    // sumrhs adds absolute amounts, so amounts of 1 and -1 give 2 and pass; zero means that no
    // kept row has an amount.
    if (c.sumrhs == 0.0)
        return preparation_failed(AMOUNTS_CODE, "All the component amounts are zero", " All the component amounts are zero");
    // 14 to 16.
    if (!fix_the_volume(c)) return false;
    // fix_the_volume may have switched the problem to given pressure, and check_gas would
    // otherwise still judge it by the volume.
    c.pressure_given = is_true(cc.PRESSURE_VOLUME_SWITCH);
    if (!count_free_items(c)) return false;
    copy_reference_phases(c);
    // 17 to 20.
    // While the constraints are suspended none is in force, but the table
    // stays: the evaluation goes on reading its later constraints.
    if (is_true(equilib_constraints().IN_CONSTRAINT_EVAL)) equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS = 0;
    else clear_settings(c.nfix);
    if (!build_phases_and_species(c)) return false;
    if (!check_gas(c)) return false;
    if (!map_phase_settings(c)) return false;
    // 21.
    ACTIVE_SYSTEM& as = active_system();
    // Rows that are not components are taken off: 6 rows with 1 added row leave 5 components.
    // check_coverage and finish_classes later loop over this count.
    as.NUMBER_OF_COMPONENTS = as.NUMBER_OF_ROWS - as.ADDED_ROW_COUNT;
    // This step and count_variables leave the failure flags to their caller, hence
    // preparation_stopped in place of a plain false.
    if (!resolve_reference_states()) return preparation_stopped();
    // 22, 23.
    if (!add_parequilibrium_rows(c) || !add_model_rows(c)) return false;
    // 24 to 28.
    mark_present_species();
    if (!check_coverage()) return false;
    check_required_sum();
    if (!count_variables()) return preparation_stopped();
    if (!check_species_sum()) return false;
    // 29, 30.
    finish_classes(c);
    return set_initial_point(c);
}

}  // namespace

bool model_carries_charges(int model, int option) {
    // The reduced code decides: option 15 reads as 5 and gives model 2 charges, while 14 reads as
    // 4 and does not.
    const int o = option_code_of(option);
    switch (model) {
        case 2:
        case 5: return o >= 5;
        case 14: return o >= 6;
        case 19:
        case 20:
        case 22: return true;
        default: return false;
    }
}

bool phase_charges(int model, int ordinal, int option, int h, SublatticeLayout& charges) {
    // Cleared first, so that a phase without charges gives true with an empty layout and not with
    // what the caller's variable held before.
    charges = SublatticeLayout{};
    if (!model_carries_charges(model, option)) return true;
    bool ok = false;
    switch (model) {
        case 2: ok = read_gas_charges(ordinal, h, charges); break;
        // Model 5 takes its charges from the sublattice layout, so this read and the one in
        // phase_sublattices share a memo entry.
        case 5: ok = LayoutMemo::memo().read(5, ordinal, h, charges); break;
        case 14:
        case 19:
        case 22: ok = read_aqueous_charges(model, ordinal, h, charges); break;
        // The option code is passed on as given, not reduced by option_code_of.
        case 20: ok = read_real_gas_charges(ordinal, option, h, charges); break;
        default: break;
    }
    if (!ok) return model_data_not_fitting(model, "species charges");
    return true;
}

bool phase_sublattices(int model, int ordinal, int h, SublatticeLayout& layout) {
    // Model 13 has its own reader and goes past the memo.
    const bool ok =
        model == 13 ? read_hybrid_layout(ordinal, h, layout) : LayoutMemo::memo().read(model, ordinal, h, layout);
    if (!ok) {
        // Drops whatever a failed read may have filled in, so that the caller is left with an
        // empty layout.
        layout = SublatticeLayout{};
        return model_data_not_fitting(model, "sublattices");
    }
    return true;
}

bool preparation_stopped() {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    // Gives false so that a failing step can set the flags and end in one return statement.
    cc.IERR = 1;
    cc.S1STATUS = 1;
    cc.PROBLEM_FAILED = 1;
    return false;
}

bool preparation_failed(int code, std::string_view stored_text, std::string_view screen_text) {
    // At level -2 nothing is printed, but the error is still stored and the flags are still set.
    // TRACE_LEVEL must be decoded before the first call, or the level of an earlier problem would
    // decide.
    if (stage1_data().TRACE_LEVEL >= -1) {
        const std::string_view lines[] = {"", " ***Error*** Vuvuzodedi, problem set-up", screen_text};
        for (const std::string_view line : lines) unit_write_line(RESULTS_FILE(), line);
        for (const std::string_view line : lines) calculation_screen_line(line);
    }
    SET_ERROR(code, stored_text);
    return preparation_stopped();
}

int prepare_problem() {
    // The flags are cleared on success alone. A step that gives false must therefore have gone
    // through preparation_failed or preparation_stopped, or the caller would see 1 returned with
    // old flags.
    if (!run_preparation()) return 1;
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.IERR = 0;
    cc.S1STATUS = 0;
    cc.PROBLEM_FAILED = 0;
    return 0;
}

}  // namespace kv
