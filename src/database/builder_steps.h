// The steps of MPFILE after its entry, in the order MPFILE runs them, and
// the element helpers they share. Internal to the system data file builder.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "database/datafile_builder.h"
#include "database/search.h"

namespace kv::builder {

/// The search template: classifications and label substitutions.
void read_search_template(const SEARCH_REFERENCES& refs);
/// Phase model checks and species order of the "<" phases; the one-name warning.
void check_phase_models(SEARCH_REFERENCES& refs);
/// Ordered and disordered pairs; the phase order list.
void pair_ordered_phases(SEARCH_REFERENCES& refs);
/// Sublattice constituents, item counts and the ordered-pair check.
void count_sublattice_items(SEARCH_REFERENCES& refs);
/// Simplified sublattice models and the composition order of species.
void simplify_sublattice_phases(SEARCH_REFERENCES& refs);
/// The second "*" of interstitial phases without a vacancy on sublattice 2.
void mark_interstitial_phases();
/// The written species list with its species checks. False when MPFILE
/// has stopped (the list would pass its capacity).
bool build_written_species(SEARCH_REFERENCES& refs);
/// Charges, head, phase blocks, trailer, report and the tables for the caller.
void write_system_data_file(SEARCH_REFERENCES& refs);

/// Ends MPFILE on a failure: the output file is given up (nothing left
/// under its name), ERROR_CODE set to CODE and an error-store entry of TEXT.
void stop_builder(int code, std::string_view text);

/// Amounts per element (1..E, index 0 unused) of a formula of the system,
/// decoded by RPLCEQ, MPBRAK and SPECPR against the builder's element list.
std::vector<double> element_amounts_of_formula(std::string_view formula);
/// Amounts per element (1..E) of a species row of component numbers: the
/// element matrix applied to it.
std::vector<double> element_amounts_of_row(const std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS>& row);
/// Stoichiometric numbers per component of element amounts (1..E), through
/// the factorised element matrix.
std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> components_of_elements(const std::vector<double>& amounts);
/// The stoichiometry row of species S (components 1..50).
std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> stoichiometry_row(int s);

/// Appends ENTRY to the written species list. False (and MPFILE stopped
/// with 7056) when the list is full.
bool add_written(const WRITTEN_ENTRY& entry);

}  // namespace kv::builder
