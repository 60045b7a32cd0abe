// Loading a system data file: the head, the components, the species, the
// phase headers, the hand-over of each block to its model's reader, and
// the failure exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "datafile_test_support.h"
#include "datafile/ram.h"
#include "frame/file_units.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/system_totals.h"

using namespace kv;

namespace {

using test::constant_phase;

using test::fixture;

/// Two components, two pure phases of one species each.
std::string two_phases(const std::string& second_block = constant_phase("CUO_S", 2, -156000.0)) {
    // Each species row gives its amounts per component in component order, so CUO {1, 1} holds one
    // CU and one O. CU is given a mass of 0.0 so that the load has to look it up. The second block
    // is a parameter, which lets a test swap in a faulty or odd phase while the head still
    // announces two phases. Both default blocks are model 1 and carry the ordinals 1 and 2.
    return test::mpi_text({{"CU", 0.0}, {"O", 0.0159994}}, {{"CU", {1, 0}}, {"CUO", {1, 1}}}, 2,
                          constant_phase("CU_S", 1, -7000.0) + second_block);
}

// Adds one shared check for refused loads to the reader fixture, so that the tests below need only
// name the message they expect.
class SystemLoader : public test::ReaderTest {
protected:
    /// One error entry of code 130 with TEXT, and the record where it stopped, is the last one held.
    void expect_failure(const std::string& text) {
        // A refused load shows up in two state blocks, the command state's error code and the data
        // file state's failure flag, and both must read 1.
        EXPECT_EQ(command_state().ERROR_CODE, 1);
        EXPECT_EQ(datafile_state().GFAIL, 1);
        // The last entry is the one examined because a refusal can leave more than one: a more
        // specific message may come first, as with a column that has no species. The ASSERT leaves
        // only this helper, not the test that called it.
        const int n = error_store().ENTRY_COUNT;
        ASSERT_GE(n, 1);
        EXPECT_EQ(error_code(n), LOAD_FAILED_CODE);
        // The prefix compared is the message plus the three characters of " - ". For "Error on
        // read" that is 13 + 3 = 16 characters, so a longer message that merely begins the same
        // way does not pass.
        EXPECT_EQ(error_text(n).substr(0, text.size() + 3), text + " - ");
        EXPECT_NE(error_text(n).find(" after its record "), std::string::npos) << error_text(n);
    }
};

}  // namespace

TEST_F(SystemLoader, ThePurePhasesFixtureReadsBackThroughTheInitialState) {
    // The load must succeed before anything is read back, since the checks below would otherwise
    // describe whatever system was held before. The first error text is printed if it fails.
    ASSERT_EQ(load(fixture("pure_phases.mpi")), 0) << error_text(1);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(INIT_NO_OF_PHASES(), 4);
    EXPECT_EQ(INIT_NO_OF_SPECIES(), 4);
    EXPECT_EQ(INIT_NO_OF_COMPONENTS(), 2);
    EXPECT_EQ(INIT_COMPONENT_NAME(1), "CU");
    EXPECT_EQ(INIT_COMPONENT_NAME(2), "O");
    EXPECT_DOUBLE_EQ(COMPONENT_MOLAR_MASS(1), 63.546 / 1000.0);  // given as 0: from the element table
    EXPECT_DOUBLE_EQ(COMPONENT_MOLAR_MASS(2), 0.0159994);
    EXPECT_EQ(INIT_COMPONENT_CLASS(1), 1);
    // The file gives no amounts, so a component's moles stay undefined after a load instead of
    // becoming zero.
    EXPECT_EQ(UNDEFINED(INIT_COMPONENT_MOLES(1)), KV_TRUE);
    // The second phase keeps its leading bars in the phase name, while its unary entry is named
    // without them. The fourth phase has no header of its own and is therefore named after its
    // species, O2.
    const char* phases[] = {"CU_S", "||CU2O_S", "CUO_S", "O2"};
    const char* species[] = {"CU", "CU2O", "CUO", "O2"};
    for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(INIT_PHASE_NAME(j), phases[j - 1]);
        EXPECT_EQ(INIT_PHASE_CLASS(j), 1);
        EXPECT_EQ(NUM_SPECIES(j, 1), 1);
        EXPECT_EQ(SPECIES_NAME(j, 1), species[j - 1]);
        EXPECT_EQ(INIT_SPECIES_CLASS(j), 1);
        // With one species per phase and every phase in model 1, the first species, the model
        // ordinal and the phase number all coincide. Tests with several species per phase pull
        // them apart.
        EXPECT_EQ(system_definition().PHASE_FIRST_SPECIES(static_cast<std::size_t>(j)), j);
        EXPECT_EQ(system_definition().PHASE_MODEL_ORDINAL(static_cast<std::size_t>(j)), j);
    }
    EXPECT_EQ(INIT_PHASE_NO("||CU2O_S"), 2);
    const SYSTEM_DEFINITION& sd = system_definition();
    // STOICHIOMETRY is indexed by species and then by column, both from 1: species 2 (CU2O) has 2
    // of CU in column 1, and species 4 (O2) has 2 of O in column 2.
    EXPECT_EQ(sd.STOICHIOMETRY(2, 1), 2.0);
    EXPECT_EQ(sd.STOICHIOMETRY(4, 2), 2.0);
    EXPECT_EQ(sd.HEADER_TOLERANCE, 1.0e-6);
    EXPECT_EQ(sd.OPTIMISATION_ROUTINE_TYPE, 3);
    EXPECT_EQ(sd.STAGE_TYPE, 1);
    EXPECT_EQ(INIT_POINT_OPTION(), 1);
    EXPECT_EQ(SYSTEM_PRESSURE(), 101325.0);
    EXPECT_EQ(UNDEFINED(PH_ACTIVITY()), KV_TRUE);
    // The data format types stay as read; the reader lowered its own copy.
    EXPECT_EQ(sd.PHASE_DATA_FORMAT_TYPE(1), 12);
    // The batch member (phase 4) takes the previous phase's data format type.
    EXPECT_EQ(sd.PHASE_DATA_FORMAT_TYPE(4), 1);
    EXPECT_EQ(sd.PHASE_TYPE_CODE(4), 1);
}

