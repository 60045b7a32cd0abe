#include "database/database_list.h"

#include "frame/run_log.h"
#include "frame/unit_io.h"

namespace kv {

void OPENIN(std::int32_t& FAILED) {
    FAILED = 0;
    write_log_line("; Database list not read: databases are not available yet");
}

std::int32_t available_database_count() { return 0; }

}  // namespace kv
