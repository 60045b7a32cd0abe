// Loading a text database in the exchange syntax (a tdb file) from the
// load menu of the utility module.
#pragma once

namespace kv {

/// Codes of load_exchange_syntax.
constexpr int TDB_HAS_FAULTS = 5032;        // the checker found faults: nothing loaded
constexpr int TDB_NOT_CONVERTED = 5033;     // the conversion flagged data or could not be written: nothing loaded

/// Source format 4: the source file of the committed utility parameters is
/// checked (KV_TRANSL, findings on the screen); a file without faults is
/// converted to the load-file syntax (KV_FUNDEC1) into a temporary file,
/// which is loaded (LOAD_DATABASE) into the database named there and then
/// deleted. The source file is not changed. ERROR_CODE: 5 when the source
/// file cannot be opened, 5032, 5033, or what LOAD_DATABASE leaves.
void load_exchange_syntax();

}  // namespace kv
