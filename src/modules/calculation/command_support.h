// Small helpers of the calculation modules' command segments: message
// lines of error codes on the screen, free-form screen lines, and the
// common end of a segment item (the error store to the results listing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/module_menu.h"

namespace kv {

/// The 72-character message line of CODE (ERROR_CODE is left at CODE).
std::string message_line(std::int32_t code);
/// ERROR_CODE := CODE and its message line (one blank, the text) on the screen unit.
void show_message_line(std::int32_t code);
/// A number as the messages write it (SGUDTC, without its blanks).
std::string number_shown(double v);
/// One blank and TEXT on the screen unit.
void screen_free(std::string_view text);
/// The common return of a segment item: LOG_ERROR of the error store to the
/// results listing (when one is open), then WRITE_ERROR.
void report_error_store();
/// The common error exit of an item: the rest of the line dropped, the
/// message of ERROR_CODE and an empty line on the screen, the error store
/// reported, ERROR_CODE 0.
void item_error_exit();

/// One choice at the module menu MENU (the module driver's and the
/// assessment's replay of its experiments): a quoted text runs as a user
/// command (MYMAC; its failure shown), a word that is no entry is reported
/// (SGKMTX), a number (2612) or an entry marked "#" (2640) is shown with the
/// rest of the line dropped. True with ITEM for an entry to carry out.
bool read_module_item(const ModuleMenu& menu, std::int32_t& item);

}  // namespace kv
