// The two dispatchers of the model routines: GFECL evaluates the whole
// active system (every phase that takes part, once per miscibility-gap
// copy, and every other phase as not taking part, so that its temperature
// data and the reference energies stay current); GFECLC evaluates one phase
// by its model number.
#pragma once

#include <cstdint>

#include "models/model_routines.h"

namespace kv {

/// One phase: the routine of MODEL (GFEF1 for a number outside 1..22) with
/// the other 13 arguments in their order. Sets no shared state: the caller
/// sets IPHASE_CUR, clears what it needs cleared, keeps TEMP_LAST and reads GFAIL.
void GFECLC(int IOPT, int NSYS, int NSPK, int MODEL, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);

/// The whole system: GTOTAL := G / (R T) of the active system; MU, MU0,
/// XLOGCO over the NSYS active species (zeroed first). Reads the phases as
/// read (SYSTEM_DEFINITION: class, model, species, ordinal, layout code)
/// and the active phases (ACTIVE_SYSTEM: species count, model, ordinal,
/// layout code, name, PHASE_IN_PLAY); writes IPHASE_CUR, ACTIVE_SYSTEM.
/// PHASE_G (IOPT 0 and 2), MODEL_STATE.PHASE_VISC / PHASE_ECOND (with
/// VISC_ON / ECOND_ON), VISC_RESULT, ECOND_RESULT and, after a complete
/// pass, TEMP_LAST := the temperature. Applies the driving-force shift.
/// Stops at the first phase that leaves GFAIL set (TEMP_LAST unchanged,
/// GTOTAL the sum so far).
void GFECL(int IOPT, int NSYS, SpeciesVector AMOUNT, SpeciesVector XFRAC, SpeciesVector XLOG, double& GTOTAL,
           SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO);
/// GFECL's pass over a part of the phases in play: MARKS[J - 1] nonzero for
/// each active entry J to evaluate. A pass that evaluates nothing anew (the
/// values at the model temperature kept, IOPT 1 or 2, no phase trace, the
/// property switches off) calls no entry in play left unmarked: MU, MU0 and
/// XLOGCO of its species stay as the caller holds them, and the G of the
/// entry's last evaluation by a pass takes its place in GTOTAL and (IOPT 2)
/// in PHASE_G. Every other pass evaluates every phase, as GFECL does. True
/// when no phase in play was left out. The caller holds an entry left out at
/// the inputs of its last evaluation, or reads none of its values.
bool evaluate_marked_phases(const std::int32_t* MARKS, int IOPT, int NSYS, SpeciesVector AMOUNT, SpeciesVector XFRAC,
                            SpeciesVector XLOG, double& GTOTAL, SpeciesVector MU, SpeciesVector MU0,
                            SpeciesVector XLOGCO);
/// The imposed driving-force shift of phase PHASE (numbering as read) in
/// units of R T at the model temperature: DF_SHIFT / (R T) while DF_ON and
/// DF_PHASE is PHASE, else 0. GFECL adds it to every species of the phase;
/// a one-phase evaluation that stands for the phase in the system adds it too.
double imposed_driving_shift(int PHASE);

/// Whether the routine of MODEL, in the data layout LAYOUT (the phase's
/// data format type), evaluates viscosity terms (VISCOSITY true) or
/// electrical-conductivity terms while their switch is on: model 4 from
/// layout 19 (conductivity from 20), model 15 in layouts 9 and 19, model 20
/// in layout 19. Every other phase leaves the undefined value.
bool phase_has_property_terms(int MODEL, int LAYOUT, bool VISCOSITY);

}  // namespace kv
