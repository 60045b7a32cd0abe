// The magnetic contribution of a phase from its critical temperature Tc and
// mean magnetic moment beta (Bohr magnetons): R T ln(1 + beta) g(tau),
// tau = T / Tc, with the function g of Inden, Hillert and Jarl,
//   D = 518/1125 + (11692/15975) (1/p - 1),
//   tau <= 1: g = 1 - [79/(140 p tau) + (474/497)(1/p - 1)(tau^3/6 + tau^9/135 + tau^15/600)] / D,
//   tau > 1:  g = -(tau^-5/10 + tau^-15/315 + tau^-25/1500) / D,
// p the structure factor (0.4 bcc, 0.28 fcc and hcp). Tc = T takes the
// lower branch; Tc = 0 gives 0. A negative Tc or beta (antiferromagnetic
// data) counts as |value| / 3 when |p - 0.28| < 0.001 and as |value|
// otherwise, and is stored back.
//
// The composition-dependent Tc and beta are sums over the phase's species
// and their interactions; the species vectors are in the system's species
// numbering, the phase's slice from IFIRST. Arguments passed only as
// dimensions, or not read, are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"
#include "frame/constants.h"

namespace kv {

/// g(tau) and tau^2 g'(tau) at T (K) for Tc (K, not negative) and p.
struct MagneticFunction {
    double g = 0.0;
    double tau2_dg = 0.0;
};
MagneticFunction magnetic_function(double p, double t, double tc);

/// The share of its magnitude that a negative Tc or beta counts as at
/// structure factor P: 1/3 for fcc and hcp (P = 0.28), else 1.
double antiferromagnetic_share(double p);

/// The magnetic term of the simple (amount-weighted) form, divided by R T:
/// G += NTOT ln(1 + beta) g; for each species of the phase DG(i) += the
/// derivative of that by the species amount, from its partial moment
/// DBETA(i) and partial critical temperature DTC(i), both divided by R T.
/// A negative TC or BETA is converted (and stored back), and so are the
/// partials of that quantity.
void GMAG2(double R, double T, int IFIRST, int NSPK, int NOT_READ_5, int NOT_READ_6, double NTOT, double P,
           double& TC, double& BETA, DataPool<const double> DTC, int NOT_READ_12, DataPool<const double> DBETA,
           double& G, DataPool<double> DG);

/// The magnetic term of a solution or sublattice phase in J/mol: G_SUM +=
/// R T ln(1 + beta) g; PARTIALS += R T g sB DBETA / (1 + beta) - R ln(1 +
/// beta) sT tau^2 g' DTC, DTC and DBETA the partial-contribution vectors of
/// Tc and beta, sT and sB the factors of the antiferromagnetic conversion
/// (1, -1 or -1/3).
void GMAG4(double R, double T, int FIRST_SPECIES, int NSPEC_PHASE, int DIMENSION_5, double STRUCTURE_FACTOR,
           double& TC, double& BETA, DataPool<const double> DTC, int DIMENSION_10, DataPool<const double> DBETA,
           double& G_SUM, DataPool<double> PARTIALS);

/// The amount-weighted sum of one magnetic property of a simple phase: per
/// species a presence word in IDAT (IPOS advances by NSPK) and, when it is
/// not 0, one value in RDAT (RPOS advances by 1); then the excess terms
/// (GSLBT2 with the count-test switch IFLAG on the same lists). GSUM :=
/// the sum divided by R T; DV := the species' partial values divided by R T.
void GSOLM(double R, double T, int IFLAG, int NSPK, int IFIRST, int NOT_READ_6, DataPool<const double> W,
           DataPool<const double> Y, int NOT_READ_9, int NOT_READ_10, int& IPOS, int& RPOS,
           DataPool<const std::int32_t> IDAT, DataPool<const double> RDAT, double& GSUM, DataPool<double> DV);

/// CLEAR_GFE_TERMS: the sum of one magnetic property of the older
/// Redlich-Kister forms, GSOLM on the same arguments (the partial vector
/// cleared over the phase first); STATUS is left as it is.
void CLEAR_GFE_TERMS(double R, double T, int COUNT_MODE, int NSPK, int IFIRST, int NSYS,
                     DataPool<const double> AMOUNTS, DataPool<const double> FRACTIONS, int DIMENSION_9,
                     int DIMENSION_10, int& IPOS, int& RPOS, DataPool<const std::int32_t> FLAGS,
                     DataPool<const double> VALUES, double& SUM, DataPool<double> PARTIALS, int& STATUS);

/// The mole-fraction-weighted sum of one magnetic property of a solution
/// phase: per species a presence word in IDAT (IPOS advances by NSPK) and,
/// when it is not 0, the value at RPOS (a working slot; RPOS advances by 2);
/// GOUT := the sum; DOUT := the species' values minus GOUT; then, unless
/// LSW, the excess terms (GSLBT4 with stride 2 on the same lists).
void GSOLM4(bool LSW, int NSPK, int IFIRST, DataPool<const double> Y, int A5, int A6, int A7, int& IPOS, int& RPOS,
            DataPool<const std::int32_t> IDAT, DataPool<const double> RDAT, double& GOUT, DataPool<double> DOUT);

/// The magnetic term of a solution phase in J/mol at the shared temperature:
/// the phase's switch at IDAT_TC(IPOS_TC) (IPOS_TC advances; 0: nothing
/// more), the structure factor RDAT_TC(RPOS_TC) (RPOS_TC advances by 2,
/// RPOS_B by 1, so that both meet the working slots of their pairs), Tc and
/// beta by GSOLM4, then GMAG4 into G and DG.
void GMGTB4(bool LSW, int NOT_READ_2, int NOT_READ_3, int NSPK, int IFIRST, DataPool<const double> Y, int A7, int A8,
            int A9, int A10, int A11, int& IPOS_TC, int& IPOS_B, int& RPOS_TC, int& RPOS_B,
            DataPool<const std::int32_t> IDAT_TC, DataPool<const std::int32_t> IDAT_B, DataPool<const double> RDAT_TC,
            DataPool<const double> RDAT_B, double& G, DataPool<double> DG);

/// GMGTB4 after its switch: the structure factor P given, the cursors at
/// the phase's species flags and at the working slots of their pairs (the
/// model-15 pair phases keep their pair unaries' items before those of
/// their components).
void solution_magnetic_sums(bool LSW, int NSPK, int IFIRST, DataPool<const double> Y, double P, int A7, int A8, int A9,
                            int A10, int A11, int& IPOS_TC, int& IPOS_B, int& RPOS_TC, int& RPOS_B,
                            DataPool<const std::int32_t> IDAT_TC, DataPool<const std::int32_t> IDAT_B,
                            DataPool<const double> RDAT_TC, DataPool<const double> RDAT_B, double& G,
                            DataPool<double> DG);

}  // namespace kv
