// The search of a defined system: components that are compounds, species
// re-expressed in them or marked outside the system, dependent components,
// aliases of the databases' alias files and the molar masses of components.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/loader.h"
#include "modules/calculation/alias_substitution.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/system_search.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

// Builds the text of one dataset, with the value both on the 298.15 line and as the single
// coefficient below it. The text ends in a newline, so SetUp can join several calls into one load
// file.
std::string unary(std::string_view name, double value) {
    return std::string(name) + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 " + std::to_string(value) +
           " 1 TEST\n 1\n " + std::to_string(value) + "\n 3000.0\n 0\n";
}

// Fixture with a small database of Fe, O2, FeO and Fe2O3 and one alias, HEMATITE. Tests go through
// search() for the bare return code, or through run() for the commands built on the search.
class SystemSearch : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        oxides_ = new_database("oxides");
        load("ALIAS Fe2O3 HEMATITE\n" + unary("Fe<C>", -1.0) + unary("O2<G>", -2.0) + unary("FeO<C>", -3.0) +
                 unary("Fe2O3<C>", -4.0),
             "oxides", "oxides.loa");
        // A failed load ends the test here, since a fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        // Emptied after the load, so an alias a test sees expanded has to come from the search
        // itself. The screen is emptied too, so that later counts of messages start from zero.
        clear_alias_table();
        take(SCREEN);
    }
    /// Searches the oxides database for SYSTEM; the search's code.
    int search(std::string_view system) {
        // Clearing first leaves the oxides as the one chosen database, also when a test searches
        // more than once.
        clear_chosen_databases();
        chosen_databases().DATABASE(1) = oxides_;
        return SEARCH_DEFINED_SYSTEM(system, "");
    }
    int species(std::string_view name) const {
        const int s = SPECIES_NUM(name, 1);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(s, 0) << name;
        return s;
    }
    double coefficient(std::string_view name, int component) const {
        return system_definition().STOICHIOMETRY(static_cast<std::size_t>(species(name)), static_cast<std::size_t>(component));
    }
    int oxides_ = 0;
};

TEST_F(SystemSearch, SpeciesAreExpressedInComponentsThatAreCompounds) {
    ASSERT_EQ(search("FeO,O"), 0);
    const SYSTEM_DEFINITION& s = system_definition();
    ASSERT_EQ(s.NUMBER_OF_COMPONENTS, 2);
    EXPECT_EQ(s.COMPONENT_NAME(1), "FeO");
    EXPECT_EQ(s.COMPONENT_NAME(2), "O");
    // Fe2O3 = 2 FeO + O; O2 = 2 O; Fe = FeO - O.
    const struct {
        const char* name;
        double feo, o;
    } cases[] = {{"FeO", 1, 0}, {"Fe2O3", 2, 1}, {"O2<g>", 0, 2}, {"Fe", 1, -1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(coefficient(c.name, 1), c.feo, 1e-12) << c.name;
        EXPECT_NEAR(coefficient(c.name, 2), c.o, 1e-12) << c.name;
        // Fe has a coefficient of -1 for O and is still class 1: a negative amount does not put a
        // species outside the system.
        EXPECT_EQ(s.SPECIES_CLASS(static_cast<std::size_t>(species(c.name))), 1) << c.name;
    }
    // Molar masses from the atomic masses of Fe (55.845) and O (15.999 g/mol).
    EXPECT_NEAR(s.COMPONENT_MOLAR_MASS(1), 0.071844, 2e-6);
    // Masses are in kg/mol: O is 15.999 / 1000, and FeO is (55.845 + 15.999) / 1000 = 0.071844.
    EXPECT_NEAR(s.COMPONENT_MOLAR_MASS(2), 0.015999, 2e-6);
}

// With FeO as the sole component, a species fits only if it holds Fe and O in the ratio 1:1. Fe,
// O2 and Fe2O3 do not, so they stay listed but get class 3.
TEST_F(SystemSearch, SpeciesTheComponentsCannotExpressAreKeptOutsideTheSystem) {
    ASSERT_EQ(search("FeO"), 0);
    const std::vector<std::string> screen = lines_of(take(SCREEN));
    const SYSTEM_DEFINITION& s = system_definition();
    ASSERT_EQ(s.NUMBER_OF_COMPONENTS, 1);
    EXPECT_EQ(s.SPECIES_CLASS(static_cast<std::size_t>(species("FeO"))), 1);
    EXPECT_DOUBLE_EQ(coefficient("FeO", 1), 1.0);
    for (const char* name : {"Fe", "O2<g>", "Fe2O3"}) {
        EXPECT_EQ(s.SPECIES_CLASS(static_cast<std::size_t>(species(name))), 3) << name;
    }
    // One warning for each of the three species left out.
    EXPECT_EQ(count_of(screen, " WARNING: SPECIES IS NOT IN THE DEFINED SYSTEM"), 3);
}

TEST_F(SystemSearch, ASpeciesOutsideTheSystemKeepsItsClassInClassify) {
    // Module 2 searches without writing a file; Fe (species 1) is outside the FeO system.
    const std::vector<std::string> lines =
        run(2, "Define System 'FeO' Source OXIDES Save\nClassify Normal 1 Absent Substance(*) Normal Substance(2) !");
    const SYSTEM_DEFINITION& s = system_definition();
    EXPECT_TRUE(has(lines, message(308, 2))) << lines.size();
    // Neither the request by number nor the wildcard Absent may replace class 3.
    EXPECT_EQ(s.SPECIES_CLASS(static_cast<std::size_t>(species("Fe"))), 3);
    EXPECT_EQ(s.SPECIES_CLASS(static_cast<std::size_t>(species("O2<g>"))), 3);
    EXPECT_EQ(s.SPECIES_CLASS(static_cast<std::size_t>(species("FeO"))), 1);
}

TEST_F(SystemSearch, DependentComponentsAndTextsThatDoNotParseAreRefused) {
    // Fe + O already gives FeO, so the third component is dependent.
    EXPECT_EQ(search("Fe,O,FeO"), COMPONENTS_NOT_INDEPENDENT);
    // The empty entry between the two commas makes the text unreadable.
    EXPECT_EQ(search("Fe,,O"), SYSTEM_TEXT_NOT_PARSED);
    // In the Define command: the message, and no system.
    const std::vector<std::string> lines = run(3, "Define System 'Fe,O,FeO' Source OXIDES !\nReturn");
    EXPECT_TRUE(has(lines, message(7053))) << lines.size();
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 0);
}

