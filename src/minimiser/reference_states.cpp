/*
 * Turns the reference phase chosen for a component into something whose Gibbs energy can be taken:
 * a sublattice end member, a single neutral species or a neutral pair of ions. The resolver first
 * collects the requests, then walks the phases and picks a search by model number, 5 for end
 * members and the rest for species. Both searches read the system definition as loaded and hand
 * back a small result, which is written to the models' list and, with the current conditions, to
 * the process-wide records. The system and the conditions must therefore be in place before the
 * call.
 */
#include "minimiser/reference_states.h"

#include <cmath>
#include <memory>

#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/preparation_steps.h"
#include "models/model_state.h"

namespace kv {

REFERENCE_RECORDS& reference_records() {
    constinit static REFERENCE_RECORDS r;
    return r;
}

void reset_reference_records() {
    static constexpr REFERENCE_RECORDS INITIAL{};
    restore_initial(reference_records(), INITIAL);
}

namespace {

const SYSTEM_DEFINITION& sd() { return system_definition(); }

// Species 0 means that nothing was found, and species2 0 that the reference is a single species;
// the coefficients then keep 1.
struct Reference {
    int species = 0, species2 = 0;
    double coef = 1.0, coef2 = 1.0;
};

// The coefficient of species SI (numbering as loaded) in real component R.
double coefficient(int si, int r) { return sd().STOICHIOMETRY(si, r); }

// A model-5 phase: the last end member of component K alone, uncharged.
Reference fixed_sublattice_reference(int p, int k, int nc, const SublatticeLayout& l) {
    Reference ref;
    if (l.K < 2 || l.K > 5) return ref;
    const int first = sd().PHASE_FIRST_SPECIES(p);
    int c[SublatticeLayout::MAX_SUBLATTICES + 1] = {};
    for (int v = 1; v <= l.K; ++v) {
        // An empty sublattice has no end members, and the counter for it would never meet its wrap
        // condition below.
        if (l.N[v] < 1) return ref;
        c[v] = 1;
    }
    // Number follows the counters c. With two sublattices of 2 and 3 constituents, (1,1) is 1,
    // (1,3) is 3 and (2,1) is 4.
    for (int number = 1;; ++number) {
        double charge = 0.0;
        double content_k = 0.0;
        bool other = false;
        for (int r = 1; r <= nc && !other; ++r) {
            double content = 0.0;
            for (int v = 1; v <= l.K; ++v) content += l.A[v] * coefficient(first + l.last(v - 1) + c[v] - 1, r);
            if (r == k) content_k = content;
            else other = std::fabs(content) >= 1e-10;
        }
        for (int v = 1; v <= l.K; ++v) charge += l.A[v] * l.z(l.last(v - 1) + c[v]);
        // The contents are sums of products with the site numbers, so a tolerance stands in for a
        // test against zero. There is no break: a later match replaces an earlier one.
        if (!other && std::fabs(charge) < 1e-10 && std::fabs(content_k) >= 1e-10) {
            ref.species = number;
            ref.coef = content_k;
        }
        // The next end member: the last sublattice varies fastest.
        int v = l.K;
        while (v >= 1 && c[v] == l.N[v]) c[v--] = 1;
        // Every counter has wrapped back to 1, so the last end member is done.
        if (v < 1) break;
        ++c[v];
    }
    return ref;
}

// Any other phase: a species of component K alone, else a neutral pair.
Reference species_reference(int p, int k, int nc, const SublatticeLayout& charges) {
    Reference ref;
    const int first = sd().PHASE_FIRST_SPECIES(p), h = sd().PHASE_SPECIES_COUNT(p);
    const bool charged = charges.Z != nullptr && charges.CHARGE_FLAG != 0;
    auto z = [&](int j) { return charged ? charges.z(j) : 0.0; };
    auto only_k = [&](auto&& coef) {
        for (int r = 1; r <= nc; ++r)
            if (r != k && coef(r) != 0.0) return false;
        return coef(k) != 0.0;
    };
    for (int j = 1; j <= h; ++j) {
        const int si = first + j - 1;
        if (sd().SPECIES_CLASS(si) == 0 || (charged && z(j) != 0.0)) continue;
        if (!only_k([&](int r) { return coefficient(si, r); })) continue;
        const double a = coefficient(si, k);
        // The first match is held until a species with exactly one mole of K turns up.
        // Coefficients 2, 3, 1 give the third species; 2, 3 alone give the first.
        if (ref.species == 0 || a == 1.0) {
            ref.species = j;
            ref.coef = a;
        }
        if (a == 1.0) break;
    }
    if (ref.species != 0 || !charged) return ref;
    for (int j = 1; j <= h; ++j) {
        const int sj = first + j - 1;
        if (z(j) == 0.0 || sd().SPECIES_CLASS(sj) == 0 || coefficient(sj, k) == 0.0) continue;
        for (int m = 1; m <= h; ++m) {
            const int sm = first + m - 1;
            if (z(j) * z(m) >= 0.0 || sd().SPECIES_CLASS(sm) == 0) continue;
            // Each ion is weighted by the other's charge, which makes the pair neutral. For
            // charges +2 and -1 the weights are 1 and 2.
            const double wj = std::fabs(z(m)), wm = std::fabs(z(j));
            auto pair = [&](int r) { return wj * coefficient(sj, r) + wm * coefficient(sm, r); };
            if (!only_k(pair)) continue;
            const double total = pair(k);
            ref.species = j;
            ref.species2 = m;
            // One mole of K takes 1/coef moles of the first ion and 1/coef2 of the second. With
            // weights 1 and 2 and one K in the first ion only, total is 1 and the coefficients are
            // 1 and 0.5.
            ref.coef = total / wj;
            ref.coef2 = total / wm;
            return ref;
        }
    }
    return ref;
}

}  // namespace

bool resolve_reference_states() {
    const ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    REFERENCE_LIST& list = reference_list();
    REFERENCE_RECORDS& rec = reference_records();
    const int nc = std::min(a.NUMBER_OF_COMPONENTS, REFERENCE_LIST::MAX_COMPONENTS);
    const int np = std::min(sd().NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    list.NREF = nc;
    int requests = 0;
    for (int k = 1; k <= nc; ++k) {
        const int p = k <= ACTIVE_SYSTEM::MAX_COMPONENTS ? a.COMPONENT_REFERENCE_PHASE(k) : 0;
        // A phase number out of range counts as no request. Such a component gets only this 0; its
        // species fields and its record keep what they held.
        list.REF_PHASE(k) = p >= 1 && p <= np ? p : 0;
        if (list.REF_PHASE(k) != 0) ++requests;
    }
    if (requests == 0) return true;
    const bool pressure_given = is_true(cc.PRESSURE_VOLUME_SWITCH);
    int done = 0;
    for (int p = 1; p <= np && done < requests; ++p) {
        const int model = sd().PHASE_MODEL_NUMBER(p), ordinal = sd().PHASE_MODEL_ORDINAL(p);
        const int h = sd().PHASE_SPECIES_COUNT(p);
        for (int k = 1; k <= nc; ++k) {
            if (list.REF_PHASE(k) != p) continue;
            Reference ref;
            if (model == 5) {
                SublatticeLayout layout;
                if (!read_sublattice_layout(5, ordinal, h, layout)) return model_data_not_fitting(5, "sublattices");
                ref = fixed_sublattice_reference(p, k, nc, layout);
            } else {
                SublatticeLayout charges;
                if (!phase_charges(model, ordinal, sd().PHASE_DATA_FORMAT_TYPE(p), h, charges)) return false;
                ref = species_reference(p, k, nc, charges);
            }
            // An unresolved request is no failure: it is stored with species 0 and still counted
            // in done, so the phase loop can end early.
            if (ref.species == 0) SET_WARNING(REFERENCE_STATE_WARNING, "Cannot satisfy one of requested reference states");
            list.REF_SPECIES(k) = ref.species;
            list.REF_NU(k) = ref.coef;
            list.REF_SPECIES2(k) = ref.species2;
            list.REF_NU2(k) = ref.coef2;
            rec.SPECIES(k) = ref.species;
            rec.COEF(k) = ref.coef;
            rec.SPECIES2(k) = ref.species2;
            rec.COEF2(k) = ref.coef2;
            rec.T(k) = cc.CALC_TEMPERATURE;
            // The quantity not given is overwritten as undefined, so no value from an earlier
            // calculation stays beside the new one.
            rec.P(k) = pressure_given ? cc.CALC_PRESSURE : UNDEFINED_MARK;
            rec.V(k) = pressure_given ? UNDEFINED_MARK : cc.CALC_GAS_VOLUME;
            ++done;
        }
    }
    return true;
}

}  // namespace kv
