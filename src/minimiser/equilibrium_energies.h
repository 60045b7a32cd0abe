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

/// Prices the species amounts as they stand, without minimising: each
/// active phase is present when one of its species has an amount above 0;
/// the stage-1 objective is evaluated once on the amounts, the found row
/// amounts are those the species make up, and SYSTEM_GIBBS_ENERGY then gives
/// R T times the objective. Before the start-up: error 9000 and nothing changes.
void COMPUTE_NON_EQUILIBRIUM();

}  // namespace kv
