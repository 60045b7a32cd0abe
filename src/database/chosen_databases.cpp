/*
 * Keeps the process-wide priority list of databases as a run of numbers ended by the first 0 in a
 * fixed array. Clearing and the start-up choice rewrite that list, while fill_source_list works on
 * the list its caller passes. Insertion takes its limit, its append position and its shift from
 * the count of the leading run.
 */
#include "database/chosen_databases.h"

#include "database/database_files.h"

namespace kv {

CHOSEN_DATABASES& chosen_databases() {
    static CHOSEN_DATABASES list;
    return list;
}

void clear_chosen_databases() {
    for (int p = 1; p <= CHOSEN_DATABASES::MAX_POSITIONS; ++p) chosen_databases().DATABASE(p) = 0;
}

void choose_first_database() {
    clear_chosen_databases();
    chosen_databases().DATABASE(1) = 1;
}

void fill_source_list(CHOSEN_DATABASES& LIST, const std::vector<std::int32_t>& ENTRIES) {
    const int n = available_databases().DATABASE_COUNT;
    int next = 1;
    for (const std::int32_t k : ENTRIES) {
        if (k < 1) continue;
        if (k <= n) {
            if (next <= CHOSEN_DATABASES::MAX_POSITIONS) LIST.DATABASE(next++) = k;
        } else if (k == n + 1) {
            for (int i = 1; i <= n; ++i) LIST.DATABASE(i) = i;
        } else {
            for (int i = 1; i <= CHOSEN_DATABASES::MAX_POSITIONS; ++i) LIST.DATABASE(i) = 0;
        }
    }
}

int chosen_database_count() {
    const CHOSEN_DATABASES& list = chosen_databases();
    int n = 0;
    while (n < CHOSEN_DATABASES::MAX_POSITIONS && list.DATABASE(n + 1) != 0) ++n;
    return n;
}

std::int32_t add_chosen_database(std::int32_t I, std::int32_t POSITION) {
    if (I < 1 || I > available_databases().DATABASE_COUNT) return CHOSEN_BAD_DATABASE;
    const int n = chosen_database_count();
    if (n >= LIBRARY_CHOSEN_LIMIT) return CHOSEN_LIST_FULL;
    const int at = POSITION == 0 ? n + 1 : POSITION;
    if (at < 1 || at > n + 1) return CHOSEN_BAD_POSITION;
    CHOSEN_DATABASES& list = chosen_databases();
    // Runs from the tail down so that no entry is overwritten before it has moved: with 5, 7, 9
    // and POSITION 2, the 9 goes to position 4 and the 7 to 3, which frees 2.
    for (int p = n; p >= at; --p) list.DATABASE(p + 1) = list.DATABASE(p);
    list.DATABASE(at) = I;
    return CHOSEN_ADDED;
}

}  // namespace kv
