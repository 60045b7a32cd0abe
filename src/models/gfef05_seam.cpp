// GFEF5, the fixed-sublattice model routine, until it is built: the honest
// failure of model_routine_not_built (error 9100, GFAIL set). This file goes
// when the model routine itself lands.
#include "models/model_routines.h"

namespace kv {

void GFEF5(int /*IOPT*/, int /*NSYS*/, int /*NSPK*/, int /*NIFTK*/, int& /*NTDEPK*/, int /*IFIRST*/,
           SpeciesVector /*AMOUNT*/, SpeciesVector /*XFRAC*/, SpeciesVector /*XLOG*/, double& /*GPH*/,
           SpeciesVector /*MU*/, SpeciesVector /*MU0*/, SpeciesVector /*XLOGCO*/) {
    model_routine_not_built(5);
}

}  // namespace kv
