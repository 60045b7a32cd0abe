#include "database/function_expressions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"

namespace kv {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// The terms of an expression: its text up to the first ";" (first 500
/// characters; none without ";"), blanks dropped, split at every "+" or "-"
/// outside parentheses that is not the sign of an exponent. An "E" met before
/// any letter of the term marks an exponent, and a sign right after it
/// belongs to the number. Each term keeps at most 50 characters.
std::vector<std::string> expression_terms(std::string_view expression) {
    expression = expression.substr(0, std::min<std::size_t>(expression.size(), EXPRESSION_WIDTH));
    const std::size_t end = expression.find(';');
    std::vector<std::string> terms;
    if (end == std::string_view::npos) return terms;
    std::string current;
    bool taken = false;  // the current term has begun
    int depth = 0;
    bool letter_seen = false, after_exponent = false;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = expression[i];
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && taken && depth <= 0 && !after_exponent) {
            terms.push_back(current);
            current.clear();
            letter_seen = false;
        }
        taken = true;
        bool exponent = false;
        if (c == 'E') {
            exponent = !letter_seen;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (!is_digit(c) && c != '+' && c != '-' && c != '.' && c != '*') {
            letter_seen = true;
        }
        after_exponent = exponent;
        if (current.size() < static_cast<std::size_t>(TERM_WIDTH)) current.push_back(c);
    }
    if (taken) terms.push_back(current);
    return terms;
}

/// One classified term (see KV_PARDEC1).
struct Term {
    double coefficient = 0.0;
    int power = POWER_CONSTANT;
    std::string name;          // references only
    bool bad_power = false;    // T** followed by text that is no number
};

std::string reference_name(std::string_view text) {
    std::string name(trim_right(text.substr(0, std::min<std::size_t>(text.size(), 20))));
    if (!name.empty() && name.back() == '#') name.pop_back();
    return name;
}

/// Rounds a power read as a real to the nearest whole number, halves away from zero.
int whole_power(double v) {
    if (!(std::fabs(v) < 1e9)) return 0;
    return static_cast<int>(std::lround(v));
}

Term classify(std::string_view term) {
    COMMAND_STATE& cs = command_state();
    term = term.substr(0, std::min<std::size_t>(term.size(), TERM_READ_WIDTH));
    const std::size_t length = trimmed_length(term);
    term = term.substr(0, length);
    Term t;
    const std::size_t star = term.find('*');
    if (star == std::string_view::npos) {
        cs.ERROR_CODE = 0;
        const double v = SGUCTD(term, static_cast<int>(length));
        if (cs.ERROR_CODE == 0) {
            t.coefficient = v;
            return t;
        }
        cs.ERROR_CODE = 0;  // not a number: the name of a function
        t.power = POWER_REFERENCE;
        const char first = term.empty() ? ' ' : term[0];
        t.coefficient = first == '-' ? -1.0 : 1.0;
        t.name = reference_name(first == '+' || first == '-' ? term.substr(1) : term);
        return t;
    }
    cs.ERROR_CODE = 0;
    t.coefficient = SGUCTD(term, static_cast<int>(star));
    if (cs.ERROR_CODE != 0) {
        t.coefficient = 0.0;
        t.power = POWER_INVALID_NUMBER;
        return t;
    }
    const std::string_view rest = term.substr(star + 1);
    if (rest == "T") {
        t.power = POWER_T;
    } else if (rest == "T*LOG(T)" || rest == "T*LN(T)") {
        t.power = POWER_T_LN_T;
    } else if (rest == "T**(0.5)") {
        t.power = POWER_SQRT_T;
    } else if (rest.substr(0, 3) == "T**") {
        std::string_view exponent = rest.substr(3);
        const std::size_t open = exponent.find('(');
        if (open != std::string_view::npos) {
            const std::size_t close = exponent.find(')', open);
            exponent = exponent.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                 : close - open - 1);
        }
        const double v = SGUCTD(exponent, static_cast<int>(exponent.size()));
        t.bad_power = cs.ERROR_CODE != 0;
        t.power = t.bad_power ? POWER_CONSTANT : whole_power(v);
    } else {
        t.power = POWER_REFERENCE;
        t.name = reference_name(rest);
    }
    return t;
}

