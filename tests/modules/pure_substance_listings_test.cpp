// The listings of the stored Gibbs-energy functions of the pure-substance
// data set: the number texts, the term lines, the absolute listing and the
// listing relative to a reference entry.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/function_listings.h"
#include "modules/pure_substance_test_support.h"

using namespace kv;

namespace {

/// A unit that stands for the output file.
constexpr int FILE_UNIT = 20;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FunctionListings : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        reset_command_state();
        pure_substance_data() = PURE_SUBSTANCE_DATA{};
        message_table() = MESSAGE_TABLE{};
        message_table().MESSAGE_COUNT = 1;
        message_table().MESSAGE_CODE(1) = UNARY_DIFFERENCE_TOO_LARGE;
        message_table().MESSAGE_TEXT(1) = "TOO LARGE";
        unit_capture_begin(SCREEN);
        unit_capture_begin(FILE_UNIT);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        message_table() = MESSAGE_TABLE{};
    }
    static std::vector<std::string> taken(int unit) {
        const std::vector<std::string> lines = lines_of(unit_capture_end(unit));
        unit_capture_begin(unit);
        return lines;
    }
    /// The lines of TERMS.
    static std::vector<std::string> term_lines(const std::vector<UnaryTerm>& terms) {
        std::vector<std::string> lines;
        const int count = LSTST1(terms, lines);
        EXPECT_EQ(count, static_cast<int>(lines.size()));
        return lines;
    }
    PURE_SUBSTANCE_DATA& d = pure_substance_data();
};

TEST_F(FunctionListings, NumberTexts) {
    struct Case {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {298.15, 2, "298.15"}, {1000.0, 3, "1000"},    {0.5, 3, "0.5"},        {0.0, 3, "0"},
        {-24.1, 7, "-24.1"},   {-0.5, 3, "-0.5"},      {9.9996, 3, "10"},      {-0.0, 2, "0"},
        {123.456, 0, "123"},   {1.0e10, 0, "10000000000"}, {-123456789012.25, 2, "-123456789012.25"},
    };
    for (const Case& c : cases) EXPECT_EQ(NUMPL(c.x, c.decimals), c.text) << c.x << " " << c.decimals;
}

