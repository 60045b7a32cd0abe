#include "modules/tables/data_set_commands.h"

#include "frame/error_store.h"

namespace kv {

void SGMTUS(std::int32_t ENTRY) {
    (void)ENTRY;
    SET_ERROR(DATA_SET_COMMAND_NOT_BUILT,
              "SGMTUS: the database assignment of substances is not available in this build");
}

void SGMTAM(std::int32_t ENTRY) {
    (void)ENTRY;
    SET_ERROR(DATA_SET_COMMAND_NOT_BUILT, "SGMTAM: the data-set amendment is not available in this build");
}

void SGMTLS(std::int32_t ENTRY, const std::int32_t* UNITS, int COUNT) {
    (void)ENTRY;
    (void)UNITS;
    (void)COUNT;
    SET_ERROR(DATA_SET_COMMAND_NOT_BUILT, "SGMTLS: the data-set listing is not available in this build");
}

}  // namespace kv
