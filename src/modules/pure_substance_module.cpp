#include "modules/pure_substance_module.h"

#include "frame/user_commands.h"

namespace kv {

void UNARY(std::string_view ENTRY_TEXT) { report_module_not_available(ENTRY_TEXT); }

}  // namespace kv
