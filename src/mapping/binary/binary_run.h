// The state of a binary mapping run that its point calculations read: the
// composition unit of the diagram with the two molar masses, and the list
// of the stoichiometric compounds of the system. The mapping run fills it;
// the phase pairs and composition pairs are the types its routines share.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "interface/system_state.h"

namespace kv {

/// Composition units of a diagram, as the ".nbr" file codes them.
constexpr int MOLE_FRACTION_UNIT = 2;
constexpr int MASS_FRACTION_UNIT = 3;

struct BINARY_RUN {
    /// Room for every phase of the system to be a compound.
    static constexpr int MAX_COMPOUNDS = SYSTEM_DEFINITION::MAX_PHASES;

    /// MOLE_FRACTION_UNIT or MASS_FRACTION_UNIT: the unit of every composition
    /// of the diagram (the fraction of component 2).
    std::int32_t COMPOSITION_UNIT = MOLE_FRACTION_UNIT;
    /// kg/mol of components 1 and 2.
    double MOLAR_MASS_1 = 0.0;
    double MOLAR_MASS_2 = 0.0;

    /// The stoichiometric compounds: phase number (system numbering) and
    /// composition (fraction of component 2 in the diagram's unit), 1..count.
    std::int32_t COMPOUND_COUNT = 0;
    Array1<std::int32_t, MAX_COMPOUNDS> COMPOUND_PHASE{};
    Array1<double, MAX_COMPOUNDS> COMPOUND_COMPOSITION{};
};

/// The one process-wide run state.
BINARY_RUN& binary_run();
/// Rebuilds it in place with its initial values.
void reset_binary_run();

/// True when the diagram is mapped in mass fractions.
bool mass_fraction_diagram();
/// The fraction of component 2 in the diagram's unit X as a mole fraction,
/// and the mole fraction X in the diagram's unit (X itself in a
/// mole-fraction diagram).
double mole_fraction_of(double x);
double diagram_fraction_of(double x);

/// Two phases of a tie line: their positions in the result phase list.
using PhasePair = Array1<std::int32_t, 2>;
/// Their compositions (fraction of component 2), parallel to the phases.
using CompositionPair = Array1<float, 2>;
/// The compositions of the compounds, as the run keeps them.
using CompoundCompositions = Array1<double, BINARY_RUN::MAX_COMPOUNDS>;
using CompoundPhases = Array1<std::int32_t, BINARY_RUN::MAX_COMPOUNDS>;

}  // namespace kv
