// The magnetic data of the older, temperature-independent form (RDMAG): a
// switch M (0: no magnetic data), the magnetic structure constant, then for
// the critical temperature and again for the magnetic moment one constant
// per species (RDUN0), per pair (RDBIN0) and per triple (RDTER0) of the
// phase's species. RDBIN0 and RDTER0 also serve the readers whose
// interaction data have no temperature dependence.
//
// Stored: the integers (M, every pair's count k, the ternary type t) in the
// caller's integer space, one each; the constant and every coefficient in
// its real space, one each. STATUS: in, the names switch (a database-name
// line before every record); out 0 done, 1 a space too small or (RDTER0) a
// ternary type not 0, 1 or 2, 5 end of file, 5 + k read error k.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The whole magnetic block of a phase of N species. The two RDUN0 calls
/// take the dataset names of the phase's unary data (the block counter and
/// the dataset-name count are stepped back before each).
void RDMAG(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS);

/// For every pair i < j of N species (i outer): k, [database name], k
/// coefficients one per line. Nothing for N < 2.
void RDBIN0(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
            DataPool<std::int32_t> I, DataPool<double> R, int& STATUS);

/// The ternary type t of the phase (N >= 2; 0 none, 1 one coefficient per
/// triple, 2 three), then for every triple i < j < k (N >= 3): [database
/// name] and its coefficients one per line.
void RDTER0(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
            DataPool<std::int32_t> I, DataPool<double> R, int& STATUS);

}  // namespace kv
