// The unary readers of the solution and sublattice models, one family:
// RDUN5 (the G-form records with their magnetic and pressure parts),
// RDUN5VISC (the same, then the viscosity terms) and RDUN11PROP (the same,
// then the property blocks). For each of N unaries (end members): its
// database-name line, its range-count line (whose "|" / "||" marks the
// unary for the miscibility-gap list), its ranges, [magnetic flags and
// values], [pressure count and values], [viscosity or property terms].
//
// Stored per unary, appended at the callers' next-free indices:
//   I1: NTR, then per range its term count k' (the count read less the
//       special pairs of the range);
//   R1: per range its lower limit and its coefficient block (k' <= 6: the
//       coefficients of 1, T, T ln T, T^2, T^3, 1/T; k' > 6: those six and
//       k' - 6 pairs power, coefficient), then the upper limit of the last;
//   IT, IB: the Tc flag and the beta flag (magnetic phase);
//   RT, RB: a value pair (as read, in use) for each flag that is not 0;
//   IPV: the pressure count NP; RPV: NP value pairs (A, a0, a1, a2, a3, n,
//       K0, K1, K2, Z by position);
//   RDUN5VISC: per unary value pairs in VISC_A, [VISC_B when the switch is
//       2], VISC_E, VISC_F;
//   RDUN11PROP: per property block its code (PROP_I) and, for codes 100 and
//       200, its value count m, then min(m, 4) value pairs in PROP_R (F,
//       log10 A, E, B).
// Every coefficient and value read gets a tag under the unary's dataset
// name (form "*xi"); the tags of a range carry its temperature limits.
//
// Special pairs (compared exactly): power 999 files the coefficient in the
// extra-constraint list (once per unary); for models 5 and 16, power 991
// opens a special-value entry and 992..995 fill it (once per code and
// unary). A special pair is no term: it is taken out of its range and the
// pairs after it close up.
//
// IERR (out): 0 done, 1 a space, the marks list or the tag store full
// (reported), 2 a bad count, 5 end of file, 5 + k read error k.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

void RDUN5(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
           DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
           int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB,
           DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED,
           DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG);

/// RDUN5 with the viscosity terms; VISCOSITY: 0 none, 2 A, B, E and F, any
/// other value A, E and F.
void RDUN5VISC(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
               DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
               int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT,
               DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV,
               int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG,
               int B_A, int B_B, int B_E, int B_F, int& N_A, int& N_B, int& N_E, int& N_F, DataPool<double> A,
               DataPool<double> B, DataPool<double> E, DataPool<double> F, int VISCOSITY);

/// RDUN5 with NPROP property blocks per unary.
void RDUN11PROP(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDR1, int& I1USED, int& R1USED,
                DataPool<std::int32_t> I1, DataPool<double> R1, int& IERR, int IDIT, int IDIB, int IDRT, int IDRB,
                int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED, DataPool<std::int32_t> IT,
                DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB, int MAGFLG, int IDIPV,
                int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG,
                int B_PI, int B_PR, int& N_PI, int& N_PR, DataPool<std::int32_t> PI, DataPool<double> PR, int NPROP);

/// The unary records of the N species of a phase of the aqueous Pitzer
/// models (14, 19), as RDUN5 without magnetic, pressure or special terms:
/// per species its database-name line, its range-count line (a "|" / "||"
/// mark there files the species in the miscibility-gap list) and its
/// ranges, into I2 (counts) and R1 (limits, coefficients); the tags carry no
/// composition form. STATUS (out; not read): 0 done, 1 a space, the marks
/// list or the tag store full (the capacity report of I2 and R1), 2 a range
/// of fewer than one term, 5 end of file, 5 + k read error k.
void RDUN6(int IN, int IOUT, int IPRINT, int N, int IDI2, int IDR1, int& I2USED, int& R1USED,
           DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS);

}  // namespace kv
