// The tdb to load file conversion: lines copied from the tdb file, phase
// labels and dataset names, the assembly of datasets from PARAMETER
// statements and their G-HSER and Redlich-Kister layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/function_expressions.h"
#include "tdb_test_support.h"

using namespace kv;

namespace {

using Lines = std::vector<std::string>;

// The conversion is called directly through load_lines or KV_FUNDEC1, without a call of the
// checker first, so the texts can be fragments: most have no ELEMENT, CONSTITUENT or
// TYPE_DEFINITION statements. Expected lines are compared blank for blank. screen() takes the text
// away as it reads it, so a test that needs several screen lines calls it once and keeps the
// result.
class TdbToLoad : public kv::test::TdbTest {
protected:
    /// The screen lines the last conversion wrote.
    Lines screen() { return trimmed(lines_of(take(SCREEN))); }
    // Whole lines must be equal; a line that merely contains the text does not count. Screen lines
    // come trimmed from screen(), so the text given here must not end in blanks.
    static bool has_line(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    /// The lines of LINES from the one equal to FIRST on, COUNT of them.
    static Lines from(const Lines& lines, const std::string& first, std::size_t count) {
        const auto at = std::find(lines.begin(), lines.end(), first);
        // A missing header comes back as a single line naming it, so a failed comparison shows
        // what was looked for instead of an empty list.
        if (at == lines.end()) return {"(" + first + " not found)"};
        // COUNT is cut to the lines that are left: with 2 lines after the start and a COUNT of 7,
        // the copy holds what there is and does not run past the end.
        return Lines(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, static_cast<std::size_t>(lines.end() - at))));
    }
};

TEST_F(TdbToLoad, TitleAccessWordAndCommentsAreCopiedAndFunctionsStayInMemory) {
    spit("test.tdb",
         "$TITLE=Test base\n"
         "$PASSWORD=secret\n"
         "$ a remark\n"
         "$$ not copied\n"
         " ELEMENT AL FCC_A1 2.6982E+01 4.5773E+03 2.8322E+01 !\n"
         " TYPE_DEFINITION % SEQ * !\n"
         " FUNCTION GA 298.15 1; 6000 N !\n");
    spit("test.loa", "");
    int in = 0, out = 0;
    FILE_OPEN(in, "test.tdb", "SOR");
    FILE_OPEN(out, "test.loa", "SU");
    // Drops whatever reached the screen before, so that the exact list compared below holds the
    // output of this conversion alone.
    take(SCREEN);
    // Starts at a value the test does not expect, so the 0 checked below has to come from the
    // conversion.
    std::int32_t flag = -1;
    KV_FUNDEC1(in, out, flag);
    FILE_CLOSE(in);
    FILE_CLOSE(out);
    EXPECT_EQ(flag, 0);
    // A single "$" is either dropped (TITLE, PASSWORD) or turned into ";" (the remark), while the
    // "$$" line vanishes. ELEMENT, TYPE_DEFINITION and FUNCTION leave no line, since no PARAMETER
    // uses them.
    EXPECT_EQ(lines_of(slurp("test.loa")), (Lines{"TITLE=Test base", "PASSWORD=secret", "; a remark"}));
    const std::string stars = "        " + std::string(38, '*');
    // RTLNP and R are listed ahead of GA although the text does not define them: the conversion
    // brings them itself. The title is shown last, and the password line is not shown at all.
    EXPECT_EQ(screen(), (Lines{"", stars, "        Orvane Solution Database Function Decoder",
                               "             Version 2.23 - 14 October 1999", stars, "", " Decoding Functions", " RTLNP",
                               " R", " GA", " Compiling list of phase names", " Decoding Parameters", "TITLE=Test base"}));
    // The function table is empty again afterwards, so GA cannot leak into a later conversion in
    // the same process.
    EXPECT_TRUE(decoded_functions().NAME.empty());
    // Guards the loop below, which would pass without checking anything if the folder were empty.
    EXPECT_EQ(std::filesystem::directory_iterator(".") != std::filesystem::directory_iterator(), true);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(e.path().filename() == "test.tdb" || e.path().filename() == "test.loa") << e.path();
}

