// The binary and ternary data of a solution (or of one sublattice) in the
// older block layouts with temperature ranges: RDBIN2 for every pair i < j
// (i outer) in order, RDTER2 for the ternaries (type 0 none, 1 every triple
// one block, 2 every triple three blocks, 3 / 4 the same for listed
// triples). No tags.
//
// The input level L in the status argument says what each record carries:
// L >= 1 a database name; L >= 2 (RDBIN2) the temperature limits and, in a
// magnetic phase, the magnetic counts and values; L >= 3 (RDBIN2) the
// pressure terms of a pressure-dependent phase and a closing 0 in IP. RDTER2
// reads its limits at every level.
//
// Stored, appended at the callers' next-free indices:
//   RDBIN2, per pair: I1 its term count t; for t not 0: I2 the coefficient
//     count c, R1 at L >= 2 the lower limit, t blocks of c values (2c - 6
//     for c > 6) and at L >= 2 the upper limit; IT, IB the
//     Tc and beta counts and RT, RB one slot per value; IP the pressure
//     count (0 lines before it passed over) and RP one slot per term. A pair
//     with t = 0 stores 0 in IT and IB (magnetic phase, L >= 2) and in IP
//     (pressure-dependent phase, L >= 3), so that these lists hold one code
//     per pair; at L >= 3 a set of three or more constituents ends IP with
//     0, the ternary code of the pressure terms (there are none).
//   RDTER2: the type, and for types 3 and 4 every index triple, in I1, IT
//     and IB alike; per triple its c in I1; R1 the lower limit and, for c
//     not 0, its blocks and upper limit; in a magnetic phase the two type
//     codes (0, 3 one value, 4 three) in IT, IB, also 0 and 0 for a triple
//     with c = 0, and in RT, RB one slot per value, as many as the ternary
//     has sets (one value of a three-set ternary is stored three times; three
//     values under one set fail with status 4).
// These are the lists the older excess sums read: one code per pair, one
// presence word per triple, the values as the ternary type says.
// STATUS out: 0 done, 1 a pool full (reported), 2 a bad count, type or
// index, 4 (RDTER2) a bad magnetic type code, 5 end of file, 5 + k read
// error k.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

void RDBIN2(int DATA_UNIT, int UNIT_OUT, int UNIT_OUT2, int DATA_PRINT, int N, int B_I1, int B_I2, int B_R1,
            int& N_I1, int& N_I2, int& N_R1, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2,
            DataPool<double> R1, int& STATUS, int B_IT, int B_IB, int B_RT, int B_RB, int& N_IT, int& N_IB,
            int& N_RT, int& N_RB, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT,
            DataPool<double> RB, int MAGNETIC, int B_IP, int B_RP, int& N_IP, int& N_RP, DataPool<std::int32_t> IP,
            DataPool<double> RP, int PRESSURE);

void RDTER2(int DATA_UNIT, int UNIT_OUT, int DATA_PRINT, int N, int B_I1, int B_I2, int B_R1, int& N_I1,
            int& N_I2, int& N_R1, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& STATUS, int B_IT, int B_IB, int B_RT, int B_RB, int& N_IT, int& N_IB, int& N_RT, int& N_RB,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGNETIC);

}  // namespace kv
