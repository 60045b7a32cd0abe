// The check for miscibility gaps a binary run cannot map: a present
// solution phase without a second composition set whose own tangent plane
// (the potentials of the result) lies above the phase at another
// composition would lower the Gibbs energy there as a second set of itself,
// the test stage 1 makes for absent phases. Such a phase is named once a
// run, with the command that classifies its gap.
#pragma once

namespace kv {

/// Warning code: a present phase lowers G at a second composition.
constexpr int UNCLASSIFIED_GAP_WARNING = 7086;

/// After a successful calculation of the run: every present solution phase
/// (kind 3 or 5, two species in play or more, one group of fractions,
/// touched by the component rows only) without a second composition set
/// whose least tangent value, searched from each of its end members at the
/// component potentials of the result, lies below -1.0E-6 R T at a
/// composition 0.01 or more from its own records warning 7086 with its name
/// and "Classify Miscibility(name) 1", once a run for each phase
/// (BINARY_RUN.GAP_WARNED). A model that fails leaves the phase unchecked.
/// A phase is checked again only once its temperature or its own
/// fractions have moved from those of its last check of the run
/// (BINARY_RUN.GAP_CHECKED): 10 K, or 0.01 in a fraction. A phase whose
/// model shows its Gibbs energy strictly convex over its compositions
/// (solution_has_one_basin) lies above its tangent plane everywhere but at
/// its own composition and is not searched.
void note_unclassified_gaps();

}  // namespace kv
