/*
 * Checks the store of named user variables, each holding a number or a text, through its put and
 * get calls and by direct access to its slots. The store is one object shared by the process, so
 * the fixture empties it before each test. Lookups ignore case and trailing blanks, and a missing
 * name or one of the other kind gives the undefined mark or the word "undefined". Warnings and
 * errors go to the screen unit, where screen_of picks them up.
 */
#include "frame/user_variables.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

class UserVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        user_variables() = USER_VARIABLES{};
        // Messages must go to the unit that screen_of captures, or its checks would see no text.
        command_state().SCREEN_UNIT = SCREEN;
    }
    // Runs F and returns what it wrote to the screen unit.
    template <typename F>
    std::string screen_of(F f) {
        unit_capture_begin(SCREEN);
        f();
        return unit_capture_end(SCREEN);
    }
};

TEST_F(UserVariablesTest, NumberReadBackInAnyCaseButNotAsText) {
    PUTNUM("Alpha", 2.5);
    EXPECT_DOUBLE_EQ(GETNUM("ALPHA"), 2.5);
    EXPECT_DOUBLE_EQ(GETNUM("alpha   "), 2.5);
    EXPECT_EQ(GETCHR("alpha"), "undefined");
    EXPECT_EQ(user_variables().NAME(1), "Alpha");  // case of the first store kept
}

TEST_F(UserVariablesTest, TextReadBackAndNotAsNumber) {
    PUTCHR("title", "Fe-C diagram");
    EXPECT_EQ(GETCHR("TITLE"), "Fe-C diagram");
    EXPECT_EQ(GETNUM("TITLE"), UNDEFINED_MARK);
    // A text of 160 characters (a SET USER_VAR line) keeps its first 80.
    PUTCHR("LONG", std::string(80, 'a') + std::string(80, 'b'));
    EXPECT_EQ(GETCHR("long"), std::string(80, 'a'));
}

TEST_F(UserVariablesTest, MissingNamesAndEmptyStore) {
    EXPECT_EQ(GETNUM("X"), UNDEFINED_MARK);
    EXPECT_EQ(GETCHR("X"), "undefined");
    PUTNUM("X", 1.0);
    EXPECT_EQ(GETNUM("Y"), UNDEFINED_MARK);
    // A name that differs only past the 20th character is not the same name.
    PUTNUM("ABCDEFGHIJKLMNOPQRST", 1.0);
    EXPECT_EQ(GETNUM("ABCDEFGHIJKLMNOPQRSTU"), UNDEFINED_MARK);
}

TEST_F(UserVariablesTest, KindChangeWarnings) {
    PUTCHR("A", "To be set");
    EXPECT_EQ(screen_of([] { PUTNUM("A", 3.0); }), "");  // placeholder: no warning
    EXPECT_DOUBLE_EQ(GETNUM("A"), 3.0);

    PUTCHR("B", "some text");
    // The message shows the name as given in this call, "b", although the store was filled under
    // "B".
    EXPECT_EQ(screen_of([] { PUTNUM("b", 4.0); }),
              " WARNING: APPLICATION VARIABLE b CHANGED TO NUMERIC\n");
    EXPECT_DOUBLE_EQ(GETNUM("B"), 4.0);

    // Trailing blanks are cut from the name in the message as well as in the lookup.
    EXPECT_EQ(screen_of([] { PUTCHR("B  ", "again"); }),
              " WARNING: APPLICATION VARIABLE B CHANGED TO STRING\n");
    EXPECT_EQ(GETCHR("B"), "again");
    EXPECT_EQ(screen_of([] { PUTCHR("B", "third"); }), "");  // text over text: silent
    // Changes of kind reuse the slot of the name: seven stores have filled two slots, A and B.
    EXPECT_EQ(user_variables().COUNT, 2);
}