TEST_F(SystemLoader, ThePurePhasesFixtureFillsTheModelOneSpaces) {
    ASSERT_EQ(load(fixture("pure_phases.mpi")), 0) << error_text(1);
    // The model-1 spaces are filled one phase after another, so the position of a value depends on
    // what every earlier phase stored. A change in one form's storage moves all the later indices
    // checked here.
    const MODEL01_DATA& m = model_data_store().MODEL01;
    // Phase 1, form 2 with database names: the count and four coefficients.
    EXPECT_EQ(m.I2(1), 4);
    // Form 2 stores its four coefficients in R1(1) to R1(4). Phase 2 puts nothing into R1, so
    // phase 3 starts at R1(5) and phase 4 ends at 4 + 4 + 4 = 12.
    EXPECT_EQ(m.R1(1), -7770.458);
    EXPECT_EQ(m.R1(4), -2.65684e-3);
    // Phase 2, form 0: the constant in the evaluated-values space after the
    // entry that phase 1 keeps there.
    EXPECT_EQ(m.R2(2), -170000.0);
    // Phases 3 and 4, form 1: four coefficients each, the last over two lines.
    EXPECT_EQ(m.R1(5), -156000.0);
    EXPECT_EQ(m.R1(12), 1.0e-7);
    // One row per phase, holding the running ends of the spaces. The third and fifth values go 4,
    // 4, 8, 12, in step with the coefficients in R1; the fourth goes 1, 2, 3, 4, in step with the
    // single R2 entry of each phase. Phase 2 therefore moves only the fourth value.
    const int ends[4][5] = {{0, 1, 4, 1, 4}, {0, 1, 4, 2, 4}, {0, 1, 8, 3, 8}, {0, 1, 12, 4, 12}};
    for (int q = 1; q <= 4; ++q)
        for (int e = 1; e <= 5; ++e) {
            // The trace number joins phase and entry: 34 means phase 3, entry 4.
            SCOPED_TRACE(10 * q + e);
            EXPECT_EQ(m.L1(static_cast<std::size_t>(e), static_cast<std::size_t>(q)), ends[q - 1][e - 1]);
        }
    // The ordinal read last is kept, and it is what the next model-1 block is checked against. The
    // member without a header counts too, which gives 4.
    EXPECT_EQ(m.LAST_NIFTK, 4);
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_COUNT, 4);
    EXPECT_EQ(u.UNARY_GROUP_COUNT, 4);
    EXPECT_EQ(u.UNARY_ENTRY_NAME(1), "CU<CU_S>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(2), "CU2O<CU2O_S>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(4), "O2<O2>");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(1), "SGTE");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(2), "UNKNOWN");
    const TAGGED_PARAMETER_STORE& t = tag_store();
    // Even without any tags each phase gets a first-tag index of 1 and a tag model, so neither is
    // left at a value from an earlier load.
    EXPECT_EQ(t.NUMBER_OF_TAGS, 0);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(t.TAG_FIRST(static_cast<std::size_t>(j)), 1);
        EXPECT_EQ(t.PHASE_TAG_MODEL(static_cast<std::size_t>(j)), 1);
    }
}

TEST_F(SystemLoader, TheWriteSideBuildsTheHeadTheLoaderReads) {
    // The head of the hand-written fixture is what the write side makes.
    const std::vector<std::string> file = test::lines_of(fixture("pure_phases.mpi"));
    // The title texts are taken from the fixture itself, so they cannot differ; what is compared
    // is the layout that the writer puts around them and the lines that it builds from numbers.
    std::vector<std::string> want = head_lines(
        {file[1], file[2], file[3]}, " DATAFILE = pure_phases.mpi -  CREATED 01-JAN-2024 12:00:00", {"CU", "O"}, 4, 4);
    for (const std::string& l : header_value_lines(4, 4, 2, 0)) want.push_back(l);
    want.push_back(component_line("CU", 0.0));
    want.push_back(component_line("O", 0.0159994));
    want.push_back(stoichiometry_format_line());
    for (const std::string& l : species_lines("CU", std::vector<double>{1.0, 0.0})) want.push_back(l);
    // The wanted lines are a leading part of the file that stops after the first species, so the
    // file may be longer but must not be shorter, or the loop would index past its end.
    ASSERT_GE(file.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(file[k], want[k]);
    }
    // The counts line is checked by itself because it lies beyond the part built above. Its
    // arguments are the number of species, the model number and the ordinal within that model.
    EXPECT_EQ(file[26], phase_counts_line(1, 1, 1));
}

