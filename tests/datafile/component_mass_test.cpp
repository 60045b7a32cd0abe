// Molar masses of formulas and component names.
#include <gtest/gtest.h>

#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "frame/error_store.h"

using namespace kv;

TEST(ComponentMass, ElementMassesTimesCountsInKilogramsPerMole) {
    set_formula_parser(split_formula);
    struct Case { const char* formula; bool upper; double want; };
    // The wanted masses are grams per mole divided by 1000: FECL3 gives 55.845 + 106.359 = 162.204
    // g, or 0.162204 kg. Negative results are codes: -2 for an element not in the table, -1 for a
    // text that does not split into a formula.
    const Case cases[] = {
        {"CU", true, 0.063546},
        {"Cu", true, 0.063546},
        {"CU", false, (12.0107 + 238.02891) / 1000.0},  // mixed case: carbon and uranium
        {"FECL3", true, (55.845 + 3 * 35.453) / 1000.0},
        {"Al2O3", false, (2 * 26.981538 + 3 * 15.9994) / 1000.0},
        {"XQ2", true, -2.0},
        {"((", true, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_NEAR(formula_molar_mass(c.formula, c.upper), c.want, 1e-15);
    }
    EXPECT_DOUBLE_EQ(CALCULATE_COMPONENT_MASS("CU"), 0.063546);
    // A component name in mixed case, an unknown element and a text that is no formula.
    EXPECT_NEAR(CALCULATE_COMPONENT_MASS("Al2O3"), (2 * 26.981538 + 3 * 15.9994) / 1000.0, 1e-15);
    EXPECT_EQ(CALCULATE_COMPONENT_MASS("XQ2"), -2.0);
    EXPECT_EQ(CALCULATE_COMPONENT_MASS("(("), -1.0);
    EXPECT_EQ(molar_mass_of_terms({}), -1.0);
    // One unknown element makes the whole result -2; the mass of the iron is not returned as a
    // partial sum.
    EXPECT_EQ(molar_mass_of_terms({{"Fe", 2.0}, {"Qq", 1.0}}), -2.0);
}

TEST(ComponentMass, WithoutAParserTheMassFailsHonestly) {
    INIT_ERROR();
    set_formula_parser(nullptr);
    EXPECT_EQ(CALCULATE_COMPONENT_MASS("CU"), -1.0);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9100);
    // The parser and the error store are shared by the whole program, so both are put back for the
    // tests that follow.
    set_formula_parser(split_formula);
    INIT_ERROR();
}
