#include "modules/pure_substance/function_listings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "database/function_expressions.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

namespace {

/// Characters of a function line.
constexpr std::size_t LINE_WIDTH = 80;
/// Capacities of the relative data of one entry.
constexpr std::size_t MAX_INTERVALS = 12;
constexpr std::size_t MAX_INTERVAL_TERMS = 8;

/// How a term of one power is written: the coefficient times 10^SCALE with
/// DECIMALS decimals, then SUFFIX; the term stays on the line while the
/// number's length plus the position is below ROOM.
struct PowerForm {
    float power;
    int scale;
    int decimals;
    const char* suffix;
    std::size_t room;
};

constexpr PowerForm POWER_FORMS[] = {
    {0.0f, 0, 3, "", 80},       {1.0f, 0, 6, " T", 74},       {T_LN_T_POWER, 0, 7, " T ln(T)", 69},
    {0.5f, 0, 7, " T0.5", 72},  {2.0f, 3, 6, "E-3 T2", 69},   {3.0f, 6, 6, "E-6 T3", 69},
    {4.0f, 9, 6, "E-9 T4", 69}, {-1.0f, 0, 0, " T-1", 68},    {-2.0f, 0, 0, " T-2", 68},
    {-3.0f, 0, 0, " T-3", 68},
};
/// The two powers whose scale follows the coefficient.
constexpr float POWER_7 = 7.0f;
constexpr float POWER_MINUS_9 = -9.0f;
constexpr std::size_t ROOM_7 = 68;
constexpr std::size_t ROOM_MINUS_9 = 65;

/// K right-justified in two columns (wider when it needs more).
std::string exponent_group(long k) {
    std::string text = std::to_string(k);
    if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
    return text;
}

/// The exponent group of a term of power 7 or -9 with coefficient C: the
/// nearest whole number (halves away from zero) to (7/6) log10(|0.2/C|),
/// 0.2 taken in single precision, or to (9/10) log10(|C|); 0 for C = 0.
long scale_exponent(double c, float power) {
    if (c == 0.0) return 0;
    const double x = power == POWER_7 ? 7.0 / 6.0 * std::log10(std::fabs(static_cast<double>(0.2f) / c))
                                      : 0.9 * std::log10(std::fabs(c));
    return std::lround(x);
}

void put(int unit, std::string_view line) {
    const std::string text(trim_right(line));
    unit_write_line(unit, unit == command_state().SCREEN_UNIT && !text.empty() ? " " + text : text);
}

/// The name of entry N, trailing blanks cut; with DROP_BLANK a leading blank dropped too.
std::string entry_name(int n, bool drop_blank) {
    std::string name(trim_right(pure_substance_data().UNA_NAME(static_cast<std::size_t>(n)).view()));
    if (drop_blank && !name.empty() && name.front() == ' ') name.erase(0, 1);
    return name;
}

void name_lines(int unit, int n, bool drop_blank) {
    put(unit, "");
    put(unit, entry_name(n, drop_blank));
    put(unit, "");
}

/// The magnetic line of entry N, for extra codes 1 and 3 (it begins with a blank wherever it goes).
void magnetic_line(int unit, int n) {
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    const auto nn = static_cast<std::size_t>(n);
    const std::int32_t code = d.UNA_EXTRA_CODE(nn);
    if (code != UNARY_EXTRA_MAGNETIC && code != UNARY_EXTRA_BOTH) return;
    unit_write_line(unit, trim_right(write_record("(' Tc = ',F8.2,'   Beta = ',F8.4,'   Pmag = ',F8.4)",
                                                  {d.UNA_TC(nn), d.UNA_BETA(nn), d.UNA_PMAG(nn)})));
}

void function_lines(int unit, const std::vector<UnaryTerm>& terms, double low, double high) {
    std::vector<std::string> lines;
    LSTST1(terms, lines);
    for (const std::string& l : lines) put(unit, l);
    put(unit, range_line(low, high));
}

/// The terms of range R of entry N.
std::vector<UnaryTerm> range_terms(int r, int n) {
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    const auto rr = static_cast<std::size_t>(r), nn = static_cast<std::size_t>(n);
    std::vector<UnaryTerm> terms;
    for (int t = 1; t <= d.UNA_NTERM(rr, nn); ++t) {
        const auto tt = static_cast<std::size_t>(t);
        terms.push_back({d.UNA_COEF(rr, tt, nn), d.UNA_POWER(rr, tt, nn)});
    }
    return terms;
}

/// The first range of entry N with TLOW <= T < THIGH; 0 when none.
int range_holding(int n, double t) {
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    const auto nn = static_cast<std::size_t>(n);
    for (int r = 1; r <= d.UNA_NRANGE(nn); ++r) {
        const auto rr = static_cast<std::size_t>(r);
        if (d.UNA_TLOW(rr, nn) <= t && t < d.UNA_THIGH(rr, nn)) return r;
    }
    return 0;
}

struct Interval {
    double low = 0.0, high = 0.0;
    std::vector<UnaryTerm> terms;
};

/// The difference of entry N to entry M, interval by interval; false when
/// it needs more intervals or terms than the relative tables hold.
bool relative_data(int n, int m, std::vector<Interval>& intervals) {
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    intervals.clear();
    if (d.UNA_NRANGE(static_cast<std::size_t>(m)) < 1) return true;
    double t = d.UNA_TLOW(1, static_cast<std::size_t>(m));
    for (;;) {
        const int r = range_holding(n, t), s = range_holding(m, t);
        if (r == 0 || s == 0) return true;
        if (intervals.size() == MAX_INTERVALS) return false;
        const std::vector<UnaryTerm> own = range_terms(r, n), reference = range_terms(s, m);
        Interval in;
        for (const UnaryTerm& a : own) {
            bool matched = false;
            for (const UnaryTerm& b : reference) {
                if (b.power != a.power) continue;
                matched = true;
                const double difference = a.coefficient - b.coefficient;
                if (difference != 0.0) in.terms.push_back({difference, a.power});
            }
            if (!matched) in.terms.push_back(a);
        }
        for (const UnaryTerm& b : reference) {
            const bool shared = std::any_of(own.begin(), own.end(), [&](const UnaryTerm& a) { return a.power == b.power; });
            if (!shared) in.terms.push_back({-b.coefficient, b.power});
        }
        if (in.terms.size() > MAX_INTERVAL_TERMS) return false;
        in.low = t;
        in.high = std::min(d.UNA_THIGH(static_cast<std::size_t>(r), static_cast<std::size_t>(n)),
                           d.UNA_THIGH(static_cast<std::size_t>(s), static_cast<std::size_t>(m)));
        t = in.high;
        intervals.push_back(std::move(in));
    }
}

}  // namespace