TEST_F(SystemLoader, CountsLineOfZeroSpeciesStopsBeforeAnyReader) {
    // The counts line reads 0 species, model 1, ordinal 1. Only the first number is out of range,
    // so the refusal must come from that.
    const std::string text = test::mpi_text({{"CU", 0.063546}}, {{"CU", {1}}}, 1, "CU_S\n     0    1    1\n     1\n     1\n     0\n -1\n");
    EXPECT_EQ(load(text), 1);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_code(1), LOAD_FAILED_CODE);
    EXPECT_EQ(error_text(1).substr(0, 25), "Parameter out of range - ");
    // No unary group and no ordinal were recorded, which shows that the block was never handed to
    // the model-1 reader.
    EXPECT_EQ(unary_register().UNARY_GROUP_COUNT, 0);
    EXPECT_EQ(model_data_store().MODEL01.LAST_NIFTK, 0);
}

TEST_F(SystemLoader, MolarMassesFromTheComponentNames) {
    struct Case { const char* name; double want; };
    // A mass of 0 in the file asks for the mass to be worked out from the name. Case does not
    // matter, and a formula is summed: H2O gives (2 * 1.00794 + 15.9994) / 1000 = 0.01801528. A
    // name that gives no mass yields a negative mark, and the load still succeeds.
    const Case cases[] = {{"CU", 0.063546}, {"Cu", 0.063546}, {"H2O", (2 * 1.00794 + 15.9994) / 1000.0},
                          {"XQ", -2.0}, {"++", -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INIT_ERROR();
        ASSERT_EQ(load(test::mpi_text({{c.name, 0.0}}, {{"A", {1}}}, 1, constant_phase("A_S", 1, 1.0))), 0);
        EXPECT_NEAR(COMPONENT_MOLAR_MASS(1), c.want, 1e-15);
    }
}

TEST_F(SystemLoader, ANegativeToleranceBecomesTheDefaultAmountTolerance) {
    std::string text = two_phases();
    // The search text is seven characters long, including its leading space, and is replaced by a
    // shorter one. The fields are still found, so the value does not have to keep its width.
    text.replace(text.find(" 1.0E-6"), 7, " -1");
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(system_definition().HEADER_TOLERANCE, 1.5165750888103101E-6);
}

TEST_F(SystemLoader, FiftyColumnsLoadFiftyOneDoNot) {
    // The column limit is tested from both sides: 50 must load completely and 51 must be refused.
    for (int columns : {50, 51}) {
        SCOPED_TRACE(columns);
        INIT_ERROR();
        std::vector<std::pair<std::string, double>> components;
        std::vector<test::FileSpecies> species;
        std::string blocks;
        for (int c = 1; c <= columns; ++c) {
            components.emplace_back("E" + std::to_string(c), 0.001 * c);
            std::vector<double> row(static_cast<std::size_t>(columns), 0.0);
            // The rows form a unit matrix, so every column has a species. Otherwise the file would
            // be refused for an empty column and the column limit would not be what is tested.
            row[static_cast<std::size_t>(c - 1)] = 1.0;
            species.push_back({"S" + std::to_string(c), row});
            // The ordinals run on with the phases because every block is model 1, and a gap would
            // be refused by the reader.
            blocks += constant_phase("P" + std::to_string(c), c, -1.0 * c);
        }
        const int code = load(test::mpi_text(components, species, columns, blocks));
        if (columns == 50) {
            ASSERT_EQ(code, 0) << error_text(1);
            EXPECT_EQ(system_definition().NUMBER_OF_COLUMNS, 50);
            EXPECT_EQ(system_definition().STOICHIOMETRY(50, 50), 1.0);
            EXPECT_DOUBLE_EQ(COMPONENT_MOLAR_MASS(50), 0.05);
        } else {
            expect_failure("Parameter out of range");
        }
    }
}

TEST_F(SystemLoader, ExtraEqualitiesAreColumnsWithAnAmountOfZero) {
    const std::string text =
        test::mpi_text({{"A", 0.01}, {"B", 0.02}, {"C", 0.03}, {"X1", -1.0}, {"X2", -1.0}},
                       {{"S1", {1, 0, 0, 1, 0}}, {"S2", {0, 1, 0, 0, 1}}, {"S3", {0, 0, 1, 0, 0}}}, 1,
                       "P\n" + phase_counts_line(3, 1, 1) + "\n     1\n     5\n     0\n 1 2 3\n", 2);
    // The columns are the 3 components followed by the 2 extra equalities, 5 in all. The single
    // phase holds all three species, with one constant for each.
    ASSERT_EQ(load(text), 0) << error_text(1);
    const SYSTEM_DEFINITION& sd = system_definition();
    EXPECT_EQ(sd.NUMBER_OF_COMPONENTS, 3);
    EXPECT_EQ(sd.NUMBER_OF_EXTRA_EQUALITIES, 2);
    EXPECT_EQ(sd.NUMBER_OF_COLUMNS, 5);
    // COMPONENT_AMOUNT is indexed from 0 with brackets, so [4] is column 5, an extra equality with
    // a fixed amount of zero. [0] is a true component, whose amount stays undefined until someone
    // sets it. The lookups with parentheses count from 1.
    EXPECT_EQ(sd.COMPONENT_AMOUNT[4], 0.0);
    EXPECT_EQ(sd.COMPONENT_MOLAR_MASS(5), -1.0);
    EXPECT_EQ(sd.STOICHIOMETRY(2, 5), 1.0);
    EXPECT_EQ(UNDEFINED(sd.COMPONENT_AMOUNT[0]), KV_TRUE);
}

TEST_F(SystemLoader, FailuresKeepTheSystemLoadedBefore) {
    ASSERT_EQ(load(fixture("pure_phases.mpi")), 0);
    // This constant comes from the four-phase fixture. The refused files below hold other values
    // in that place, so a reader that writes into the live model data before the load is accepted
    // would be noticed.
    const double constant = model_data_store().MODEL01.R2(2);
    std::string cut = two_phases();
    // The text is cut just before the constant, so the header of the second phase is complete and
    // the end of the file is met within its block.
    cut.resize(cut.rfind("-156000"));
    std::string cut_header = two_phases();
    // The cut comes 6 characters after the start of the name, five for CUO_S and one for the line
    // end. The name is thus a whole record and the counts line is the first one absent.
    cut_header.resize(cut_header.rfind("CUO_S") + 6);
    std::string bad_count = two_phases();
    bad_count.replace(bad_count.find("    2 PHASES"), 12, "    x PHASES");
    struct Case { std::string text; const char* message; bool ends_early; };
    // The last case asks for ordinal 3 where 2 is due, so it is refused although the file is
    // complete. That is why it must not say that the file ends early.
    const Case cases[] = {
        {cut_header, "End of file reached", true},
        {cut, "Parameter out of range", true},  // inside the block: the reader's end-of-file message first
        {bad_count, "Error on read", false},
        // The block of four species ends with the file.
        {two_phases("CUO_S\n" + phase_counts_line(1, 4, 1) + "\n     1\n    18\n"), "Parameter out of range", true},
        {two_phases(constant_phase("CUO_S", 3, 1.0)), "Parameter out of range", false},
    };
    // The fixture is loaded only once, before the loop. Each refusal must leave it intact for the
    // next case as well, so damage done by one case also shows in those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        INIT_ERROR();
        EXPECT_EQ(load(c.text), 1);
        expect_failure(c.message);
        // The entry says where, and that the file ended there (a library caller sees only the entry).
        EXPECT_EQ(error_text(error_store().ENTRY_COUNT).find("ends early") != std::string::npos, c.ends_early)
            << error_text(error_store().ENTRY_COUNT);
        // Four phases, not two, show that the earlier system is still the one held. The checks
        // cover the definition, the model data and the unary register, since a load fills all
        // three.
        EXPECT_EQ(INIT_NO_OF_PHASES(), 4);
        EXPECT_EQ(INIT_PHASE_NAME(2), "||CU2O_S");
        EXPECT_DOUBLE_EQ(COMPONENT_MOLAR_MASS(1), 0.063546);
        EXPECT_EQ(model_data_store().MODEL01.R2(2), constant);
        EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(4), "O2<O2>");
    }
}

