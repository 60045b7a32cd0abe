// One complete equilibrium at given component amounts, as the tests of
// composition paths read it: the stage-1 status, the phases, the species
// amounts, the least driving values, G and sum n mu, the component
// potentials, stage 2's linearised steps so far and the warm trials put back.
#pragma once

#include <cstddef>
#include <vector>

#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/warm_step.h"

namespace kv::test {

struct CompositionPoint {
    int status = -1;
    std::vector<int> present;     // by active phase
    std::vector<double> amount;   // mol, by active species
    std::vector<double> least;    // least driving value (R T), by active phase
    std::vector<double> mu;       // J/mol, by component
    double g = 0.0, sum_n_mu = 0.0;
    int steps = 0;                // linearised steps of stage 2 so far
    long fallen_back = 0;         // warm trials put back so far
};

/// The equilibrium at the component amounts N (mol, by component as loaded).
inline CompositionPoint compute_at_amounts(const std::vector<double>& n) {
    for (std::size_t c = 0; c < n.size(); ++c) SET_COMPONENT_AMOUNT(static_cast<int>(c) + 1, n[c]);
    SGMCC0();
    CompositionPoint p;
    const ACTIVE_SYSTEM& as = active_system();
    p.status = calculation_conditions().S1STATUS;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) {
        p.present.push_back(as.PHASE_PRESENT(k));
        p.least.push_back(as.PHASE_LEAST_DRIVING_VALUE(k));
    }
    for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) p.amount.push_back(as.SPECIES_AMOUNT(s));
    p.g = as.REFERENCE_GIBBS_TOTAL;
    for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c) {
        p.sum_n_mu += COMPONENT_AMOUNT(c) * as.REFERENCE_PARTIAL_GIBBS(c);
        p.mu.push_back(as.REFERENCE_PARTIAL_GIBBS(c));
    }
    p.steps = calculation_state().NRES_S2;
    p.fallen_back = warm_step_state().FALLEN_BACK;
    return p;
}

/// POINTS + 1 evenly spaced amounts from FROM to TO (both included).
inline std::vector<std::vector<double>> composition_path(const std::vector<double>& from, const std::vector<double>& to,
                                                         int points) {
    std::vector<std::vector<double>> ns;
    for (int i = 0; i <= points; ++i) {
        const double s = static_cast<double>(i) / points;
        std::vector<double> n(from.size());
        for (std::size_t e = 0; e < n.size(); ++e) n[e] = from[e] + s * (to[e] - from[e]);
        ns.push_back(n);
    }
    return ns;
}

}  // namespace kv::test
