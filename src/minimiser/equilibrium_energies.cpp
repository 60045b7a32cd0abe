/*
 * Converts between Gibbs energies stored relative to reference states and energies on the scale of
 * the data. Two routines add the reference energies back to stored results; the third prices the
 * current species amounts and stores such a relative total. They share the active system and the
 * reference list, so a reader reflects whatever calculation last wrote them. The found row amounts
 * and the stored total belong together: changing one without the other gives a wrong system
 * energy.
 */
#include "minimiser/equilibrium_energies.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "frame/command_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "minimiser/reference_equilibria.h"
#include "minimiser/stage1_objective.h"
#include "models/model_state.h"
#include "optimise/quasi_newton.h"

namespace kv {

double SYSTEM_GIBBS_ENERGY() {
    const ACTIVE_SYSTEM& as = active_system();
    double g = as.REFERENCE_GIBBS_TOTAL;
    if (is_true(UNDEFINED(g))) return UNDEFINED_VALUE();
    const REFERENCE_LIST& refs = reference_list();
    // Components without a reference record count with a reference energy of 0.
    const int n = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const double amount = as.ROW_AMOUNT_FOUND(uk);
        const double gref = k <= refs.NREF ? refs.REF_G(uk) : 0.0;
        // The zero test comes before the undefined test, so an undefined reference energy spoils
        // the sum only when its component has an amount.
        if (amount == 0.0) continue;
        if (is_true(UNDEFINED(gref))) return UNDEFINED_VALUE();
        g += amount * gref;
    }
    return g;
}

double COMPONENT_GIBBS_ENERGY(int I) {
    const ACTIVE_SYSTEM& as = active_system();
    if (I < 1 || I > as.NUMBER_OF_COMPONENTS || I > ACTIVE_SYSTEM::MAX_COMPONENTS) {
        command_state().ERROR_CODE = BAD_COMPONENT_STATUS;
        return UNDEFINED_VALUE();
    }
    // Clears an error left by an earlier call, so after a valid index the code is 0 even when the
    // result is undefined.
    command_state().ERROR_CODE = 0;
    const auto ui = static_cast<std::size_t>(I);
    const REFERENCE_LIST& refs = reference_list();
    const double mu = as.REFERENCE_PARTIAL_GIBBS(ui);
    const double gref = I <= refs.NREF ? refs.REF_G(ui) : 0.0;
    if (is_true(UNDEFINED(mu)) || is_true(UNDEFINED(gref))) return UNDEFINED_VALUE();
    return mu + gref;
}

void COMPUTE_NON_EQUILIBRIUM() {
    if (!started_up_or_recorded()) return;
    ACTIVE_SYSTEM& as = active_system();
    const int nph = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    const int n = std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    // s is the index of the first species of phase k: with 3 and 2 species in the first two phases
    // it is 1, then 4.
    int s = 1;
    for (int k = 1; k <= nph; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        as.PHASE_PRESENT(uk) = 0;
        for (int q = 0; q < as.PHASE_SPECIES_COUNT(uk) && s + q <= n; ++q)
            if (as.SPECIES_AMOUNT(static_cast<std::size_t>(s + q)) > 0.0) as.PHASE_PRESENT(uk) = 1;
        s += as.PHASE_SPECIES_COUNT(uk);
    }
    // The objective is G / (R T) less the optimiser's origin.
    int mode = 0;
    double objective = 0.0;
    // At least one element keeps the gradient pointer valid when there are no species.
    std::vector<double> gradient(static_cast<std::size_t>(std::max(n, 1)), 0.0);
    KV_S1FNOPT2(mode, n, &as.SPECIES_AMOUNT(1), objective, gradient.data(), nullptr, 0, nullptr, 0);
    const double g = (objective + optimiser_settings().OBJECTIVE_ORIGIN) * GAS_CONSTANT_VALUE *
                     calculation_conditions().CALC_TEMPERATURE;
    // The stored total is relative to the reference states of the rows' amounts.
    const REFERENCE_LIST& refs = reference_list();
    const int nc = std::clamp(as.NUMBER_OF_COMPONENTS, 0, std::min(as.NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_COMPONENTS));
    double total = g;
    for (int k = 1; k <= nc; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        double amount = 0.0;
        for (int j = 1; j <= n; ++j)
            amount += as.STOICHIOMETRY(static_cast<std::size_t>(j), uk) * as.SPECIES_AMOUNT(static_cast<std::size_t>(j));
        // SYSTEM_GIBBS_ENERGY multiplies these same amounts by the reference energies, which
        // undoes the reduction made here.
        as.ROW_AMOUNT_FOUND(uk) = amount;
        reduce_by_reference(total, amount, k <= refs.NREF ? refs.REF_G(uk) : 0.0);
    }
    as.REFERENCE_GIBBS_TOTAL = total;
}

}  // namespace kv
