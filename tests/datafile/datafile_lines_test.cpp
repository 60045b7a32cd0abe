// The line conventions of the system data file: what the write side makes
// and what the read side takes from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"
#include "frame/text_file_test_support.h"

using namespace kv;

namespace {

constexpr int UNIT = 41;

class FedUnit : public ::testing::Test {
protected:
    // The tests share one unit number, so input a test leaves unread must not reach the next one.
    void TearDown() override { unit_test_hooks_clear(); }
    void feed(std::string_view text) { unit_feed_input(UNIT, text); }
};

}  // namespace

TEST(DatafileLines, SpeciesGroupsCarryThreeCoefficientsPerLine) {
    struct Case { int columns; std::size_t lines; std::size_t last_count; };
    // The line count is the number of columns divided by three, rounded up: 7 coefficients fill
    // lines of 3, 3 and 1.
    const Case cases[] = {{3, 1, 3}, {4, 2, 1}, {7, 3, 1}, {6, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::vector<double> coefficients(static_cast<std::size_t>(c.columns), 1.0);
        const std::vector<std::string> lines = species_lines("AL2O3", coefficients);
        ASSERT_EQ(lines.size(), c.lines);
        // Two blanks, a quote, the name filled to 40 characters and a quote make 44; the
        // coefficients follow in fields of 20.
        EXPECT_EQ(lines[0].substr(0, 44), "  'AL2O3" + std::string(35, ' ') + "'");
        EXPECT_EQ(lines[0].substr(44, 20), "  1.000000000000D+00");
        // Continuation lines leave the name part blank, so their coefficients stand under those of
        // the first line.
        for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].substr(0, 44), std::string(44, ' '));
        EXPECT_EQ(lines.back().size(), 44 + 20 * c.last_count);
    }
}

TEST(DatafileLines, TinyCoefficientsAreWrittenAsZeroAndReadBack) {
    // The first and last values lie on either side of the limit below which a coefficient becomes
    // zero: 1.0e-15 is lost for good, 2.3e-14 survives the round trip.
    const std::vector<double> coefficients{1.0e-15, -2.5, 2.3e-14};
    const std::vector<std::string> lines = species_lines("CUO", coefficients);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(44), "  0.000000000000D+00 -2.500000000000D+00  2.300000000000D-14");
    FText<20> name;
    // The starting 9.0 differs from each expected value, so a variable the read did not set would
    // show.
    double a = 9.0, b = 9.0, c = 9.0;
    ASSERT_EQ(read_list(std::string_view(lines[0]), {name, a, b, c}).status, READ_OK);
    EXPECT_EQ(name, "CUO");
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, -2.5);
    EXPECT_EQ(c, 2.3e-14);
}

TEST(DatafileLines, ComponentLineHoldsTheNameAndTheMassInFixedColumns) {
    const std::string line = component_line("AL", 2.69815386e-2);
    // 41 columns for the name and 24 for the mass. The reader relies on these positions, so a
    // change here must be made on both sides.
    EXPECT_EQ(line.size(), 65u);
    EXPECT_EQ(line.substr(0, 41), "AL" + std::string(39, ' '));
    EXPECT_EQ(line.substr(41), "   2.69815386000000E-002");
}

TEST(DatafileLines, HeadAndHeaderValuesFollowTheLayout) {
    // The leading 8 is the number of lines that follow it in the head. Trailing blanks of a title
    // are dropped, and a component name ends at its first blank: "AL2O3 X" becomes AL2O3.
    const std::vector<std::string> head =
        head_lines({"> one  ", "> two", "> three"}, " DATAFILE = x.mpi", {"CU", "O", "AL2O3 X"}, 12, 345);
    const std::vector<std::string> want{" 8",
                                        "> one",
                                        "> two",
                                        "> three",
                                        FText<120>(" DATAFILE = x.mpi").str(),
                                        " SYSTEM = CU,O,AL2O3,",
                                        " NUMBER OF PHASES  =   12",
                                        " NUMBER OF SPECIES =  345",
                                        "  "};
    EXPECT_EQ(head, want);
    const std::vector<std::string> values = header_value_lines(12, 345, 3, 1);
    const std::vector<std::string> want_values{" 0000",           " 0",
                                               " 1.0E-6",         " 3",
                                               "   12 PHASES",    "  345 SPECIES",
                                               " 1 IS THE DEFAULT STAGE", "   3 COMPONENTS",
                                               "   1 EXTRA CONSTRAINTS"};
    EXPECT_EQ(values, want_values);
}

