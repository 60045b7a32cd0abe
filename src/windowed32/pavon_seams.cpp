#include "windowed32/pavon_seams.h"

#include <string>

#include "frame/error_store.h"
#include "platform/window_layer.h"
#include "windowed32/message_boxes.h"

namespace kv {
namespace {

int not_built(std::string_view routine, std::string_view what, int result) {
    const std::string text = std::string(routine) + ": " + std::string(what) + " is not available in this build";
    SET_ERROR(DIALOG_NOT_BUILT_CODE, text);
    KV_INFOBOX(text);
    return result;
}

}  // namespace

int NEW_SYSTEM() { return not_built("NEW_SYSTEM", "the New System dialog", CALLBACK_KEEP); }
int OPEN_FILE() { return not_built("OPEN_FILE", "opening files", CALLBACK_KEEP); }
int SAVE_FILE() { return not_built("SAVE_FILE", "saving files", CALLBACK_KEEP); }
int PRINT_FUNC() { return not_built("PRINT_FUNC", "printing", CALLBACK_KEEP); }
int PRINT_SETUP() { return not_built("PRINT_SETUP", "the print set-up", CALLBACK_KEEP); }
int FILE_MENU_CALLBACK() { return not_built("FILE_MENU_CALLBACK", "opening recent files", CALLBACK_REFRESH); }
int FILE_OPEN_FUNC() { return not_built("FILE_OPEN_FUNC", "opening files", CALLBACK_REFRESH); }
int DRAG_FUNC(std::string_view) { return not_built("DRAG_FUNC", "opening dropped files", CALLBACK_REFRESH); }
int CALL_THERMOTAB() {
    return not_built("CALL_THERMOTAB", "the thermodynamic-function plot", CALLBACK_KEEP);
}
int WIN_OPTIONS() { return not_built("WIN_OPTIONS", "the options dialog", CALLBACK_KEEP); }

}  // namespace kv
