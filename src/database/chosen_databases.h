// The databases chosen for a system search, in priority order: position p
// holds the number of an entry of AVAILABLE_DATABASES, 0 for an unused
// position. The search reads positions 1..DATABASE_COUNT in ascending order.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/arrays.h"

namespace kv {

struct CHOSEN_DATABASES {
    static constexpr int MAX_POSITIONS = 100;
    /// Database number (1..DATABASE_COUNT) per position; 0 = unused.
    Array1<std::int32_t, MAX_POSITIONS> DATABASE{};
};

/// The one process-wide list of chosen databases.
CHOSEN_DATABASES& chosen_databases();

/// Sets every position to 0.
void clear_chosen_databases();

/// What a calculation module does when it starts: every position 0 and
/// position 1 database 1.
void choose_first_database();

/// Fills LIST with the source entries of one "Source" sub-command, in the
/// order given. With n open databases (DATABASE_COUNT): an entry k in 1..n is
/// stored in the next position, counting from position 1; the entry n + 1
/// (all databases) sets position i to i for i = 1..n; any higher entry (no
/// database) sets every position to 0. Entries below 1 are passed over.
/// Positions beyond the last one written keep their earlier values; the
/// all and none entries do not move the next position.
/// Reads AVAILABLE_DATABASES.DATABASE_COUNT.
void fill_source_list(CHOSEN_DATABASES& LIST, const std::vector<std::int32_t>& ENTRIES);

/// Status values of the library's list of chosen databases.
constexpr std::int32_t CHOSEN_ADDED = 0;
constexpr std::int32_t CHOSEN_BAD_POSITION = 1;
constexpr std::int32_t CHOSEN_LIST_FULL = 2;
constexpr std::int32_t CHOSEN_BAD_DATABASE = 3;
/// The library's list holds at most this many databases.
constexpr int LIBRARY_CHOSEN_LIMIT = 20;

/// Number of used positions at the head of the list (the first 0 ends it).
int chosen_database_count();

/// Inserts available database I (1..DATABASE_COUNT) into the library's list
/// at POSITION (1..count + 1; 0 appends); the entries from POSITION on move
/// one place down. Returns CHOSEN_ADDED, CHOSEN_BAD_DATABASE, CHOSEN_LIST_FULL
/// (20 used already) or CHOSEN_BAD_POSITION, checked in that order; the list
/// is unchanged on a failure.
std::int32_t add_chosen_database(std::int32_t I, std::int32_t POSITION);

}  // namespace kv
