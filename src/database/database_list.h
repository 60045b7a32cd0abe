// The database list "kvconfig.txt": read at start-up, its databases opened.
#pragma once

#include <cstdint>

namespace kv {

/// Reads the database list and opens its databases; FAILED (out) is the
/// number of listed databases that could not be opened.
/// Until databases are built: opens none, FAILED 0, and says so in the log.
void OPENIN(std::int32_t& FAILED);

/// Number of open databases (the available databases).
/// Until databases are built: 0.
std::int32_t available_database_count();

}  // namespace kv
