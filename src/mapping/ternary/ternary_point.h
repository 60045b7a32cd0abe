// The equilibrium at one composition point of an isothermal ternary
// section: its stable phases (one, two or three), their compositions and
// the Gibbs energies of the three components.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "interface/system_state.h"
#include "mapping/ternary/ternary_state.h"

namespace kv {

/// The stages-required setting of the calculations made while it stands,
/// put back after them however they end.
class StagesFor {
public:
    explicit StagesFor(int stages) : kept_(STAGES_REQUIRED()) { SET_STAGES_REQUIRED(stages); }
    ~StagesFor() { SET_STAGES_REQUIRED(kept_); }
    StagesFor(const StagesFor&) = delete;
    StagesFor& operator=(const StagesFor&) = delete;

private:
    int kept_;
};

/// The setting of a section's tie-line calculations (the mapper's points,
/// its tests halfway back, the extra tie-line of a short region, the
/// lattice probes): stages 1 and 2, so that each follows a clean stage 2
/// and starts through the warm step from the result beside it (stage 2
/// alone, kept only when every phase it leaves out lies above the plane of
/// its result); stages 1 and 2 run only for the first point and where the
/// phase set changes.
constexpr int BOTH_STAGES = 0;

/// Computes the equilibrium at the point composition (the amounts of
/// components 1..3; mass fractions in a mass-fraction section, turned into
/// mole fractions in place) and reports NPH (0..3) stable phases of at
/// least 0.0001 mol (kg), one per phase name and composition (within
/// 0.0001): IPH their active numbers in increasing order, X(k, j) the
/// fraction of component j in phase k (mass fractions in a mass-fraction
/// section), MU the component Gibbs energies. With more than three, the
/// three largest. The diagram type is undefined during the calculation and
/// restored after it. A failed calculation (global error code not 0) keeps
/// NPH, IPH and X, leaves MU undefined and, at a calculation print level
/// of -2 or lower, writes four lines on the results listing.
void TMCALC(std::int32_t& NPH, Array1<std::int32_t, 3>& IPH, PhaseFractions& X, Array1<double, 3>& MU);

}  // namespace kv
