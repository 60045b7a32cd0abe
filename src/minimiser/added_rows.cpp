// The rows that some phases add to the balance matrix of the active system:
// parequilibrium ratios, sublattice site ratios, charge balances, and the
// group, ionic-strength and fraction-limit rows of their models.

#include <algorithm>
#include <array>
#include <string>

#include "datafile/reader_tables.h"
#include "datafile/sublattice_indices.h"
#include "frame/list_directed.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/preparation_steps.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

ACTIVE_SYSTEM& as() { return active_system(); }

/// Moles of water per kilogram of the aqueous models.
constexpr double WATER_PER_KG = WATER_MOLES_PER_KG;

// A new row of TYPE and right-hand side AMOUNT, cleared for every species;
// 0 (error 142 recorded) when the table is full.
int add_row(int type, double amount = 0.0) {
    ACTIVE_SYSTEM& a = as();
    if (a.NUMBER_OF_ROWS + 1 > ACTIVE_SYSTEM::MAX_ROWS) {
        preparation_failed(REQUIRED_ROWS_CODE, "    Too many components+site ratios+charge balances",
                           " Too many species or (pseudo) components");
        return 0;
    }
    const int r = ++a.NUMBER_OF_ROWS;
    ++a.ADDED_ROW_COUNT;
    for (int s = 1; s <= a.NUMBER_OF_SPECIES; ++s) a.STOICHIOMETRY(s, r) = 0.0;
    a.ROW_TYPE(r) = type;
    a.ROW_AMOUNT(r) = amount;
    a.ROW_AMOUNT_KEPT(r) = amount;
    return r;
}

void remove_last_row() {
    ACTIVE_SYSTEM& a = as();
    --a.NUMBER_OF_ROWS;
    --a.ADDED_ROW_COUNT;
}

// The first active species of each active phase (the places past the
// phases are not set: nothing reads them).
std::array<int, ACTIVE_SYSTEM::MAX_PHASES + 1> first_species() {
    std::array<int, ACTIVE_SYSTEM::MAX_PHASES + 1> f;
    f[0] = 0;
    int next = 1;
    for (int e = 1; e <= as().NUMBER_OF_PHASES; ++e) {
        f[static_cast<std::size_t>(e)] = next;
        next += as().PHASE_SPECIES_COUNT(e);
    }
    return f;
}

// Rows B: the site ratios of a model-5 or model-16 phase.
bool site_ratio_rows(int e, int first) {
    ACTIVE_SYSTEM& a = as();
    SublatticeLayout l;
    if (!phase_sublattices(a.PHASE_MODEL_NUMBER(e), a.PHASE_MODEL_ORDINAL(e), a.PHASE_SPECIES_COUNT(e), l))
        return preparation_stopped();
    for (int v = 1; v < l.K; ++v) {
        const int r = add_row(1);
        if (r == 0) return false;
        // The constituents of sublattices v and v + 1.
        const int begin = l.last(v - 1) + 1, middle = l.last(v), end = l.last(v + 1);
        for (int j = begin; j <= middle; ++j) a.STOICHIOMETRY(first + j - 1, r) = -l.A[v + 1];
        for (int j = middle + 1; j <= end; ++j) a.STOICHIOMETRY(first + j - 1, r) = l.A[v];
    }
    return true;
}

// Rows C: the charge balance of a phase whose model carries charges.
bool charge_row(int e, int first) {
    ACTIVE_SYSTEM& a = as();
    const int model = a.PHASE_MODEL_NUMBER(e), h = a.PHASE_SPECIES_COUNT(e);
    if (!model_carries_charges(model, a.PHASE_DATA_FORMAT_TYPE(e))) return true;
    SublatticeLayout charges;
    if (!phase_charges(model, a.PHASE_MODEL_ORDINAL(e), a.PHASE_DATA_FORMAT_TYPE(e), h, charges))
        return preparation_stopped();
    if (charges.CHARGE_FLAG == 0 || charges.Z == nullptr) return true;
    const int r = add_row(1);
    if (r == 0) return false;
    bool charged = false;
    for (int j = 1; j <= h; ++j) {
        const int s = first + j - 1;
        a.STOICHIOMETRY(s, r) = charges.z(j);
        charged = charged || (a.SPECIES_STAGE_STATUS(s) >= 1 && charges.z(j) != 0.0);
    }
    if (!charged) remove_last_row();
    else if (model == 14 || model == 19 || model == 22) a.AQUEOUS_CHARGE_ROW = r;
    return true;
}