TEST(DatafileLines, ASecondSystemLineKeepsTheTitleCountTrue) {
    std::vector<std::string> names;
    // With the 10 characters of " SYSTEM = ", the names up to E39 fill 157 characters; "E40,"
    // would bring the line to 161, so it starts the second one.
    for (int k = 1; k <= 45; ++k) names.push_back("E" + std::to_string(k));
    const std::vector<std::string> system = system_lines(names);
    ASSERT_EQ(system.size(), 2u);
    EXPECT_TRUE(system[0].ends_with("E39,"));
    EXPECT_EQ(system[1], " E40,E41,E42,E43,E44,E45,");
    const std::vector<std::string> head = head_lines({"> a", "> b", "> c"}, "", names, 1, 1);
    // The extra system line raises the count from 8 to 9, and with the count line itself the head
    // has 10 lines. A fixed 8 would make the count disagree with the lines that follow.
    EXPECT_EQ(head[0], " 9");
    EXPECT_EQ(head.size(), 10u);
}

TEST(DatafileLines, CountsTooWideForTheirFieldWidenInsteadOfTurningToAsterisks) {
    EXPECT_EQ(header_value_lines(15000, 30000, 2, 0)[4], " 15000 PHASES");
    EXPECT_EQ(header_value_lines(15000, 30000, 2, 0)[5], " 30000 SPECIES");
    // A blank remains between the widened numbers, which is what lets the free-form read below
    // tell them apart.
    EXPECT_EQ(phase_counts_line(1234, 1, 1000), "   1234    1  1000");
    std::int32_t a = 0, b = 0, c = 0;
    // The view points into a temporary string that lasts to the end of this statement, so the read
    // has to finish within it.
    ASSERT_EQ(read_list(std::string_view(phase_counts_line(1234, 1, 1000)), {a, b, c}).status, READ_OK);
    EXPECT_EQ(a, 1234);
    EXPECT_EQ(c, 1000);
}

