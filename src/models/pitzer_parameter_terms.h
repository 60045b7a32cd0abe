// The evaluators of the species and interaction parameters of the aqueous
// Pitzer models (14, 19, 22) and the quasichemical model (15): the members
// of the newer evaluator family without magnetic, pressure-volume or
// viscosity companions and without warnings in the error store. They read
// the shared temperature (T is passed for form), add the assessment
// increments while the assessment runs, and leave every cursor after what
// they read.
//
// GUN4: unary records as GUN3 reads them (counts: r, then the term count of
// each range; coefficients: the lower limit, then per range its block and
// upper limit). GBIN4 and GTER4: one interaction record each (first count:
// the set count m, or the ternary kind 0 / 1 / 4; term count: one k shared
// by the record's sets; coefficients: lower limit, the sets' blocks, upper
// limit). GBIN6 and GTER5 (model 22): per record the counts k and kp and
// per set the block of X and that of its pressure derivative X', the value
// X(T) + (P - P0) X'(T); their COUNTS cursor is the last used position (the
// record's count stands after it).
//
// STATUS: 0 done; 1 the value array full (position above CAPACITY) or a
// record with parameters and no terms (GBIN4, GTER4), the value not
// stored; 2 (GUN4) a unary record without a usable range; 100 + i (GUN4)
// the i-th record of the call out of its ranges by 1 K or more (the value
// extrapolated, no warning); 100 (the interaction records) the temperature
// more than 1 K outside the record's limits. 1 and 2 end the call.
// Arguments the callers pass only as dimensions are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

void GUN4(int FIRST_SPECIES, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int COUNT_DIMENSION, int COEF_DIMENSION,
          int CAPACITY, double T, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
          DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS);

void GBIN4(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
           DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS);

/// As GBIN4 with the ternary kind: 1 one parameter, 4 three, any other none
/// (its term count and limits are read and the range tested).
void GTER4(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
           DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS);

/// One binary record of model 22 at the pressure difference DP = P - P0 (Pa).
void GBIN6(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, double DP, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
           DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
           DataPool<double> OUT, int& STATUS);

/// One ternary record of model 22: kind 1 one parameter (psi), any other
/// kind nothing but the kind itself.
void GTER5(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, double DP, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
           DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
           DataPool<double> OUT, int& STATUS);

}  // namespace kv
