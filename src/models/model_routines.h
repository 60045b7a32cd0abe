// The model-routine contract: one model routine GFEFn per model number n
// (1..22) evaluates the Gibbs energy of one phase of that model and the
// chemical potentials of its species, all divided by R T, with one argument
// list and one set of shared state, so that the dispatchers (GFECL, GFECLC)
// and the minimisers treat every phase alike.
//
// Arguments, in order (vectors 1-based, the system's species numbering; the
// routine reads and writes only its phase's slice IFIRST .. IFIRST + NSPK - 1):
//   IOPT    request: 0, 1, 2 full evaluation of GPH, MU, MU0, XLOGCO; 3 the
//           conversions after a calculation (gas: partial pressures and the
//           system volume or pressure; aqueous: XFRAC times the molality
//           factor; others nothing); 4 nothing; 5 the unary values only,
//           re-evaluated whatever the temperature, into MU in J/mol; + 100:
//           the phase takes no part (only GFECL adds it): the unary data are
//           refreshed when due and the reference energies of the components
//           whose reference species lies in the phase recomputed, no GPH, no MU.
//   NSYS    length of the system vectors
//   NSPK    species of the phase
//   NIFTK   ordinal of the phase among the phases of its model (its rows of
//           the model's end records)
//   NTDEPK  layout code (in/out): a routine may reduce it and store it back;
//           GFECL passes a copy, so that the phase tables keep their values
//   IFIRST  system index of the phase's first species
//   AMOUNT  mol; XFRAC mole fractions (out for IOPT 3); XLOG the caller's
//           logarithmic composition term of each species
//   GPH     out: G / (R T) of the phase
//   MU      out: mu_i / (R T) = dGPH / dn_i; IOPT 5: the unary values, J/mol
//   MU0     out: the part of MU independent of the composition (GTERM1)
//   XLOGCO  out: the coefficient of XLOG in MU (GTERM2); for the ideal
//           models MU = MU0 + XLOGCO XLOG species by species
//
// Shared state: the temperature and pressure of the calculation
// (model_temperature(), model_pressure()), the temperature cache TEMP_LAST
// and the other fields of MODEL_STATE, the reference list REFERENCE_LIST
// (model_state.h), the failure flag DATAFILE_STATE.GFAIL (cleared on entry
// by model_routine_entry, set to 1 by a failing routine after its message),
// IPHASE_CUR (DATAFILE_STATE, set by the caller), the print level and the
// listing unit. Energies inside a routine are in J/mol.
#pragma once

#include <cstdint>
#include <string_view>

#include "datafile/datafile_state.h"
#include "models/model_state.h"
#include "models/model_values_key.h"

