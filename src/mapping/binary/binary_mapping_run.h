// The binary family: module 13's binary phase diagrams, their files ".nbr" and ".inv" and their replot.
//
// The binary mapping run of module 13: the temperature-composition phase
// diagram of components 1 and 2 at the calculation's pressure, traced pass
// by pass from the start point, the middle of the diagram or points picked
// with the cursor, drawn as it goes and left in the run's ".nbr" and ".inv"
// files.
#pragma once

#include <cstdint>

#include "mapping/binary/binary_run.h"

namespace kv {

/// Warning code: the run traced no boundary.
constexpr int NOTHING_MAPPED_WARNING = 7087;
/// A range that cannot be mapped: its step is zero or points away from its end.
constexpr int BAD_RANGE_CODE = 7075;
/// The exit status of a run that was given such a range.
constexpr int BAD_RANGE_EXIT_STATUS = 1;

/// The rule by which a run takes its temperature range: START to END by
/// STEP as the conditions hold them (the user's unit of
/// UNIT_SETTINGS.TEMPERATURE_UNIT), taken in kelvin in single precision as
/// the run reads them. True for a step above 0 and both ends above 0 K with
/// START below END; a run given any other range maps nothing and records
/// BAD_RANGE_CODE. A caller that starts runs checks a range with it first.
bool binary_range_mappable(double start, double end, double step);

/// Fills the compound list of the run: every phase of the system (class
/// not 0) of model 1, then every one of model 5 with one constituent on
/// each sublattice, with its composition (fraction of component 2, the
/// undefined value when it holds neither component) in the diagram's unit.
void find_binary_compounds();

/// The start temperature the conditions give (the user's unit): the
/// calculation temperature, or the one it stood at before the temperature
/// was stepped.
double start_temperature_setting();

/// The binary mapping run: checks the temperature range (start, tolerance
/// as the base step, end, in the user's unit; nothing happens unless it is
/// valid), opens the run's files, finds the compounds, draws the frame and
/// runs its passes: from a valid start point, automatically by the diagram
/// mode (MODULE_STATE.SECOND_COMPUTE_REAL: 4 one pass with the edge search,
/// then 2; 5 the same and stays 5), and from the cursor unless in batch
/// mode. At the end the results file gets the components, the units, the
/// range and every traced boundary, the files are closed, the diagram is
/// finished and the amounts of components 1 and 2 are undefined. A run
/// that traced no boundary records warning 7087 with the phases of its
/// start point and the modes that search for start points; a present phase
/// of an unclassified miscibility gap is named by warning 7086.
void NBINRY();

}  // namespace kv
