// The interaction evaluators: the temperature functions of the binary,
// ternary and quaternary parameters of a phase evaluated at the temperature
// into the phase's value array, in stored order, each call continuing at the
// cursors the previous one left.
//
// Newer layout (GBIN3, GTER3, GQUAT; one record per call, one temperature
// range per record, as the record readers store it):
//   COUNTS: the record's first count: the number of Redlich-Kister orders m
//           (binary), the ternary kind (0 none, 1 one parameter, else three)
//           or the quaternary flag (0 none, else one parameter);
//   TERMS:  when that count is not 0, the term count k of the record;
//   COEFS:  when that count is not 0, the lower limit, the k-term
//           coefficients of each parameter in turn, the upper limit.
// Then the record's stored/working pairs, whatever its first count (the
// readers store them for a record without coefficients too):
//   binary:     critical-temperature count and moment count (one pair per
//               value); with PV_SWITCH not 0 a pressure count and its pairs,
//               and, when PV_SWITCH is not 1 and that count is not 0, a
//               second count and its pairs;
//   ternary:    critical-temperature and moment types: 0 none, 1 or 3 one
//               pair, any other value three pairs;
//   quaternary: two flags, one pair each when set.
// A coefficient takes its assessment increment, an exponent 9999 stands for
// ln T. STATUS 0; 1 the value array full or a record with parameters and
// term count 0; 100 the temperature more than 1 K outside the record's
// limits (warning 101 " Binary data", 102 " Ternary data" or 103
// " Quaternary data"; the values stay).
//
// Older layouts (GBIN, GTER, GBIN2, GTER2; one call for all pairs or all
// triples of a phase; every exponent a power; no increments): see each.
// Arguments the callers pass only as array dimensions are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// One binary record at the shared temperature (T is passed for form only).
void GBIN3(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
           DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
           DataPool<double> OUT, int& STATUS, int TC_COUNT_DIMENSION, int MOMENT_COUNT_DIMENSION, int TC_DIMENSION,
           int MOMENT_DIMENSION, int& POS_TC_COUNTS, int& POS_MOMENT_COUNTS, int& POS_TC, int& POS_MOMENT,
           DataPool<const std::int32_t> TC_COUNTS, DataPool<const std::int32_t> MOMENT_COUNTS,
           DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int PV_COUNT_DIMENSION,
           int PV_DIMENSION, int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS,
           DataPool<double> PV_VALUES, int PV_SWITCH);

/// GBIN3 with the property records of the pair (model 4, layout codes 20
/// and up): a pair without terms (m not above 0) has no coefficient part;
/// after its magnetic and pressure pairs NPROP records in PROP_CODES: the
/// pair's two positions, a code and, for the codes 100 and 200, a kind count
/// k and, when k is 1 or more, a term count t, whose min(k, 3) t pairs of
/// PROP_VALUES are refreshed. Arguments 1 to 36 are those of GBIN3; then the
/// bounds of the property pools (not read), their cursors, the pools and NPROP.
void GBIN11PROP(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION,
                int CAPACITY, double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
                DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
                DataPool<double> OUT, int& STATUS, int TC_COUNT_DIMENSION, int MOMENT_COUNT_DIMENSION,
                int TC_DIMENSION, int MOMENT_DIMENSION, int& POS_TC_COUNTS, int& POS_MOMENT_COUNTS, int& POS_TC,
                int& POS_MOMENT, DataPool<const std::int32_t> TC_COUNTS, DataPool<const std::int32_t> MOMENT_COUNTS,
                DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH,
                int PV_COUNT_DIMENSION, int PV_DIMENSION, int& POS_PV_COUNTS, int& POS_PV,
                DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES, int PV_SWITCH,
                int PROP_CODE_DIMENSION, int PROP_VALUE_DIMENSION, int& POS_PROP_CODES, int& POS_PROP_VALUES,
                DataPool<const std::int32_t> PROP_CODES, DataPool<double> PROP_VALUES, int NPROP);

