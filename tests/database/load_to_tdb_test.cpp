// The load file to tdb conversion: the header, the ELEMENT and SPECIES
// sections, the phases with their type definitions and CONSTITUENT
// statements, and the PARAMETER statements of every kind of dataset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/function_expressions.h"
#include "platform/clock.h"
#include "tdb_test_support.h"

using namespace kv;

namespace {

using Lines = std::vector<std::string>;

// Compared as a whole, its two empty lines included. The phase statements refer to these
// definitions by character: % after a phase name for the first, M for the last, as in "PHASE
// FCC_A1 %M".
const Lines FIXED_BLOCK = {"TYPE_DEF % SEQ * !",
                           "DEFINE_SYSTEM_DEFAULT ELEMENT 2 !",
                           "DEFAULT_COMMAND DEFINE_SYSTEM_ELEMENT VA /- !",
                           "",
                           "TYPE_DEFINITION M GES AMEND_PHASE @ COMPOSITION_SETS 2,,,,,,,, !",
                           ""};

// Runs the conversion under a fixed clock, since the date and time go into the head of the written
// file and the tests compare whole lines.
class LoadToTdb : public kv::test::TdbTest {
protected:
    void SetUp() override {
        TdbTest::SetUp();
        // Day, hour, minute and second are single digits, so the expected head lines cover the
        // zero padding as well.
        const LocalDateTime when{2024, 3, 7, 9, 5, 3};
        fix_local_time_for_tests(&when);
    }
    void TearDown() override {
        fix_local_time_for_tests(nullptr);
        TdbTest::TearDown();
    }
    /// The lines from the first that begins with PREFIX, COUNT of them.
    static Lines from(const Lines& lines, const std::string& prefix, std::size_t count) {
        // rfind with start 0 can match at the beginning of the line alone, which makes it a test
        // for the prefix. The first matching line wins, so a prefix must be long enough to single
        // out its statement.
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        // A missing statement comes back as a readable line, so the comparison fails with the
        // prefix in its message.
        if (at == lines.end()) return {"(" + prefix + " not found)"};
        // The count is cut at the end of the file; too few lines then show up as a difference
        // instead of a read past the end.
        return Lines(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, static_cast<std::size_t>(lines.end() - at))));
    }
    /// A one-range G-HSER dataset NAME of one constant, ending the file or not.
    static std::string unary(const std::string& name, const std::string& banner = " *** G-HSER DATASET FORMAT ***",
                             int magnetic = 0) {
        // One range from 298.15 to 6000 with the single term -1000. The number after the limit
        // tells whether magnetic values follow; with 1 there are three, and the last, 0.4, turns
        // up in the type definition of the phase.
        std::string s = name + " E/J\n" + banner + "\n 298.15 0 1\n 1\n -1000.0\n 6000.0\n " + std::to_string(magnetic) + "\n";
        if (magnetic == 1) s += " 1043.0\n 2.22\n 0.4\n";
        return s + "\n";
    }
};

TEST_F(LoadToTdb, AFileWithoutDatasetsGivesTheHeadAndTheFixedBlock) {
    // The three empty strings close the head, the empty ELEMENT section and the empty SPECIES
    // section. Title and password lines leave no trace, and a comment changes its ";" to "$".
    Lines want = {"$ Database Conversion by KALVOR version : 7.2         ", "$ Date:  07-MAR-2024", "$ Time:  09:05:03",
                  "", "", ""};
    want.insert(want.end(), FIXED_BLOCK.begin(), FIXED_BLOCK.end());
    want.push_back("$ only a comment");
    EXPECT_EQ(tdb_lines("TITLE=A title\nPASSWORD=secret\n; only a comment\n"), want);
}