TEST_F(SystemLoader, ModelNumbersOutsideTheRangeAreReadAsModelOne) {
    for (int model : {0, 23, 99}) {
        SCOPED_TRACE(model);
        // The block carries ordinal 2 because it is counted as the second phase of model 1, after
        // CU_S.
        std::string block = "ODD\n" + phase_counts_line(1, model, 2) + "\n     1\n     0\n -99.5\n";
        ASSERT_EQ(load(two_phases(block)), 0) << error_text(1);
        // The number stays in the definition exactly as read; only the choice of reader and the
        // tag model fall back to 1.
        EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(2), model);
        EXPECT_EQ(model_data_store().MODEL01.R2(2), -99.5);
        EXPECT_EQ(tag_store().PHASE_TAG_MODEL(2), 1);
    }
}

TEST_F(SystemLoader, ModuleFixesTheNumberOfComponents) {
    const std::string three = test::mpi_text({{"A", 0.01}, {"B", 0.02}, {"C", 0.03}},
                                             {{"S", {1, 1, 1}}}, 1, constant_phase("S_S", 1, 0.0));
    // These modules all refuse a file of three components. The file itself is valid, as the last
    // load of this test shows, so the module number alone decides.
    for (int module : {9, 10, 12, 13, 15}) {
        SCOPED_TRACE(module);
        INIT_ERROR();
        command_state().MODULE_NUMBER = module;
        EXPECT_EQ(load(three), 1);
        expect_failure("Wrong number of components for module");
    }
    // The errors of the loop are not cleared here, so this also shows that the return value
    // belongs to the present load and not to entries already held.
    command_state().MODULE_NUMBER = TERNARY_SECTION_MODULE;
    EXPECT_EQ(load(three), 0);
}

