// The viscosity of a mixture from its species' viscosity pairs (value as
// read, working value), as the unary evaluator GUN3VISC leaves the working
// values: A (log10 of the pre-factor), E / T, the constant weight F and, for
// two kinds, B ln T. With the weights w_i = (n_i / F_i) / sum_j (n_j / F_j):
//   eta = 10^(sum w A) exp(sum w E / T) [exp(sum w B ln T)],
// Pa s in the units of the data. Used by the Redlich-Kister solution (model
// 4, layout 19) and the real gas (model 20, data form 19).
#pragma once

#include "datafile/data_pool.h"

namespace kv {

/// The viscosity of the NSPK species from IFIRST at AMOUNT, the pairs of
/// species k at A(POS_A + 2k) .. (0-based k; the working slot is the second
/// of each pair); KINDS 2 adds the B ln T sums. The undefined value when a
/// weight F is below 1e-10, when the amounts give no weight (sum of n / F at
/// most 1e-10 NSPK), or when sum w E / T exceeds 230 or sum w A exceeds 100.
double mixture_viscosity(int KINDS, int NSPK, int IFIRST, DataPool<const double> AMOUNT, DataPool<const double> A,
                         int POS_A, DataPool<const double> E, int POS_E, DataPool<const double> B, int POS_B,
                         DataPool<const double> F, int POS_F);

}  // namespace kv
