/*
 * Translates between alias names and the texts they stand for, using the loader's alias table, and
 * keeps a process-wide list of element masses. read_alias_file fills both from one file.
 * EXPAND_ALIASES cuts the bracketed names out of a text and has FIND_ALIAS look them up;
 * CONTRACT_ALIASES goes the other way and compares the expansions directly, with case significant.
 * Table entries count from 1, which leaves 0 free to mean that nothing was found.
 */
#include "modules/calculation/alias_substitution.h"

#include <vector>

#include "database/file_hash.h"
#include "database/loader.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit ALIAS_ELEMENTS g_alias_elements;
}  // namespace

ALIAS_ELEMENTS& alias_elements() { return g_alias_elements; }

namespace {

/// Aliases shorter than this are never looked up (element symbols).
constexpr std::size_t SHORTEST_ALIAS = 3;

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(trim_right(text.substr(first)));
}

/// PIECE appended directly after the last non-blank character of OUT.
void append_after(std::string& out, std::string_view piece) {
    // Trimming first closes the gap before PIECE, while leading blanks of PIECE stay: "A " and "Q"
    // give "AQ", then " B" gives "AQ B".
    out = std::string(trim_right(out));
    out += piece;
}

/// The words of LINE separated by blanks.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        // Without this test, blanks at the end of the line would add an empty word.
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

// The comparison covers the first text.size() characters of a name, so a text matches the longer
// names that begin with it. With the aliases ABC and ABCD, "abcd" gives the index of ABCD, but
// "abc" fits both and gives -1.
std::int32_t FIND_ALIAS(std::string_view TEXT) {
    const ALIAS_TABLE& t = alias_table();
    const std::string text = UPPER_CASE(trim_right(TEXT));
    // Blanks inside the text do not count towards the minimum: "A B" has two characters and is
    // refused.
    std::size_t non_blank = 0;
    for (const char c : text) non_blank += c != ' ';
    if (non_blank < SHORTEST_ALIAS || t.ALIAS_COUNT < 1) return 0;
    std::int32_t found = 0;
    for (int i = 1; i <= t.ALIAS_COUNT && i <= ALIAS_TABLE::MAX_ALIASES; ++i) {
        const std::string name = UPPER_CASE(t.ALIAS(static_cast<std::size_t>(i)).view());
        if (name.compare(0, text.size(), text) != 0) continue;
        if (found != 0) return -1;
        found = i;
    }
    return found;
}

std::string EXPAND_ALIASES(std::string_view TEXT, std::size_t OUT_WIDTH) {
    const ALIAS_TABLE& t = alias_table();
    const std::string input(trim_right(TEXT));
    std::vector<std::size_t> open, close;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '[') open.push_back(i);
        if (input[i] == ']') close.push_back(i);
    }
    auto cut = [&](std::string s) { return s.size() > OUT_WIDTH ? s.substr(0, OUT_WIDTH) : s; };
    std::string out;
    if (open.empty() && close.empty()) {
        const std::int32_t k = FIND_ALIAS(input);
        if (k > 0) out = t.TARGET(static_cast<std::size_t>(k)).trimmed_str();
    } else {
        // The p-th "[" must pair with the p-th "]" and close before the next "[", which rules out
        // nesting. An empty pair is refused when another pair follows; as the last pair it passes
        // and comes back as "[]".
        bool well_formed = open.size() == close.size();
        for (std::size_t p = 0; well_formed && p < open.size(); ++p) {
            if (close[p] < open[p]) well_formed = false;
            else if (p + 1 < open.size() && open[p + 1] < close[p]) well_formed = false;
            else if (p + 1 < open.size() && close[p] == open[p] + 1) well_formed = false;
        }
        if (!well_formed) return cut(input);
        // open[0] exists here: the counts are equal and the two lists are not both empty.
        out = input.substr(0, open[0]);
        for (std::size_t p = 0; p < open.size(); ++p) {
            const std::string name = input.substr(open[p] + 1, close[p] - open[p] - 1);
            const std::int32_t k = FIND_ALIAS(name);
            // Both 0 and -1 from FIND_ALIAS put the name back in its brackets, so an ambiguous
            // name is treated like an unknown one.
            append_after(out, k > 0 ? t.TARGET(static_cast<std::size_t>(k)).trimmed_str() : "[" + name + "]");
            const std::size_t next = p + 1 < open.size() ? open[p + 1] : input.size();
            append_after(out, input.substr(close[p] + 1, next - close[p] - 1));
        }
    }
    // Reached with an empty result when a text without brackets matched no alias, for instance.
    if (trim_right(out).empty()) return cut(input);
    return cut(std::string(trim_right(out)));
}

