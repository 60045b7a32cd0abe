// The damaged copies of a stored file that the tests of its reader try: the
// file cut after each line, each line deleted, doubled and followed by a
// blank line, in each line its first and last number made NaN, 1e300 and
// text, and each line of whole numbers only (a count) begun with -1.
//
//   for (const kv::test::DamagedForm& f : kv::test::damaged_forms(lines_of(text))) {
//       SCOPED_TRACE(f.what);
//       write_lines("run.nbr", f.lines);
//       ...   // refused with the file and the record named, or drawn as before
//   }
#pragma once

#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::test {

struct DamagedForm {
    enum class Kind { CUT, DELETED, DOUBLED, BLANK_AFTER, NUMBER_CHANGED, COUNT_CHANGED };
    Kind kind = Kind::CUT;
    /// The line (1-based) damaged: the last one kept of a cut.
    std::size_t line = 0;
    std::string what;
    std::vector<std::string> lines;
};

/// The blank-separated words of LINE: where each begins and its length.
inline std::vector<std::pair<std::size_t, std::size_t>> line_words(std::string_view line) {
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t from = i;
        while (i < line.size() && line[i] != ' ') ++i;
        words.emplace_back(from, i - from);
    }
    return words;
}

/// WORD reads whole as a number (a D exponent too); WHOLE: an integer.
inline bool number_word(std::string_view word, bool& whole) {
    std::string w(word);
    for (char& c : w)
        if (c == 'D' || c == 'd') c = 'E';
    double v = 0.0;
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
    whole = w.find_first_not_of("+-0123456789") == std::string::npos;
    return error == std::errc() && end == w.data() + w.size();
}

/// Every damaged copy of LINES (see the head of this file), in the order
/// of the lines; with DAMAGED, only those of the lines n (1-based) it takes.
inline std::vector<DamagedForm> damaged_forms(const std::vector<std::string>& lines,
                                              const std::function<bool(std::size_t)>& damaged = nullptr) {
    using Kind = DamagedForm::Kind;
    std::vector<DamagedForm> forms;
    const auto add = [&](Kind kind, std::size_t line, std::string what, std::vector<std::string> l) {
        forms.push_back({kind, line, "line " + std::to_string(line) + " " + what, std::move(l)});
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t n = k + 1;
        if (damaged && !damaged(n)) continue;
        const auto at = lines.begin() + static_cast<std::ptrdiff_t>(k);
        if (n < lines.size()) add(Kind::CUT, n, "the last kept", {lines.begin(), at + 1});
        std::vector<std::string> l = lines;
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(k));
        add(Kind::DELETED, n, "deleted", l);
        l = lines;
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(k), lines[k]);
        add(Kind::DOUBLED, n, "doubled", l);
        l = lines;
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(k) + 1, "");
        add(Kind::BLANK_AFTER, n, "followed by a blank line", l);
        const std::vector<std::pair<std::size_t, std::size_t>> words = line_words(lines[k]);
        std::vector<std::size_t> numbers;
        bool counts = !words.empty();
        for (std::size_t w = 0; w < words.size(); ++w) {
            bool whole = false;
            if (number_word(std::string_view(lines[k]).substr(words[w].first, words[w].second), whole))
                numbers.push_back(w);
            counts = counts && whole;
        }
        if (numbers.empty()) continue;
        std::vector<std::size_t> changed{numbers.front()};
        if (numbers.back() != numbers.front()) changed.push_back(numbers.back());
        for (const std::size_t w : changed)
            for (const char* bad : {"NaN", "1e300", "x"}) {
                l = lines;
                l[k].replace(words[w].first, words[w].second, bad);
                add(Kind::NUMBER_CHANGED, n, "number " + std::to_string(w + 1) + " made " + bad, l);
            }
        if (counts) {
            l = lines;
            l[k].replace(words[0].first, words[0].second, "-1");
            add(Kind::COUNT_CHANGED, n, "count made -1", l);
        }
    }
    return forms;
}

}  // namespace kv::test
