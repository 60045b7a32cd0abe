// Builds small initial and active states directly in the shared structures
// for the tests of the result accessors.
#pragma once

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

namespace kv::test {

struct Species {
    std::string name;
    std::vector<double> stoichiometry;  // one per component
    double amount = 0.0;                // active species amount, mol
};

struct Phase {
    std::string name;
    std::vector<Species> species;
    int present = 1;  // active: presence flag; initial: ignored
    int cls = 1;      // initial: phase class
    int type_code = 0;
    int copy_number = 0;
};

struct Component {
    std::string name;
    double molar_mass = 0.0;  // kg/mol
    int cls = 1;
};

inline void reset_all() {
    reset_system_definition();
    reset_active_system();
    reset_calculation_conditions();
    INIT_ERROR();
    command_state().ERROR_CODE = 0;
}

/// Fills ACTIVE_SYSTEM with the components and phases, species phase by phase.
inline void set_active(const std::vector<Component>& comps, const std::vector<Phase>& phases) {
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = static_cast<int>(comps.size());
    for (int c = 1; c <= a.NUMBER_OF_COMPONENTS; ++c) {
        a.COMPONENT_NAME(c) = comps[c - 1].name;
        a.COMPONENT_MOLAR_MASS(c) = comps[c - 1].molar_mass;
    }
    a.NUMBER_OF_PHASES = static_cast<int>(phases.size());
    int s = 0;
    for (int p = 1; p <= a.NUMBER_OF_PHASES; ++p) {
        const Phase& ph = phases[p - 1];
        a.PHASE_NAME(p) = ph.name;
        a.PHASE_SPECIES_COUNT(p) = static_cast<int>(ph.species.size());
        a.PHASE_PRESENT(p) = ph.present;
        a.PHASE_TYPE_CODE(p) = ph.type_code;
        a.MISC_COPY_NUMBER(p) = ph.copy_number;
        a.PHASE_ACT_TO_INIT(p) = p;
        for (const Species& sp : ph.species) {
            ++s;
            a.SPECIES_NAME(s) = sp.name;
            a.SPECIES_AMOUNT(s) = sp.amount;
            for (std::size_t c = 0; c < sp.stoichiometry.size(); ++c)
                a.STOICHIOMETRY(s, c + 1) = sp.stoichiometry[c];
        }
    }
    a.NUMBER_OF_SPECIES = s;
}

/// Fills SYSTEM_DEFINITION likewise (the species amounts are not used).
inline void set_initial(const std::vector<Component>& comps, const std::vector<Phase>& phases) {
    SYSTEM_DEFINITION& d = system_definition();
    d.NUMBER_OF_COMPONENTS = static_cast<int>(comps.size());
    d.NUMBER_OF_COLUMNS = d.NUMBER_OF_COMPONENTS;
    for (int c = 1; c <= d.NUMBER_OF_COMPONENTS; ++c) {
        d.COMPONENT_NAME(c) = comps[c - 1].name;
        d.COMPONENT_MOLAR_MASS(c) = comps[c - 1].molar_mass;
        d.COMPONENT_CLASS(c) = comps[c - 1].cls;
    }
    d.NUMBER_OF_PHASES = static_cast<int>(phases.size());
    int s = 0;
    for (int p = 1; p <= d.NUMBER_OF_PHASES; ++p) {
        const Phase& ph = phases[p - 1];
        d.PHASE_NAME(p) = ph.name;
        d.PHASE_SPECIES_COUNT(p) = static_cast<int>(ph.species.size());
        d.PHASE_CLASS(p) = ph.cls;
        for (const Species& sp : ph.species) {
            ++s;
            d.SPECIES_NAME(s) = sp.name;
            d.SPECIES_CLASS(s) = 1;
            for (std::size_t c = 0; c < sp.stoichiometry.size(); ++c)
                d.STOICHIOMETRY(s, c + 1) = sp.stoichiometry[c];
        }
    }
    d.NUMBER_OF_SPECIES = s;
}

/// The two-component system of the checks: LIQUID holds 1 mol of A (1, 0)
/// and 3 mol of AB2 (1, 2), so it has 10 mol of atoms, 4 of A and 6 of B.
/// Molar masses 0.01 and 0.02 kg/mol give 0.16 kg. BCC (2 copies) and GAS.
inline void set_two_component_active() {
    system_definition().NUMBER_OF_COMPONENTS = 2;  // components are checked against the initial count
    set_active({{"A", 0.01}, {"B", 0.02}},
               {{"LIQUID", {{"A", {1, 0}, 1.0}, {"AB2", {1, 2}, 3.0}}},
                {"BCC", {{"B_BCC", {0, 1}, 0.0}}, 0},
                {"BCC", {{"AB_BCC", {1, 1}, 2.0}}},
                {"GAS", {{"A<G>", {1, 0}, 0.25}, {"B<Gas>", {0, 1}, 0.75}}}});
}

}  // namespace kv::test
