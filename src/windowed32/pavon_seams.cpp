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

int CALL_THERMOTAB() {
    return not_built("CALL_THERMOTAB", "the thermodynamic-function plot", CALLBACK_KEEP);
}
int MP_CALLBACK() { return not_built("MP_CALLBACK", "the vuvuzodedi run", CALLBACK_KEEP); }
int SELECT_VUVUZODEDI_STAGE() {
    return not_built("SELECT_VUVUZODEDI_STAGE", "the Vuvuzodedi Options dialog", CALLBACK_KEEP);
}
void GPHOPEN() { opener_not_built("GPHOPEN", "the graph browser"); }

}  // namespace kv
