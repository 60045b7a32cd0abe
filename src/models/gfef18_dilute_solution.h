// The sums of the dilute-solution model (GFEF18).
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The reference and interaction sums of a dilute-solution phase in J/mol:
/// G_SUM := sum x_i G_i + the interaction polynomial, PARTIALS (the phase's
/// slice) := the partial contributions dQ/dx_k - sum_l x_l dQ/dx_l. LIST from
/// POS_LIST: binary records (i, j, m) ended by (0, any), the ternary flag,
/// when it is not 0 records (i, j, k, kind) ended by (0, any, any) and the
/// quaternary flag, when that is not 0 records (i, j, k, l, flag) ended by
/// (0, any, any, any). VALUES from POS_VALUES: the NSPEC_PHASE end members'
/// G_i, then the values of the records that have any (one parameter each,
/// a record taking as many values as its count or kind has). Both cursors
/// are left after what was read. Arguments 4 to 6 are dimensions.
void GSOL18(int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS, int DIMENSION_4, int DIMENSION_5,
            int DIMENSION_6, int& POS_LIST, int& POS_VALUES, DataPool<const std::int32_t> LIST,
            DataPool<const double> VALUES, double& G_SUM, DataPool<double> PARTIALS);

}  // namespace kv
