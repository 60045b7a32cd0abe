// Temperature functions of the exchange syntax: reading and checking one
// range (KV_FUNDEC), terms (KV_PARDEC1), expansion of references to decoded
// functions (FUNCTIONDECODE2), the number texts and the writer of one range
// (KV_NUMPL, KV_FMTFD, KV_LISTST), and Gibbs-energy terms from heat
// capacities (KV_CPTOG1).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/function_expressions.h"
#include "frame/command_state.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

constexpr int OUT = 60;  // a unit captured in memory

// The tests share process-wide state: the store of decoded functions, the command state with its
// error code, and the hooks of the units. It is cleared before each test so that a function stored
// or an error raised by one cannot reach the next. The static helpers wrap the routines under test
// and return plain values to compare.
class FunctionExpressions : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        reset_command_state();
        clear_decoded_functions();
    }
    void TearDown() override {
        unit_test_hooks_clear();
        clear_decoded_functions();
    }

    // The status starts at -1, which no case expects, so a call that leaves it unset fails. The
    // message keeps its trailing blanks because a list of unknown names is checked together with
    // the blank after its last comma.
    struct Read {
        std::int32_t status = -1, ranges = 0, terms = 0;
        std::string message;
        std::vector<std::pair<int, float>> t;  // (power, coefficient)
        std::array<float, MAX_FUNCTION_RANGES + 1> limits{};
    };
    // NAMES is the table of functions that count as known; a reference to a function outside it
    // gives status 2. The terms are copied from row 1 of the coefficient and power tables, since
    // one call reads one range.
    static Read fundec(std::string_view expression, const std::vector<std::string>& names = {"RTLNP", "R"}) {
        std::vector<FText<FUNCTION_NAME_WIDTH>> table(names.begin(), names.end());
        Read r;
        Array2<float, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS> c{};
        RangePowers p{};
        FText<80> message;
        KV_FUNDEC(static_cast<int>(table.size()), table, expression, r.ranges, r.terms, c, p, r.limits, 298.15f,
                  6000.0f, message, r.status);
        r.message = message.str();
        for (int k = 1; k <= r.terms; ++k) r.t.emplace_back(p(1, k), c(1, k));
        return r;
    }

    /// A function of (upper limit, terms (power, coefficient)) ranges from LOWER.
    static RANGE_TABLES function(double lower, const std::vector<std::pair<double, std::vector<std::pair<int, double>>>>& ranges) {
        RANGE_TABLES t;
        t.LIMIT[0] = lower;
        for (const auto& [upper, terms] : ranges) {
            // Ranges and terms count from 1, while LIMIT[0] holds the lower end, so range r runs
            // from LIMIT[r - 1] to LIMIT[r]. Upper limits of 700 and 2900 above a lower 298.15
            // thus give 298.15 to 700 and 700 to 2900. The caller has to pass them in ascending
            // order.
            const int r = ++t.RANGE_COUNT;
            t.LIMIT[static_cast<std::size_t>(r)] = upper;
            for (const auto& [p, c] : terms) {
                const int k = ++t.TERM_COUNT(r);
                t.POWER(r, k) = p;
                t.COEFFICIENT(r, k) = c;
            }
        }
        return t;
    }

    static RANGE_TABLES decode(std::string_view expression, double lower, double upper) {
        RANGE_TABLES t;
        FUNCTIONDECODE2(expression, t.RANGE_COUNT, t.TERM_COUNT, t.COEFFICIENT, t.POWER, t.LIMIT, lower, upper);
        return t;
    }

    /// The value of range R of T at temperature X.
    static double value(const RANGE_TABLES& t, int r, double x) {
        // Meant for tables without references: a term that still refers to a function holds a
        // marker in place of its power, and x would be raised to that marker. T ln T and the
        // square root have power codes of their own, which the cases write as 100 and 101.
        double g = 0.0;
        for (int k = 1; k <= t.TERM_COUNT(r); ++k) {
            const int p = t.POWER(r, k);
            const double c = t.COEFFICIENT(r, k);
            g += p == POWER_T_LN_T ? c * x * std::log(x) : p == POWER_SQRT_T ? c * std::sqrt(x) : c * std::pow(x, p);
        }
        return g;
    }

    /// The lines KV_LISTST writes.
    static std::vector<std::string> listst(std::string_view head, const std::vector<std::pair<int, double>>& terms,
                                           double upper, int last) {
        std::vector<double> c;
        std::vector<std::int32_t> p;
        for (const auto& [power, coefficient] : terms) {
            p.push_back(power);
            c.push_back(coefficient);
        }
        unit_capture_begin(OUT);
        KV_LISTST(OUT, head, static_cast<int>(c.size()), c.data(), p.data(), upper, last);
        const std::string text = unit_capture_end(OUT);
        std::vector<std::string> lines;
        // Each captured line has to end in a newline, as the next search starts just behind it.
        // The newline is left out of the returned line, so its size can be compared directly with
        // the 80-column limit.
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t end = text.find('\n', from);
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        return lines;
    }

    static std::string numpl(double x, int d) {
        FText<20> text;
        std::int32_t w = 0;
        KV_NUMPL(x, d, text, w);
        EXPECT_EQ(text.trimmed().size(), static_cast<std::size_t>(w));
        return text.trimmed_str();
    }
};

