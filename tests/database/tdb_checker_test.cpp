// The checker of tdb files: every finding of the PHASE pass, of the FUNCTION
// and PARAMETER statements and of the tests on the whole file, written to
// the screen and kept with the lines it concerns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tdb_test_support.h"

using namespace kv;

namespace {

/// Two phases and one function; every case adds its own statements.
const std::string HEAD =
    " PHASE LIQUID:L % 1 1 !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " FUNCTION GHSERAL 298.15 -1000+2*T; 6000 N !\n";
/// A parameter without fault.
const std::string GOOD = " PARAMETER G(LIQUID,AL;0) 298.15 +GHSERAL#; 6000 N !\n";

// Feeds short tdb texts to the checker and compares the flag, the screen lines and the stored
// faults with what is expected. The table tests hand their cases to expect(), which runs
// check_text() on each text and looks for the expected lines with has_block(). The first and last
// tests call check_text() themselves, because they compare the whole screen or the stored faults.
// A file without parameters raises the flag by itself, so cases about phases and functions also
// add GOOD; without it their expected 0 would fail and their expected 1 would prove nothing.
class Checker : public kv::test::TdbTest {
protected:
    /// True when BLOCK stands in LINES as consecutive lines (trailing blanks cut).
    static bool has_block(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
        // Blanks are cut from the screen lines but not from BLOCK, so an expected line written
        // with trailing blanks would never match.
        const std::vector<std::string> t = trimmed(lines);
        // An empty block matches any screen: a case with {} tests the flag alone and does not
        // prove that nothing was written.
        if (block.empty()) return true;
        // The sum on the left keeps the unsigned arithmetic from wrapping when BLOCK is longer
        // than the screen: with 1 line and a block of 2, 0 + 2 <= 1 fails at once. The bound also
        // protects std::equal, which is given no end for its second range and would read past it.
        for (std::size_t i = 0; i + block.size() <= t.size(); ++i)
            if (std::equal(block.begin(), block.end(), t.begin() + static_cast<std::ptrdiff_t>(i))) return true;
        return false;
    }
    // The brackets make empty lines and leading blanks visible in a failure message, and both
    // count in the comparison.
    static std::string show(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += "[" + std::string(trim_right(l)) + "]\n";
        return s;
    }

    struct Case {
        std::string text;
        std::vector<std::string> block;  // what the screen shows
        // The flag does not follow the word ERROR or WARNING in the text: a site number written
        // 1.0 warns with 0, extra characters before the "!" warn with 1. Each case therefore
        // states it separately.
        std::int32_t flag;
    };
    void expect(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // The cases share one loop, so the trace with the tdb text is what tells which of them
            // failed. The checks below are EXPECT and let the remaining cases run.
            SCOPED_TRACE(c.text);
            const CheckRun run = check_text(c.text);
            EXPECT_EQ(run.flag, c.flag);
            EXPECT_TRUE(has_block(run.screen, c.block)) << show(run.screen);
        }
    }
};

TEST_F(Checker, ACleanFileWritesOnlyTheHeadings) {
    const CheckRun run = check_text(HEAD + GOOD);
    EXPECT_EQ(run.flag, 0);
    // The whole screen is compared here, not a block within it, so any additional line fails the
    // test.
    EXPECT_EQ(trimmed(run.screen), (std::vector<std::string>{" CHECKING PHASE NAME INFORMATION", "", "",
                                                             " CHECKING FUNCTIONS AND PARAMETERS", ""}));
    EXPECT_TRUE(run.faults.empty());
}

TEST_F(Checker, PhaseStatements) {
    // 11 characters, 70 blanks and the "!" make 82. The statement is an ELEMENT, which shows that
    // the length test is not limited to PHASE lines.
    const std::string too_long = " ELEMENT XX" + std::string(70, ' ') + "!";  // last character in column 82
    // The checker repeats the line at fault with one blank in front. The statements already begin
    // with a blank, hence the two blanks before PHASE in the expected lines.
    expect({
        {HEAD + too_long + "\n" + GOOD, {" ERROR: Line is too long", " " + too_long}, 1},
        {HEAD + " PHASE X % 1 1!\n" + GOOD, {" ERROR: Line does not end with ! preceded by space", "  PHASE X % 1 1!"}, 1},
        {HEAD + " PHASE X % 3 1 !\n" + GOOD, {" ERROR: Incorrect number of sublattices", "  PHASE X % 3 1 !"}, 1},
        // the "!" taken for the second site number: one short
        {HEAD + " PHASE X % 2 1 !\n" + GOOD, {" ERROR: Incorrect number of sublattices", "  PHASE X % 2 1 !"}, 1},
        {HEAD + " PHASE X % 2 1.0 3 !\n" + GOOD, {" WARNING: Site numbers should be integer", "  PHASE X % 2 1.0 3 !"}, 0},
        {HEAD + " PHASE X % 1 1 Z !\n" + GOOD, {" WARNING: Extra characters found before !", "  PHASE X % 1 1 Z !"}, 1},
        {HEAD + " PHASE IONIC_LIQ:Y % 2 !\n" + GOOD, {}, 0},  // no site numbers looked for
        {HEAD + " $ PHASE X % 3 !\n" + GOOD, {}, 0},         // not a PHASE line: "$" not in column 1
    });
}

