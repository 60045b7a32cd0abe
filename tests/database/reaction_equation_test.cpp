// Reading, checking and balancing of substance and reaction texts (EQTION
// and its parts). Balanced coefficients are checked against hand-balanced
// reactions and against the conservation of every element and the charge.
#include "database/reaction_equation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/load_settings.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

// Fixture around the global equation state. read() puts the text and settings into that state,
// runs EQTION and returns the screen lines; the tests then look at the error code, the flags and
// the parsed equation it left behind.
class ReactionEquation : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        reset_command_state();
        reset_equation_state();
        reset_load_settings();
        reaction_equation() = REACTION_EQUATION{};
        load_menu_file(1, std::string(KV_BIN_DIR) + "/");
        load_menu_file(13, std::string(KV_BIN_DIR) + "/");
        command_state().ERROR_CODE = 0;
        // Started after the menu files are loaded, so that nothing they print is captured.
        unit_capture_begin(SCREEN);
    }
    void TearDown() override { unit_test_hooks_clear(); }

    /// EQTION on TEXT with the balancing OPTION and SPECIES; the screen lines.
    std::vector<std::string> read(std::string_view text, int option = 3, int species = 1) {
        reaction_equation().BALANCE_OPTION = option;
        reaction_equation().AUTO_BALANCE_SPECIES = species;
        reaction_equation().EQUATION_TEXT = text;
        // Clears the code of an earlier call, so that the code found afterwards belongs to this
        // text.
        command_state().ERROR_CODE = 0;
        // Ending and restarting the capture throws away earlier output; the lines returned are
        // those of this EQTION call alone.
        unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        EQTION();
        return test::lines_of(unit_capture_end(SCREEN));
    }

    // Gets the expected wording from the program's own message routine, which works from
    // ERROR_CODE. The code is therefore swapped in and put back, because tests still compare it
    // afterwards. MESSAGE_LINE is overwritten.
    static std::string message(int code) {
        const std::int32_t kept = command_state().ERROR_CODE;
        command_state().ERROR_CODE = code;
        SGUEMS();
        command_state().ERROR_CODE = kept;
        return " " + command_state().MESSAGE_LINE.trimmed_str();
    }

    /// The largest imbalance, over the elements (the charge "Zy" among
    /// them), of the equation last parsed: sum of coefficient x amount.
    static double largest_imbalance() {
        const EQUATION_STATE& eq = equation_state();
        double worst = 0.0;
        for (int i = 1; i <= eq.ELEMENT_COUNT; ++i) {
            double sum = 0.0;
            // Coefficients of the left side are negative, so a balanced element sums to zero. For
            // H2 + 1/2 O2 = H2O, hydrogen gives -1 x 2 + 1 x 2 = 0 and oxygen -0.5 x 2 + 1 x 1 =
            // 0.
            for (int j = 1; j <= eq.TERM_COUNT; ++j) sum += eq.COEFFICIENT(j) * eq.STOICHIOMETRY(i, 1, j);
            worst = std::max(worst, std::fabs(sum));
        }
        return worst;
    }
};

