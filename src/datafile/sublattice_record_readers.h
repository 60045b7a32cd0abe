// The binary and ternary data of one constituent set (a sublattice, or all
// species of a phase) in the older layouts without temperature limits:
// RDBIN for every pair (p, q), p < q, in order, RDTER for the ternaries of
// the set by its type (0 none, 1 every triple one set, 2 every triple three
// sets, 3 listed triples one set, 4 listed triples three sets). No tags.
//
// Stored, appended at the callers' next-free indices:
//   RDBIN: I1 the set count S of each pair; I2 the term count t of each
//     pair with S not 0; R1 S coefficient blocks of t values (2t - 6 for
//     t > 6: six coefficients, then pairs power, coefficient) for S > 0.
//   RDTER: I1 the type; I2 per ternary its t (types 1, 2) or the number of
//     listed ternaries, then per entry its three indices and, for a ternary
//     of the set, its t (types 3, 4); R1 one or three blocks per ternary.
// STATUS: in, non-zero when every record with data starts with a database
// name; out 0 done, 1 a space too small (or RDTER: a type not 0..4), 2 a
// negative t (RDTER: or listed indices not ascending), 5 end of file, 5 + k
// read error k. The echo (print level 2 or more) names each parameter from
// ECHO_PREFIX, the constituents and ECHO_SUFFIX.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

void RDBIN(int IN, int OUT1, int OUT2, int IPRINT, int N, int CAP1, int CAP2, int CAPR, int& NEXT1, int& NEXT2,
           int& NEXTR, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS);

void RDTER(int IN, int OUT, int IPRINT, int N, int CAP1, int CAP2, int CAPR, int& NEXT1, int& NEXT2, int& NEXTR,
           DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS);

}  // namespace kv