TEST_F(Checker, FunctionStatements) {
    // R and RTLNP are refused although no statement here defines them, so the checker knows both
    // names beforehand; GHSERAL is refused because HEAD defines it. The name ABCDEFGHIJKLMNOPQ has
    // 17 characters, one more than the table keeps. In the last case GB is defined, but after GA
    // uses it: a function must stand before its first use.
    expect({
        {HEAD + " FUNCTION R 298.15 8.31451; 6000 N !\n" + GOOD, {" R has already been defined"}, 1},
        {HEAD + " FUNCTION RTLNP 298.15 0.109444*T; 6000 N !\n" + GOOD, {" RTLNP has already been defined"}, 1},
        {HEAD + " FUNCTION GHSERAL 298.15 0; 6000 N !\n" + GOOD, {" GHSERAL has already been defined"}, 1},
        // the table keeps 16 characters: a longer name is never found again
        {HEAD + " FUNCTION ABCDEFGHIJKLMNOPQ 298.15 0; 6000 N !\n FUNCTION ABCDEFGHIJKLMNOPQ 298.15 0; 6000 N !\n" + GOOD,
         {}, 0},
        {HEAD + " FUNCTION GA 298.15 +GB#; 6000 N !\n FUNCTION GB 298.15 0; 6000 N !\n" + GOOD,
         {" ERROR in function or parameter : GA", " GB,", " Functions not defined", ""}, 1},
    });
}

TEST_F(Checker, ParameterNamesAndPhases) {
    // The sublattice counts come from HEAD: FCC_A1 has 2, so G(FCC_A1,AL;0) with 1 is refused,
    // while AL:VA fits. IONIC_LIQ declares 2 and is accepted with 3. Messages show constituents as
    // Cr,Al even where the file has CR,AL.
    expect({
        {HEAD + " PARAMETER G(BCC_A2,AL:VA;0) 298.15 0; 6000 N !\n",
         {"", " ERROR IN G(BCC_A2,AL:VA;0)", " Phase not in list of phase names", ""}, 1},
        {HEAD + " PARAMETER G(FCC_A1,AL;0) 298.15 0; 6000 N !\n",
         {"Error in G(FCC_A1,AL;0)", "Number of sublattices inconsistent with phase description", ""}, 1},
        {HEAD + " PARAMETER G(FCC_A1,AL:VA) 298.15 0; 6000 N !\n", {}, 0},  // no ";": order 0
        {HEAD + " PHASE IONIC_LIQ % 2 !\n PARAMETER G(IONIC_LIQ,AL+3:VA:VA;0) 298.15 0; 6000 N !\n", {}, 0},
        {HEAD + " PARAMETER G(LIQUID,CR,AL;0) 298.15 0; 6000 N !\n", {"Constituent order incorrect for Cr,Al"}, 1},
        {HEAD + " PARAMETER G(LIQUID,AL;0)X 298.15 0; 6000 N !\n",
         {"", " ERROR IN PARAMETER NAME: G(LIQUID,AL;0)X", " ) should be followed by a space", ""}, 1},
        {HEAD + " PARAMETER G(LIQUID,AL;0) 298.15 0; 6000 N!\n",
         {"", " ERROR IN PARAMETER NAME: G(LIQUID,AL;0)", " ! should be preceded by a space", ""}, 1},
    });
}

