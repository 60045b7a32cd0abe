/*
 * Checks the conversions between numbers and short texts in both directions, with tables of cases
 * run through loops. The readers report a rejected text through the shared ERROR_CODE of the
 * command state and return zero, so the loops set that code before a call and compare it
 * afterwards. SGUINT reports 2600, the other readers 2602. The value alone cannot tell a failure
 * from a text that means zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/command_state.h"
#include "frame/number_text.h"

using namespace kv;

class NumberText : public ::testing::Test {
protected:
    // command_state() outlives a single test, so a code left by an earlier one would otherwise
    // look like a failure here.
    void SetUp() override { command_state().ERROR_CODE = 0; }
};

TEST_F(NumberText, SgurtcShortForms) {
    struct Case { float x; const char* text; };
    // The fixed form holds above 0.001 and below 10000, the exponent form outside: 9999.5 stays as
    // it is while 10000 becomes 1E4, and 0.0011 stays while 0.001 becomes 1E-3. At most seven
    // significant digits remain, so 1234.5678 gives 1234.568.
    const Case cases[] = {
        {0.0f, "0"},          {12345.0f, "1.2345E4"}, {0.0001f, "1E-4"},     {-0.000025f, "-2.5E-5"},
        {1234.5678f, "1234.568"}, {10000.0f, "1E4"},  {9999.5f, "9999.5"},   {0.0011f, "0.0011"},
        {-1.0f, "-1"},        {0.1f, "0.1"},          {0.5f, "0.5"},         {-2.25f, "-2.25"},
        {5.0f, "5"},          {100.0f, "100"},        {1.0e10f, "1E10"},     {0.001f, "1E-3"},
        {-0.5f, "-0.5"},      {298.15f, "298.15"},    {-1234567.0f, "-1.234567E6"},
        {1.0e-30f, "1E-30"},  {3.0e5f, "3E5"},
        // Rounding the fixed form would need one more integer digit: exponent form.
        {-999.99994f, "-9.999999E2"}, {-9.999999f, "-9.999999E0"}, {9999.999f, "9999.999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FText<20> t = SGURTC(c.x);
        EXPECT_EQ(t.trimmed_str(), c.text);
        EXPECT_EQ(t.view().substr(0, 1), std::string(c.text).substr(0, 1));  // left-aligned
    }
}

TEST_F(NumberText, SgudtcIsTheDoubleTwin) {
    struct Case { double x; const char* text; };
    // 1.0e100 and 2.5e-120 lie outside the range of a float, so only the double routine can write
    // them.
    const Case cases[] = {{0.0, "0"},         {12345.0, "1.2345E4"}, {1234.5678, "1234.568"}, {0.1, "0.1"},
                          {-2.25, "-2.25"},   {1.0e100, "1E100"},    {2.5e-120, "2.5E-120"},  {0.001, "1E-3"},
                          {0.0011, "0.0011"}, {-0.000025, "-2.5E-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SGUDTC(c.x).trimmed_str(), c.text);
    }
}

TEST_F(NumberText, SguctrReadsNumbersQuotientsAndProducts) {
    struct Case { const char* text; float want; int code; };
    // At most one operator is taken, with a number on both sides: 1/2*3 is rejected, while 3/-2
    // gives -1.5 because the second number may carry its own sign. A number needs a digit, and an
    // exponent may not follow a bare point: 5. is read but 1.E5 is not.
    const Case cases[] = {
        {"2*3", 6.0f, 0},     {"1/4", 0.25f, 0},   {"1/0", 0, 2602},    {"/4", 0, 2602},
        {"4/", 0, 2602},      {"*2", 0, 2602},     {"2*", 0, 2602},     {"1/2*3", 0, 2602},
        {"-3.5E-2", -0.035f, 0}, {"5.", 5.0f, 0},  {".", 0, 2602},      {"1.E5", 0, 2602},
        {"1 5", 0, 2602},     {"", 0, 2602},       {"   ", 0, 2602},    {".5", 0.5f, 0},
        {"-.5", -0.5f, 0},    {"+7", 7.0f, 0},     {"-", 0, 2602},      {"1.5e", 0, 2602},
        {"1.5d2", 150.0f, 0}, {"2E3", 2000.0f, 0}, {"1E5.3", 0, 2602},  {"1.2.3", 0, 2602},
        {"12a", 0, 2602},     {"E5", 0, 2602},     {"-.", 0, 2602},     {"3/-2  ", -1.5f, 0},
        {"2147483648", 0, 2602},  // integer part beyond 32 bits
        {"1E50", 0, 2602},        // beyond single precision
        {"0.25*8", 2.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Rejected and accepted texts alternate in the table, so a 2602 left by the previous case
        // must not reach the comparison of this one.
        command_state().ERROR_CODE = 0;
        const float v = SGUCTR(c.text);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        if (c.code == 0) {
            EXPECT_FLOAT_EQ(v, c.want);
        } else {
            EXPECT_EQ(v, 0.0f);
        }
    }
}

TEST_F(NumberText, SgucrfTakesAtMostFortyCharacters) {
    EXPECT_FLOAT_EQ(SGUCRF("0.0000000000000000000000000000000000005"), 5e-37f);  // 39 characters
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // 5e-39 is still a nonzero float below the normal range, so the zero here comes from the
    // length limit and not from underflow.
    EXPECT_EQ(SGUCRF("0.000000000000000000000000000000000000005"), 0.0f);  // 41 characters
    EXPECT_EQ(command_state().ERROR_CODE, 2602);
    command_state().ERROR_CODE = 0;
    EXPECT_FLOAT_EQ(SGUCRF("12.5      "), 12.5f);  // trailing blanks do not count
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(NumberText, SgucdfReadsOneNumericField) {
    struct Case { const char* text; double want; int code; };
    // This field is read by looser rules than SGUCTR: blanks inside it are skipped, and a sign
    // alone may start the exponent, so 1.5+3 is 1.5 times 10 to the 3rd, or 1500. An exponent
    // letter still needs digits on both sides.
    const Case cases[] = {
        {"1.5D3", 1500.0, 0}, {"E5", 0, 2602},    {"d2", 0, 2602},       {".", 0, 2602},
        {"", 0, 2602},        {"-2.5e-3", -0.0025, 0}, {"1.5+3", 1500.0, 0}, {" 42", 42.0, 0},
        {"1 5", 15.0, 0},     // blanks inside the field do not count
        {"abc", 0, 2602},     {"1.5E", 0, 2602},  {"Inf", 0, 2602},      {"1,5", 0, 2602},
        {"0.1", 0.1, 0},      {"123456789012345", 123456789012345.0, 0}, {"1E400", 0, 2602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        command_state().ERROR_CODE = 0;
        const double v = SGUCDF(c.text);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        if (c.code == 0) {
            EXPECT_DOUBLE_EQ(v, c.want);
        } else {
            EXPECT_EQ(v, 0.0);
        }
    }
}

TEST_F(NumberText, SguctdUsesTheGivenLength) {
    EXPECT_DOUBLE_EQ(SGUCTD("1/3", 3), 1.0 / 3.0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // Only the first five characters, 2.5*4, are read; the letters behind them would make the text
    // invalid.
    EXPECT_DOUBLE_EQ(SGUCTD("2.5*4xyz", 5), 10.0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(SGUCTD("7/0", 3), 0.0);
    EXPECT_EQ(command_state().ERROR_CODE, 2602);
    command_state().ERROR_CODE = 0;
    EXPECT_EQ(SGUCTD("7/2", 2), 0.0);  // "7/" ends with the operator
    EXPECT_EQ(command_state().ERROR_CODE, 2602);
}

// Values of the short number texts that listings, macros and load lines rely on.
TEST_F(NumberText, DoubleTextsOfTheUtilityChecks) {
    struct Text { double x; const char* text; };
    // The fixed texts here keep to eight characters, sign included, so -1/3 shows one digit fewer
    // than 1/3. 9999.9999 is below the switch to exponents and stays fixed even though it rounds
    // to 10000.
    const Text texts[] = {{0.0, "0"},         {-1.0 / 3.0, "-0.33333"},  {1.0 / 3.0, "0.333333"},
                          {1234.56789, "1234.568"}, {9999.9999, "10000"}, {9.9999999, "10"},
                          {0.001, "1E-3"},    {12345.0, "1.2345E4"},     {123456789.0, "1.234568E8"},
                          {-12345.0, "-1.2345E4"}, {0.0010001, "0.001"}, {1.5e20, "1.5E20"}};
    for (const Text& c : texts) {
        SCOPED_TRACE(c.text);
        // A nonzero start value shows that the writer neither sets nor clears the code; starting
        // from 0 would hide a clearing.
        command_state().ERROR_CODE = 7;
        EXPECT_EQ(SGUDTC(c.x).trimmed_str(), c.text);
        EXPECT_EQ(command_state().ERROR_CODE, 7);  // left untouched
    }
    struct Read { const char* text; double want; int code; };
    const Read reads[] = {{"1/3", 1.0 / 3.0, 0}, {"2*1.5", 3.0, 0},  {"1.5E3", 1500.0, 0}, {"/2", 0.0, 2602},
                          {"2/", 0.0, 2602},     {"1/2*3", 0.0, 2602}, {"1/0", 0.0, 2602}, {"", 0.0, 2602},
                          {"1/2/3", 0.0, 2602},  {"  4", 4.0, 0}};
    for (const Read& c : reads) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        command_state().ERROR_CODE = 0;
        // The length is counted from the text itself, so the empty case passes 0 and must be
        // rejected.
        const double v = SGUCTD(c.text, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        EXPECT_DOUBLE_EQ(v, c.want);
    }
}

TEST_F(NumberText, SguintReadsDigitsOnly) {
    struct Case { const char* text; std::int32_t want; int code; };
    // Trailing blanks are accepted but leading ones are not, and signs are refused. A blank or
    // empty text counts as zero without an error, unlike in the readers of reals. 2147483647 is
    // the largest 32-bit value; one more gives 2600.
    const Case cases[] = {{"2147483647", 2147483647, 0}, {"2147483648", 0, 2600}, {"12a", 0, 2600},
                          {" 12", 0, 2600},              {"-3", 0, 2600},         {"   ", 0, 0},
                          {"", 0, 0},                    {"007  ", 7, 0},         {"99999999999", 0, 2600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Starting from 1 proves that a successful read clears the code itself.
        command_state().ERROR_CODE = 1;
        EXPECT_EQ(SGUINT(c.text), c.want);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
    }
}
