#include "plot/device_state.h"

namespace kv {

DEVICE_STATE& device_state() {
    static DEVICE_STATE state;
    return state;
}

MOD_GRAPHICS& mod_graphics() {
    static MOD_GRAPHICS state;
    return state;
}

void GRINIT(const std::int32_t& TERMINAL, const std::int32_t& HARD_COPY) {
    DEVICE_STATE& d = device_state();
    d.TERMINAL_SELECTION = TERMINAL < 4 ? TERMINAL : 0;
    d.HARDCOPY_SELECTION = HARD_COPY < 2 ? HARD_COPY : 0;
}

}  // namespace kv
