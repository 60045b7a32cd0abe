// The active system of a calculation: its component rows, and its phases and
// species with the miscibility-gap copies, from the system as loaded.

#include <algorithm>
#include <cmath>

#include "frame/command_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/preparation_steps.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

const SYSTEM_DEFINITION& sd() { return system_definition(); }
ACTIVE_SYSTEM& as() { return active_system(); }

bool sublattice_model(int model) { return model == 5 || model == 11 || model == 12 || model == 13 || model == 16; }

// The applications' phase kinds reach the active phases while one of their
// phase-type switches is set.
bool phase_kinds_wanted() {
    const LIQUIDUS_PHASE_SETS& l = liquidus_phase_sets();
    return is_true(l.L) || is_true(l.LM) || is_true(l.S);
}

// Copies slot FROM (its phase data and species block starting at FIRST_FROM)
// into slot TO with its species block at FIRST_TO.
void copy_slot(int from, int first_from, int to, int first_to) {
    ACTIVE_SYSTEM& a = as();
    a.PHASE_NAME(to) = a.PHASE_NAME(from);
    a.PHASE_ACT_TO_INIT(to) = a.PHASE_ACT_TO_INIT(from);
    a.PHASE_IN_PLAY(to) = a.PHASE_IN_PLAY(from);
    a.PHASE_CLASS(to) = a.PHASE_CLASS(from);
    a.PHASE_SPECIES_COUNT(to) = a.PHASE_SPECIES_COUNT(from);
    a.PHASE_MODEL_NUMBER(to) = a.PHASE_MODEL_NUMBER(from);
    a.PHASE_MODEL_ORDINAL(to) = a.PHASE_MODEL_ORDINAL(from);
    a.PHASE_TYPE_CODE(to) = a.PHASE_TYPE_CODE(from);
    a.PHASE_DATA_FORMAT_TYPE(to) = a.PHASE_DATA_FORMAT_TYPE(from);
    if (phase_kinds_wanted()) liquidus_phase_sets().KIND_ACT(to) = liquidus_phase_sets().KIND_ACT(from);
    const int h = a.PHASE_SPECIES_COUNT(from);
    for (int j = 0; j < h; ++j) {
        const int s = first_from + j, t = first_to + j;
        a.SPECIES_USABLE(t) = a.SPECIES_USABLE(s);
        a.SPECIES_STAGE_STATUS(t) = a.SPECIES_STAGE_STATUS(s);
        a.SPECIES_NAME(t) = a.SPECIES_NAME(s);
        for (int k = 1; k <= a.NUMBER_OF_ROWS; ++k) a.STOICHIOMETRY(t, k) = a.STOICHIOMETRY(s, k);
        if (t <= SYSTEM_DEFINITION::RESTART_POSITIONS) {
            for (int p = 1; p <= a.STORED_RESTART_COUNT; ++p)
                a.STORED_RESTART(t, p) = s <= SYSTEM_DEFINITION::RESTART_POSITIONS ? a.STORED_RESTART(s, p) : 0.0;
        }
        a.SPECIES_BOUND_FACTOR(t) = a.SPECIES_BOUND_FACTOR(s);
    }
}

bool too_many_species() {
    return preparation_failed(TOO_MANY_CODE, " Too many species", " Too many species or (pseudo) components");
}
bool too_many_phases() { return preparation_failed(TOO_MANY_CODE, " Too many phases"); }

}  // namespace

void classify_extra_rows(PreparationContext& c) {
    SYSTEM_DEFINITION& s = system_definition();
    ACTIVE_SYSTEM& a = as();
    a.ADDED_ROW_COUNT = std::max(c.columns - c.components, 0);
    for (int r = c.components + 1; r <= c.columns; ++r) {
        bool used = false;
        for (int p = 1; p <= s.NUMBER_OF_PHASES && p <= SYSTEM_DEFINITION::MAX_PHASES && !used; ++p) {
            if (s.PHASE_CLASS(p) == 0) continue;
            const int first = s.PHASE_FIRST_SPECIES(p);
            for (int j = 0; j < s.PHASE_SPECIES_COUNT(p) && !used; ++j) {
                const int si = first + j;
                if (si < 1 || si > SYSTEM_DEFINITION::MAX_SPECIES) break;
                used = s.SPECIES_CLASS(si) != 0 && std::fabs(s.STOICHIOMETRY(si, r)) > 1e-15;
            }
        }
        s.COMPONENT_CLASS(r) = used ? 1 : 0;
        if (!used) --a.ADDED_ROW_COUNT;
    }
}