TEST_F(LoadToTdb, ElementsAndSpeciesInTheOrderTheyFirstOccur) {
    // Repeated names add nothing: the second Ni:Va gives no new row. Fe and Fe/+2 share the
    // element FE but are two species, FE1 and FE1+2.
    const Lines tdb = tdb_lines(unary("Fe,Ni:Va<BCC_A2:1:3>") + unary("Al2O3<G>") + unary("SiO2<G>") + unary("Cl/-<AQ>") +
                                unary("Fe/+2<AQ>") + unary("C<GRAPHITE>") + unary("Ni:Va<BCC_A2:1:3>") + unary("Cu2S"));
    // The numbers of a row are the atomic mass, H(298) - H(0) and S(298), for FE 55.847, 4489 and
    // 27.28.
    const Lines elements = {" ELEMENT FE   BCC_A2                    5.5847E+01  4.4890E+03  2.7280E+01 !",
                            " ELEMENT NI   FCC_A1                    5.8690E+01  4.7870E+03  2.9796E+01 !",
                            " ELEMENT VA   VACUUM                    0.0000E+00  0.0000E+00  0.0000E+00 !",
                            " ELEMENT AL   FCC_A1                    2.6982E+01  4.5773E+03  2.8322E+01 !",
                            " ELEMENT O    1/2_MOLE_O2(G)            1.5999E+01  4.3410E+03  1.0252E+02 !",
                            " ELEMENT SI   DIAMOND_FCC_A4            2.8085E+01  3.2175E+03  1.8820E+01 !",
                            " ELEMENT CL   1/2_MOLE_CL2(G)           3.5453E+01  4.5900E+03  1.1148E+02 !",
                            " ELEMENT /-   ELECTRON_GAS              0.0000E+00  0.0000E+00  0.0000E+00 !",
                            // "/+" has no row
                            " ELEMENT C    GRAPHITE                  1.2011E+01  1.0540E+03  5.7400E+00 !",
                            ""};
    // The list ends with the empty line that closes the section, so an extra element after C would
    // fail too.
    EXPECT_EQ(from(tdb, " ELEMENT", elements.size()), elements);
    // a header without "<" (Cu2S) adds neither elements nor species
    const Lines species = {" SPECIES FE1 FE1 !", " SPECIES NI1 NI1 !",   " SPECIES VA1 VA1 !", " SPECIES AL2O3 AL2O3 !",
                           " SPECIES SI1O2 SI1O2 !", " SPECIES CL1- CL1- !", " SPECIES FE1+2 FE1+2 !", " SPECIES C1 C1 !", ""};
    EXPECT_EQ(from(tdb, " SPECIES", species.size()), species);
    EXPECT_EQ(from(tdb, "TYPE_DEF % SEQ", FIXED_BLOCK.size()), FIXED_BLOCK);
}

