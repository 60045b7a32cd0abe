// Loading a text database in the exchange syntax from the utility module.
#pragma once

namespace kv {

/// Source format 4 of the load menu: the source file of the utility
/// parameters, a text database in the exchange syntax, is checked and
/// converted to the load-file syntax, and the result is loaded into the
/// database named there. ERROR_CODE as LOAD_DATABASE, or 9100 while the
/// conversion is not built.
void load_exchange_syntax();

}  // namespace kv
