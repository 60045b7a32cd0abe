// Field-list (edit descriptor) writer and reader with a cache of parsed lists.
#include "frame/record_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include "frame/unit_io.h"

namespace kv {

namespace {

// ------------------------------------------------------------ parsed lists

enum class Op : std::uint8_t {
    I, F, E, D, G, L, A,            // data fields
    LITERAL, X, T, TL, TR, SLASH, COLON, SCALE, SIGN_PLUS, SIGN_DEFAULT,
    BLANK_NULL, BLANK_ZERO, NO_ADVANCE, GROUP_BEGIN, GROUP_END
};

bool is_data(Op op) { return op <= Op::A; }

struct Node {
    Op op = Op::X;
    int repeat = 1;     // data fields, "/", groups
    int w = -1;         // width; -1 not given
    int d = -1;         // decimals (I: minimum digits m)
    int e = -1;         // exponent digits
    int n = 0;          // X/T/TL/TR count, kP factor
    int match = -1;     // partner of a group bracket
    std::string text;   // literal
};

struct Layout {
    std::vector<Node> nodes;    // the list without its outer parentheses
    std::size_t reversion = 0;  // where writing goes on after the last ")"
    bool valid = true;
    bool no_advance = false;
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// Steps i past an optional sign in t; true when the sign is a minus.
bool take_sign(std::string_view t, std::size_t& i) {
    if (i >= t.size() || (t[i] != '+' && t[i] != '-')) return false;
    return t[i++] == '-';
}

class LayoutParser {
public:
    explicit LayoutParser(std::string_view s) : s_(s) {}

    Layout parse() {
        Layout lay;
        strip_outer();
        std::vector<std::size_t> open;
        while (true) {
            skip_separators();
            if (p_ >= s_.size()) break;
            int num = 0;
            bool has_num = false, negative = false;
            if (s_[p_] == '-' || s_[p_] == '+') {
                negative = s_[p_] == '-';
                ++p_;
                skip_blanks();
                if (p_ >= s_.size() || !is_digit(s_[p_])) return bad();
            }
            if (p_ < s_.size() && is_digit(s_[p_])) {
                if (!read_number(num)) return bad();
                has_num = true;
            }
            skip_blanks();
            if (p_ >= s_.size()) return bad();
            const char c = upper(s_[p_]);
            if (negative && c != 'P') return bad();
            Node nd;
            if (c == 'P') {
                if (!has_num) return bad();
                ++p_;
                nd.op = Op::SCALE;
                nd.n = negative ? -num : num;
            } else if (c == '(') {
                ++p_;
                nd.op = Op::GROUP_BEGIN;
                nd.repeat = has_num ? num : 1;
                open.push_back(lay.nodes.size());
            } else if (c == ')') {
                ++p_;
                if (open.empty() || has_num) return bad();
                nd.op = Op::GROUP_END;
                const std::size_t b = open.back();
                open.pop_back();
                nd.match = static_cast<int>(b);
                lay.nodes[b].match = static_cast<int>(lay.nodes.size());
                if (open.empty()) lay.reversion = b;
            } else if (c == '\'' || c == '"') {
                if (has_num) return bad();
                nd.op = Op::LITERAL;
                if (!read_literal(nd.text)) return bad();
            } else if (c == 'X') {
                ++p_;
                nd.op = Op::X;
                nd.n = has_num ? num : 1;
            } else if (c == '/') {
                ++p_;
                nd.op = Op::SLASH;
                nd.repeat = has_num ? num : 1;
            } else if (c == ':' || c == '$' || c == '\\') {
                if (has_num) return bad();
                ++p_;
                nd.op = c == ':' ? Op::COLON : Op::NO_ADVANCE;
                if (c != ':') lay.no_advance = true;
            } else if (c == 'T') {
                if (has_num) return bad();
                ++p_;
                skip_blanks();
                nd.op = Op::T;
                if (p_ < s_.size() && upper(s_[p_]) == 'L') { nd.op = Op::TL; ++p_; }
                else if (p_ < s_.size() && upper(s_[p_]) == 'R') { nd.op = Op::TR; ++p_; }
                skip_blanks();
                if (!read_number(nd.n)) return bad();
                if (nd.op == Op::T && nd.n < 1) return bad();
            } else if (c == 'S') {
                if (has_num) return bad();
                ++p_;
                nd.op = Op::SIGN_DEFAULT;
                if (p_ < s_.size() && upper(s_[p_]) == 'P') { nd.op = Op::SIGN_PLUS; ++p_; }
                else if (p_ < s_.size() && upper(s_[p_]) == 'S') ++p_;
            } else if (c == 'B') {
                if (has_num) return bad();
                ++p_;
                if (p_ >= s_.size()) return bad();
                const char c2 = upper(s_[p_]);
                if (c2 != 'N' && c2 != 'Z') return bad();
                ++p_;
                nd.op = c2 == 'N' ? Op::BLANK_NULL : Op::BLANK_ZERO;
            } else if (c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'L' || c == 'A') {
                ++p_;
                nd.repeat = has_num ? num : 1;
                if (!read_data(c, nd)) return bad();
            } else {
                return bad();
            }
            if ((nd.op == Op::GROUP_BEGIN || is_data(nd.op) || nd.op == Op::SLASH) && nd.repeat < 1) return bad();
            lay.nodes.push_back(std::move(nd));
        }
        if (!open.empty()) return bad();
        return lay;
    }

private:
    static Layout bad() {
        Layout l;
        l.valid = false;
        return l;
    }

