// Field-list (edit descriptor) writer and reader with a cache of parsed lists.
#include "frame/record_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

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

const Layout& layout_of(std::string_view format) {
    static std::unordered_map<std::string, Layout, TextHash, std::equal_to<>> cache;
    auto it = cache.find(format);
    if (it != cache.end()) return it->second;
    // Layouts built at run time (counts written into the list) could grow the
    // cache without end: start again past a generous bound.
    if (cache.size() > 20000) cache.clear();
    return cache.emplace(std::string(format), LayoutParser(format).parse()).first->second;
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
        if (w == 0) body.assign(" ");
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
        if (w == 0 || w >= 8 + sl) body = std::string(sign) + "Infinity";
        else body = std::string(sign) + "Inf";
    }
    if (!place(out, body, w)) stars(out, w);
}

// Digits of |x| rounded to PREC decimals, without the point (exact, ties to even).
std::string fixed_digits(double ax, int prec) {
    std::string buf(static_cast<std::size_t>(330 + prec), '\0');
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), ax, std::chars_format::fixed, prec);
    buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
    buf.erase(std::remove(buf.begin(), buf.end(), '.'), buf.end());
    return buf;
}

// Fw.d of x times 10**k.
void format_fixed(double x, int w, int d, int k, bool plus, std::string& out) {
    if (!std::isfinite(x)) return format_special(x, w, plus, out);
    const bool neg = std::signbit(x);
    const double ax = std::fabs(x);
    std::string all;
    if (d + k >= 0) {
        all = fixed_digits(ax, d + k);  // value * 10**(d+k) as digits: the scaled value has d decimals
    } else {
        all = fixed_digits(ax * std::pow(10.0, k), d);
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
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, sig - 1);
        const std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
        const std::size_t epos = t.find('e');
        for (std::size_t i = 0; i < epos; ++i)
            if (t[i] != '.') digits.push_back(t[i]);
        int e10 = 0;
        const char* es = t.data() + epos + 1;
        if (*es == '+') ++es;
        std::from_chars(es, t.data() + t.size(), e10);
        expo = e10 + 1;
    }
    const int shown = ax == 0.0 ? 0 : expo - k;
    std::string body;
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
        body.append(digits, 0, static_cast<std::size_t>(k));
        body.push_back('.');
        body.append(digits, static_cast<std::size_t>(k), std::string::npos);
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

// Gw.d / Gw.dEe of a real.
void format_general(double x, int w, int d, int e, int k, bool plus, std::string& out) {
    if (!std::isfinite(x)) return format_special(x, w, plus, out);
    if (d < 0) return stars(out, w);
    const int trail = e > 0 ? e + 2 : 4;
    const double ax = std::fabs(x);
    int fd = -1;  // decimals of the F form, -1 for the E form
    if (ax == 0.0) {
        fd = d > 0 ? d - 1 : 0;
    } else if (d > 0) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, d - 1);
        const std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
        const char* es = t.data() + t.find('e') + 1;
        if (*es == '+') ++es;
        int e10 = 0;
        std::from_chars(es, t.data() + t.size(), e10);
        const int expo = e10 + 1;
        if (expo >= 0 && expo <= d) fd = d - expo;
    }
    if (fd < 0) return format_exponent(x, w, d, e, k, 'E', plus, out);
    if (w - trail < 1) return stars(out, w);
    format_fixed(x, w - trail, fd, 0, plus, out);
    if (out.front() == '*') return stars(out, w);
    out.append(static_cast<std::size_t>(trail), ' ');
}

// ---------------------------------------------------------------- writing

struct Writer {
    const RecordItems& items;
    RecordOutput& res;
    std::string rec;
    std::size_t pos = 0;
    int scale = 0;
    bool plus = false;
    std::string field;

    void put(std::string_view s) {
        if (rec.size() < pos) rec.resize(pos, ' ');
        const std::size_t over = std::min(s.size(), rec.size() - pos);
        rec.replace(pos, over, s.data(), over);
        rec.append(s.data() + over, s.size() - over);
        pos += s.size();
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
        switch (nd.op) {
        case Op::LITERAL: put(nd.text); break;
        case Op::X:
        case Op::TR: pos += static_cast<std::size_t>(nd.n); break;
        case Op::TL: pos = pos > static_cast<std::size_t>(nd.n) ? pos - static_cast<std::size_t>(nd.n) : 0; break;
        case Op::T: pos = static_cast<std::size_t>(nd.n - 1); break;
        case Op::SCALE: scale = nd.n; break;
        case Op::SIGN_PLUS: plus = true; break;
        case Op::SIGN_DEFAULT: plus = false; break;
        default: break;  // BN, BZ, $: nothing on output
        }
    }

    bool new_record() {
        res.lines.push_back(std::move(rec));
        rec.clear();
        pos = 0;
        return true;
    }
};

}  // namespace

RecordOutput format_record(std::string_view format, const RecordItems& items) {
    RecordOutput res;
    const Layout& lay = layout_of(format);
    Writer w{items, res, {}, 0, 0, false, {}};
    res.status = run_layout(lay, static_cast<int>(items.size()), w);
    if (lay.valid) {
        res.lines.push_back(std::move(w.rec));
        res.line_end = !lay.no_advance;
    }
    return res;
}

std::vector<std::string> write_record_lines(std::string_view format, const RecordItems& items) {
    return format_record(format, items).lines;
}

std::string write_record(std::string_view format, const RecordItems& items) {
    const std::vector<std::string> lines = write_record_lines(format, items);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out.push_back('\n');
        out.append(lines[i]);
    }
    return out;
}

bool layout_is_valid(std::string_view format) { return layout_of(format).valid; }

}  // namespace kv
