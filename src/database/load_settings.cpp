#include "database/load_settings.h"

namespace kv {

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit LOAD_SETTINGS g_load_settings;
}  // namespace

LOAD_SETTINGS& load_settings() { return g_load_settings; }

void reset_load_settings() { load_settings() = LOAD_SETTINGS{}; }

}  // namespace kv
