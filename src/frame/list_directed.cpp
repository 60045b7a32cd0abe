// List-directed (free-form) writing and reading.
#include "frame/list_directed.h"

#include <charconv>
#include <cmath>

#include "frame/unit_io.h"

namespace kv {

// The sign is taken from the sign bit and written first, so -0.0 and -Infinity keep it and every
// later step works on the absolute value. NaN returns before that and carries no sign.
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
    // The narrowing to float comes before the digits are sought: 0.1f widened to double would
    // otherwise print as 0.10000000149011612 instead of 0.1.
    if (single) record_detail::shortest_digits(static_cast<float>(ax), digits, exp10);
    else record_detail::shortest_digits(ax, digits, exp10);
    // exp10 is the power of ten of the first digit: 0.25 has digits "25" and exp10 -1, 1234.5678
    // has exp10 3. A value of 0.05 has exp10 -2 and so takes the exponent form, 5.0E-02.
    if (exp10 >= -1 && exp10 < LIST_FIXED_LIMIT_EXP) {
        if (exp10 == -1) {
            out.append("0.");
            out.append(digits);
            return;
        }
        // ni counts the digits before the point. Digits "12" with exp10 3 give ni 4, so two zeros
        // are added for "1200.0"; "12345678" with the same ni is cut into "1234.5678".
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
    // The sign is already out and ae is not negative, so 5 becomes "05" while 300 keeps its three
    // digits.
    if (ae < 10) out.push_back('0');
    char eb[8];
    // to_chars writes no terminating null; the end pointer it returns bounds the append.
    out.append(eb, std::to_chars(eb, eb + sizeof eb, ae).ptr);
}

std::string write_list(const RecordItems& items) {
    // This is the record's leading blank, and the whole result when there are no items.
    std::string out(" ");
    bool prev_text = false;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const RecordItem& it = items[n];
        const bool text = it.kind == RecordItem::Kind::TEXT;
        // Texts "a" and "b" followed by the integer 5 give " ab 5": the blank is left out only
        // between two texts.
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

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/// The characters that end an unquoted value: the blanks, a comma, a slash.
struct ValueEnds {
    // The index must go through unsigned char, as at both uses: a plain char with its high bit set
    // could be negative.
    bool at[256] = {};
    constexpr ValueEnds() {
        for (const char c : {' ', '\t', '\r', ',', '/'}) at[static_cast<unsigned char>(c)] = true;
    }
};
constexpr ValueEnds VALUE_ENDS;
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits the input into values, null values and the closing slash.
class ListScanner {
public:
    enum class Token { VALUE, NULL_VALUE, SLASH, END, BAD };

    // The line buffer's room is kept from one read to the next (a file read
    // a few values at a time would otherwise allocate it at every read); a
    // read made while another is under way (from its line source) has its own.
    ListScanner(const LineSource& src, ReadResult& res) : src_(src), res_(res) {
        Spare& spare = spare_line();
        // When the spare is taken, line_ keeps its default and points to own_line_.
        if (!spare.busy) {
            spare.busy = true;
            line_ = &spare.line;
        }
    }
    ~ListScanner() {
        // Only the scanner that borrowed the spare gives it back; a nested one with its own line
        // must leave busy set for the outer read.
        if (line_ == &spare_line().line) spare_line().busy = false;
    }
    // A copy's line_ would still point into the other scanner, or both would release the same
    // spare.
    ListScanner(const ListScanner&) = delete;
    ListScanner& operator=(const ListScanner&) = delete;

    bool fetch() {
        line_->clear();  // a reused buffer: nothing of an earlier read stays
        const int st = src_(*line_);
        if (st != 0) {
            res_.status = st < 0 ? READ_END : READ_SOURCE_ERROR;
            return false;
        }
        ++res_.lines_read;
        // after_value_ is deliberately untouched by a new line: a comma that opens the next line
        // still ends the value before it and makes no null value.
        p_ = 0;
        return true;
    }

    // The next token; VALUE and NULL_VALUE come with a repeat count. VALUE
    // is a view of the line (or of the unquoted text), valid until the next call.
    Token next(std::string_view& value, bool& quoted, int& repeat) {
        repeat = 1;
        quoted = false;
        while (true) {
            while (p_ < line_->size() && is_blank((*line_)[p_])) ++p_;
            if (p_ >= line_->size()) {
                if (!fetch()) return Token::END;
                continue;
            }
            if ((*line_)[p_] == ',') {
                ++p_;
                // In "1,,2" the first comma clears the flag and the second gives the null value. A
                // comma before any value, as in ",5", gives a null value at once, since the flag
                // starts false.
                if (after_value_) {  // the comma that ends the value before
                    after_value_ = false;
                    continue;
                }
                return Token::NULL_VALUE;  // nothing between two separators
            }
            break;
        }
        // p_ stays on the slash, as nothing after it is read.
        if ((*line_)[p_] == '/') return Token::SLASH;
        // Digits are a repeat count only when a star follows: "3*7" gives repeat 3 and value "7".
        // Otherwise p_ has not moved and the digits are read again as part of the value.
        std::size_t q = p_;
        while (q < line_->size() && is_digit((*line_)[q])) ++q;
        if (q > p_ && q < line_->size() && (*line_)[q] == '*') {
            std::int64_t r = 0;
            // The upper bound keeps the count within int for the cast below; a count of zero is
            // refused as well.
            if (!record_detail::parse_integer(std::string_view(*line_).substr(p_, q - p_), r) || r < 1 ||
                r > 1000000000)
                return Token::BAD;
            repeat = static_cast<int>(r);
            p_ = q + 1;
            if (p_ >= line_->size() || is_blank((*line_)[p_]) || (*line_)[p_] == ',' || (*line_)[p_] == '/') {
                // The flag lets the comma in "3*,5" close the three null values instead of adding
                // a fourth.
                after_value_ = true;
                return Token::NULL_VALUE;
            }
        }
        after_value_ = true;
        const char c = (*line_)[p_];
        if (c == '\'' || c == '"') {
            quoted = true;
            // A quoted text may cross lines, and fetch overwrites the line buffer, so it is
            // gathered in quoted_ rather than viewed in place. If the lines run out before the
            // closing quote, fetch has already set the status.
            if (!read_quoted(c, quoted_)) return Token::END;
            value = quoted_;
            return Token::VALUE;
        }
        // Blanks, commas and slashes were dealt with above, so the value has at least one
        // character. A quote inside it is ordinary text: it's is one value.
        const std::size_t b = p_;
        const std::string& text = *line_;
        while (p_ < text.size() && !VALUE_ENDS.at[static_cast<unsigned char>(text[p_])]) ++p_;
        value = std::string_view(*line_).substr(b, p_ - b);
        return Token::VALUE;
    }

private:
    // A quoted text; a doubled quote is one, a line end inside adds nothing.
    bool read_quoted(char q, std::string& value) {
        value.clear();
        ++p_;
        while (true) {
            if (p_ >= line_->size()) {
                if (!fetch()) return false;
                continue;
            }
            const char c = (*line_)[p_++];
            if (c == q) {
                // The second quote must stand on the same line; a quote that is the last character
                // of its line closes the text.
                if (p_ < line_->size() && (*line_)[p_] == q) {
                    value.push_back(q);
                    ++p_;
                    continue;
                }
                return true;
            }
            value.push_back(c);
        }
    }

    struct Spare {
        std::string line;
        bool busy = false;
    };
    static Spare& spare_line() {
        // One spare for each thread, so busy needs no lock.
        thread_local Spare spare;
        return spare;
    }

    // Both references must outlive the scanner.
    const LineSource& src_;
    ReadResult& res_;
    std::string own_line_, quoted_;
    std::string* line_ = &own_line_;
    std::size_t p_ = 0;
    // True from the return of a value, or of an r* null, until the comma that ends it is passed.
    bool after_value_ = false;
};

// A value token holds a digit, or names Infinity or NaN after its sign.
bool number_like(std::string_view v) {
    for (char c : v)
        if (is_digit(c)) return true;
    // Without a digit, only the first letter after the sign is looked at, and the parser judges
    // the rest: "-inf" goes on, while "abc", "+" and "." are refused here.
    const std::size_t i = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
    return i < v.size() && (v[i] == 'I' || v[i] == 'i' || v[i] == 'N' || v[i] == 'n');
}

bool assign_value(const ReadTarget& t, std::string_view v, bool quoted) {
    if (t.is_text()) {
        t.set_text(v);
        return true;
    }
    // A quoted value fits text targets only: '12' is refused for an integer.
    if (quoted) return false;
    if (t.kind() != ReadTarget::Kind::LOGICAL && !number_like(v)) return false;
    if (t.kind() == ReadTarget::Kind::LOGICAL) {
        bool b = false;
        if (!record_detail::parse_logical(v, b)) return false;
        t.set_logical(b);
        return true;
    }
    if (t.is_integer()) {
        std::int64_t i = 0;
        // The value must both parse and be accepted by the target.
        return record_detail::parse_integer(v, i) && t.set_integer(i);
    }
    double r = 0.0;
    if (!record_detail::parse_real(v, 0, 0, r)) return false;
    t.set_real(r);
    return true;
}

}  // namespace

ReadResult read_list(const LineSource& next_line, const ReadTargets& targets) {
    ReadResult res;
    ListScanner sc(next_line, res);
    // Fetching before the loop is what makes a read without targets use up one line.
    if (!sc.fetch()) return res;
    std::string_view value;
    bool quoted = false;
    int repeat = 1;
    std::size_t i = 0;
    while (i < targets.size()) {
        const ListScanner::Token tok = sc.next(value, quoted, repeat);
        // fetch has set the status; targets filled so far keep their new values.
        if (tok == ListScanner::Token::END) return res;
        if (tok == ListScanner::Token::SLASH) break;
        if (tok == ListScanner::Token::BAD) {
            res.status = READ_BAD_VALUE;
            return res;
        }
        // The repeat stops at the last target: 5*0 with two targets left fills both and drops the
        // rest. The view in value stays valid because next is not called inside this loop.
        for (int r = 0; r < repeat && i < targets.size(); ++r, ++i) {
            if (tok == ListScanner::Token::VALUE && !assign_value(targets[i], value, quoted)) {
                res.status = READ_BAD_VALUE;
                return res;
            }
            // Null values are counted too, though their targets are left alone.
            res.items_read = static_cast<int>(i) + 1;
        }
    }
    return res;
}

ReadResult read_list(const std::vector<std::string>& lines, const ReadTargets& targets) {
    std::size_t next = 0;
    return read_list(LineSource([&](std::string& line) {
                         // A negative return becomes READ_END in fetch.
                         if (next >= lines.size()) return -1;
                         line = lines[next++];
                         return 0;
                     }),
                     targets);
}

ReadResult read_list(std::string_view line, const ReadTargets& targets) {
    bool given = false;
    return read_list(LineSource([&](std::string& out) {
                         if (given) return -1;
                         given = true;
                         out.assign(line);
                         return 0;
                     }),
                     targets);
}

ReadResult read_list(int unit, const ReadTargets& targets) { return read_list(lines_of_unit(unit), targets); }

}  // namespace kv
