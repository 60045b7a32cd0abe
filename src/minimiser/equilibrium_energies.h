// The Gibbs energies of the last equilibrium on the scale of the data (the
// stored values relative to the reference states plus the references), as
// the library's callers and the applications read them.
#pragma once

namespace kv {

/// J: the Gibbs energy of the system at the last equilibrium, the total
/// relative to the reference states plus the found amount of each active
/// component times its reference Gibbs energy; undefined before a result.
double SYSTEM_GIBBS_ENERGY();
/// J/mol: the chemical potential of active component I at the last
/// equilibrium, its potential relative to the reference state plus its
/// reference Gibbs energy (the two stored parts); undefined when either is,
/// and, with ERROR_CODE 7206, for I outside the active components.
double COMPONENT_GIBBS_ENERGY(int I);

}  // namespace kv
