/*
 * Builds an interaction's printable name by turning constituent names into a table and reading it
 * the other way. Each name is cut at "<" and split at ":", which fills one column per constituent
 * and one row per sublattice. The rows are then written in order, joined by ":", and the phase
 * label is added last.
 */
#include "database/name_builder.h"

#include <string>
#include <vector>

namespace kv {

namespace {

constexpr int CELL_WIDTH = 40;

std::string trimmed_right(std::string_view s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

}  // namespace

void MKNAM(const Array1<std::int32_t, 4>& CONSTITUENTS, std::span<const FText<120>> NAMES,
           std::string_view PHASE_TEXT, FText<PRINTABLE_NAME_WIDTH>& RESULT) {
    // A 0 in place 3 gives two constituents whatever place 4 holds.
    const int n = CONSTITUENTS(3) == 0 ? 2 : (CONSTITUENTS(4) == 0 ? 3 : 4);
    // cells[s][c]: part s of constituent c, each cut to 40 characters.
    std::vector<std::vector<std::string>> cells;
    int parts = 0;
    for (int c = 1; c <= n; ++c) {
        const int number = CONSTITUENTS(c);
        std::string name;
        if (number >= 1 && static_cast<std::size_t>(number) <= NAMES.size())
            name = trimmed_right(NAMES[static_cast<std::size_t>(number - 1)].view());
        const std::size_t q = name.find('<');
        const std::string head = name.substr(0, q == std::string::npos ? name.size() : q);
        std::vector<std::string> split;
        std::size_t from = 0;
        // A name without ":" still yields one part, blank for a blank name, so row 1 exists for
        // the loop below. "Fe:Va" yields "Fe" and "Va".
        for (;;) {
            const std::size_t colon = head.find(':', from);
            std::string part = head.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            split.push_back(trimmed_right(part.substr(0, CELL_WIDTH)));
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
        // The count kept after the loop is that of the last constituent, and it sets how many rows
        // are written.
        parts = static_cast<int>(split.size());
        for (int s = 0; s < parts; ++s) {
            if (static_cast<int>(cells.size()) <= s) cells.emplace_back(static_cast<std::size_t>(n));
            cells[static_cast<std::size_t>(s)][static_cast<std::size_t>(c - 1)] = split[static_cast<std::size_t>(s)];
        }
    }
    std::string work;
    for (int s = 1; s <= parts; ++s) {
        const std::vector<std::string>& row = cells[static_cast<std::size_t>(s - 1)];
        if (s > 1) work = trimmed_right(work) + ":";
        // Fe:Va with Ni:Va gives rows (Fe, Ni) and (Va, Va): the first is joined as "Fe,Ni", the
        // second written once, giving "Fe,Ni:Va". A lone sublattice is exempt, so a pair of equal
        // names stays visible as "Fe,Fe".
        if (row[0] == row[1] && !(s == 1 && parts == 1)) {
            if (s == 1)
                work = row[0];
            else
                work += row[0];
            continue;
        }
        for (int c = 1; c <= n; ++c) {
            work = trimmed_right(work) + row[static_cast<std::size_t>(c - 1)];
            if (c < n) work += ",";
        }
    }
    std::string phase = trimmed_right(PHASE_TEXT);
    if (phase.size() >= 2 && phase[1] == '#') phase = phase.substr(2);
    work = trimmed_right(work) + "<" + phase + ">";
    RESULT = work;
}

}  // namespace kv
