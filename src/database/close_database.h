// Closing one open database: its files are closed and its row leaves the
// table of open databases.
#pragma once

#include <cstdint>

namespace kv {

/// Closes open database DB (1..DATABASE_COUNT): FILE_CLOSE of its index
/// and data units, the rows after it move up by one with all their values
/// (name, title, units, record length, form, header copies, open state),
/// the freed last row is emptied and DATABASE_COUNT falls by one. Any other
/// number changes nothing. ERROR_CODE is left as it was.
void CLOSE_DATABASE(std::int32_t DB);

}  // namespace kv