bool build_components(PreparationContext& c) {
    SYSTEM_DEFINITION& s = system_definition();
    ACTIVE_SYSTEM& a = as();
    CALCULATION_STATE& st = calculation_state();
    const bool free_steps = c.stages < 2 || c.stages == 5 || c.stages == 7;
    int k = 0;
    c.free_items = 0;
    c.sumrhs = 0.0;
    a.FREE_COMPONENT_COUNT = 0;
    for (int r = 1; r <= c.columns; ++r) {
        const int cls = s.COMPONENT_CLASS(r);
        const bool real = r <= c.components;
        if (!real && cls == 0) continue;
        ++k;
        c.row_column(k) = r;
        a.ROW_COMPONENT(k) = real ? r : 0;
        double amount = 0.0;
        a.ROW_TYPE(k) = 1;
        if (real && cls == 0) {
            amount = 0.0;
        } else {
            if (cls == -1) ++c.free_items;
            if (cls == 2) st.S1METHOD = 2;
            amount = s.COMPONENT_AMOUNT[static_cast<std::size_t>(r)];
            if (is_true(UNDEFINED(amount))) {
                if (!c.predominance())
                    return preparation_failed(AMOUNT_UNDEFINED_CODE, " Some component amounts undefined");
                amount = 0.0;  // the predominance diagram sets its own amounts
            }
            if (cls == 3) a.ROW_TYPE(k) = 3;
        }
        a.ROW_AMOUNT(k) = amount;
        a.ROW_AMOUNT_KEPT(k) = amount;
        a.COMPONENT_NAME(k) = s.COMPONENT_NAME(r);
        a.COMPONENT_MOLAR_MASS(k) = real ? s.COMPONENT_MOLAR_MASS(r) : 1.0;
        c.sumrhs += std::fabs(amount);
        if (cls != 0 && cls != 1 && cls != 2 && cls != 3) {
            a.ROW_TYPE(k) = 0;
            const int f = ++a.FREE_COMPONENT_COUNT;
            a.FREE_COMPONENT_ROW(f) = k;
            if (free_steps) {
                double step = s.COMPONENT_FREE_STEP(r);
                if (is_true(UNDEFINED(step))) step = std::fabs(amount) > 1e-5 ? 0.1 * amount : 0.1;
                s.COMPONENT_FREE_STEP(r) = step;
                a.FREE_COMPONENT_STEP(f) = step;
                if (f > 2 && !c.predominance()) st.S1METHOD = 2;
            } else {
                a.FREE_COMPONENT_STEP(f) = 0.0;
            }
        }
    }
    a.NUMBER_OF_ROWS = k;
    static_assert(SYSTEM_DEFINITION::MAX_COLUMNS <= ACTIVE_SYSTEM::MAX_ROWS);
    // The rows past the components hold none. Only the places of the columns
    // are ever written (above): those past them are still 0.
    for (int j = k + 1; j <= SYSTEM_DEFINITION::MAX_COLUMNS; ++j) a.ROW_COMPONENT(j) = 0;
    a.NUMBER_OF_COMPONENTS = k - a.ADDED_ROW_COUNT;
    return true;
}

void copy_reference_phases(const PreparationContext& c) {
    ACTIVE_SYSTEM& a = as();
    CALCULATION_STATE& st = calculation_state();
    st.REFERENCE_STATES_REQUESTED = KV_FALSE;
    for (int k = 1; k <= a.NUMBER_OF_ROWS; ++k) {
        const int r = c.row_column(k);
        // The whole code: a phase (> 0) is resolved into reference species,
        // the other codes are equilibria computed apart; listings show both.
        const int code = r <= c.components ? sd().REFERENCE_CODE(r) : 0;
        a.COMPONENT_REFERENCE_PHASE(k) = code;
        if (code != 0) st.REFERENCE_STATES_REQUESTED = KV_TRUE;
    }
}

