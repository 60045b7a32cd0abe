/*
 * Turns help commands into requests to the window layer: the shared help file path, a request kind
 * and a context number all pass through ask_viewer. WINHELP_CONTEXT picks its number from the
 * active child window, while the topic call-backs carry fixed ones. Apart from closing the viewer,
 * a failed request ends in an error box, and the call-backs return CALLBACK_KEEP either way. The
 * About box needs no help file and is built here as a modal dialog.
 */
#include "windowed32/help_topics.h"

#include <string>

#include "platform/window_layer.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"

namespace kv {
namespace {

bool ask_viewer(HelpKind kind, std::int32_t context) {
    return window_layer().help(front_end_state().HELP_FILE_PATH.trimmed(), kind, context);
}

int topic(std::int32_t context) {
    CONTEXT_HELP(context);
    return CALLBACK_KEEP;
}

}  // namespace

// Goes from the active window's handle to its slot, from the slot to its kind, and from the kind
// to a request and number.
int WINHELP_CONTEXT() {
    const FRONT_END_STATE& s = front_end_state();
    const WinHandle active = window_layer().active_child();
    std::int32_t kind = 0;
    // Handle 0 means no active child. Without this test, a slot whose HANDLE is 0 would match it.
    if (active != 0) {
        for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
            if (s.WINDOW_TABLE(i).HANDLE == active) {
                kind = s.WINDOW_TABLE(i).KIND;
                break;
            }
        }
    }
    // These defaults serve no window, a handle not in the table and an unlisted kind. A graph-file
    // window changes both values, to a topic with 6; a running diagram stays a pop-up and changes
    // just the number, to 10.
    HelpKind request = HelpKind::popup;
    std::int32_t context = HELP_NO_WINDOW;
    switch (kind) {
        case KIND_DATA_FILE: request = HelpKind::topic, context = HELP_DATA_FILE_WINDOW; break;
        case KIND_GRAPH_FILE: request = HelpKind::topic, context = HELP_GRAPH_FILE_WINDOW; break;
        case KIND_DIAGRAM_RUNNING: context = HELP_DIAGRAM_RUNNING; break;
        case KIND_CHARACTER_DIAGRAM: context = HELP_CHARACTER_DIAGRAM; break;
        default: break;
    }
    if (!ask_viewer(request, context)) KV_ERRORBOX("Unable to open help file in \"help_func()\"");
    return CALLBACK_KEEP;
}

int WINHELP_CONTENTS() {
    if (!ask_viewer(HelpKind::contents, 0)) KV_ERRORBOX("Unable to open help file in \"kv_help_contents()\"");
    return CALLBACK_KEEP;
}

void CONTEXT_HELP(std::int32_t CONTEXT) {
    if (!ask_viewer(HelpKind::topic, CONTEXT)) KV_ERRORBOX("Unable to open help file, in \"context_help()\"");
}

// The result is dropped, so a viewer that cannot be closed brings up no error box.
void close_help_viewer() { ask_viewer(HelpKind::close, 0); }

int WINHELP_INTRO() { return topic(HELP_INTRODUCTION); }
int WINHELP_START() { return topic(HELP_GETTING_STARTED); }
int NEW_SYS_HELP() { return topic(HELP_GETTING_STARTED); }
int NEW_DB_HELP() { return topic(HELP_NEW_DATABASE); }
int LIST_DB_HELP() { return topic(HELP_LIST_DATABASE); }
int MODIFY_DB_HELP() { return topic(HELP_MODIFY_DATABASE); }
int LOAD_DB_HELP() { return topic(HELP_LOAD_DATABASE); }
int VUVUZODEDI_STAGE_HELP() { return topic(HELP_VUVUZODEDI_STAGES); }
int SYS_WIN_HELP() { return topic(HELP_DATA_FILE_WINDOW); }
int WIN_GPH_HELP() { return topic(HELP_GRAPH_FILE_WINDOW); }

int ABOUT_PROG() {
    DialogLayout d;
    d.caption = "About " + std::string(PROGRAM_CAPTION);
    d.controls.push_back(dialog_text(std::string(PROGRAM_CAPTION), false, 2.0f, true));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text("Version " + std::string(PROGRAM_VERSION), false, 1.5f, true));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text("", false, 1.0f, true));
    d.controls.push_back(dialog_new_line());
    DialogControl ok = dialog_button("OK", 6, [] { return CALLBACK_CLOSE; }, 1);
    ok.default_button = true;
    // Being both default and cancel button, OK answers Enter as well as Esc.
    ok.cancel_button = true;
    ok.right = true;
    d.controls.push_back(ok);
    window_layer().run_dialog(d);
    return CALLBACK_KEEP;
}

}  // namespace kv
