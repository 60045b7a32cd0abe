/*
 * Checks how a formula, reaction or sublattice text is turned into the tables of the equation
 * state, and checks the text and number helpers tested beside it. Formula texts go through the
 * fixture's parse(), which runs CHEKEQ and, if the text is accepted, PROCES; the tests then read
 * the results from equation_state(), looking amounts up by element symbol. The equation state,
 * command state and load settings are shared by the whole program, so the fixture resets them
 * before each test. The helpers are called directly, with NUMBERS_VALID set by hand where they
 * report through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/load_settings.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

// Fixture that gives each test fresh parser state and lets it name elements by symbol, since an
// element's number depends on which other elements the text contains.
class TextParser : public ::testing::Test {
protected:
    // The settings are reset as well as the parser state because a test may leave
    // UPPER_CASE_FORMULA on, which would change how the next test's texts are read.
    void SetUp() override {
        reset_command_state();
        reset_load_settings();
        reset_equation_state();
        unit_test_hooks_clear();
    }
    void TearDown() override { unit_test_hooks_clear(); }

    /// Parses TEXT as a caller does: CHEKEQ, then PROCES when valid. Returns
    /// what was written to the screen.
    std::string parse(std::string_view text) {
        // The text is set before the capture starts, so the returned string holds what CHEKEQ and
        // PROCES write. An accepted text is expected to return an empty string.
        set_equation_text(text);
        unit_capture_begin(SCREEN);
        CHEKEQ();
        // PROCES runs only on a text that CHEKEQ accepted. For a refused text the tests therefore
        // see the state as CHEKEQ left it.
        if (is_true(equation_state().VALID)) PROCES();
        return unit_capture_end(SCREEN);
    }

    /// Element number of SYMBOL in the element list (0 when absent).
    static int element(std::string_view symbol) {
        const EQUATION_STATE& eq = equation_state();
        for (int j = 1; j <= eq.ELEMENT_COUNT; ++j) {
            // Symbols stand in the list without separators, so each one ends just before the start
            // of the next. The entry after the last element must be set too: "FeO" needs starts 1,
            // 3 and 4 for "Fe" and "O" to be cut out.
            const std::string_view s =
                eq.ELEMENT_LIST.sub(eq.ELEMENT_START(j), eq.ELEMENT_START(j + 1) - 1);
            if (s == symbol) return j;
        }
        return 0;
    }
    // Atoms of SYMBOL in constituent T of part K, where a part is a reaction term or a sublattice.
    // An absent element gives -999, so it cannot be mistaken for a listed element with amount 0,
    // such as Ni in the first constituent of "Fe,Ni:Va".
    static double amount(std::string_view symbol, int t = 1, int k = 1) {
        const int j = element(symbol);
        return j == 0 ? -999.0 : equation_state().STOICHIOMETRY(j, t, k);
    }
};

TEST_F(TextParser, SubstancesGiveTheirElementsLabelsAndStoichiometry) {
    struct Amount { const char* symbol; double n; };
    struct Case {
        const char* text;
        const char* elements;
        const char* label;
        int type;
        std::vector<Amount> amounts;
    };
    // The expected element lists are alphabetical, not in order of appearance: CaC2 gives "CCa".
    // Bracket factors multiply through, so Ca3(PO4)2 has 4 * 2 = 8 O and (Fe(O)2)3 has 2 * 3 = 6
    // O. A charge is held as an amount of Zy with the opposite sign: "/+2" gives -2 and "/-" gives
    // 1. A text without a label gets "<C,0>".
    const Case cases[] = {
        {"FeO<C>", "FeO", "<C,0>", LABEL_CONDENSED, {{"Fe", 1}, {"O", 1}}},
        {"Ca3(PO4)2", "CaOP", "<C,0>", LABEL_CONDENSED, {{"Ca", 3}, {"P", 2}, {"O", 8}}},
        {"Fe/+2<AQ>", "FeZy", "<AQ,0>", LABEL_AQUEOUS, {{"Fe", 1}, {"Zy", -2}}},
        {"Cl/-<AQ>", "ClZy", "<AQ,0>", LABEL_AQUEOUS, {{"Cl", 1}, {"Zy", 1}}},
        {"CCl4<G,1>", "CCl", "<G,1>", LABEL_GAS, {{"C", 1}, {"Cl", 4}}},
        {"CaC2<LIQUID>", "CCa", "<C,LIQUID>", LABEL_CONDENSED, {{"C", 2}, {"Ca", 1}}},
        {"(Fe(O)2)3", "FeO", "<C,0>", LABEL_CONDENSED, {{"Fe", 3}, {"O", 6}}},
        {"Fe2 O_3 <sln>", "FeO", "<sln,0>", LABEL_SOLUTION, {{"Fe", 2}, {"O", 3}}},
        {"Mg1.5Si0.5O2", "MgOSi", "<C,0>", LABEL_CONDENSED, {{"Mg", 1.5}, {"Si", 0.5}, {"O", 2}}},
        {"Al1/3O1/2", "AlO", "<C,0>", LABEL_CONDENSED, {{"Al", 1.0 / 3.0}, {"O", 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string screen = parse(c.text);
        const EQUATION_STATE& eq = equation_state();
        ASSERT_TRUE(is_true(eq.VALID)) << screen;
        EXPECT_TRUE(is_true(eq.NUMBERS_VALID));
        EXPECT_EQ(screen, "");
        EXPECT_EQ(eq.ELEMENT_LIST.trimmed(), c.elements);
        EXPECT_EQ(eq.TERM_COUNT, 1);
        // No coefficient is written in these texts, so the term must get 1. A leading number would
        // belong to the term, not to its first element.
        EXPECT_DOUBLE_EQ(eq.COEFFICIENT(1), 1.0);
        EXPECT_EQ(eq.COMBINED_LABEL.trimmed(), c.label);
        EXPECT_EQ(eq.LABEL_TYPE(1), c.type);
        for (const Amount& a : c.amounts) {
            SCOPED_TRACE(a.symbol);
            // The table includes amounts read from fractions such as 1/3, hence a tolerance
            // instead of an exact comparison.
            EXPECT_NEAR(amount(a.symbol), a.n, 1e-6);
        }
    }
}

// Terms left of "=" get negative coefficients and terms right of it positive ones. Without "=" the
// signs stand as written, so "1/2O2<G>-O<G>" gives 0.5 and -1.
TEST_F(TextParser, ReactionTermsTakeTheirSignsFromTheEqualsSign) {
    parse("O2<G>=2O<G>");
    const EQUATION_STATE& eq = equation_state();
    ASSERT_TRUE(is_true(eq.VALID));
    // The working text carries an explicit sign before each term, including the first one on
    // either side of "=".
    EXPECT_EQ(eq.WORKING_TEXT.trimmed(), "+O2<G>=+2O<G>");
    EXPECT_EQ(eq.TERM_COUNT, 2);
    EXPECT_DOUBLE_EQ(eq.COEFFICIENT(1), -1.0);
    EXPECT_DOUBLE_EQ(eq.COEFFICIENT(2), 2.0);
    EXPECT_EQ(eq.LABEL_TYPE(1), LABEL_GAS);
    EXPECT_EQ(eq.LABEL_TYPE(2), LABEL_GAS);
    EXPECT_EQ(eq.COMBINED_LABEL.trimmed(), "<G,0><G,0>");
    // Label starts count from 1 in the combined label. Each "<G,0>" takes five characters, giving
    // 1 and 6, and the entry after the last term, 11, marks the end of the second label.
    EXPECT_EQ(eq.LABEL_START(1), 1);
    EXPECT_EQ(eq.LABEL_START(2), 6);
    EXPECT_EQ(eq.LABEL_START(3), 11);
    // Amounts are per formula unit and are not multiplied by the coefficient: the second term has
    // coefficient 2 but still one O.
    EXPECT_DOUBLE_EQ(amount("O", 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(amount("O", 1, 2), 1.0);

    parse("1/2O2<G>-O<G>");
    EXPECT_DOUBLE_EQ(equation_state().COEFFICIENT(1), 0.5);
    EXPECT_DOUBLE_EQ(equation_state().COEFFICIENT(2), -1.0);

    // A zero coefficient does not make the text invalid. It is replaced by 1, and only
    // NUMBERS_VALID tells the caller that the number was refused.
    parse("0O2<G>");
    EXPECT_TRUE(is_true(equation_state().VALID));
    EXPECT_DOUBLE_EQ(equation_state().COEFFICIENT(1), 1.0);
    EXPECT_FALSE(is_true(equation_state().NUMBERS_VALID));
}

// A comma separates constituents within a sublattice and a colon separates sublattices. In
// amount(), T then selects the constituent and K the sublattice, so Ni is found at (2, 1). Va is
// stored under the element code Zz.
TEST_F(TextParser, SublatticesAndConstituents) {
    parse("Fe,Ni:Va");
    const EQUATION_STATE& eq = equation_state();
    ASSERT_TRUE(is_true(eq.VALID));
    EXPECT_TRUE(is_true(eq.SUBLATTICE_FORM));
    EXPECT_TRUE(is_true(eq.CONSTITUENT_FORM));
    EXPECT_EQ(eq.SUBLATTICE_COUNT, 2);
    EXPECT_EQ(eq.CONSTITUENT_COUNT(1), 2);
    EXPECT_EQ(eq.CONSTITUENT_COUNT(2), 1);
    EXPECT_EQ(eq.ELEMENT_LIST.trimmed(), "FeNiZz");
    EXPECT_DOUBLE_EQ(amount("Fe", 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(amount("Ni", 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(amount("Ni", 2, 1), 1.0);
    EXPECT_DOUBLE_EQ(amount("Zz", 1, 2), 1.0);
    EXPECT_FLOAT_EQ(eq.WEIGHT(1), 1.0f);
    // Site numbers are appended to the combined label before its last ">".
    EXPECT_EQ(eq.COMBINED_LABEL.trimmed(), "<C,0><C,0:1:1>");

    // With a single constituent in each sublattice WEIGHT(1) is 0, against 1 for "Fe,Ni:Va" above.
    parse("Fe:Va");
    EXPECT_FLOAT_EQ(equation_state().WEIGHT(1), 0.0f);
}

TEST_F(TextParser, AResetLeavesNoStoichiometryOfAnEarlierText) {
    // Every entry of the table, by a scan of its own: the clear covers what
    // the texts wrote, wherever in the table that lies.
    const auto nonzero = [] {
        int n = 0;
        const EQUATION_STATE& eq = equation_state();
        for (int k = 1; k <= EQUATION_STATE::MAX_PARTS; ++k)
            for (int t = 1; t <= EQUATION_STATE::MAX_CONSTITUENTS; ++t)
                for (int j = 1; j <= EQUATION_STATE::MAX_ELEMENTS; ++j) n += eq.STOICHIOMETRY(j, t, k) != 0.0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(nonzero(), 0);
    // Three sublattices with 6, 4 and 2 constituents spread the entries over all three table
    // indices; 6 + 4 + 2 gives the 12 counted below.
    parse("Al,Cr,Fe,Mg,Ni,Zn:B,C,N,Va:Ca,Si");
    ASSERT_TRUE(is_true(equation_state().VALID));
    EXPECT_DOUBLE_EQ(amount("Si", 2, 3), 1.0);
    EXPECT_EQ(nonzero(), 12);  // one atom in each constituent (Va as its code Zz)
    // This entry is written directly, without the parser. The reset must therefore clear the far
    // corner of the table as well as the entries that parsing filled.
    equation_state().STOICHIOMETRY(EQUATION_STATE::MAX_ELEMENTS, EQUATION_STATE::MAX_CONSTITUENTS,
                                   EQUATION_STATE::MAX_PARTS) = 2.0;  // the last entry
    reset_equation_state();
    EXPECT_EQ(nonzero(), 0);
    parse("Fe:Va");
    EXPECT_DOUBLE_EQ(amount("Fe", 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(amount("Zz", 1, 2), 1.0);
    EXPECT_EQ(nonzero(), 2);
    reset_equation_state();
    EXPECT_EQ(nonzero(), 0);
}

TEST_F(TextParser, BadTextsAreShownWithAPointerUnderTheFault) {
    struct Case { const char* text; const char* pointer; };
    // The text is echoed after one blank, so the pointer for character n stands in column n + 1.
    // In "Fe++O" the second "+" is character 4 and the "^" follows four blanks.
    const Case cases[] = {
        {"Fe++O", "    ^"},      // second "+"
        {"Fe+", "   ^"},         // ends in a sign
        {"Fe O$", "     ^"},     // a blank of the input keeps the alignment
        {"1.5/2.5Fe", "      ^"}, // one number, one decimal point
        {"fe", " ^^"},           // lower case without a capital before it
        {"Fe=O=Ni", "     ^"},    // only the first "=" is allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string screen = parse(c.text);
        EXPECT_EQ(command_state().ERROR_CODE, BAD_EQUATION_TEXT);
        EXPECT_FALSE(is_true(equation_state().VALID));
        EXPECT_TRUE(is_true(equation_state().ERROR_SHOWN));
        EXPECT_EQ(screen, " " + std::string(c.text) + "\n" + c.pointer + "\n");
    }
}

TEST_F(TextParser, UnbalancedBracketsShowTheirMessageFirst) {
    MESSAGE_TABLE& mt = message_table();
    // The message table is shared, so a copy is kept and put back before the checks; a failed
    // check then cannot leave the one-entry table behind.
    const MESSAGE_TABLE saved = mt;
    mt.MESSAGE_COUNT = 1;
    mt.MESSAGE_CODE(1) = UNBALANCED_EQUATION_TEXT;
    mt.MESSAGE_TEXT(1) = "UNBALANCED BRACKETS";
    const std::string screen = parse("Fe((O)");
    mt = saved;
    // The bracket message is shown, yet the code left for the caller is the general
    // BAD_EQUATION_TEXT.
    EXPECT_EQ(command_state().ERROR_CODE, BAD_EQUATION_TEXT);
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_EQ(screen, " UNBALANCED BRACKETS\n Fe((O)\n      ^\n");
}

TEST_F(TextParser, UpperCaseFormulaSwitch) {
    parse("CaCl2");
    EXPECT_EQ(equation_state().ELEMENT_LIST.trimmed(), "CaCl");
    // Without the switch each capital starts a symbol of its own, so this text reads as C, A, C
    // and L; the repeated C is listed once.
    parse("CACL2");
    EXPECT_EQ(equation_state().ELEMENT_LIST.trimmed(), "ACL");

    // From here on the second letter of a pair may be turned to lower case before the scan. The
    // switch stays on until the next test's SetUp resets it.
    load_settings().UPPER_CASE_FORMULA = KV_TRUE;
    parse("CACL2");
    ASSERT_TRUE(is_true(equation_state().VALID));
    EXPECT_EQ(equation_state().WORKING_TEXT.trimmed(), "+CaCl2");
    EXPECT_DOUBLE_EQ(amount("Cl"), 2.0);
    parse("FECL3");
    EXPECT_EQ(equation_state().WORKING_TEXT.trimmed(), "+FeCl3");
    parse("CO");  // the scan sees the changed letter: cobalt
    EXPECT_EQ(equation_state().ELEMENT_LIST.trimmed(), "Co");
}

TEST_F(TextParser, CapacitiesMarkEverythingThatFollows) {
    // Twenty terms: the twentieth sign fills the table, what follows is marked.
    std::string text = "H";
    for (int i = 0; i < 19; ++i) text += "+H";
    text += "O";
    parse(text);
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_EQ(equation_state().TERM_COUNT, 20);
    std::string ok = "H";
    // Eighteen more terms after the first make nineteen, which are accepted.
    for (int i = 0; i < 18; ++i) ok += "+H";
    parse(ok);
    EXPECT_TRUE(is_true(equation_state().VALID));
    EXPECT_EQ(equation_state().TERM_COUNT, 19);

    // A label that does not fit the combined label.
    // "<X...>" becomes "<C,X...>": 120 characters of input give 121 of label.
    std::string labels = "H<" + std::string(117, 'X') + ">";
    const std::string screen = parse(labels);
    EXPECT_FALSE(is_true(equation_state().VALID));
    EXPECT_NE(screen.find("LABEL LENGTH EXCEEDS PRESET LIMIT"), std::string::npos);
}

TEST_F(TextParser, FracReadsNumbersAndFractionsInRange) {
    struct Case { const char* text; double want; bool valid; };
    const Case cases[] = {
        {"2", 2.0, true},  {"1/4", 0.25, true}, {"0.5", 0.5, true}, {"0", 1.0, false},
        {"1000", 1.0, false}, {"1/0", 1.0, false}, {"x", 1.0, false}, {"999.8", 999.8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before each case so that a false left by a refused number cannot carry over to the
        // next one.
        equation_state().NUMBERS_VALID = KV_TRUE;
        // No case expects -5, so FRAC must write a result even when it refuses the text. Refused
        // numbers (0, 1000, a zero denominator, no digits) give 1, while 999.8 is still in range.
        double v = -5.0;
        FRAC(c.text, v, static_cast<int>(std::string_view(c.text).size()));
        EXPECT_DOUBLE_EQ(v, c.want);
        EXPECT_EQ(is_true(equation_state().NUMBERS_VALID), c.valid);
    }
}

TEST_F(TextParser, FracOfTheWholeTextReadsUpToItsTrailingBlanks) {
    struct Case { const char* text; double want; bool valid; };
    const Case cases[] = {{"1/2", 0.5, true},      {"3", 3.0, true},     {"0", 1.0, false},
                          {"2000", 1.0, false},    {"2/3    ", 2.0 / 3.0, true},  // the padding is not read
                          {"3/4 rest", 0.75, true}};                            // the denominator ends at a blank
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        equation_state().NUMBERS_VALID = KV_TRUE;
        double v = -5.0;
        // Without a length argument FRAC finds the end of the number itself.
        FRAC(c.text, v);
        EXPECT_DOUBLE_EQ(v, c.want);
        EXPECT_EQ(is_true(equation_state().NUMBERS_VALID), c.valid);
    }
}

TEST_F(TextParser, GtfracWritesTheSmallestDenominatorThatFits) {
    struct Case { double value; const char* text; int denominator; };
    // Denominators are tried upward from 2, so 0.4 gives 2/5 and not 4/10. For 0.001 nothing fits,
    // and the text and denominator keep the values set before the call.
    const Case cases[] = {
        {0.5, "1/2", 2},     {0.3333, "1/3", 3},  {-0.25, "1/4", 4},  // the sign is not written
        {1.5, "3/2", 2},     {0.4, "2/5", 5},     {2.0 / 7.0, "2/7", 7},
        {1.0 / 98.0, "1/98", 98},                                      // the last denominator tried
        {0.001, "kept", -1}, {0.3, "3/10", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        FText<120> text("kept");
        std::int32_t d = -1;
        GTFRAC(d, c.value, text);
        EXPECT_EQ(text.trimmed_str(), c.text);
        EXPECT_EQ(d, c.denominator);
        if (d > 0) {  // the fraction written reads back as the value, within the closeness of the search
            equation_state().NUMBERS_VALID = KV_TRUE;
            double back = 0.0;
            FRAC(text.view(), back);
            // The written fraction has no sign, so it is compared with the absolute value. For
            // 0.3333 and 1/3 the difference of about 0.00003 lies within 0.0002 / 3.
            EXPECT_NEAR(back, std::abs(c.value), 0.0002 / d + 1e-6);
        }
    }
    // The incoming denominator is only an output: the search starts at 2.
    FText<120> text;
    std::int32_t d = 50;
    GTFRAC(d, 0.5, text);
    EXPECT_EQ(d, 2);
}

TEST_F(TextParser, LenxspIposAndRmvpls) {
    // LENXSP gives the length before the first blank, which is 0 when the text starts with one.
    EXPECT_EQ(LENXSP("CaO SiO2"), 3);
    EXPECT_EQ(LENXSP("CaO"), 3);    // no blank: the whole length
    EXPECT_EQ(LENXSP(" CaO"), 0);
    EXPECT_EQ(LENXSP("CaO   "), 3);

    // IPOS counts from 1 and returns 0 when nothing is found. Starting at 6 skips the "Si" at 5
    // and finds the one at 12.
    struct Case { const char* text; const char* pattern; int start; int at; };
    const Case cases[] = {
        {"CaO+SiO2=CaSiO3", "+", 1, 4},   {"CaO+SiO2=CaSiO3", "Si", 6, 12},
        {"CaO+SiO2=CaSiO3", "Si", 13, 0}, {"ab  ", "abc", 1, 0},      // pattern longer than the trimmed text
        {"abc", "b", 0, 0},               {"abc", "b", 4, 0},         // start outside 1..3
        {"abcd", "cd", 4, 0},             {"abcd", "cd", 3, 3},       // too few characters left
        {"ab cd  ", "b ", 1, 2},          {"abcd   ", "d ", 1, 4},    // trailing blanks of the pattern count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.pattern);
        EXPECT_EQ(IPOS(c.text, c.pattern, c.start), c.at);
    }

    struct Removal { const char* before; int start; const char* after; };
    const Removal removals[] = {
        {"CaO+ SiO2", 1, "CaOSiO2"}, {"CaO+ SiO2", 5, "CaO+ SiO2"},  // none at or after 5
        {"A+B+C", 3, "A+B"},         // the character after the "+" goes with it
        {"CaO", 1, "CaO"},           {"ab+", 1, "ab"},               // a "+" at the end
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.before);
        FText<12> t(r.before);
        RMVPLS(t, r.start);
        // The whole fixed width is compared, so the places freed by the removal must be filled
        // with blanks.
        EXPECT_EQ(t.str(), padded_text(r.after, 12));
    }
}

TEST_F(TextParser, RplceqNormalisesOnly) {
    // Blanks and underscores are dropped outside the label, but the underscore inside "<A_Q>"
    // stays. "/+" becomes Zx and Va becomes Zz. Unlike a full parse, no sign is put in front.
    FText<EQUATION_STATE::TEXT_WIDTH> t = "Fe/+ _2 <A_Q> Va";
    std::int32_t n = 0;
    RPLCEQ(t, n);
    EXPECT_EQ(t.trimmed(), "FeZx2<A_Q>Zz");
    EXPECT_EQ(n, 12);
    FText<EQUATION_STATE::TEXT_WIDTH> blank;
    RPLCEQ(blank, n);
    EXPECT_EQ(n, 0);
}

}  // namespace