TEST_F(LoadToTdb, PhasesWithTheirConstituentsAndTheDefinitionsTheyReferTo) {
    // Datasets of one phase are merged: BCC_A2 collects FE1 and NI1 from the first header and CR1
    // from the second. "LIQUID*" becomes IONIC_LIQ, and a header without "<" becomes a phase of
    // its own name with one sublattice.
    const Lines tdb = trimmed(tdb_lines(
        unary("Fe,Ni:Va<BCC_A2:1:3>", " *** G-HSER DATASET FORMAT ***", 1) + unary("Cr:Va<BCC_A2:1:3>") +
        unary("Al:Va<|FCC_A1:1:1>") + unary("Ni:Va<FCC_A1:1:1>") + unary("Al:Ni:Va<L12_FCC:0.75:0.25:1>", "      *** G-HSER NEW ORDERED MODEL ***") +
        unary("Al/+3:Va<LIQUID*>") + unary("Al2O3") +
        "Pb,Sn<LIQUID>     E/J\n      *** (REDLICH-KISTER) DATASET FORMAT ***\n 298.15 1\n 1\n 5.0\n 6000.0\n 0 0\n"));
    // The definition character is the single byte A3; a pound sign typed into a UTF-8 source would
    // be two bytes and match nothing.
    const std::string pound(1, '\xA3');
    // The definition stands directly before the PHASE statement that refers to it by its
    // character, here ")".
    EXPECT_EQ(from(tdb, "TYPE_DEFINITION )", 4),
              (Lines{"TYPE_DEFINITION ) GES A_P_D BCC_A2 MAGNETIC -1.0 0.4 !", "PHASE BCC_A2 %) 2 1 3 !",
                     "CONSTITUENT BCC_A2 : FE1 NI1 CR1 : VA1 : !", ""}));
    EXPECT_EQ(from(tdb, "PHASE FCC_A1", 4),
              (Lines{"PHASE FCC_A1 %M 2 1 1 !", "$TYPE_DEFINITION % GES AMEND_PHASE FCC_A1 COMPOSITION_SETS 2,,,,,,,,",
                     "CONSTITUENT FCC_A1 : AL1 NI1 : VA1 : !", ""}));
    // The NEW ORDERED MODEL banner makes L12_FCC an ordered phase whose definition names FCC_A1 as
    // its disordered part.
    EXPECT_EQ(from(tdb, "TYPE_DEFINITION " + pound, 3),
              (Lines{"TYPE_DEFINITION " + pound + " GES A_P_D L12_FCC DIS_PART FCC_A1,,,!",
                     "PHASE L12_FCC %" + pound + " 3 0.75 0.25 1 !", "CONSTITUENT L12_FCC : AL1 : NI1 : VA1 : !"}));
    EXPECT_EQ(from(tdb, "PHASE IONIC_LIQ", 2), (Lines{"PHASE IONIC_LIQ % 2 1 1 !", "CONSTITUENT IONIC_LIQ : AL1+3 : VA1 : !"}));
    EXPECT_EQ(from(tdb, "PHASE Al2O3", 2), (Lines{"PHASE Al2O3  % 1 1 !", "CONSTITUENT Al2O3 : AL2O3 : !"}));
    EXPECT_EQ(from(tdb, "PHASE LIQUID", 2), (Lines{"PHASE LIQUID % 1 1 !", "CONSTITUENT LIQUID : PB1 SN1 : !"}));
    // a phase that nothing marks has no type definition before it
    EXPECT_EQ(std::count_if(tdb.begin(), tdb.end(), [](const std::string& l) { return l.rfind("TYPE_DEFINITION )", 0) == 0; }), 1);
}

TEST_F(LoadToTdb, LongConstituentStatementsAreWrittenInPieces) {
    // Sixteen datasets of one phase, each with another element, give a single statement of 88
    // characters.
    std::string load;
    for (const char* e : {"Al", "Co", "Cr", "Cu", "Fe", "Mg", "Mn", "Mo", "Nb", "Ni", "Si", "Ti", "Zn", "Zr", "Hf", "Ta"})
        load += unary(std::string(e) + "<LIQUID>");
    const Lines tdb = tdb_lines(load);
    const Lines pieces = from(tdb, "CONSTITUENT LIQUID", 3);
    const std::string all = "CONSTITUENT LIQUID : AL1 CO1 CR1 CU1 FE1 MG1 MN1 MO1 NB1 NI1 SI1 TI1 ZN1 ZR1 HF1 TA1 : !";
    ASSERT_GT(all.size(), 80u);
    // The break falls on the first space at or after index 70. Here that is 72, behind ZN1, and
    // the space itself opens the next piece, " ZR1 HF1 TA1 : !".
    EXPECT_EQ(pieces[0], all.substr(0, all.find(' ', 70)));
    EXPECT_EQ(trim_right(pieces[1]), all.substr(all.find(' ', 70)));
    EXPECT_EQ(pieces[1].size(), 70u);  // the last piece is padded to 70 columns
    EXPECT_EQ(pieces[2], "");
}

