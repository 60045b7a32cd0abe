// Lists typed at the calculation modules' commands: numbers, ranges and
// names of components, species or phases (MULSUB), and the selection of
// stored experiments by number or label (MARK_EXPERIMENT_LIST).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

/// Kinds of the objects MULSUB lists.
constexpr int LIST_COMPONENTS = 1;
constexpr int LIST_SPECIES = 2;
constexpr int LIST_PHASES = 3;
/// At most this many numbers in one list.
constexpr int MULSUB_CAPACITY = 30000;

/// The numbers of the list TEXT (60 characters: items separated by ","; an
/// item is a number, a name of the KIND, or a range a-b of either): COUNT
/// the numbers in NUMBERS, -1 for "*", "ALL" or "all" (every object), 0 for a
/// blank text. Bad items are reported on the screen and skipped (7015 a bad
/// item or range, a name's matcher code); a number above 30000 stops the
/// list (7016); the 30001st number stops it too (7014 and, for a single
/// item, "TOO MANY ITEMS - SUBSCRIPT LIST TRUNCATED").
void MULSUB(std::string_view TEXT, std::int32_t& COUNT, std::vector<std::int32_t>& NUMBERS, int KIND);

/// Sets the selection marks of the stored experiments named by TEXT:
/// numbers and ranges of numbers, or label prefixes (a range g-label marks
/// the first experiment from g on whose label begins so). A blank text,
/// "*" or "ALL" selects every experiment; a number out of range or an empty
/// item ends it with " ERROR IN LIST". Marks are never cleared.
void MARK_EXPERIMENT_LIST(std::string_view TEXT);

}  // namespace kv
