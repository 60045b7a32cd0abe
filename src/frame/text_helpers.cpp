/*
 * Edits and formats blank-padded texts of fixed size: some functions change the caller's
 * characters in place, the others return a new text. Positions taken from or given to callers
 * count from 1, while the code indexes from 0, so most index sums carry a shift of one.
 * REPLACE_STRING and ADPLS2 share replace_in, which decides whether a change fits and leaves the
 * text alone when it does not. Nothing is kept between calls.
 */
#include "frame/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "frame/record_format.h"

namespace kv {

namespace {

// REPLACE_STRING with a result: true when the text was changed.
bool replace_in(std::span<char> text, std::string_view new_text, int p, int q) {
    const long declared = static_cast<long>(text.size());
    const long l = static_cast<long>(trimmed_length(std::string_view(text.data(), text.size())));
    long n = static_cast<long>(trimmed_length(new_text));
    std::string inserted = n == 0 ? std::string(" ") : std::string(new_text.substr(0, n));
    if (n == 0) n = 1;
    if (p <= 0 || p > declared || p > l + 1 || q < 0) return false;
    // With "H2O" in 10 characters, P = 2, Q = 1 and "3": l = 3 and n = 1, so the length is 3 + 1 -
    // 1 = 3. The result is "H", then "3", then the one character from index 2, giving "H3O".
    const long result_length = l + n - q;
    if (result_length <= 0 || result_length > declared) return false;

    std::string result(text.data(), static_cast<std::size_t>(p - 1));
    result += inserted;
    if (p + q <= l) result.append(text.data() + (p + q - 1), static_cast<std::size_t>(l - (p + q) + 1));
    // The result is brought to exactly the declared size, so the copy below overwrites all of
    // TEXT, old tail included, and cannot run past it.
    result.resize(static_cast<std::size_t>(declared), ' ');
    std::copy(result.begin(), result.end(), text.begin());
    return true;
}

}  // namespace

std::int32_t LENGTH(std::string_view text) { return static_cast<std::int32_t>(trimmed_length(text)); }

std::string UPPER_CASE(std::string_view text) {
    std::string out(text);
    // The codes are compared directly, so the locale has no influence and bytes above 127 stay as
    // they are.
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::vector<std::string> split_at(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        // "a,,b" split at ',' gives "a", "" and "b". When the text ends with the separator, FROM
        // equals its size; substr accepts that and gives the last, empty part.
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

std::string LOWER_CASE(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void REPLACE_STRING(std::span<char> text, std::string_view new_text, int p, int q) {
    replace_in(text, new_text, p, q);
}

void DELCHR(std::span<char> text, int p) {
    const long declared = static_cast<long>(text.size());
    if (p <= 0 || p > declared) return;
    // Source and target overlap; a forward copy is allowed because the target starts before the
    // source. For P at the last character the range is empty and just the blank below is written.
    std::copy(text.begin() + p, text.end(), text.begin() + (p - 1));
    text[text.size() - 1] = ' ';
}

void ADPLS2(std::span<char> text, std::int32_t& count, int p) {
    if (p >= 0 && static_cast<std::size_t>(p) < text.size()) {
        // P counts from 1, so index P is the character after it. For "OH" with P = 2 that is a
        // blank, and the "+" goes in at position 3: "OH+".
        const char next = text[static_cast<std::size_t>(p)];
        if (next == '+' || next == '-') return;
    }
    if (replace_in(text, "+", p + 1, 0)) ++count;
}

void RPCPLS(std::span<char> text) {
    static constexpr std::string_view kCodes[3] = {"Zy", "Zx", "Zz"};
    static constexpr std::string_view kPrintable[3] = {"/-", "/+", "Va"};
    std::string_view view(text.data(), text.size());
    for (int k = 0; k < 3; ++k) {
        std::size_t from = 0;
        // VIEW looks at the same storage as TEXT, so the search sees the characters just written.
        // It may resume at the same index because no printable form contains its own code.
        while ((from = view.find(kCodes[k], from)) != std::string_view::npos) {
            text[from] = kPrintable[k][0];
            text[from + 1] = kPrintable[k][1];
        }
    }
}

FText<10> INT2CHAR_10(std::int32_t n) {
    char buf[16];
    // The longest value, -2147483648, takes 11 characters, so the 16 suffice and the conversion
    // cannot fail.
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    const std::size_t len = static_cast<std::size_t>(res.ptr - buf);
    if (len > 10) return FText<10>("**********");
    return FText<10>(std::string_view(buf, len));
}

std::string INT2CHAR_SIZE(std::int32_t n, std::size_t width) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    const std::size_t len = static_cast<std::size_t>(res.ptr - buf);
    if (len > width) return std::string(width, '*');
    std::string text(buf, len);
    text.resize(width, ' ');
    return text;
}

std::string DBL2CHAR(double x, std::size_t width, std::string_view format) {
    constexpr std::size_t WORK_WIDTH = 30;
    std::string work;
    if (format.empty()) {
        work = write_list({x});
    } else {
        const RecordOutput out = format_record("(" + std::string(format) + ")", {x});
        if (out.status == 0 && !out.lines.empty()) work = out.lines.front();
    }
    // Leading blanks count towards the 30 characters, because the text is cut first and shifted
    // left afterwards.
    work = padded_text(work, WORK_WIDTH);
    const std::size_t first = work.find_first_not_of(' ');
    return padded_text(first == std::string::npos ? std::string_view() : std::string_view(work).substr(first), width);
}

std::string CONVERT_TO_BASE(std::int64_t value, std::int32_t base, std::size_t width) {
    constexpr std::string_view DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Base 1 would never end, base 0 would divide by zero.
    if (base < 2 || base > static_cast<std::int32_t>(DIGITS.size())) return std::string(width, '?');
    std::string digits;
    // Digits come out lowest first and are put in front: 10 in base 2 yields 0, 1, 0, 1 and ends
    // as "1010". The width is tested before each insertion, so a value that exactly fills WIDTH is
    // still accepted.
    for (std::int64_t v = value; v > 0; v /= base) {
        if (digits.size() == width) return std::string(width, '?');
        digits.insert(digits.begin(), DIGITS[static_cast<std::size_t>(v % base)]);
    }
    return padded_text(digits, width);
}

std::int32_t NUMBER_LENGTH(std::int32_t i) {
    // The 64-bit copy is needed because the absolute value of -2147483648 does not fit in 32 bits.
    // For -120 the sign gives 1 and the steps 120, 12, 1 add 3, so the result is 4.
    std::int64_t v = i;
    std::int32_t length = v < 0 ? 1 : 0;
    v = std::llabs(v);
    do {
        ++length;
        v /= 10;
    } while (v > 0);
    return length;
}

std::int32_t COMPARE_STRINGS(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Plain char may be signed; without the cast, codes above 127 could sort before the
        // letters.
        const unsigned char ca = static_cast<unsigned char>(k < a.size() ? a[k] : ' ');
        const unsigned char cb = static_cast<unsigned char>(k < b.size() ? b[k] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

FText<80> FORMAT_COMPONENT_NAME(std::string_view name) {
    std::string label;
    for (const char c : trim_right(name)) {
        if (c >= '0' && c <= '9') {
            // Each digit grows to five characters, so 16 digits alone fill the 80 of the label.
            label += "|7";
            label += c;
            label += "|8";
        } else {
            label += c;
        }
    }
    return FText<80>(label);
}

void BLINE(std::span<char> line, std::int32_t& n) {
    std::fill(line.begin(), line.end(), ' ');
    n = 0;
}

void MINDEX(std::string_view text, std::string_view pattern, std::int32_t& count,
            std::span<std::int32_t> positions) {
    count = 0;
    const std::size_t a = trimmed_length(text);
    std::size_t b = trimmed_length(pattern);
    // A blank pattern searches for one blank, and the resize below supplies it even when PATTERN
    // is empty. Trailing blanks of TEXT are not found, since the search stays inside its trimmed
    // part.
    if (b == 0) b = 1;
    if (a < b) return;
    std::string pat(pattern.substr(0, std::min(b, pattern.size())));
    pat.resize(b, ' ');
    const std::string_view body = text.substr(0, a);
    std::size_t p = 0;  // 1-based position of the last occurrence; 0 before the first
    while (p < a && static_cast<std::size_t>(count) < positions.size()) {
        // P, the last position counted from 1, is also the index one past that occurrence's start,
        // which lets matches overlap. "AA" in "AAA" is found at 1 and 2; the search from index 2
        // then fails.
        const std::size_t found = body.find(pat, p);
        if (found == std::string_view::npos) break;
        p = found + 1;
        positions[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(p);
        ++count;
    }
}

}  // namespace kv
