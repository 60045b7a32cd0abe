#include "assessment/assessment_graphs.h"

#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

void KV_ASSGPH(const int& /*iter*/, const int& /*n*/, const int& /*nfun*/, const double& /*f*/,
               const double* /*x*/) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              "KV_ASSGPH: the assessment progress graph is not available in this build");
}

void rescale_graph_changes(int /*j*/, double /*scale*/, int /*points*/) {}

}  // namespace kv
