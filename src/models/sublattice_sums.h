// The sums of the fixed-sublattice models over the site fractions of a
// phase: end-member (compound-energy) sums and excess sums, each adding its
// value to an accumulator and its derivatives to a derivative vector.
//
// Newer layout (GSLUS4, GSUSM4, GSLSM4, GSUPS4, GSBTS4): NSUB sublattices
// (at most 10) with NCON(s) constituents, numbered 1 .. NCONST sublattice
// after sublattice; Y(L) the site fractions (phase-local); the slot of
// constituent L is PARTIALS(KOFF + L - 1). End members run in odometer
// order, sublattice 1 slowest. What is added to a slot is the reduced
// derivative dT/dy(L) - sum over m of L's sublattice of y(m) dT/dy(m). The
// magnetic and pressure real streams hold stored/working pairs: GSUSM4,
// GSUPS4 and GSLSM4 step by 2 and GSBTS4 takes STRIDE 2 for them, the
// caller starting IR at the working slot of the first pair.
//
// Older layout (GSBTSM, GSLUSM): derivatives with respect to the
// constituent amounts, from weights W, sublattice totals NS and the scale F
// (the older body passes the amounts, their sums per sublattice, at least
// 1e-12, and the phase's total amount); KCUM(s) = NCON(1) + .. + NCON(s).
//
// Arguments passed only as extents, or not read, are unnamed. None of these
// routines checks its data or reports anything.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// End-member sum, one value per end member at RDATA(IR) (IR advances by 1).
void GSLUS4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int EXTENT_6,
            int EXTENT_7, int& IR, DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS);

/// The ordering difference of the end-member sum: one pass over the end
/// members (one value each at RDATA(IR)), the sum over the fractions Y2 less
/// the sum over Y1 added to G_SUM, the derivatives of each sum into its own
/// vector (PARTIALS2, PARTIALS1).
void NEWGSLUC4(DataPool<const double> Y1, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
               DataPool<const double> Y2, int EXTENT_7, int EXTENT_8, int& IR, DataPool<const double> RDATA,
               double& G_SUM, DataPool<double> PARTIALS2, DataPool<double> PARTIALS1);

/// End-member sum with a flag per end member at IDATA(IP); a set flag takes
/// RDATA(IR) and IR advances by 2.
void GSUSM4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int EXTENT_6,
            int EXTENT_7, int EXTENT_8, int& IP, int& IR, DataPool<const std::int32_t> IDATA,
            DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS);

/// One magnetic parameter set: GSUSM4, then, unless UNARY_ONLY, GSBTS4 with
/// stride 2 on the same cursors and streams.
void GSLSM4(bool UNARY_ONLY, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
            DataPool<const double> Y, int EXTENT_7, int EXTENT_8, int EXTENT_9, int& IP, int& IR,
            DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS);

/// End-member pressure sums: per end member a count k (0..9) at IDATA(IP)
/// and k values, each the working slot of a pair (IR advances by 2). Sets
/// PV(1..9) and the rows KOFF .. KOFF + NCONST - 1 of the nine columns of
/// DPV (entry (row, m) at DPV(row + (m - 1) LDPV)); overwrites, never adds.
void GSUPS4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int EXTENT_6,
            int EXTENT_7, int EXTENT_8, int& IP, int& IR, DataPool<const std::int32_t> IDATA,
            DataPool<const double> RDATA, DataPool<double> PV, DataPool<double> DPV, int LDPV);

/// Excess sum of one excess block at IDATA(IP): an any flag (0: nothing
/// more); then for the binary, ternary, quaternary and reciprocal sections a
/// flag and, when it is not 0, records of NSUB + 1, + 2, + 3, + 2
/// constituent numbers, each followed by its count (binary: n coefficients)
/// or flag (ternary: 1 or 3 one coefficient, L yi yj yk, any other not 0
/// three; quaternary and reciprocal: not 0 one), ended by a record whose
/// first number is 0; then the square-root reciprocal switch, passed over.
/// Coefficients at RDATA(IR), STRIDE apart.
void GSBTS4(int NSUB, DataPool<const std::int32_t> NCON, DataPool<const double> Y, int KOFF, int EXTENT_5,
            int EXTENT_6, int EXTENT_7, int& IP, int& IR, int STRIDE, DataPool<const std::int32_t> IDATA,
            DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS);

/// Excess sum of a whole sublattice phase of the older body: for every
/// sublattice w with KS(w) >= 2 and every combination of one constituent on
/// each other sublattice (sublattice 1 slowest), one GSLBT2 block for w
/// (constituents KCUM(w-1) + 1 ..), weighted by the product H of the fixed
/// fractions; v = sum of GSUM H / NS(w). GOUT += F v; DOUT(IDX0 + i - 1)
/// gains d(F v)/dn_i. DGW (NT reals) is work storage.
void GSBTSM(double A, double B, int PASSED_3, int IDX0, DataPool<const std::int32_t> KS, int NOT_READ_6,
            DataPool<const double> Y, int NOT_READ_8, int COUNT_TEST, int NSUB, DataPool<double> YP,
            DataPool<std::int32_t> IC, DataPool<const std::int32_t> KCUM, DataPool<double> DGW,
            DataPool<const double> W, DataPool<const double> NS, double F, int NOT_READ_18, int SIZE_19, int SIZE_20,
            int& POS_CODES, int& POS_VALUES, DataPool<const std::int32_t> CODES, DataPool<const double> VALUES,
            int NT, double& GOUT, DataPool<double> DOUT);

/// End-member sum of one magnetic quantity of the older body: per end member
/// a presence word at CODES(POS_CODES) and, when it is not 0, a value at
/// VALUES(POS_VALUES) (advancing by 1); GOUT += F sum V P / (A B), DOUT its
/// derivatives by the amounts.
void GSLUSM(double A, double B, int NOT_READ_3, int NOT_READ_4, int IDX0, DataPool<const std::int32_t> KS,
            int NOT_READ_7, DataPool<const double> Y, int NOT_READ_9, DataPool<double> YP, int& POS_CODES,
            DataPool<const std::int32_t> CODES, int& POS_VALUES, DataPool<const double> VALUES, int SIZE_15,
            int SIZE_16, int NSUB, double F, DataPool<const double> NS, DataPool<const std::int32_t> KCUM,
            int NOT_READ_21, double& GOUT, DataPool<double> DOUT);

}  // namespace kv
