/*
 * Handles constituent names both as text and as scanned amounts. mixed_case_name respells a
 * capitals-only name, while CHKORD compares neighbouring constituents with the help of NOMOEL.
 * Those two read the shared equation state, so the text must have been scanned before either is
 * called. CHECK_CONSTITUENT_LIST merges names into one row of a table in place.
 */
#include "database/constituent_names.h"

#include <algorithm>

#include "database/text_parser.h"

namespace kv {

namespace {

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

/// Puts "/" before every MARK of TEXT, keeping WIDTH characters.
void slash_before(std::string& text, char mark, std::size_t width) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != mark) continue;
        text.insert(i, 1, '/');
        if (text.size() > width) text.resize(width);
        ++i;  // past the mark
    }
}

}  // namespace

std::string mixed_case_name(std::string_view TEXT, std::size_t WIDTH) {
    std::string text(TEXT.substr(0, std::min(TEXT.size(), WIDTH)));
    text.resize(WIDTH, ' ');
    const std::size_t last = trimmed_length(text);
    for (std::size_t i = 0; i + 1 < last; ++i) {
        if (is_capital(text[i]) && is_capital(text[i + 1])) {
            text[i + 1] = static_cast<char>(text[i + 1] - 'A' + 'a');
            ++i;
        }
    }
    slash_before(text, '+', WIDTH);
    slash_before(text, '-', WIDTH);
    return text;
}

void KV_CHNAME(std::string_view NAME, FText<50>& CONVERTED) { CONVERTED = mixed_case_name(NAME, 50); }

bool NOMOEL(int S, int T, int K) {
    const EQUATION_STATE& eq = equation_state();
    const int n = std::min(eq.ELEMENT_COUNT, EQUATION_STATE::MAX_ELEMENTS);
    // The single-precision conversion matches the one in CHKORD, so both agree on which amounts
    // count as zero.
    for (int k = std::max(K, 1); k <= n; ++k)
        if (static_cast<float>(eq.STOICHIOMETRY(k, T, S)) != 0.0f) return false;
    return true;
}

bool CHKORD() {
    const EQUATION_STATE& eq = equation_state();
    if (!is_true(eq.VALID)) return false;
    const int elements = std::min(eq.ELEMENT_COUNT, EQUATION_STATE::MAX_ELEMENTS);
    const int sublattices = std::clamp(eq.SUBLATTICE_COUNT, 1, EQUATION_STATE::MAX_PARTS);
    for (int s = 1; s <= sublattices; ++s) {
        const int count = std::min(eq.CONSTITUENT_COUNT(s), EQUATION_STATE::MAX_CONSTITUENTS);
        // Checking neighbours is enough to order the whole sublattice; with one constituent or
        // none the loop does not run.
        for (int j = 1; j < count; ++j) {
            auto a = [&](int k) { return static_cast<float>(eq.STOICHIOMETRY(k, j, s)); };
            auto b = [&](int k) { return static_cast<float>(eq.STOICHIOMETRY(k, j + 1, s)); };
            bool decided = false;
            for (int k = 1; k <= elements && !decided; ++k) {
                const bool in_a = a(k) != 0.0f, in_b = b(k) != 0.0f;
                // The first element held by just one of the two decides. For {1} before {1,2} that
                // is element 2, and the first list has nothing from 2 on, so the order holds. For
                // {2} before {1} it is element 1, the first list still has element 2, and the
                // order fails.
                if (in_a == in_b) continue;
                if (in_a && NOMOEL(s, j + 1, k)) return false;
                if (in_b && !NOMOEL(s, j, k)) return false;
                decided = true;
            }
            // Still undecided only when both hold the same elements; the first differing amount
            // must then rise. Two equal constituents pass.
            for (int k = 1; k <= elements && !decided; ++k) {
                if (a(k) == b(k)) continue;
                if (b(k) < a(k)) return false;
                decided = true;
            }
        }
    }
    return true;
}

void CHECK_CONSTITUENT_LIST(std::string_view NAME, std::span<FText<500>> TABLE, int ROW, int NSUB) {
    if (ROW < 1 || static_cast<std::size_t>(ROW) > TABLE.size() || NSUB < 1) return;
    FText<500>& list = TABLE[static_cast<std::size_t>(ROW - 1)];
    NAME = NAME.substr(0, std::min<std::size_t>(NAME.size(), 50));
    NAME = trim_right(NAME.substr(0, std::min(NAME.size(), NAME.find('<'))));
    std::size_t position = 0;
    for (int i = 1; i <= NSUB; ++i) {
        std::string_view part;
        if (i < NSUB) {
            const std::size_t colon = NAME.find(':', position);
            // Without a colon the part stays empty and position stays put, which leaves the
            // remainder to the last section: "FE:C" with NSUB 3 gives FE to section 1, nothing to
            // 2 and C to 3.
            if (colon != std::string_view::npos) {
                part = NAME.substr(position, colon - position);
                position = colon + 1;
            }
        } else if (position < NAME.size()) {
            part = NAME.substr(position);
        }
        part = part.substr(0, std::min<std::size_t>(part.size(), 80));
        std::size_t from = 0;
        while (from <= part.size()) {
            std::size_t comma = part.find(',', from);
            if (comma == std::string_view::npos) comma = part.size();
            std::string piece(trim_right(part.substr(from, comma - from)));
            from = comma + 1;
            if (piece.empty()) continue;
            if (piece.size() > 29) piece.resize(29);
            // section i: between the i-th and the (i+1)-th ":" of the list
            std::string text(list.view());
            std::size_t open = std::string::npos, close = std::string::npos;
            std::size_t at = 0;
            // Colons are counted from 0, so for section 1 the first colon opens and the second
            // closes. The search is repeated for each piece because an insertion moves the later
            // colons.
            for (int c = 0; c <= i; ++c) {
                const std::size_t colon = text.find(':', at);
                if (colon == std::string::npos) break;
                if (c == i - 1) open = colon;
                if (c == i) close = colon;
                at = colon + 1;
            }
            if (open == std::string::npos || close == std::string::npos) continue;
            const std::string section = text.substr(open + 1, close - open - 1) + " ";
            // The blanks on both sides keep C from being found inside CR.
            if (section.find(" " + piece + " ") != std::string::npos) continue;
            text.insert(close, piece + " ");
            list = text;
        }
    }
}

}  // namespace kv