std::string NUMPL(double X, int ND) { return KV_SHORT_FIXED(X, ND); }

int LSTST1(const std::vector<UnaryTerm>& TERMS, std::vector<std::string>& LINES) {
    LINES.assign(1, std::string());
    for (std::size_t i = 0; i < TERMS.size(); ++i) {
        const double c = TERMS[i].coefficient;
        const float p = TERMS[i].power;
        if (i > 0 && c == 0.0) continue;
        std::string number, suffix;
        std::size_t room = 0;
        if (p == POWER_7 || p == POWER_MINUS_9) {
            const long k = scale_exponent(c, p);
            if (p == POWER_7) {
                number = NUMPL(c * std::pow(10.0, static_cast<double>(k)), 3);
                suffix = "E-" + exponent_group(k) + " T7";
                room = ROOM_7;
            } else {
                number = NUMPL(c * std::pow(10.0, static_cast<double>(-k)), 3);
                suffix = "E" + exponent_group(k) + " T-9";
                room = ROOM_MINUS_9;
            }
        } else {
            const PowerForm* form = nullptr;
            for (const PowerForm& f : POWER_FORMS)
                if (f.power == p) form = &f;
            if (form == nullptr) {
                unit_write_line(command_state().SCREEN_UNIT, write_list({"ERROR - POWER ", p}));
                continue;
            }
            number = NUMPL(c * std::pow(10.0, form->scale), form->decimals);
            suffix = form->suffix;
            room = form->room;
        }
        std::string* line = &LINES.back();
        if (p == 0.0f) {
            // A constant: its number alone, no blank and no sign.
            if (!line->empty() && line->size() + number.size() >= LINE_WIDTH) line = &LINES.emplace_back();
            *line += number;
            continue;
        }
        if (line->empty() || line->size() + number.size() < room)
            *line += ' ';
        else
            line = &LINES.emplace_back();
        if (c > 0.0) {
            *line += "+ " + number;
        } else {
            if (c < 0.0 && !number.empty() && number.front() == '-') number.front() = ' ';
            *line += "-" + number;
        }
        *line += suffix;
    }
    if (LINES.back().empty()) LINES.pop_back();
    return static_cast<int>(LINES.size());
}

std::string range_line(double LOW, double HIGH) {
    return std::string(20, '.') + " " + NUMPL(LOW, 2) + " < T < " + NUMPL(HIGH, 2);
}

void LISTST(int UNIT) {
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    for (int n = 1; n <= std::min(d.UNA_COUNT, MAX_UNARY_ENTRIES); ++n) {
        const auto nn = static_cast<std::size_t>(n);
        name_lines(UNIT, n, false);
        for (int r = 1; r <= d.UNA_NRANGE(nn); ++r) {
            const auto rr = static_cast<std::size_t>(r);
            function_lines(UNIT, range_terms(r, n), d.UNA_TLOW(rr, nn), d.UNA_THIGH(rr, nn));
        }
        magnetic_line(UNIT, n);
    }
    put(UNIT, "");
}

void LISTDF(int REFERENCE, int UNIT) {
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    const int count = std::min(d.UNA_COUNT, MAX_UNARY_ENTRIES);
    if (REFERENCE < 1 || REFERENCE > count) return;
    put(UNIT, "Data relative to " + entry_name(REFERENCE, true));
    std::vector<Interval> intervals;
    for (int n = 1; n <= count; ++n) {
        name_lines(UNIT, n, true);
        if (n == REFERENCE) {
            unit_write_line(UNIT, " ");
            continue;
        }
        if (!relative_data(n, REFERENCE, intervals)) {
            put(UNIT, message_text(UNARY_DIFFERENCE_TOO_LARGE));
            continue;
        }
        for (const Interval& in : intervals) function_lines(UNIT, in.terms, in.low, in.high);
        magnetic_line(UNIT, n);
    }
}

}  // namespace kv
