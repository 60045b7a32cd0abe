#include <gtest/gtest.h>

#include <string>

#include "frame/fixed_text.h"
#include "frame/text_helpers.h"

using namespace kv;

TEST(TextHelpers, LengthAndCase) {
    EXPECT_EQ(LENGTH("Fe2O3   "), 5);
    EXPECT_EQ(LENGTH("     "), 0);
    EXPECT_EQ(LENGTH(""), 0);
    EXPECT_EQ(LENGTH("  a"), 3);
    EXPECT_EQ(UPPER_CASE("fe2o3<g> z"), "FE2O3<G> Z");
    EXPECT_EQ(LOWER_CASE("FE2O3<G> Z ä"), "fe2o3<g> z ä");
    EXPECT_EQ(UPPER_CASE("ab  ").size(), 4u);
}

TEST(TextHelpers, ReplaceStringInsertsReplacesOrLeavesTheText) {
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
    FText<5> full = "ABCDE";
    REPLACE_STRING(full, "xy", 2, 1);  // would need 6 characters
    EXPECT_EQ(full.str(), "ABCDE");
    std::string s = "ABC  ";
    REPLACE_STRING(s, "Z", 2, 1);
    EXPECT_EQ(s, "AZC  ");
}

TEST(TextHelpers, DelchrMovesTheRestLeft) {
    FText<6> t = "ABCDEF";
    DELCHR(t, 3);
    EXPECT_EQ(t.str(), "ABDEF ");
    DELCHR(t, 6);
    EXPECT_EQ(t.str(), "ABDEF ");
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
    ADPLS2(t, count, 3);
    EXPECT_EQ(t.trimmed_str(), "Fe2+");
    EXPECT_EQ(count, 4);
    ADPLS2(t, count, 3);  // a sign follows already
    EXPECT_EQ(t.trimmed_str(), "Fe2+");
    EXPECT_EQ(count, 4);
    FText<10> minus = "O2-";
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
    EXPECT_EQ(INT2CHAR_10(-999999999).str(), "-999999999");
    EXPECT_EQ(INT2CHAR_10(-1000000000).str(), "**********");
}

TEST(TextHelpers, Int2charSizeFillsItsWidthOrStars) {
    EXPECT_EQ(INT2CHAR_SIZE(7, 1), "7");
    EXPECT_EQ(INT2CHAR_SIZE(-3, 4), "-3  ");
    EXPECT_EQ(INT2CHAR_SIZE(12, 1), "*");
    EXPECT_EQ(INT2CHAR_SIZE(-1, 1), "*");
    EXPECT_EQ(INT2CHAR_SIZE(2147483647, 20), "2147483647          ");
}

TEST(TextHelpers, MindexFindsOverlappingOccurrences) {
    Array1<std::int32_t, 5> pos;
    std::int32_t count = -1;
    MINDEX("A:B:C", ":", count, pos);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pos(1), 2);
    EXPECT_EQ(pos(2), 4);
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
    EXPECT_EQ(count, 2);
    EXPECT_EQ(small(2), 4);
}