FText<120> CONTRACT_ALIASES(std::string_view TEXT) {
    const ALIAS_TABLE& t = alias_table();
    std::string result(trim_right(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), 120))));
    if (t.ALIAS_COUNT < 1) return FText<120>(result);
    for (int i = 1; i <= t.ALIAS_COUNT && i <= ALIAS_TABLE::MAX_ALIASES; ++i)
        if (t.TARGET(static_cast<std::size_t>(i)).trimmed() == result)
            return FText<120>(t.ALIAS(static_cast<std::size_t>(i)).trimmed());
    for (int i = 1; i <= t.ALIAS_COUNT && i <= ALIAS_TABLE::MAX_ALIASES; ++i) {
        const std::string target = t.TARGET(static_cast<std::size_t>(i)).trimmed_str();
        // An empty target would be found at position 0 and put its name in front of the text. The
        // length is compared with the text as earlier aliases have changed it.
        if (target.empty() || target.size() >= result.size()) continue;
        const std::size_t at = result.find(target);
        if (at == std::string::npos) continue;
        result.replace(at, target.size(), "[" + t.ALIAS(static_cast<std::size_t>(i)).trimmed_str() + "]");
    }
    return FText<120>(result);
}

bool read_alias_file(std::string_view FILE) {
    COMMAND_STATE& cs = command_state();
    std::int32_t check = HASH_OK;
    FILE_CHECK_HASH_CODE(FILE, check);
    int unit = 0;
    if (check == HASH_OK) FILE_OPEN(unit, FILE, "SOR");
    // The lists are emptied after this test, so a file that fails here leaves the previous aliases
    // and masses in place.
    if (check != HASH_OK || cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = ALIAS_FILE_FAULT;
        return false;
    }
    clear_alias_table();
    ALIAS_TABLE& t = alias_table();
    ALIAS_ELEMENTS& e = alias_elements();
    e.COUNT = 0;
    std::string line;
    bool first = true;
    int mass_fault = 0;
    while (unit_read_line(unit, line) == UNIT_OK) {
        if (first) {
            first = false;
            // A hash line is skipped as the first line alone; a first line of another kind is read
            // as a record.
            if (is_hash_line(trim_right(line))) continue;
        }
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string keyword = UPPER_CASE(w[0]);
        if (keyword == "END") break;
        if (keyword == "ALIAS" && w.size() >= 2) {
            // "ALIAS target name": the name (the rest of the line) stands for the target.
            if (t.ALIAS_COUNT >= ALIAS_TABLE::MAX_ALIASES) continue;
            // The search starts behind the keyword, since a short target such as "A" would
            // otherwise be found inside "ALIAS". In "ALIAS Fe2O3 iron ore" the target is Fe2O3 and
            // the name "iron ore", inner blank included.
            const std::size_t at = line.find(w[1], line.find(w[0]) + w[0].size());
            ++t.ALIAS_COUNT;
            t.TARGET(static_cast<std::size_t>(t.ALIAS_COUNT)) = w[1];
            t.ALIAS(static_cast<std::size_t>(t.ALIAS_COUNT)) = trimmed(std::string_view(line).substr(at + w[1].size()));
        } else if (keyword == "ELEMENT" && w.size() >= 3) {
            // Records beyond the capacity are passed over without a message, and reading goes on.
            if (e.COUNT >= ALIAS_ELEMENTS::MAX_ELEMENTS) continue;
            // Cleared so that the test after the conversion sees the outcome of this number.
            cs.ERROR_CODE = 0;
            double mass = SGUCTD(w[2], static_cast<int>(w[2].size()));
            if (cs.ERROR_CODE != 0) {
                mass = 0.0;
                mass_fault = cs.ERROR_CODE;
            }
            ++e.COUNT;
            e.SYMBOL(static_cast<std::size_t>(e.COUNT)) = w[1].substr(0, 2);
            e.MASS(static_cast<std::size_t>(e.COUNT)) = mass;
        }
    }
    FILE_CLOSE(unit);
    // Hands over the last mass fault after the file is closed. The function still returns true
    // then, so a caller that cares about masses has to look at ERROR_CODE as well.
    cs.ERROR_CODE = mass_fault;
    return true;
}

}  // namespace kv
