// Terms of the fitted function and their texts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/fitting/fit_terms.h"
#include "modules/fitting/fitting_state.h"

using namespace kv;

namespace {

using Powers = Array1<float, FUNCTION_FITTING::MAX_TERMS>;

// The power 0 is a real term, the constant, so a slot holding 0 cannot mark the end of the list.
// The callers therefore pass the number of terms beside the array. The list must not be longer
// than MAX_TERMS.
Powers powers(const std::vector<float>& p) {
    Powers out{};
    for (std::size_t i = 0; i < p.size(); ++i) out(i + 1) = p[i];
    return out;
}

class FitTerms : public ::testing::Test {
protected:
    // ZFUNC and YFUNC leave their texts in the shared fitting state, so it is reset on both sides
    // of a test.
    void SetUp() override { reset_function_fitting(); }
    void TearDown() override { reset_function_fitting(); }
};

TEST_F(FitTerms, SymbolicTexts) {
    struct Case {
        std::vector<float> p;
        const char* text;
        const char* plot;
    };
    // Letters follow the position of a term, not its power: {100, -0.3333} gives A to TlnT and B
    // to the power. 99 stands for lnT and 100 for TlnT. The plot text puts an exponent between |5
    // and |6, and both texts show it with two decimals.
    const Case cases[] = {
        {{0, 1, 99, 2}, "= A + BT + ClnT + DT**2", "= A + BT + ClnT + DT|52|6"},
        {{0}, "= A", "= A"},
        {{0, 1, 2, -2}, "= A + BT + CT**2 + DT**-2", "= A + BT + CT|52|6 + DT|5-2|6"},
        {{100, -0.3333f}, "= ATlnT + BT**-0.33", "= ATlnT + BT|5-0.33|6"},
        {{0, 1, 2, 3, 4, -1, -2, -3, 99, 100},
         "= A + BT + CT**2 + DT**3 + ET**4 + FT**-1 + GT**-2 + HT**-3 + IlnT + JTlnT", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZFUNC(powers(c.p), static_cast<int>(c.p.size()));
        EXPECT_EQ(function_fitting().FUNCTION_TEXT.trimmed_str(), c.text);
        if (c.plot) {
            EXPECT_EQ(function_fitting().FUNCTION_PLOT_TEXT.trimmed_str(), c.plot);
        }
    }
}

TEST_F(FitTerms, NumericTextsOfARange) {
    struct Case {
        std::vector<float> p, c;
        const char* text;
    };
    // A zero coefficient keeps its term, a negative one turns the joining sign into " - ", and
    // -150000 is shortened to 1.5E5. Powers keep four decimals here.
    const Case cases[] = {
        {{0, 1, 2, -2}, {25.5f, 0.0123f, 0.0f, -1.5f}, "= 25.5 + 0.0123T + 0.0T**2 - 1.5T**-2"},
        {{0}, {7.25f}, "= 7.25"},
        {{0, 1}, {-2.5f, -0.5f}, "= -2.5 - 0.5T"},
        {{-0.3333f, 99}, {1.0f, -150000.0f}, "= 1T**-0.3333 - 1.5E5lnT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Array2<float, FUNCTION_FITTING::MAX_TERMS, FUNCTION_FITTING::MAX_RANGE_ROWS> coef{};
        // Coefficients are indexed by term, then range. Filling range 3 alone shows that YFUNC
        // takes the range it is given.
        for (std::size_t t = 0; t < c.c.size(); ++t) coef(t + 1, 3) = c.c[t];
        YFUNC(powers(c.p), static_cast<int>(c.p.size()), coef, 3);
        EXPECT_EQ(function_fitting().RANGE_FUNCTION_TEXT.trimmed_str(), c.text);
    }
}

TEST_F(FitTerms, TermValuesAndTheRangeFunction) {
    const float t = 400.0f;
    EXPECT_FLOAT_EQ(term_value(0, t), 1.0f);
    EXPECT_FLOAT_EQ(term_value(1, t), 400.0f);
    EXPECT_FLOAT_EQ(term_value(2, t), 160000.0f);
    EXPECT_FLOAT_EQ(term_value(-2, t), 1.0f / 160000.0f);
    EXPECT_FLOAT_EQ(term_value(0.5f, t), 20.0f);
    EXPECT_FLOAT_EQ(term_value(99, t), std::log(400.0f));
    EXPECT_FLOAT_EQ(term_value(100, t), 400.0f * std::log(400.0f));
    // 400**95 would overflow a float; the expected value for this power is 0.
    EXPECT_EQ(term_value(95, t), 0.0f);

    FUNCTION_FITTING& f = function_fitting();
    f.NTERM = 3;
    f.TERM_POWER(1) = 0;
    f.TERM_POWER(2) = 1;
    f.TERM_POWER(3) = -2;
    f.RANGE_COEF(1, 2) = 25.0f;
    f.RANGE_COEF(2, 2) = 0.008f;
    f.RANGE_COEF(3, 2) = -150000.0f;
    // 25 + 0.008 x 500 - 150000 / 500**2 = 28.4, from range 2 while range 1 is left unset.
    EXPECT_NEAR(range_function(2, 500.0f), 25.0 + 4.0 - 0.6, 1e-5);
}

}  // namespace
