/*
 * Runs the text helpers on small inputs: lengths without trailing blanks, case changes, edits by
 * 1-based position, number-to-text conversion, searching, comparing and subscript markup. The
 * editing helpers change their argument in place, so some tests call them repeatedly on one
 * variable and each step starts from what the last one left. No state passes from one test to
 * another. Blank padding belongs to many expected values: str() shows it, while trimmed_str()
 * leaves it out. Case tables are looped with a trace or a streamed value where a failure would not
 * otherwise show which case it came from.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "frame/fixed_text.h"
#include "frame/text_helpers.h"

using namespace kv;

TEST(TextHelpers, LengthAndCase) {
    EXPECT_EQ(LENGTH("Fe2O3   "), 5);
    EXPECT_EQ(LENGTH("     "), 0);
    EXPECT_EQ(LENGTH(""), 0);
    EXPECT_EQ(LENGTH("  a"), 3);
    EXPECT_EQ(UPPER_CASE("fe2o3<g> z"), "FE2O3<G> Z");
    // The non-ASCII letter must come through with its bytes unchanged.
    EXPECT_EQ(LOWER_CASE("FE2O3<G> Z ä"), "fe2o3<g> z ä");
    // A case change keeps trailing blanks, so the size stays 4 although LENGTH would give 2.
    EXPECT_EQ(UPPER_CASE("ab  ").size(), 4u);
}

TEST(TextHelpers, ReplaceStringInsertsReplacesOrLeavesTheText) {
    // p is the 1-based position of the change and q the number of characters taken out there; with
    // q = 0 the new text is purely inserted.
    struct Case { const char* before; const char* with; int p, q; const char* after; };
    const Case cases[] = {
        {"ABCDE", "xy", 2, 1, "AxyCDE"},     // replace one by two
        {"ABCDE", "xy", 7, 1, "ABCDE"},      // p beyond length + 1
        {"ABCDE", "xy", 6, 0, "ABCDExy"},    // append at length + 1
        {"ABCDE", "x", 1, 0, "xABCDE"},      // insert at the front
        {"ABCDE", "   ", 3, 2, "AB E"},      // a blank new text counts as one blank
        {"ABCDE", "xy", 0, 1, "ABCDE"},      // p <= 0
        {"ABCDE", "", 1, 5, ""},             // all replaced by one blank
        {"ABCDE", "Q", 4, 2, "ABCQ"},        // q to the end drops the rest
        {"ABCDE", "Q", 4, 9, "ABCDE"},       // the result would be empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.with + " at " + std::to_string(c.p));
        FText<10> t = c.before;
        REPLACE_STRING(t, c.with, c.p, c.q);
        EXPECT_EQ(t.trimmed_str(), c.after);
    }
    // Replacing one character by two gives 5 - 1 + 2 = 6 characters. A text that does not fit
    // leaves the old one as it was; it is not cut.
    FText<5> full = "ABCDE";
    REPLACE_STRING(full, "xy", 2, 1);  // would need 6 characters
    EXPECT_EQ(full.str(), "ABCDE");
    // An ordinary string keeps its own size, including the two trailing blanks.
    std::string s = "ABC  ";
    REPLACE_STRING(s, "Z", 2, 1);
    EXPECT_EQ(s, "AZC  ");
}

TEST(TextHelpers, DelchrMovesTheRestLeft) {
    FText<6> t = "ABCDEF";
    DELCHR(t, 3);
    // D, E and F move one place left and a blank fills the last place, since the width is fixed at
    // 6.
    EXPECT_EQ(t.str(), "ABDEF ");
    // Position 6 already holds that blank, so deleting it changes nothing.
    DELCHR(t, 6);
    EXPECT_EQ(t.str(), "ABDEF ");
    // Positions 0 and 7 lie outside the text and are ignored.
    DELCHR(t, 0);
    DELCHR(t, 7);
    EXPECT_EQ(t.str(), "ABDEF ");
    FText<1> one = "Q";
    DELCHR(one, 1);
    EXPECT_EQ(one.str(), " ");
}

TEST(TextHelpers, Adpls2AddsThePlusOfACharge) {
    FText<10> t = "Fe2";
    std::int32_t count = 3;
    // The last argument is the position of the charge digit, and the character after it decides: a
    // blank there receives the plus and the count goes from 3 to 4.
    ADPLS2(t, count, 3);
    EXPECT_EQ(t.trimmed_str(), "Fe2+");
    EXPECT_EQ(count, 4);
    ADPLS2(t, count, 3);  // a sign follows already
    EXPECT_EQ(t.trimmed_str(), "Fe2+");
    EXPECT_EQ(count, 4);
    FText<10> minus = "O2-";
    // The character after position 2 is a minus, so neither the text nor the count moves.
    ADPLS2(minus, count, 2);
    EXPECT_EQ(minus.trimmed_str(), "O2-");
    EXPECT_EQ(count, 4);
    FText<3> full = "Fe2";
    ADPLS2(full, count, 3);  // no room: the text and the count stay
    EXPECT_EQ(full.str(), "Fe2");
    EXPECT_EQ(count, 4);
}

TEST(TextHelpers, RpcplsGivesPrintableCodes) {
    struct Case { const char* in; const char* out; };
    // Zx becomes /+, Zy becomes /- and Zz becomes Va. Each code is as long as its replacement, so
    // the text around it keeps its place.
    const Case cases[] = {{"FeZx", "Fe/+"}, {"ZzZz", "VaVa"}, {"OZy", "O/-"}, {"Zx:ZzZy", "/+:Va/-"},
                          {"Fe", "Fe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        FText<12> t = c.in;
        RPCPLS(t);
        EXPECT_EQ(t.trimmed_str(), c.out);
    }
}

TEST(TextHelpers, Int2char10IsLeftAligned) {
    EXPECT_EQ(INT2CHAR_10(0).str(), "0         ");
    EXPECT_EQ(INT2CHAR_10(-42).str(), "-42       ");
    EXPECT_EQ(INT2CHAR_10(2147483647).str(), "2147483647");
    // Nine digits and a sign fill the ten places exactly; one more digit, as in the next case,
    // turns the whole field into stars.
    EXPECT_EQ(INT2CHAR_10(-999999999).str(), "-999999999");
    EXPECT_EQ(INT2CHAR_10(-1000000000).str(), "**********");
}

TEST(TextHelpers, Int2charSizeFillsItsWidthOrStars) {
    EXPECT_EQ(INT2CHAR_SIZE(7, 1), "7");
    EXPECT_EQ(INT2CHAR_SIZE(-3, 4), "-3  ");
    EXPECT_EQ(INT2CHAR_SIZE(12, 1), "*");
    // The sign needs a place of its own, so -1 does not fit a width of 1.
    EXPECT_EQ(INT2CHAR_SIZE(-1, 1), "*");
    EXPECT_EQ(INT2CHAR_SIZE(2147483647, 20), "2147483647          ");
}

TEST(TextHelpers, MindexFindsOverlappingOccurrences) {
    Array1<std::int32_t, 5> pos;
    // Starting from -1 shows that the call itself sets the count.
    std::int32_t count = -1;
    MINDEX("A:B:C", ":", count, pos);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pos(1), 2);
    EXPECT_EQ(pos(2), 4);
    // Trailing blanks of the pattern are ignored, so "AA" is sought. The search goes on one
    // character after a match, which finds it at 1 and again at 2.
    MINDEX("AAA   ", "AA  ", count, pos);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pos(1), 1);
    EXPECT_EQ(pos(2), 2);
    MINDEX("AB", "ABC", count, pos);
    EXPECT_EQ(count, 0);
    MINDEX("A B", "   ", count, pos);  // a blank pattern searches one blank
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pos(1), 2);
    Array1<std::int32_t, 2> small;
    MINDEX("a:b:c:d", ":", count, small);  // stops when the positions are full
    // The colons stand at 2, 4 and 6; the third is not counted because the array has only two
    // places.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(small(2), 4);
}

TEST(TextHelpers, Dbl2charLeftAdjustsTheFreeFormOrTheDescriptor) {
    struct Case { double x; std::size_t width; const char* format; const char* text; };
    const Case cases[] = {
        {0.25, 8, "", "0.25    "},            // free form, padded
        {-1234.5678, 6, "", "-1234."},        // free form, cut to the width
        {3.14159, 10, "F12.4", "3.1416    "}, // the blanks of the field are dropped
        {-0.00123, 13, "1PE14.6", "-1.230000E-03"},
        {2.0, 5, "Q4.1", ""},                 // a descriptor that does not parse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The expected text is padded to the width, so a descriptor that does not parse must give
        // a field of blanks.
        EXPECT_EQ(DBL2CHAR(c.x, c.width, c.format), padded_text(c.text, c.width));
    }
}

TEST(TextHelpers, ConvertToBaseWritesDigitsLettersOrQuestionMarks) {
    struct Case { std::int64_t value; int base; std::size_t width; const char* text; };
    // With a base from 2 to 36, zero and negative values give blanks, and a value with too many
    // digits gives question marks: 100000 needs six places in base 10 but has five. A base outside
    // that range gives question marks even for the value 0.
    const Case cases[] = {
        {35, 36, 4, "z   "},  {36, 36, 4, "10  "},    {0, 10, 5, "     "},  {-7, 10, 3, "   "},
        {100000, 10, 5, "?????"}, {99999, 10, 5, "99999"}, {5, 2, 4, "101 "},
        {255, 16, 2, "ff"},   {10, 1, 3, "???"},      {10, 37, 3, "???"},    {0, 0, 2, "??"},
        {2821109907455LL, 36, 8, "zzzzzzzz"},          // 36^8 - 1: 8 digits in 64 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " base " + std::to_string(c.base));
        EXPECT_EQ(CONVERT_TO_BASE(c.value, c.base, c.width), c.text);
    }
}

TEST(TextHelpers, NumberLengthCountsDigitsAndSign) {
    // The cases sit on both sides of a change in length. INT32_MIN has ten digits and a sign,
    // hence 11, and its positive counterpart does not fit 32 bits.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 1}, {9, 1}, {10, 2}, {-10, 3}, {99999999, 8}, {100000000, 9}, {INT32_MIN, 11}, {INT32_MAX, 10}};
    for (const auto& [i, n] : cases) {
        EXPECT_EQ(NUMBER_LENGTH(i), n) << i;
        // Width 12 holds the longest number, 11 characters, so stars cannot hide a disagreement
        // between the two helpers.
        EXPECT_EQ(NUMBER_LENGTH(i), LENGTH(INT2CHAR_SIZE(i, 12))) << i;  // the text written
    }
}

TEST(TextHelpers, CompareStringsPadsTheShorterWithBlanks) {
    struct Case { const char* a; const char* b; int order; };
    // Code 1 is below the blank's 32, so "A\x01" sorts before "A" although it is longer. Code 0xe9
    // counts as 233, above "z" at 122; read as a signed char it would be negative and sort first.
    const Case cases[] = {{"AB", "AB  ", 0}, {"AB", "ABC", -1}, {"b", "B", 1}, {"", "  ", 0},
                          {"AB!", "AB", 1},  // "!" sorts after the blank
                          {"A\x01", "A", -1}, {"\xe9", "z", 1}};  // codes up to 255
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        EXPECT_EQ(COMPARE_STRINGS(c.a, c.b), c.order);
        // Swapping the arguments must flip the sign, and equal texts stay at 0.
        EXPECT_EQ(COMPARE_STRINGS(c.b, c.a), -c.order);
    }
}

TEST(TextHelpers, FormatComponentNameSubscriptsEveryDigit) {
    // Every digit is wrapped separately, turning one character into five; "C10" below therefore
    // gets two groups and not one around "10".
    EXPECT_EQ(FORMAT_COMPONENT_NAME("Al2O3   ").trimmed_str(), "Al|72|8O|73|8");
    EXPECT_EQ(FORMAT_COMPONENT_NAME("H2O").trimmed_str(), "H|72|8O");
    EXPECT_EQ(FORMAT_COMPONENT_NAME("Fe").str(), padded_text("Fe", 80));
    EXPECT_EQ(FORMAT_COMPONENT_NAME("C10").trimmed_str(), "C|71|8|70|8");
    // 30 digits need 150 characters: the label stops at the 80th.
    std::string all;
    for (int k = 0; k < 30; ++k) all += "|71|8";
    // 80 / 5 = 16, so the cut falls just after the sixteenth complete group.
    EXPECT_EQ(FORMAT_COMPONENT_NAME(std::string(30, '1')).str(), all.substr(0, 80));
}

TEST(TextHelpers, BlineBlanksTheWholeLine) {
    FText<132> line(std::string(132, 'x'));
    // A count other than 0 shows that BLINE resets it along with the line.
    std::int32_t n = 17;
    BLINE(line, n);
    EXPECT_EQ(line.str(), std::string(132, ' '));
    EXPECT_EQ(n, 0);
}
