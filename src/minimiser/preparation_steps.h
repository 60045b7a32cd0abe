// The steps of the problem preparation, shared by its files: the active
// system build, the equilibrium settings, the added rows and the initial
// point. Each step that can fail records its error through
// preparation_failed and gives false.
#pragma once

#include <string_view>

#include "frame/arrays.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "minimiser/phase_model_blocks.h"

namespace kv {

/// What the steps of one preparation share.
struct PreparationContext {
    /// Module number (7: the predominance diagram relaxes several checks).
    int module = 0;
    bool predominance() const { return module == 7; }
    /// Equilibrium settings in force (NFIX) and the stages-required code.
    int nfix = 0;
    int stages = 0;
    /// The pressure is given (the gas volume follows).
    bool pressure_given = true;
    /// Bulk water outside the solvent's amount (mol).
    double bulk_water = 0.0;
    /// Components of the system definition and all its columns.
    int components = 0;
    int columns = 0;
    /// The column of the system definition behind each kept row.
    Array1<int, SYSTEM_DEFINITION::MAX_COLUMNS> row_column{};
    /// Items set free (components of class -1); a setting of type 16 seen.
    int free_items = 0;
    bool fixed_volume = false;
    /// The sum of the absolute amounts of the kept rows (mol).
    double sumrhs = 0.0;
    /// The walk over the phases reached each setting (first and second target).
    Array1<bool, 64> resolved{};
    Array1<bool, 64> resolved2{};
};

/// Writes the message (when the reduced print level is -1 or more) to the
/// results listing and the screen: a blank line, " ***Error*** Vuvuzodedi,
/// problem set-up" and SCREEN_TEXT; records CODE with STORED_TEXT;
/// sets IERR, S1STATUS and PROBLEM_FAILED to 1. Gives false.
bool preparation_failed(int code, std::string_view stored_text, std::string_view screen_text);
/// Sets IERR, S1STATUS and PROBLEM_FAILED to 1 after an error recorded
/// elsewhere. Gives false.
bool preparation_stopped();
/// The same with one text for both.
inline bool preparation_failed(int code, std::string_view text) { return preparation_failed(code, text, text); }

/// The option code of a phase as its model reads it (modulo 10 from 10 on).
inline int option_code_of(int code) { return code >= 10 ? code % 10 : code; }
/// The phase's model carries species charges (models 2 and 5 from option
/// code 5, 14 from 6, 19, 20 and 22 always).
bool model_carries_charges(int model, int option);
/// The charges of active phase E (CHARGE_FLAG and Z(1..h)); false with an
/// error recorded when its data cannot be read.
bool phase_charges(int model, int ordinal, int option, int h, SublatticeLayout& charges);
/// The sublattices of a phase of model 5, 11, 12, 13 or 16; false with an
/// error recorded when they cannot be read.
bool phase_sublattices(int model, int ordinal, int h, SublatticeLayout& layout);

// ---- the active system (components, phases, species) ----------------------
/// Step 11: the rows of the system definition beyond the components get class
/// 1 when a species of a phase that takes part uses them, else 0 (and one
/// row fewer is counted in ADDED_ROW_COUNT).
void classify_extra_rows(PreparationContext& c);
/// The active component rows (error 147).
bool build_components(PreparationContext& c);
/// The reference phases of the kept rows.
void copy_reference_phases(const PreparationContext& c);
/// The phases and species with their miscibility-gap copies and the species
/// settings (errors 140, 141, 150, 151, 157).
bool build_phases_and_species(PreparationContext& c);
/// NVAR (error 159 when a phase's sublattices do not fit it).
bool count_variables();

// ---- equilibrium settings ----------------------------------------------------
/// Clears the table of settings in force and sets its count.
void clear_settings(int nfix);
/// The settings on species SI (numbering as loaded) at position J of active
/// phase E of kind KIND, active species S; PHASE_ABSENT when the phase's class
/// is 0 (errors 141 and 157).
bool map_species_settings(PreparationContext& c, int e, int j, int si, int s, int kind, bool phase_absent);
/// The phase, pair, component and system settings, then the check that every
/// setting was reached (errors 141, 148, 157).
bool map_phase_settings(PreparationContext& c);

// ---- added rows ------------------------------------------------------------------
/// Parequilibrium rows (error 153).
bool add_parequilibrium_rows(PreparationContext& c);
/// Site-ratio, charge-balance and model rows (error 142).
bool add_model_rows(PreparationContext& c);

// ---- initial point ---------------------------------------------------------------
/// Step 1: INTPT from the user's option.
void normalise_initial_point(const PreparationContext& c);
/// Step 2: the starting amounts by INTPT, then INITPT (error 158 when the
/// guess cannot be read). The program's own amounts are those of the last
/// preparation when the sharing out of the component amounts reads the same
/// (species counts and kinds of the phases, species in play, stoichiometry,
/// component amounts).
bool set_initial_point(const PreparationContext& c);
/// Forgets the last sharing out: the next program's initial point works its
/// amounts out afresh.
void forget_last_shared_amounts();

}  // namespace kv