TEST_F(ReactionEquation, BalancesAsTheOptionAsks) {
    struct Case {
        const char* text;
        int option, species;
        const char* balanced;
    };
    // Option 1 gives whole numbers, 2 decimals and 3 fractions. Under 2 and 3 the chosen substance
    // keeps its coefficient: with Fe held at 1, 3 Fe + 2 O2 = Fe3O4 becomes Fe + 2/3 O2 = 1/3
    // Fe3O4. Under option 1, choosing substance 3 also turns the equation round. An empty result
    // marks a text that is balanced already.
    const Case cases[] = {
        {"H2 + O2 = H2O", 3, 1, "  H2 + 1/2 O2 = H2O"},
        {"Fe + O2 = Fe3O4", 3, 1, "  Fe + 2/3 O2 = 1/3 Fe3O4"},
        {"H2 + O2 = H2O", 1, 1, "  2 H2 + O2 = 2 H2O"},
        {"Fe + H/+ = Fe/+2 + H2", 1, 1, "  Fe + 2 H/+ = Fe/+2 + H2"},
        {"H2 + O2 = H2O", 1, 3, "  2 H2O = 2 H2 + O2"},
        {"H2 + O2 = H2O", 2, 3, "  H2 + 0.5 O2 = H2O"},
        {"H2 + O2 = H2O", 3, 3, "  H2 + 1/2 O2 = H2O"},
        {"2H2 + O2 = H2O", 3, 1, "  2 H2 + O2 = 2 H2O"},  // substance 1 keeps its 2
        {"Cu + O2<G> = CuO<C,TENORITE>", 2, 1, "  Cu + 0.5 O2<G> = CuO<C,TENORITE>"},
        {"CaCO3 = CaO + CO2", 3, 1, ""},
        {"Al + Cl2 = AlCl3", 1, 1, "  2 Al + 3 Cl2 = 2 AlCl3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " option " + std::to_string(c.option));
        const std::vector<std::string> lines = read(c.text, c.option, c.species);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_TRUE(is_true(equation_state().VALID));
        EXPECT_FALSE(is_true(reaction_equation().BALANCE_FAILED));
        if (std::string(c.balanced).empty()) {
            EXPECT_TRUE(lines.empty());  // balanced as typed
            EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), c.text);
        } else {
            EXPECT_EQ(lines, (std::vector<std::string>{" THE BALANCED EQUATION IS", c.balanced}));
            // The stored text has one leading blank where the screen line has two, hence
            // substr(1).
            EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), std::string(c.balanced).substr(1));
        }
        // The parse is that of the balanced text, and it conserves every element and the charge.
        EXPECT_LT(largest_imbalance(), 0.0011);
    }
}

TEST_F(ReactionEquation, BalancedTextsAreLeftAsTyped) {
    // The last two texts are single substances without an equals sign; they too must pass as valid
    // and unchanged.
    for (const char* text : {"2H2 + O2 = 2H2O", "Fe + 2H/+ = Fe/+2 + H2", "FeO", "Cu,Ni:Va"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(read(text).empty());
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_TRUE(is_true(equation_state().VALID));
        EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), text);
    }
    // The charge counts as the element Zy: both sides of the second text hold -2.
    read("Fe + 2H/+ = Fe/+2 + H2");
    EXPECT_EQ(equation_state().ELEMENT_LIST.trimmed(), "FeHZy");
    // Element 3 is Zy and term 2 is H/+. A positive charge counts as a negative amount, so 2 H/+
    // gives 2 x -1, the same as the -2 of one Fe/+2.
    EXPECT_DOUBLE_EQ(equation_state().STOICHIOMETRY(3, 1, 2), -1.0);
}

TEST_F(ReactionEquation, ReactionsThatCannotBeBalanced) {
    // Four substances over the two elements Fe and O exceed the limit of components + 1 = 3. The
    // equation becomes invalid, but no error code is set.
    std::vector<std::string> lines = read("Fe + O2 + FeO = Fe3O4");
    EXPECT_EQ(lines, (std::vector<std::string>{" NO UNIQUE EQUATION EXISTS",
                                               " THERE SHOULD BE NO MORE SPECIES THAN COMPONENTS + 1"}));
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_EQ(command_state().ERROR_CODE, 0);

    lines = read("Fe = FeO");  // oxygen in one substance only
    EXPECT_EQ(lines, std::vector<std::string>{" EQUATION CANNOT BE BALANCED"});
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_TRUE(is_true(reaction_equation().BALANCE_FAILED));
    EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), "Fe = FeO");

    // Option 0 checks without balancing. Oxygen gives -1 x 2 + 1 x 1 = -1, the figure in the
    // message, and this path does set an error code.
    lines = read("H2 + O2 = H2O", 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ELEMENT O IS UNBALANCED BY -1.0");
    EXPECT_EQ(trim_right(lines[1]), message(EQUATION_NOT_BALANCED));
    EXPECT_EQ(command_state().ERROR_CODE, EQUATION_NOT_BALANCED);
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_TRUE(is_true(reaction_equation().BALANCE_FAILED));
}