    void skip_blanks() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
    }
    void skip_separators() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == ',')) ++p_;
    }

    // Drops the outer parentheses when they enclose the whole list.
    void strip_outer() {
        std::size_t a = 0, b = s_.size();
        while (a < b && (s_[a] == ' ' || s_[a] == '\t')) ++a;
        while (b > a && (s_[b - 1] == ' ' || s_[b - 1] == '\t')) --b;
        if (b - a >= 2 && s_[a] == '(' && s_[b - 1] == ')') {
            int depth = 0;
            char quote = 0;
            for (std::size_t i = a; i < b; ++i) {
                const char ch = s_[i];
                if (quote) {
                    if (ch == quote) quote = 0;
                    continue;
                }
                if (ch == '\'' || ch == '"') quote = ch;
                else if (ch == '(') ++depth;
                else if (ch == ')' && --depth == 0 && i != b - 1) {
                    s_ = s_.substr(a, b - a);   // "(..)..(..)": no outer pair
                    return;
                }
            }
            s_ = s_.substr(a + 1, b - a - 2);
        } else {
            s_ = s_.substr(a, b - a);
        }
    }

    // Digits, blanks between them allowed.
    bool read_number(int& v) {
        skip_blanks();
        if (p_ >= s_.size() || !is_digit(s_[p_])) return false;
        long long acc = 0;
        while (p_ < s_.size() && (is_digit(s_[p_]) || s_[p_] == ' ')) {
            if (s_[p_] != ' ') {
                acc = acc * 10 + (s_[p_] - '0');
                if (acc > 1000000) return false;
            }
            ++p_;
        }
        v = static_cast<int>(acc);
        return true;
    }
    bool peek_digit() {
        skip_blanks();
        return p_ < s_.size() && is_digit(s_[p_]);
    }
    bool peek_char(char c) {
        skip_blanks();
        return p_ < s_.size() && upper(s_[p_]) == c;
    }

    bool read_literal(std::string& out) {
        const char q = s_[p_++];
        while (p_ < s_.size()) {
            const char ch = s_[p_++];
            if (ch == q) {
                if (p_ < s_.size() && s_[p_] == q) {
                    out.push_back(q);
                    ++p_;
                    continue;
                }
                return true;
            }
            out.push_back(ch);
        }
        return false;
    }

    bool read_data(char c, Node& nd) {
        switch (c) {
        case 'I': nd.op = Op::I; break;
        case 'F': nd.op = Op::F; break;
        case 'E': nd.op = Op::E; break;
        case 'D': nd.op = Op::D; break;
        case 'G': nd.op = Op::G; break;
        case 'L': nd.op = Op::L; break;
        default: nd.op = Op::A; break;
        }
        if (peek_digit()) read_number(nd.w);
        if (nd.op == Op::A) return true;
        if (nd.w < 0) return false;
        if (nd.op == Op::L) return true;
        if (peek_char('.')) {
            ++p_;
            if (!read_number(nd.d)) return false;
        } else if (nd.op != Op::I) {
            return false;
        }
        if ((nd.op == Op::E || nd.op == Op::G || nd.op == Op::D) && peek_char('E')) {
            const std::size_t save = p_;
            ++p_;
            if (!peek_digit()) {
                p_ = save;
                return true;
            }
            read_number(nd.e);
            if (nd.e < 1) return false;
        }
        if ((nd.op == Op::E || nd.op == Op::D || nd.op == Op::G) && nd.w == 0) return false;
        return true;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The parsed list of FORMAT. Shared ownership keeps a layout alive for its
// user should a nested write empty the cache meanwhile.
std::shared_ptr<const Layout> layout_of(std::string_view format) {
    static std::unordered_map<std::string, std::shared_ptr<const Layout>, TextHash, std::equal_to<>> cache;
    // The few lists asked for last are most often asked for again (the
    // records of a file written in a loop): they are compared before any hashing.
    struct Recent {
        std::string format;
        std::shared_ptr<const Layout> layout;
    };
    static std::array<Recent, 8> recent;
    static std::size_t next = 0;
    for (const Recent& r : recent)
        if (r.format.size() == format.size() && r.layout != nullptr &&
            std::memcmp(r.format.data(), format.data(), format.size()) == 0)
            return r.layout;
    std::shared_ptr<const Layout> lay;
    if (auto it = cache.find(format); it != cache.end()) {
        lay = it->second;
    } else {
        // Layouts built at run time (counts written into the list) could grow
        // the cache without end: start again past a generous bound.
        if (cache.size() > 20000) cache.clear();
        lay = std::make_shared<const Layout>(LayoutParser(format).parse());
        cache.emplace(std::string(format), lay);
    }
    Recent& slot = recent[next];
    next = (next + 1) % recent.size();
    slot.format.assign(format);
    slot.layout = lay;
    return lay;
}

// ------------------------------------------------------- running a layout

// Walks a layout for COUNT items. H supplies: bool data(const Node&, int item)
// (false stops with H's status), void control(const Node&), bool new_record()
// (false: input ended). Returns 0 or RECORD_BAD_LAYOUT; H holds other states.
template <class H>
int run_layout(const Layout& lay, int count, H& h) {
    if (!lay.valid) return RECORD_BAD_LAYOUT;
    struct Level { std::size_t begin; int left; };
    std::vector<Level> stack;
    std::size_t idx = 0;
    int next = 0;
    bool data_since_reversion = false;
    const std::size_t n = lay.nodes.size();
    while (true) {
        if (idx >= n) {
            if (next >= count) return 0;
            if (!data_since_reversion) return RECORD_BAD_LAYOUT;
            data_since_reversion = false;
            if (!h.new_record()) return 0;
            idx = lay.reversion;
            stack.clear();
            continue;
        }
        const Node& nd = lay.nodes[idx];
        switch (nd.op) {
        case Op::GROUP_BEGIN:
            stack.push_back({idx, nd.repeat});
            ++idx;
            break;
        case Op::GROUP_END:
            if (--stack.back().left > 0) {
                idx = stack.back().begin + 1;
            } else {
                stack.pop_back();
                ++idx;
            }
            break;
        case Op::COLON:
            if (next >= count) return 0;
            ++idx;
            break;
        case Op::SLASH:
            for (int r = 0; r < nd.repeat; ++r)
                if (!h.new_record()) return 0;
            ++idx;
            break;
        default:
            if (is_data(nd.op)) {
                for (int r = 0; r < nd.repeat; ++r) {
                    if (next >= count) return 0;
                    data_since_reversion = true;
                    if (!h.data(nd, next++)) return 0;
                }
            } else {
                h.control(nd);
            }
            ++idx;
            break;
        }
    }
}

// ------------------------------------------------------------ number forms

void stars(std::string& out, int w) { out.assign(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

// Right-aligns BODY in W columns into OUT (w == 0: as it is); false when too wide.
bool place(std::string& out, std::string_view body, int w) {
    if (w == 0) {
        out.assign(body);
        return true;
    }
    if (static_cast<int>(body.size()) > w) return false;
    out.assign(static_cast<std::size_t>(w) - body.size(), ' ');
    out.append(body);
    return true;
}

void format_integer(std::int64_t v, int w, int m, bool plus, std::string& out) {
    char buf[32];
    std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char* end = std::to_chars(buf, buf + sizeof buf, mag).ptr;
    std::string body;
    if (v < 0) body.push_back('-');
    else if (plus) body.push_back('+');
    const int len = static_cast<int>(end - buf);
    if (m == 0 && v == 0) {
        // Iw.0 of zero is all blanks, whatever the sign control.
        body.assign(w == 0 ? " " : "");
    } else {
        if (m > len) body.append(static_cast<std::size_t>(m - len), '0');
        body.append(buf, end);
    }
    if (!place(out, body, w)) stars(out, w);
}

// Infinity and NaN in a real field.
void format_special(double x, int w, bool plus, std::string& out) {
    std::string body;
    if (std::isnan(x)) {
        body = "NaN";
    } else {
        const bool neg = std::signbit(x);
        const char* sign = neg ? "-" : (plus ? "+" : "");
        const int sl = (neg || plus) ? 1 : 0;
        // A zero-width field takes the short form.
        if (w >= 8 + sl) body = std::string(sign) + "Infinity";
        else body = std::string(sign) + "Inf";
    }
    if (!place(out, body, w)) stars(out, w);
}

__extension__ typedef unsigned __int128 Wide;

/// Powers of ten up to 10**19, the largest below 2**64.
constexpr std::uint64_t TEN_POWERS[] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL,
                                        10000000000000000000ULL};

// |x| * 10**PREC rounded to a whole number (ties to even) in WHOLE, from the
// exact binary value m * 2**e of x in integers; false where it does not fit
// 64 bits, which the decimal writer then serves. The same digits as the
// exact decimal expansion rounded to PREC places, without forming it.
bool scaled_whole(double ax, int prec, std::uint64_t& whole) {
    if (prec < 0 || prec > 19 || !(ax < 1e18)) return false;
    if (ax == 0.0) {
        whole = 0;
        return true;
    }
    // ax = m * 2**e exactly, from the bits of ax (finite, positive here).
    std::uint64_t bits = 0;
    std::memcpy(&bits, &ax, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = -1074;  // a subnormal: m * 2**-1074
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    Wide p = static_cast<Wide>(m) * TEN_POWERS[prec];                  // below 2**117
    if (e >= 0) {
        if (e > 10) return false;
        p <<= e;
        if (p >> 64) return false;
        whole = static_cast<std::uint64_t>(p);
        return true;
    }
    const int s = -e;
    if (s >= 120) {  // below 2**-3: rounds to 0
        whole = 0;
        return true;
    }
    Wide q = p >> s;
    const Wide rest = p - (q << s), half = static_cast<Wide>(1) << (s - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    if (q >> 64) return false;
    whole = static_cast<std::uint64_t>(q);
    return true;
}

// Digits of |x| rounded to PREC decimals, without the point (exact, ties to even).
// The usual few decimals are written on the stack: one string is made, of the
// digits alone.
std::string fixed_digits(double ax, int prec) {
    std::uint64_t whole = 0;
    if (scaled_whole(ax, prec, whole)) {
        char buf[24];
        const char* end = std::to_chars(buf, buf + sizeof buf, whole).ptr;
        const auto n = static_cast<std::size_t>(end - buf), least = static_cast<std::size_t>(prec) + 1;
        std::string digits(n < least ? least - n : 0, '0');
        digits.append(buf, n);
        return digits;
    }
    constexpr int ON_STACK = 64;
    char stack[330 + ON_STACK];
    std::string heap;
    char* first = stack;
    std::size_t size = sizeof stack;
    if (prec > ON_STACK) {
        heap.resize(static_cast<std::size_t>(330 + prec));
        first = heap.data();
        size = heap.size();
    }
    const auto res = std::to_chars(first, first + size, ax, std::chars_format::fixed, prec);
    std::string digits;
    digits.reserve(static_cast<std::size_t>(res.ptr - first));
    for (const char* c = first; c != res.ptr; ++c)
        if (*c != '.') digits.push_back(*c);
    return digits;
}

/// Decimals that write any double exactly (the smallest subnormal is 2**-1074).
constexpr int EXACT_DECIMALS = 1074;

// Digits of |x| / 10**s rounded to a whole number (s > 0): the point moves on
// the exact decimal digits of x, so exact ties round to even as in
// fixed_digits (a binary product x * 10**-s would turn them into non-ties).
std::string shifted_digits(double ax, int s) {
    std::string all = fixed_digits(ax, EXACT_DECIMALS);
    const std::size_t shift = static_cast<std::size_t>(s);
    std::size_t ilen = all.size() - static_cast<std::size_t>(EXACT_DECIMALS);
    if (ilen < shift + 1) {
        all.insert(0, shift + 1 - ilen, '0');
        ilen = shift + 1;
    }
    const std::size_t cut = ilen - shift;
    std::string kept = all.substr(0, cut);
    const char first = all[cut];
    const bool beyond_half = all.find_first_not_of('0', cut + 1) != std::string::npos;
    const bool odd = (kept.back() - '0') % 2 == 1;
    if (first > '5' || (first == '5' && (beyond_half || odd))) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(0, 1, '1');
        else ++kept[i - 1];
    }
    return kept;
}

// Fw.d from DIGITS, the whole number |x| * 10**d rounded (at most 20
// digits, no leading zeros), and the sign of x.
void fixed_from_digits(std::string_view digits, int d, bool neg, bool plus, int w, std::string& out) {
    const std::size_t n = digits.size();
    const auto decimals = static_cast<std::size_t>(d);
    // The digits padded with zeros to d + 1 at least: the whole part (its
    // leading zeros cut to one) and the decimals.
    // (The callers give at most 20 digits and 19 decimals.)
    const std::size_t total = std::max(n, decimals + 1), pad = total - n;
    char all[64];
    std::memset(all, '0', pad);
    std::memcpy(all + pad, digits.data(), n);
    std::size_t int_first = 0;
    const std::size_t int_end = total - decimals;
    while (int_end - int_first > 1 && all[int_first] == '0') ++int_first;
    const bool zero_int = int_end - int_first == 1 && all[int_first] == '0';
    char body[64];
    std::size_t size = 0;
    if (neg) body[size++] = '-';
    else if (plus) body[size++] = '+';
    const std::size_t sign_len = size;
    std::memcpy(body + size, all + int_first, int_end - int_first);
    size += int_end - int_first;
    body[size++] = '.';
    std::memcpy(body + size, all + int_end, decimals);
    size += decimals;
    std::string_view text(body, size);
    const bool can_drop = zero_int && d > 0;
    const auto drop_zero = [&]() {
        std::memmove(body + sign_len, body + sign_len + 1, size - sign_len - 1);
        text = std::string_view(body, size - 1);
    };
    if (w == 0) {
        if (can_drop) drop_zero();
        out.assign(text);
        return;
    }
    if (static_cast<int>(text.size()) > w && can_drop) drop_zero();
    if (!place(out, text, w)) stars(out, w);
}

// Fw.d of x times 10**k.
void format_fixed(double x, int w, int d, int k, bool plus, std::string& out) {
    if (!std::isfinite(x)) return format_special(x, w, plus, out);
    const bool neg = std::signbit(x);
    const double ax = std::fabs(x);
    // The usual field, built on the stack: the same text as below, from the
    // same rounded digits.
    if (std::uint64_t whole = 0; d >= 0 && k >= 0 && d + k <= 19 && scaled_whole(ax, d + k, whole)) {
        char digits[24];
        const auto n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
        return fixed_from_digits(std::string_view(digits, n), d, neg, plus, w, out);
    }
    std::string all;
    if (d + k >= 0) {
        all = fixed_digits(ax, d + k);  // value * 10**(d+k) as digits: the scaled value has d decimals
    } else {
        all = shifted_digits(ax, -(d + k));
    }
    if (static_cast<int>(all.size()) < d + 1) all.insert(0, static_cast<std::size_t>(d + 1) - all.size(), '0');
    std::string_view ip(all.data(), all.size() - static_cast<std::size_t>(d));
    const std::string_view fp(all.data() + ip.size(), static_cast<std::size_t>(d));
    while (ip.size() > 1 && ip.front() == '0') ip.remove_prefix(1);
    const bool zero_int = ip == "0";
    std::string body;
    if (neg) body.push_back('-');
    else if (plus) body.push_back('+');
    const std::size_t sign_len = body.size();
    body.append(ip);
    body.push_back('.');
    body.append(fp);
    // The zero before the point is optional when there are decimals.
    const bool can_drop = zero_int && d > 0;
    if (w == 0) {
        if (can_drop) body.erase(sign_len, 1);
        out = body;
        return;
    }
    if (static_cast<int>(body.size()) > w && can_drop) body.erase(sign_len, 1);
    if (!place(out, body, w)) stars(out, w);
}

void exponent_from_digits(std::string_view digits, int expo, bool zero, bool neg, int w, int e, int k, char letter,
                          bool plus, std::string& out);

// Ew.d / Ew.dEe / Dw.d with scale factor k.
void format_exponent(double x, int w, int d, int e, int k, char letter, bool plus, std::string& out) {
    if (!std::isfinite(x)) return format_special(x, w, plus, out);
    if (d < 0 || (k <= 0 && k <= -d) || (k > 0 && k >= d + 2)) return stars(out, w);
    const int sig = k > 0 ? d + 1 : d + k;
    const bool neg = std::signbit(x);
    const double ax = std::fabs(x);
    std::string digits;
    int expo = 0;  // x = 0.DIGITS * 10**expo
    if (ax == 0.0) {
        digits.assign(static_cast<std::size_t>(sig), '0');
    } else {
        int e10 = 0;
        record_detail::rounded_digits(ax, sig - 1, digits, e10);
        expo = e10 + 1;
    }
    exponent_from_digits(digits, expo, ax == 0.0, neg, w, e, k, letter, plus, out);
}

// Ew.d / Dw.d of x = 0.DIGITS * 10**EXPO (DIGITS rounded to the field's
// significant digits; ZERO for x = 0) with scale factor k.
void exponent_from_digits(std::string_view digits, int expo, bool zero, bool neg, int w, int e, int k, char letter,
                          bool plus, std::string& out) {
    const int shown = zero ? 0 : expo - k;
    // One text for every field, its capacity kept: a number costs no heap.
    thread_local std::string body;
    body.clear();
    if (neg) body.push_back('-');
    else if (plus) body.push_back('+');
    const std::size_t sign_len = body.size();
    bool can_drop = false;
    if (k <= 0) {
        body.append("0.");
        body.append(static_cast<std::size_t>(-k), '0');
        body.append(digits);
        can_drop = true;
    } else {
        body.append(digits.substr(0, static_cast<std::size_t>(k)));
        body.push_back('.');
        body.append(digits.substr(static_cast<std::size_t>(k)));
    }
    const int ae = shown < 0 ? -shown : shown;
    char eb[16];
    char* ee = std::to_chars(eb, eb + sizeof eb, ae).ptr;
    const int elen = static_cast<int>(ee - eb);
    const char esign = shown < 0 ? '-' : '+';
    if (e > 0) {
        if (elen > e) return stars(out, w);
        body.push_back(letter);
        body.push_back(esign);
        body.append(static_cast<std::size_t>(e - elen), '0');
        body.append(eb, ee);
    } else if (ae <= 99) {
        body.push_back(letter);
        body.push_back(esign);
        if (elen < 2) body.push_back('0');
        body.append(eb, ee);
    } else if (ae <= 999) {
        body.push_back(esign);
        body.append(eb, ee);
    } else {
        return stars(out, w);
    }
    if (static_cast<int>(body.size()) > w && can_drop) body.erase(sign_len, 1);
    if (!place(out, body, w)) stars(out, w);
}

// Gw.d / Gw.dEe of a real. The digits rounded to d significant places
// decide the form and are the digits of either form (k = 0), so the
// number is rounded once.
void format_general(double x, int w, int d, int e, int k, bool plus, std::string& out) {
    if (!std::isfinite(x)) return format_special(x, w, plus, out);
    if (d < 0) return stars(out, w);
    const int trail = e > 0 ? e + 2 : 4;
    const double ax = std::fabs(x);
    if (ax == 0.0 || d == 0) {
        if (ax != 0.0) return format_exponent(x, w, d, e, k, 'E', plus, out);
        if (w - trail < 1) return stars(out, w);
        format_fixed(x, w - trail, d > 0 ? d - 1 : 0, 0, plus, out);
    } else {
        std::string digits;
        int e10 = 0;
        record_detail::rounded_digits(ax, d - 1, digits, e10);
        const int expo = e10 + 1;
        if (expo < 0 || expo > d) {
            if (k != 0) return format_exponent(x, w, d, e, k, 'E', plus, out);
            return exponent_from_digits(digits, expo, false, std::signbit(x), w, e, 0, 'E', plus, out);
        }
        if (w - trail < 1) return stars(out, w);
        // The F form with d - expo decimals: its digits are these d.
        if (d <= 19) fixed_from_digits(digits, d - expo, std::signbit(x), plus, w - trail, out);
        else format_fixed(x, w - trail, d - expo, 0, plus, out);
    }
    if (out.front() == '*') return stars(out, w);
    out.append(static_cast<std::size_t>(trail), ' ');
}

/// Moves the column pos (0-based) for an X, TR, TL or T node, the same on
/// output and input; false for any other node.
bool move_position(const Node& nd, std::size_t& pos) {
    switch (nd.op) {
    case Op::X:
    case Op::TR: pos += static_cast<std::size_t>(nd.n); return true;
    case Op::TL: pos = pos > static_cast<std::size_t>(nd.n) ? pos - static_cast<std::size_t>(nd.n) : 0; return true;
    case Op::T: pos = static_cast<std::size_t>(nd.n - 1); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- writing

/// Room reserved for a written text: a screen line or two without growing.
constexpr std::size_t LINE_ROOM = 160;

// Writes the lines into OUT: each finished line goes to LINES, or, without
// LINES, stays in OUT followed by '\n' (one text for all lines, built in place).
struct Writer {
    const RecordItems& items;
    std::string& out;
    std::vector<std::string>* lines;
    std::size_t start = 0;  // where the current line begins in OUT
    std::size_t pos = 0;    // column of the current line
    int scale = 0;
    bool plus = false;
    std::string field;

    void put(std::string_view s) {
        const std::size_t at = start + pos;
        pos += s.size();
        if (out.size() == at) {  // the usual case: at the line's end
            out.append(s);
            return;
        }
        if (out.size() < at) out.resize(at, ' ');
        const std::size_t over = std::min(s.size(), out.size() - at);
        out.replace(at, over, s.data(), over);
        out.append(s.data() + over, s.size() - over);
    }

    bool data(const Node& nd, int item) {
        const RecordItem& it = items[static_cast<std::size_t>(item)];
        using K = RecordItem::Kind;
        const bool number = it.kind == K::REAL || it.kind == K::INTEGER;
        const double rv = it.kind == K::REAL ? it.r : static_cast<double>(it.i);
        switch (nd.op) {
        case Op::I:
            if (it.kind == K::INTEGER) format_integer(it.i, nd.w, nd.d, plus, field);
            else stars(field, nd.w);
            break;
        case Op::F:
            if (number) format_fixed(rv, nd.w, nd.d, scale, plus, field);
            else stars(field, nd.w);
            break;
        case Op::E:
        case Op::D:
            if (number) format_exponent(rv, nd.w, nd.d, nd.e, scale, nd.op == Op::E ? 'E' : 'D', plus, field);
            else stars(field, nd.w);
            break;
        case Op::G:
            if (it.kind == K::REAL) format_general(it.r, nd.w, nd.d, nd.e, scale, plus, field);
            else if (it.kind == K::INTEGER) format_integer(it.i, nd.w, -1, plus, field);
            else if (it.kind == K::LOGICAL) write_logical(it.i != 0, nd.w);
            else write_text(it.s, nd.w);
            break;
        case Op::L:
            if (it.kind == K::LOGICAL || it.kind == K::INTEGER) write_logical(it.i != 0, nd.w);
            else stars(field, nd.w);
            break;
        default:  // A
            if (it.kind == K::TEXT) write_text(it.s, nd.w);
            else stars(field, nd.w);
            break;
        }
        put(field);
        return true;
    }

    void write_logical(bool v, int w) {
        field.assign(static_cast<std::size_t>(w > 1 ? w - 1 : 0), ' ');
        field.push_back(v ? 'T' : 'F');
    }
    void write_text(const std::string& s, int w) {
        if (w < 0) {
            field = s;
        } else if (static_cast<int>(s.size()) >= w) {
            field.assign(s, 0, static_cast<std::size_t>(w));
        } else {
            field.assign(static_cast<std::size_t>(w) - s.size(), ' ');
            field.append(s);
        }
    }

    void control(const Node& nd) {
        if (move_position(nd, pos)) return;
        switch (nd.op) {
        case Op::LITERAL: put(nd.text); break;
        case Op::SCALE: scale = nd.n; break;
        case Op::SIGN_PLUS: plus = true; break;
        case Op::SIGN_DEFAULT: plus = false; break;
        default: break;  // BN, BZ, $: nothing on output
        }
    }

    bool new_record() {
        if (lines != nullptr) {
            lines->push_back(std::move(out));
            out.clear();
        } else {
            out.push_back('\n');
            start = out.size();
        }
        pos = 0;
        return true;
    }
};

}  // namespace

RecordOutput format_record(std::string_view format, const RecordItems& items) {
    RecordOutput res;
    const std::shared_ptr<const Layout> held = layout_of(format);
    const Layout& lay = *held;
    std::string line;
    Writer w{items, line, &res.lines, 0, 0, 0, false, {}};
    res.status = run_layout(lay, static_cast<int>(items.size()), w);
    if (lay.valid) {
        res.lines.push_back(std::move(line));
        res.line_end = !lay.no_advance;
    }
    return res;
}

std::vector<std::string> write_record_lines(std::string_view format, const RecordItems& items) {
    return format_record(format, items).lines;
}

std::string write_record(std::string_view format, const RecordItems& items) {
    // The lines joined as they are written: no list of lines, one text.
    const std::shared_ptr<const Layout> held = layout_of(format);
    std::string out;
    out.reserve(LINE_ROOM);
    // The text of one field: its room taken over from the record before
    // (every field sets it whole) and handed on.
    thread_local std::string field_room;
    Writer w{items, out, nullptr, 0, 0, 0, false, std::move(field_room)};
    run_layout(*held, static_cast<int>(items.size()), w);
    field_room = std::move(w.field);
    return out;
}

std::string fixed_text(double x, int decimals) {
    // The usual case, written at once: the sign, the whole digits (none
    // for a zero before the point) and the decimals of the rounded value.
    std::uint64_t whole = 0;
    const int d = decimals < 0 ? 0 : decimals;
    if (std::isfinite(x) && scaled_whole(std::fabs(x), d, whole)) {
        char digits[24];
        const auto n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
        std::string out;
        out.reserve(static_cast<std::size_t>(std::max(n, d) + 3));
        if (std::signbit(x)) out.push_back('-');
        if (n > d) out.append(digits, static_cast<std::size_t>(n - d));
        out.push_back('.');
        if (n < d) out.append(static_cast<std::size_t>(d - n), '0');
        out.append(digits + std::max(n - d, 0), static_cast<std::size_t>(std::min(n, d)));
        return out;
    }
    std::string out;
    format_fixed(x, 0, decimals < 0 ? 0 : decimals, 0, false, out);
    return out;
}

bool layout_is_valid(std::string_view format) { return layout_of(format)->valid; }

// ---------------------------------------------------------------- reading

bool ReadTarget::set_integer(std::int64_t v) const {
    switch (kind_) {
    case Kind::INT32:
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
        *static_cast<std::int32_t*>(p_) = static_cast<std::int32_t>(v);
        return true;
    case Kind::INT64: *static_cast<std::int64_t*>(p_) = v; return true;
    case Kind::REAL64:
    case Kind::REAL32: set_real(static_cast<double>(v)); return true;
    default: return false;
    }
}

void ReadTarget::set_real(double v) const {
    if (kind_ == Kind::REAL64) *static_cast<double*>(p_) = v;
    else if (kind_ == Kind::REAL32) *static_cast<float*>(p_) = static_cast<float>(v);
}

void ReadTarget::set_logical(bool v) const {
    if (kind_ == Kind::LOGICAL || kind_ == Kind::INT32) *static_cast<std::int32_t*>(p_) = v ? -1 : 0;
}

void ReadTarget::set_text(std::string_view v) const {
    if (kind_ == Kind::STRING) {
        static_cast<std::string*>(p_)->assign(v);
    } else if (kind_ == Kind::FIXED_TEXT) {
        char* d = static_cast<char*>(p_);
        const std::size_t n = std::min(v.size(), len_);
        std::memcpy(d, v.data(), n);
        std::memset(d + n, ' ', len_ - n);
    }
}

void ReadTarget::set_text_field(std::string_view v) const {
    if (kind_ == Kind::FIXED_TEXT && v.size() > len_) v.remove_prefix(v.size() - len_);
    set_text(v);
}

namespace record_detail {

bool parse_integer(std::string_view t, std::int64_t& value) {
    std::size_t i = 0;
    const bool neg = take_sign(t, i);
    if (i == t.size()) {  // empty, or a sign alone
        value = 0;
        return true;
    }
    std::uint64_t mag = 0;
    for (; i < t.size(); ++i) {
        if (!is_digit(t[i])) return false;
        const unsigned dg = static_cast<unsigned>(t[i] - '0');
        if (mag > (std::numeric_limits<std::uint64_t>::max() - dg) / 10) return false;
        mag = mag * 10 + dg;
    }
    const std::uint64_t lim = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (neg ? 1 : 0);
    if (mag > lim) return false;
    value = neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
    return true;
}

namespace {

constexpr double EXACT_TENS[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// WHOLE * 10**E10 for WHOLE below 10**15 and E10 within 22 either way: both
/// factors are exact doubles, so one multiplication or division rounds the
/// decimal value once, correctly, as a full conversion does.
double exact_product(std::uint64_t whole, long long e10) {
    const double m = static_cast<double>(whole);
    return e10 < 0 ? m / EXACT_TENS[-e10] : m * EXACT_TENS[e10];
}

/// The usual real in one pass: a sign, up to 15 significant digits with a
/// point, an exponent of a few digits, a value of 10**22 or less either
/// way. False (VALUE untouched) for anything else, which the full reader takes.
bool plain_real(std::string_view t, int implied_decimals, int scale, double& value) {
    const std::size_t n = t.size();
    std::size_t i = 0;
    const bool neg = take_sign(t, i);
    std::uint64_t whole = 0;
    int significant = 0, frac = 0;
    bool point = false, any_digit = false;
    for (; i < n; ++i) {
        const char c = t[i];
        if (is_digit(c)) {
            any_digit = true;
            if (significant > 0 || c != '0') {
                if (++significant > 15) return false;
                whole = 10 * whole + static_cast<std::uint64_t>(c - '0');
            }
            if (point) ++frac;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit || whole == 0) return false;
    long long expo = 0;
    bool has_exp = false;
    if (i < n) {
        const char c = upper(t[i]);
        if (c == 'E' || c == 'D' || c == 'Q') ++i;
        else if (c != '+' && c != '-') return false;
        const bool eneg = take_sign(t, i);
        if (i == n || n - i > 4) return false;
        for (; i < n; ++i) {
            if (!is_digit(t[i])) return false;
            expo = expo * 10 + (t[i] - '0');
        }
        if (eneg) expo = -expo;
        has_exp = true;
    }
    if (!point && implied_decimals > 0) frac = implied_decimals;
    if (!has_exp) expo = -scale;
    const long long e10 = expo - frac;
    if (e10 < -22 || e10 > 22) return false;
    const double v = exact_product(whole, e10);
    value = neg ? -v : v;
    return true;
}

}  // namespace

bool parse_real(std::string_view t, int implied_decimals, int scale, double& value) {
    if (plain_real(t, implied_decimals, scale, value)) return true;
    std::size_t i = 0;
    const bool neg = take_sign(t, i);
    if (i == t.size()) {  // empty, or a sign alone
        value = 0.0;
        return true;
    }
    // Infinity and NaN.
    if (upper(t[i]) == 'I' || upper(t[i]) == 'N') {
        std::string w;
        for (std::size_t k = i; k < t.size(); ++k) w.push_back(upper(t[k]));
        if (w == "INF" || w == "INFINITY") {
            value = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return true;
        }
        if (w == "NAN" || (w.size() > 4 && w.compare(0, 4, "NAN(") == 0 && w.back() == ')')) {
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        return false;
    }
    // The significant digits, then "e" and the exponent: on the stack while
    // they fit, as most numbers do.
    constexpr std::size_t EXPONENT_ROOM = 24;
    char stack[64];
    std::string heap;
    char* mant = stack;
    std::size_t size = 0, room = sizeof stack - EXPONENT_ROOM;
    const auto put = [&](char c) {
        if (size == room) {
            heap.assign(mant, size);
            heap.resize(2 * (room + EXPONENT_ROOM));
            mant = heap.data();
            room = heap.size() - EXPONENT_ROOM;
        }
        mant[size++] = c;
    };
    bool point = false, any_digit = false;
    int frac = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (is_digit(c)) {
            any_digit = true;
            if (!(size == 0 && c == '0')) put(c);
            if (point) ++frac;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit) {  // a point alone reads as zero
        if (i != t.size()) return false;
        value = 0.0;
        return true;
    }
    long long expo = 0;
    bool has_exp = false;
    if (i < t.size()) {
        const char c = upper(t[i]);
        if (c == 'E' || c == 'D' || c == 'Q') ++i;
        else if (c != '+' && c != '-') return false;
        const bool eneg = take_sign(t, i);
        if (i == t.size()) return false;
        for (; i < t.size(); ++i) {
            if (!is_digit(t[i])) return false;
            if (expo < 100000) expo = expo * 10 + (t[i] - '0');
        }
        if (eneg) expo = -expo;
        has_exp = true;
    }
    if (!point && implied_decimals > 0) frac = implied_decimals;
    if (!has_exp) expo = -scale;
    // Trailing zeros of the digits only move the exponent.
    if (size == 0) {
        value = neg ? -0.0 : 0.0;
        return true;
    }
    long long e10 = expo - frac;
    while (size > 1 && mant[size - 1] == '0') {
        --size;
        ++e10;
    }
    const long long top = e10 + static_cast<long long>(size);  // value < 10**top
    if (top < -400) {
        value = neg ? -0.0 : 0.0;
        return true;
    }
    if (top > 400) return false;
    // Few digits and a small power of ten: one exact operation (above).
    if (size <= 15 && e10 >= -22 && e10 <= 22) {
        std::uint64_t whole = 0;
        for (std::size_t k = 0; k < size; ++k) whole = 10 * whole + static_cast<std::uint64_t>(mant[k] - '0');
        const double v = exact_product(whole, e10);
        value = neg ? -v : v;
        return true;
    }
    mant[size++] = 'e';
    size = static_cast<std::size_t>(std::to_chars(mant + size, mant + size + EXPONENT_ROOM - 1, e10).ptr - mant);
    double v = 0.0;
    const auto r = std::from_chars(mant, mant + size, v);
    if (r.ec == std::errc::result_out_of_range) {
        if (top > 0) return false;
        v = 0.0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = neg ? -v : v;
    return true;
}

bool parse_logical(std::string_view t, bool& value) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '.') ++i;
    if (i == t.size()) return false;
    const char c = upper(t[i]);
    if (c != 'T' && c != 'F') return false;
    value = c == 'T';
    return true;
}

namespace {

// Splits T, a scientific form written by std::to_chars ("d.ddde+xx"), into
// its digits without the point and its power of ten.
void split_scientific(std::string_view t, std::string& digits, int& exp10) {
    const std::size_t epos = t.find('e');
    digits.clear();
    for (std::size_t i = 0; i < epos; ++i)
        if (t[i] != '.') digits.push_back(t[i]);
    const char* es = t.data() + epos + 1;
    if (*es == '+') ++es;
    exp10 = 0;
    std::from_chars(es, t.data() + t.size(), exp10);
}

template <class T>
void shortest_digits_of(T ax, std::string& digits, int& exp10) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
    split_scientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), digits, exp10);
}

}  // namespace

void shortest_digits(double ax, std::string& digits, int& exp10) { shortest_digits_of(ax, digits, exp10); }
void shortest_digits(float ax, std::string& digits, int& exp10) { shortest_digits_of(ax, digits, exp10); }

void rounded_digits(double ax, int precision, std::string& digits, int& exp10) {
    // The whole number of PRECISION + 1 digits that ax * 10**(PRECISION - e)
    // rounds to, e the power of ten of the rounded value: a first guess from
    // the binary exponent (low by at most one), moved while the digits are
    // too few or too many (a carry such as 9.9999996 to 1.000000 moves it up).
    if (ax > 0.0 && std::isfinite(ax) && precision >= 0 && precision < 19) {
        int binary = 0;
        std::frexp(ax, &binary);
        int e = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
        for (int tries = 0; tries < 3; ++tries) {
            std::uint64_t whole = 0;
            if (!scaled_whole(ax, precision - e, whole)) break;
            if (whole < TEN_POWERS[precision]) {
                --e;
            } else if (whole >= TEN_POWERS[precision + 1]) {
                ++e;
            } else {
                char buf[24];
                digits.assign(buf, std::to_chars(buf, buf + sizeof buf, whole).ptr);
                exp10 = e;
                return;
            }
        }
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, precision);
    split_scientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), digits, exp10);
}

}  // namespace record_detail

namespace {

struct Reader {
    const LineSource& src;
    const ReadTargets& targets;
    ReadResult& res;
    std::string rec;
    std::size_t pos = 0;
    int scale = 0;
    bool blank_zero = false;
    std::string clean;

    bool new_record() {
        const int st = src(rec);
        if (st != 0) {
            res.status = st < 0 ? READ_END : READ_SOURCE_ERROR;
            return false;
        }
        ++res.lines_read;
        pos = 0;
        return true;
    }

    // The next W columns; a numeric field ends early at a comma.
    std::string_view take(int w, bool numeric) {
        const std::size_t have = rec.size() > pos ? rec.size() - pos : 0;
        std::string_view f(rec.data() + std::min(pos, rec.size()), std::min<std::size_t>(static_cast<std::size_t>(w), have));
        if (numeric) {
            const std::size_t comma = f.find(',');
            if (comma != std::string_view::npos) {
                f = f.substr(0, comma);
                pos += comma + 1;
                return f;
            }
        }
        pos += static_cast<std::size_t>(w);
        return f;
    }

    // The field without leading blanks; other blanks dropped (BN) or zeros (BZ).
    std::string_view numeric_text(std::string_view f) {
        clean.clear();
        bool lead = true;
        for (char c : f) {
            const bool blank = c == ' ' || c == '\t';
            if (blank && lead) continue;
            lead = false;
            if (blank) {
                if (blank_zero) clean.push_back('0');
            } else {
                clean.push_back(c);
            }
        }
        return clean;
    }

    bool fail() {
        res.status = READ_BAD_VALUE;
        return false;
    }

    bool read_integer(const ReadTarget& t, int w) {
        if (!t.is_integer() && !t.is_real()) return fail();
        std::int64_t v = 0;
        if (!record_detail::parse_integer(numeric_text(take(w, true)), v) || !t.set_integer(v)) return fail();
        return true;
    }
    bool read_real(const ReadTarget& t, int w, int d) {
        if (!t.is_real()) return fail();
        double v = 0.0;
        if (!record_detail::parse_real(numeric_text(take(w, true)), d, scale, v)) return fail();
        t.set_real(v);
        return true;
    }
    bool read_logical(const ReadTarget& t, int w) {
        if (t.kind() != ReadTarget::Kind::LOGICAL && t.kind() != ReadTarget::Kind::INT32) return fail();
        bool v = false;
        if (!record_detail::parse_logical(numeric_text(take(w, true)), v)) return fail();
        t.set_logical(v);
        return true;
    }
    bool read_text(const ReadTarget& t, int w) {
        if (!t.is_text()) return fail();
        if (w < 0) {
            if (t.kind() == ReadTarget::Kind::FIXED_TEXT) {
                w = static_cast<int>(t.text_width());
            } else {
                w = static_cast<int>(rec.size() > pos ? rec.size() - pos : 0);
            }
        }
        std::string_view f = take(w, false);
        if (static_cast<int>(f.size()) < w && t.kind() == ReadTarget::Kind::FIXED_TEXT) {
            clean.assign(f);
            clean.append(static_cast<std::size_t>(w) - f.size(), ' ');
            f = clean;
        }
        t.set_text_field(f);
        return true;
    }

    bool data(const Node& nd, int item) {
        const ReadTarget& t = targets[static_cast<std::size_t>(item)];
        bool ok = false;
        switch (nd.op) {
        case Op::I:
            if (nd.w == 0) {
                res.status = READ_BAD_LAYOUT;
                return false;
            }
            ok = read_integer(t, nd.w);
            break;
        case Op::F:
        case Op::E:
        case Op::D:
            if (nd.w == 0) {
                res.status = READ_BAD_LAYOUT;
                return false;
            }
            ok = read_real(t, nd.w, nd.d);
            break;
        case Op::G:
            if (t.is_integer()) ok = read_integer(t, nd.w);
            else if (t.is_text()) ok = read_text(t, nd.w);
            else if (t.kind() == ReadTarget::Kind::LOGICAL) ok = read_logical(t, nd.w);
            else ok = read_real(t, nd.w, nd.d);
            break;
        case Op::L: ok = read_logical(t, nd.w); break;
        default: ok = read_text(t, nd.w); break;
        }
        if (ok) ++res.items_read;
        return ok;
    }

    void control(const Node& nd) {
        if (move_position(nd, pos)) return;
        switch (nd.op) {
        case Op::LITERAL: pos += nd.text.size(); break;
        case Op::SCALE: scale = nd.n; break;
        case Op::BLANK_NULL: blank_zero = false; break;
        case Op::BLANK_ZERO: blank_zero = true; break;
        default: break;
        }
    }
};

}  // namespace

ReadResult read_record(std::string_view format, const LineSource& next_line, const ReadTargets& targets) {
    ReadResult res;
    const std::shared_ptr<const Layout> held = layout_of(format);
    const Layout& lay = *held;
    if (!lay.valid) {
        res.status = READ_BAD_LAYOUT;
        return res;
    }
    Reader r{next_line, targets, res, {}, 0, 0, false, {}};
    if (!r.new_record()) return res;
    const int st = run_layout(lay, static_cast<int>(targets.size()), r);
    if (st != 0) res.status = st;
    return res;
}

ReadResult read_record(std::string_view format, const std::vector<std::string>& lines,
                       const ReadTargets& targets) {
    std::size_t next = 0;
    return read_record(format, LineSource([&](std::string& line) {
                           if (next >= lines.size()) return -1;
                           line = lines[next++];
                           return 0;
                       }),
                       targets);
}

ReadResult read_record(std::string_view format, std::string_view line, const ReadTargets& targets) {
    bool given = false;
    return read_record(format, LineSource([&](std::string& out) {
                           if (given) return -1;
                           given = true;
                           out.assign(line);
                           return 0;
                       }),
                       targets);
}

LineSource lines_of_unit(int unit) {
    return [unit](std::string& line) { return unit_read_line(unit, line); };
}

ReadResult read_record(std::string_view format, int unit, const ReadTargets& targets) {
    return read_record(format, lines_of_unit(unit), targets);
}

}  // namespace kv
