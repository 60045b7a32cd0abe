// The constrained search that obeys the equilibrium constraints belongs to
// the boundary finder's issue; until it is built it fails honestly: the
// failure code 2 and the detail code that makes STAGE1 record 9100 (STAGE1
// restores the error store around the search, so the entry is made there).

#include "interface/conditions.h"
#include "minimiser/stage1_entry.h"

namespace kv {

void OBEY_EQUILIB_CONSTRAINTS(double*, const int&, int*, const int&, double*, const int&, int*, const int&) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.S1STATUS = 2;
    cc.IERR = CONSTRAINED_SEARCH_NOT_BUILT;
}

}  // namespace kv