bool build_phases_and_species(PreparationContext& c) {
    const SYSTEM_DEFINITION& s = sd();
    ACTIVE_SYSTEM& a = as();
    CALCULATION_STATE& st = calculation_state();
    const int rows = a.NUMBER_OF_ROWS;
    const int points = std::clamp(s.RESTART_POINT_COUNT, 0, SYSTEM_DEFINITION::MAX_RESTART_POINTS);
    a.STORED_RESTART_COUNT = points;
    a.SPECIES_BOUND_FACTORS_GIVEN = s.SPECIES_EXTRA_VALUES_GIVEN;
    st.GAS_PRESENT = KV_FALSE;
    stage1_data().SUBST_BASES_ON = 0;
    const bool kinds = phase_kinds_wanted();
    int e = 1;     // the slot of the phase
    int next = 1;  // its first active species
    for (int p = 1; p <= s.NUMBER_OF_PHASES && p <= SYSTEM_DEFINITION::MAX_PHASES; ++p) {
        const int cls = s.PHASE_CLASS(p), h = s.PHASE_SPECIES_COUNT(p), model = s.PHASE_MODEL_NUMBER(p);
        const int first = s.PHASE_FIRST_SPECIES(p);
        if (cls < 0 && model == 1)
            return preparation_failed(PREPARATION_CLASS_CODE, " Must not classify pure condensed phase immiscible");
        if (cls == 0) {
            // An absent phase takes no slot and its species no active numbers;
            // a setting on one of them is refused.
            if (model == 3)
                return preparation_failed(PREPARATION_CLASS_CODE, "Aqueous phase should not be classified absent",
                                          " Aqueous phase should not be classified absent");
            for (int j = 1; j <= h && c.nfix != 0; ++j)
                if (!map_species_settings(c, e, j, first + j - 1, next + j - 1, 0, true)) return false;
            continue;
        }
        // The phase and its copies must fit the tables.
        const int copies = cls < 0 ? (cls < -10 ? -cls - 10 : -cls) : 0;
        if (e + copies > ACTIVE_SYSTEM::MAX_PHASES) return too_many_phases();
        if (next - 1 + h * (1 + copies) > ACTIVE_SYSTEM::MAX_SPECIES) return too_many_species();

        // 1. The slot.
        a.PHASE_SPECIES_COUNT(e) = h;
        a.PHASE_NAME(e) = s.PHASE_NAME(p);
        a.PHASE_ACT_TO_INIT(e) = p;
        a.PHASE_MODEL_NUMBER(e) = model;
        a.PHASE_MODEL_ORDINAL(e) = s.PHASE_MODEL_ORDINAL(p);
        a.PHASE_DATA_FORMAT_TYPE(e) = s.PHASE_DATA_FORMAT_TYPE(p);
        a.MISC_COPY_NUMBER(e) = 0;
        if (kinds) liquidus_phase_sets().KIND_ACT(e) = liquidus_phase_sets().KIND_INIT(p);
        int kind = s.PHASE_TYPE_CODE(p);
        int included = 0;
        // 2.
        if (model == 2 || model == 20) st.GAS_PRESENT = KV_TRUE;
        // 4. The ideal gas works with the given quantity.
        if (model == 2) {
            if (kind == 2 && c.pressure_given) kind = 3;
            else if (kind == 3 && !c.pressure_given) kind = 2;
        }
        a.PHASE_TYPE_CODE(e) = kind;
        // 5. The species.
        bool normal = false;
        for (int j = 1; j <= h; ++j) {
            const int si = first + j - 1, sa = next + j - 1;
            // Without settings in force there is none to map.
            if (c.nfix != 0 && !map_species_settings(c, e, j, si, sa, kind, false)) return false;
            a.SPECIES_NAME(sa) = s.SPECIES_NAME(si);
            const int scls = s.SPECIES_CLASS(si);
            int usable = scls != 0 ? 1 : 0;
            if (scls == 3 || cls == 3) usable = -1;
            a.SPECIES_USABLE(sa) = usable;
            for (int k = 1; k <= rows; ++k) a.STOICHIOMETRY(sa, k) = s.STOICHIOMETRY(si, c.row_column(k));
            if (sa <= SYSTEM_DEFINITION::RESTART_POSITIONS)
                for (int q = 1; q <= points; ++q)
                    a.STORED_RESTART(sa, q) = si <= SYSTEM_DEFINITION::RESTART_POSITIONS ? s.RESTART_POINT(si, q) : 0.0;
            a.SPECIES_BOUND_FACTOR(sa) = s.SPECIES_EXTRA_VALUE(si);
            int kstat = scls < 4 ? scls : 2;
            if (scls == 3 || cls == 3 || usable == 0) kstat = 0;
            a.SPECIES_STAGE_STATUS(sa) = kstat;
            if (kstat != 0) included = 1;
            if (kstat != 0 && kstat != -1) normal = true;
        }
        // 6. A sublattice with no usable constituent leaves the phase out.
        if (included != 0 && sublattice_model(model)) {
            SublatticeLayout layout;
            if (!phase_sublattices(model, s.PHASE_MODEL_ORDINAL(p), h, layout)) return preparation_stopped();
            const int k_used = model == 12 ? 1 : layout.K;
            for (int l = 1; l <= k_used && included != 0; ++l) {
                const int lo = model == 12 ? 1 : layout.last(l - 1) + 1;
                const int hi = model == 12 ? h : std::min(layout.last(l), h);
                bool any = false;
                if (layout.MATRIX != nullptr) {
                    // A hybrid phase's constituents are made of its species:
                    // one made by a usable species fills the sublattice.
                    for (int k = layout.last(l - 1) + 1; k <= layout.last(l) && !any; ++k)
                        for (int j = 1; j <= h && !any; ++j)
                            any = a.SPECIES_USABLE(next + j - 1) != 0 && layout.amount(j, k) != 0.0;
                } else {
                    for (int j = lo; j <= hi && !any; ++j) any = a.SPECIES_USABLE(next + j - 1) != 0;
                }
                if (!any) included = 0;
            }
            if (included == 0) {
                for (int j = 0; j < h; ++j) a.SPECIES_USABLE(next + j) = a.SPECIES_STAGE_STATUS(next + j) = 0;
                normal = false;
            }
        }
        a.PHASE_IN_PLAY(e) = included;
        a.PHASE_CLASS(e) = included;
        // 7.
        if (!c.predominance() && included != 0 && !normal)
            return preparation_failed(DORMANT_CODE, "Must not set condensed species or whole phase dormant",
                                      " Must not set condensed species or whole phase dormant");
        // 8.
        const int slot = e;
        next += h;
        ++e;
        // 9. The copies of a phase with a classified miscibility gap. A phase
        // that takes no part keeps its copies too, so that every phase holds
        // the slots its class gives it.
        if (cls < 0) {
            if (included != 0 && cls < -10) st.NO_MISC_GAP_RESTART = KV_TRUE;
            if (included != 0) stage1_data().SUBST_BASES_ON = 1;
            a.MISC_COPY_NUMBER(slot) = 1;
            for (int n = 1; n <= copies; ++n) {
                copy_slot(e - 1, next - h, e, next);
                a.MISC_COPY_NUMBER(e) = n + 1;
                next += h;
                ++e;
            }
        }
    }
    a.NUMBER_OF_SPECIES = next - 1;
    a.NUMBER_OF_PHASES = e - 1;
    return true;
}

bool count_variables() {
    ACTIVE_SYSTEM& a = as();
    int nvar = a.NUMBER_OF_SPECIES;
    for (int e = 1; e <= a.NUMBER_OF_PHASES; ++e) {
        const int model = a.PHASE_MODEL_NUMBER(e), kind = a.PHASE_TYPE_CODE(e);
        // A hybrid phase (13) has the one amount of a solution of its species
        // (the associates), not one per sublattice: no species lies on one.
        if (sublattice_model(model) && model != 13) {
            SublatticeLayout layout;
            if (!phase_sublattices(model, a.PHASE_MODEL_ORDINAL(e), a.PHASE_SPECIES_COUNT(e), layout)) return false;
            nvar += layout.K;
        } else if ((model >= 1 && model <= 4) || model == 13 || model == 18 || model == 19 || model == 20 ||
                   model == 22) {
            if (kind == 3 || kind == 5) ++nvar;
        }
    }
    a.NUMBER_OF_VARIABLES = nvar;
    return true;
}

}  // namespace kv