TEST_F(FunctionListings, OneTermOfEachPower) {
    struct Case {
        double c;
        float power;
        const char* line;
    };
    // A term that is not a constant begins its line with the blank that separates terms.
    const Case cases[] = {
        {-24.1, 100.0f, " - 24.1 T ln(T)"},
        {-0.00265, 2.0f, " - 2.65E-3 T2"},
        {1.0e27, -9.0f, " + 1000E24 T-9"},        // k = round(0.9 x 27) = 24
        {1.2e-21, 7.0f, " + 1200E-24 T7"},        // k = round(7/6 log10(0.2 / 1.2E-21)) = 24
        {1.0e-5, 7.0f, " + 1E- 5 T7"},            // k = round(7/6 x 4.301) = 5
        {0.0, 1.0f, " -0 T"},                     // coefficient 0: the minus form without the blank
        {1.5, 0.5f, " + 1.5 T0.5"},
        {2.5e-7, 3.0f, " + 0.25E-6 T3"},
        {-4.0e-9, 4.0f, " - 4E-9 T4"},
        {12345.6, -1.0f, " + 12346 T-1"},
        {-2.0, -2.0f, " - 2 T-2"},
        {3.0, -3.0f, " + 3 T-3"},
        {-1000.0, 0.0f, "-1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(term_lines({{c.c, c.power}}), std::vector<std::string>{c.line}) << c.power;
    EXPECT_TRUE(term_lines({}).empty());
}

TEST_F(FunctionListings, TermsRunOnToTheNextLineAndZerosAndUnknownPowersAreLeftOut) {
    // Positions: 5, 23, 44, 56, 68; the T-1 term's 7 characters at 68 reach
    // its room of 68, so it opens the second line without a blank.
    const std::vector<UnaryTerm> terms = {{-1000.0, 0.0f},      {123456.123456, 1.0f}, {-24.1234567, 100.0f},
                                          {1.5e-3, 2.0f},       {2.0e-7, 3.0f},        {0.0, 2.0f},
                                          {-3.0e5, -1.0f},      {4.5e-10, 4.0f},       {7.25, 0.5f},
                                          {1.0, 6.0f},          {-20.0, 0.0f}};
    EXPECT_EQ(term_lines(terms),
              (std::vector<std::string>{"-1000 + 123456.123456 T - 24.1234567 T ln(T) + 1.5E-3 T2 + 0.2E-6 T3",
                                        "- 300000 T-1 + 0.45E-9 T4 + 7.25 T0.5-20"}));
    EXPECT_EQ(taken(SCREEN), std::vector<std::string>{" ERROR - POWER  6.0"});
}

TEST_F(FunctionListings, StoredFunctionsOnTheScreenAndInAFile) {
    kvtest::set_solid(d);
    kvtest::set_entry(d, 2, "MAGNETIC", {{0.0, 0.0f}, {-5.0, 1.0f}}, 298.15, 1811.0);
    d.UNA_EXTRA_CODE(2) = UNARY_EXTRA_MAGNETIC;
    d.UNA_TC(2) = 1043.0;
    d.UNA_BETA(2) = 2.22;
    d.UNA_PMAG(2) = 0.28;
    const std::vector<std::string> expected = {
        "", "SOLID", "", "-1000 + 10 T - 25 T ln(T)", ".................... 298.15 < T < 1000",
        "", "MAGNETIC", "", "0 - 5 T", ".................... 298.15 < T < 1811",
        " Tc =  1043.00   Beta =   2.2200   Pmag =   0.2800", ""};
    LISTST(FILE_UNIT);
    EXPECT_EQ(taken(FILE_UNIT), expected);
    LISTST(SCREEN);
    std::vector<std::string> screen = expected;
    for (std::string& l : screen)
        if (!l.empty() && l[0] != ' ') l.insert(0, " ");
    EXPECT_EQ(taken(SCREEN), screen);
}

TEST_F(FunctionListings, RelativeToAReferenceEntry) {
    kvtest::set_solid(d);
    // SOLID goes on to 2000 K with a T3 term that the others lack.
    d.UNA_NRANGE(1) = 2;
    d.UNA_TLOW(2, 1) = 1000.0;
    d.UNA_THIGH(2, 1) = 2000.0;
    d.UNA_NTERM(2, 1) = 4;
    const UnaryTerm second[] = {{-5000.0, 0.0f}, {40.0, 1.0f}, {-30.0, 100.0f}, {1.0e-7, 3.0f}};
    for (std::size_t t = 1; t <= 4; ++t) {
        d.UNA_COEF(2, t, 1) = second[t - 1].coefficient;
        d.UNA_POWER(2, t, 1) = second[t - 1].power;
    }
    kvtest::set_entry(d, 2, "LIQUID", {{9000.0, 0.0f}, {2.0, 1.0f}, {-25.0, 100.0f}, {-0.001, 2.0f}}, 298.15, 1500.0);
    kvtest::set_entry(d, 3, "GAS", {{2.0, 1.0f}}, 298.15, 3000.0);
    kvtest::set_entry(d, 4, "HIGH", {{1.0, 0.0f}}, 400.0, 3000.0);  // begins above SOLID's lowest T
    LISTDF(1, FILE_UNIT);
    // LIQUID - SOLID: 9000 + 1000, 2 - 10, -25 + 25 (left out), -0.001 T2 alone; above
    // 1000 K 9000 + 5000, 2 - 40, -25 + 30, -0.001 T2, and -1E-7 T3 of SOLID alone.
    // GAS - SOLID: -8 T, then SOLID's constant and T ln T negated (a constant runs on).
    EXPECT_EQ(taken(FILE_UNIT), (std::vector<std::string>{
                                    "Data relative to SOLID",
                                    "", "SOLID", "", " ",
                                    "", "LIQUID", "",
                                    "10000 - 8 T - 1E-3 T2",
                                    ".................... 298.15 < T < 1000",
                                    "14000 - 38 T + 5 T ln(T) - 1E-3 T2 - 0.1E-6 T3",
                                    ".................... 1000 < T < 1500",
                                    "", "GAS", "",
                                    " - 8 T1000 + 25 T ln(T)",
                                    ".................... 298.15 < T < 1000",
                                    " - 38 T5000 + 30 T ln(T) - 0.1E-6 T3",
                                    ".................... 1000 < T < 2000",
                                    "", "HIGH", ""}));
    // Relative to itself a one-entry data set lists its name and a line of one blank.
    d.UNA_COUNT = 1;
    LISTDF(1, SCREEN);
    EXPECT_EQ(taken(SCREEN), (std::vector<std::string>{" Data relative to SOLID", "", " SOLID", "", " "}));
}

TEST_F(FunctionListings, DifferencesBeyondTheTablesListTheNameAndAMessage) {
    // Twelve intervals are kept, the thirteenth is refused: ranges of 100 K
    // against ranges shifted by 50 K split into 19 intervals.
    kvtest::set_entry(d, 1, "REFERENCE", {{1.0, 0.0f}});
    kvtest::set_entry(d, 2, "SHIFTED", {{2.0, 0.0f}});
    d.UNA_NRANGE(1) = d.UNA_NRANGE(2) = 10;
    for (std::size_t r = 1; r <= 10; ++r) {
        for (std::size_t n = 1; n <= 2; ++n) {
            d.UNA_TLOW(r, n) = r == 1 ? 298.15 : 300.0 + 100.0 * static_cast<double>(r - 1) + (n == 1 ? 50.0 : 0.0);
            d.UNA_THIGH(r, n) = 400.0 + 100.0 * static_cast<double>(r - 1) + (n == 1 ? 50.0 : 0.0);
            d.UNA_NTERM(r, n) = 1;
            d.UNA_COEF(r, 1, n) = static_cast<double>(n);
        }
    }
    // Nine unlike powers in one interval: more than eight terms.
    kvtest::set_entry(d, 3, "MANY", {{5.0, 0.0f}, {1.0, 1.0f}, {1.0, 100.0f}, {1.0, 2.0f}, {1.0, 3.0f},
                                      {1.0, -1.0f}, {1.0, 4.0f}, {1.0, 0.5f}});
    d.UNA_NTERM(1, 1) = 2;
    d.UNA_COEF(1, 2, 1) = 1.0;
    d.UNA_POWER(1, 2, 1) = -2.0f;
    LISTDF(1, FILE_UNIT);
    EXPECT_EQ(taken(FILE_UNIT),
              (std::vector<std::string>{"Data relative to REFERENCE", "", "REFERENCE", "", " ", "", "SHIFTED", "",
                                        "TOO LARGE", "", "MANY", "", "TOO LARGE"}));
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

}  // namespace
