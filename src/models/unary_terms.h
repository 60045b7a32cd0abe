// The unary evaluators: the piecewise temperature functions of a run of
// unary (end-member) records evaluated at the temperature into one value
// each, with the range choice, the 1 K allowance and the warning " Unary
// data" (code 100) in the error store.
//
// A unary record, as the unary readers store it:
//   counts: r (the number of ranges), then the term count k(i) of each range;
//   coefs:  the lower limit of range 1, then per range its coefficients
//           (k, or 2k - 6 when k > 6) followed by its upper limit.
// A temperature equal to a limit belongs to the range above it; a
// temperature below the first range (or at or above the last) takes that
// range, silently within 1 K, else with the record marked out of range.
//
// STATUS: 0 done; 1 the value array is full (the call ends, the value not
// stored); 2 a record without a usable range (the call ends); 100 + i the
// i-th record of the call (the last such) lay outside its ranges, the warning
// recorded for it and for every record after it in the call.
//
// All positions are 1-based cursors that the caller owns; each call leaves
// them past the records it evaluated. Arguments the callers pass only as
// array dimensions are unnamed: the pools carry their own extent.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The property codes of the model-4 property records.
constexpr int PROPERTY_VISCOSITY = 100;
constexpr int PROPERTY_CONDUCTIVITY = 200;

/// Status values of the term evaluators.
constexpr int TERMS_DONE = 0;
constexpr int TERMS_VALUES_FULL = 1;
constexpr int TERMS_NO_RANGE = 2;
/// 100 + record number: outside the data (interaction records: 100 alone).
constexpr int TERMS_OUT_OF_RANGE = 100;

/// The older unary evaluator (no increments; an exponent 9999 stands for
/// ln T, as the Cp-H-S reader writes a q / T heat capacity, every other
/// exponent is a power) of the model routines of models 1 to 3, 5 to 13 and
/// the older Redlich-Kister body. Evaluates N records at TEMP (K) from COUNTS(POS_COUNTS) and
/// COEFS(POS_COEFS) into VALUES(POS_VALUES), J/mol where the data are.
/// CAPACITY is the highest position of VALUES that may be written; IFIRST and
/// the two data bounds are passed by the callers and not read. DATA_PRINT 2
/// or more writes the header "    Unary data, coeffs evaluated at
/// temperature = " and one line per record on UNIT_OUT.
void GUN2(int IFIRST, int DATA_PRINT, int UNIT_OUT, int N, int COUNT_BOUND, int COEF_BOUND, int CAPACITY,
          double TEMP, int& POS_COUNTS, int& POS_COEFS, int& POS_VALUES, DataPool<const std::int32_t> COUNTS,
          DataPool<const double> COEFS, DataPool<double> VALUES, int& STATUS);

/// The polynomial unary forms of models 1 to 3 at TEMP (K): FORM 1 (and
/// 0) four coefficients per record, c1 + c2 T + c3 T^2 + c4 T^3; FORM 2 a
/// term count n per record in COUNTS and n coefficients, of which the first
/// min(n, 6) standard terms count (n = 0 gives 0). N records into
/// VALUES(POS_VALUES ..); STATUS 0, or 1 when a value would go past CAPACITY
/// (that value not stored). PRINT_LEVEL 2 or more writes "    Unary data,
/// coeffs evaluated at temperature = " (F9.3) and one line per record
/// (4X, I3, 1X, F15.7) on UNIT_OUT.
void simple_unary_values(int FORM, int PRINT_LEVEL, int UNIT_OUT, int N, int CAPACITY, double TEMP, int& POS_COUNTS,
                         int& POS_COEFS, int& POS_VALUES, DataPool<const std::int32_t> COUNTS,
                         DataPool<const double> COEFS, DataPool<double> VALUES, int& STATUS);