TEST_F(TdbToLoad, UnaryDatasetsGatherTheirGibbsAndMagneticParameters) {
    const Lines load = load_lines(
        " PHASE BCC_A2 %& 2 1 3 !\n"
        " PHASE FCC_A1 %) 2 1 1 !\n"
        " FUNCTION GFE 298.15 1225.7+124.134*T-23.5143*T*LN(T); 1811 Y\n"
        "    -25383.581+299.31255*T; 6000 N !\n"
        " PARAMETER G(BCC_A2,FE:VA;0) 298.15 +GFE#; 6000 N !\n"
        " PARAMETER TC(BCC_A2,FE:VA;0) 298.15 1043; 6000 N !\n"
        " PARAMETER BMAGN(BCC_A2,FE:VA;0) 298.15 2.22; 6000 N !\n"
        " PARAMETER G(FCC_A1,NI:VA;0) 298.15 -5179.159+117.854*T; 3000 N !\n"
        " PARAMETER TC(FCC_A1,NI:VA;0) 298.15 633; 6000 N !\n"
        " PARAMETER BMAGN(FCC_A1,NI:VA;0) 298.15 0.52; 6000 N !\n");
    // After "298.15 0 2" come the two ranges of GFE, put in for the reference +GFE#: the number of
    // coefficients, the coefficients, then the upper limit (1811, 6000). The magnetic record
    // follows: flag 1, Tc, beta and p. No amendment gives p here, so it goes by the phase, 0.4 for
    // BCC_A2 and 0.28 for FCC_A1. For Ni the limit is the 3000 of its G statement, not the 6000 of
    // TC and BMAGN.
    EXPECT_EQ(load, (Lines{" Fe:Va<BCC_A2:1:3>     E/J", "        *** G-HSER DATASET FORMAT ***", " 298.15 0 2", " 3",
                           " 1225.7", " 124.134", " -23.5143", " 1811.0", " 2", " -25383.581", " 299.31255", " 6000.0",
                           " 1", " 1043.0", " 2.22", " 0.4", "",
                           " Ni:Va<FCC_A1:1:1>     E/J", "        *** G-HSER DATASET FORMAT ***", " 298.15 0 1", " 2",
                           " -5179.159", " 117.854", " 3000.0", " 1", " 633.0", " 0.52", " 0.28", ""}));
}

TEST_F(TdbToLoad, InteractionDegreesComeInTheOrderOfTheirStatements) {
    std::int32_t flag = -1;
    const Lines load = load_lines(
        " PHASE LIQUID % 1 1 !\n"
        " PARAMETER G(LIQUID,AL,FE;0) 298.15 -1000+2*T; 6000 N !\n"
        " PARAMETER G(LIQUID,AL,FE;1) 298.15 500; 6000 N !\n"
        " PARAMETER G(LIQUID,AL,FE;2) 298.15 -3+4*T; 6000 N !\n"
        " PARAMETER G(LIQUID,AL;0) 298.15 10; 6000 N !\n"
        " PARAMETER G(LIQUID,AL,NI;0) 298.15 7; 5000 N !\n",
        &flag);
    EXPECT_EQ(flag, 0);
    // "298.15 3" announces three orders. Each has its number of terms and then its coefficients,
    // and order 1, a bare 500, is filled up to "500.0 0.0" to match the two terms of its
    // neighbours. One upper limit serves all orders. Al,Ni has a single one-term order, so nothing
    // is filled up there.
    EXPECT_EQ(load, (Lines{" Al,Fe<LIQUID>     E/J", "      *** (REDLICH-KISTER) DATASET FORMAT ***", " 298.15 3",
                           " 2", " -1000.0 2.0", " 2", " 500.0 0.0", " 2", " -3.0 4.0", " 6000.0", " 0 0", "",
                           " Al<LIQUID>     E/J", "        *** G-HSER DATASET FORMAT ***", " 298.15 0 1", " 1", " 10.0",
                           " 6000.0", " 0", "",
                           // the last dataset of the file: no empty line after it
                           " Al,Ni<LIQUID>     E/J", "      *** (REDLICH-KISTER) DATASET FORMAT ***", " 298.15 1", " 1",
                           " 7.0", " 5000.0", " 0 0"}));
}

