#include "modules/tables_module.h"

#include "frame/user_commands.h"

namespace kv {

void SGMT00(std::string_view ENTRY_TEXT) { report_module_not_available(ENTRY_TEXT); }

}  // namespace kv
