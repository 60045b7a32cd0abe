// Names of the data of a phase block and the length functions.
#include <gtest/gtest.h>

#include <string>

#include "datafile/phase_block_names.h"
#include "datafile_test_support.h"

using namespace kv;

// The break member receives the last character kept, not the separator: FE:VA has length 2 and
// gives E. When nothing is kept, the first character shows instead, as the colon of :VA.
TEST(NameLengths, CutAtTheSeparatorWithoutTrailingBlanks) {
    EXPECT_EQ(LENCOL("FE:VA               "), 2);
    EXPECT_EQ(datafile_state().LENCOL_BREAK, 'E');
    EXPECT_EQ(LENCOL(":VA                 "), 0);
    EXPECT_EQ(datafile_state().LENCOL_BREAK, ':');
    EXPECT_EQ(LENCOL("AL2O3               "), 5);
    EXPECT_EQ(LENCOL("FE  :VA             "), 2);
    EXPECT_EQ(LENCOL("                    "), 0);
    EXPECT_EQ(LENBRK(FText<160>("H2O<g>").view()), 3);
    EXPECT_EQ(datafile_state().LENBRK_BREAK, 'O');
    // Text without a separator is capped at 79, here out of 100 characters.
    EXPECT_EQ(LENBRK(FText<160>(std::string(100, 'A')).view()), 79);
    EXPECT_EQ(LENBRK(FText<160>("<X>").view()), 0);
    EXPECT_EQ(LEN79(std::string(30, ' ')), 0);
    EXPECT_EQ(LEN79(std::string(120, 'B')), 79);
    EXPECT_EQ(LEN79("ab  "), 2);
}

class DatasetNames : public test::ReaderTest {
protected:
    /// Phase 1 named PHASE with the given species, as the loader leaves it.
    void phase(const std::string& name, const std::vector<std::string>& species) {
        SYSTEM_DEFINITION& sd = system_definition();
        sd.PHASE_NAME(1) = name;
        for (std::size_t k = 0; k < species.size(); ++k) sd.SPECIES_NAME(k + 1) = species[k];
        datafile_state().IPHASE_CUR = 1;
        datafile_state().FIRST_SPECIES = 1;
    }
    std::string entry(int i) { return unary_register().UNARY_ENTRY_NAME(static_cast<std::size_t>(i)).trimmed_str(); }
};

// Up to four leading bars are dropped, so |||||ODD keeps one, and the long phase name is cut to 20
// characters. Kinds 2, 3 and 6 go with the labels g, aq and SLAG IRSID here, 1 and 4 with the
// phase name. A species that already carries its label stays whole, also as base name.
TEST_F(DatasetNames, SpeciesNameThenThePhaseLabel) {
    struct Case { const char* phase; const char* species; int kind; const char* name; const char* base; };
    const Case cases[] = {
        {"||LIQUID", "AL", 4, "AL<LIQUID>", "AL"},
        {"GAS", "CO2", 2, "CO2<g>", "CO2"},
        {"AQUEOUS", "H2O", 3, "H2O<aq>", "H2O"},
        {"SLAG", "CAO", 6, "CAO<SLAG IRSID>", "CAO"},
        {"CU2O_S", "CU2O:1", 1, "CU2O<CU2O_S>", "CU2O"},
        {"FCC_A1", "FE<FCC_A1>", 4, "FE<FCC_A1>", "FE<FCC_A1>"},
        {"|||||ODD", "X", 1, "X<|ODD>", "X"},
        {"A_VERY_LONG_PHASE_NAME_OF_THIRTY", "NI", 4, "NI<A_VERY_LONG_PHASE_NA>", "NI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        phase(c.phase, {c.species});
        NMSPEC(1, c.kind);
        EXPECT_EQ(entry(1), c.name);
        EXPECT_EQ(system_definition().SPECIES_BASE_NAME(1), c.base);
        // NMSPEC writes behind the count without advancing it, so each case fills entry 1 again.
        EXPECT_EQ(unary_register().UNARY_ENTRY_COUNT, 0);
    }
}

TEST_F(DatasetNames, EntriesFollowTheCountAndStopAtTheRegistersEnd) {
    phase("LIQUID", {"AL", "MG", "ZN"});
    // Two entries are left for three species: AL and MG take them, while ZN still gets its base
    // name.
    unary_register().UNARY_ENTRY_COUNT = UNARY_REGISTER::MAX_UNARY_ENTRIES - 2;
    NMSPEC(3, 4);
    EXPECT_EQ(entry(UNARY_REGISTER::MAX_UNARY_ENTRIES - 1), "AL<LIQUID>");
    EXPECT_EQ(entry(UNARY_REGISTER::MAX_UNARY_ENTRIES), "MG<LIQUID>");
    EXPECT_EQ(system_definition().SPECIES_BASE_NAME(3), "ZN");
}
