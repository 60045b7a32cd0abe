// Model 16, the fixed-sublattice phase with chemical ordering, in its two
// forms: GFEF16 (model_routines.h) evaluates the older form (data format
// types 10 and 60) and hands every other phase to NEWGFEF16, the
// chemical-ordering form. Both follow the model-routine contract.
#pragma once

#include "models/model_routines.h"

namespace kv {

void NEWGFEF16(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
               SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
               SpeciesVector XLOGCO);

}  // namespace kv
