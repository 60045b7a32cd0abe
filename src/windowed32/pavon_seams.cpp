/*
 * Answers the call-back CALL_THERMOTAB with a notice: not_built composes one text from the
 * routine's name and a description, uses it for both the error store and the box, and passes the
 * given result through.
 */
#include "windowed32/pavon_seams.h"

#include <string>
#include <string_view>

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

int CALL_THERMOTAB() {
    return not_built("CALL_THERMOTAB", "the thermodynamic-function plot", CALLBACK_KEEP);
}

}  // namespace kv
