#include "database/utilities.h"

#include "frame/user_commands.h"

namespace kv {

UTILITY_MODULE& utility_module() {
    static UTILITY_MODULE state;
    return state;
}

void UTILS(std::string_view ENTRY_TEXT) { report_module_not_available(ENTRY_TEXT); }

}  // namespace kv
