// The help and menu update of the utility module: new help texts go into
// the help file "kalvor.hlp" and a module's menu file is rewritten so that
// its entries point to them. Both files are those of the current folder.
#pragma once

namespace kv {

/// Code of SGUHUP: the control file is not given, missing or not readable.
constexpr int HELP_UPDATE_NO_CONTROL_FILE = 5017;

/// Runs the help update by the help-update parameters of the utility
/// module: UPDATE_MODE 0 reads the update from CONTROL_FILE_NAME (its text
/// before the first blank; no prompts), 1 from KEYBOARD_UNIT after prompts.
/// The stream: module number, language (it becomes the program-wide
/// language), then per entry a menu number, the entry's number in that
/// menu and its help text lines (up to 75 characters; a line holding
/// "END!" ends the text); menu number 0 ends the module, a negative one
/// the update. Per module the menu file "menu" + (L + 3 (M - 1)) in two
/// digits is read whole (every help record set to 0), the texts are
/// chained into the help file (a text given again reuses its records and
/// goes on at the end of the file; a new one is appended) and, at the
/// module's end, the help records and then the menu file (through
/// replace_text_file) are written. A module that does not end properly
/// (a failure below, or the end of the stream) changes neither file.
/// Screen lines: "PROCESSING NOW CONTROLLED BY FILE ", "OPENING FILE ",
/// "FILE ... OPEN OK", "HELP UPDATE DONE FOR THIS MODULE - AMENDING MENU";
/// failures "ERROR IN MONITOR MENU FILE", "MENU NOT FOUND", "FILE DOES NOT
/// EXIST", "ERROR IN HELP FILE", "END OF THE UPDATE INPUT - MODULE NOT
/// CHANGED". ERROR_CODE: 5017, else 0.
void SGUHUP();

}  // namespace kv