// ------------------------------------------------------------------ KV_FUNDEC

TEST_F(FunctionExpressions, FundecReadsAndChecksOneRange) {
    struct Case {
        const char* expression;
        int status;
        const char* message;
        std::vector<std::pair<int, float>> terms;
    };
    // Status 0 comes without a message, 2 with a list of unknown names and 3 with an error text.
    // Unknown names and a repeated power still leave the terms in the table, whereas the
    // unreadable numbers here leave none. In "-GA-2*GB#+RTLNP;" the default table knows RTLNP, so
    // only GA and GB are listed, yet three terms come back. The power (0.5) has its own code 101,
    // but (-9.2) is rounded to -9.
    const Case cases[] = {
        {"-7976.15+137.093038*T-24.3671976*T*LN(T)-1.884662E-3*T**2-8.77664E-7*T**3+74092*T**(-1);", 0, "",
         {{0, -7976.15f}, {1, 137.093038f}, {100, -24.3671976f}, {2, -1.884662E-3f}, {3, -8.77664E-7f}, {-1, 74092.0f}}},
        {"+3.5*T**(2)-4.1*T**2;", 3, "Power used twice within expression", {{2, 3.5f}, {2, -4.1f}}},
        {"1.5E-3*T+GHSERFE;", 2, "GHSERFE,", {{1, 1.5E-3f}, {POWER_REFERENCE, 1.0f}}},
        {"2*T**(0.5)+3*T*LOG(T);", 0, "", {{101, 2.0f}, {100, 3.0f}}},
        {"2*T**(-9.2)-R#;", 0, "", {{-9, 2.0f}, {POWER_REFERENCE, -1.0f}}},
        {"T*LN(T);", 3, "Invalid number - possibly too many characters", {}},  // no number before "*"
        {"3*T**X;", 3, "Invalid number - possibly too many characters", {}},   // no power after "T**"
        {"+10000-T;", 2, "T,", {{0, 10000.0f}, {POWER_REFERENCE, -1.0f}}},   // a lone T names a function
        {"-GA-2*GB#+RTLNP;", 2, "GA, GB,", {{POWER_REFERENCE, -1.0f}, {POWER_REFERENCE, -2.0f}, {POWER_REFERENCE, 1.0f}}},
        {"-1000+2*T", 0, "", {}},  // no ";": no terms
        {"  - 1000 + 2 * T ;", 0, "", {{0, -1000.0f}, {1, 2.0f}}},  // blanks do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const Read r = fundec(c.expression);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(std::string(trim_right(r.message)), c.message);
        EXPECT_EQ(r.t, c.terms);
        if (c.status == 2) {  // each name is followed by "," and a blank
            EXPECT_EQ(r.message.substr(0, std::string(c.message).size() + 1), std::string(c.message) + " ");
        }
        // Checked for the failing expressions too: the range count and both limits are set
        // whatever the status.
        EXPECT_EQ(r.ranges, 1);
        EXPECT_FLOAT_EQ(r.limits[0], 298.15f);
        EXPECT_FLOAT_EQ(r.limits[1], 6000.0f);
    }
}

