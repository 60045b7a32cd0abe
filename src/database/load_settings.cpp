#include "database/load_settings.h"

namespace kv {

LOAD_SETTINGS& load_settings() {
    static LOAD_SETTINGS instance;
    return instance;
}

void reset_load_settings() { load_settings() = LOAD_SETTINGS{}; }

}  // namespace kv
