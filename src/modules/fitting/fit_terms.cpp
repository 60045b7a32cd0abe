/*
 * Evaluates the fitted function and spells it out as text, both driven by the same term codes.
 * range_function sums term_value over the terms, while ZFUNC and YFUNC share term_name for the
 * part after each letter or number. The texts are not returned but left in FUNCTION_FITTING, where
 * a later call replaces them.
 */
#include "modules/fitting/fit_terms.h"

#include <cmath>
#include <string>

#include "frame/number_text.h"

namespace kv {
namespace {

constexpr std::string_view TERM_LETTERS = "ABCDEFGHIJK";

/// Name of a term after its letter or number ("" for the constant); the
/// power as SGURTC writes it, cut to CUT characters when CUT > 0.
std::string term_name(float power, std::size_t cut) {
    if (power == 0.0f) return "";
    if (power == TERM_T_LN_T) return "TlnT";
    if (power == TERM_LN_T) return "lnT";
    if (power == 1.0f) return "T";
    std::string p = SGURTC(power).trimmed_str();
    if (cut > 0 && p.size() > cut) p.resize(cut);
    return "T**" + p;
}

/// The text without its trailing blanks, then ADD.
template <std::size_t N>
void append(FText<N>& text, std::string_view add) {
    // Trailing blanks are lost at every call, so a separating blank has to lead the added text, as
    // in " +".
    text = text.trimmed_str() + std::string(add);
}

}  // namespace

float term_value(float POWER, float T) {
    if (POWER < TERM_POWER_LIMIT) {
        if (POWER == 0.0f) return 1.0f;
        if (POWER == 1.0f) return T;
        const float whole = std::trunc(POWER);
        // For T = 300 and POWER = -2 the loop gives 90000 and the result is 1/90000. Fractional
        // powers, and whole ones beyond 64, go to std::pow.
        if (whole == POWER && std::fabs(whole) <= 64.0f) {
            // Whole powers by repeated products, as T**n of an integer n.
            float r = 1.0f;
            const int n = static_cast<int>(std::fabs(whole));
            for (int i = 0; i < n; ++i) r *= T;
            return whole < 0.0f ? 1.0f / r : r;
        }
        return std::pow(T, POWER);
    }
    if (POWER == TERM_LN_T) return std::log(T);
    if (POWER == TERM_T_LN_T) return T * std::log(T);
    return 0.0f;
}

// Takes TERM_POWER and NTERM as they stand now, so they must still be those the coefficients of
// row J were fitted with.
float range_function(std::int32_t J, float T) {
    const FUNCTION_FITTING& f = function_fitting();
    float sum = 0.0f;
    for (int t = 1; t <= f.NTERM; ++t) sum += f.RANGE_COEF(t, J) * term_value(f.TERM_POWER(t), T);
    return sum;
}

void ZFUNC(const Array1<float, FUNCTION_FITTING::MAX_TERMS>& TERM_POWER, std::int32_t NTERM) {
    FUNCTION_FITTING& f = function_fitting();
    FText<90>& text = f.FUNCTION_TEXT;
    FText<99>& plot = f.FUNCTION_PLOT_TEXT;
    text = "=";
    plot = "=";
    const int n = std::min<std::int32_t>(NTERM, FUNCTION_FITTING::MAX_TERMS);
    for (int t = 1; t <= n; ++t) {
        const std::string letter(1, TERM_LETTERS[static_cast<std::size_t>(t - 1)]);
        append(text, " " + letter);
        append(plot, " " + letter);
        const float p = TERM_POWER(t);
        // Powers are cut to five characters here, but YFUNC writes them in full.
        const std::string name = term_name(p, 5);
        append(text, name);
        // Only names that begin with "T**" are rewritten: "T**2" becomes "T|52|6", while "TlnT"
        // and "lnT" pass unchanged.
        if (name.rfind("T**", 0) == 0) append(plot, "T|5" + name.substr(3) + "|6");
        else append(plot, name);
        if (t < n) {
            append(text, " +");
            append(plot, " +");
        }
    }
}

void YFUNC(const Array1<float, FUNCTION_FITTING::MAX_TERMS>& TERM_POWER, std::int32_t NTERM,
           const Array2<float, FUNCTION_FITTING::MAX_TERMS, FUNCTION_FITTING::MAX_RANGE_ROWS>& RANGE_COEF,
           std::int32_t J) {
    FText<130>& text = function_fitting().RANGE_FUNCTION_TEXT;
    std::string s = "= ";
    const int n = std::min<std::int32_t>(NTERM, FUNCTION_FITTING::MAX_TERMS);
    for (int t = 1; t <= n; ++t) {
        float c = RANGE_COEF(t, J);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        // From "= 25.5 +" and -1.5 this makes "= 25.5 - 1.5". The last character is sure to be the
        // "+" because every term but the last adds one and the blanks were just stripped. A
        // negative first coefficient has no "+" before it and keeps its own sign.
        if (t > 1 && c < 0.0f) {
            // The "+" of the preceding " +" becomes "- ".
            s.back() = '-';
            s += ' ';
            c = -c;
        }
        // A zero coefficient is still written, so every term of the function shows in each range.
        const std::string number = c == 0.0f ? std::string("0.0") : SGURTC(c).trimmed_str();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        s += " " + number + term_name(TERM_POWER(t), 0);
        if (t < n) s += " +";
    }
    text = s;
}

}  // namespace kv
