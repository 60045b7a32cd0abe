// The pressure-volume term of a fixed-sublattice phase: the nine pressure
// sums of the phase (composition sums of its end members' coefficients, the
// first with its excess part) and their derivative columns, handed to the
// pressure integral. GPORVS serves the older body (sums in the amounts'
// derivative form, integral GPRVL, G in units of R T), GPVS4 the current
// one (reduced derivatives by the site fractions, integral GPRVL4, J/mol).
// The sums and the nine columns are the term work vectors (as long as the
// species vectors); only the phase's rows are written.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// Older body: the pressure flag at M5_PV_I(POS_CODES) (0: nothing more,
/// nothing changed); per end member (sublattice 1 slowest) a count n and n
/// values at M5_PV_R(POS_VALUES); for data form NTDEPK 8 and above an excess
/// presence word, and unless that is 0 one excess block of the first sum
/// (GSBTSM with arguments 3 to 22). Then GPRVL with F adds F G_P / (R T) to
/// GPH and the derivatives to MU. Arguments 1 to 22 are those of GSBTSM
/// (R and T unread: RGAS and the calculation's temperature are used).
void GPORVS(double, double, int NSYS, int IFIRST, DataPool<const std::int32_t> KS, int NOT_READ_6,
            DataPool<const double> Y, int NOT_READ_8, int NTDEPK, int NSUB, DataPool<double> YP,
            DataPool<std::int32_t> IC, DataPool<const std::int32_t> KCUM, DataPool<double> DG,
            DataPool<const double> W, DataPool<const double> NS, double F, int NOT_READ_18, int SIZE_19,
            int SIZE_20, int& POS_CODES, int& POS_VALUES, int, int, int NSPK, DataPool<const double> AMOUNT,
            double& GPH, DataPool<double> MU);

/// Current body: the pressure flag at CODES(IP) (0: nothing more); one
/// value passed over (IR then stands at the working slot of the first
/// pair); the end-member sums (GSUPS4); unless UNARY_ONLY or one
/// constituent, the excess of the first sum (GSBTS4, stride 2); then GPRVL4
/// adds the pressure Gibbs energy (J/mol) to GPH and the reduced partials to
/// MU. GPRVL4 may set GFAIL (exponent above 70, or n <= 1 where the
/// compressed form applies).
void GPVS4(bool UNARY_ONLY, double, double, int NSPK, int NSUB, DataPool<const std::int32_t> KS, int IFIRST,
           DataPool<const double> Y, int NSYS, int SIZE_10, int SIZE_11, int& IP, int& IR,
           DataPool<const std::int32_t> CODES, DataPool<const double> VALUES, double& GPH, DataPool<double> MU);

}  // namespace kv