/// Combines the coefficient C of a term with CS of the same power of a
/// function referenced with coefficient S: C + S·CS, exactly 0 when the two
/// cancel (the quotient C/CS lies near -S and S + C/CS is below 1E-15).
double combine(double c, double cs, double s) {
    if (cs == 0.0) return c;
    const double r = c / cs;
    const double low = -static_cast<double>(1.1f) * s;
    const double high = -static_cast<double>(0.9f) * s;
    if (low < r && r < high) return std::fabs(s + r) < 1e-15 ? 0.0 : (s + r) * cs;
    return cs * s + c;
}

/// Adds S times the function F to the ranges CURRENT, range by range.
/// False (CURRENT unchanged) when the result would not fit the tables.
bool merge_function(RANGE_TABLES& current, const RANGE_TABLES& f, double s) {
    RANGE_TABLES merged;
    merged.LIMIT[0] = std::max(current.LIMIT[0], f.LIMIT[0]);
    int n = 0;
    for (int i = 1; i <= current.RANGE_COUNT; ++i) {
        for (int j = 1; j <= f.RANGE_COUNT; ++j) {
            if (!(current.LIMIT[i - 1] < f.LIMIT[j] && current.LIMIT[i] > f.LIMIT[j - 1])) continue;
            if (n == MAX_FUNCTION_RANGES) return false;
            ++n;
            merged.LIMIT[n] = std::min(current.LIMIT[i], f.LIMIT[j]);
            int m = 0;
            auto push = [&](double c, int p) {
                if (m == MAX_RANGE_TERMS) return false;
                ++m;
                merged.COEFFICIENT(n, m) = c;
                merged.POWER(n, m) = p;
                return true;
            };
            for (int t = 1; t <= current.TERM_COUNT(i); ++t) {
                const int p = current.POWER(i, t);
                double c = current.COEFFICIENT(i, t);
                for (int u = 1; u <= f.TERM_COUNT(j); ++u) {
                    if (f.POWER(j, u) == p) {
                        c = combine(c, f.COEFFICIENT(j, u), s);
                        break;
                    }
                }
                if (!push(c, p)) return false;
            }
            for (int u = 1; u <= f.TERM_COUNT(j); ++u) {
                const int p = f.POWER(j, u);
                bool present = false;
                for (int t = 1; t <= current.TERM_COUNT(i) && !present; ++t) present = current.POWER(i, t) == p;
                if (!present && !push(f.COEFFICIENT(j, u) * s, p)) return false;
            }
            merged.TERM_COUNT(n) = m;
        }
    }
    merged.RANGE_COUNT = n;
    current = merged;
    return true;
}

}  // namespace

DECODED_FUNCTIONS& decoded_functions() {
    static DECODED_FUNCTIONS store;
    return store;
}

void store_decoded_function(std::string_view NAME, const RANGE_TABLES& TABLES) {
    DECODED_FUNCTIONS& store = decoded_functions();
    const std::string key(trim_right(NAME));
    const auto found = store.INDEX.find(key);
    if (found != store.INDEX.end()) {
        store.TABLES[found->second] = TABLES;
        return;
    }
    store.INDEX.emplace(key, store.NAME.size());
    store.NAME.emplace_back(key);
    store.TABLES.push_back(TABLES);
}

const RANGE_TABLES* find_decoded_function(std::string_view NAME) {
    const DECODED_FUNCTIONS& store = decoded_functions();
    const auto found = store.INDEX.find(std::string(trim_right(NAME)));
    return found == store.INDEX.end() ? nullptr : &store.TABLES[found->second];
}

void clear_decoded_functions() { decoded_functions() = DECODED_FUNCTIONS{}; }

