/*
 * Splits the packed index less 1 as a mixed-radix number, last sublattice first, then shifts each
 * digit by the sizes of the sublattices before it.
 */
#include "datafile/sublattice_indices.h"

namespace kv {

void SUBLATINDICES(int NSUBL, const int* SIZES, int INDEX, int& J1, int& J2, int& J3, int& J4, int& J5) {
    int* j[5] = {&J1, &J2, &J3, &J4, &J5};
    for (int* p : j) *p = 0;
    if (NSUBL < 2 || NSUBL > 5) return;
    int rest = INDEX - 1;
    int local[5] = {0, 0, 0, 0, 0};
    for (int k = NSUBL - 1; k >= 0; --k) {
        const int size = SIZES[k] > 0 ? SIZES[k] : 1;
        // Sizes 2, 3 and INDEX 5: rest 4 gives local 2 for sublattice 2, then rest 1 gives local
        // 2, hence J1 = 2 and J2 = 2 + 2 = 4.
        local[k] = rest % size + 1;
        rest /= size;
    }
    int offset = 0;
    for (int k = 0; k < NSUBL; ++k) {
        *j[k] = local[k] + offset;
        offset += SIZES[k];
    }
}

}  // namespace kv