TEST_F(TdbToLoad, PhaseLabelsFollowThePhaseStatements) {
    load_lines(" PHASE IONIC_LIQ:Y %Q 2 !\n"
               " PHASE GAS:G % 1 1 !\n"
               " PHASE LIQUID:L %Z 1 1.0 !\n"
               " PHASE FCC_A1 %A 2 1 1 !\n"
               " PHASE HCP_A3 % 2 1 .5 !\n"
               " PHASE B2 %O 2 1 1 !\n"
               " PHASE B2 %BO 3 0.5 0.5 3 !\n"
               " PHASE L12 %C 3 0.75 0.25 1 !\n"
               " PARAMETER G(IONIC_LIQ,AL+3:VA;0) 298.15 1; 6000 N !\n"
               " PARAMETER G(GAS,AL2O3;0) 298.15 1; 6000 N !\n"
               " PARAMETER G(LIQUID,FE;0) 298.15 1; 6000 N !\n"
               " PARAMETER G(|FCC_A1,AL:VA;0) 298.15 1; 6000 N !\n"
               " PARAMETER G(HCP_A3,CAO:VA;0) 298.15 1; 6000 N !\n"
               " PARAMETER G(B2,AL:NI:VA;0) 298.15 1; 6000 N !\n"
               " PARAMETER G(|L12,AL:NI:VA;0) 298.15 1; 6000 N !\n");
    // The labels are checked on the screen, where the conversion names each dataset. Site numbers
    // are copied as written (".5" stays ".5") and left out for the one-sublattice LIQUID; the
    // charge in AL+3 becomes "Al/+3", and CAO becomes CaO.
    const Lines s = screen();
    for (const char* name : {" Al/+3:Va<LIQUID*>", " Al2O3<g>", " Fe<LIQUID>", " Al:Va<|FCC_A1:1:1>", " CaO:Va<HCP_A3:1:.5>",
                             // the B2 of three sublattices is found past the one of two
                             " Al:Ni:Va<B2:0.5:0.5:3>", " Al:Ni:Va<|!L12:0.75:0.25:1>"}) {
        EXPECT_TRUE(has_line(s, name)) << name;
    }
    const Lines load = lines_of(slurp("test.loa"));
    // ordered phases get the ordered banner: 6 blanks within the file, 8 at its end
    EXPECT_EQ(from(load, " Al:Ni:Va<B2:0.5:0.5:3>     E/J", 2)[1], "      *** G-HSER NEW ORDERED MODEL ***");
    // L12 has to stay the last PARAMETER statement of the text: this banner is the one for the end
    // of the file.
    EXPECT_EQ(from(load, " Al:Ni:Va<|!L12:0.75:0.25:1>     E/J", 2)[1], "        *** G-HSER NEW ORDERED MODEL ***");
    EXPECT_EQ(from(load, " Fe<LIQUID>     E/J", 2)[1], "        *** G-HSER DATASET FORMAT ***");
}

// The AL statement between the two interactions makes the first one end within the file and the
// second at the end of the input, two cases with different output.
TEST_F(TdbToLoad, InteractionsOutOfOrderAreMarkedForTheUser) {
    std::int32_t flag = -1;
    const Lines load = load_lines(
        " PHASE LIQUID % 1 1 !\n"
        " PARAMETER G(LIQUID,FE,AL;0) 298.15 1; 6000 N !\n"
        " PARAMETER G(LIQUID,AL;0) 298.15 2; 6000 N !\n"
        " PARAMETER G(LIQUID,NI,AL;0) 298.15 3; 6000 N !\n",
        &flag);
    EXPECT_EQ(flag, 1);
    // The dataset is still written, with a note ahead of it and stars around its name, and the
    // flag becomes 1.
    EXPECT_EQ(from(load, " Check order of components and modify data if necessary", 3),
              (Lines{" Check order of components and modify data if necessary", " ***Fe,Al<LIQUID>***     E/J",
                     "      *** (REDLICH-KISTER) DATASET FORMAT ***"}));
    // at the end of the input the marked header is followed by an empty line
    const auto last = std::find(load.begin(), load.end(), " ***Ni,Al<LIQUID>***     E/J");
    // Stops the test here if the header is missing, because the next check steps on from this
    // position.
    ASSERT_NE(last, load.end());
    EXPECT_EQ(*(last + 1), "");
    const Lines s = screen();
    // The two messages differ in their last word, "components" within the file and "component" at
    // its end, and has_line compares it exactly.
    EXPECT_TRUE(has_line(s, " Fe,Al<LIQUID>  check order of components"));
    EXPECT_TRUE(has_line(s, " Ni,Al<LIQUID>  check order of component"));
}

