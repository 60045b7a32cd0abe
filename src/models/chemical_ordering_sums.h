// The sums of a fixed-sublattice phase with chemical ordering (model 16):
// the ordered set's terms at the site fractions less the same terms at the
// disordered point, where every ordering sublattice (1 .. NSUB - 1) holds
// the averaged fractions. In the conventions of the fixed-sublattice sums
// (sublattice_sums.h): constituents 1 .. NCONST sublattice after
// sublattice, end members in odometer order, reduced derivatives, the slot
// of constituent L at KOFF + L - 1. Y2 are the fractions whose sums are
// added (the site fractions), Y1 those whose sums are subtracted (the
// disordered point); PARTIALS2 and PARTIALS1 receive the derivatives of
// each, both with a plus sign. Extents are unnamed; nothing is cleared.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The end-member sum of the older form: per end member one value at
/// RDATA(IR) (IR advances by 1); G_SUM += the sum over Y2 less the sum over
/// Y1 plus the diagonal sum: g Y1(c1) Y1(cNSUB) for every end member whose
/// constituents on sublattices 1 .. NSUB - 1 stand at one position (the
/// disordered set's end member, at the averaged fractions); its
/// derivatives go to PARTIALS_DIS, slots 1 .. NCON(1) for sublattice 1 and
/// NCON(1) + 1 .. NCON(1) + NCON(NSUB) for sublattice NSUB.
void GSLUC4(DataPool<const double> Y1, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
            DataPool<const double> Y2, int EXTENT_7, int EXTENT_8, int& IR, DataPool<const double> RDATA,
            double& G_SUM, DataPool<double> PARTIALS2, DataPool<double> PARTIALS1, DataPool<double> PARTIALS_DIS);

/// The excess sum of the ordered set: GSBTS4's block at IDATA(IP), every
/// term evaluated at Y2 and at Y1 from one reading of its coefficients
/// (STRIDE apart at RDATA(IR)), G_SUM += T2 M2 - T1 M1.
void GSBTC4(int NSUB, DataPool<const std::int32_t> NCON, DataPool<const double> Y2, DataPool<const double> Y1,
            int KOFF, int EXTENT_6, int EXTENT_7, int EXTENT_8, int& IP, int& IR, int STRIDE,
            DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS2, DataPool<double> PARTIALS1);

}  // namespace kv
