// The datasets of the assessment's load file, line by line, on hand-made
// catalogues: a species of one constant term, interactions of several
// series terms, a long range, the aqueous title, pressure, magnetic and
// end-member blocks, and the datasets it refuses.
#include "assessment/load_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parameter_catalogue.h"

namespace kv {
namespace {

class LoadFileWriter : public test::CatalogueTest {
protected:
    /// The lines KV_WRTGLOAD writes for parameters FIRST..LAST, and the screen's.
    std::vector<std::string> dataset(int first, int last, std::vector<std::string>* screen = nullptr) {
        capture();
        KV_WRTGLOAD(first, last, test::CATALOGUE_UNIT);
        const auto [u, s] = captured();
        if (screen) *screen = s;
        return u;
    }
    /// A value field: a blank and 1P,D18.11.
    static std::string v(const char* mantissa_and_exponent) { return std::string(" ") + mantissa_and_exponent; }
};

const std::string COUNT = std::string(12, ' ');
const std::string SEVEN = std::string(7, ' ');

TEST_F(LoadFileWriter, ASpeciesOfOneConstantTerm) {
    catalogue({{{{"PB<LIQ>", "*xi", "*1", -1000.0, 0.0, 298.15, 6000.0}}}});
    const std::vector<std::string> want = {" ", "PB<LIQ> E/J", " ***** G-HSER DATASET FORMAT *****",
                                           "    298.150    0    1", COUNT + "   1", " -1.00000000000D+03",
                                           "   6000.000", SEVEN + "   0"};
    EXPECT_EQ(dataset(1, 1), want);
    EXPECT_TRUE(dataset(0, 1).empty());
    EXPECT_TRUE(dataset(2, 1).empty());
}

// Two series terms of 3 and 2 coefficients: the widest range is 3, so the
// second block is filled up with a 0; one temperature line after the last.
TEST_F(LoadFileWriter, AnInteractionOfThreeAndTwoCoefficients) {
    catalogue({{{{"A,B<L>", "*xi*xj", "*1", 1.0, 0.0, 298.15, 3000.0},
                 {"A,B<L>", "*xi*xj", "*T", 2.0, 0.0, 298.15, 3000.0},
                 {"A,B<L>", "*xi*xj", "*T*ln(T)", 3.0, 0.0, 298.15, 3000.0},
                 {"A,B<L>", "*xi*xj", "*1", 4.0, 0.0, 298.15, 3000.0},
                 {"A,B<L>", "*xi*xj", "*T", 5.0, 0.0, 298.15, 3000.0}}}});
    set_addition(1, 0.5);  // the current value: 1.5
    const std::vector<std::string> want = {
        " ", "A,B<L> E/J", " ***** GEX(REDLICH-KISTER) DATASET FORMAT *****", "    298.150    2",
        COUNT + "   3", v(" 1.50000000000D+00") + v(" 2.00000000000D+00") + v(" 3.00000000000D+00"),
        COUNT + "   2", v(" 4.00000000000D+00") + v(" 5.00000000000D+00") + v(" 0.00000000000D+00"),
        "   3000.000", SEVEN + "   0    0"};
    EXPECT_EQ(dataset(1, 5), want);
}

// A lone constant term at the end writes its count 1 and one value,
// whatever the widest range; 2 then 3 coefficients ending at the last
// parameter give a widest range of 2 and no zeros.
TEST_F(LoadFileWriter, TheWidestRangeStopsBeforeTheLastTerm) {
    catalogue({{{{"A,B<L>", "*xi*xj", "*1", 1.0},
                 {"A,B<L>", "*xi*xj", "*T", 2.0},
                 {"A,B<L>", "*xi*xj", "*1", 3.0},
                 {"A,B<L>", "*xi*xj", "*T", 4.0},
                 {"A,B<L>", "*xi*xj", "*T*ln(T)", 5.0}}}});
    const std::vector<std::string> lone = dataset(1, 3);
    ASSERT_EQ(lone.size(), 10u);
    EXPECT_EQ(lone[4], COUNT + "   2");
    EXPECT_EQ(lone[5], v(" 1.00000000000D+00") + v(" 2.00000000000D+00"));
    EXPECT_EQ(lone[6], COUNT + "   1");
    EXPECT_EQ(lone[7], v(" 3.00000000000D+00"));
    EXPECT_EQ(lone[8], "   6000.000");
    const std::vector<std::string> both = dataset(1, 5);
    ASSERT_EQ(both.size(), 10u);
    EXPECT_EQ(both[5], v(" 1.00000000000D+00") + v(" 2.00000000000D+00"));
    EXPECT_EQ(both[7], v(" 3.00000000000D+00") + v(" 4.00000000000D+00") + v(" 5.00000000000D+00"));
}

// Eight terms: values 1-3, 4-6, then (power, value) for terms 7 and 8.
TEST_F(LoadFileWriter, ARangeOfEightTermsWritesItsPowersWithTheLastTwo) {
    std::vector<test::CatalogueEntry> e;
    const char* terms[] = {"*1", "*T", "*T*ln(T)", "*T**2", "*T**3", "/T", "*T**power", "*T**power"};
    for (int k = 0; k < 8; ++k) e.push_back({"X<S>", "*xi", terms[k], k + 1.0, k < 6 ? 0.0 : k - 10.0});
    catalogue({{e}});
    const std::vector<std::string> lines = dataset(1, 8);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[4], COUNT + "   8");
    EXPECT_EQ(lines[5], v(" 1.00000000000D+00") + v(" 2.00000000000D+00") + v(" 3.00000000000D+00"));
    EXPECT_EQ(lines[6], v(" 4.00000000000D+00") + v(" 5.00000000000D+00") + v(" 6.00000000000D+00"));
    EXPECT_EQ(lines[7], v("-4.00000000000D+00") + v(" 7.00000000000D+00"));
    EXPECT_EQ(lines[8], v("-3.00000000000D+00") + v(" 8.00000000000D+00"));
    EXPECT_EQ(lines[9], "   6000.000");
}

// Two ranges of a species: a temperature line with the second constant
// term's lower limit between the blocks.
TEST_F(LoadFileWriter, ASpeciesOfTwoRangesHasTheLimitBetweenItsBlocks) {
    catalogue({{{{"X<S>", "*xi", "*1", 1.0, 0.0, 298.15, 900.0},
                 {"X<S>", "*xi", "*T", 2.0, 0.0, 298.15, 900.0},
                 {"X<S>", "*xi", "*1", 3.0, 0.0, 900.0, 2000.0},
                 {"X<S>", "*xi", "*T", 4.0, 0.0, 900.0, 2000.0}}}});
    const std::vector<std::string> lines = dataset(1, 4);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "    298.150    0    2");
    EXPECT_EQ(lines[6], "    900.000");
    EXPECT_EQ(lines[9], "   2000.000");
}

