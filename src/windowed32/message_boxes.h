// Small services of the windowed program: its three message boxes, the
// maker of temporary file names, and File > Change Working Folder, which
// restarts the common code in another folder.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"
#include "platform/window_layer.h"

namespace kv {

/// Message boxes of the program: no owner, modal, caption "KALVOR for
/// Windows", TEXT with "\r" for each line break. KV_INFOBOX (information,
/// OK) and KV_ERRORBOX (exclamation, OK) return BOX_OK; KV_QUESTIONBOX
/// (question, Yes and No) BOX_YES (6) or BOX_NO (7).
int KV_INFOBOX(std::string_view TEXT);
int KV_ERRORBOX(std::string_view TEXT);
int KV_QUESTIONBOX(std::string_view TEXT);

/// A small modal window, caption "KALVOR for Windows", with the exclamation
/// icon: LINES centred one under the other (each a text of runs of colours),
/// then the default button "OK".
void show_message_window(const std::vector<std::vector<TextRun>>& LINES);

/// Creates a new, empty, uniquely named file "kv_" + six characters in the
/// current folder (mkstemp, user access only) and gives its path in NAME,
/// blank-padded; blank when none could be made (not reported).
void GET_TEMP_FNAME(FText<260>& NAME);

/// File > Change Working Folder: refused (error box) while a data-file or
/// graph-file window is open; else the dialog; on OK with another folder
/// the common code restarts there (plot file cleaned up, shut down, folder
/// changed, started up again, INITIALISE_PAVON, print device kept, screen
/// output on, menu file 1). A folder that does not exist is reported and
/// nothing changes; one that exists but cannot be made current is reported,
/// the working folder stays the process's folder and the restart happens
/// there. Returns 2.
int CHANGE_PWD();

/// The dialog's Browse button: a folder chooser from the working folder;
/// the chosen folder becomes the new-folder text. Returns 1.
int CHANGE_PWD_BROWSE();

}  // namespace kv
