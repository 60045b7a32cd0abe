// The term-list evaluator of the reference-coordination form of the
// quasichemical model (model 15): one list of temperature functions
// separated by powers, as RDBIN5 stores a pair's or a ternary's block.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// One term list at the shared temperature (T for form): its term count c
/// at TERMS(POS_TERMS) (0: nothing more is read); the coefficient count f
/// at COUNTS(POS_COUNTS); in COEFS the lower limit, for BMODE 10 and above a
/// power before the first function, the c functions of f coefficients (the
/// six standard terms, then pairs exponent, coefficient; 9999 stands for
/// ln T; each coefficient with its assessment increment) each after the
/// first preceded by its power, then the upper limit. Every power and every
/// function value is stored at OUT(POS_OUT) in the order read. A negative c
/// reads the count and the limits only. STATUS: 0; 1 f of 0 or a value
/// past CAPACITY (not stored; the call ends); 100 the temperature more than
/// 1 K outside the limits (the values stay). The three dimensions only size
/// the arrays.
void GBIN5(int BMODE, int PRINT_LEVEL, int OUT_UNIT, int DIMENSION_4, int DIMENSION_5, int DIMENSION_6, int CAPACITY,
           double T, int& POS_TERMS, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT,
           DataPool<const std::int32_t> TERMS, DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS,
           DataPool<double> OUT, int& STATUS);

}  // namespace kv
