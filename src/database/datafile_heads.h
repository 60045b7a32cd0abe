// The head writers of the system data file: MPFIHD writes the file head
// (title block, header values, component lines, stoichiometry format line
// and species lines) and MPPHHD the header of one phase, both through the
// line conventions that the loader reads (datafile/datafile_lines.h).
#pragma once

#include <string>
#include <string_view>

#include "database/search.h"

namespace kv {

/// Names as the file writes them: NAME through the alias table of the
/// databases (the first alias whose target is NAME; otherwise every target
/// shorter than the text that occurs in it becomes "[" alias "]" at its
/// first occurrence).
std::string alias_prepared_name(std::string_view NAME);

/// The name of a species line: the marks "O#+" and "O#" cut out, a leading
/// ">" with its two valency marks dropped, the label renamed through the
/// label substitution table and the own name through the alias table.
std::string species_line_name(std::string_view NAME);

/// True when the written species list entry NAME has a species line (an
/// entry of a "D#" phase and the vacancy "**:2<" of an interstitial phase
/// have none).
bool entry_has_species_line(std::string_view NAME);

/// Writes the head of the system data file on UNIT: the title count, the
/// run log's history after the event of the file's creation, HEAD_LINE,
/// the SYSTEM line, the counts, the header values, one line per
/// stoichiometry column (components, or, when CHARGE_FLAG is 1, the
/// components less one and the EXTRA_CONSTRAINTS charge balances) with its
/// molar mass, the stoichiometry format line and the species lines of the
/// builder's written species list. PHASES: the phase headers that follow.
/// Reads the builder's state, the system definition and the alias table.
void MPFIHD(std::string_view HEAD_LINE, int PHASES, int EXTRA_CONSTRAINTS, int COMPONENTS, int CHARGE_FLAG, int UNIT);

/// Writes the header of PHASE on UNIT: the name line with its bars, the
/// counts line, the batch line (model 1), the gradient type, the data
/// format type and the model-specific lines. Returns the property variant
/// (19, 20 or 21 when the data format type line gives it, else 0). Sets the
/// phase's Debye-Hueckel switch for an aqueous phase, and class 1 (with the
/// warning on the results listing) for a miscibility gap classified in a
/// phase of no more species than sublattices.
int MPPHHD(const SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int EXTRA_CONSTRAINTS);

}  // namespace kv