TEST_F(ReactionEquation, AChosenSubstanceOutsideTheEquationIsTheFirst) {
    // The equation has three substances, so 7 names none of them. The notice is followed by the
    // same result as for substance 1.
    const std::vector<std::string> lines = read("H2 + O2 = H2O", 3, 7);
    EXPECT_EQ(lines, (std::vector<std::string>{" CHOSEN AUTO-BALANCE SPECIES IS NOT IN THE EQUATION",
                                               " THE BALANCED EQUATION IS", "  H2 + 1/2 O2 = H2O"}));
}

TEST_F(ReactionEquation, NoWholeMultiplierUpTo100FallsBackToTheFirstSolution) {
    // Hydrogen balances only for a multiplier of 101.
    const std::vector<std::string> lines = read("H + O = H101O", 1, 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " INTEGER SOLUTION HAS NOT BEEN FOUND");
    EXPECT_EQ(lines[1], " THE BALANCED EQUATION IS");
    EXPECT_TRUE(is_true(equation_state().VALID));
    EXPECT_LT(largest_imbalance(), 0.0011);
    EXPECT_DOUBLE_EQ(equation_state().COEFFICIENT(1), -1.0);  // substance 1 keeps its side and coefficient
}

TEST_F(ReactionEquation, FaultsOfTheTextKeepTheParsersCode) {
    struct Case {
        const char* text;
        int code;
    };
    // The code named here is the parser's finding; for the unclosed bracket the final code
    // differs, which the loop allows for. The last case shows that a coefficient of 1000 is
    // refused even though both sides agree.
    const Case cases[] = {{"Fe2(O3", UNBALANCED_EQUATION_TEXT}, {"Fe ++ O", BAD_EQUATION_TEXT},
                          {"", BAD_EQUATION_TEXT},           {"1000Fe = 1000Fe", FORMULA_NUMBER_INVALID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> lines = read(c.text);
        // An unclosed bracket shows the message of 3008 and ends with 3010.
        EXPECT_EQ(command_state().ERROR_CODE, c.code == UNBALANCED_EQUATION_TEXT ? BAD_EQUATION_TEXT : c.code);
        EXPECT_FALSE(is_true(equation_state().VALID));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(trim_right(lines.back()), message(command_state().ERROR_CODE));
        // Only the unclosed bracket shows two different messages: its own first, then that of the
        // final code.
        if (c.code == UNBALANCED_EQUATION_TEXT) {
            EXPECT_EQ(trim_right(lines.front()), message(UNBALANCED_EQUATION_TEXT));
        }
    }
}

TEST_F(ReactionEquation, ALabelBeyondItsWidthMakesTheTextUnusable) {
    // Eleven sublattices add their sites ":1" to the label: 99 + 22 characters.
    const std::string text = "A:B:C:D:E:F:G:H:I:J:K<G," + std::string(95, 'Q') + ">";
    ASSERT_EQ(text.size(), 120u);
    const std::vector<std::string> lines = read(text);
    EXPECT_EQ(lines.front(), "LABEL LENGTH EXCEEDS PRESET LIMIT");
    EXPECT_EQ(command_state().ERROR_CODE, BAD_EQUATION_TEXT);
    EXPECT_FALSE(is_true(equation_state().VALID));
}

TEST_F(ReactionEquation, ABalancedTextBeyond120CharactersIsRefusedWhole) {
    const std::string label = "<G," + std::string(31, 'A') + ">";  // 35 characters
    // Three labels of 35 characters and 13 others make 118. Balancing puts "1/2 " before O2, which
    // alone brings the text to 122 and past the limit.
    const std::string text = "H2" + label + " + O2" + label + " = H2O" + label;
    ASSERT_EQ(text.size(), 118u);
    const std::vector<std::string> lines = read(text, 3, 1);
    EXPECT_EQ(command_state().ERROR_CODE, BAD_EQUATION_TEXT);
    EXPECT_FALSE(is_true(equation_state().VALID));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(trim_right(lines[0]), message(BAD_EQUATION_TEXT));
    EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), text);  // never a shortened reaction
}