TEST_F(UserVariablesTest, FullStoreRefusesNewNamesOnly) {
    // 250 names fill the store exactly; the next new name is refused for numbers and texts alike.
    for (int i = 1; i <= 250; ++i) PUTNUM("V" + std::to_string(i), i);
    EXPECT_EQ(user_variables().COUNT, 250);
    EXPECT_EQ(screen_of([] { PUTNUM("V251", 1.0); }),
              " ERROR: NO SPACE FOR NEW APPLICATION VARIABLE\n");
    EXPECT_EQ(screen_of([] { PUTCHR("T251", "x"); }),
              " ERROR: NO SPACE FOR NEW APPLICATION VARIABLE\n");
    EXPECT_EQ(GETNUM("V251"), UNDEFINED_MARK);
    EXPECT_EQ(user_variables().COUNT, 250);
    PUTNUM("V7", 70.0);  // an existing name still works
    EXPECT_DOUBLE_EQ(GETNUM("V7"), 70.0);
}

TEST_F(UserVariablesTest, BlankedSlotIsReusedBeforeTheCountGrows) {
    PUTNUM("A", 1.0);
    PUTNUM("B", 2.0);
    PUTNUM("C", 3.0);
    // Blanking a name frees slot 2 but leaves COUNT at 3, so D must land in that slot and not in a
    // fourth.
    user_variables().NAME(2).blank();
    PUTCHR("D", "dee");
    EXPECT_EQ(user_variables().COUNT, 3);
    EXPECT_EQ(user_variables().NAME(2), "D");
    EXPECT_EQ(GETCHR("D"), "dee");
}

TEST_F(UserVariablesTest, EmptiedStoreReusesSlots) {
    PUTNUM("A", 1.0);
    // Only the count is cleared; the old slot contents stay, and lookups must not reach past the
    // count.
    user_variables().COUNT = 0;  // what a module start does
    EXPECT_EQ(GETNUM("A"), UNDEFINED_MARK);
    PUTCHR("B", "bee");
    EXPECT_EQ(user_variables().COUNT, 1);
    EXPECT_EQ(GETCHR("B"), "bee");
}

TEST_F(UserVariablesTest, TypedGettersTruncateAndFallBackToDefaults) {
    PUTNUM("up", 2.9);
    PUTNUM("down", -2.9);
    PUTNUM("mark", UNDEFINED_MARK);
    PUTNUM("half", 0.5);
    PUTNUM("huge", 1e300);
    PUTCHR("word", "LIQUID");
    PUTCHR("undef", "undefined");
    std::int32_t n = 0;
    GET_USER_VARIABLE_INT("up", n);
    EXPECT_EQ(n, 2);
    GET_USER_VARIABLE_INT("down", n);
    EXPECT_EQ(n, -2);
    // Without a default, the stored mark comes out as the integer -1234567.
    GET_USER_VARIABLE_INT("mark", n);
    EXPECT_EQ(n, -1234567);
    GET_USER_VARIABLE_INT("huge", n, 7);  // out of the integer range: not found
    EXPECT_EQ(n, 7);
    bool b = false;
    // The number is tested against zero without truncation: 0.5 cut to an integer would be 0 and
    // give false.
    GET_USER_VARIABLE_LOG("half", b);
    EXPECT_TRUE(b);
    GET_USER_VARIABLE_LOG("none", b, true);
    EXPECT_TRUE(b);
    // b is still true from the call before, so false here shows that a missing name without a
    // default overwrites the output.
    GET_USER_VARIABLE_LOG("none", b);
    EXPECT_FALSE(b);
    double x = 0.0;
    GET_USER_VARIABLE_DBL("word", x);
    EXPECT_EQ(x, UNDEFINED_MARK);
    // A stored undefined mark counts as missing once a default is given, so 3.5 wins.
    GET_USER_VARIABLE_DBL("mark", x, 3.5);
    EXPECT_EQ(x, 3.5);
    std::string t;
    // The width sets the exact length of the result: LIQUID is cut to 4 characters, while FCC
    // below is filled with 9 blanks to reach 12.
    GET_USER_VARIABLE_CHAR("word", t, 4);
    EXPECT_EQ(t, "LIQU");
    GET_USER_VARIABLE_CHAR("undef", t, 12, "FCC");
    EXPECT_EQ(t, "FCC         ");
    // A numeric variable is not converted to text; the 9 letters of "undefined" get one blank to
    // reach width 10.
    GET_USER_VARIABLE_CHAR("up", t, 10);
    EXPECT_EQ(t, "undefined ");
}

}  // namespace
}  // namespace kv