TEST_F(LoadToTdb, ParametersOfEveryKindOfDataset) {
    // Three layouts in one file: G-HSER with two ranges, Redlich-Kister with three orders, and
    // CuO, whose empty format line selects the compact layout with heat capacity terms.
    const Lines tdb = trimmed(tdb_lines(
        "; copied comment\n;\n"
        "Cu:Va<FCC_A1:1:1> E/J\n *** G-HSER DATASET FORMAT ***\n 298.15 0 2\n"
        " 8\n -7770.458 130.485235 -24.112392 -2.65684E-3 0.129223E-6 52478\n 7.0 1.5E-20\n -9.000 1.2E28\n 1357.77\n"
        " 3\n -13542.026 183.803828 -31.38\n 3200\n 1\n 1043 2.22 0.28\n\n"
        "Cr,Fe:Va<BCC_A2:1:3> E/J\n *** REDLICH-KISTER DATASET FORMAT ***\n 298.15 3\n 2\n 20500 -9.68\n 1\n 500\n"
        " 2\n 30 0.5\n 6000\n 2 1\n 1650\n 550\n -0.85\n\n"
        "CuO E/J\n\n 0.0 -156063.0 42.593 1\n\n 48.597 7.427E-3 0.0 -7.61E5 1400.0 0.0\n"));
    EXPECT_EQ(from(tdb, "$ copied comment", 2), (Lines{"$ copied comment", "$"}));
    // a G-HSER dataset of two ranges: one statement; powers 7 and -9 from the pairs
    EXPECT_EQ(from(tdb, "PARAMETER G(FCC_A1,CU1:VA1;0)", 8),
              (Lines{"PARAMETER G(FCC_A1,CU1:VA1;0) 298.15 -7770.458+130.485235*T",
                     " -24.112392*T*LN(T)-2.65684E-3*T**2+0.129223E-6*T**3+52478*T**(-1)",
                     " +150E-22*T**7+1200E25*T**(-9); 1357.77 Y",
                     " -13542.026+183.803828*T-31.38*T*LN(T); 3200 N !",
                     "PARAMETER TC(FCC_A1,CU1:VA1;0) 298.15 1043; 3200 N !",
                     "PARAMETER BM(FCC_A1,CU1:VA1;0) 298.15 2.22; 3200 N !",
                     "",
                     "PARAMETER G(BCC_A2,CR1,FE1:VA1;0) 298.15 20500-9.68*T; 6000 N !"}));
    // one statement per Redlich-Kister term, then the TC and BM values by order
    EXPECT_EQ(from(tdb, "PARAMETER G(BCC_A2,CR1,FE1:VA1;1)", 5),
              (Lines{"PARAMETER G(BCC_A2,CR1,FE1:VA1;1) 298.15 500; 6000 N !",
                     "PARAMETER G(BCC_A2,CR1,FE1:VA1;2) 298.15 30+0.5*T; 6000 N !",
                     "PARAMETER TC(BCC_A2,CR1,FE1:VA1;0) 298.15  1650; 6000 N !",
                     "PARAMETER TC(BCC_A2,CR1,FE1:VA1;1) 298.15  550; 6000 N !",
                     "PARAMETER BM(BCC_A2,CR1,FE1:VA1;0) 298.15  -0.85; 6000 N !"}));
    // heat capacities: a G statement from 298.15 K whose H and S at 298.15 K
    // are those of the dataset (G - T dG/dT and -dG/dT)
    std::string statement;
    // The statement may be wrapped over several lines; they are joined up to the closing " N !" so
    // that nothing of a following statement gets in.
    for (const std::string& l : from(tdb, "PARAMETER G(CuO,CU1O1;0) 298.15 ", 3)) {
        statement += l;
        if (l.find(" N !") != std::string::npos) break;
    }
    // Stops the test, with the statement in the message, unless the dataset's limit of 1400 closes
    // the range.
    ASSERT_NE(statement.find("; 1400 N !"), std::string::npos) << statement;
    const std::string expression = statement.substr(32, statement.find(';') - 31);
    RANGE_TABLES g;
    // The written expression is decoded again so that the test can compare the function itself and
    // not the spelling of its coefficients.
    FUNCTIONDECODE2(expression, g.RANGE_COUNT, g.TERM_COUNT, g.COEFFICIENT, g.POWER, g.LIMIT, 298.15, 1400.0);
    ASSERT_EQ(g.RANGE_COUNT, 1);
    // Evaluates range 1, the sole range as checked above. Power 100 is the code for T*LN(T) in
    // these tables, where the dataset buffer uses -100, so it must not reach pow.
    auto G = [&](double t) {
        double v = 0.0;
        for (int k = 1; k <= g.TERM_COUNT(1); ++k)
            v += g.POWER(1, k) == 100 ? g.COEFFICIENT(1, k) * t * std::log(t) : g.COEFFICIENT(1, k) * std::pow(t, g.POWER(1, k));
        return v;
    };
    // The slope is a central difference over 0.002 K. With H = -156063 and S = 42.593, G at 298.15
    // K should be near -156063 - 298.15 * 42.593 = -168762.
    const double t0 = 298.15, h = 1e-3, slope = (G(t0 + h) - G(t0 - h)) / (2 * h);
    EXPECT_NEAR(G(t0) - t0 * slope, -156063.0, 1e-3);
    EXPECT_NEAR(-slope, 42.593, 1e-5);
    // each dataset preceded by one empty line; title and access word not copied
    EXPECT_EQ(std::count(tdb.begin(), tdb.end(), ""), 1 + 2 + 2 + 3 + 3);  // head, sections, fixed block, phases, datasets
    for (const std::string& l : tdb) EXPECT_EQ(l.find("secret"), std::string::npos);
}

