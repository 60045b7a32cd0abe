#include "shell/layer_hooks.h"

#include "frame/options.h"
#include "shell/options.h"

namespace kv {

void install_layer_hooks() { set_option_processor(KVOPTN); }

}  // namespace kv
