// The evaluation of a Redlich-Kister phase of the general layout at the
// values its routine keeps for the temperature: the sums, the magnetic and
// pressure terms and the final sums with the caller's ideal logarithms.
// GFEF4 runs it after its prologue and refresh; the dispatchers run it
// directly for a plain phase (layout 18) in a pass that evaluates nothing
// anew, where the routine's prologue would decide nothing.
#pragma once

#include "datafile/model_data.h"
#include "models/model_state.h"
#include "models/newer_solution_sums.h"

namespace kv {

/// The magnetic and pressure terms of phase Q (J/mol) into G and MU at the
/// fractions XFRAC; false after the pressure term's failure (reported).
bool redlich_kister_form_terms(const MODEL04_DATA& d, int q, int NSPK, int IFIRST, SpeciesVector XFRAC, double& G,
                               SpeciesVector MU);

/// The viscosity and the conductivity of phase Q of KIND (9 and up) into the
/// model state, where the phase's data carry them.
void redlich_kister_properties(const MODEL04_DATA& d, MODEL_STATE& ms, int q, int kind, int NSPK, int IFIRST,
                               SpeciesVector AMOUNT);

/// Phase Q of KIND at the temperature T: GPH (G / RT), MU, MU0 and XLOGCO of
/// its NSPK species from IFIRST; false when the routine fails (GFAIL set).
[[gnu::always_inline]] inline bool redlich_kister_evaluation(const MODEL04_DATA& d, MODEL_STATE& ms, int q, int kind,
                                                             int NSPK, int IFIRST, double t, SpeciesVector AMOUNT,
                                                             SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH,
                                                             SpeciesVector MU, SpeciesVector MU0,
                                                             SpeciesVector XLOGCO) {
    // The reference and excess terms, the magnetic and pressure terms (J/mol).
    int p_i1 = d.L1(1, q - 1) + 1, p_r2 = d.L1(4, q - 1) + 1;
    newer_solution_sums(NSPK, XFRAC.p + (IFIRST - 1), d.I1.data(), p_i1, d.R2.data(), p_r2, GPH, MU.p + (IFIRST - 1));
    // Without magnetic data (flag 0) and pressure data (code 0) nothing is added.
    if (d.IT(d.LM(1, q - 1) + 1) != 0 || d.IPV(d.LPV(1, q - 1) + 1) != 0) {
        if (!redlich_kister_form_terms(d, q, NSPK, IFIRST, XFRAC, GPH, MU)) return false;
    }
    // The properties.
    if (kind >= 9) redlich_kister_properties(d, ms, q, kind, NSPK, IFIRST, AMOUNT);
    // The final sums with the ideal logarithms the caller supplies.
    const double rt = RGAS * t;
    const double g = GPH;  // a local: every store to a vector would read GPH again
    // Each amount and log read once, before the stores (the vectors may alias
    // for all the compiler knows).
    const double* amount = AMOUNT.p + (IFIRST - 1);
    const double* xlog = XLOG.p + (IFIRST - 1);
    double* mus = MU.p + (IFIRST - 1);
    double* mu0 = MU0.p + (IFIRST - 1);
    double* coef = XLOGCO.p + (IFIRST - 1);
    double n = 0.0, ideal = 0.0;
    for (int s = 0; s < NSPK; ++s) {
        const double a = amount[s], xl = xlog[s];
        n += a;
        const double mu = (mus[s] + g) / rt;
        coef[s] = 1.0;
        mu0[s] = mu;
        mus[s] = mu + xl;
        ideal += xl * a;
    }
    GPH = ideal + n * g / rt;
    return true;
}

}  // namespace kv