TEST_F(Checker, DataFields) {
    // Name, phase and constituents in this prefix are sound, so each finding below comes from the
    // fields that follow it.
    const std::string p = " PARAMETER G(LIQUID,AL;0) ";
    // Heading for faults in the limits, commas and semicolon. Faults inside an expression, such as
    // A*T or an unknown GX, come under the other heading, " ERROR in function or parameter".
    const std::string block = " ERROR IN DATA FOR PARAMETER: G(LIQUID,AL;0)";
    expect({
        {HEAD + p + "298.15 1,0; 6000 N !\n", {"", block, "Comma found in data expression"}, 1},
        {HEAD + p + "298.15 0; 6000 N REF1, REF2 !\n", {"", block, "Comma found in data expression"}, 1},
        {HEAD + p + "LOW 0; 6000 N !\n", {"", block, " Lower temperature limit has not been defined", ""}, 1},
        {HEAD + p + "298.15 -1000 6000 N !\n", {"", block, " Data not terminated by a semicolon", ""}, 1},
        {HEAD + p + "298.15 0; 6000. N !\n", {block, "Syntax error in upper temperature limit", ""}, 1},
        {HEAD + p + "298.15 0; ,, N !\n", {"", block, " Upper temperature limit has not been defined", ""}, 1},
        {HEAD + p + "298.15 0; ,,N !\n", {"", block, " Upper temperature limit has not been defined", ""}, 1},
        {HEAD + p + "298.15 A*T; 6000 N !\n",
         {" ERROR in function or parameter : G(LIQUID,AL;0)", " Invalid number - possibly too many characters"}, 1},
        // the second range is checked from the first one's upper limit on
        {HEAD + p + "298.15 -1000; 500 Y +GX#; 6000 N !\n",
         {" ERROR in function or parameter : G(LIQUID,AL;0)", " GX,", " Functions not defined", ""}, 1},
        {HEAD + p + "298.15 -1000; 500 Y +GHSERAL#; 6000 N !\n", {}, 0},
    });
}

TEST_F(Checker, StatementsOverSeveralLines) {
    std::string long_statement = " PARAMETER G(LIQUID,AL;0) 298.15 -1000\n";
    // 30 lines of 70 digits give 2100 characters in one statement. Each line stays shorter than
    // the 82 columns reported as too long, so the length of the joined statement is what is
    // tested.
    for (int k = 0; k < 30; ++k) long_statement += std::string(70, '1') + "\n";
    // In the case with the indented "$X", the lines are joined without their blank: -1000 and $X
    // become -1000$X, and what follows the sign is looked up as a function named 1000$X.
    expect({
        // a continuation holding PARAMETER: the statement before it is incomplete
        {HEAD + " PARAMETER G(LIQUID,AL;0) 298.15 -1000;\n PARAMETER G(LIQUID,CR;0) 298.15 0; 6000 N !\n",
         {" PARAMETER G(LIQUID,AL;0) 298.15 -1000;", "Function or parameter statement incomplete"}, 1},
        {HEAD + long_statement + " +2*T; 6000 N !\n" + GOOD, {" Function or Parameter statement too long or no ! found"}, 1},
        // a "$" line in column 1 is passed over, an indented one is joined
        {HEAD + " PARAMETER G(LIQUID,AL;0) 298.15 -1000\n$ remark\n +2*T; 6000 N !\n", {}, 0},
        {HEAD + " PARAMETER G(LIQUID,AL;0) 298.15 -1000\n $X\n +2*T; 6000 N !\n",
         {" ERROR in function or parameter : G(LIQUID,AL;0)", " 1000$X,", " Functions not defined", ""}, 1},
        // a statement cut off by the end of the file is reported
        {HEAD + GOOD + " PARAMETER G(LIQUID,CR;0) 298.15 -1000;\n",
         {" Function or Parameter statement too long or no ! found"}, 1},
    });
}

TEST_F(Checker, TestsOfTheWholeFile) {
    // HEAD holds phases and a function but no parameter, so it serves alone as the second case.
    // The third leaves HEAD out to have no function; that finding leaves the flag at 0.
    expect({
        {HEAD + GOOD + " PARAMETER TC(LIQUID,AL;0) 298.15 100; 6000 N !\n", {"Last parameter is TC - missing BM parameter"}, 1},
        {HEAD, {"No parameters have been defined"}, 1},
        {" PHASE LIQUID % 1 1 !\n PARAMETER G(LIQUID,AL;0) 298.15 0; 6000 N !\n", {"No functions have been defined"}, 0},
    });
}

