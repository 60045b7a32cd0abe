// Quantities the models do not give directly, formed by central differences
// of the Gibbs energy of the whole system with the species amounts held: the
// volumes of the phases and of the system (in pressure), the enthalpy and
// heat capacity of the system (in temperature), the enthalpies of the phases.
// Each routine leaves the equilibrium as it found it (SAVE_BEFORE_FNOPT1 /
// RESTORE_AFTER_FNOPT1 of the minimiser); the model dispatcher's temperature
// cache key is 0 during the evaluations and -1000 after them.
#pragma once

namespace kv {

/// Volumes (m3) of the stable active phases (PHASE_VOLUMES(1..number of
/// active phases), 0-based storage) and their sum SYSTEM_VOLUME, from the
/// pressure derivative of each phase's Gibbs energy: seven passes with a
/// step d = 9e-7 P0 .. 0.9 P0 (x10 each), a phase finishing when its
/// difference is ten times that of the pass before within 0.1 % (or is 0).
/// A phase not stable, or not finished, is undefined; the system volume is
/// undefined unless every stable phase finished. Undefined pressure: all
/// undefined, nothing evaluated. Fifteen evaluations of FNOPT1.
void KV_VOLUME_BITS(double& SYSTEM_VOLUME, double* PHASE_VOLUMES);

/// Enthalpy H (J) and heat capacity CP (J/K) of the system at the species
/// amounts of the equilibrium, for each temperature of the temperature list
/// (the outputs belong to the last): g1, g2, g0 = G/RT at T - DT, T + DT, T;
/// H = -R T^2 (g2 - g1) / (2 DT); CP = (H+ - H-) / DT with the enthalpies
/// H+ = -R (T + DT/2)^2 (g2 - g0) / DT and H- = -R (T - DT/2)^2 (g0 - g1) / DT.
/// MODE is 1 for every caller (the whole system). STATUS 0, or -1 with
/// ERROR_CODE -1 when an evaluation failed (outputs of the pass not formed
/// keep their values). ERROR_CODE is 0 after the first two evaluations.
void HEAT3(int MODE, double& H, double& CP, double DT, int& STATUS);

/// Enthalpy H (J) of the system in its initial state (STATE 0) or at the
/// equilibrium amounts of the last calculation (STATE 1), for each
/// temperature T of the temperature list (H belongs to the last), with the
/// pressure and gas volume of their condition lists (the pressure switch
/// true when no gas volume is given): G/RT at T - d and T + d with d =
/// 0.0005 T, H by the central difference of HEAT3, and one evaluation at T.
/// The initial state: every active species at 1e-6 mol and every usable one
/// in play, then the species of the substance-amount list at their listed
/// amounts; its G is the sum over the list of the species' chemical
/// potentials times their amounts. MODE is the evaluation's mode word
/// (work). Everything the evaluations change is put back, after a failure
/// too; a failed evaluation, a temperature that is not positive or an empty
/// active system leave H as it was and ERROR_CODE -1, otherwise ERROR_CODE is 0.
void HEAT(int STATE, double& H, int& MODE);

/// Enthalpy (J) of the system and of each active phase (PHASE_ENTHALPIES(1..
/// number of active phases), 0-based storage) and the heat capacity CP (J/K)
/// at the working temperature T, with DT = 0.01 K, by the differences of
/// HEAT3 (per phase from the phase Gibbs energies). All outputs start
/// undefined. ERROR_CODE 0 on success; -1 when an evaluation failed (the
/// outputs not yet formed stay undefined). The state is restored in both cases.
void KV_ENTHALPY_BITS(double& SYSTEM_ENTHALPY, double* PHASE_ENTHALPIES, double& CP);

}  // namespace kv
