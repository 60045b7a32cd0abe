// Reshaping the curves of an assembled graph just before it is drawn:
// KV_ZAP0 gathers the curves that are zero everywhere into one zero line
// labelled with their entity numbers, KV_STACKPLOT stacks the curves
// (plainly or as fractions of the total) with a zero line and a key entry
// for the phases removed from the plot. KV_PLOT_SUPPRESSED tells the graph
// module that no plot is to be drawn.
#pragma once

#include <cstdint>

#include "frame/constants.h"

namespace kv {

struct GRAPH_SERIES;
struct STACK_PHASE_LIST;

/// Gathers the zero curves of SERIES (GRAPH_SERIES, with GRAPH_CURVES):
/// with two or more, each becomes undefined and one curve of zeros named by
/// their entity numbers ("2-4,7") is added. The zero band is a thousandth of
/// the data range (LIMIT_SWITCH 0) or of the ordinate range handed on in
/// RESULT_GRAPH (any other value). Nothing with all 1500 curves in use.
void KV_ZAP0(GRAPH_SERIES& SERIES, std::int32_t LIMIT_SWITCH);

/// Stacks the curves in the stack mode of RESULT_GRAPH (1 and 2 fractional):
/// the curves of REMOVED's phases are marked "*" and left out, the others
/// add up by decreasing number of positive points; " Zero line" and, with
/// removed phases, " *=Removed from plot" are added. A negative value in a
/// curve to be stacked leaves every curve as it is (with a message line).
void KV_STACKPLOT(const STACK_PHASE_LIST* REMOVED);

/// True when screen output is off and one of the system's own front ends
/// runs: tables are written then, but no plot is drawn.
bool KV_PLOT_SUPPRESSED();

}  // namespace kv
