// What the routines of the molality-scale Pitzer model (14) and of its
// mole-fraction form (19) share: the layout of a phase in the spaces of its
// model (the charged-species flag of data form 6 and up, the Debye-Hueckel
// switch, the binary and ternary lists in I1; the charges, then the unary
// records in R1) and the temperature stage that evaluates the species'
// Gibbs energies (GUN4), the binary parameters (GBIN4) and the ternary ones
// (GTER4) into R2, writes the end of the values (L1 field 4) and the
// data-space report.
#pragma once

#include <string_view>

#include "datafile/model_data.h"
#include "models/pitzer_excess.h"

namespace kv {

struct AqueousLayout {
    int i1, i2, r1, r2;  // the phase's starts (one past the record of the ordinal before)
    bool charged;        // the phase stores charges
    int switch_at;       // I1 position of the Debye-Hueckel switch
    int list_at;         // I1 position of the binary list
    int unary_r1;        // R1 position of the first unary record
};

/// The layout of ordinal Q (1..PHASES) of data form FORM (less 10).
template <typename Space>
AqueousLayout aqueous_layout(const Space& d, int q, int form, int nspk) {
    const auto p = static_cast<std::size_t>(q - 1);
    AqueousLayout a{d.L1(1, p) + 1, d.L1(2, p) + 1, d.L1(3, p) + 1, d.L1(4, p) + 1, true, 0, 0, 0};
    int at = a.i1;
    if (form >= 6) a.charged = d.I1(at++) != 0;
    a.switch_at = at++;
    a.list_at = at;
    a.unary_r1 = a.r1 + (a.charged ? nspk : 0);
    return a;
}

/// The Pitzer data of the phase for pitzer_terms.
template <typename Space>
PitzerPhase aqueous_phase(const Space& d, const AqueousLayout& a, int nspk, int ifirst) {
    return {nspk, ifirst, pool_of(d.R1), a.r1 - 1, pool_of(d.I1), a.list_at, pool_of(d.R2), a.r2 + nspk};
}

/// The texts of one model's stage.
struct AqueousTexts {
    std::string_view array_size, temperature, title, header;
};

/// The temperature stage of ordinal Q; false after a failure (reported).
template <typename Space>
bool aqueous_temperature_stage(Space& d, int q, const AqueousLayout& a, int nspk, int ifirst, const AqueousTexts& t);

extern template bool aqueous_temperature_stage(MODEL14_DATA&, int, const AqueousLayout&, int, int, const AqueousTexts&);
extern template bool aqueous_temperature_stage(MODEL19_DATA&, int, const AqueousLayout&, int, int, const AqueousTexts&);

/// The ideal part of the mole-fraction form (models 19, 22) at the
/// species' values G_s = VALUES(START + s - 1), J/mol: MU(water) := G_1 /
/// RT + XLOG_1, MU(solute) := ln M + G_s / RT + XLOG_s; the sum of n_s MU_s
/// is returned, the phase amount in TOTAL.
double mole_fraction_ideal(int nspk, int ifirst, DataPool<const double> values, int start, double molality_factor,
                           DataPool<const double> amount, DataPool<const double> xlog, DataPool<double> mu,
                           double& total);

/// The slope A_phi at the calculation's temperature and pressure, published
/// as the application variable "APHI" at a new temperature (0 for SWITCH 0,
/// without evaluating). False (the message MESSAGE written) where the water
/// properties are undefined.
bool debye_huckel_slope(bool switch_on, std::string_view message, double& aphi);

}  // namespace kv
