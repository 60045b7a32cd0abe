// The unary readers of the temperature-range forms, without tags:
// RDUN2 (G form: ranges of a Gibbs-energy function), RDUN4 (the same with
// the magnetic and pressure parts of each species) and RDUN3 (Cp-H-S form:
// H298, S298 and heat-capacity ranges, turned into the G form while read).
//
// Stored per species (the layout the unary evaluators walk):
//   integer space: NR, then the term count k(r) of each range;
//   real space: the lower limit of range 1, then per range its coefficient
//   block (k values for k <= 6: the coefficients of 1, T, T ln T, T^2, T^3,
//   1/T; 2k - 6 for k > 6: those six, then k - 6 pairs power, coefficient)
//   followed by its upper limit (the lower limit of the next range).
// RDUN4 adds per species, for a magnetic phase, a Tc flag (IT) and a beta
// flag (IB) with one value in RT / RB for each flag that is not 0; for a
// pressure-dependent phase the count P (IPV) and P values in RPV (the terms
// A, a0, a1, a2, a3, n, K0, K1, K2). One slot per value: the older bodies
// that read these layouts use the values as they stand.
//
// Every call registers one unary block of N datasets; each species takes
// the next unary entry (source, lowest and highest temperature). STATUS:
// in, the names / mode switch; out 0 done, 1 a space too small, 2 a bad
// count, 3 (RDUN3) no range reaching 298.15 K, 5 end of file, 5 + k read
// error k. What was stored before a failure stays stored.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// G-form unary records of N species. STATUS in: non-zero, every species
/// starts with its database-name line.
void RDUN2(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS);

/// Cp-H-S unary records of N species, stored in the G form. STATUS in:
/// non-zero, every species starts with its database-name line.
void RDUN3(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS);

/// G-form unary records with their magnetic and pressure parts. STATUS in
/// (mode): >= 1 database-name lines; >= 2 the magnetic part when MAGNETIC
/// is not 0; >= 3 the pressure part when PRESSURE is not 0. A capacity
/// failure writes the unary capacity report (to IOUT and the screen).
void RDUN4(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS, int B_IT, int B_IB, int B_RT, int B_RB,
           int& N_IT, int& N_IB, int& N_RT, int& N_RB, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB,
           DataPool<double> RT, DataPool<double> RB, int MAGNETIC, int B_IPV, int B_RPV, int& N_IPV, int& N_RPV,
           DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRESSURE);

}  // namespace kv