TEST_F(ReactionEquation, WrittenCoefficientsOmissionsAndFractions) {
    reaction_equation().BALANCE_OPTION = BALANCE_FRACTIONS;
    set_equation_text("H2 + O2 + Ar = H2O + Fe/+2");
    // CHEKEQ and PROCES build the terms from the text; the coefficients are then overwritten by
    // hand, so that EQUATN alone is tested, with values chosen for its limits.
    CHEKEQ();
    PROCES();
    EQUATION_STATE& eq = equation_state();
    eq.COEFFICIENT(1) = -1.0 / 98.0;  // only the denominator 98 fits
    eq.COEFFICIENT(2) = -2.0005;      // not whole, and no fraction up to 98 fits
    eq.COEFFICIENT(3) = 1e-11;        // left out
    eq.COEFFICIENT(4) = 1.00005;      // within 1e-4 of 1: no number
    eq.COEFFICIENT(5) = 3.0;
    // Discards what the two calls above printed, so that the lines compared are those of EQUATN.
    unit_capture_end(SCREEN);
    unit_capture_begin(SCREEN);
    EQUATN();
    EXPECT_EQ(test::lines_of(unit_capture_end(SCREEN)),
              std::vector<std::string>{" EQUATION HAS BEEN BALANCED BY OMISSION OF Ar"});
    EXPECT_EQ(reaction_equation().EQUATION_TEXT.trimmed(), " 1/98 H2 + 2.0005 O2 = H2O + 3 Fe/+2");
    // The omitted substance is also set to exactly zero in the state, not just left out of the
    // text.
    EXPECT_EQ(eq.COEFFICIENT(3), 0.0);
}

TEST(LinearSolver, SolvesExchangesRowsAndReportsSingularMatrices) {
    // Rows (0 2 1), (1 1 0), (2 0 3) and the solution (1, 2, 3): b = (7, 3, 11).
    Array2<float, 19, 19> a{};
    // The first row begins with 0, so elimination cannot start without exchanging rows. The arrays
    // hold 19 x 19 values, of which the last argument, 3, selects the part in use.
    const float rows[3][3] = {{0, 2, 1}, {1, 1, 0}, {2, 0, 3}};
    for (int r = 1; r <= 3; ++r)
        for (int q = 1; q <= 3; ++q) a(q, r) = rows[r - 1][q - 1];  // column index first
    Array1<float, 19> b{}, x{};
    b(1) = 7.0f;
    b(2) = 3.0f;
    b(3) = 11.0f;
    // Neither 0 nor 1, so G100 has to set the flag itself.
    std::int32_t fail = -1;
    G100(a, b, x, fail, 3);
    EXPECT_EQ(fail, 0);
    EXPECT_NEAR(x(1), 1.0f, 1e-6f);
    EXPECT_NEAR(x(2), 2.0f, 1e-6f);
    EXPECT_NEAR(x(3), 3.0f, 1e-6f);

    // Row 3 is formed from rows 1 and 2 as they stand now, so the matrix is singular whether or
    // not the first call changed it.
    for (int q = 1; q <= 3; ++q) a(q, 3) = a(q, 1) + a(q, 2);  // row 3 = row 1 + row 2
    // A marker value: when the matrix is singular, G100 must leave x untouched, and 42 has to
    // survive the call.
    x(1) = 42.0f;
    G100(a, b, x, fail, 3);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(x(1), 42.0f);
}

}  // namespace
