// The magnetic term of a Redlich-Kister phase of the general layout with
// all its excess terms, inline on the phase's slices: the Redlich-Kister
// routine evaluates it at every call of a magnetic phase, where the
// argument lists of GMGTB4, GSOLM4 and GSLBT4 cost as much as their sums.
// Every product and sum is that of GMGTB4 (LSW false), in the same order.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"
#include "models/magnetic_terms.h"
#include "models/model_state.h"
#include "models/model_work.h"
#include "models/newer_solution_sums.h"

namespace kv {

namespace newer_sums {

/// GSOLM4 (LSW false) of one property: the linear part over the N species
/// whose flags start at FLAGS[POS - 1], values (pairs, the working slot)
/// at VALUES[RPOS - 1], then the excess list that follows the flags; SUM and
/// the partials PS (ps[s] is species s + 1) of the property.
[[gnu::always_inline]] inline void magnetic_property_sum(int n, const double* y, const std::int32_t* flags, int& pos,
                                                         const double* values, int& rpos, double& sum, double* ps) {
    double s_lin = 0.0;
    for (int s = 0; s < n; ++s) {
        ps[s] = 0.0;
        if (flags[pos - 1 + s] == 0) continue;
        const double v = values[rpos - 1];
        rpos += 2;
        ps[s] = v;
        s_lin += y[s] * v;
    }
    pos += n;
    sum = s_lin;
    for (int s = 0; s < n; ++s) ps[s] -= s_lin;
    if (n > 1) newer_excess(n, y, ps, flags, pos, values, rpos, 2, sum);
}

}  // namespace newer_sums

/// GMGTB4 (LSW false) of the phase of N species from IFIRST at the fractions
/// Y (y[s] is species s + 1), its magnetic flag at IT(POS_IT) not 0: the
/// structure factor at RT(POS_RT), Tc from IT / RT past it, beta from IB /
/// RB (1-based positions, pools from their first words), then GMAG4 into G
/// and DG.
inline void newer_magnetic_term(int n, int ifirst, const double* y, const std::int32_t* it, int pos_it,
                                const std::int32_t* ib, int pos_ib, const double* rt, int pos_rt, const double* rb,
                                int pos_rb, double& g, DataPool<double> dg) {
    ++pos_it;
    const double p = rt[pos_rt - 1];
    pos_rt += 2;
    pos_rb += 1;
    TERM_WORK_VECTORS& w = term_work_vectors();
    double tc = 0.0, beta = 0.0;
    newer_sums::magnetic_property_sum(n, y, it, pos_it, rt, pos_rt, tc, w.TC_PARTIALS.data() + (ifirst - 1));
    newer_sums::magnetic_property_sum(n, y, ib, pos_ib, rb, pos_rb, beta, w.BETA_PARTIALS.data() + (ifirst - 1));
    GMAG4(RGAS, model_temperature(), ifirst, n, 0, p, tc, beta, pool_of(std::as_const(w.TC_PARTIALS)), 0,
          pool_of(std::as_const(w.BETA_PARTIALS)), g, dg);
}

}  // namespace kv
