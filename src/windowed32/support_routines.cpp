/*
 * Serves the message loop during long work and turns a mouse gesture into an abort request, beside
 * small helpers for number texts and the module number.
 */
#include "windowed32/support_routines.h"

#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/text_helpers.h"
#include "platform/window_layer.h"
#include "windowed32/front_end_state.h"

namespace kv {
namespace {

/// The value the mouse abort gives the user-abort flag.
constexpr LOGICAL MOUSE_ABORT_VALUE = 9;

}  // namespace

void poll_message_loop() {
    WindowLayer& layer = window_layer();
    // Comes before the tests, so that waiting messages are served even when no calculation runs.
    layer.yield();
    const FRONT_END_STATE& s = front_end_state();
    if (s.CALCULATION_RUNNING == 0 && s.CHARACTER_INTERFACE == 0) return;
    const WinHandle h = s.CALCULATION_WINDOW_HANDLE;
    const std::int32_t slot = s.CALCULATION_WINDOW_SLOT;
    // Slots count from 1; without a window or a valid slot there is no graphics region to ask.
    if (h == 0 || slot < 1 || slot > FRONT_END_STATE::MAX_SLOTS) return;
    const MouseState m = layer.mouse(s.WINDOW_TABLE(slot).GRAPHICS_REGION);
    if ((m.flags & MOUSE_LEFT) != 0 && (m.flags & MOUSE_CTRL) != 0)
        command_state().ABORT_FLAG.store(MOUSE_ABORT_VALUE, std::memory_order_relaxed);
}

std::string whole_number_text(std::int32_t N) { return std::string(trim_right(INT2CHAR_SIZE(N, 20))); }

void KV_GET_MODULE(std::int32_t& MODULE) { MODULE = command_state().MODULE_NUMBER; }

}  // namespace kv