// Rows D, models 9, 11 and 12: the balance of the two species groups.
bool group_row(int e, int first) {
    ACTIVE_SYSTEM& a = as();
    const int model = a.PHASE_MODEL_NUMBER(e);
    SpeciesGroups g;
    if (!read_species_groups(model, a.PHASE_MODEL_ORDINAL(e), a.PHASE_SPECIES_COUNT(e), g)) return preparation_stopped();
    const int r = add_row(model == 11 ? 20 : 10, model == 12 ? 1e-11 : 0.0);
    if (r == 0) return false;
    const int second = model == 11 ? g.COUNT2 : g.COUNT2 - 1;
    for (int i = 0; i < g.COUNT1; ++i) a.STOICHIOMETRY(first + g.SPECIES1[i] - 1, r) = g.VALUE1[i];
    for (int i = 0; i < second; ++i) a.STOICHIOMETRY(first + g.SPECIES2[i] - 1, r) = -g.VALUE2[i];
    return true;
}

// Rows D, model 14: the ionic-strength limit of an aqueous phase.
bool ionic_strength_row(int e, int first, double bulk_water) {
    ACTIVE_SYSTEM& a = as();
    const int h = a.PHASE_SPECIES_COUNT(e);
    if (option_code_of(a.PHASE_DATA_FORMAT_TYPE(e)) < 6) return true;
    SublatticeLayout charges;
    if (!phase_charges(14, a.PHASE_MODEL_ORDINAL(e), a.PHASE_DATA_FORMAT_TYPE(e), h, charges))
        return preparation_stopped();
    if (charges.CHARGE_FLAG == 0) return true;
    int kind = 0;
    if (!read_ionic_strength_limit_kind(a.PHASE_MODEL_ORDINAL(e), option_code_of(a.PHASE_DATA_FORMAT_TYPE(e)), kind))
        return preparation_stopped();
    if (kind == 0) return true;
    const double limit = kind == 1 ? tolerance_settings().DEBYE_HUCKEL_LIMIT : tolerance_settings().PITZER_LIMIT;
    if (!(limit >= 1e-10)) return true;
    // I = W sum z^2 n / (2 (n_w + B)) <= limit, with the bulk water B beside
    // the solvent's amount n_w: (2 limit / W) n_w - sum z^2 n >= -2 limit B / W.
    const int r = add_row(30, -2.0 * limit * bulk_water / WATER_PER_KG);
    if (r == 0) return false;
    a.STOICHIOMETRY(first, r) = 2.0 * limit / WATER_PER_KG;
    for (int j = 2; j <= h; ++j) a.STOICHIOMETRY(first + j - 1, r) = -charges.z(j) * charges.z(j);
    if (stage1_data().TRACE_LEVEL >= 1) unit_write_line(RESULTS_FILE(), write_list({" Ionic strength limit = ", limit}));
    return true;
}

// Rows D, model 18: the species-fraction limits.
bool species_limit_rows(int e, int first) {
    ACTIVE_SYSTEM& a = as();
    SpeciesLimits l;
    if (!read_species_limits(a.PHASE_MODEL_ORDINAL(e), l)) return preparation_stopped();
    const int h = a.PHASE_SPECIES_COUNT(e);
    for (int i = 0; i < l.COUNT; ++i) {
        const int r = add_row(40);
        if (r == 0) return false;
        for (int j = 1; j <= h; ++j) a.STOICHIOMETRY(first + j - 1, r) = l.FRACTION[i];
        if (l.SPECIES[i] >= 1 && l.SPECIES[i] <= h) a.STOICHIOMETRY(first + l.SPECIES[i] - 1, r) += -1.0;
    }
    return true;
}

