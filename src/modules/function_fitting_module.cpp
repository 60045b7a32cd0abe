#include "modules/function_fitting_module.h"

#include "frame/user_commands.h"

namespace kv {

void SGMFAP(std::string_view ENTRY_TEXT) { report_module_not_available(ENTRY_TEXT); }

}  // namespace kv
