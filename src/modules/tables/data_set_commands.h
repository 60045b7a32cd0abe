// The data-set commands of the tables module that are not built yet: the
// database assignment of substances (SGMTUS), the data-set amendment
// (SGMTAM) and the data-set listing (SGMTLS). Their menu entries carry "#"
// in the shipped menu file; reached through another menu file, each records
// an honest failure and changes nothing.
#pragma once

#include <cstdint>

namespace kv {

/// Error-store code of a data-set command that this build does not contain.
constexpr int DATA_SET_COMMAND_NOT_BUILT = 9100;

/// The database assignment (main-menu entries 7, 13 and 14, ENTRY). Not
/// built: error-store entry 9100.
void SGMTUS(std::int32_t ENTRY);

/// The data-set amendment (main-menu entry 12, ENTRY). Not built: 9100.
void SGMTAM(std::int32_t ENTRY);

/// The data-set listing (main-menu entry 15, ENTRY) to UNITS(1..COUNT).
/// Not built: 9100.
void SGMTLS(std::int32_t ENTRY, const std::int32_t* UNITS, int COUNT);

}  // namespace kv