TEST_F(SystemLoader, AColumnWithoutSpeciesIsRefusedWithItsNumber) {
    // An amount of 1.0e-13 is treated as zero, so column 2 has no species although its only entry
    // is not exactly 0. The specific message with the column number is recorded first, the general
    // refusal after it.
    EXPECT_EQ(load(test::mpi_text({{"A", 0.01}, {"B", 0.02}}, {{"S", {1, 1.0e-13}}}, 1, constant_phase("S_S", 1, 0.0))), 1);
    ASSERT_EQ(error_store().ENTRY_COUNT, 2);
    EXPECT_EQ(error_text(1), "No species for component   2");
    EXPECT_EQ(error_text(2).substr(0, 25), "Parameter out of range - ");
}

TEST_F(SystemLoader, CountsOutOfRange) {
    struct Case { const char* from; const char* to; const char* message; };
    // Each case changes one field of a file that otherwise loads. A count of zero has a message of
    // its own, while a count that is too large shares the general one.
    const Case cases[] = {{"    2 PHASES", "    0 PHASES", "Number of phases equals zero"},
                          {"    2 PHASES", "15001 PHASES", "Parameter out of range"},
                          {"    2 SPECIES", "    0 SPECIES", "Number of species equals zero"},
                          {"    2 SPECIES", "30001 SPECIES", "Parameter out of range"},
                          {" 1 IS THE DEFAULT STAGE", " 6 IS THE DEFAULT STAGE", "Parameter out of range"},
                          {"  0 IS THE FORMAT", "  5 IS THE FORMAT", "Parameter out of range"},
                          {" 8\n", " -1\n", "Parameter out of range"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        INIT_ERROR();
        std::string text = two_phases();
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        EXPECT_EQ(load(text), 1);
        expect_failure(c.message);
    }
}

TEST_F(SystemLoader, HeaderCountsWhoseSumWouldOverflowAreRefused) {
    // Each count must be checked before the two are added. 2147483647 + 5 does not fit a 32-bit
    // int, and -1 + 5 = 4 would look like a valid number of columns.
    for (const char* components : {"2147483647 COMPONENTS", "  -1 COMPONENTS"}) {
        SCOPED_TRACE(components);
        INIT_ERROR();
        std::string text = test::replaced(two_phases(), "   2 COMPONENTS", components);
        text = test::replaced(text, "   0 EXTRA CONSTRAINTS", "   5 EXTRA CONSTRAINTS");
        EXPECT_EQ(load(text), 1);
        expect_failure("Parameter out of range");
    }
}

TEST_F(SystemLoader, SpeciesOfAPhaseFollowThoseOfThePhasesBefore) {
    std::vector<test::FileSpecies> species;
    for (int s = 1; s <= 10; ++s) species.push_back({"S" + std::to_string(s), {1.0}});
    // Makes a model-1 block with n species and one constant line for each, so the number of lines
    // always agrees with the counts line.
    auto block = [](const char* name, int n, int ordinal) {
        std::string b = std::string(name) + "\n" + phase_counts_line(n, 1, ordinal) + "\n     1\n     5\n     0\n";
        for (int k = 0; k < n; ++k) b += " -1.0\n";
        return b;
    };
    ASSERT_EQ(load(test::mpi_text({{"A", 0.01}}, species, 2, block("SIX", 6, 1) + block("FOUR", 4, 2))), 0)
        << error_text(1);
    // SIX takes species 1 to 6, so FOUR begins at 7 and its first unary entry is S7<FOUR>.
    EXPECT_EQ(system_definition().PHASE_FIRST_SPECIES(2), 7);
    EXPECT_EQ(NUM_SPECIES(2, 1), 4);
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(7), "S7<FOUR>");
    // Species counts that do not add up to the species list are refused.
    species.pop_back();
    // The two phases need 6 + 4 = 10 species. The list now has 9, and further down 11; one too few
    // and one too many are both refused.
    EXPECT_EQ(load(test::mpi_text({{"A", 0.01}}, species, 2, block("SIX", 6, 1) + block("FOUR", 4, 2))), 1);
    species.push_back({"S10", {1.0}});
    species.push_back({"S11", {1.0}});
    EXPECT_EQ(load(test::mpi_text({{"A", 0.01}}, species, 2, block("SIX", 6, 1) + block("FOUR", 4, 2))), 1);
}

