// The listing order of the phases of the initial state.
#include "interface/phase_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv {
namespace {

struct Phase {
    int model;
    int species;
    int cls;
};

// Loads PHASES into the initial state and returns MPPHOR's order; entries
// it does not write keep -7.
std::vector<std::int32_t> order_of(const std::vector<Phase>& phases, std::size_t room) {
    reset_system_definition();
    SYSTEM_DEFINITION& s = system_definition();
    s.NUMBER_OF_PHASES = static_cast<int>(phases.size());
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        s.PHASE_MODEL_NUMBER(p) = phases[i].model;
        s.PHASE_SPECIES_COUNT(p) = phases[i].species;
        s.PHASE_CLASS(p) = phases[i].cls;
    }
    std::vector<std::int32_t> order(room, -7);
    MPPHOR(order);
    return order;
}

TEST(PhaseOrder, GasAqueousSolutionsStoichiometricAbsent) {
    struct Case {
        const char* what;
        std::vector<Phase> phases;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {"gas, model-1 solution of 3, stoichiometric, absent, aqueous",
         {{2, 4, 1}, {1, 3, 1}, {1, 1, 1}, {1, 1, 0}, {14, 5, 1}},
         {1, 5, 2, 3, 4}},
        {"one phase, whatever it is", {{14, 3, 0}}, {1}},
        {"no phase at all", {}, {1}},
        // A second gas of several species and phases of other models with
        // several species follow the model-1 solutions, in phase order.
        {"second gas and other solution models",
         {{4, 2, 1}, {2, 3, 1}, {2, 3, 1}, {19, 3, 1}, {1, 2, 1}, {5, 4, -2}},
         {2, 4, 5, 1, 3, 6}},
        // A one-species gas or aqueous phase taken first is not listed again.
        {"one-species gas and aqueous", {{1, 1, 1}, {2, 1, 1}, {14, 1, 1}, {2, 1, 1}}, {2, 3, 1, 4}},
        // An absent gas is not the first gas; it comes with the absent phases.
        {"absent gas", {{2, 3, 0}, {1, 1, 1}, {2, 3, 1}}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int32_t> got = order_of(c.phases, std::max<std::size_t>(c.phases.size(), 1));
        EXPECT_EQ(got, c.order);
    }
}

TEST(PhaseOrder, EveryPhaseIsListedOnceAndNothingBeyondTheRoom) {
    std::vector<Phase> phases;
    for (int p = 1; p <= 40; ++p) phases.push_back({1 + p % 22, 1 + p % 3, p % 5 == 0 ? 0 : 1});
    std::vector<std::int32_t> got = order_of(phases, 45);
    EXPECT_EQ(std::vector<std::int32_t>(got.begin() + 40, got.end()), std::vector<std::int32_t>(5, -7));
    got.resize(40);
    std::sort(got.begin(), got.end());
    for (int p = 1; p <= 40; ++p) EXPECT_EQ(got[static_cast<std::size_t>(p - 1)], p);

    const std::vector<std::int32_t> short_room = order_of(phases, 3);
    const std::vector<std::int32_t> full = order_of(phases, 40);
    EXPECT_EQ(short_room, std::vector<std::int32_t>(full.begin(), full.begin() + 3));
}

TEST(PhaseOrder, SpeciesNameTempIsTheSpeciesName) {
    reset_system_definition();
    reset_active_system();
    SYSTEM_DEFINITION& s = system_definition();
    s.NUMBER_OF_SPECIES = 2;
    s.SPECIES_NAME(1) = "Fe";
    s.SPECIES_NAME(2) = "C<G>";
    EXPECT_EQ(SPECIES_NAME_TEMP(2, 1), "C<G>");
    EXPECT_EQ(SPECIES_NAME_TEMP(3, 1).str(), std::string(20, ' '));  // out of range
    EXPECT_EQ(SPECIES_NAME_TEMP(1, 2).str(), std::string(20, ' '));  // no active system
}

}  // namespace
}  // namespace kv
