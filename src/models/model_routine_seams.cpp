// Model routines of the models this build does not contain yet (6 to 12).
// Each fails honestly through model_routine_not_built: error 9100, its
// message, GFAIL set, so that the whole-system evaluation stops and its
// caller treats it as failed; no energy is ever given for such a phase.
#include "models/model_routines.h"

namespace kv {

#define KV_MODEL_ROUTINE_SEAM(n)                                                                                \
    void GFEF##n(int, int, int, int, int&, int, SpeciesVector, SpeciesVector, SpeciesVector, double&, SpeciesVector, \
                 SpeciesVector, SpeciesVector) {                                                                \
        model_routine_not_built(n);                                                                              \
    }

KV_MODEL_ROUTINE_SEAM(6)
KV_MODEL_ROUTINE_SEAM(7)
KV_MODEL_ROUTINE_SEAM(8)
KV_MODEL_ROUTINE_SEAM(9)
KV_MODEL_ROUTINE_SEAM(10)
KV_MODEL_ROUTINE_SEAM(11)
KV_MODEL_ROUTINE_SEAM(12)

#undef KV_MODEL_ROUTINE_SEAM

}  // namespace kv
