#include "frame/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "frame/command_state.h"
#include "frame/record_format.h"

namespace kv {

namespace {

// The fixed form of the short text: x written with D decimals in a field of
// exactly I + D + 1 characters, trailing zeros and point removed. Empty when
// the rounded value needs a wider field.
std::string short_fixed(double x, int digits_before, int decimals) {
    const int width = digits_before + decimals + 1;
    std::string s = write_record("(F" + std::to_string(width) + "." + std::to_string(decimals) + ")", {x});
    if (s.find('*') != std::string::npos) return {};
    std::size_t n = s.size();
    while (n > 1 && s[n - 1] == '0') --n;
    if (n > 1 && s[n - 1] == '.') --n;
    s.resize(n);
    if (s.size() >= 2 && s[0] == ' ' && s[1] == '.') {
        s[0] = '0';
    }
    // A field of exactly the needed width has no leading blanks; keep the
    // text left-aligned whatever the writer did.
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The squeezed exponent form of a written exponent field such as
// " 1.234500E+04" or " 1.234500E+004": trailing zeros of the fraction (and a
// point left alone) dropped, leading zeros of the exponent dropped, the
// exponent sign dropped when |x| > 1, blanks squeezed out.
std::string short_exponent(const std::string& field, bool above_one) {
    std::size_t e = field.find_first_of("EeDd");
    std::size_t exp_sign;
    if (e == std::string::npos) {
        // Wide exponents are written without the letter: the sign after the digits.
        exp_sign = field.find_first_of("+-", field.find('.'));
        e = exp_sign;
    } else {
        exp_sign = e + 1;
    }
    if (e == std::string::npos || exp_sign >= field.size()) return field;
    std::string mantissa = field.substr(0, e);
    const std::size_t point = mantissa.find('.');
    if (point != std::string::npos) {
        std::size_t n = mantissa.size();
        while (n > point + 1 && (mantissa[n - 1] == '0' || mantissa[n - 1] == ' ')) --n;
        if (n == point + 1) n = point;
        mantissa.resize(n);
    }
    const char sign = field[exp_sign];
    std::string digits = field.substr(exp_sign + 1);
    std::size_t lead = 0;
    while (lead + 1 < digits.size() && (digits[lead] == '0' || digits[lead] == ' ')) ++lead;
    digits = digits.substr(lead);

    std::string out;
    for (char c : mantissa)
        if (c != ' ') out += c;
    out += 'E';
    if (!above_one && sign != ' ') out += sign;
    for (char c : digits)
        if (c != ' ') out += c;
    return out;
}

std::string non_finite_text(double x) {
    if (std::isnan(x)) return "NaN";
    return x < 0 ? "-Infinity" : "Infinity";
}

bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A part of a plain number: digits only (an optional sign when SIGNED) and
// inside the 32-bit range.
bool read_part(std::string_view s, bool is_signed, std::int64_t& value) {
    std::string_view digits = s;
    bool negative = false;
    if (is_signed && !digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !all_digits(digits)) return false;
    std::int64_t v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0)) return false;
    }
    value = negative ? -v : v;
    return true;
}

float fail_single() {
    command_state().ERROR_CODE = BAD_NUMBER_TEXT;
    return 0.0f;
}

double fail_double() {
    command_state().ERROR_CODE = BAD_NUMBER_TEXT;
    return 0.0;
}

// The quotient and product forms shared by SGUCTR and SGUCTD.
template <typename Real, typename Reader>
Real quotient_or_product(std::string_view text, Reader read_one) {
    COMMAND_STATE& cs = command_state();
    const std::string_view body = trim_right(text);
    const std::size_t l = body.size();
    const std::size_t s = body.find('/') == std::string_view::npos ? 0 : body.find('/') + 1;
    const std::size_t p = body.find('*') == std::string_view::npos ? 0 : body.find('*') + 1;
    auto fail = [&cs]() {
        cs.ERROR_CODE = BAD_NUMBER_TEXT;
        return Real(0);
    };
    if (s > 0 || p > 0) {
        const std::size_t at = s > 0 ? s : p;
        if ((s > 0 && p > 0) || at == 1 || at == l) return fail();
        const Real a = read_one(body.substr(0, at - 1));
        if (cs.ERROR_CODE != 0) return fail();
        const Real b = read_one(body.substr(at));
        if (cs.ERROR_CODE != 0) return fail();
        if (s > 0 && b == Real(0)) return fail();
        const Real v = s > 0 ? a / b : a * b;
        if (!std::isfinite(v)) return fail();
        cs.ERROR_CODE = 0;
        return v;
    }
    if (l == 0) return fail();
    return read_one(body);
}

