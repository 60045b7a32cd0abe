// The search of the equation's substances in their databases.
#pragma once

#include "database/dataset_reading.h"

namespace kv {

/// Looks every substance of the parsed equation up in the index of its
/// database DATA.DATABASE(e), database by database in the order of the open
/// databases and in substance order within one: a match fills its index
/// entry (DATA.RECORD, DATA.FORMAT) and its upper temperature limit
/// (DATA.TOP_TEMPERATURE). A substance not found gets (0, 0) and 298 K (the
/// first entry's format becomes 2 for a constituent list) and, unless its
/// database is named "NODATA", the line " <substance in 32>NOT FOUND ON
/// <database in 15>" on SCREEN_UNIT. Substances of no open database keep
/// their entries.
void SBMTCH(SUBSTANCE_DATASETS& DATA);

}  // namespace kv
