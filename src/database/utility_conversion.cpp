#include "database/utility_conversion.h"

#include <string>

#include "database/loader.h"
#include "database/tdb_checker.h"
#include "database/tdb_to_load.h"
#include "database/utilities.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kv {

void load_exchange_syntax() {
    COMMAND_STATE& cs = command_state();
    UTILITY_MODULE& u = utility_module();
    int source = 0;
    if (KALVOR_FXOPEN(source, u.PARAMETERS.SOURCE_FILE_NAME.trimmed(), "SOR")) return;
    std::int32_t faults = 0;
    KV_TRANSL(source, faults);
    if (faults != 0) {
        FILE_CLOSE(source);
        cs.ERROR_CODE = TDB_HAS_FAULTS;
        return;
    }
    unit_rewind(source);
    // The converted database is a load file of its own, loaded by name.
    const std::string converted = create_temporary_file("kvtdbload");
    int out = 0;
    if (converted.empty() || KALVOR_FXOPEN(out, converted, "SO")) {
        FILE_CLOSE(source);
        if (!converted.empty()) delete_file(converted);
        cs.ERROR_CODE = TDB_NOT_CONVERTED;
        return;
    }
    std::int32_t flagged = 0;
    KV_FUNDEC1(source, out, flagged);
    FILE_CLOSE(source);
    FILE_CLOSE(out);
    if (flagged != 0) {
        delete_file(converted);
        cs.ERROR_CODE = TDB_NOT_CONVERTED;
        return;
    }
    const FText<260> saved = u.LOADER_FILE_NAME;
    u.LOADER_FILE_NAME = converted;
    LOAD_DATABASE();
    u.LOADER_FILE_NAME = saved;
    delete_file(converted);
}

}  // namespace kv