void KV_FUNDEC(int NAME_COUNT, std::span<const FText<FUNCTION_NAME_WIDTH>> NAMES, std::string_view EXPRESSION,
               std::int32_t& RANGE_COUNT, std::int32_t& TERM_COUNT,
               Array2<float, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS>& COEFFICIENT, RangePowers& POWER,
               std::array<float, MAX_FUNCTION_RANGES + 1>& LIMIT, float LOWER, float UPPER, FText<80>& MESSAGE,
               std::int32_t& STATUS) {
    // STATUS may be the global error code that the number readers use, so
    // it is set only when the reading is over.
    RANGE_COUNT = 1;
    TERM_COUNT = 0;
    LIMIT[0] = LOWER;
    LIMIT[1] = UPPER;
    const std::vector<std::string> terms = expression_terms(EXPRESSION);
    std::vector<Term> read;
    auto stop = [&](std::string_view why) {
        MESSAGE = why;
        STATUS = FUNDEC_NOT_READ;
    };
    for (const std::string& text : terms) {
        if (static_cast<int>(read.size()) == MAX_RANGE_TERMS) return stop("Too many terms within expression");
        const Term t = classify(text);
        if (t.power == POWER_INVALID_NUMBER || t.bad_power)
            return stop("Invalid number - possibly too many characters");
        read.push_back(t);
        ++TERM_COUNT;
        COEFFICIENT(1, TERM_COUNT) = static_cast<float>(t.coefficient);
        POWER(1, TERM_COUNT) = t.power;
    }
    for (std::size_t a = 0; a < read.size(); ++a) {
        if (read[a].power == POWER_REFERENCE) continue;
        for (std::size_t b = a + 1; b < read.size(); ++b)
            if (read[b].power == read[a].power) return stop("Power used twice within expression");
    }
    std::string unknown;
    const int count = std::clamp<int>(NAME_COUNT, 0, static_cast<int>(NAMES.size()));
    for (const Term& t : read) {
        if (t.power != POWER_REFERENCE) continue;
        bool known = false;
        if (t.name.size() <= static_cast<std::size_t>(FUNCTION_NAME_WIDTH))
            for (int i = 0; i < count && !known; ++i) known = NAMES[static_cast<std::size_t>(i)] == t.name;
        if (!known) unknown += t.name + ", ";
    }
    MESSAGE = unknown;
    STATUS = unknown.empty() ? FUNDEC_OK : FUNDEC_UNKNOWN_NAMES;
}

void KV_PARDEC1(std::string_view TERM, double& COEFFICIENT, std::int32_t& POWER, FText<20>& NAME) {
    const Term t = classify(TERM);
    COEFFICIENT = t.coefficient;
    POWER = t.power;
    if (t.power == POWER_REFERENCE) NAME = t.name;
    if (t.bad_power) command_state().ERROR_CODE = BAD_NUMBER_TEXT;
}

void FUNCTIONDECODE2(std::string_view EXPRESSION, std::int32_t& RANGE_COUNT,
                     Array1<std::int32_t, MAX_FUNCTION_RANGES>& TERM_COUNT, RangeCoefficients& COEFFICIENT,
                     RangePowers& POWER, RangeLimits& LIMIT, double LOWER, double UPPER) {
    int code = 0;
    RANGE_TABLES result;
    result.RANGE_COUNT = 1;
    result.LIMIT[0] = LOWER;
    result.LIMIT[1] = UPPER;
    struct Reference {
        double coefficient;
        std::string name;
    };
    std::vector<Reference> references;
    int n = 0;
    for (const std::string& text : expression_terms(EXPRESSION)) {
        double c = 0.0;
        std::int32_t p = 0;
        FText<20> name;
        KV_PARDEC1(text, c, p, name);
        if (command_state().ERROR_CODE != 0 && code == 0) code = command_state().ERROR_CODE;
        if (p == POWER_INVALID_NUMBER) continue;
        if (p == POWER_REFERENCE) {
            references.push_back({c, std::string(name.trimmed())});
            continue;
        }
        if (n == MAX_RANGE_TERMS) {
            code = FUNCTION_TABLES_FULL;
            break;
        }
        ++n;
        result.COEFFICIENT(1, n) = c;
        result.POWER(1, n) = p;
    }
    result.TERM_COUNT(1) = n;
    if (code != FUNCTION_TABLES_FULL) {
        for (const Reference& r : references) {
            const RANGE_TABLES* f = find_decoded_function(r.name);
            if (f == nullptr) {
                code = FUNCTION_NOT_DECODED;
                break;
            }
            if (!merge_function(result, *f, r.coefficient)) {
                code = FUNCTION_TABLES_FULL;
                break;
            }
        }
    }
    RANGE_COUNT = result.RANGE_COUNT;
    TERM_COUNT = result.TERM_COUNT;
    COEFFICIENT = result.COEFFICIENT;
    POWER = result.POWER;
    LIMIT = result.LIMIT;
    command_state().ERROR_CODE = code;
}

void KV_FMTFD(double X, int D, FText<10>& FORMAT, std::int32_t& W) {
    D = std::clamp(D, 0, 9);
    const double ax = std::fabs(X);
    int digits = 11;
    double limit = 10.0;
    for (int i = 1; i <= 10; ++i, limit *= 10.0) {
        if (ax < limit) {
            digits = i;
            break;
        }
    }
    W = digits + (X < 0.0 ? 1 : 0) + D + 1;
    FORMAT = "(F" + std::to_string(W) + "." + std::to_string(D) + ")";
}

