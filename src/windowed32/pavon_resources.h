// The pictures of the windowed program: the toolbar buttons (four states
// each: NEW1..NEW4, OPEN1..4, SAVE1..4, PRINT1..4, DELTAH1..4, HELP1..4),
// the icon ICON_1 and the splash picture SPLASH_NEW.
#pragma once

#include "platform/window_layer.h"

namespace kv {

/// Registers every picture of the program with LAYER.
void register_pavon_images(WindowLayer& layer);

}  // namespace kv
