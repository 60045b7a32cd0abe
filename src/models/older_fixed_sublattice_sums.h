// The end-member and excess sums of a fixed-sublattice phase in the older
// body (data forms below 6), once for the Gibbs energy and once each for the
// magnetic critical temperature and moment: GSOLUS the sum over the end
// members, GSLBTS the excess sum, which lets GSOLBT evaluate the binary and
// ternary terms of each sublattice for every combination of one constituent
// on each of the other sublattices.
//
// A phase of S sublattices (1 .. 5) with KS(s) constituents, numbered
// sublattice after sublattice (phase-local positions 1 .. N); OFFSETS(k) =
// KS(1) + .. + KS(k) for k = 1 .. S - 1; Y the site fractions, V the weights
// (the older body: the amounts), A(s) the sublattice totals (the amounts of
// the sublattice, at least 1e-12), E the scale factor (the phase's amount).
// With y = n / A(s) and E = the total amount, what the two add to G is E
// times the sum over R T and what they add to the partials (entry IDX0 +
// r - 1 for constituent r) is its derivative by the amounts. End members
// and combinations run with sublattice 1 slowest. Both add, never clear;
// neither checks or reports anything. Arguments not read are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// End-member sum: one value G_c per end member at VALUES(POS_VALUES) (the
/// position advances by one each); G += E sum of G_c prod y / (R T).
void GSOLUS(double R, double T, int, int, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y,
            int, DataPool<double> YP, int& POS_VALUES, DataPool<const double> VALUES, int, int S, double E,
            DataPool<const double> A, DataPool<const std::int32_t> OFFSETS, int, double& G,
            DataPool<double> PARTIALS);

/// Excess sum: the phase's excess flag at CODES(POS_CODES) (0: nothing
/// more); then for every sublattice s and every combination of the others
/// one GSOLBT block of KS(s) constituents (codes, counts and values at the
/// three positions, COUNT_TEST handed on), weighted by the product P of the
/// fixed fractions. YP, IC and WORK (N reals) are work storage.
void GSLBTS(double R, double T, int, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y, int,
            int COUNT_TEST, int S, DataPool<double> YP, DataPool<std::int32_t> IC, DataPool<const std::int32_t> OFFSETS,
            DataPool<double> WORK, DataPool<const double> V, DataPool<const double> A, double E, int, int PASSED_19,
            int PASSED_20, int PASSED_21, int& POS_CODES, int& POS_COUNTS, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> COUNTS, DataPool<const double> VALUES,
            int N, double& G, DataPool<double> PARTIALS);

}  // namespace kv