TEST_F(SystemLoader, ABatchCountConsumesTheNextPhasesWithoutHeaders) {
    std::vector<test::FileSpecies> species{{"A", {1}}, {"B", {1}}, {"C", {1}}, {"D", {1}}};
    // The 3 after the counts line is the batch count: this header serves phases 1 to 3, each with
    // its own source name and constant. D_S must then carry ordinal 4, because the batch has used
    // up 1 to 3.
    const std::string blocks = "A_S\n" + phase_counts_line(1, 1, 1) + "\n     3\n     1\n    10\n 'S1'\n 1.5\n 'S2'\n 2.5\n"
                               " 'S3'\n 3.5\n" + constant_phase("D_S", 4, 4.5);
    ASSERT_EQ(load(test::mpi_text({{"X", 0.01}}, species, 4, blocks)), 0) << error_text(1);
    const SYSTEM_DEFINITION& sd = system_definition();
    // Phases 2 and 3 have no header line to name them, so they take the names of their species, B
    // and C, along with the data format type of the phase before.
    EXPECT_EQ(INIT_PHASE_NAME(2), "B");
    EXPECT_EQ(INIT_PHASE_NAME(3), "C");
    EXPECT_EQ(sd.PHASE_MODEL_ORDINAL(3), 3);
    EXPECT_EQ(sd.PHASE_DATA_FORMAT_TYPE(3), 10);
    EXPECT_EQ(sd.PHASE_FIRST_SPECIES(3), 3);
    EXPECT_EQ(INIT_PHASE_NAME(4), "D_S");
    EXPECT_EQ(model_data_store().MODEL01.R2(3), 3.5);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(2), "S2");
}

TEST_F(SystemLoader, EveryFileStartsTheOrdinalsOfEachModelAgain) {
    ASSERT_EQ(load(fixture("pure_phases.mpi")), 0);
    // A file whose first model-1 phase carries ordinal 5 does not continue the
    // previous file's sequence (1 to 4).
    std::string text = test::mpi_text({{"CU", 0.0}}, {{"CU", {1}}}, 1, constant_phase("CU_S", 5, -1.0));
    EXPECT_EQ(load(text), 1);
    expect_failure("Parameter out of range");
    ASSERT_EQ(load(two_phases()), 0);
    EXPECT_EQ(model_data_store().MODEL01.LAST_NIFTK, 2);
}

TEST_F(SystemLoader, EveryLoadResetsTheDatasetTables) {
    ASSERT_EQ(load(fixture("pure_phases.mpi")), 0);
    // Entry 9999 lies far beyond the entries that either file uses, so a reset that covered only
    // the entries in use would leave these two values behind.
    unary_register().UNARY_ENTRY_TMIN(9999) = 300.0;
    unary_register().UNARY_ENTRY_SOURCE(9999) = "OLD";
    ASSERT_EQ(load(two_phases()), 0);
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(1), "UNKNOWN");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(9999), "UNKNOWN");
    EXPECT_EQ(UNDEFINED(u.UNARY_ENTRY_TMIN(9999)), KV_TRUE);
    EXPECT_EQ(UNDEFINED(u.UNARY_ENTRY_TMAX(1)), KV_TRUE);
    EXPECT_EQ(u.UNARY_ENTRY_COUNT, 2);
    // The fixture had four groups and this file has two, so group 3 would still show its old size
    // if it were not cleared.
    EXPECT_EQ(u.UNARY_GROUP_SIZE(3), 0);
}

TEST_F(SystemLoader, WithScreenOutputOffNothingIsWrittenAndErrorsAreStillRecorded) {
    shared_units().RESULTS_UNIT = test::LISTING_UNIT;
    unit_capture_begin(test::LISTING_UNIT);
    unit_capture_begin(command_state().SCREEN_UNIT);
    // Print level 2 would normally echo the file, so the empty captures below show that the screen
    // setting overrides it.
    std::string text = fixture("pure_phases.mpi");
    text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");  // print level 2 is forced to 0
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(system_definition().DEFAULT_PRINT_LEVEL, 0);
    EXPECT_EQ(system_definition().DEFAULT_MESSAGE_COMPANION, -2);
    EXPECT_EQ(load(two_phases(constant_phase("X", 9, 0.0))), 1);
    EXPECT_EQ(unit_capture_end(test::LISTING_UNIT), "");
    EXPECT_EQ(unit_capture_end(command_state().SCREEN_UNIT), "");
    // The only entry comes from the second load, whose ordinal 9 does not follow 1. Silence on
    // both units does not suppress the record of the error.
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
}

