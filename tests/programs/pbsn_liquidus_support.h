// The liquid's composition on the Pb side of Pb-Sn at the temperature of
// the loaded system, by a composition search of the boundary finder from
// Pb toward Sn: the first boundary into the field of the liquid alone.
#pragma once

#include "interface/boundary_sets.h"
#include "interface/conditions.h"

namespace bundled {

/// x(Sn) of that boundary, searched from x(Sn) 0.001 to UPPER; -1 when the
/// search fails or finds none.
inline double pbsn_liquid_composition(double upper) {
    kv::CALCULATION_CONDITIONS& c = kv::calculation_conditions();
    c.NUMBER_OF_GROUPS = 2;
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 2; ++k) kv::SET_GROUP_COMPOSITION(g, k, g == k ? 1.0 : 0.0);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
    double a1 = 0.001, a2 = upper, a3 = 1e-6, a6 = 0.0, m0 = 0.0, m1 = 0.0;
    int a4 = 0, a5 = 0, status = 0, failure = 0;
    kv::COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, m0, m1, status, failure);
    if (failure != 0) return -1.0;
    for (int k = 1; k + 1 <= kv::number_of_phase_fields(); ++k)
        if (kv::BOUNDARY_NO_OF_PHASES(k + 1) == 1 && kv::BOUNDARY_PHASE_NO(1, k + 1) == 1)
            return kv::PHASE_BOUNDARY_COMPOSITION(k);
    return -1.0;
}

}  // namespace bundled
