// The Pitzer terms of the aqueous models 14, 19 and 22 at a set of
// (modified) molalities m_s = SCALE q_s: the extended Debye-Hueckel terms
// with b = 1.2, the cation-anion pairs (beta0, beta1, beta2, Cphi), the
// like-charged pairs (theta with the unsymmetric mixing E-theta of UNIPIT,
// also for the pairs without a theta of their own), the pairs with a
// neutral species (lambda) and the triples (psi); Pitzer (1991), Harvie,
// Moller and Weare (1984). The caller turns the sums into the excess Gibbs
// energy and the potentials of its own model.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The sums of one evaluation (Pitzer's notation; all per kilogram scale).
struct PitzerSums {
    double SG = 0.0, SPHI = 0.0, SBP = 0.0, SC = 0.0;     // cation-anion
    double STHETA = 0.0, SPHITHETA = 0.0, STHETAP = 0.0;  // like charges
    double SLAMBDA = 0.0, SPHILAMBDA = 0.0, SPSI = 0.0;   // neutral pairs, triples
    double DG = 0.0, DPHI = 0.0, FGAMMA = 0.0;            // Debye-Hueckel
    double SUM_M = 0.0, Z = 0.0, I = 0.0;                 // sum m, sum m |z|, ionic strength
    /// G^ex / (R T w) with w the kilograms of solvent: 2 SG + DG + STHETA + SLAMBDA + SPSI.
    double excess() const { return 2.0 * SG + DG + STHETA + SLAMBDA + SPSI; }
    /// The osmotic coefficient: 1 + 2 (SPHI + DPHI + SPHITHETA + SPHILAMBDA + SPSI) / sum m, 1 below 1e-34.
    double osmotic() const;
};

/// The phase's data the terms read: NSPK species from IFIRST; the species
/// 2..NSPK are the solutes whose molalities enter the sums (species 1, the
/// water, only where a list entry names it); the charges at
/// CHARGES(CHARGE_BASE + s); the binary list in LIST from POS_LIST ((i, j,
/// count) until i = 0, then, for three species or more, the ternary flag and
/// (i, j, k, kind) until i = 0) with its values in VALUES from POS_VALUES
/// (count values per binary, one per ternary of kind 1 and three of kind 4).
struct PitzerPhase {
    int nspk, ifirst;
    DataPool<const double> charges;
    int charge_base;
    DataPool<const std::int32_t> list;
    int pos_list;
    DataPool<const double> values;
    int pos_values;
};

/// The sums at m_s = SCALE Q(IFIRST + s - 1) with the slope APHI; adds the
/// pair and triple increments of mu_s / RT (the terms without the Debye-
/// Hueckel function, B', theta' and C, which the caller adds with the
/// charges) to MU(IFIRST + s - 1).
PitzerSums pitzer_terms(const PitzerPhase& phase, double aphi, DataPool<const double> q, double scale,
                        DataPool<double> mu);

/// The excess of the molality-scale model (14): m_s = M n_s / W with W the
/// water amount (its own and the water added) and SOLUTES the solute
/// amount; adds to MU the increments of mu_s / RT (water: (1 - phi) SOLUTES /
/// W) and returns G^ex / RT = (W / M) (2 SG + DG + STHETA + SLAMBDA + SPSI).
double molality_pitzer_excess(const PitzerPhase& phase, double aphi, double molality_factor, double water,
                              double solutes, DataPool<const double> amount, DataPool<double> mu);

/// The excess of the mole-fraction form (models 19 and 22) at the modified
/// molalities m_s = M x_s and the phase amount TOTAL: adds to MU the
/// increments of mu_s / RT (water: (1 - phi)(1 - x_1); every solute the
/// change of all molalities with the amount as well) and returns G^ex / RT.
double modified_pitzer_excess(const PitzerPhase& phase, double aphi, double molality_factor, double total,
                              DataPool<const double> fraction, DataPool<double> mu);

/// The charge of species S of the phase.
inline double pitzer_charge(const PitzerPhase& p, int s) { return p.charges(p.charge_base + s); }

}  // namespace kv