// The short text of X: plain decimals (at most 7 digits) for 0.001 < |X| <
// 10000, otherwise the EXPONENT_FORMAT field shortened; worked out in the
// precision of T, so that single and double values keep their own digits.
// A fixed form whose rounding carries into one more integer digit
// (9.9999999) is written one column wider when WIDEN_ON_CARRY ("10"), else
// it takes the exponent form.
template <typename T>
FText<20> short_number_text(T x, std::string_view exponent_format, bool widen_on_carry) {
    if (x == T(0)) return FText<20>("0");
    if (!std::isfinite(x)) return FText<20>(non_finite_text(x));
    const T ax = std::fabs(x);
    if (T(0.001) < ax && ax < T(10000)) {
        const T whole = std::trunc(ax);
        int digits_before = whole >= T(1000) ? 4 : whole >= T(100) ? 3 : whole >= T(10) ? 2 : 1;
        if (x < T(0)) ++digits_before;
        const T f = ax - whole;
        int decimals = 0;
        if (f != T(0)) {
            decimals = 8;
            T scale = T(1);
            for (int d = 1; d <= 7; ++d) {
                scale *= T(10);
                const T scaled = f * scale;
                if (scaled - std::trunc(scaled) <= T(1e-15)) {
                    decimals = d;
                    break;
                }
            }
        }
        if (digits_before + decimals > 7) decimals = std::max(7 - digits_before, 0);
        std::string fixed = short_fixed(static_cast<double>(x), digits_before, decimals);
        if (fixed.empty() && widen_on_carry) fixed = short_fixed(static_cast<double>(x), digits_before + 1, decimals);
        if (!fixed.empty()) return FText<20>(fixed);
    }
    return FText<20>(short_exponent(write_record(exponent_format, {static_cast<double>(x)}), ax > T(1)));
}

}  // namespace

FText<20> SGURTC(float x) { return short_number_text(x, "(1P,E13.6)", false); }

FText<20> SGUDTC(double x) { return short_number_text(x, "(1P,E14.6E3)", true); }

float SGUCRF(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    std::string_view body = trim_right(text);
    // The reader takes texts of at most 40 characters; a longer number is
    // refused rather than read from its first 40.
    if (body.empty() || body.size() > 40) return fail_single();
    std::string s(body);
    std::size_t start = 0;
    double sign = 1.0;
    if (s[0] == '+' || s[0] == '-') {
        sign = s[0] == '-' ? -1.0 : 1.0;
        start = 1;
    }
    if (s.back() == '.') {
        if (s.size() - start == 1) return fail_single();
        s += '0';
    }
    const std::size_t npos = std::string::npos;
    const std::size_t point = s.find('.');
    std::size_t letter = npos;
    for (char c : {'e', 'E', 'd', 'D'}) {
        const std::size_t at = s.find(c);
        if (at != npos && (letter == npos || at > letter)) letter = at;
    }
    if (letter != npos && point != npos && letter < point) return fail_single();

    const std::size_t int_end = point != npos ? point : (letter != npos ? letter : s.size());
    const std::string_view int_text =
        int_end > start ? std::string_view(s).substr(start, int_end - start) : std::string_view();
    std::int64_t int_part = 0, frac_part = 0, exponent = 0;
    std::size_t frac_digits = 0;
    if (int_text.empty()) {
        if (point == npos) return fail_single();
    } else if (!read_part(int_text, false, int_part)) {
        return fail_single();
    }
    if (point != npos) {
        const std::size_t frac_end = letter != npos ? letter : s.size();
        const std::string_view frac_text = std::string_view(s).substr(point + 1, frac_end - point - 1);
        if (!read_part(frac_text, false, frac_part)) return fail_single();
        frac_digits = frac_text.size();
    }
    if (letter != npos) {
        if (!read_part(std::string_view(s).substr(letter + 1), true, exponent)) return fail_single();
    }
    // Computed in double and rounded once to single precision.
    const double mantissa = static_cast<double>(int_part) +
                            static_cast<double>(frac_part) / std::pow(10.0, static_cast<double>(frac_digits));
    const double value = mantissa == 0.0 ? 0.0 : sign * mantissa * std::pow(10.0, static_cast<double>(exponent));
    const float result = static_cast<float>(value);
    if (!std::isfinite(result)) return fail_single();
    cs.ERROR_CODE = 0;
    return result;
}

double SGUCDF(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    const std::string_view body = trim_right(text);
    if (body.empty() || body == ".") return fail_double();
    const char first = body[0];
    if (first == 'D' || first == 'E' || first == 'd' || first == 'e') return fail_double();
    // Only signs, digits, points, exponent letters and blanks can make a
    // number; the field reader would also take "Inf", "NaN" or a comma.
    for (char c : body) {
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ' || c == 'E' || c == 'e' ||
              c == 'D' || c == 'd'))
            return fail_double();
    }
    if (body.find_first_of("0123456789") == std::string_view::npos) return fail_double();
    double value = 0.0;
    const std::string layout = "(F" + std::to_string(body.size()) + ".0)";
    const ReadResult res = read_record(layout, body, {value});
    if (res.status != READ_OK || !std::isfinite(value)) return fail_double();
    cs.ERROR_CODE = 0;
    return value;
}

float SGUCTR(std::string_view text) {
    return quotient_or_product<float>(text, [](std::string_view part) { return SGUCRF(part); });
}

double SGUCTD(std::string_view text, int length) {
    const std::size_t n = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), text.size());
    return quotient_or_product<double>(text.substr(0, n), [](std::string_view part) { return SGUCDF(part); });
}

std::int32_t SGUINT(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    const std::string_view body = trim_right(text);
    std::int64_t value = 0;
    for (char c : body) {
        if (c < '0' || c > '9') {
            cs.ERROR_CODE = BAD_INTEGER_TEXT;
            return 0;
        }
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) {
            cs.ERROR_CODE = BAD_INTEGER_TEXT;
            return 0;
        }
    }
    cs.ERROR_CODE = 0;
    return static_cast<std::int32_t>(value);
}

bool integer_in_range(double X, std::int32_t LO, std::int32_t HI, std::int32_t& N) {
    // NaN fails both comparisons.
    if (!(X >= static_cast<double>(LO) && X <= static_cast<double>(HI))) return false;
    N = static_cast<std::int32_t>(X);
    return true;
}

}  // namespace kv
