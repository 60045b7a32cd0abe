// The look of the FLTK window layer: sizes of the frame's and the dialogs'
// parts, the colours of the client area and of caption bars, and the texts
// as FLTK shows them.
#pragma once

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <string>
#include <string_view>

namespace kv::fltk {

constexpr int CAPTION_HEIGHT = 22;
constexpr int BORDER = 2;
constexpr int MINIMISED_WIDTH = 180;
constexpr int TOOL_SIZE = 28;
constexpr int TOOL_GAP = 8;
constexpr int MENU_HEIGHT = 25;
constexpr int INPUT_HEIGHT = 26;
// Dialogs: a line of controls, the gap between two, a group box's label and
// margin, a row of tabs, a row of a list.
constexpr int LINE_HEIGHT = 28;
constexpr int GAP = 6;
constexpr int GROUP_LABEL = 14;
constexpr int GROUP_PAD = 8;
constexpr int TAB_HEIGHT = 24;
constexpr int LIST_ROW = 18;
constexpr Fl_Fontsize TEXT_SIZE = 14;
constexpr Fl_Fontsize DIALOG_TEXT_SIZE = 14;
/// The system colour APPWORKSPACE behind the child windows.
inline const Fl_Color WORKSPACE_COLOUR = fl_rgb_color(128, 128, 128);
inline const Fl_Color ACTIVE_CAPTION = fl_rgb_color(10, 36, 106);
inline const Fl_Color INACTIVE_CAPTION = fl_rgb_color(128, 128, 128);
/// Characters kept in a text window before the oldest are dropped.
constexpr int TEXT_KEPT = 4 << 20;
constexpr int TEXT_DROPPED = 1 << 20;

/// "\r\n" and "\r" as "\n".
std::string with_line_ends(std::string_view text);
/// A label that FLTK shows as it stands ("@" starts a symbol, "&" marks a letter).
std::string plain_label(std::string_view text);

}  // namespace kv::fltk
