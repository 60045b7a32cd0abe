#include "windowed32/pavon_seams.h"

#include <string>
#include <string_view>

#include "frame/error_store.h"
#include "platform/window_layer.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"

namespace kv {
namespace {

int not_built(std::string_view routine, std::string_view what, int result) {
    const std::string text = std::string(routine) + ": " + std::string(what) + " is not available in this build";
    SET_ERROR(DIALOG_NOT_BUILT_CODE, text);
    KV_INFOBOX(text);
    return result;
}

void opener_not_built(std::string_view routine, std::string_view what) {
    not_built(routine, what, CALLBACK_KEEP);
    front_end_state().OPEN_FAILED = 1;
}

}  // namespace

int SAVE_FILE() { return not_built("SAVE_FILE", "saving files", CALLBACK_KEEP); }
int PRINT_FUNC() { return not_built("PRINT_FUNC", "printing", CALLBACK_KEEP); }
int PRINT_SETUP() { return not_built("PRINT_SETUP", "the print set-up", CALLBACK_KEEP); }
int CALL_THERMOTAB() {
    return not_built("CALL_THERMOTAB", "the thermodynamic-function plot", CALLBACK_KEEP);
}
int WIN_OPTIONS() { return not_built("WIN_OPTIONS", "the options dialog", CALLBACK_KEEP); }
int BN_CALLBACK() { return not_built("BN_CALLBACK", "the binary diagram run", CALLBACK_KEEP); }
int TN_CALLBACK() { return not_built("TN_CALLBACK", "the ternary diagram run", CALLBACK_KEEP); }
void KVAOPEN() { opener_not_built("KVAOPEN", "the metafile window"); }

}  // namespace kv