TEST_F(LoadToTdb, APowerOfOneHalfIsTheSquareRootNotT) {
    // the exchange syntax has no written form for T**(0.5): reported, never
    // rounded to a term in T
    const Lines tdb = trimmed(tdb_lines("Al<LIQUID> E/J\n *** G-HSER DATASET FORMAT ***\n 298.15 0 1\n"
                                        " 7\n 100 0 0 0 0 0\n 0.5 2.0\n 6000\n 0\n\n"));
    // Seven terms are six plain ones and the pair 0.5, 2.0. The five zero coefficients are left
    // out and 100 remains; a power rounded to 1 would show as +2*T.
    EXPECT_EQ(from(tdb, "PARAMETER G(LIQUID,AL1;0)", 1)[0], "PARAMETER G(LIQUID,AL1;0) 298.15 100; 6000 N !");
    // The term that cannot be written leaves one error line in the file, which gives the power by
    // its code 101.
    EXPECT_EQ(std::count(tdb.begin(), tdb.end(), " ERROR - POWER  101"), 1);
}

TEST_F(LoadToTdb, AWrittenTdbFileConvertsBackToTheSameValues) {
    const std::string load =
        "Cu:Va<FCC_A1:1:1> E/J\n *** G-HSER DATASET FORMAT ***\n 298.15 0 1\n"
        " 7\n -2991.05625 51.40988925 -24.112392 -1.91111667E-3 -1.91111667E-8 74092.4\n 7.0 1.49316649E-18\n 3200\n 0\n\n";
    spit("one.loa", load);
    to_tdb("one.loa", "one.tdb");
    // The written file has to pass the tdb check before it is converted back.
    const CheckRun checked = check("one.tdb");
    EXPECT_EQ(checked.flag, 0);
    ASSERT_EQ(to_load("one.tdb", "two.loa"), 0);
    // The values must survive both conversions while their spelling may change: Cu:Va returns as
    // Cu1:Va1, E-3 as E-03, and the power 7.0 as 7. The seven terms are again six plain ones and
    // one pair.
    EXPECT_EQ(lines_of(slurp("two.loa")),
              (Lines{"; Database Conversion by KALVOR version : 7.2", "; Date:  07-MAR-2024", "; Time:  09:05:03",
                     " Cu1:Va1<FCC_A1:1:1>     E/J", "        *** G-HSER DATASET FORMAT ***", " 298.15 0 1", " 7",
                     " -2991.05625", " 51.40988925", " -24.112392", " -1.91111667E-03", " -1.91111667E-08", " 74092.4",
                     " 7 1.49316649E-18", " 3200.0", " 0", ""}));
}

}  // namespace
