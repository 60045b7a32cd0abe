// D = G / RT - sum n lambda of one formula unit of an active phase, by the
// phase's own model: the independent value the searches' tests compare with;
// the potentials a result gives the species, the usable species of a phase
// by group, and the fractions of free coordinates.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datafile/datafile_state.h"
#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/tangent_plane.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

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

/// The potential (units of R T) the result's component potentials give
/// species I; false where one of them is undefined.
inline bool species_potential(int i, double& lambda) {
    const ACTIVE_SYSTEM& as = active_system();
    const double rt = GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE;
    const auto ui = static_cast<std::size_t>(i);
    lambda = 0.0;
    for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c) {
        const double a = as.STOICHIOMETRY(ui, static_cast<std::size_t>(c));
        if (a == 0.0) continue;
        const double mu = as.REFERENCE_PARTIAL_GIBBS(c);
        if (is_true(UNDEFINED(mu))) return false;
        const double gref = c <= reference_count() ? reference_list().REF_G(static_cast<std::size_t>(c)) : 0.0;
        lambda += a * (mu + gref) / rt;
    }
    return true;
}

/// A phase of the loaded system whose usable species are searched: its
/// species by group, the site numbers, those in play (PART) and their
/// potentials (units of R T), both by species number - 1.
struct PhaseInPlay {
    int phase = 0, first = 1, count = 0;
    std::vector<std::vector<int>> groups;
    std::vector<double> sites;
    std::vector<std::int32_t> part;
    std::vector<double> lambda;
};

/// Active phase K of layout T (its first species FIRST) into P: the
/// species usable at the point by group with their site numbers, in play
/// in P.PART, with their potentials in P.LAMBDA. False where a group has
/// none or a potential is undefined.
inline bool usable_groups(const TangentPhase& t, int k, int first, PhaseInPlay& p) {
    const ACTIVE_SYSTEM& as = active_system();
    p.phase = k;
    p.first = first;
    p.count = as.PHASE_SPECIES_COUNT(k);
    std::vector<std::vector<int>>& groups = p.groups;
    std::vector<double>& sites = p.sites;
    std::vector<std::int32_t>& part = p.part;
    std::vector<double>& lambda = p.lambda;
    part.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0);
    lambda.assign(static_cast<std::size_t>(as.NUMBER_OF_SPECIES), 0.0);
    bool fits = true;
    for (int v = 1, i = first; v <= t.GROUPS; ++v) {
        std::vector<int> group;
        for (int j = 0; j < t.SIZE[v]; ++j, ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (as.SPECIES_USABLE(ui) == 0) continue;
            group.push_back(i);
            part[ui - 1] = 1;
            fits = species_potential(i, lambda[ui - 1]) && fits;
        }
        fits = fits && !group.empty();
        groups.push_back(group);
        sites.push_back(t.SITES[v]);
    }
    return fits;
}

/// The fractions of each of GROUPS from the free coordinates Z (the first
/// constituent of a group at coordinate 0: y_j proportional to exp(z_j)).
inline std::vector<std::vector<double>> fractions_at(const std::vector<std::vector<int>>& groups,
                                                     const std::vector<double>& z) {
    std::vector<std::vector<double>> y;
    std::size_t at = 0;
    for (const auto& g : groups) {
        std::vector<double> e(g.size(), 1.0);
        double top = 0.0;
        for (std::size_t j = 1; j < g.size(); ++j) top = std::max(top, z[at + j - 1]);
        double sum = 0.0;
        for (std::size_t j = 0; j < g.size(); ++j) sum += e[j] = std::exp((j == 0 ? 0.0 : z[at + j - 1]) - top);
        for (double& x : e) x /= sum;
        at += g.size() - 1;
        y.push_back(e);
    }
    return y;
}

}  // namespace kv::test