namespace kv {

/// The requests of the contract.
constexpr int IOPT_CONVERSIONS = 3;
constexpr int IOPT_NOTHING = 4;
constexpr int IOPT_UNARY_VALUES = 5;
/// Added to the request for a phase that takes no part.
constexpr int IOPT_NOT_TAKING_PART = 100;

/// One model routine.
using MODEL_ROUTINE = void (*)(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
                               SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU,
                               SpeciesVector MU0, SpeciesVector XLOGCO);

// The model routines, numbered as the models; each follows the contract above.
void GFEF1(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF2(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF3(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF4(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF5(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF6(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF7(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF8(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF9(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO);
void GFEF10(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF11(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF12(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF13(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF14(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF15(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF16(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF17(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF18(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF19(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF20(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF21(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);
void GFEF22(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);

/// The routines by model number (entry 0 unused).
inline constexpr MODEL_ROUTINE MODEL_ROUTINES[23] = {
    GFEF1,  GFEF1,  GFEF2,  GFEF3,  GFEF4,  GFEF5,  GFEF6,  GFEF7,  GFEF8,  GFEF9,  GFEF10, GFEF11,
    GFEF12, GFEF13, GFEF14, GFEF15, GFEF16, GFEF17, GFEF18, GFEF19, GFEF20, GFEF21, GFEF22};

/// The routine of model MODEL (1..22); GFEF1 for any other number, whose
/// phases the model-1 reader reads. Inline: the dispatchers ask at every call.
inline MODEL_ROUTINE model_routine(int MODEL) { return MODEL >= 1 && MODEL <= 22 ? MODEL_ROUTINES[MODEL] : GFEF1; }

/// What the common prologue of a model routine found.
struct ModelRequest {
    /// The request without the not-taking-part mark (0 .. 5).
    int request = 0;
    /// False when IOPT carried + 100.
    bool taking_part = true;
    /// True when a component's reference species lies in the phase
    /// (REF_PHASE of a component 1..NREF equals IPHASE_CUR).
    bool holds_reference = false;
};

/// The prologue without the reference scan: GFAIL := 0 and the + 100 mark;
/// holds_reference is left false. For a routine that needs it only at a
/// refresh (phase_holds_reference() there), as the scan costs every call.
inline ModelRequest model_request(int IOPT) {
    datafile_state().GFAIL = 0;
    ModelRequest r;
    r.taking_part = IOPT < IOPT_NOT_TAKING_PART;
    r.request = r.taking_part ? IOPT : IOPT - IOPT_NOT_TAKING_PART;
    return r;
}

/// True when a component's reference species lies in the phase IPHASE_CUR
/// (REF_PHASE of a component 1..NREF equals it).
inline bool phase_holds_reference() {
    const REFERENCE_LIST& refs = reference_list();
    const int count = reference_count(refs), phase = datafile_state().IPHASE_CUR;
    for (int c = 1; c <= count; ++c)
        if (refs.REF_PHASE(c) == phase) return true;
    return false;
}

/// The common prologue: GFAIL := 0, the reference scan, the + 100 mark.
inline ModelRequest model_routine_entry(int IOPT) {
    ModelRequest r = model_request(IOPT);
    r.holds_reference = phase_holds_reference();
    return r;
}

/// True when the temperature T of the calculation differs from TEMP_LAST
/// (an unordered comparison counts as a difference) and the values kept are
/// not those of the present state (adopt_kept_values, which then sets
/// TEMP_LAST := T). The routine that asks is about to evaluate its values
/// anew: the values key no longer holds.
inline bool temperature_changed(MODEL_STATE& ms, double t) {
    if (t == ms.TEMP_LAST || adopt_kept_values(t)) return false;
    ms.VALUES_KEY_VALID = false;
    return true;
}
inline bool temperature_changed(double t) { return temperature_changed(model_state(), t); }
inline bool temperature_changed() { return temperature_changed(model_temperature()); }

/// True when the phase's temperature-dependent data are evaluated now at the
/// calculation's temperature T: T has changed and CODE is not 0, or REQUEST is 5.
inline bool unary_data_due(MODEL_STATE& ms, int code, int request, double t) {
    return (temperature_changed(ms, t) && code != 0) || request == IOPT_UNARY_VALUES;
}
inline bool unary_data_due(int code, int request, double t) { return unary_data_due(model_state(), code, request, t); }
inline bool unary_data_due(int code, int request) { return unary_data_due(code, request, model_temperature()); }

/// A failure of a model routine: MESSAGE on the listing unit and the screen,
/// GFAIL := 1.
void model_routine_failed(std::string_view message);

/// The status of a term evaluator in a temperature stage: the value space
/// full fails the routine with ARRAY_SIZE, and (UNARY, a unary evaluator) a
/// temperature in no range with TEMPERATURE; true when the stage goes on.
bool terms_status_ok(int status, bool unary, std::string_view array_size, std::string_view temperature);
/// IOPT 5: MU(IFIRST ..) := the phase's NSPK unary values VALUES(START ..), J/mol.
void copy_unary_values(int nspk, int ifirst, DataPool<const double> values, int start, SpeciesVector mu);

/// The head of a model routine's data-space report (print level 1 or more)
/// on UNIT: TITLE, " Number of phases of this type so far" with Q, and
/// " See code of DIR0 for meaning of parameter names".
void data_space_head(int unit, std::string_view title, int q);

/// The magnetic and pressure data of a phase in the solution layout: the
/// pools and the phase's start in each (its magnetic switch in IT, its
/// structure factor in RT, its pressure switch in IPV).
struct SolutionTermData {
    DataPool<const std::int32_t> it, ib, ipv;
    DataPool<const double> rt, rb, rpv;
    int it0, ib0, rt0, rb0, ipv0, rpv0;
};

/// The data of a phase of model space D (its IT, IB, IPV, RT, RB, RPV) from
/// its starts S (the same names in lower case), each start with its own pool.
template <typename Space, typename Starts>
SolutionTermData solution_term_data(const Space& d, const Starts& s) {
    return {.it = pool_of(d.IT), .ib = pool_of(d.IB), .ipv = pool_of(d.IPV),
            .rt = pool_of(d.RT), .rb = pool_of(d.RB), .rpv = pool_of(d.RPV),
            .it0 = s.it, .ib0 = s.ib, .rt0 = s.rt, .rb0 = s.rb, .ipv0 = s.ipv, .rpv0 = s.rpv};
}

/// The magnetic term (GMGTB4) and the pressure term (GPORV4) of a phase in
/// the solution layout, in J/mol, added to G and to DG at the fractions Y
/// (the working slots of the value pairs); LSW leaves the excess terms out.
/// False when the pressure term failed (GFAIL set, nothing written).
bool solution_form_terms_added(bool lsw, int nspk, int ifirst, DataPool<const double> y,
                               const SolutionTermData& data, double& g, DataPool<double> dg);
inline bool solution_form_terms(bool lsw, int nspk, int ifirst, DataPool<const double> y, const SolutionTermData& data,
                                double& g, DataPool<double> dg) {
    // Without magnetic data (flag 0) and pressure data (code 0) nothing is added.
    if (data.it(data.it0) == 0 && data.ipv(data.ipv0) == 0) return datafile_state().GFAIL == 0;
    return solution_form_terms_added(lsw, nspk, ifirst, y, data, g, dg);
}

/// The reference energies of the components whose reference species s
/// (1..NSPK) lies in the phase (REF_PHASE = IPHASE_CUR): REF_G := (UNARY(s)
/// + E) / REF_NU, E the energy (J/mol) that TERMS(Y, E, WORK) adds for the
/// pure species: Y (the phase's MU0 slice) holds 1 at s and 0 elsewhere,
/// WORK (its XLOGCO slice) takes the partials. Both slices are 0 afterwards.
/// False, at once, when TERMS fails.
template <typename Unary, typename Terms>
bool reference_energies(int nspk, int ifirst, SpeciesVector mu0, SpeciesVector xlogco, Unary unary, Terms terms) {
    const REFERENCE_LIST& refs = reference_list();
    const int iphase = datafile_state().IPHASE_CUR;
    auto clear = [&] {
        for (int i = ifirst; i < ifirst + nspk; ++i) mu0(i) = xlogco(i) = 0.0;
    };
    for (int c = 1; c <= reference_count(); ++c) {
        const int s = refs.REF_SPECIES(c);
        if (refs.REF_PHASE(c) != iphase || s < 1 || s > nspk) continue;
        clear();
        mu0(ifirst + s - 1) = 1.0;
        double e = 0.0;
        if (!terms(DataPool<const double>(mu0), e, xlogco)) {
            clear();
            return false;
        }
        set_reference_energy(c, (unary(s) + e) / refs.REF_NU(c));
    }
    clear();
    return true;
}

}  // namespace kv