std::string KV_SHORT_FIXED(double X, int D) {
    if (X == 0.0) X = 0.0;  // no "-0"
    D = std::clamp(D, 0, 9);
    FText<10> format;
    std::int32_t w = 0;
    KV_FMTFD(X, D, format, w);
    std::string text = write_record(format.trimmed(), {X});
    // A rounding that carries into a further digit, or more than ten
    // integer digits: the field grows until the value fits (never cut).
    constexpr std::int32_t WIDEST = 400;
    while (text.find('*') != std::string::npos && w < WIDEST)
        text = write_record("(F" + std::to_string(++w) + "." + std::to_string(D) + ")", {X});
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text.empty() || text == "-") text = "0";
    return text;
}

void KV_NUMPL(double X, int D, FText<20>& TEXT, std::int32_t& W) {
    std::string text;
    const double ax = std::fabs(X);
    if (ax < 1e8) {
        text = KV_SHORT_FIXED(X, D);
    } else if (ax < 1e16) {
        text = KV_SHORT_FIXED(X / 1e8, std::min(D + 8, 9));
        text += "E8";
    } else {
        // the exponent form, as many digits as the 20 characters hold
        char buffer[40];
        for (int precision = 16; precision >= 0; --precision) {
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, X, std::chars_format::scientific, precision);
            text.assign(buffer, r.ptr);
            if (text.size() <= 20) break;
        }
        for (char& c : text)
            if (c == 'e') c = 'E';
    }
    TEXT = text;
    W = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 20));
}

namespace {

/// How a power code is written: the coefficient times SCALE with DECIMALS
/// decimals, then EXPONENT (the scale's exponent text) and SUFFIX; ROOM is
/// added to the line position and the text's width in the test whether the
/// term still fits before column 79.
struct TermForm {
    double scale = 1.0;
    int decimals = 0;
    std::string exponent;
    std::string suffix;
    int room = 0;
};

/// A whole number N in two columns ("E- 7"); other widths as they come.
std::string two_columns(int n) {
    if (n >= 0 && n <= 9) return " " + std::to_string(n);
    return std::to_string(n);
}

bool term_form(int power, double c, TermForm& f) {
    switch (power) {
    case 0: f = {1.0, 3, "", "", 0}; return true;
    case 1: f = {1.0, 6, "", "*T", 4}; return true;
    case 100: f = {1.0, 7, "", "*T*LN(T)", 10}; return true;
    case 2: f = {1e3, 6, "E-3", "*T**2", 9}; return true;
    case 3: f = {1e6, 6, "E-6", "*T**3", 9}; return true;
    case 4: f = {1e9, 6, "E-9", "*T**4", 9}; return true;
    case -1: f = {1.0, 0, "", "*T**(-1)", 8}; return true;
    case -2: f = {1.0, 0, "", "*T**(-2)", 8}; return true;
    case -3: f = {1.0, 0, "", "*T**(-3)", 8}; return true;
    case 7: {
        // mantissa times 10**-n, n the integer part of 7/6 log10(0.2/|c|)
        const int n = c == 0.0 ? 0
                               : static_cast<int>(7.0 * std::log10(std::fabs(static_cast<double>(0.2f) / c)) / 6.0);
        f = {static_cast<double>(std::pow(10.0f, static_cast<float>(n))), 3,
             n >= 0 && n <= 99 ? "E-" + two_columns(n) : "E" + std::to_string(-n), "*T**7", 11};
        return true;
    }
    case -9: {
        // mantissa times 10**n, n the integer part of 0.9 log10|c|
        const int n = c == 0.0 ? 0 : static_cast<int>(9.0 * std::log10(std::fabs(c)) / 10.0);
        f = {static_cast<double>(std::pow(10.0f, static_cast<float>(-n))), 3,
             n >= 0 && n <= 99 ? "E" + two_columns(n) : "E" + std::to_string(n), "*T**(-9)", 13};
        return true;
    }
    default: return false;
    }
}

/// The value of a number text written by KV_LISTST (its blanks dropped).
bool reads_as(const std::string& text, double value) {
    std::string plain;
    for (char ch : text)
        if (ch != ' ') plain.push_back(ch);
    double v = 0.0;
    return record_detail::parse_real(plain, 0, 0, v) && v == value;
}

/// The number text of coefficient C in form F: the scaled form with F's
/// decimals, more decimals where those lose part of C, and the shortest
/// plain form that reads back as C when no scaled form does (the scale's
/// exponent is then left out of the text).
std::string coefficient_text(double c, const TermForm& f) {
    for (int d = f.decimals; d <= 9; ++d) {
        FText<20> text;
        std::int32_t w = 0;
        KV_NUMPL(c * f.scale, d, text, w);
        std::string candidate(trim_right(text.view().substr(0, static_cast<std::size_t>(w))));
        if (!candidate.empty() && candidate[0] == ' ') candidate.erase(0, 1);
        candidate += f.exponent;
        if (reads_as(candidate, c)) return candidate;
    }
    std::string plain;
    append_list_real(plain, c);
    return plain;
}

void put_line(int unit, const std::string& line) {
    if (!line.empty() && line[0] == 'P') unit_write_line(unit, line);
    else unit_write_line(unit, " " + line);
}

std::size_t written_length(const std::string& line) {
    return line.size() + (!line.empty() && line[0] == 'P' ? 0 : 1);
}

}  // namespace

