// The boundary probe of the mapper: at the current point of the current
// curve, equilibria a small offset on either side across the direction of
// travel must find the zero-fraction phase on exactly one side, the side
// the line's direction expects; the offset grows until they do (at most 30
// tries). Then the point itself is computed, the phases stable there join
// both side lists, the kind of phase change is classified and the chosen
// side's species amounts become the start of the next calculations.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

/// Probes the point (xpoint, tpoint)(icurve, jpoint): STATUS 0 when it
/// succeeded, 1 when it gave up (after 30 tries, or a failed calculation at
/// the point itself). Writes the probe's fields of the mapping state
/// (iphhinew, jhinew, newmass, iphlonew, jlonew, mass, iznone, izboth,
/// ichange, start amounts, tietriangle and its points, the statistics,
/// phase_on_line) and may set direction. A calculation asked for before
/// the start-up ran records 9000 and counts as failed.
void NEWNEWISOPART10(std::int32_t& STATUS);

/// One unconstrained equilibrium of the mapper at the diagram point (X, Y):
/// both axes given, no equilibrium setting, the start amounts of the
/// mapping state in the active species; counted as an unconstrained
/// calculation. True when it solved (S1STATUS 0 or 6).
bool unconstrained_point(double x, double y);
/// The same from the species amounts START (one a species of the active
/// system), or from the program's own start point when START is empty.
bool unconstrained_point_from(double x, double y, const std::vector<double>& start);

/// The values of start-value store STORE become the species amounts the
/// next calculation starts from, when they fit the active system.
void use_start_values(int store);

/// The liquidus or liquidus-misc mode is on: lines follow the special
/// phases, as a set, instead of one phase.
bool liquidus_boundary_mode();
/// Active phase J is special in the liquidus modes: a phase of kind 2, or
/// with the liquidus-misc mode a liquid (kind 1) of composition set 2 or more.
bool special_phase(int j);

/// One equilibrium of the mapper at the conditions already set, with the
/// mapper's direction handed to the constrained search. A CONSTRAINED one
/// runs on stage 1 (stage 2 takes no zero-amount setting). PAIR 1..3 (a
/// MappingStatistic) counts the call and adds its CPU seconds, solved or
/// not; 0 neither. Before the start-up it records 9000 and counts as failed.
/// True when it solved (S1STATUS 0 or 6).
bool mapper_calculation(int pair, bool constrained);

}  // namespace kv
