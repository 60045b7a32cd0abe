#include "database/load_settings.h"

namespace kv {

LOAD_SETTINGS& load_settings() {
    static LOAD_SETTINGS instance;
    return instance;
}

void reset_load_settings() { load_settings() = LOAD_SETTINGS{}; }

TABLES_MODULE_STATE& tables_module_state() {
    static TABLES_MODULE_STATE instance;
    return instance;
}

}  // namespace kv
