/*
 * Turns operand texts into numbers and applies the operators and functions to them. Failure
 * travels as the undefined value: an operand that cannot be evaluated makes the result built on it
 * undefined as well, so a caller needs to test only the final value.
 */
#include "modules/calculation/quantity_arithmetic.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "modules/listing/single_value.h"

namespace kv {

namespace {

/// ln(1e300): exp is undefined from here on.
constexpr double LARGEST_EXPONENT = 690.7755278982137;

bool defined(double v) { return !is_true(UNDEFINED(v)); }

/// V, or undefined beyond the usable magnitudes.
double usable(double v) {
    if (!defined(v)) return v;
    const double a = std::fabs(v);
    // The test for 0 keeps a true zero, as from 2 - 2, which the lower limit would otherwise
    // reject.
    if (a > KV_HIGHDPLIMIT() || (v != 0.0 && a < KV_LOWDPLIMIT())) return UNDEFINED_MARK;
    return v;
}

}  // namespace

double KV_LOWDPLIMIT() { return 1.0e-300; }
double KV_HIGHDPLIMIT() { return 1.0e300; }

double quantity_operand(std::string_view TEXT, const ModuleMenu& MENU, int FIRST) {
    COMMAND_STATE& cs = command_state();
    const std::string word(trim_right(TEXT));
    if (word.empty()) return UNDEFINED_MARK;
    // SGUCTD reports a text that is no number through ERROR_CODE, so a code left from before would
    // make a good number look like a failure.
    cs.ERROR_CODE = 0;
    const double number = SGUCTD(word, static_cast<int>(word.size()));
    if (cs.ERROR_CODE == 0) return number;
    cs.ERROR_CODE = 0;
    // The quantity words keep their kinds; the operators are not offered.
    std::vector<std::string> keys;
    // Runs parallel to keys, because leaving out the operators shifts the positions. With FIRST =
    // 2, entry 21 of a menu that long is kind 20 but only the 12th key, and kinds[11] gives the 20
    // back.
    std::vector<int> kinds;
    for (int entry = FIRST; entry <= MENU.k; ++entry) {
        const int kind = entry - FIRST + 1;
        if (kind >= QUANTITY_SUM && kind <= QUANTITY_ROOT) continue;
        keys.emplace_back(MENU.keys(static_cast<std::size_t>(entry)).view());
        kinds.push_back(kind);
    }
    std::string token = word, argument;
    std::int32_t match = 0, bracketed = 0;
    SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(keys), static_cast<std::int32_t>(keys.size()),
           match, bracketed, argument);
    const int code = cs.ERROR_CODE;
    cs.ERROR_CODE = 0;
    if (code != 0 || match < 1) return UNDEFINED_MARK;
    const int kind = kinds[static_cast<std::size_t>(match - 1)];
    if (kind == QUANTITY_USER_VARIABLE) return bracketed == 1 ? GETNUM(trim_right(argument)) : UNDEFINED_MARK;
    double value = UNDEFINED_MARK;
    KV_LIST_VALUE(kind, bracketed, argument, value, 0, KV_TRUE);
    return value;
}

double quantity_arithmetic(int KIND, double A, double B) {
    if (!defined(A) || !defined(B)) return UNDEFINED_MARK;
    switch (KIND) {
        case QUANTITY_SUM: return usable(A + B);
        case QUANTITY_DIFFERENCE: return usable(A - B);
        case QUANTITY_PRODUCT: return usable(A * B);
        default:
            // Tested before A, so 0/0 is undefined and not 0.
            if (B == 0.0) return UNDEFINED_MARK;
            if (A == 0.0) return 0.0;
            // The magnitudes are compared before the division, so it cannot overflow: 1e200 /
            // 1e-150 lies 350 decades apart and is refused undivided.
            if (std::fabs(std::log10(std::fabs(A)) - std::log10(std::fabs(B))) >= 300.0) return UNDEFINED_MARK;
            return usable(A / B);
    }
}

double quantity_function(int KIND, double X) {
    if (!defined(X)) return UNDEFINED_MARK;
    // Handled ahead of the lower limit on X, since exp accepts zero and negative arguments. A
    // result that is too small is still refused: exp(-700) is about 1e-304 and becomes undefined.
    if (KIND == QUANTITY_EXP) return X >= LARGEST_EXPONENT ? UNDEFINED_MARK : usable(std::exp(X));
    if (X <= KV_LOWDPLIMIT()) return UNDEFINED_MARK;
    switch (KIND) {
        case QUANTITY_LOG10: return std::log10(X);
        case QUANTITY_LN: return std::log(X);
        default: return std::sqrt(X);
    }
}

}  // namespace kv
