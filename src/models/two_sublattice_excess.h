// The excess sums of a phase of two sublattices whose constituents carry a
// weight W (models 11, 12 and 13: the absolute charge): the Redlich-Kister and ternary
// terms among the constituents of one sublattice, each taken with the
// fraction of one constituent of the other sublattice; terms whose
// constituents all have a small weight are multiplied by RATIO (model 13:
// the mean charge on sublattice 1), whose derivative by the amount of
// constituent k of sublattice 1 is DRATIO(k). Coefficients come from the
// older streams (IDATA the pair order counts and the ternary kind, IDATA2
// the term counts and listed triples, RDATA one value per coefficient at
// the temperature), as GBIN and GTER wrote them. Energies are divided by R T.
// Constituents are numbered over both sublattices, the first first; Z are
// the amounts, Y the site fractions, SUMZ(s) the amount on sublattice s.
// Extents and arguments not read are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The terms of one sublattice of N constituents from KSTART (its weights
/// from KW): G_SUM += (the sublattice's amount times its excess per site) /
/// RT; G_RATIO := the part of that carrying RATIO, without it; PARTIALS
/// (KSTART ..), zero on entry, := the derivatives of the addition by the
/// amounts. A weight of at most 1e-6 is small. With DATA_FORM not 0 a term
/// count in IDATA2 comes before every term (0: the term has no values).
/// Ternary kinds: 1 (every triple one value), 2 (three values), 3 and 4 (the
/// same for the listed triples). N = 1 reads nothing.
void GBTSV1(int KW, DataPool<const double> W, double RATIO, DataPool<const double> DRATIO, double R, double T,
            int DATA_FORM, int N_CONSTITUENTS, int KSTART, int EXTENT_10, DataPool<const double> Z,
            DataPool<const double> Y, int EXTENT_13, int EXTENT_14, int EXTENT_15, int& IP, int& IP2, int& IR,
            DataPool<const std::int32_t> IDATA, DataPool<const std::int32_t> IDATA2, DataPool<const double> RDATA,
            double& G_SUM, double& G_RATIO, DataPool<double> PARTIALS);

/// The whole excess of the two sublattices: its switch at IDATA(IP) (0:
/// nothing); NCON(2) blocks of sublattice 1 (GSOLBT, one per constituent of
/// sublattice 2, scaled by RATIO when that constituent's weight is below
/// 1e-6) and NCON(1) blocks of sublattice 2 (GBTSV1, one per constituent of
/// sublattice 1). G_SUM += STOT TOT; PARTIALS(FIRST_SPECIES + k - 1) += the
/// derivative of STOT TOT by the amount of constituent k. WORK holds NCONST
/// reals of scratch.
void GBTSV3(DataPool<const double> W, double RATIO, DataPool<const double> DRATIO, double R, double T, int NSPEC_TOTAL,
            int FIRST_SPECIES, DataPool<const std::int32_t> NCON, int EXTENT_9, DataPool<const double> Y,
            int EXTENT_11, int DATA_FORM, int NSUB, DataPool<double> SCRATCH_14, DataPool<std::int32_t> SCRATCH_15,
            DataPool<const std::int32_t> KEND, DataPool<double> WORK, DataPool<const double> Z,
            DataPool<const double> SUMZ, double STOT, int NOT_READ_21, int EXTENT_22, int EXTENT_23, int EXTENT_24,
            int& IP, int& IP2, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const std::int32_t> IDATA2,
            DataPool<const double> RDATA, int NCONST, double& G_SUM, DataPool<double> PARTIALS);

}  // namespace kv
