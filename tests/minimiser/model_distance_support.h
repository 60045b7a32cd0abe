// D = G / RT - sum n lambda of one formula unit of an active phase, by the
// phase's own model: the independent value the searches' tests compare with.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datafile/datafile_state.h"
#include "frame/arrays.h"
#include "interface/active_state.h"
#include "models/model_dispatch.h"

namespace kv::test {

/// Phase PHASE (its species FIRST..FIRST+COUNT-1) at the fractions Y of each
/// group (species numbers GROUPS, SITES of each), against the potentials
/// LAMBDA (by species number - 1); TOTAL gets the unit's amount.
inline double model_tangent_distance(int phase, int first, int count, const std::vector<std::vector<int>>& groups,
                                     const std::vector<double>& sites, const std::vector<double>& lambda,
                                     const std::vector<std::vector<double>>& y, double& total) {
    const ACTIVE_SYSTEM& as = active_system();
    static Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> amount, frac, xlog, mu, mu0, coef;
    for (int i = first; i < first + count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        amount(ui) = frac(ui) = xlog(ui) = 0.0;
    }
    double tangent = 0.0;
    total = 0.0;
    for (std::size_t v = 0; v < groups.size(); ++v)
        for (std::size_t j = 0; j < groups[v].size(); ++j) {
            const auto ui = static_cast<std::size_t>(groups[v][j]);
            amount(ui) = sites[v] * y[v][j];
            total += amount(ui);
            tangent += amount(ui) * lambda[ui - 1];
        }
    for (int i = first; i < first + count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (amount(ui) <= 0.0) continue;
        frac(ui) = amount(ui) / total;
        xlog(ui) = std::log(frac(ui));
    }
    const auto uk = static_cast<std::size_t>(phase);
    datafile_state().IPHASE_CUR = as.PHASE_ACT_TO_INIT(uk);
    int option = as.PHASE_DATA_FORMAT_TYPE(uk);
    double g = 0.0;
    GFECLC(1, as.NUMBER_OF_SPECIES, count, as.PHASE_MODEL_NUMBER(uk), as.PHASE_MODEL_ORDINAL(uk), option, first,
           pool_of(amount), pool_of(frac), pool_of(xlog), g, pool_of(mu), pool_of(mu0), pool_of(coef));
    EXPECT_EQ(datafile_state().GFAIL, 0);
    return g - tangent;
}

}  // namespace kv::test
