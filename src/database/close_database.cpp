/*
 * Closes the units of one open database, then deletes its row by shifting the later rows up, so
 * each later database gets a number one lower.
 */
#include "database/close_database.h"

#include "database/database_files.h"
#include "frame/command_state.h"
#include "frame/file_units.h"

namespace kv {

void CLOSE_DATABASE(std::int32_t DB) {
    AVAILABLE_DATABASES& t = available_databases();
    if (DB < 1 || DB > t.DATABASE_COUNT) return;
    COMMAND_STATE& cs = command_state();
    const std::int32_t saved = cs.ERROR_CODE;
    const DATABASE_ENTRY& e = t.DB(DB);
    // e refers to the row itself, so both units must be closed before the shift overwrites it.
    if (e.INDEX_UNIT > 0) FILE_CLOSE(e.INDEX_UNIT);
    if (e.DATA_UNIT > 0) FILE_CLOSE(e.DATA_UNIT);
    for (std::int32_t d = DB; d < t.DATABASE_COUNT; ++d) t.DB(d) = t.DB(d + 1);
    t.DB(t.DATABASE_COUNT) = DATABASE_ENTRY{};
    t.DATABASE_COUNT -= 1;
    cs.ERROR_CODE = saved;
}

}  // namespace kv