TEST_F(FunctionExpressions, FundecKnowsNamesByTheirFirstSixteenCharacters) {
    // The "#" marks a reference and is not part of the name, so GHSERFE# matches the entry
    // GHSERFE.
    EXPECT_EQ(fundec("GHSERFE#;", {"GHSERFE"}).status, 0);
    EXPECT_EQ(fundec("+ABCDEFGHIJKLMNOP;", {"ABCDEFGHIJKLMNOP"}).status, 0);
    // a name of 17 characters never matches an entry of 16
    const Read r = fundec("+ABCDEFGHIJKLMNOPQ;", {"ABCDEFGHIJKLMNOPQ"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::string(trim_right(r.message)), "ABCDEFGHIJKLMNOPQ,");
    std::string many;
    // The loop runs through MAX_RANGE_TERMS inclusive and so builds one term more than the table
    // holds. Each term has a different power, which keeps the message about a repeated power from
    // coming first.
    for (int k = 0; k <= MAX_RANGE_TERMS; ++k) many += "+" + std::to_string(k + 1) + "*T**" + std::to_string(k + 1);
    EXPECT_EQ(std::string(trim_right(fundec(many + ";").message)), "Too many terms within expression");
}

TEST_F(FunctionExpressions, FundecStatusMayBeTheGlobalErrorCode) {
    // the checker hands over the global error code as the status; the name
    // reads of the number readers must not leave their 2602 there
    std::vector<FText<FUNCTION_NAME_WIDTH>> table = {FText<FUNCTION_NAME_WIDTH>("GHSERAL")};
    std::int32_t ranges = 0, terms = 0;
    Array2<float, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS> c{};
    RangePowers p{};
    std::array<float, MAX_FUNCTION_RANGES + 1> limits{};
    FText<80> message;
    // The last argument is a reference to the global error code, so the status and the errors
    // raised by the number readers land in the same variable. The 0 expected below therefore
    // covers both.
    KV_FUNDEC(1, table, "+GHSERAL#-5;", ranges, terms, c, p, limits, 298.15f, 6000.0f, message,
              command_state().ERROR_CODE);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(terms, 2);
}

TEST_F(FunctionExpressions, TermsAreSplitAtSignsOutsideParenthesesAndExponents) {
    // four terms: the signs in (-1) and after E stay in their terms
    Read r = fundec("-7976.15+137.093038*T-1.884662E-3*T**2+74092*T**(-1);");
    EXPECT_EQ(r.t, (std::vector<std::pair<int, float>>{{0, -7976.15f}, {1, 137.093038f}, {2, -1.884662E-3f}, {-1, 74092.0f}}));
    // a D exponent with a sign is split at its sign
    EXPECT_EQ(fundec("1.5D-3*T;").terms, 2);
    // an E after a letter is no exponent: GHSERFE-3 is two terms
    EXPECT_EQ(fundec("+GHSERFE-3;", {"GHSERFE"}).t,
              (std::vector<std::pair<int, float>>{{POWER_REFERENCE, 1.0f}, {0, -3.0f}}));
}

// ----------------------------------------------------------------- KV_PARDEC1

TEST_F(FunctionExpressions, Pardec1ReadsEachFormOfATerm) {
    struct Case {
        const char* term;
        double coefficient;
        int power;
        const char* name;
        int error;
    };
    // A reference without a number gets the coefficient 1 or -1 from its sign, and its "#" is left
    // off the name. An unreadable coefficient gives 0 and POWER_INVALID_NUMBER, while an
    // unreadable power keeps the coefficient and gives the power 0: "3*T**X" still returns 3.
    const Case cases[] = {
        {"3*T**0.5", 3.0, 1, "", 0},  // without parentheses the power 0.5 rounds to 1
        {"3*T**(0.5)", 3.0, 101, "", 0},
        {"3*T**(-9)", 3.0, -9, "", 0},
        {"3*T**X", 3.0, 0, "", BAD_NUMBER_TEXT},
        {"-2.5E-3*T", -2.5E-3, 1, "", 0},
        {"+4*T*LOG(T)", 4.0, 100, "", 0},
        {"+GHSERAL", 1.0, POWER_REFERENCE, "GHSERAL", 0},
        {"GHSERAL#", 1.0, POWER_REFERENCE, "GHSERAL", 0},
        {"-GHSERAL", -1.0, POWER_REFERENCE, "GHSERAL", 0},
        {"2*GHSERAL#", 2.0, POWER_REFERENCE, "GHSERAL", 0},
        {"T", 1.0, POWER_REFERENCE, "T", 0},
        {"A*T", 0.0, POWER_INVALID_NUMBER, "", BAD_NUMBER_TEXT},
        // only the first 30 characters are read: the power is cut off
        {"2.0000000000000000000000000000*T**2", 2.0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        double coefficient = -1.0;
        std::int32_t power = -1;
        FText<20> name;
        KV_PARDEC1(c.term, coefficient, power, name);
        EXPECT_DOUBLE_EQ(coefficient, c.coefficient);
        EXPECT_EQ(power, c.power);
        EXPECT_EQ(name.trimmed(), c.name);
        // The loop never resets the error code. The 0 expected for "-2.5E-3*T", right after the
        // failing "3*T**X", thus requires KV_PARDEC1 to clear what an earlier call left.
        EXPECT_EQ(command_state().ERROR_CODE, c.error);
    }
}

// ------------------------------------------------------------ FUNCTIONDECODE2

TEST_F(FunctionExpressions, AReferenceSplitsTheRangeWhereTheFunctionChangesAndEndsWithIt) {
    store_decoded_function("GHSERAL", function(298.15, {{933.47, {{0, -7976.15}, {1, 137.093038}, {100, -24.3671976}}},
                                                        {2900.0, {{0, -11276.24}, {1, 223.048446}, {-9, -1.231E28}}}}));
    // The expression alone would be one range from 298.15 to 6000. The function changes at 933.47,
    // which splits it, and is not defined above 2900, which cuts it off there, so nothing is
    // extrapolated up to 6000.
    const RANGE_TABLES t = decode("GHSERAL#;", 298.15, 6000.0);
    ASSERT_EQ(t.RANGE_COUNT, 2);
    EXPECT_DOUBLE_EQ(t.LIMIT[0], 298.15);
    EXPECT_DOUBLE_EQ(t.LIMIT[1], 933.47);
    EXPECT_DOUBLE_EQ(t.LIMIT[2], 2900.0);
    EXPECT_EQ(t.TERM_COUNT(1), 3);
    EXPECT_EQ(t.POWER(2, 3), -9);
    EXPECT_DOUBLE_EQ(t.COEFFICIENT(2, 3), -1.231E28);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(FunctionExpressions, ExpandedRangesAddTheFunctionsTimesTheirCoefficients) {
    const RANGE_TABLES f1 = function(298.15, {{700.0, {{0, -7976.15}, {1, 137.071542}, {100, -24.3671976}, {2, -1.884662E-3}}},
                                              {2900.0, {{0, -11276.24}, {1, 223.02695}, {-9, 1.234264E28}}}});
    const RANGE_TABLES f2 = function(100.0, {{1000.0, {{0, -8367.34}, {1, 143.677875}, {7, -8.01759E-20}}},
                                             {3000.0, {{0, -14130.185}, {-1, 78950.0}}}});
    store_decoded_function("GA", f1);
    store_decoded_function("GB", f2);
    // GA breaks at 700 and GB at 1000, and both reach beyond 2500, so the merged ranges are 298.15
    // to 700, 700 to 1000 and 1000 to 2500. GB also starts at 100, below the lower limit asked
    // for, which must not add a range.
    const RANGE_TABLES t = decode("-500+3*T*LN(T)+2*GA#-.5*GB;", 298.15, 2500.0);
    ASSERT_EQ(t.RANGE_COUNT, 3);  // breaks at 700 and 1000, ends at 2500
    EXPECT_DOUBLE_EQ(t.LIMIT[1], 700.0);
    EXPECT_DOUBLE_EQ(t.LIMIT[2], 1000.0);
    EXPECT_DOUBLE_EQ(t.LIMIT[3], 2500.0);
    // The temperatures lie inside each merged range, some of them close to a break. At 800, for
    // example, the merged range 2 has to combine range 2 of GA with range 1 of GB.
    for (double x : {300.0, 650.0, 800.0, 999.0, 1500.0, 2499.0}) {
        SCOPED_TRACE(x);
        const int r = x <= 700.0 ? 1 : x <= 1000.0 ? 2 : 3;
        const double want = -500 + 3 * x * std::log(x) + 2 * value(f1, x <= 700.0 ? 1 : 2, x) -
                            0.5 * value(f2, x <= 1000.0 ? 1 : 2, x);
        // The tolerance is relative, because merging adds the coefficients before the evaluation
        // while the expected value adds the evaluated functions, and the two round differently.
        EXPECT_NEAR(value(t, r, x), want, 1e-9 * std::fabs(want));
    }
}

TEST_F(FunctionExpressions, CancellingTermsAreExactlyZeroAndStay) {
    store_decoded_function("GHSERAL", function(298.15, {{6000.0, {{0, -7976.15}, {1, -10.0}}}}));
    const RANGE_TABLES t = decode("10*T+GHSERAL;", 298.15, 6000.0);
    ASSERT_EQ(t.RANGE_COUNT, 1);
    ASSERT_EQ(t.TERM_COUNT(1), 2);
    EXPECT_EQ(t.POWER(1, 1), 1);
    // The expression's own 10*T takes entry 1; the function's -10*T is then added to that entry
    // and its constant becomes entry 2. The comparison is exact: 10 - 10 has to leave 0, and the
    // entry is kept with its power rather than removed.
    EXPECT_EQ(t.COEFFICIENT(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(t.COEFFICIENT(1, 2), -7976.15);
}

TEST_F(FunctionExpressions, OnlyOverlappingRangesAreKept) {
    store_decoded_function("HIGH", function(3000.0, {{4000.0, {{0, 1.0}}}}));
    store_decoded_function("LOW", function(298.15, {{1000.0, {{0, 1.0}}}}));
    // HIGH begins at 3000, above the upper limit 2000, so no common range is left and the count is
    // 0 rather than one range without terms.
    EXPECT_EQ(decode("HIGH;", 298.15, 2000.0).RANGE_COUNT, 0);
    EXPECT_EQ(decode("LOW;", 1000.0, 2000.0).RANGE_COUNT, 0);  // ranges that only touch
    // the lower limit is the larger of the two
    const RANGE_TABLES t = decode("LOW;", 100.0, 500.0);
    ASSERT_EQ(t.RANGE_COUNT, 1);
    EXPECT_DOUBLE_EQ(t.LIMIT[0], 298.15);
    // The upper limit is the smaller of the two: LOW reaches 1000, but the expression ends at 500.
    EXPECT_DOUBLE_EQ(t.LIMIT[1], 500.0);
}

TEST_F(FunctionExpressions, AFunctionNotDecodedStopsTheExpansion) {
    store_decoded_function("KNOWN", function(298.15, {{6000.0, {{1, 2.0}}}}));
    const RANGE_TABLES t = decode("5+MISSING+KNOWN;", 298.15, 6000.0);
    EXPECT_EQ(command_state().ERROR_CODE, FUNCTION_NOT_DECODED);
    ASSERT_EQ(t.RANGE_COUNT, 1);
    ASSERT_EQ(t.TERM_COUNT(1), 1);  // KNOWN, after the missing one, is not merged
    EXPECT_DOUBLE_EQ(t.COEFFICIENT(1, 1), 5.0);
    // a term whose coefficient does not read is left out
    const RANGE_TABLES bad = decode("5+A*T+3*T;", 298.15, 6000.0);
    EXPECT_EQ(command_state().ERROR_CODE, BAD_NUMBER_TEXT);
    // The terms 5 and 3*T remain. Unlike a missing function, an unreadable coefficient does not
    // end the expansion, and the error code has to outlast the good term read after it.
    EXPECT_EQ(bad.TERM_COUNT(1), 2);
}

TEST_F(FunctionExpressions, MergedRangesBeyondTheTablesStopWithTheirCode) {
    std::vector<std::pair<double, std::vector<std::pair<int, double>>>> ranges;
    for (int r = 1; r <= 15; ++r) ranges.push_back({300.0 + 10.0 * r, {{0, 1.0}}});
    store_decoded_function("A", function(300.0, ranges));
    ranges.clear();
    for (int r = 1; r <= 15; ++r) ranges.push_back({305.0 + 10.0 * r, {{0, 1.0}}});
    store_decoded_function("B", function(300.0, ranges));
    // A ends its ranges at 310, 320 and so on to 450, and B at 315, 325 and so on to 455. Between
    // 300 and 450 the two together would need 29 ranges, one for every 5 degrees from 310 to 450.
    // That is more than the tables hold, so the result stays as it was after A.
    const RANGE_TABLES t = decode("A+B;", 300.0, 450.0);
    EXPECT_EQ(command_state().ERROR_CODE, FUNCTION_TABLES_FULL);
    EXPECT_EQ(t.RANGE_COUNT, 15);  // A merged, B not
}

// -------------------------------------------------------- KV_FMTFD, KV_NUMPL

TEST_F(FunctionExpressions, NumberTextsOfFixedWidthWithoutTrailingZeros) {
    FText<10> format;
    std::int32_t w = 0;
    // The width counts the sign of a negative number, the digits before the point, the point and
    // the decimals: 1 + 1 + 1 + 6 = 9 for -1.884662, and 5 + 1 + 9 = 15 for 12345.0, which has no
    // sign column.
    KV_FMTFD(-1.884662, 6, format, w);
    EXPECT_EQ(format.trimmed(), "(F9.6)");
    EXPECT_EQ(w, 9);
    KV_FMTFD(12345.0, 9, format, w);
    EXPECT_EQ(format.trimmed(), "(F15.9)");
    EXPECT_EQ(w, 15);

    struct Case {
        double x;
        int d;
        const char* text;
    };
    // Trailing zeros go, and so does a point with nothing behind it. 9.9996 with 3 decimals rounds
    // up to 10.000 and is written "10", so rounding may add a digit before the point. Large values
    // switch to an exponent, and 123456789.5 then keeps more digits than the 3 decimals asked for.
    const Case cases[] = {{12.5, 6, "12.5"},       {74092.0, 0, "74092"},         {0.0, 3, "0"},
                          {-0.5, 3, "-0.5"},       {-0.877664, 6, "-0.877664"},  {123456789.5, 3, "1.234567895E8"},
                          {1.5E9, 6, "15E8"},      {9.9996, 3, "10"},            {-1.0E20, 3, "-1.0000000000000E+20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numpl(c.x, c.d), c.text);
    }
}

// ----------------------------------------------------------------- KV_LISTST

TEST_F(FunctionExpressions, ListstWritesARangeInLinesOfTheExchangeSyntax) {
    const std::vector<std::pair<int, double>> al = {{0, -7976.15},      {1, 137.093038}, {100, -24.3671976},
                                                    {2, -1.884662E-3}, {3, -8.77664E-7}, {-1, 74092.0}};
    // A line is broken only between terms, and the next one starts with a blank. The head has 34
    // characters, and with a blank and three terms the first line has 75; the 17 of
    // "-1.884662E-3*T**2" would make 92, past column 80. The last argument 0 closes the range with
    // "Y", as another range follows, and 1 closes it with "N !".
    EXPECT_EQ(listst("PARAMETER G(FCC_A1,AL:VA;0) 298.15", al, 700.0, 0),
              (std::vector<std::string>{"PARAMETER G(FCC_A1,AL:VA;0) 298.15 -7976.15+137.093038*T-24.3671976*T*LN(T)",
                                        " -1.884662E-3*T**2-0.877664E-6*T**3+74092*T**(-1); 700 Y"}));
    EXPECT_EQ(listst("", {{0, -1000}, {1, 200}, {100, -30}, {2, -0.002}, {-1, 50000}}, 1000.0, 0),
              (std::vector<std::string>{" -1000+200*T-30*T*LN(T)-2E-3*T**2+50000*T**(-1); 1000 Y"}));
    EXPECT_EQ(listst("PARAMETER G(LIQUID,AL;0) 298.15", {{0, 0.0}}, 6000.0, 1),
              (std::vector<std::string>{"PARAMETER G(LIQUID,AL;0) 298.15 0; 6000 N !"}));
    // terms of coefficient 0 are left out, except the first
    EXPECT_EQ(listst("", {{1, 0.0}, {0, 0.0}, {2, 1.2345E-3}}, 6000.0, 1),
              (std::vector<std::string>{" 0*T+1.2345E-3*T**2; 6000 N !"}));
    // a positive constant after another term keeps its sign
    EXPECT_EQ(listst("", {{1, -2.0}, {0, 5.0}}, 6000.0, 1), (std::vector<std::string>{" -2*T+5; 6000 N !"}));
}

TEST_F(FunctionExpressions, ListstScalesHighAndNegativePowers) {
    struct Case {
        int power;
        double c;
        const char* text;
    };
    // The scaled text must keep the value: 2.29603E31 becomes 2296.03E28 and -6.5E-21 becomes
    // -65E-22. A positive coefficient keeps its "+" in these forms even as the first term, whereas
    // a leading constant is written without one, as in " 1;" below.
    const Case cases[] = {
        {-9, 2.29603E31, " +2296.03E28*T**(-9); 6000 N !"},
        {7, -6.5E-21, " -65E-22*T**7; 6000 N !"},
        {7, 6.3E-8, " +0.63E- 7*T**7; 6000 N !"},  // a one-digit exponent takes two columns
        {4, 2.5E-9, " +2.5E-9*T**4; 6000 N !"},
        {-2, -3.0, " -3*T**(-2); 6000 N !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(listst("", {{c.power, c.c}}, 6000.0, 1), std::vector<std::string>{c.text});
    }
    // a power without a written form is reported and left out
    const std::vector<std::string> lines = listst("", {{0, 1.0}, {5, 2.0}}, 6000.0, 1);
    // The error text goes to the same unit as the expression and comes out ahead of it. The range
    // is still closed properly around the terms that could be written.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ERROR - POWER  5");
    EXPECT_EQ(lines[1], " 1; 6000 N !");
}

TEST_F(FunctionExpressions, ListstPutsTheRangeEndOnALineOfItsOwnWhenTheLineIsFull) {
    const std::vector<std::string> lines = listst(
        "", {{0, -11276.24}, {1, 223.048446}, {100, -38.5844296}, {2, 18.531982E-3}, {-1, 74092.0}}, 933.47, 0);
    // The terms and the ";" fill 75 columns. The range end " 933.47 Y" needs 9 more, which would
    // make 84, so it moves to a second line although no term is left to write.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " -11276.24+223.048446*T-38.5844296*T*LN(T)+18.531982E-3*T**2+74092*T**(-1);");
    EXPECT_EQ(lines[1], " 933.47 Y");
    for (const std::string& l : lines) EXPECT_LE(l.size(), 80u);
}

TEST_F(FunctionExpressions, EveryCoefficientWrittenReadsBackAsTheSameNumber) {
    // values of more digits than the scaled forms hold (sums of functions
    // times coefficients) are written with more digits
    // (the second series, a range of a four-sublattice parameter, once
    // reached column 81 with its sign and closing ";")
    const struct {
        const char* head;
        std::vector<std::pair<int, double>> terms;
        int last;
    } series[] = {
        {"",
         {{0, -2991.05625}, {1, 51.40988925}, {100, -24.3671976}, {2, -1.91111667E-3}, {3, -1.91111667E-8},
          {-1, 74092.4}, {7, 1.49316649E-18}, {-9, 1.2307123456789E25}, {4, 1.0 / 3.0}},
         1},
        {"PARAMETER G(MU_PHASE,NB1:NB1:NB1:FE1;0) 298.15",
         {{0, -183681.271}, {1, 1739.122325}, {100, -326.3835}, {2, -24.960795E-3}, {3, -2.8044020000000003E-06},
          {-1, 1117947.0}},
         0},
    };
    for (const auto& [head, terms, last] : series) {
        SCOPED_TRACE(terms.front().second);
        const std::vector<std::string> lines = listst(head, terms, 6000.0, last);
        std::string expression;
        // Blanks do not count in an expression, so the one that starts each continuation line does
        // not alter the joined text, even between two terms.
        for (const std::string& l : lines) expression += l;
        // Skips the head and the blank behind it. With an empty head nothing is skipped, and the
        // line's leading blank is ignored by the decoder.
        const std::size_t from = std::string_view(head).empty() ? 0 : std::string_view(head).size() + 1;
        const RANGE_TABLES t =
            decode(expression.substr(from, expression.find(';') + 1 - from), 298.15, 6000.0);
        // Has to stop the test on a mismatch, as the loop below indexes the expected terms by the
        // decoded count. The powers within a series all differ, so no terms are merged and the
        // decoded order is the written one.
        ASSERT_EQ(t.TERM_COUNT(1), static_cast<int>(terms.size())) << expression;
        for (int k = 1; k <= t.TERM_COUNT(1); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(t.POWER(1, k), terms[static_cast<std::size_t>(k - 1)].first);
            // Exact equality on purpose: a value such as 1.0 / 3.0 has no short decimal form, and
            // only a text with enough digits reads back as the same double.
            EXPECT_EQ(t.COEFFICIENT(1, k), terms[static_cast<std::size_t>(k - 1)].second) << expression;
        }
        for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
    }
}

// ------------------------------------------------------------------ KV_CPTOG1

TEST_F(FunctionExpressions, HeatCapacityRangesGiveTheirNonZeroGibbsTerms) {
    // The first index of cp is the coefficient and the second the range, the reverse of g and p
    // below, where the range comes first. Entries not set stay 0 and must give no term.
    Array2<double, 4, 10> cp{};
    Array1<double, 10> tr{}, dh{};
    cp(1, 1) = 24.0;  // Cp = 24 + 0.008 T, no T**-2 term
    cp(2, 1) = 0.008;
    tr(1) = 700.0;
    cp(1, 2) = 30.0;  // Cp = 30 - 3E5 / T**2
    cp(4, 2) = -3.0E5;
    tr(2) = 2000.0;
    dh(1) = 1000.0;
    Array1<std::int32_t, 10> nt{};
    Array2<double, 10, 6> g{};
    Array2<std::int32_t, 10, 6> p{};
    Array1<double, 10> tlo{}, thi{};
    // -500 and 30 are the enthalpy and the entropy at 298.15 K, and 2 is the number of ranges. The
    // first range starts at 298.15 without being told, and each later one starts at the upper
    // limit of the range before it.
    KV_CPTOG1(-500.0, 30.0, 2, cp, tr, dh, nt, g, p, tlo, thi);
    ASSERT_EQ(nt(1), 4);
    EXPECT_EQ(std::vector<int>({p(1, 1), p(1, 2), p(1, 3), p(1, 4)}), std::vector<int>({0, 1, 100, 2}));
    // The factors follow from Cp = -T d2G/dT2. A constant a comes from -a T ln T, b T from -b/2
    // T**2, and d / T**2 from -d/2 T**(-1), so 24, 0.008 and -3E5 give -24, -0.004 and 1.5E5.
    // Since zero coefficients are skipped, a term's place does not tell its power: term 4 is T**2
    // in range 1 and T**(-1) in range 2.
    EXPECT_DOUBLE_EQ(g(1, 3), -24.0);    // -a
    EXPECT_DOUBLE_EQ(g(1, 4), -0.004);   // -b/2
    ASSERT_EQ(nt(2), 4);
    EXPECT_EQ(std::vector<int>({p(2, 1), p(2, 2), p(2, 3), p(2, 4)}), std::vector<int>({0, 1, 100, -1}));
    EXPECT_DOUBLE_EQ(g(2, 4), 1.5E5);    // -d/2
    EXPECT_DOUBLE_EQ(tlo(1), 298.15);
    EXPECT_DOUBLE_EQ(thi(1), 700.0);
    EXPECT_DOUBLE_EQ(tlo(2), 700.0);
    EXPECT_DOUBLE_EQ(thi(2), 2000.0);
    // H = G - T dG/dT is -500 at 298.15 K: -A - C T - D T^2 + 2F/T ... checked through G itself
    auto G = [&](int r, double t) {
        double s = 0.0;
        for (int k = 1; k <= nt(static_cast<std::size_t>(r)); ++k) {
            const int q = p(static_cast<std::size_t>(r), static_cast<std::size_t>(k));
            const double c = g(static_cast<std::size_t>(r), static_cast<std::size_t>(k));
            s += q == 100 ? c * t * std::log(t) : c * std::pow(t, q);
        }
        return s;
    };
    // The derivative is a central difference over 298.149 to 298.151. The lower point lies just
    // outside range 1, which does not matter to G, as it evaluates the terms of the given range
    // without looking at the limits.
    const double h = 1e-3, t0 = 298.15;
    const double enthalpy = G(1, t0) - t0 * (G(1, t0 + h) - G(1, t0 - h)) / (2 * h);
    // The tolerance is wider than for the entropy because the enthalpy multiplies the error of the
    // derivative by 298.15. Together the two checks fix the constant and the linear term of range
    // 1, which are not compared directly.
    EXPECT_NEAR(enthalpy, -500.0, 1e-4);
    const double entropy = -(G(1, t0 + h) - G(1, t0 - h)) / (2 * h);
    EXPECT_NEAR(entropy, 30.0, 1e-6);
}

}  // namespace