void KV_LISTST(int UNIT, std::string_view HEAD, int NT, const double* C, const std::int32_t* P, double UPPER,
               int LAST) {
    constexpr std::size_t LINE_END = 78;      // terms end by this column
    constexpr std::size_t ONE_LINE_END = 68;  // the range end shares the line up to here
    const std::string_view head = trim_right(HEAD.substr(0, std::min<std::size_t>(HEAD.size(), 80)));
    std::string line = head.empty() ? std::string() : std::string(head) + " ";
    if (NT == 1 && P[0] == POWER_CONSTANT && C[0] == 0.0) {
        line += "0";
    } else {
        bool written = false;  // a term of this range is on a line already
        for (int k = 0; k < NT; ++k) {
            const double c = C[k];
            if (k > 0 && c == 0.0) continue;
            TermForm form;
            if (!term_form(P[k], c, form)) {
                unit_write_line(UNIT, write_list({"ERROR - POWER ", static_cast<int>(P[k])}));
                continue;
            }
            const std::string number = coefficient_text(c, form);
            // The term's sign, and the ";" after the range's last term, count
            // too: no written line may pass column 80 (a long number text of
            // full precision otherwise reached column 81).
            bool last = true;
            for (int j = k + 1; j < NT && last; ++j) last = C[j] == 0.0;
            const bool sign = c > 0.0 && (P[k] != POWER_CONSTANT || written);
            const std::size_t ends_at = written_length(line) + (sign ? 1 : 0) + number.size() + form.suffix.size() +
                                        (last ? 1 : 0);
            if ((line.size() + number.size() + static_cast<std::size_t>(form.room) > LINE_END || ends_at > 80) &&
                !line.empty()) {
                put_line(UNIT, line);
                line.clear();
            }
            // a positive constant after other terms needs its sign too
            if (c > 0.0 && (P[k] != POWER_CONSTANT || written)) line += "+";
            line += number + form.suffix;
            written = true;
        }
    }
    std::string temperature(trim_right(SGUDTC(UPPER).view().substr(0, 8)));
    const std::string end = LAST == 0 ? " Y" : " N !";
    const std::string one_line = line + "; " + temperature + end;
    if (line.size() <= ONE_LINE_END && written_length(one_line) <= 80) {
        put_line(UNIT, one_line);
    } else {
        put_line(UNIT, line + ";");
        unit_write_line(UNIT, " " + temperature + end);
    }
}

void KV_CPTOG1(double H298, double S298, int NR, const Array2<double, 4, 10>& CP, const Array1<double, 10>& TR,
               const Array1<double, 10>& DH, Array1<std::int32_t, 10>& NT, Array2<double, 10, 6>& G,
               Array2<std::int32_t, 10, 6>& P, Array1<double, 10>& TLO, Array1<double, 10>& THI) {
    static constexpr std::int32_t STANDARD_POWER[6] = {0, 1, 100, 2, 3, -1};
    NR = std::clamp(NR, 0, 10);
    if (NR == 0) return;
    Array2<double, 6, 10> w{};
    KV_CPCONV(H298, S298, NR, CP.data(), TR.data(), DH.data(), w.data());
    for (int r = 1; r <= NR; ++r) {
        int n = 0;
        for (int k = 1; k <= 6; ++k) {
            if (w(k, r) == 0.0) continue;
            ++n;
            G(r, n) = w(k, r);
            P(r, n) = STANDARD_POWER[k - 1];
        }
        NT(r) = n;
        TLO(r) = r == 1 ? 298.15 : TR(r - 1);
        THI(r) = TR(r);
    }
}

}  // namespace kv
