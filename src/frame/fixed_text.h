// Blank-padded fixed-width texts with the assignment and comparison rules of
// stored names: assignment cuts or pads, comparison ignores trailing blanks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace kv {

/// Length of a text without its trailing blanks. Stored names and file
/// names are mostly blank tails: they are passed eight characters at a time.
inline std::size_t trimmed_length(std::string_view s) {
    constexpr std::uint64_t EIGHT_BLANKS = 0x2020202020202020ULL;
    const char* p = s.data();
    std::size_t n = s.size();
    for (std::uint64_t word = 0; n >= 8; n -= 8) {
        std::memcpy(&word, p + n - 8, 8);
        if (word != EIGHT_BLANKS) break;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

/// The text without trailing blanks.
inline std::string_view trim_right(std::string_view s) { return s.substr(0, trimmed_length(s)); }

/// Equality of two texts after trailing blanks are cut from both: the
/// common length holds the same characters and the longer text's rest is
/// blank (stored names are mostly blanks, so no text is trimmed first).
inline bool same_text(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) std::swap(a, b);
    return a.compare(0, b.size(), b) == 0 && trimmed_length(a.substr(b.size())) == 0;
}
/// S cut to LENGTH characters or blank-padded to it.
inline std::string padded_text(std::string_view s, std::size_t length) {
    std::string r(s.substr(0, s.size() < length ? s.size() : length));
    r.resize(length, ' ');
    return r;
}

/// A text of exactly N characters, blank-padded.
template <std::size_t N>
class FText {
public:
    static constexpr std::size_t WIDTH = N;

    // constexpr, so that a process-wide table of texts is constant-initialised:
    // its blanks lie in the program's data, in pages touched only when used.
    constexpr FText() { std::fill(buf_, buf_ + N, ' '); }
    constexpr FText(std::string_view s) { assign(s); }
    constexpr FText(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
    FText(const std::string& s) { assign(s); }
    template <std::size_t M>
    FText(const FText<M>& o) { assign(o.view()); }

    FText& operator=(std::string_view s) { assign(s); return *this; }
    FText& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
    FText& operator=(const std::string& s) { assign(s); return *this; }
    template <std::size_t M>
    FText& operator=(const FText<M>& o) { assign(o.view()); return *this; }

    /// Cut to N characters or pad with blanks.
    constexpr void assign(std::string_view s) {
        const std::size_t n = std::min(s.size(), N);
        std::copy(s.data(), s.data() + n, buf_);
        std::fill(buf_ + n, buf_ + N, ' ');
    }
    void blank() { std::fill(buf_, buf_ + N, ' '); }

    /// All N characters.
    std::string_view view() const { return std::string_view(buf_, N); }
    /// The characters before the trailing blanks.
    std::string_view trimmed() const { return trim_right(view()); }
    std::string str() const { return std::string(buf_, N); }
    std::string trimmed_str() const { return std::string(trimmed()); }
    std::size_t length() const { return trimmed_length(view()); }
    bool is_blank() const { return length() == 0; }

    static constexpr std::size_t size() { return N; }
    char* data() { return buf_; }
    const char* data() const { return buf_; }

    /// Character at 1-based position i.
    char& at(std::size_t i) { return buf_[i - 1]; }
    char at(std::size_t i) const { return buf_[i - 1]; }

    /// Characters i..j (1-based, inclusive), clamped to the text.
    std::string_view sub(std::size_t i, std::size_t j) const {
        if (i < 1) i = 1;
        if (j > N) j = N;
        if (j < i) return {};
        return std::string_view(buf_ + i - 1, j - i + 1);
    }
    /// Overwrite characters from 1-based position i with s (cut at the end).
    void put(std::size_t i, std::string_view s) {
        for (std::size_t k = 0; k < s.size() && i - 1 + k < N; ++k) buf_[i - 1 + k] = s[k];
    }

    operator std::string_view() const { return view(); }

    friend bool operator==(const FText& a, std::string_view b) { return same_text(a.view(), b); }
    friend bool operator==(const FText& a, const char* b) { return same_text(a.view(), b); }
    template <std::size_t M>
    friend bool operator==(const FText& a, const FText<M>& b) { return same_text(a.view(), b.view()); }

private:
    char buf_[N];
};

}  // namespace kv