/// One ternary record (kind in COUNTS), magnetic types in TC_FLAGS and MOMENT_FLAGS.
void GTER3(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
           DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
           DataPool<double> OUT, int& STATUS, int TC_FLAG_DIMENSION, int MOMENT_FLAG_DIMENSION, int TC_DIMENSION,
           int MOMENT_DIMENSION, int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
           DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
           DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH);

/// One quaternary (or reciprocal) record (flag in COUNTS).
void GQUAT(int PRINT_LEVEL, int OUT_UNIT, int COUNT_DIMENSION, int TERM_DIMENSION, int COEF_DIMENSION, int CAPACITY,
           double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
           DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
           DataPool<double> OUT, int& STATUS, int TC_FLAG_DIMENSION, int MOMENT_FLAG_DIMENSION, int TC_DIMENSION,
           int MOMENT_DIMENSION, int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
           DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
           DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH);

/// All pairs (1,2), (1,3) .. (N-1,N) of an older-layout phase at the shared
/// temperature: per pair an order count m in COUNTS (0 none); for m not 0 a
/// term count k in TERMS (0: the pair has no values and takes no slot); m
/// coefficient runs of k terms in COEFS (no limits). No range check.
/// STATUS 0, or 1 when the value array is full.
void GBIN(int PRINT_LEVEL, int OUT_UNIT, int N_CONSTITUENTS, int COUNT_DIMENSION, int TERM_DIMENSION,
          int COEF_DIMENSION, int CAPACITY, double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
          DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
          DataPool<double> OUT, int& STATUS);

/// All triples of an older-layout phase (N of 3 or more): the kind in COUNTS
/// (0 none; 1 one parameter per triple, 2 three; 3 and 4 the same for the
/// listed triples); in TERMS for kinds 3 and 4 the number of listed triples
/// and each triple's three numbers, then per triple taken its term count (0:
/// no value). STATUS 0, or 1 when the value array is full.
void GTER(int PRINT_LEVEL, int OUT_UNIT, int N_CONSTITUENTS, int COUNT_DIMENSION, int TERM_DIMENSION,
          int COEF_DIMENSION, int CAPACITY, double T, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT,
          DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
          DataPool<double> OUT, int& STATUS);

/// The binary records of the older bodies with temperature limits, at T
/// (K): per pair i < j a code m in CODES (0 none); for m not 0 a count K in
/// COUNTS and in RAW the lower limit, m records of K terms and the upper
/// limit. STATUS 0; 100 some record's limits do not cover T within 1 K
/// (the values stay, no warning recorded); 1 the value array full or a
/// record count K of 0 (replaces 100).
void GBIN2(int PRINT_LEVEL, int OUT_UNIT, int N, int CODE_DIMENSION, int COUNT_DIMENSION, int RAW_DIMENSION,
           int CAPACITY, double T, int& POS_CODES, int& POS_COUNTS, int& POS_RAW, int& POS_OUT,
           DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> COUNTS, DataPool<const double> RAW,
           DataPool<double> OUT, int& STATUS);

/// The ternary records of the older bodies, at T (K), for N of 3 or more:
/// in CODES the ternary code t (0..4), then for t = 1, 2 per triple its
/// count K, for t = 3, 4 listed triples (i, j, k, K) ended by a triple whose
/// first number is 0; in RAW per triple with K not 0 the lower limit, 1 (t
/// = 1, 3) or 3 (t = 2, 4) records of K terms and the upper limit. STATUS as GBIN2.
void GTER2(int PRINT_LEVEL, int OUT_UNIT, int N, int CODE_DIMENSION, int COUNT_DIMENSION, int RAW_DIMENSION,
           int CAPACITY, double T, int& POS_CODES, int& POS_COUNTS, int& POS_RAW, int& POS_OUT,
           DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> COUNTS, DataPool<const double> RAW,
           DataPool<double> OUT, int& STATUS);

}  // namespace kv