TEST_F(SystemLoader, InteractiveLoadEchoesTheTitleAndReportsAFailure) {
    interactive();
    const std::string text = two_phases(constant_phase("X", 9, 0.0));
    EXPECT_EQ(load(text), 1);
    // The record read last: the third value line after the counts line of X,
    // which the reader reads before it checks the ordinal.
    const std::vector<std::string> file = test::lines_of(text);
    // The search gives an index from 0, and adding 1 makes it the record number of the name line
    // X. The counts line is record x + 1 and its three value lines are x + 2 to x + 4, so x + 4 is
    // the last record read.
    const std::size_t x = static_cast<std::size_t>(std::find(file.begin(), file.end(), "X") - file.begin()) + 1;
    const std::string where =
        " The system data file is refused after its record " + std::to_string(x + 4) + ": Parameter out of range";
    const std::vector<std::string> got = test::lines_of(listing());
    const std::vector<std::string> shown = test::lines_of(screen());
    ASSERT_GE(got.size(), 4u);
    EXPECT_TRUE(got[0].starts_with(" Date and time of run "));
    const auto title = std::find(got.begin(), got.end(), " $(Number of lines of title)   8");
    ASSERT_NE(title, got.end());
    // The title line is echoed in a field of fixed width, so the expected text is padded to 122
    // characters before it is compared.
    EXPECT_EQ(title[1], FText<122>(" * DATAFILE = test.mpi").str());
    EXPECT_EQ(std::count(got.begin(), got.end(), "> test"), 3);  // the history of the file
    // The listing must end with the reader's own message, then the general error block, then the
    // place of the refusal. The screen gets only the first and the last of these as its final two
    // lines.
    const std::vector<std::string> tail(got.end() - 5, got.end());
    EXPECT_EQ(tail, (std::vector<std::string>{" FAIL IN RDF1, NIFTK SHOULD INCREASE BY 1", "",
                                              " ***Error*** Vuvuzodedi data file -", " Parameter out of range",
                                              where}));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_TRUE(shown[0].starts_with(" Date and time of run "));
    EXPECT_EQ(shown[shown.size() - 2], " FAIL IN RDF1, NIFTK SHOULD INCREASE BY 1");
    EXPECT_EQ(shown.back(), where);
}