TEST_F(LoadFileWriter, TitlesOfAqueousSpeciesAndOfPairs) {
    catalogue({{{{"NA/+/<AQUEOUS> OF SOME SOURCE", "*xi", "*1", 1.0}}},
               {{{"A-B>;QC ORDER", "*xi", "*1", 1.0},
                 {"A-B>;QC ORDER", "*xi", "*T", 2.0},
                 {"A<QC>", "*xi", "*1", 3.0}}, 15}});
    EXPECT_EQ(dataset(1, 1)[1], "NA/+/<AQ> E/J");
    const std::vector<std::string> pair = dataset(2, 3);
    ASSERT_GE(pair.size(), 7u);
    EXPECT_EQ(pair[1], "A,B> E/J");
    EXPECT_EQ(pair[2], " ***** GEX(QC ALLOY) DATASET FORMAT *****");
    EXPECT_EQ(pair[3], "    298.150    2");  // one range, and one more for the pair
    EXPECT_EQ(pair[4], COUNT + "   2");
    EXPECT_EQ(pair[5], SEVEN + "   0    0");  // no entry in the ordering list
    // An end member of the phase without an ordering entry: 0.
    const std::vector<std::string> member = dataset(4, 4);
    ASSERT_EQ(member.size(), 12u);
    EXPECT_EQ(member[2], " ***** G-HSER(T,P,Z) DATASET FORMAT *****");
    EXPECT_EQ(member[7], SEVEN + "   0");  // magnetic
    EXPECT_EQ(member[8], SEVEN + "   0");  // pressure
    EXPECT_EQ(member[9], SEVEN + "   1");
    EXPECT_EQ(member[10], SEVEN + "   1    1");
    EXPECT_EQ(member[11], SEVEN + "   0");
}

// The ordering numbers come from the quasichemical list: the phase's
// negated number, its component count, one number per component, two per pair.
TEST_F(LoadFileWriter, OrderingNumbersComeFromTheQuasichemicalList) {
    catalogue({{{{"A-B>;QC", "*xi", "*1", 1.0}, {"A<QC>", "*xi", "*1", 2.0}, {"B<QC>", "*xi", "*1", 3.0}}, 15}});
    READER_LISTS& l = reader_lists();
    const int list[] = {-1, 2, 6, 4, 3, 5};
    for (int k = 0; k < 6; ++k) l.QC_LIST(static_cast<std::size_t>(k + 1)) = list[k];
    l.QC_LIST_COUNT = 6;
    EXPECT_EQ(dataset(1, 1)[5], SEVEN + "   3    5");
    EXPECT_EQ(dataset(2, 2).back(), SEVEN + "   6");
    EXPECT_EQ(dataset(3, 3).back(), SEVEN + "   4");
}

