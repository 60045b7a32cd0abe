#include "minimiser/equilibrium_energies.h"

#include <algorithm>
#include <cstddef>

#include "frame/command_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/phase_quantities.h"
#include "models/model_state.h"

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
    command_state().ERROR_CODE = 0;
    const auto ui = static_cast<std::size_t>(I);
    const REFERENCE_LIST& refs = reference_list();
    const double mu = as.REFERENCE_PARTIAL_GIBBS(ui);
    const double gref = I <= refs.NREF ? refs.REF_G(ui) : 0.0;
    if (is_true(UNDEFINED(mu)) || is_true(UNDEFINED(gref))) return UNDEFINED_VALUE();
    return mu + gref;
}

}  // namespace kv