TEST_F(TdbToLoad, PressureTermsAndTheSquareRootTerm) {
    const Lines load = load_lines(
        " PHASE FCC_A1 % 2 1 1 !\n"
        " PARAMETER G(FCC_A1,CU:VA;0) 298.15 -7770+2*T**(0.5); 3200 N !\n"
        " PARAMETER V0(FCC_A1,CU:VA;0) 298.15 7E-6; 6000 N !\n"
        " PARAMETER ALPHA(FCC_A1,CU:VA;0) 298.15 1E-5+2E-9*T+3E-12*T**2+4*T**(-2); 6000 N !\n"
        " PARAMETER NP(FCC_A1,CU:VA;0) 298.15 5; 6000 N !\n");
    // The count 7 stands for the six fixed coefficients, here -7770 and five zeros, plus one pair
    // of power and coefficient, "0.5 2.0" for 2*T**(0.5). The 0 after the limit says there is no
    // magnetic part, and the 6 counts the pressure values on the next line.
    EXPECT_EQ(load, (Lines{" Cu:Va<FCC_A1:1:1>     E/J", "        *** G-HSER(T,P) DATASET FORMAT ***", " 298.15 0 1",
                           " 7", " -7770.0", " 0.0", " 0.0", " 0.0", " 0.0", " 0.0", " 0.5 2.0", " 3200.0", " 0", " 6",
                           // V0, then the ALPHA terms a0, a1, a2 and minus the T**(-2) term, then NP
                           " 7.0E-06 1.0E-05 2.0E-09 3.0E-12 -4.0 5.0", ""}));
}

TEST_F(TdbToLoad, AnInteractionOfTwoTemperatureRangesIsOneOrderAndReported) {
    // a load-file interaction holds one range per order: the second range
    // must not become an order of its own
    std::int32_t flag = -1;
    const Lines load = load_lines(
        " PHASE LIQUID % 1 1 !\n"
        " PARAMETER G(LIQUID,AL,FE;0) 298.15 -1000; 1000 Y -2000; 6000 N !\n"
        " PARAMETER G(LIQUID,AL,FE;1) 298.15 300; 6000 N !\n",
        &flag);
    EXPECT_EQ(flag, 1);
    // "298.15 2" counts the two orders ;0 and ;1. Had the second range become an order, the count
    // would be 3 and -2000 would stand among the coefficients.
    EXPECT_EQ(load, (Lines{" Al,Fe<LIQUID>     E/J", "      *** (REDLICH-KISTER) DATASET FORMAT ***", " 298.15 2", " 1",
                           " -1000.0", " 1", " 300.0", " 6000.0", " 0 0"}));
    const Lines s = screen();
    EXPECT_TRUE(has_line(s, " ERROR: G(LIQUID,AL,FE;0) has 2 temperature ranges; an interaction of a load file has one "
                            "range per order: only the range up to 1000 K is kept"));
}

TEST_F(TdbToLoad, StatementsAreJoinedCompletedAndCommentsKeepTheirPlace) {
    std::int32_t flag = -1;
    const Lines load = load_lines(
        " PHASE LIQUID % 1 1 !\n"
        " PARAMETER G(LIQUID,AL;0) 298.15\n"
        "$ inside\n"
        "$$ dropped\n"
        "    10+2*T; 6000 N!\n"             // the "!" gets its blank
        " PARAMETER G(LIQUID,FE;0) 298.15 3; 6000 N !\n"
        " PARAMETER G(LIQUID,NI;0) 298.15 4;\n",  // cut off by the end of the file
        &flag);
    // The comment inside the Al statement comes out ahead of the whole dataset, as the statement
    // is complete only at its "!". The cut-off Ni statement leaves nothing behind, and the
    // datasets before it are still written.
    EXPECT_EQ(load, (Lines{"; inside", " Al<LIQUID>     E/J", "        *** G-HSER DATASET FORMAT ***", " 298.15 0 1",
                           " 2", " 10.0", " 2.0", " 6000.0", " 0", "",
                           " Fe<LIQUID>     E/J", "        *** G-HSER DATASET FORMAT ***", " 298.15 0 1", " 1", " 3.0",
                           " 6000.0", " 0", ""}));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(has_line(screen(), " ERROR: the file ends inside the statement of G(LIQUID,NI;0) (no !); it is left out"));
}

TEST_F(TdbToLoad, UpperLimitsWrittenWithCommasAreTakenAs6000) {
    // The first ",," gives the limit 6000 and the Y after it opens a second range; ",,N" gives
    // 6000 again and closes the statement. The rest, "Y 3; 7000 N", is therefore not used: the
    // header counts 2 ranges.
    const Lines load = load_lines(
        " PHASE LIQUID % 1 1 !\n"
        " PARAMETER G(LIQUID,AL;0) 298.15 1; ,, Y 2; ,,N Y 3; 7000 N !\n");
    // ",," lets the next word decide, ",,N" ends the statement
    EXPECT_EQ(from(load, " 298.15 0 2", 7), (Lines{" 298.15 0 2", " 1", " 1.0", " 6000.0", " 1", " 2.0", " 6000.0"}));
}

}  // namespace
