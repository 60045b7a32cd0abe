#include "shell/layer_hooks.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "interface/system_state.h"
#include "platform/window_hooks.h"
#include "shell/options.h"

namespace kv {

void install_layer_hooks() {
    set_option_processor(KVOPTN);
    set_species_name_source([](int species) { return SPECIES_NAME(species, 2); });
    set_keyboard_break_action(request_user_abort);
}

}  // namespace kv