TEST_F(Checker, ParameterOrderRules) {
    // The data part is the same faultless one each time, so a finding can come only from the name
    // or its place in the sequence.
    const auto P = [](const std::string& name) { return " PARAMETER " + name + " 298.15 0; 6000 N !\n"; };
    // B, F and R build the three layouts in which order findings appear. They differ in wording
    // and in leading blanks, which has_block() compares exactly, so they cannot be exchanged.
    const auto B = [](const std::string& name, const std::string& m) {
        return std::vector<std::string>{"", "ERROR before " + name, m, ""};
    };
    const auto F = [](const std::string& name, const std::string& m) {
        return std::vector<std::string>{"", "ERROR for " + name, m, ""};
    };
    const auto R = [](const std::string& name, const std::string& m) {
        return std::vector<std::string>{"", " ERROR IN " + name, " " + m, ""};
    };
    const std::string x0 = "G(FCC_A1,AL,CR:VA;0)", x1 = "G(FCC_A1,AL,CR:VA;1)", x2 = "G(FCC_A1,AL,CR:VA;2)";
    // Orders count up from 0 for one set of constituents: 0, 1, 2 passes, 0 then 2 is not
    // sequential, and order 1 directly after an AL,NI parameter is refused because AL,CR starts
    // anew. A TC must be followed by a BM or BMAGN for the same constituents. In the last case the
    // name has 21 characters, and 59 blanks fill its 80 columns.
    expect({
        {HEAD + P(x0) + P(x1) + P(x2), {}, 0},
        {HEAD + P(x0) + P(x2), B(x2, "Order is not sequential"), 1},
        {HEAD + P("G(FCC_A1,AL,NI:VA;0)") + P(x1), B(x1, "Parameter should have zero order"), 1},
        {HEAD + P(x0) + P("TC(FCC_A1,AL,CR:VA;1)") + P("BM(FCC_A1,AL,CR:VA;0)"),
         F("TC(FCC_A1,AL,CR:VA;1)", "Parameter should have zero order"), 1},
        {HEAD + P("TC(FCC_A1,AL:VA;0)") + P("BMAGN(FCC_A1,AL:VA;0)"), {}, 0},
        {HEAD + P("TC(FCC_A1,AL:VA;0)") + P("G(FCC_A1,CR:VA;0)"),
         R("G(FCC_A1,CR:VA;0)", "BM parameter should follow a TC parameter"), 1},
        {HEAD + P("BMAGN(FCC_A1,AL:VA;0)") + P("V0(FCC_A1,AL:VA;0)"), {}, 0},  // no rule applies
        {HEAD + P("G(FCC_A1,AL:VA;0)") + P("BM(FCC_A1,AL:VA;0)"),
         R("BM(FCC_A1,AL:VA;0)", "BM parameter should relate to a previous TC parameter"), 1},
        {HEAD + P("G(FCC_A1,AL:VA;0)") + P("TC(FCC_A1,CR:VA;0)") + P("BM(FCC_A1,CR:VA;0)"),
         R("TC(FCC_A1,CR:VA;0)", "TC parameter should relate to previous G parameter"), 1},
        {HEAD + P("G(FCC_A1,AL:VA;0)") + P("V0(FCC_A1,AL:VA;0)") + P("ALPHA(FCC_A1,AL:VA;0)") + P("NP(FCC_A1,AL:VA;0)"),
         {}, 0},
        {HEAD + P("ALPHA(FCC_A1,AL:VA;0)") + P("G(FCC_A1,AL:VA;0)"),
         R("G(FCC_A1,AL:VA;0)", "G parameter should relate to previous NP parameter"), 1},
        {HEAD + P("TC(FCC_A1,AL:VA;3)") + P("BM(FCC_A1,AL:VA;0)"), {}, 0},  // the first one: any type and order
        {HEAD + P(x0) + P("TC(FCC_A1,AL,CR:VA;0)") + P("BMAGNET(FCC_A1,AL,CR:VA;0)"), {}, 0},  // BMAGNET cut to BMAGN
        // the name in its 80 columns, then the message
        {HEAD + P(x0) + P("GX(FCC_A1,AL,CR:VA;0)"),
         {"", std::string("GX(FCC_A1,AL,CR:VA;0)").append(59, ' ') + ": Invalid parameter type"}, 1},
    });
}

TEST_F(Checker, FaultsKeepTheirLines) {
    const CheckRun run = check_text(HEAD +                                       // lines 1-3
                                    " PHASE X % 1 1!\n" +                        // line 4
                                    " PARAMETER G(LIQUID,CR,AL;0) 298.15\n"      // lines 5-6
                                    "   0; 6000 N !\n");
    // ASSERT ends the test here if the count differs; the lines below index both entries and would
    // otherwise read outside the vector.
    ASSERT_EQ(run.faults.size(), 2u);
    EXPECT_EQ(run.faults[0].first_line, 4);
    // The stored text joins message and line with ": ". The second blank after the colon is the
    // statement's own leading one, while the blank that precedes ERROR on the screen is absent.
    EXPECT_EQ(run.faults[0].text, "ERROR: Line does not end with ! preceded by space:  PHASE X % 1 1!");
    EXPECT_EQ(run.faults[1].first_line, 5);
    EXPECT_EQ(run.faults[1].last_line, 6);
    EXPECT_EQ(run.faults[1].text, "G(LIQUID,CR,AL;0): Constituent order incorrect for Cr,Al");
    EXPECT_FALSE(run.faults[1].warning);
}

}  // namespace