/// The unary evaluator of the newer layouts: as GUN2 at the shared
/// temperature (T is passed for form only), an exponent 9999 standing for
/// ln T, each coefficient plus its assessment increment while the assessment
/// runs (TAG_SHIFT at the running position TAG_COUNT, which advances by one
/// per coefficient of every range and per stored value below). After each
/// record's value it refreshes the record's stored/working pairs:
/// - MAGNETIC_SWITCH not 0: one critical-temperature flag (TC_FLAGS) and one
///   moment flag (MOMENT_FLAGS) per record; a set flag copies the pair at
///   POS_TC (POS_MOMENT) from its first slot into its second and advances
///   that position by 2;
/// - PV_SWITCH not 0: one count n per record (PV_COUNTS) and n pairs of PV_VALUES.
void GUN3(int FIRST_SPECIES, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int COUNT_DIMENSION,
          int COEF_DIMENSION, int CAPACITY, double T, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT,
          DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS,
          int TC_FLAG_DIMENSION, int MOMENT_FLAG_DIMENSION, int TC_DIMENSION, int MOMENT_DIMENSION,
          int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
          DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
          DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int PV_COUNT_DIMENSION,
          int PV_DIMENSION, int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS,
          DataPool<double> PV_VALUES, int PV_SWITCH);

/// GUN3 with the viscosity pairs of each record (model 4, layout code 19),
/// refreshed after the record's other pairs when VISC_SWITCH is not 0, in
/// the readers' order: A (working = stored); only for switch 2 the
/// temperature-log coefficient (working = ln T x stored); E (working =
/// stored / T); the constant term (working = stored). Each is one increment.
/// The store keeps them in VISC_A, VISC_B (the switch-2 one), VISC_E, VISC_F.
void GUN3VISC(int FIRST_SPECIES, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int COUNT_DIMENSION,
              int COEF_DIMENSION, int CAPACITY, double T, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT,
              DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS, DataPool<double> OUT,
              int& STATUS, int TC_FLAG_DIMENSION, int MOMENT_FLAG_DIMENSION, int TC_DIMENSION,
              int MOMENT_DIMENSION, int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
              DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
              DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH,
              int PV_COUNT_DIMENSION, int PV_DIMENSION, int& POS_PV_COUNTS, int& POS_PV,
              DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES, int PV_SWITCH,
              int VISC_A_DIMENSION, int VISC_B_DIMENSION, int VISC_E_DIMENSION, int VISC_F_DIMENSION,
              int& POS_VISC_A, int& POS_VISC_B, int& POS_VISC_E, int& POS_VISC_F, DataPool<double> VISC_A,
              DataPool<double> VISC_B, DataPool<double> VISC_E, DataPool<double> VISC_F, int VISC_SWITCH);

/// GUN3 with the property records of each record (model 4, layout codes 20
/// and up): after the record's magnetic and pressure pairs, NPROP records
/// in PROP_CODES: a code and, for the codes 100 and 200, a count c, whose
/// min(c, 4) pairs of PROP_VALUES (F, log10 A, E, B) are refreshed (working
/// slot = stored value plus its increment). The store keeps nothing more for
/// a record of another code. Arguments 1 to 35 are those of GUN3; then the
/// bounds of the two property pools (not read), their cursors, the pools and NPROP.
void GUN11PROP(int FIRST_SPECIES, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int COUNT_DIMENSION,
               int COEF_DIMENSION, int CAPACITY, double T, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT,
               DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS,
               int TC_FLAG_DIMENSION, int MOMENT_FLAG_DIMENSION, int TC_DIMENSION, int MOMENT_DIMENSION,
               int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
               DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
               DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH,
               int PV_COUNT_DIMENSION, int PV_DIMENSION, int& POS_PV_COUNTS, int& POS_PV,
               DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES, int PV_SWITCH,
               int PROP_CODE_DIMENSION, int PROP_VALUE_DIMENSION, int& POS_PROP_CODES, int& POS_PROP_VALUES,
               DataPool<const std::int32_t> PROP_CODES, DataPool<double> PROP_VALUES, int NPROP);

}  // namespace kv
