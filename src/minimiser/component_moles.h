// The amount of one component in one phase at the equilibrium last computed.
#pragma once

namespace kv {

/// Amount (mol) of component I in phase J: the sum over the phase's species
/// of amount x coefficient. MODE 2: active numbers (7204 phase, 7206
/// component out of range); MODE 1 (and any other, which leaves 7101):
/// initial numbers (7204, 7206, 7203 absent phase, 7201 phase with a
/// classified miscibility gap that is present). 0.0 for a phase that is
/// not present; the undefined value on an error. The code goes to the
/// global error code (0 for a valid call).
double COMPONENT_MOLES_IN_PHASE(int I, int J, int MODE);

}  // namespace kv
