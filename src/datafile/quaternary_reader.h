// RDQUAT: one quaternary or reciprocal interaction record of a phase block
// (type flag, coefficient count, database-name line, limits, coefficients,
// and the magnetic terms of a magnetic phase), appended to the caller's
// pools, every coefficient numbered in the tagged-parameter store with the
// form "*xi*xj*xk*xl". The caller has read the constituent indices and set
// DATAFILE_STATE.INTERACTION_NAME.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// Reads one record. Bounds B_*, next-free indices N_* (in/out) and pools of
/// I1 (type flags), I2 (coefficient counts), R1 (limits and coefficients),
/// IT/IB (magnetic type flags) and RT/RB (magnetic values, two slots each:
/// as read and in use). MAGNETIC: non-zero when the phase has magnetic terms.
/// IERR: 0 read; 1 a pool or the tag store full (reported); 2 a type flag
/// not 0 or 1, or a count below 1; 4 a magnetic type flag not 0 or 1, or
/// its line does not read; 5 end of file; 5 + e read error e. Sets
/// BAR_MARK / DOUBLE_BAR_MARK from the database-name line.
void RDQUAT(int DATA_UNIT, int UNIT_OUT, int DATA_PRINT, int B_I1, int B_I2, int B_R1, int& N_I1, int& N_I2,
            int& N_R1, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& IERR,
            int B_IT, int B_IB, int B_RT, int B_RB, int& N_IT, int& N_IB, int& N_RT, int& N_RB,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGNETIC);

}  // namespace kv