// Rows D, models 5 and 16: the constituent-fraction limits of the special
// list of the model's reader.
bool fraction_limit_rows(int e, int first) {
    ACTIVE_SYSTEM& a = as();
    const READER_LISTS& lists = reader_lists();
    const bool m5 = a.PHASE_MODEL_NUMBER(e) == 5;
    const int count = std::clamp(m5 ? lists.M5_SPECIAL_COUNT : lists.M16_SPECIAL_COUNT, 0,
                                 READER_LISTS::MAX_SPECIAL_ENTRIES);
    // The phase's number by its name is looked up only for a list to search.
    if (count == 0) return true;
    const int phase = INIT_PHASE_NO(ACT_PHASE_NAME(e).view());
    const int h = a.PHASE_SPECIES_COUNT(e);
    for (int i = 1; i <= count; ++i) {
        if ((m5 ? lists.M5_SPECIAL_PHASE(i) : lists.M16_SPECIAL_PHASE(i)) != phase) continue;
        const int k = m5 ? lists.M5_SPECIAL_SUBLATTICES(i) : lists.M16_SPECIAL_SUBLATTICES(i);
        const std::array<std::int32_t, 5>& sizes = m5 ? lists.M5_SPECIAL_SIZES(i) : lists.M16_SPECIAL_SIZES(i);
        const std::array<double, 5>& values = m5 ? lists.M5_SPECIAL_VALUE(i) : lists.M16_SPECIAL_VALUE(i);
        int chosen[5] = {0, 0, 0, 0, 0};
        SUBLATINDICES(k, sizes.data(), m5 ? lists.M5_SPECIAL_POSITION(i) : lists.M16_SPECIAL_POSITION(i), chosen[0],
                      chosen[1], chosen[2], chosen[3], chosen[4]);
        int before = 0;
        for (int v = 1; v <= k && v <= 5; ++v) {
            const int n = sizes[static_cast<std::size_t>(v - 1)];
            const double g = values[static_cast<std::size_t>(v - 1)];
            if (g >= 1e-20 && g < 1.0 && n > 1 && before + n <= h) {
                const int r = add_row(m5 ? 50 : 60);
                if (r == 0) return false;
                for (int j = before + 1; j <= before + n; ++j) a.STOICHIOMETRY(first + j - 1, r) = 1.0;
                const int c = chosen[v - 1];
                if (c > before && c <= before + n) a.STOICHIOMETRY(first + c - 1, r) = 1.0 - 1.0 / g;
            }
            before += n;
        }
    }
    return true;
}

}  // namespace

bool add_parequilibrium_rows(PreparationContext&) {
    ACTIVE_SYSTEM& a = as();
    const int nc = a.NUMBER_OF_COMPONENTS;
    int par[SYSTEM_DEFINITION::MAX_COLUMNS + 1] = {};
    int total = 0;
    for (int k = 1; k <= nc; ++k)
        if (a.ROW_TYPE(k) == 3) par[++total] = k;
    if (total == 0) return true;
    CALCULATION_STATE& st = calculation_state();
    if (st.INTPT == 4) st.INTPT = 2;
    const auto first = first_species();
    const int nph = a.NUMBER_OF_PHASES;
    for (int e = 1; e <= nph; ++e) {
        if (a.PHASE_IN_PLAY(e) == 0) continue;
        const int f = first[static_cast<std::size_t>(e)], h = a.PHASE_SPECIES_COUNT(e);
        int held[SYSTEM_DEFINITION::MAX_COLUMNS + 1] = {};
        int count = 0;
        for (int i = 1; i <= total; ++i) {
            bool in = false;
            for (int j = 0; j < h && !in; ++j) in = a.STOICHIOMETRY(f + j, par[i]) > 0.0;
            if (in) held[++count] = par[i];
        }
        if (count == 0) continue;
        if (count < total)
            return preparation_failed(NO_COMPONENTS_CODE, " Insufficient number of parequilibrium components in phase",
                                      " Insufficient number of paraequilibrium components in phase");
        const int l = held[1];
        for (int i = 2; i <= count; ++i) {
            const int rr = held[i];
            const int r = add_row(1);
            if (r == 0) return false;
            for (int j = 0; j < h; ++j)
                a.STOICHIOMETRY(f + j, r) =
                    a.STOICHIOMETRY(f + j, l) * a.ROW_AMOUNT(rr) - a.STOICHIOMETRY(f + j, rr) * a.ROW_AMOUNT(l);
        }
    }
    return true;
}

bool add_model_rows(PreparationContext& c) {
    ACTIVE_SYSTEM& a = as();
    const auto first = first_species();
    const int nph = a.NUMBER_OF_PHASES;
    // B. Site ratios.
    for (int e = 1; e <= nph; ++e) {
        const int model = a.PHASE_MODEL_NUMBER(e);
        if (a.PHASE_IN_PLAY(e) != 0 && (model == 5 || model == 16) && !site_ratio_rows(e, first[static_cast<std::size_t>(e)]))
            return false;
    }
    // C. Charge balances.
    a.AQUEOUS_CHARGE_ROW = 0;
    for (int e = 1; e <= nph; ++e)
        if (a.PHASE_IN_PLAY(e) != 0 && !charge_row(e, first[static_cast<std::size_t>(e)])) return false;
    // D. The rows of the models.
    for (int e = 1; e <= nph; ++e) {
        if (a.PHASE_IN_PLAY(e) == 0) continue;
        const int f = first[static_cast<std::size_t>(e)];
        bool ok = true;
        switch (a.PHASE_MODEL_NUMBER(e)) {
            case 18: ok = species_limit_rows(e, f); break;
            case 9:
            case 11:
            case 12: ok = group_row(e, f); break;
            case 14: ok = ionic_strength_row(e, f, c.bulk_water); break;
            case 5:
            case 16: ok = fraction_limit_rows(e, f); break;
            default: break;
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace kv