TEST_F(SystemSearch, AliasesOfTheAliasFileExpandInTheSystemText) {
    ASSERT_EQ(search("Fe,HEMATITE"), 0);
    const std::vector<std::string> screen = lines_of(take(SCREEN));
    // The progress line shows the alias in brackets, while the stored system text and component
    // name hold the expanded formula.
    EXPECT_TRUE(has(screen, " SEARCHING FOR SYSTEM Fe,[HEMATITE],/-")) << screen.size();
    EXPECT_EQ(system_definition().COMPONENT_NAME(2), "Fe2O3");
    EXPECT_EQ(system_search().SYSTEM_TEXT.trimmed(), "Fe,Fe2O3");
    // FeO = (Fe + Fe2O3) / 3.
    EXPECT_NEAR(coefficient("FeO", 1), 1.0 / 3.0, 1e-12);
    // Check: a third of Fe plus a third of Fe2O3 holds 1/3 + 2/3 = 1 Fe and 3/3 = 1 O.
    EXPECT_NEAR(coefficient("FeO", 2), 1.0 / 3.0, 1e-12);
}

TEST_F(SystemSearch, AChangedAliasFileStopsTheSearch) {
    const std::string file = database_alias_file(oxides_);
    ASSERT_TRUE(fs::exists(file));
    // The added line is a well-formed alias, so it is the change to the file since the load that
    // stops the search, even though the system text uses no alias.
    spit(file, slurp(file) + "ALIAS Fe3O4 MAGNETITE\n");
    EXPECT_EQ(search("Fe,O"), ALIAS_FILE_FAULT);
}

TEST_F(SystemSearch, ComponentMassesFromAtomicMassesOrTheAliasElements) {
    alias_elements().COUNT = 1;
    alias_elements().SYMBOL(1) = "De";
    alias_elements().MASS(1) = 0.0020141;
    const std::string de[] = {"De"}, dO[] = {"De", "O "}, unknown[] = {"Qq"};
    const double two[] = {2.0}, d2o[] = {2.0, 1.0};
    EXPECT_NEAR(component_molar_mass(1, de, two), 0.0040282, 1e-12);
    // Two De from the alias elements plus one O from the atomic masses, so both sources serve one
    // formula.
    EXPECT_NEAR(component_molar_mass(2, dO, d2o), 0.0040282 + 0.015999, 2e-6);
    // An element found in neither source gives -1 instead of a partial sum.
    EXPECT_DOUBLE_EQ(component_molar_mass(1, unknown, two), -1.0);
}

}  // namespace