TEST(DatafileLines, PhaseHeaderLines) {
    EXPECT_EQ(phase_name_line("LIQUID", 2), "||LIQUID");
    EXPECT_EQ(phase_name_line("LIQUID", 0), "LIQUID");
    EXPECT_EQ(phase_counts_line(3, 4, 1), "     3    4    1");
    EXPECT_EQ(phase_value_line(19), "    19");
    struct Case { const char* label; const char* name; };
    // A leading "O#" or "O#+" is dropped, then the name ends at the first colon or star. A star in
    // first place belongs to the name, as in "*WEIRD".
    const Case cases[] = {{"LIQUID", "LIQUID"},        {"FCC_A1:Va", "FCC_A1"}, {"SPINEL*2:1", "SPINEL"},
                          {"*WEIRD:X", "*WEIRD"},       {"O#+BCC_B2:1:1", "BCC_B2"}, {"O#L12", "L12"},
                          {"GAS  ", "GAS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(phase_name_from_label(c.label), c.name);
    }
}

TEST(DatafileLines, ModelSpecificHeaderLines) {
    EXPECT_EQ(model15_form_line(7).value(), "            0 = FOR ASYMMETRIC FORM OF MODEL");
    EXPECT_EQ(model15_form_line(6).value(), "            1 = FOR SYMMETRIC FORM OF MODEL");
    // A model number with no form line gives an empty optional, so callers must test it before
    // taking the value.
    EXPECT_FALSE(model15_form_line(3).has_value());
    EXPECT_EQ(model15_unary_items_line(6), "            6 = NUMBER OF UNARY DATA ITEMS");
    EXPECT_EQ(gas_pressure_lines(), (std::vector<std::string>{"     0 = CONSTANT PRESSURE",
                                                               "     101325.0 = DEFAULT PRESSURE IN Pa"}));
    EXPECT_EQ(charged_gas_lines({}), std::vector<std::string>{"     0 = NO CHARGED SPECIES IN GAS PHASE"});
    // The count comes first, then a line with the species number and its charge.
    EXPECT_EQ(charged_gas_lines({{3, -1.0}}),
              (std::vector<std::string>{"     1 = NUMBER OF CHARGED SPECIES IN GAS PHASE", "     3  -1.000000"}));
    EXPECT_EQ(gas_debye_huckel_line(false), "    0 = DEBYE-HUCKEL TERMS OFF");
    EXPECT_EQ(aqueous_debye_huckel_line(0, false), "     0 = 1 FOR DEBYE-HUCKEL TERMS");
    EXPECT_EQ(aqueous_debye_huckel_line(1, false), "     1 = DEBYE-HUCKEL TERMS ON");
    // The switch value -1 is not written out: the line carries 0, with the OFF wording.
    EXPECT_EQ(aqueous_debye_huckel_line(-1, true), "     0 = DEBYE-HUCKEL TERMS OFF");
    EXPECT_EQ(water_line(55.508435), "  55.508435 = amount of water added");
    EXPECT_EQ(charge_line(-2.0), "  -2.000000");
    EXPECT_EQ(real_unaries_line(3), "     3 = NUMBER OF REAL UNARIES");
    EXPECT_EQ(valency_line("+", "2"), "     +    2");
}

TEST(DatafileLines, SublatticeLines) {
    // A label ending "::": two sublattices with empty texts.
    EXPECT_EQ(sublattice_lines({2, 1}, {"", ""}, {0.0, 0.0, 0.0}, false),
              (std::vector<std::string>{"   2", "   2", "   1.0", "   1", "   1.0", "   0"}));
    // Non-zero values turn the closing 0 into a 1, and the values follow it.
    EXPECT_EQ(sublattice_lines({1, 1}, {"2", "3"}, {2.0, -2.0}, false),
              (std::vector<std::string>{"   2", "   1", "   2", "   1", "   3", "   1", "    2.00000", "   -2.00000"}));
    // With the last argument true, the site texts and the 0 or 1 line are absent: the values come
    // straight after the counts.
    EXPECT_EQ(sublattice_lines({1, 2}, {}, {-1.0, 2.0}, true),
              (std::vector<std::string>{"   2", "   1", "   2", "    1.00000", "    2.00000"}));
}

TEST_F(FedUnit, FreeFormReadsTakeTheValuesAndSkipTheComment) {
    // Each read starts on a new line and drops what is left of the line it ends on, so "PHASES"
    // and "= two" never reach the next read. The empty line is passed over while looking for 3 and
    // 4.
    feed("   12 PHASES\n\n  3,4 = two\n 5\n 6\n");
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(read_free_form(UNIT, {a}), DATA_READ_OK);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(read_free_form(UNIT, {b, c}), DATA_READ_OK);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(read_free_form(UNIT, {a, d}), DATA_READ_OK);  // over two lines
    EXPECT_EQ(d, 6);
    EXPECT_EQ(read_free_form(UNIT, {a}), DATA_END_OF_FILE);
}

TEST_F(FedUnit, PhaseNamesReadUpToABlankCommaOrSlash) {
    // The rest of a line after the name is dropped too, so "A1" is not taken as the next phase
    // name.
    feed("||LIQUID\nFCC A1\nBCC,B2\nHCP/A3\n");
    for (const char* want : {"||LIQUID", "FCC", "BCC", "HCP"}) {
        FText<80> name;
        ASSERT_EQ(read_free_form(UNIT, {name}), DATA_READ_OK);
        EXPECT_EQ(name, want);
    }
}

TEST_F(FedUnit, ComponentLinesReadInFixedColumnsOrElseFreeForm) {
    feed(component_line("FE", 5.5845e-2) + "\nNI 0.0586934\n");
    FText<40> name;
    double mass = 0.0;
    ASSERT_EQ(read_component_line(UNIT, name, mass), DATA_READ_OK);
    EXPECT_EQ(name, "FE");
    EXPECT_DOUBLE_EQ(mass, 5.5845e-2);
    // A short line reads in fixed columns: the whole text is the name, the mass 0.
    ASSERT_EQ(read_component_line(UNIT, name, mass), DATA_READ_OK);
    EXPECT_EQ(name, "NI 0.0586934");
    EXPECT_EQ(mass, 0.0);
    // A line whose number columns do not read falls back to free form.
    unit_feed_input(UNIT, "CR" + std::string(50, ' ') + "x\n" + "CR 0.0519961" + std::string(40, ' ') + "x\n");
    // The x stands in column 53, inside the mass columns, so the fixed read fails. Free form then
    // meets x where the mass should be and the status is positive. The line is used up all the
    // same, and the next call reads the one after it.
    EXPECT_GT(read_component_line(UNIT, name, mass), 0);
    // Here too x is in column 53, but free form finds the name and 0.0519961 first and does not
    // get as far as the x.
    ASSERT_EQ(read_component_line(UNIT, name, mass), DATA_READ_OK);
    EXPECT_EQ(name, "CR");
    EXPECT_DOUBLE_EQ(mass, 0.0519961);
}

TEST_F(FedUnit, PhaseHeaderReadsTheBatchLineForModelOneOnly) {
    // CU_S has five lines: name, counts, batch 3, gradient type 1 and format 12. GAS has no batch
    // line, so its 1 and 19 are the gradient type and the format.
    feed("CU_S\n    1    1    1\n     3\n     1\n    12\nGAS\n    2    2    1\n     1\n    19\n");
    PhaseHeader h;
    int steps = 0;
    ASSERT_EQ(read_phase_header(UNIT, h, steps), DATA_READ_OK);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(h.batch, 3);
    EXPECT_EQ(h.data_format_type, 12);
    ASSERT_EQ(read_phase_header(UNIT, h, steps), DATA_READ_OK);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(h.name, "GAS");
    // The same header is used for both phases, so the 1 shows that the reader sets the batch
    // itself when there is no line for it; otherwise the 3 of CU_S would remain.
    EXPECT_EQ(h.batch, 1);
    EXPECT_EQ(h.gradient_type, 1);
    EXPECT_EQ(h.data_format_type, 19);
}
