// The two-sublattice excess sums of the variable-site models (11, 12, 13):
// GBTSV1, the binary and ternary terms of one sublattice with the RATIO
// scaling of the terms among constituents of small weight, and GBTSV3, the
// whole two-sublattice excess of an older-layout phase. Arguments in the
// owners' order; those passed only as extents are unnamed. The sums are
// divided by R T.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The binary and ternary terms among the N constituents of one sublattice
/// (KSTART .. KSTART + N - 1 of Z, Y and PARTIALS; weights from W(KW)):
/// adds the sublattice's amount times its excess per site to G_SUM, sets
/// G_RATIO to the part that carries RATIO (without it) and writes the
/// derivatives by the amounts into the (zeroed) PARTIALS slots.
void GBTSV1(int KW, DataPool<const double> W, double RATIO, DataPool<const double> DRATIO, double R, double T,
            int DATA_FORM, int N, int KSTART, int, DataPool<const double> Z, DataPool<const double> Y, int, int, int,
            int& IP, int& IP2, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const std::int32_t> IDATA2,
            DataPool<const double> RDATA, double& G_SUM, double& G_RATIO, DataPool<double> PARTIALS);

/// The two-sublattice excess of an older-layout phase (its excess switch
/// at IP, then the blocks of each sublattice per constituent of the other):
/// STOT times the excess per unit amount into G_SUM, its derivatives by the
/// amounts of the NCONST constituents into PARTIALS(FIRST_SPECIES ..).
void GBTSV3(DataPool<const double> W, double RATIO, DataPool<const double> DRATIO, double R, double T, int,
            int FIRST_SPECIES, DataPool<const std::int32_t> NCON, int, DataPool<const double> Y, int, int DATA_FORM,
            int NSUB, DataPool<double> SCRATCH_REALS, DataPool<std::int32_t> SCRATCH_INTS,
            DataPool<const std::int32_t> KEND, DataPool<double> WORK, DataPool<const double> Z,
            DataPool<const double> SUMZ, double STOT, int, int, int, int, int& IP, int& IP2, int& IR,
            DataPool<const std::int32_t> IDATA, DataPool<const std::int32_t> IDATA2, DataPool<const double> RDATA,
            int NCONST, double& G_SUM, DataPool<double> PARTIALS);

}  // namespace kv
