#include "minimiser/reference_states.h"

#include <gtest/gtest.h>

#include <vector>

#include "minimiser/preparation_fixture.h"
#include "models/model_test_support.h"

namespace kv {
namespace {

using test::define_system;
using test::set_stoichiometry;

class ReferenceStates : public test::PreparationTest {
protected:
    // A system of one phase P0 (model 4, one species per component) that
    // makes every component, and the reference phase under test as phase 2.
    void with_reference_phase(int model, int option, const std::vector<std::vector<double>>& species,
                              int components) {
        const int h = static_cast<int>(species.size());
        define_system({{components, 4, 1}, {h, model, 1, 1, option}}, std::vector<double>(components, 1.0));
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COLUMNS = components;
        sd.PHASE_TYPE_CODE(1) = 3;
        sd.PHASE_TYPE_CODE(2) = 3;
        for (int k = 1; k <= components; ++k) {
            std::vector<double> a(static_cast<std::size_t>(components), 0.0);
            a[static_cast<std::size_t>(k - 1)] = 1.0;
            set_stoichiometry(k, a);
        }
        for (int j = 1; j <= h; ++j) set_stoichiometry(components + j, species[static_cast<std::size_t>(j - 1)]);
        for (int k = 1; k <= components; ++k) sd.REFERENCE_CODE(k) = 2;
    }
    static const REFERENCE_LIST& refs() { return reference_list(); }
};

// A gas whose species list O2 before O: O2 (2 O) is taken first, then O
// (coefficient exactly 1) replaces it and ends the walk.
TEST_F(ReferenceStates, ASpeciesOfCoefficientOneWins) {
    with_reference_phase(2, 0, {{2}, {1}, {3}}, 1);
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_PHASE(1), 2);
    EXPECT_EQ(refs().REF_SPECIES(1), 2);
    EXPECT_EQ(refs().REF_NU(1), 1.0);
    EXPECT_EQ(refs().REF_SPECIES2(1), 0);
    // Only O2 and O3: the first of them, with its coefficient.
    with_reference_phase(2, 0, {{2}, {3}}, 1);
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_SPECIES(1), 1);
    EXPECT_EQ(refs().REF_NU(1), 2.0);
    // The reference phase may be absent: the species as loaded are searched.
    SET_INIT_PHASE_CLASS(2, 0);
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_SPECIES(1), 1);
    EXPECT_EQ(reference_records().T(1), 1000.0);
}

// A charged gas (option code 5) of FE+2 and E-: no neutral species of Fe
// alone, so the pair of 1 FE+2 and 2 E-, each coefficient S / |z| of the
// other; with a neutral FE that one is taken.
TEST_F(ReferenceStates, ANeutralPairOfChargedSpecies) {
    with_reference_phase(2, 5, {{1, 0}, {0, 0}, {0, 1}}, 2);
    test::store_blocks(model_data_store().MODEL02, 1, {2}, {2.0, -1.0, 0.0});
    system_definition().REFERENCE_CODE(2) = 0;
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_SPECIES(1), 1);
    EXPECT_EQ(refs().REF_SPECIES2(1), 2);
    EXPECT_EQ(refs().REF_NU(1), 1.0);
    EXPECT_EQ(refs().REF_NU2(1), 0.5);
    EXPECT_EQ(reference_records().SPECIES2(1), 2);
    EXPECT_EQ(reference_records().COEF2(1), 0.5);
    // The pair needs the charged species itself: with its charge 0 (a
    // neutral FE) the single species is taken.
    reset_model_data_store();
    test::store_blocks(model_data_store().MODEL02, 1, {2}, {0.0, -1.0, 0.0});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_SPECIES(1), 1);
    EXPECT_EQ(refs().REF_SPECIES2(1), 0);
}

// A model-5 phase (Fe, Cr)(C, Va) with site ratios 1 and 1: Fe is Fe:Va
// (end member 2), Cr is Cr:Va (end member 4); C alone is no end member.
TEST_F(ReferenceStates, TheEndMemberOfAFixedSublatticePhase) {
    // Components Fe, Cr, C; the constituents FE, CR, C, VA.
    with_reference_phase(5, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, 3);
    system_definition().PHASE_TYPE_CODE(2) = 5;
    test::store_sublattices(5, 1, {2, 2}, {1.0, 1.0}, {});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_SPECIES(1), 2);
    EXPECT_EQ(refs().REF_NU(1), 1.0);
    EXPECT_EQ(refs().REF_SPECIES(2), 4);
    EXPECT_EQ(refs().REF_SPECIES(3), 0);
    EXPECT_EQ(test::warning_count(REFERENCE_STATE_WARNING, "Cannot satisfy one of requested reference states"), 1);
    // Site ratios 2 and 1: Fe2Va holds 2 Fe.
    reset_model_data_store();
    test::store_sublattices(5, 1, {2, 2}, {2.0, 1.0}, {});
    ASSERT_TRUE(prepared());
    EXPECT_EQ(refs().REF_SPECIES(1), 2);
    EXPECT_EQ(refs().REF_NU(1), 2.0);
}

// A model-14 aqueous phase (option code 6) of H2O, H+ and Cl-, component
// Cl: the pair (Cl-, H+) holds H, and no neutral species holds Cl alone.
// (The reference step alone: the rest of the preparation needs model-14
// data that its reader does not give yet.)
TEST_F(ReferenceStates, AnUnsatisfiableReferenceIsAWarning) {
    // Components H, O, Cl.
    with_reference_phase(14, 6, {{2, 1, 0}, {1, 0, 0}, {0, 0, 1}}, 3);
    test::store_blocks(model_data_store().MODEL14, 1, {1}, {0.0, 1.0, -1.0});
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 3;
    a.COMPONENT_REFERENCE_PHASE(3) = 2;
    ASSERT_TRUE(resolve_reference_states());
    EXPECT_EQ(refs().REF_PHASE(3), 2);
    EXPECT_EQ(refs().REF_SPECIES(3), 0);
    EXPECT_EQ(refs().REF_PHASE(1), 0);
    EXPECT_EQ(test::warning_count(REFERENCE_STATE_WARNING, "Cannot satisfy one of requested reference states"), 1);
    // A neutral Cl2(aq) would do.
    with_reference_phase(14, 6, {{2, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 3);
    reset_model_data_store();
    test::store_blocks(model_data_store().MODEL14, 1, {1}, {0.0, 1.0, -1.0, 0.0});
    ASSERT_TRUE(resolve_reference_states());
    EXPECT_EQ(refs().REF_SPECIES(3), 4);
    EXPECT_EQ(refs().REF_NU(3), 2.0);
}

}  // namespace
}  // namespace kv