TEST_F(SystemLoader, EchoAtPrintLevelTwo) {
    std::string text = two_phases();
    text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");
    interactive();
    ASSERT_EQ(load(text), 0);
    const std::string got = listing();
    screen();
    // Each text includes the line end before it and its first column, so the leading character and
    // the spacing of the fields are checked along with the words.
    for (const char* line : {"\n $(Default print level)    2\n", "\n0$(Tolerance)  1.000000E-06\n",
                             "\n0$(Optimization routine type)  3\n", "\n0$(Number of phases)    2\n",
                             "\n $(Stage type number)   1\n+$                          (Stage 1 only required)\n",
                             "\n $(Component name )CU                  \n", "\n0$(Abundance equations, format =) 0\n",
                             "\n $'CUO                 '  1.0000000E+00  1.0000000E+00\n", "\n0$(PHASE NAME )CUO_S               \n",
                             "\n $(Number of species)   1( Function type)   1 (Number of type so far)   2\n",
                             "\n $(Gradient type)   1\n", "\n0-CUO<CUO_S>\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(got.find(line), std::string::npos);
    }
}

TEST_F(SystemLoader, StoichiometryFormatsWithExtraValues) {
    std::string text = two_phases();
    // The format becomes 30, and the new line after it gives the number of restart points, 2.
    text.replace(text.find("  0 IS THE FORMAT"), 3, " 30\n 2");
    // The first zero of this form is the O coefficient of CU. It is followed by the species' extra
    // value, 0.75, and then by one value for each restart point, 11 and 12.
    text.replace(text.find("0.000000000000D+00"), 18, "0.0 0.75 11 12");
    // The offset of 38 skips two numbers of 18 characters and the 2 between them, so the new
    // values land after CUO's second coefficient. Starting the search at the quoted name keeps it
    // off CU's line.
    text.replace(text.find("1.000000000000D+00", text.find("'CUO")) + 38, 0, " 0.5 21 22");
    ASSERT_EQ(load(text), 0) << error_text(1);
    const SYSTEM_DEFINITION& sd = system_definition();
    EXPECT_EQ(sd.SPECIES_EXTRA_VALUES_GIVEN, KV_TRUE);
    EXPECT_EQ(sd.SPECIES_EXTRA_VALUE(1), 0.75);
    EXPECT_EQ(sd.SPECIES_EXTRA_VALUE(2), 0.5);
    EXPECT_EQ(sd.RESTART_POINT_COUNT, 2);
    // The first index is the species and the second the restart point: (1, 2) is the 12 on CU's
    // line, and (2, 1) is the 21 on CUO's.
    EXPECT_EQ(sd.RESTART_POINT(1, 2), 12.0);
    EXPECT_EQ(sd.RESTART_POINT(2, 1), 21.0);
}

TEST_F(SystemLoader, AReadResetsTheBoundarySetsAndTheCountsOfOtherSubsystems) {
    // The counter is static so that the lambda can use it without a capture.
    static int resets = 0;
    add_load_reset([] { ++resets; });
    boundary_set_store().STORE_BOUNDARY_COMPOSITIONS = KV_TRUE;
    ASSERT_EQ(load(two_phases()), 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(boundary_set_store().STORE_BOUNDARY_COMPOSITIONS, KV_FALSE);
    // The registered function is removed so that loads in later tests do not call it.
    clear_load_resets();
}

namespace {

// The species' temperature limits that the load keeps for the graph files.
class SubstanceLimits : public test::ReaderTest {
protected:
    static double low(int s) { return system_definition().SPECIES_T_LOW(static_cast<std::size_t>(s)); }
    static double high(int s) { return system_definition().SPECIES_T_HIGH(static_cast<std::size_t>(s)); }
    static std::string minimiser_fixture(const std::string& name) {
        // KV_TEST_DATA is tests/datafile/data; the calculation fixtures live beside it.
        std::string data = KV_TEST_DATA;
        // Cutting at the last "/datafile/" leaves the tests directory, from which the fixtures of
        // the neighbouring directory can be reached.
        data = data.substr(0, data.rfind("/datafile/"));
        return test::read_file(data + "/minimiser/data/" + name);
    }
};

// The unary ranges of the Pb-Sn file (three ranges for liquid Pb from
// 298.15 K) echo their counts, limits and coefficients at print level 2,
// the numbers in their fields; at print level 0 none of these lines is made.
TEST_F(SubstanceLimits, UnaryRangesEchoAtPrintLevelTwoOnly) {
    std::string text = minimiser_fixture("pbsn.mpi");
    const std::size_t level = text.find("\n 0\n 1.0E-6\n");
    ASSERT_NE(level, std::string::npos);
    // Loads a copy of the file with one digit changed and returns the listing. The match starts at
    // a line end, followed by a space, so the digit is at level + 2. The load is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto echo_of = [&](char print_level) {
        std::string t = text;
        t[level + 2] = print_level;
        interactive();
        EXPECT_EQ(load(t), 0) << error_text(1);
        const std::string got = listing();
        screen();
        return got;
    };
    const std::string echoed = echo_of('2');
    for (const char* line : {"\n $(Number of temperature ranges )   3\n", "\n &(    Temperature    = )   298.150\n",
                             "\n .   298.150     0.000    3\n", "\n !(Number of coefficients )   7\n",
                             "\n :(    Temperature    = )   600.650\n"})
        EXPECT_NE(echoed.find(line), std::string::npos) << line;
    const std::string quiet = echo_of('0');
    for (const char* line : {"Number of temperature ranges", "(    Temperature    = )", "Number of coefficients"})
        EXPECT_EQ(quiet.find(line), std::string::npos) << line;
}

// One ideal phase (model 4) of A and B, each entry 200 to 6000 K: each
// species its own entry's limits; an undefined limit of A reads 298.15.
TEST_F(SubstanceLimits, APhaseOfOneEntryPerSpeciesGivesEachItsOwn) {
    const std::string text = minimiser_fixture("ideal_ab.mpi");
    ASSERT_EQ(load(text), 0) << error_text(1);
    EXPECT_EQ(low(1), 200.0);
    EXPECT_EQ(high(1), 6000.0);
    EXPECT_EQ(low(2), 200.0);
    EXPECT_EQ(high(2), 6000.0);

    // Only the lower limit of A is replaced by the undefined value. A's upper limit and both
    // limits of B must stay as they were, so the default applies to each limit separately.
    ASSERT_EQ(load(test::replaced(text, "T RANGES FOR  A\n   200.000", "T RANGES FOR  A\n  -1234567.0")), 0)
        << error_text(1);
    EXPECT_EQ(low(1), 298.15);
    EXPECT_EQ(high(1), 6000.0);
    EXPECT_EQ(low(2), 200.0);
}

// A fixed-sublattice phase (model 5) of four end members, ranges 298.15 to
// 3000, 300 to 2000 and twice 298.15 to 6000 K: every species of the phase
// gets the common range 300 to 2000 K; the second phase keeps its own.
TEST_F(SubstanceLimits, AnyOtherPhaseGivesEverySpeciesTheCommonRange) {
    std::string text = fixture("fixed_sublattice.mpi");
    // The first replacement lowers one end member's upper limit to 3000, the second gives FE:FE
    // the range 300 to 2000. The common range takes the highest lower limit, 300, and the lowest
    // upper limit, 2000, so here FE:FE sets both ends.
    text = test::replaced(text, "6.000000000E+00\n  6000.000", "6.000000000E+00\n  3000.000");
    text = test::replaced(text, "|FE:FE\n   298.150\n   1\n -2.00000000000E+04\n  6000.000",
                          "|FE:FE\n   300.000\n   1\n -2.00000000000E+04\n  2000.000");
    ASSERT_EQ(load(text), 0) << error_text(1);
    const SYSTEM_DEFINITION& sd = system_definition();
    // The rule depends on the model of the phase, so the test stops here if the first phase is not
    // the fixed-sublattice model it is meant to cover.
    ASSERT_EQ(sd.PHASE_MODEL_NUMBER(1), 5);
    for (int s = 1; s <= sd.PHASE_SPECIES_COUNT(1); ++s) {
        EXPECT_EQ(low(s), 300.0) << s;
        EXPECT_EQ(high(s), 2000.0) << s;
    }
    // Begins at the first species of phase 2 and runs to the end of the species list, which shows
    // that the narrowed range does not spread beyond phase 1.
    for (int s = sd.PHASE_FIRST_SPECIES(2); s <= sd.NUMBER_OF_SPECIES; ++s) {
        EXPECT_EQ(low(s), 298.15) << s;
        EXPECT_EQ(high(s), 6000.0) << s;
    }
}

}  // namespace

