// The pressure-volume contribution of a phase: the integral over pressure
// of a molar volume V(T) = A exp(a0 T + a1 T^2/2 + a2 T^3/3 + a3/T) with the
// compressibility kappa(T) = K0 + K1 T + K2 T^2 and the pressure exponent n
// (Murnaghan form):
//   I(p) = V p                                    (incompressible),
//   I(p) = V ((1 + n kappa p)^((n-1)/n) - 1) / ((n - 1) kappa),
// and, for n = 1, its limit V ln(1 + kappa p) / kappa. The nine coefficients
// (A, a0, a1, a2, a3, n, K0, K1, K2) of a phase are composition sums; the
// partial values of each per species stand in nine columns indexed like the
// species vectors. T, P and the standard pressure are the calculation's.
// Arguments passed only as dimensions, or not read, are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The nine pressure sums and the nine columns of partial values, entry
/// (s, c) of the columns at D(s + (c - 1) LD), are 1-based pools.
/// The pressure Gibbs energy of a simple phase from its nine sums S (m3/mol,
/// K^-1 .., Pa^-1 ..): G_P = V P for kappa n P < 1e-4, else the compressed
/// form at P (n = 1: its limit); G += FAC G_P / (R T); for each species of
/// the phase DG(i) += [G_P + sum over k of dG_P/dS_k (D(i, k) - S_k)] / (R T).
void GPRVL(int IFIRST, int NSPK, int NOT_READ_3, int NOT_READ_4, double FAC, DataPool<const double> S,
           DataPool<const double> D, int LD, double& G, DataPool<double> DG, int NOT_READ_11);

/// The pressure term of a simple phase, divided by R T: the pressure-model
/// code at IDAT(IPOS) (0: nothing more); per species a count c (IDAT) and c
/// values (RDAT from RPOS), the sums weighted by the mole fractions (the
/// species' own values for one species); for several species the excess of
/// the first sum (GSLBT2 with the amounts as weights); then GPRVL.
void GPORV(double R, double T, int NSPK, int IFIRST, int NOT_READ_5, DataPool<const double> AMOUNT,
           DataPool<const double> XFRAC, int NOT_READ_8, int NOT_READ_9, int& IPOS, int& RPOS,
           DataPool<const std::int32_t> IDAT, DataPool<const double> RDAT, double& G, DataPool<double> DG,
           int NOT_READ_16);

/// The pressure Gibbs energy of a solution or sublattice phase in J/mol:
/// G_SUM += I(P) - I(P0); every species of the phase gains, for P with +
/// and P0 with -, the sum over c of PV_DERIVATIVES(s, c) dI/dc. The
/// incompressible form holds where p kappa n < 1e-6; elsewhere n must exceed
/// 1, else GFAIL := 1 (what was added for P stays). An exponent above 70
/// writes "Fail in gprvl4,..." with it, T and the four terms on the listing
/// unit, sets GFAIL := 1 and adds nothing.
void GPRVL4(int FIRST_SPECIES, int NSPEC_PHASE, int DIMENSION_3, DataPool<const double> PV_COEFS,
            DataPool<const double> PV_DERIVATIVES, int PV_LEAD, double& G_SUM, DataPool<double> PARTIALS);

/// The pressure term of a solution phase in J/mol: the code at IDAT(IPOS)
/// (0: nothing more; else RPOS advances by 1, onto the working slot of the
/// first pair); per species a count c (IDAT) and c pairs of RDAT (stride 2),
/// the sums weighted by the mole fractions, the columns reduced (minus the
/// sums); unless LSW or one species, the excess of the first sum (GSLBT4,
/// stride 2); then GPRVL4 into G and DG.
void GPORV4(bool LSW, double R, double T, int NSPK, int IFIRST, DataPool<const double> XFRAC, int A7, int A8, int A9,
            int& IPOS, int& RPOS, DataPool<const std::int32_t> IDAT, DataPool<const double> RDAT, double& G,
            DataPool<double> DG);

/// The integral of the newer pressure treatment in J/mol from its ten
/// coefficients (the nine, then the volume Z, which is compressed but not
/// expanded): I(p) = u(p) (V + Z); as GPRVL4, except that IPV 2 (a
/// volume-dependent phase) takes I(P) alone.
void GPRVL5(int FIRST_SPECIES, int NSPEC_PHASE, int DIMENSION_3, DataPool<const double> PV_COEFS,
            DataPool<const double> PV_DERIVATIVES, int PV_LEAD, double& G_SUM, DataPool<double> PARTIALS, int IPV);

/// The pressure term of the newer treatment (models 20 and 22) in J/mol:
/// the switch IPV at LIST(POS_LIST) (0: nothing more; else POS_VALUES
/// advances by 1, onto the working slot of the first pair); per species a
/// count (0..10) and that many pairs of VALUES (stride 2), the ten sums
/// weighted by the mole fractions; unless UNARY_ONLY or one species, the
/// excess of the first sum (GSLBT4, stride 2) and, for IPV 2, of the tenth
/// from the Z series that follow a non-empty A series of a binary record;
/// then GPRVL5. R and T are not read; D1..D3 go to GSLBT4.
void GPORV5(bool UNARY_ONLY, double R, double T, int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS,
            int D1, int D2, int D3, int& POS_LIST, int& POS_VALUES, DataPool<const std::int32_t> LIST,
            DataPool<const double> VALUES, double& G_SUM, DataPool<double> PARTIALS);

}  // namespace kv