// Species: kinds 2 and 7 give the count 7 and the first value of each kind
// from 1 to 7; an interaction writes only kind 1, at most 5 of it.
TEST_F(LoadFileWriter, PressureBlocks) {
    catalogue({{{{"X<S>", "*xi", "*1", 1.0},
                 {"X<S>", "*xi", " Pressure a0(* T)", 2.0},
                 {"X<S>", "*xi", " Pressure K0(*1)", 7.0}}},
               {{{"A,B<L>", "*xi*xj", "*1", 1.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 11.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 12.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 13.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 14.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 15.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 16.0},
                 {"A,B<L>", "*xi*xj", " Pressure term A", 17.0}}}});
    const std::vector<std::string> species = dataset(1, 3);
    ASSERT_EQ(species.size(), 16u);
    EXPECT_EQ(species[2], " ***** G-HSER(T,P) DATASET FORMAT *****");
    EXPECT_EQ(species[8], SEVEN + "   7");
    const char* values[] = {" 0.00000000000D+00", " 2.00000000000D+00", " 0.00000000000D+00", " 0.00000000000D+00",
                            " 0.00000000000D+00", " 0.00000000000D+00", " 7.00000000000D+00"};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(species[static_cast<std::size_t>(9 + k)], v(values[k])) << k;
    const std::vector<std::string> interaction = dataset(4, 11);
    ASSERT_EQ(interaction.size(), 14u);
    EXPECT_EQ(interaction[2], " ***** GEX(REDLICH-KISTER(T,P)) DATASET FORMAT *****");
    EXPECT_EQ(interaction[7], SEVEN + "   0    0");
    EXPECT_EQ(interaction[8], SEVEN + "   5   0   0   0   0   0   0   0   0");
    EXPECT_EQ(interaction[9], v(" 1.10000000000D+01"));
    EXPECT_EQ(interaction[13], v(" 1.50000000000D+01"));
}

// A moment without a critical temperature: the line 1 and the values 0,
// the moment and the phase's factor.
TEST_F(LoadFileWriter, AMagneticMomentAlone) {
    catalogue({{{{"FE<BCC>", "*xi", "*1", 1.0}, {"FE<BCC>", "*xi", " Mag moment term", 2.22}}, 4, -1.0}});
    const std::vector<std::string> lines = dataset(1, 2);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], SEVEN + "   1");
    EXPECT_EQ(lines[8], v(" 0.00000000000D+00") + v(" 2.22000000000D+00") + v("-1.00000000000D+00"));
}

// Eleven terms of one range, or eleven critical temperatures, do not fit:
// nothing is written and the screen names the dataset; a pressure term of
// no kind is left out with a warning.
TEST_F(LoadFileWriter, WhatDoesNotFitIsNotWritten) {
    std::vector<test::CatalogueEntry> long_range{{"X<S>", "*xi", "*1", 1.0}};
    for (int k = 0; k < 10; ++k) long_range.push_back({"X<S>", "*xi", "*T**power", 1.0, k + 1.0});
    std::vector<test::CatalogueEntry> magnetic{{"Y<S>", "*xi", "*1", 1.0}};
    for (int k = 0; k < 11; ++k) magnetic.push_back({"Y<S>", "*xi", " Mag crit temp term", 1.0});
    catalogue({{long_range}, {magnetic}, {{{"Z<S>", "*xi", "*1", 1.0}, {"Z<S>", "*xi", " Pressure term Z", 9.0}}}});
    for (const auto& [first, last, name] : {std::tuple{1, 11, "X<S>"}, std::tuple{12, 23, "Y<S>"}}) {
        std::vector<std::string> screen;
        EXPECT_TRUE(dataset(first, last, &screen).empty());
        ASSERT_EQ(screen.size(), 1u);
        EXPECT_NE(screen[0].find(name), std::string::npos);
    }
    std::vector<std::string> screen;
    const std::vector<std::string> z = dataset(24, 25, &screen);
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_NE(screen[0].find("WARNING"), std::string::npos);
    ASSERT_EQ(z.size(), 9u);
    EXPECT_EQ(z.back(), SEVEN + "   0");  // the pressure count 1, no kind holds a value
}

}  // namespace
}  // namespace kv
