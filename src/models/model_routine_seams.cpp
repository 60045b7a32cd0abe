// Model routines of the models this build does not contain yet (13, 15, 16 and 21).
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

KV_MODEL_ROUTINE_SEAM(13)
KV_MODEL_ROUTINE_SEAM(15)
KV_MODEL_ROUTINE_SEAM(16)
KV_MODEL_ROUTINE_SEAM(21)

#undef KV_MODEL_ROUTINE_SEAM

}  // namespace kv
