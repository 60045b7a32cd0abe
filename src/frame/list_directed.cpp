// List-directed (free-form) writing and reading.
#include "frame/list_directed.h"

#include <charconv>
#include <cmath>

namespace kv {

namespace {

// Shortest digits that read back to the same value, and the exponent of the
// first digit: |x| = D.DDD * 10**exp10.
template <class T>
void shortest_digits(T ax, std::string& digits, int& exp10) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
    const std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t epos = t.find('e');
    digits.clear();
    for (std::size_t i = 0; i < epos; ++i)
        if (t[i] != '.') digits.push_back(t[i]);
    const char* es = t.data() + epos + 1;
    if (*es == '+') ++es;
    exp10 = 0;
    std::from_chars(es, t.data() + t.size(), exp10);
}

}  // namespace

void append_list_real(std::string& out, double x, bool single) {
    if (std::isnan(x)) {
        out.append("NaN");
        return;
    }
    if (std::signbit(x)) out.push_back('-');
    const double ax = std::fabs(x);
    if (std::isinf(ax)) {
        out.append("Infinity");
        return;
    }
    if (ax == 0.0) {
        out.append("0.0");
        return;
    }
    std::string digits;
    int exp10 = 0;
    if (single) shortest_digits(static_cast<float>(ax), digits, exp10);
    else shortest_digits(ax, digits, exp10);
    if (exp10 >= -1 && exp10 < LIST_FIXED_LIMIT_EXP) {
        if (exp10 == -1) {
            out.append("0.");
            out.append(digits);
            return;
        }
        const std::size_t ni = static_cast<std::size_t>(exp10) + 1;
        if (digits.size() <= ni) {
            out.append(digits);
            out.append(ni - digits.size(), '0');
            out.append(".0");
        } else {
            out.append(digits, 0, ni);
            out.push_back('.');
            out.append(digits, ni, std::string::npos);
        }
        return;
    }
    out.push_back(digits[0]);
    out.push_back('.');
    if (digits.size() > 1) out.append(digits, 1, std::string::npos);
    else out.push_back('0');
    out.push_back('E');
    out.push_back(exp10 < 0 ? '-' : '+');
    const int ae = exp10 < 0 ? -exp10 : exp10;
    if (ae < 10) out.push_back('0');
    char eb[8];
    out.append(eb, std::to_chars(eb, eb + sizeof eb, ae).ptr);
}

std::string write_list(const RecordItems& items) {
    std::string out(" ");
    bool prev_text = false;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const RecordItem& it = items[n];
        const bool text = it.kind == RecordItem::Kind::TEXT;
        if (n > 0 && !(text && prev_text)) out.push_back(' ');
        switch (it.kind) {
        case RecordItem::Kind::INTEGER: {
            char buf[24];
            out.append(buf, std::to_chars(buf, buf + sizeof buf, it.i).ptr);
            break;
        }
        case RecordItem::Kind::REAL: append_list_real(out, it.r, it.single); break;
        case RecordItem::Kind::LOGICAL: out.push_back(it.i != 0 ? 'T' : 'F'); break;
        case RecordItem::Kind::TEXT: out.append(it.s); break;
        }
        prev_text = text;
    }
    return out;
}

}  // namespace kv
