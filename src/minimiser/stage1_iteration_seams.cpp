// The stage-1 iterations are not in this build yet: each records an honest
// failure and leaves the stage status as the driver set it (1, a failure).
#include "minimiser/stage1_iteration.h"

#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

void KV_S1STGE1F(int&, const int&, const int&, const int&, const int&, int&, int&, int&, int*, double*,
                 const int&, int&, double*, int&, int&, double&, double&, double*, double*, double*, const int&,
                 int*, int&, double*, const int&, double*, const int&, int*, const int&, double*, double*,
                 double*, double*, double*, const int&, int*, double*, const int&, double*, double*, double*,
                 const int&, double*, int*, double*, int*, const int&, double*, const int&, int&) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "KV_S1STGE1F: the stage-1 minimisation is not available in this build");
}

void STGE1B(int&, const int&, const int&, const int&, const int&, int&, int&, int&, int*, double*, const int&,
            int&, double*, int&, int&, double&, double&, double*, double*, double*, const int&, int*, int&,
            double*, const int&, double*, const int&, int*, const int&, double*, double*, double*, double*,
            double*, const int&, int*, double*, const int&, double*, double*, double*, const int&, double*, int*,
            double*, int*, const int&, double*, const int&, int&) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              "STGE1B: the older stage-1 minimisation is not available in this build");
}

}  // namespace kv
